/*
 * Holds the VAT module's Serbian texts as UTF-8 arrays, which the code turns into QString with
 * fromUtf8. Many of them are more than display text: directions, type captions, category names and
 * search labels are also compared or looked up by their exact wording. Rewording one of those
 * changes what the searches and rules find, not only what the user reads.
 */
#pragma once
// The VAT module's own texts.

namespace vat {

inline constexpr char VAT_MOD_NAME[] = "PDV";
inline constexpr char VAT_MOD_DESCR[] = "Evidencija poreza na dodatu vrednost";

// GetDirection compares with these two texts exactly: "Isporuka" gives 1, "Nabavka" gives -1, and
// anything else gives 0.
inline constexpr char VAT_DIRECTION_OUT[] = "Isporuka";
inline constexpr char VAT_DIRECTION_IN[] = "Nabavka";

// CaptionTypeMap pairs the ten captions with their codes by position, and GetDBType finds a code
// by the whole caption. They must therefore stay different from each other, or the later one would
// yield the earlier one's code.
inline constexpr char VAT_WITH_PRIV_TYPE[] = "Promet sa pravom na odbitak";
inline constexpr char VAT_NO_PRIV_TYPE[] = "Promet bez prava na odbitak";
inline constexpr char VAT_FARMER_TYPE[] = "Promet sa poljoprivrednikom";
inline constexpr char VAT_EXPORT_NO_PRIV[] = "Izvoz bez prava na odbitak";
inline constexpr char VAT_EXPORT_WITH_PRIV[] = "Izvoz sa pravom na odbitak";
inline constexpr char VAT_IMPORT_NO_VAT[] = "Uvoz oslobođen PDV";
inline constexpr char VAT_IMPORT_WITH_VAT[] = "Uvoz";
inline constexpr char VAT_FREE_NO_PRIV[] = "Oslob. PDV bez prava na odb.";
inline constexpr char VAT_FREE_WITH_PRIV[] = "Oslob. PDV sa pravom na odb.";
inline constexpr char VAT_NO_VAT[] = "Nab. od lica koje nije PDV obv.";

// Record categories by name.
inline constexpr char EX_STANDARD[] = "Roba/usluga";
// TVATRecords::ExtraIDByName compares a category name with vatextra.name, so a text here has to
// match the stored name to find its ID.
inline constexpr char EX_ADVANCE[] = "Avans";
inline constexpr char EX_IMPORT_EXPORT[] = "Izvoz/uvoz";
inline constexpr char EX_MONTENEGRO[] = "Promet sa CG";
inline constexpr char EXTRA_TYPE_KOSOVO_CAP[] = "Promet sa KiM";
inline constexpr char EX_PERSONAL[] = "Lične potrebe";
inline constexpr char EX_FOREIGN[] = "Strano lice nerez.";
inline constexpr char EX_OVER_LIMIT[] = "Rashod iznad propis.";
inline constexpr char EX_SECON_RAWS[] = "Sekundarne sirovine";

// DirectionAllowed looks for this word inside a document's caption; it is what lets a caption
// starting with R, M, A, L or F count as input.
inline constexpr char DOC_RETURN_CAP[] = "Povraćaj";

// Messages.
inline constexpr char VAT_CLOSED_PERIOD_ERR[] = "Ne možete menjati stavku PDV-a jer je datum u zatvorenom periodu.";
inline constexpr char AUTO_DEL_MULTI_VAT_WRN[] = "Izbrisano je više od jedne PDV stavke. Proverite PDV evidenciju.";
inline constexpr char VAT_TYPE_FIRST_WRN[] = "Prvo morate definisati tip.";
inline constexpr char VAT_ADD_PARTNER_ERR[] = "Ne možete izabrati dokument ili izvod ako je već zadat partner.";
inline constexpr char VAT_NO_ADD_PARTNER_ERR[] = "Ne možete izabrati partnera ako je već zadat dokument ili izvod.";
// The two conditions told to the user are the ones DocumentAllowed tests: status "p" and a type
// letter that fits the direction.
inline constexpr char VAT_BAD_DOC_ERR[] = "Neodgovarajući dokument.\n\rDokument mora da bude proknjižen i odgovarajućeg tipa.";
inline constexpr char VAT_BAD_ST_ERR[] = "Neodgovarajuća stavka.\n\rVrednosti moraju da budu podudarne.";
inline constexpr char VAT_COPIED[] = "Nova PDV evidencija je kreirana.";
inline constexpr char INTERNAL_CALC_CAP[] = "Interni obračun";
inline constexpr char SAVE_DATE_INF[] = "Datum je snimljen.";
inline constexpr char SHOW_PRINT_WRN[] = "Datumi su promenjeni. Pritisnite Prikaži pa onda Štampaj.";
inline constexpr char SHOW_EXPORT_WRN[] = "Datumi su promenjeni. Pritisnite Prikaži pa onda Izvezi.";
// The first place is for the start of the period, the second for its end.
inline constexpr char PRINT_HEADER_FMT[] = "Od datuma %s\r\nDo datuma %s";
// The format asked for is the ISO form that BuildReturnXml parses with Qt::ISODate.
inline constexpr char BAD_PERIOD_ERR[] = "Datum \"%s\" nije ispravan. Unesite datum u obliku gggg-mm-dd.";

// Check list entries.
inline constexpr char WRN_DESC[] = "Nejednake vrednosti dokumenta i pdv evidencije!";
inline constexpr char WRN_DESC_ACC[] = "Avansna uplata nema validnu pdv evidenciju!";
// RecordsWithoutDocument replaces the %s with the record's date as dd.MM.yyyy.
inline constexpr char WRN_UNREG_DOC_FMT[] = "Stavka sa datumom %s nema povezan proknjiženi dokument!";
inline constexpr char WRN_DESC_ADV[] = "Avansni račun nije zatvoren u pdv evidenciji!";
inline constexpr char WARNINGS_CAP[] = "Upozorenja";
inline constexpr char ADVANCES_CAP[] = "Nezatvoreni avansi";

// Return form.
inline constexpr char TITL_1[] = "Rb.";
inline constexpr char TITL_2[] = "Opis";
inline constexpr char TITL_3[] = "Vrednost (bez PDV-a)";
inline constexpr char TITL_4[] = "PDV";
// The numbers inside DESC_5, DESC_8, DESC_9 and DESC_10 refer to row positions, which BuildReturn
// assigns by the order in which it adds the rows. Moving a row means changing these texts too.
inline constexpr char DESC_1[] = "Promet oslobođen PDV-a, sa pravom na odbitak";
inline constexpr char DESC_2[] = "Promet oslobođen PDV-a, bez prava na odbitak";
inline constexpr char DESC_3[] = "Promet po opštoj stopi";
inline constexpr char DESC_4[] = "Promet po posebnoj stopi";
inline constexpr char DESC_5[] = "ZBIR (1+2+3+4)";
inline constexpr char DESC_6[] = "Prethodni porez plaćen pri uvozu";
inline constexpr char DESC_7[] = "Prethodni porez plaćen poljoprivredniku";
inline constexpr char DESC_8[] = "Prethodni porez (osim 6. i 7.)";
inline constexpr char DESC_9[] = "ZBIR (6+7+8)";
inline constexpr char DESC_10[] = "Iznos PDV-a u poreskom periodu (5-9)";
inline constexpr char GRP_1[] = "I  PROMET DOBARA I USLUGA";
inline constexpr char GRP_2[] = "II  PRETHODNI POREZ";
inline constexpr char GRP_3[] = "III  PORESKA OBAVEZA";

// Search panel.
inline constexpr char VAT_TYPE[] = "PDV tip";
// This row holds the type caption, whereas the row of VAT_TYPE holds the direction.
inline constexpr char VAT_SPECIFIC[] = "Posebno";
inline constexpr char VAT_DATEFROM[] = "Od datuma";
inline constexpr char VAT_DATETO[] = "Do datuma";
inline constexpr char VAT_RATE[] = "Stopa";
inline constexpr char VAT_DOCUMENT[] = "Dokument";
inline constexpr char VAT_EXTRA_TYPE[] = "Tip evidencije";

// Options.
inline constexpr char OPT_AUTO_CALCULATE[] = "Automatski sračunaj porez iz osnovice";
inline constexpr char OPT_NOT_PRINT_ADVANCE[] = "Ne štampaj Avans u KIR i KPR";
// The chosen day itself is locked too, because InClosedPeriod compares with <=.
inline constexpr char OPT_CLOSED_PERIOD[] = "Ne dozvoli menjanje stavke pre";
inline constexpr char OPT_CAPTION[] = "Opcije";
inline constexpr char OPT_GENERAL[] = "Opšte";

} // namespace vat
