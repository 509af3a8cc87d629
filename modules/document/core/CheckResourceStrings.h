#pragma once
// Texts of the checks before a document is registered (shown to the user as written).

inline constexpr char DOC_PRICE_DIFF_WRN[] =
    "Postoji razlika između cena u dokumentu i cena u magacinu kod proizvoda \"%s\".\n\rNe možete proknjižiti ovaj "
    "dokument.";
inline constexpr char DOC_SER_NUM_DIFF_WRN[] =
    "Postoji razlika između količina u dokumentu i serijskih brojeva za proizvod \"%s\".\n\rNe možete proknjižiti "
    "ovaj dokument.";
inline constexpr char DOC_REG_SAME_NUM_ERR[] = "Ne možete proknjižiti ovaj dokument jer postoji dokument sa istim brojem.";
inline constexpr char DOC_CHECK_DATE_ERR[] = "Datum \"%s\" nije ispravan. Unesite datum u obliku gggg-mm-dd.";
