/*
 * Keeps the Serbian message texts as constant char arrays; being inline, they are one shared
 * definition for every source that includes them. The texts hold letters outside Latin-1, so they
 * must be decoded in the compiler's execution character set, normally UTF-8. Those with %s are
 * printf-style patterns that need their values in the order of the places. Long texts are split
 * into adjacent literals, which are joined with nothing between them, so the space before a
 * closing quote belongs to the sentence.
 */
#pragma once
// Texts of registration, unregistration and the checks of the document form (shown as written).

inline constexpr char DOCUMENT_REG_ERR[] =
    "Ne možete proknjižiti dokument jer ste već u procesu proknjiženja. Molimo Vas da isključite program i da ga ponovo "
    "uključite da biste nastavili sa radom.";
inline constexpr char DOC_REG_CONFIRM[] = "Da li ste sigurni da želite da proknjižite ovaj dokument?";
inline constexpr char DOC_UNREG_CONFIRM[] = "Da li ste sigurni da želite da otknjižite ovaj dokument?";
inline constexpr char RESERV_DOC_REG_WRN[] =
    "Ne možete proknjižiti/otknjižiti dokument jer vezana Rezervacija/Revers/Porudžbina nije proknjižena.";
inline constexpr char RESERV_DOC_PAR_WRN[] =
    "Ne možete proknjižiti/otknjižiti dokument jer vezana Rezervacija/Revers/Porudžbina ima drugačijeg partnera.";
inline constexpr char RESERV_DOC_WH_WRN[] =
    "Ne možete proknjižiti/otknjižiti dokument jer vezana Rezervacija/Revers/Porudžbina ima drugačiji magacin.";
inline constexpr char RESERV_COPY_WRN[] = "Već imate iskopiran Račun. Da li želite da nastavite?";
inline constexpr char ADVANCE_DOC_PARTNER_WRN[] =
    "Ne možete proknjižiti/otknjižiti dokument jer vezani Račun/Avansni račun ima drugačijeg partnera.";
// Takes the product name, then the quantity; both places are %s, so the quantity has to be
// formatted as text beforehand.
inline constexpr char RESERV_DOC_FREE_FMT[] = "Slobodna količina proizvoda \"%s\" je %s.";

inline constexpr char DOC_CLOSED_PERIOD_ERR[] =
    "Ne možete proknjižiti/otknjižiti ovaj dokument jer je datum dokumenta u zatvorenom periodu.";
inline constexpr char DOC_FUTURE_PERIOD_ERR[] =
    "Ne možete proknjižiti/otknjižiti ovaj dokument jer je datum dokumenta u budućnosti.";
inline constexpr char DOC_SIGN_QUANTITY_ERR[] = "Količina mora imati suprotan predznak.";
inline constexpr char DOC_SIGN_PRICE_ERR[] = "Cena mora imati suprotan predznak.";
inline constexpr char DOC_UNREG_KASA_ERR[] = "Ne možete otknjižiti ovaj dokument jer ga koristi program Vendrel Kasa F.";
inline constexpr char DOC_UNREG_KASA_CAP[] = "kasa";
inline constexpr char DOCUMENT_UNREG_WRN[] =
    "Ne možete otknjižiti dokument jer je status dokumenta već promenjen!\n\rKliknite na dugme \"Pronađi\" da bi ste "
    "osvežili podatke.";
inline constexpr char DOC_ATTRIBUTE_QUANTITY_ERR[] = "Količina i količina atributa proizvoda \"%s\" nisu iste.";
// Takes the product name, then the minimum as text. The rule told to the user is a whole multiple:
// with a minimum of 6, a quantity of 12 fits and 10 does not.
inline constexpr char DOC_MIN_ORDER_ERR[] =
    "Minimalna količina za poručivanje proizvoda \"%s\" je %s.\n\rKoličina u dokumentu mora biti celobrojni umnožak "
    "minimalne količine za poručivanje.";
inline constexpr char PRICES_CONSISTENCY_WRN[] = "Ne možete proknjižiti dokument jer postoje cene sa vrednošću nula.";
inline constexpr char SPECIAL_PRICES_CONSISTENCY_WRN[] =
    "Ne možete proknjižiti dokument jer postoje promenjene akcijske cene.";
inline constexpr char RECEIPT_SELL_PRICE_WRN[] =
    "Ne možete proknjižiti dokument jer postoje stavke istog proizvoda sa različitom prodajnom cenom.";
inline constexpr char AUTO_PRICE_CHANGE_UNREG_INF[] = "Povezani dokument \"automatska nivelacija\" je otknjižen.";
// The product's own name comes first and the name used in the document second; swapped, the
// question would describe the opposite change.
inline constexpr char APPLY_PROD_NAME_CNF[] =
    "U ovom dokumentu proizvodu \"%s\" je promenjeno ime u \"%s\".\n\rDa li želite da promenite ime samom proizvodu?";
