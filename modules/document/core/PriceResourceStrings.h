/*
 * Holds messages and form titles as char arrays, three of which carry %s places that must be
 * filled in the order they stand.
 */
#pragma once
// Texts of the document module's prices, stock values and look-ups (shown to the user as written).

inline constexpr char INV_NO_EXCH_LIST[] = "Morate definisati kursnu listu za ovaj dokument.";
inline constexpr char CURR_DEFAULT_ERR[] =
    "Nije definisana podrazumevana moneta.\n\rOtknjižite ovaj dokument, definišite podrazumevanu monetu i onda ponovo "
    "proknjižite ovaj dokument.";
inline constexpr char INV_PARTNER_NOT_FOUND[] = "Partner \"%s\" nije pronađen.\n\rMorate ručno da ga pronađete/dodate.";
// Takes the address, the postal code and the city, in this order; moving a label here means moving
// its argument too.
inline constexpr char INV_PARTNER_ADDRESS_ADDED[] =
    "Partnerova adresa isporuke sa sledećim detaljima je dodata.\n\r  Adresa: %s\n\r  Poštanski broj: %s\n\r  Grad: %s\n\r"
    "Molimo proverite detalje ovu adresu isporuke.";
inline constexpr char INV_FORM_NOT_AVAILABLE[] = "Obrazac \"%s\" još nije dostupan u ovoj verziji programa.";
inline constexpr char INV_EXCH_LISTS_FORM[] = "Kursne liste";
inline constexpr char INV_EXCH_RATES_FORM[] = "Kursna lista";
