/*
 * Holds the messages as inline constants, so every source file that includes them shares one array
 * per text. Those with %s or %d are patterns: the caller has to pass arguments of the same number,
 * order and kind, which the compiler cannot check against a plain array.
 */
#pragma once
// Texts of the item imports, the document file transport, the text-mode print and the
// cash-register hand-off (shown to the user as written).

inline constexpr char IMPORT_WRONG_FORMAT_ERR[] = "Pogrešan format datoteke!";
// The single %s takes the whole list of products, already joined into one text.
inline constexpr char IMPORT_NOT_ADDED_WRN[] =
    "Sledeći proizvodi (šifra-barkod) nisu dodati:\n\r%s\n\rMorate ih ručno dodati u dokument.";
inline constexpr char IMPORT_NOT_CHECKED_WRN[] =
    "Sledeći proizvodi (šifra-barkod) nisu prošli proveru:\n\r%s\n\rMorate ih opet ručno proveriti.";
// Entries here read barcode, code, name, unlike the code-barcode pairs of the two texts above.
inline constexpr char XML_NOT_ADDED_WRN[] =
    "Sledeći proizvodi (barkod:šifra-ime) nisu dodati:\n\r%s\n\rMorate ih ručno dodati u dokument.";
// The three arguments go in by position: code, barcode, name. Swapped ones would still format,
// under the wrong labels.
inline constexpr char XML_PRODUCT_MISSING_WRN[] =
    "Proizvod sa sledećim detaljima ne postoji.\n\r  Kod: %s\n\r  Barkod: %s\n\r  Ime: %s\n\rMorate dodati/pronaći "
    "ovaj proizvod ručno.";
inline constexpr char XML_PRODUCT_ADDED_INF[] =
    "Proizvod sa sledećim detaljima je dodat.\n\r  Kod: %s\n\r  Barkod: %s\n\r  Ime: %s\n\rMolimo proverite "
    "detalje ovog proizvoda.";
inline constexpr char XML_PRODUCT_NAME_NOT_UNIQUE_WRN[] =
    "Ime proizvoda nije jedinstveno!\n\rMolimo proverite detalje ovog proizvoda.";
// The product picker used to come back until a product was picked; Cancel now skips the line.
inline constexpr char XML_PRODUCT_SKIPPED_WRN[] = "Proizvod nije izabran: stavka \"%s\" neće biti dodata.";
// The reason fills the %s on a line of its own.
inline constexpr char XML_LOAD_ERR[] = "Datoteka nije učitana.\n\r%s";
inline constexpr char OBJ_DIFF_PROD_WRN[] = "Ne možete zakačiti objekat sa drugačijim proizvodom (\"%s\").";
inline constexpr char OBJ_NEED_PRODUCT_WRN[] = "Izaberite ispravnu stavku dokumenta.";
inline constexpr char OBJ_NEED_PROPER_QUAN_WRN[] = "Izaberite stavku dokumenta sa ispravnom količinom.";
inline constexpr char OBJ_EXISTED_WRN[] = "Postoji dovoljan broj objekata za ovaj proizvod u ovom dokumentu.";
inline constexpr char OBJ_CANT_FIND_PROD_SN_WRN[] = "Ne postoji takav serijski broj za proizvod \"%s\".";
inline constexpr char FILE_CREAT_ERR[] = "Greška pri kreiranju datoteke.";
inline constexpr char FILE_UPLOAD_SUCC[] = "Datoteka je uspešno preneta na server.";
inline constexpr char POS_DIR_MISSING_WRN[] = "POS direktorijum ne postoji.";
// Takes the printer's number as an integer, not its name.
inline constexpr char TEXT_PRINTER_MISSING_ERR[] = "Štampač broj %d ne postoji.";
