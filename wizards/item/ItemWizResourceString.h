#pragma once
// The texts of the item wizard.

namespace itemwizard {

inline constexpr char IW_CAPTION[] = "Čarobnjak lagera proizvoda";
inline constexpr char IW_WELCOME_TITLE[] = "Dobrodošli u čarobnjak lagera proizvoda";
inline constexpr char IW_WELCOME_TEXT[] = "Ovaj čarobnjak će Vam dati informacije i statistiku o Vašim robnim trendovima.";
inline constexpr char IW_KIND_LIST[] = "Cenovnik, lager proizvoda, ...";
inline constexpr char IW_KIND_OLD[] = "Lager starih proizvoda";
inline constexpr char IW_KIND_LABELS[] = "Nalepnice za cene";
inline constexpr char IW_ROOT_CATEGORY[] = "Glavna kategorija";
inline constexpr char IW_ALL_WAREHOUSES[] = "Svi magacini (uključujući proizvode kojih nema ni u jednom magacinu)";
inline constexpr char IW_PARTNER_HINT[] = "Izaberite partnera samo ako želite da dobijete cenovnik za tog partnera.";
inline constexpr char IW_NO_GROUPING[] = "Bez grupisanja";
inline constexpr char IW_ALL_PARTNERS[] = "Svi partneri";
inline constexpr char IW_ONE_PARTNER[] = "Određeni partner";
inline constexpr char IW_ALL_MANUFACTURERS[] = "Svi proizvođači";
inline constexpr char IW_ONE_MANUFACTURER[] = "Samo jedan proizvođač";

inline constexpr char WRN_SELECT_CATEGORY[] = "Morate izabrati bar jednu kategoriju.";
inline constexpr char WRN_SELECT_WAREHOUSE[] = "Morate izabrati bar jedan magacin.";
inline constexpr char WRN_ONE_WAREHOUSE[] = "Ne možete izabrati više od jednog magacina.";
inline constexpr char WRN_SELECT_PARTNER[] = "Morate izabrati partnera.";
inline constexpr char WRN_SELECT_COLUMN[] = "Morate izabrati bar jednu kolonu.";
inline constexpr char WRN_SAME_GROUP_SORT[] = "Ne možete izabrati isto polje za grupisanje i sortiranje.";
inline constexpr char ERR_COM_PORT[] = "Greška u komunikaciji! Proverite COM port.";
// The placeholders fit what ParseLabelParams hands back on failure: %1 the text that is not a
// whole number, %2 its position counted from 1. For two products, the quantities "2,x" give "x"
// and 2.
inline constexpr char ERR_LABEL_QUANTITY[] = "Broj nalepnica \"%1\" (%2. vrednost parametra productquantities) nije ceo broj. "
                                             "Nalepnice nisu štampane.";
inline constexpr char INF_NO_LABELS[] = "Nema nalepnica za štampanje.";
// The form asked for here is the one IsSqlDate accepts.
inline constexpr char ERR_BAD_DATE[] = "Datum \"%1\" nije ispravan. Upišite datum u obliku gggg-mm-dd.";
// GenerateMemoLines fills the two %s in this order, start then end, after ReverseDate has turned
// 2024-03-15 into 15.03.2024.
inline constexpr char IW_PERIOD_LINE[] = "Period: od %s do %s";
inline constexpr char IW_CREATED_LINE[] = "Izveštaj kreiran: %s";

// The column catalogue's captions.
inline constexpr char COL_NAME[] = "Ime";
inline constexpr char COL_CODE[] = "Kod";
inline constexpr char COL_BARCODE[] = "Barkod";
inline constexpr char COL_UNIT[] = "JM";
inline constexpr char COL_INPUT_PRICE[] = "Ul. cena";
inline constexpr char COL_SUPPLY_PRICE[] = "Nab. cena";
inline constexpr char COL_PRICE[] = "Cena";
inline constexpr char COL_TAX[] = "Porez";
inline constexpr char COL_PRICE_VAT[] = "Cena + PDV";
inline constexpr char COL_RATE_PRICE[] = "Cena po kursu";
inline constexpr char COL_PARTNER_PRICE[] = "Cena za kupca";
inline constexpr char COL_PARTNER_RATE_PRICE[] = "Cena za kup. po kursu";
// IsMovementColumn recognises this caption and the next two by their text; their expressions need
// the document joins.
inline constexpr char COL_IN_AMOUNT[] = "Ul. količina";
inline constexpr char COL_OUT_AMOUNT[] = "Iz. količina";
inline constexpr char COL_DIFF_AMOUNT[] = "Ul. - Iz. količina";
inline constexpr char COL_AMOUNT[] = "Tren. količina";
inline constexpr char COL_RESERVED[] = "Rez. količina";
inline constexpr char COL_REVERSED[] = "Kol. na reversu";
inline constexpr char COL_FREE[] = "Slob. količina";
inline constexpr char COL_WARE_PRICE[] = "Magacinska cena";
inline constexpr char COL_AMOUNT_X_WARE_PRICE[] = "Tr. kol. x mag. cena";
inline constexpr char COL_WARE_PRICE_VAT[] = "Mag. cena + PDV";
inline constexpr char COL_VALUE_VAT[] = "Tr. vred. + PDV";
inline constexpr char COL_AMOUNT_X_SUPPLY[] = "Tr. kol. x nab. cena";
inline constexpr char COL_MANUFACTURER[] = "Proizvođač";
inline constexpr char COL_CATEGORY[] = "Kategorija";
inline constexpr char COL_WAREHOUSE[] = "Magacin";

} // namespace itemwizard
