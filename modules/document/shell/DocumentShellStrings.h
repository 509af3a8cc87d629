/*
 * Serbian interface texts kept as UTF-8 char arrays, which the code using them decodes with
 * QString::fromUtf8. The search keys work both as row labels and as the names by which values are
 * looked up, so no two of them may be equal.
 */
#pragma once
// Texts of the document module's list, search panel, pickers and options (shown as written).

namespace document {

inline constexpr char DOC_MOD_NAME[] = "Dokumenti";
inline constexpr char DOC_MOD_DESC[] = "Upravljanje dokumentima";
inline constexpr char DOC_FORM_NOT_AVAILABLE[] = "Obrazac \"%s\" još nije dostupan u ovoj verziji programa.";
inline constexpr char DOC_DELETE_REGISTERED_WRN[] = "Ne možete izbrisati proknjiženi dokument.";
inline constexpr char DOC_DELETE_AUTONIV_PARENT_WRN[] = "Ne možete izbrisati nivelaciju dok ne otknjižite dokument \"%s\".";
inline constexpr char DOC_DELETE_AUTONIV_CHILD_WRN[] = "Ne možete izbrisati ovaj dokument dok ne izbrišete nivelaciju \"%s\".";
// The number is the count of rows read so far, not the size of the search: 1000 after a full first
// page, 2000 after a full second one.
inline constexpr char DOC_LIST_CUT_INFO[] =
    "Prikazano je najnovijih %d dokumenata; ostali se učitavaju dok se pomerate niz listu.";
// Must stay in lower case: BuildPlan lowers the entered category before comparing it with this
// text, so a capital here would never match.
inline constexpr char DOC_CAT_NO_CATEGORY[] = "bez kategorije";
inline constexpr char DOC_GET_CAPTION[] = "Izaberite dokument";

// Search keys.
inline constexpr char SR_DOC_TYPE[] = "Tip";
inline constexpr char SR_DOC_NUMBER[] = "Broj";
inline constexpr char SR_DOC_DATE_FROM[] = "Od datuma";
inline constexpr char SR_DOC_DATE_TO[] = "Do datuma";
inline constexpr char SR_DOC_STATUS[] = "Status";
inline constexpr char SR_DOC_PARTNER[] = "Partner";
inline constexpr char SR_DOC_WAREHOUSE[] = "Magacin";
inline constexpr char SR_DOC_VALUTE_FROM[] = "Od datuma valute";
inline constexpr char SR_DOC_VALUTE_TO[] = "Do datuma valute";
inline constexpr char SR_DOC_PRODUCT[] = "Proizvod";
inline constexpr char SR_DOC_PRODUCT_CODE[] = "Kod proizvoda";
inline constexpr char SR_DOC_CATEGORY[] = "Kategorija";
inline constexpr char SR_DOC_IN_WAREHOUSE[] = "Ul. magacin";

} // namespace document
