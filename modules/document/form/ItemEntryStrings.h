#pragma once
// Texts of the document form's item entry, look-ups and their dialogs (shown as written).

inline constexpr char DEL_ALL_ITEMS[] = "Da li ste sigurni da želite da izbrišete sve stavke dokumenta?";
inline constexpr char REL_DOC_CANT_CONNECT_WRN[] =
    "Možete spojiti samo proknjiženi dokument istog tipa ili dokument Zaduženje.";
inline constexpr char REL_DOC_ALREADY_REL_WRN[] = "Možete spojiti samo dokument koji već nije povezan.";
inline constexpr char SELECT_PRODUCT_NOT_AVAILABLE[] = "NEMA";
