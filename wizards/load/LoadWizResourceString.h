/*
 * Holds the Serbian texts of the load wizard's radio buttons, messages and warnings. They are
 * UTF-8 byte arrays, so the code that shows them decodes them with QString::fromUtf8. Texts with
 * %d or %s are templates for pel::Format, and their arguments are passed by position.
 */
#pragma once
// The load wizard's texts.

namespace loadwizard {

inline constexpr char DIRECTION_IMP[] = "Uvoz podataka";
inline constexpr char DIRECTION_EXP[] = "Izvoz podataka";
inline constexpr char DATA_TYPE_PROD[] = "Podaci o proizvodima";
inline constexpr char DATA_TYPE_PART[] = "Podaci o partnerima";
inline constexpr char NO_PRICE[] = "Bez cene";
inline constexpr char PRICE_NO_VAT[] = "Cena bez PDV-a";
inline constexpr char PRICE_WITH_VAT[] = "Cena sa PDV-om";
inline constexpr char WRN_BAD_DESTINATION[] = "Morate izabrati ispravan odredišni direktorijum.";
inline constexpr char WRN_BAD_SOURCE[] = "Morate izabrati ispravnu izvorišnu datoteku.";
inline constexpr char INF_EXPORTED[] = "Podaci su uspešno izveženi.";
inline constexpr char INF_PART_IMPORTED[] = "Svi (%d) partneri su uspešno uveženi.";
inline constexpr char INF_PROD_IMPORTED[] = "Svi (%d) proizvodi su uspešno uveženi.";
// The arguments are the written count, the refused count and the refused names, in that order, so
// a rewording must keep the two numbers and the list in this sequence.
inline constexpr char WRN_PART_NON_IMPORTED[] = "%d partnera uveženo. %d partnera nije uveženo:\n\r%s";
inline constexpr char WRN_PROD_NON_IMPORTED[] = "%d proizvoda uveženo. %d proizvoda nije uveženo:\n\r%s";
inline constexpr char BAD_FILE_FORMAT[] = "Pogrešan format datoteke!";
// After a format error: what was written before the import stopped.
inline constexpr char WRN_PART_STOPPED[] = "Uvoz je prekinut. Pre prekida je uveženo %d partnera, %d nije uveženo.";
inline constexpr char WRN_PROD_STOPPED[] = "Uvoz je prekinut. Pre prekida je uveženo %d proizvoda, %d nije uveženo.";
// The sheet format numbers rows with 16 bits.
inline constexpr char ERR_TOO_MANY_ROWS[] = "Datoteka može da primi najviše %d redova podataka, a za izvoz ih ima %d.";

} // namespace loadwizard
