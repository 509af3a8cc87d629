/*
 * Holds the Serbian wording of the wizard's lists, filters, warnings and column heads as inline
 * constants, so that each including unit shares one definition. The texts contain letters outside
 * Latin-1, so they have to be converted with QString::fromUtf8. Some carry %d or %s markers, whose
 * number, type and order must match the values given to them when a text is reworded.
 */
#pragma once
// The open-items wizard's own texts.

namespace debtwizard {

inline constexpr const char *DEBT_WIZ_CAPTION = "Čarobnjak otvorenih stavki";
// The words in brackets tell the user which documents a list takes in, so they have to change
// along with the selection behind them.
inline constexpr const char *CREDIT_TYPE = "Potraživanja (neplaćeni računi)";
inline constexpr const char *DEBIT_TYPE = "Dugovanja (neplaćene kalkulacije i ulazni računi)";
inline constexpr const char *PAYMENT_TYPE = "Plaćanja (koja nisu povezana ni sa jednim dokumentom)";
inline constexpr const char *ADVANCE_PAYMENT_TYPE = "Avansna plaćanja (koja nisu povezana ni sa jednim računom)";
inline constexpr const char *BAD_CREDIT_TYPE = "Loše povezana potraživanja";
inline constexpr const char *BAD_DEBIT_TYPE = "Loše povezana dugovanja";
inline constexpr const char *SUM_CREDIT_TYPE = "Potraživanja sumarno (dokumenti nasuprot plaćanja - sumarno)";
inline constexpr const char *SUM_DEBIT_TYPE = "Dugovanja sumarno (dokumenti nasuprot plaćanja - sumarno)";
inline constexpr const char *CONTO_TYPE = "Konto";
inline constexpr const char *PART_CARD_TYPE = "Kartica partnera (lista dokumenata i plaćanja)";
inline constexpr const char *CONTO_PART_CARD_TYPE = "Kartica partnera sa konta";
inline constexpr const char *COMPENSATION_TYPE = "Izjava o prebijanju - kompenzaciji";
inline constexpr const char *SUM_PARTNER_TYPE = "Predlog za kompenzaciju";
inline constexpr const char *INTEREST_TYPE = "Kamatni list";

inline constexpr const char *PART_ALL = "Svi partneri";
inline constexpr const char *PART_EXACT = "Određeni partner";
inline constexpr const char *PART_WITHOUT_EXACT = "Osim određenog partnera";
inline constexpr const char *PART_TYPE = "Tip partnera";
inline constexpr const char *PART_WITHOUT_TYPE = "Osim tipa partnera";
inline constexpr const char *MANAG_ALL = "Sve odg. osobe";
inline constexpr const char *MANAG_EXACT = "Određena odg. osoba";
inline constexpr const char *PART_CARD_ALL_TYPE = "Sve promene";
inline constexpr const char *PART_CARD_PUR_TYPE = "Partner kao kupac";
inline constexpr const char *PART_CARD_SUP_TYPE = "Partner kao dobavljač";
// This caption promises more than a choice of warehouses: documents without a warehouse and
// payments without a document are included too. Keep it in step with what the query does.
inline constexpr const char *ALL_WARE_CB_CAP =
    "Svi magacini (biće uključeni i dokumenti koji ne rade sa magacinima i uplate koje nisu povezane na dokumente)";

inline constexpr const char *PART_UNDEF_WRN = "Morate izabrati partnera.";
inline constexpr const char *PART_TYPE_UNDEF_WRN = "Morate izabrati tip partnera.";
inline constexpr const char *MANAG_UNDEF_WRN = "Morate izabrati odgovornu osobu.";
inline constexpr const char *PART_EXACT_WRN = "Morate izabrati određenog partnera da biste koristili ovu opciju.";
inline constexpr const char *CONTO_DATE_ERR = "Morate uneti istu godinu u datumima.";
inline constexpr const char *WRN_SELECT_WAR = "Morate izabrati bar jedan magacin.";
inline constexpr const char *INTEREST_RATE_ERR = "Neregularna vrednost kamatne stope! Morate uneti pravilnu vrednost.";
// Linking payments to documents.
inline constexpr const char *DIVIDE_PAYMENT_CNF =
    "Vrednost plaćanja je veća od vrednosti ostatka. Da li želite da podelite plaćanje (ovo će zatvoriti "
    "ostatak istom vrednošću i kreiraće novo plaćanje za vrednost razlike)?";
inline constexpr const char *AUTO_CONNECT_INF = "Sva plaćanja su automatski povezana.";
// The first number is the count of linked payments, the second the count of those left unlinked;
// swapping the sentences would swap their meaning.
inline constexpr const char *AUTO_CONNECT_PART_INF = "Automatski je povezano plaćanja: %d. Nije povezano plaćanja: %d.";
// It tells the user that nothing was changed, so it fits only where no part of the linking has
// been kept.
inline constexpr const char *PAYMENT_CHANGED_ERR =
    "Plaćanje je u međuvremenu izmenjeno ili povezano sa drugim dokumentom. Ništa nije promenjeno; "
    "osvežite listu plaćanja.";
inline constexpr const char *CONNECT_DOC_CAP = "Spoji dokument";
// Default interest.
inline constexpr const char *INTEREST_ADV_CAP = "Avans";
inline constexpr const char *INTEREST_PAY_CAP = "Plaćanje";
inline constexpr const char *INTEREST_INT_CAP = "Kamata";
inline constexpr const char *LEGAL_RATES_CAP = "Zakonske stope";
// The four numbers are, in order, the month, the year, the id of the rate and its day. Day 31 in
// month 4 is such a case, as April has 30 days.
inline constexpr const char *LEGAL_RATE_DAY_ERR =
    "Zakonska stopa za %d. mesec %d. godine (id %d) ima dan %d, a taj mesec nema toliko dana. Ispravite stopu "
    "pre obračuna kamate.";
// The pattern gggg-mm-dd in the text is the form yyyy-MM-dd that the date prompts write into the
// edits.
inline constexpr const char *DATE_FORMAT_ERR = "Neispravan datum \"%s\". Datum se unosi kao gggg-mm-dd.";

// The marker takes a date already turned into text.
inline constexpr const char *TOTAL_DESC = "Saldo na %s";
inline constexpr const char *PREV_BALANCE = "Prethodno stanje";
inline constexpr const char *STATEMENT_NO = "Izv. br.";

// The array takes its size from the titles and has no closing null, so a loop must use the array's
// bounds.
inline constexpr const char *COL_TITLES[] = {"Dokument", "Partner", "Grad", "Datum", "Valuta",
                                             "Dana van valute", "Moneta", "Vrednost", "Plaćeno", "Ostatak"};
// Payments have their own set, with separate debit and credit heads (Duguje, Potražuje) in place
// of value, paid and remainder.
inline constexpr const char *PAY_COL_TITLES[] = {"Plaćanje", "Moneta", "Partner", "Grad", "Datum", "Duguje", "Potražuje"};

} // namespace debtwizard
