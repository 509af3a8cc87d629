/*
 * Holds the Serbian texts of the partner module as constants: search captions, card messages,
 * register messages, and the texts for category terms and balances. They contain letters outside
 * ASCII and have to be read as UTF-8, as the search panel does with QString::fromUtf8; reading
 * them as Latin-1 would garble š, č and ž. Texts with %s are printf patterns, which QString::arg
 * does not fill. The number and order of their markers are a contract with the code that formats
 * them.
 */
#pragma once
// The partner module's own texts.

namespace partner {

inline constexpr char PARTNER_MOD_NAME[] = "Partneri";
inline constexpr char PARTNER_MOD_DESC[] = "Upravljanje partnerima";

// search keys
inline constexpr char PARTNER_NAME[] = "Ime";
// The panel uses the captions for name, code and contact person as defaults, which a local caption
// can replace. The panel finds values by caption, so the captions in this group must differ from
// each other.
inline constexpr char PARTNER_CODE[] = "PIB";
inline constexpr char PARTNER_TYPE[] = "Tip";
inline constexpr char PARTNER_NUMBER[] = "Matični broj";
inline constexpr char PARTNER_ZIP[] = "Poštanski br.";
inline constexpr char PARTNER_CITY[] = "Grad";
inline constexpr char PARTNER_CONTACT_PERSON[] = "Kontakt osoba";
// Used twice by the search panel: as the caption of the row and as one of its two choices.
// Changing it, or the text below, also changes the value that the search record carries.
inline constexpr char PARTNER_ACTIVE[] = "Aktivan";
inline constexpr char PARTNER_INACTIVE[] = "Neaktivan";
inline constexpr char PARTNER_RESP_FIRST[] = "Ime odg. osobe";
inline constexpr char PARTNER_RESP_LAST[] = "Prezime odg. osobe";
inline constexpr char PARTNER_ID[] = "Ident.";
inline constexpr char PARTNER_ACT_DESC[] = "Opis delatnosti";
inline constexpr char PARTNER_BANK_ACC[] = "Račun u banci";
inline constexpr char PARTNER_ID_INVALID_ERR[] = "Ident. partnera mora biti ceo broj.";

// card
inline constexpr char PART_CODE_INVALIDE_ERR[] = "PIB partnera je obavezan! Molimo definišite vrednost za polje PIB.";
inline constexpr char PART_CODE_DUPLICATE_ERR[] = "PIB partnera nije jedinstven!\n\rOtkažite ovu akciju i pronađite partnera sa istim PIB-om.";
inline constexpr char PART_ADDR_INVALIDE_ERR[] = "Adresa je obavezna! Molimo definišite vrednost za polje Adresa.";
inline constexpr char PART_ZIP_INVALIDE_ERR[] = "Poštanski broj je obavezan! Molimo definišite vrednost za polje Poštanski broj.";
inline constexpr char PART_CITY_INVALIDE_ERR[] = "Grad je obavezan! Molimo definišite vrednost za polje Grad.";
inline constexpr char PART_EMAIL_INVALIDE_ERR[] = "E-mail je obavezan! Molimo definišite vrednost za polje E-mail.";
inline constexpr char PART_USER_INVALIDE_ERR[] = "Odgovorna osoba je obavezna! Molimo definišite vrednost za polje Odgovorna osoba.";
// The limit is part of the wording: the text speaks of a balance greater than one, so it must
// change together with the check that shows it.
inline constexpr char PART_ACTIVE_INVALIDE_ERR[] = "Ne možete deaktivirati ovog partnera, jer je saldo veći od jedan.";
inline constexpr char PART_DEB_CAP[] = "Partner duguje";
inline constexpr char PART_CRE_CAP[] = "Partner potražuje";
inline constexpr char PART_BAL_CAP[] = "Partner saldo";
inline constexpr char PART_RES_CAP[] = "Partner rezervisano";
inline constexpr char PART_REV_CAP[] = "Partner na reversu";
// Takes two texts, the start date and then the end date, on separate lines.
inline constexpr char PRINT_HEADER_FMT[] = "Od datuma %s\r\nDo datuma %s";
inline constexpr char ENTER_NUMBER_WRN[] = "Prvo morate uneti matični broj.";
inline constexpr char ENTER_CODE_WRN[] = "Prvo morate uneti PIB.";
// Takes five texts in this order: name, address, city, PIB and status. It ends in a question, so
// it suits a dialog with yes and no.
inline constexpr char APR_PART_INF[] =
    "Detalji o partneru:\n\rNaziv: %s\n\rAdresa: %s\n\rGrad: %s\n\rPIB: %s\n\rStatus: %s\n\r\n\rDa li želite da primenite podatke o partneru?";
inline constexpr char NO_APR_PART_WRN[] = "Partner ne postoji u APR evidenciji.";
// Takes the blocked amount first, then the number of blocked days in the last three years.
inline constexpr char NBS_BLCK_WRN[] = "Partner je blokiran!\n\rBlokirana vrednost je: %s\n\rDani u blokadi u poslednje 3 godine: %s";
inline constexpr char NO_NBS_BLCK_INF[] = "Partner nije blokiran.";
inline constexpr char NBS_BANK_ACC_INF[] = "Partnerovi računi u banci su preuzeti.";

// online register checks
inline constexpr char REGISTER_CONNECT_ERR[] = "Greška povezivanja na server. Proverite internet konekciju.";
// The marker stands between escaped quotes, so the address is passed without quotes of its own.
inline constexpr char REGISTER_ADDRESS_REFUSED_ERR[] = "Adresa \"%s\" nije među podešenim adresama javnih registara.";
// The marker takes the name of the missing key. The section and the settings file are written into
// the text and must be changed here if either is renamed.
inline constexpr char REGISTER_HOST_MISSING_ERR[] =
    "Adresa servera za preuzimanje podataka nije podešena (odeljak OnlineRegisters, ključ %s u datoteci torvane.ini).";
inline constexpr char REGISTER_WAIT_CAP[] = "Javni registri";
inline constexpr char REGISTER_WAIT_TEXT[] = "Preuzimanje podataka iz javnog registra...";

// category terms
inline constexpr char PART_CAT_FORM_CAP[] = "Rabat po kategoriji proizvoda";
// Rebate and payment days each have a title, a prompt and an error text; the rebate is a
// percentage, the other a number of days.
inline constexpr char PART_CAT_REB_CAP[] = "Rabat po kategoriji proizvoda u procentima";
inline constexpr char PART_CAT_REB_DESC[] = "Molimo unesite procenat rabata za izabranu kategoriju proizvoda";
inline constexpr char PART_CAT_REB_ERR[] = "Neispravna vrednost rabata u procentima.";
inline constexpr char PART_CAT_VAL_CAP[] = "Broj dana valute po kategoriji proizvoda";
inline constexpr char PART_CAT_VAL_DESC[] = "Molimo unesite broj dana valute za izabranu kategoriju proizvoda";
inline constexpr char PART_CAT_VAL_ERR[] = "Neispravna vrednost broja dana valute.";

// balances at a date
inline constexpr char PART_BAL_FORM_CAP[] = "Saldo partnera";
inline constexpr char SAVE_VALUE_INF[] = "Vrednost je snimljena.";
// Asks for year, month and day with hyphens, for example 2024-03-05; the wording must match the
// form the input accepts.
inline constexpr char PART_BAL_DATE_ERR[] = "Neispravan datum. Unesite datum u obliku gggg-mm-dd.";

} // namespace partner
