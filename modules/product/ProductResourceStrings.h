/*
 * Keeps the module's Serbian texts as char arrays meant for QString::fromUtf8; reading them as
 * Latin-1 would garble letters such as š and ž.
 */
#pragma once
// Texts of the product module.

namespace product {

inline constexpr char SNAPIN_NAME[] = "Proizvodi";
inline constexpr char SNAPIN_DESCR[] = "Upravljanje proizvodima";
// Compared as well as shown: ProductSearchWhere lower-cases the chosen category before matching
// it, so this text must stay in lower case. "Bez kategorije" then matches and finds the products
// without a category row.
inline constexpr char CAT_NO_CATEGORY[] = "bez kategorije";
inline constexpr char DEFAULT_EXCHANGE_LIST[] = "Podraz. lista";
// Carried by the pel::Error that EvaluatePriceFormula throws when a formula's result is infinite
// or not a number.
inline constexpr char PRD_FORMULA_ERR[] = "Greška u formuli";
inline constexpr char PRD_ATTR_VALUE_EXISTS[] = "Već postoji ova vrednost atributa!";
// The wording promises what Ne does, so it has to change together with the code that acts on the
// answer.
inline constexpr char PRD_SCAN_DIR_MISSING[] =
    "Direktorijum skeniranih dokumenata ne postoji.\r\nDa li želite da ga program kreira?\r\n"
    "Ako kliknete Ne otvoriće se dijalog za izbor postojećeg direktorijuma.";
inline constexpr char PRD_SCAN_DIR_TITLE[] = "Direktorijum skeniranih dokumenata";
inline constexpr char PRD_IMAGE_DIR_TITLE[] = "Direktorijum slika";
inline constexpr char PRD_WAREHOUSE[] = "Magacin";
inline constexpr char PRD_PRICE[] = "Cena";
inline constexpr char PRD_PRICE_VAT[] = "Cena + PDV";
// Asked of a form that comes with the product card and the register editors.
inline constexpr char PRD_FORM_NOT_AVAILABLE[] = "Obrazac \"%s\" još nije dostupan u ovoj verziji programa.";

// Search keys.
inline constexpr char SRC_NAME[] = "Ime";
inline constexpr char SRC_CODE[] = "Kod";
inline constexpr char SRC_BARCODE[] = "Barkod";
inline constexpr char SRC_FOREIGNNAME[] = "Strano ime";
inline constexpr char SRC_TYPE[] = "Tip";
inline constexpr char SRC_ACTIVE[] = "Aktivan";
inline constexpr char SRC_CATEGORY[] = "Kategorija";
inline constexpr char SRC_WAREHOUSE[] = "Magacin";
inline constexpr char SRC_VAT[] = "PDV(%)";
inline constexpr char SRC_MANUFNAME[] = "Proizvođač";
inline constexpr char SRC_MANUFCODE[] = "Kod proizvođača";
inline constexpr char SRC_CHARACTERISTICS[] = "Karakteristike";
inline constexpr char SRC_GENERAL[] = "Opšta pretraga";

} // namespace product
