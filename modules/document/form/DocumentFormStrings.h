#pragma once
// Texts of the document detail form (shown to the user as written).

inline constexpr char DOC_FORM_CAPTION[] = "Dokument";
inline constexpr char INV_REGISTERED[] = "Proknjižen";
inline constexpr char INV_NOT_REGISTERED[] = "Neproknjižen";
inline constexpr char INV_NO_CURR_CONV[] = "Morate definisati odnos za %s i %s monete.";
inline constexpr char DOCS_ITEMS_WRN[] = "Morate obrisati stavke dokumenta da biste izmenili ovu vrednost.";
inline constexpr char DOC_INT_TRAN_INWARE_WRN[] = "Izabrali ste isti ulazni i izlazni magacin.";
inline constexpr char DOC_FORM_RETURN_CAP[] = "Povraćaj";
