/*
 * Keeps the Serbian captions, prompts and messages of the bank module together as character
 * constants. Texts holding %s, %d or %f are printf patterns, so the order and type of their
 * placeholders must stay in step with the arguments passed. Letters such as č and š lie outside
 * Latin-1, so the texts cannot be read through QLatin1String.
 */
#pragma once
// The bank module's own texts.

namespace bank {

inline constexpr char BANK_MOD_NAME[] = "Banka";
inline constexpr char BANK_MOD_DESC[] = "Upravljanje bankovnim računima";
inline constexpr char BANK_STATEMENT_CAPTION[] = "Izvod iz banke";
inline constexpr char BANK_CASH_CAPTION[] = "Dnevnik blagajne";
// Carries no spaces of its own; whoever puts it between two words adds them.
inline constexpr char CASH_BOOK_DAY_ADD_CAPTION[] = "za";
inline constexpr char BANK_CONN_PAYMENT_CAP[] = "Spoji plaćanje";
inline constexpr char SELECT_CAPT[] = "Izaberi";
inline constexpr char PRINT_TRANS_TITLE[] = "Transakcije";
inline constexpr char PRINT_HEADER_FMT[] = "Datum: %s";
// Debit comes first, then credit. A plain %f prints six decimals, so 12.5 shows as 12.500000.
inline constexpr char TOTAL_FMT[] = "Ukupno duguje: %f  Ukupno potražuje: %f";

inline constexpr char BANK_PRECEPT_EXISTS[] = "Ne možete izbrisati ovaj izvod jer postoji povezani finansijski nalog.";
// InverseBankStatement depends on this rule: it overwrites one side with the other, so an item
// with both amounts would lose one of them.
inline constexpr char BANK_DEBIT_CREDIT_ERR[] =
    "Duguje i potražuje (isplata i naplata) ne mogu biti različiti od nule u isto vreme.";
// The state that TStatementChecks::AdvancePaymentExists detects.
inline constexpr char BANK_ADVANCE_PAID[] = "Avansni račun već ima povezano plaćanje!";
inline constexpr char VAT_RATE_CAPTION[] = "PDV stopa";
inline constexpr char VAT_RATE_PROMPT[] = "Unesi stopu PDV-a:";
inline constexpr char VAT_RATE_ERR[] = "Neispravna PDV stopa.";
inline constexpr char BANK_FORM_NOT_READY[] = "Obrazac \"%s\" još nije dostupan u ovoj verziji programa.";

// Statement import.
inline constexpr char EBANK_NOT_SUPPORTED[] = "E-bank \"%s\" nije podržan.";
inline constexpr char EBANK_FILE_CAPTION[] = "E-bank datoteka";
inline constexpr char EBANK_FILE_ERR[] = "Nije moguće obraditi datoteku.";
// Lines end with a line feed and a carriage return, as the message always had them.
inline constexpr char EBANK_NO_PAR_WRN[] =
    "Partner sa konkretnim podacima ne postoji.\n\rVeoma je važno imati sve partnere i njihove bankovne račune u bazi "
    "podataka.\n\r\n\rDa li želite da dodate/uredite partnera sada?\n\rAko želite, kopirajte partnerov bankovni "
    "račun i nalepite u prozoru detalja partnera";
// Takes three strings in the order name, bank account, address.
inline constexpr char EBANK_PAR_DET_FMT[] = "INFORMACIJE O PARTNERU\n\nIme: %s\nBankovni račun: %s\nAdresa: %s";
// The count left out comes first, then the total: 3 and 10 read as "3 of 10 items not taken".
inline constexpr char EBANK_NOT_TAKEN_FMT[] = "Nije preuzeto %d od %d stavki iz datoteke:";
// Both amounts go in as ready text, not as numbers, with debit before credit.
inline constexpr char EBANK_ITEM_NOT_TAKEN_FMT[] = "%s (duguje %s, potražuje %s): %s";
inline constexpr char BANK_COPY_CREATED[] = "Novi bankovni izvod je kreiran.";
inline constexpr char CASH_COPY_INVERSE_CREATED[] = "Novi inverzni dnevnik blagajne je kreiran.";

// Options page and dialog.
inline constexpr char OPT_GROUP[] = "Opcije";
inline constexpr char OPT_GENERAL[] = "Opšte";
inline constexpr char OPT_STATEMENT_CHANGE[] = "Dozvoli promenu izvoda kada postoji povezani finansijski nalog";
inline constexpr char OPT_ONLY_OWN_STATEMENT[] = "Dozvoli promenu samo sopstvenog izvoda";
inline constexpr char OPT_ONLY_OWN_CASHBOOK[] = "Dozvoli promenu samo sopstvenog dnevnika blagajne";
inline constexpr char OPT_LOCAL_NOT_COPY[] = "Lokalno ne dozvoli kopiranje";
inline constexpr char OPT_SHOW_PARTNER_ID[] = "Prikaži identifikator partnera";
inline constexpr char OPT_HIDE_BALANCE[] = "Sakrij saldo računa";
inline constexpr char OPT_DEF_ACCOUNT[] = "Lokalni podrazumevani račun:";

// Search rows.
inline constexpr char SR_TYPE[] = "Tip";
inline constexpr char SR_DATE_FROM[] = "Od datuma";
inline constexpr char SR_DATE_TO[] = "Do datuma";
inline constexpr char SR_NUMBER[] = "Broj";
inline constexpr char SR_CURRENCY[] = "Moneta";
inline constexpr char SR_BANK_ACCOUNT[] = "Račun u banci";
inline constexpr char SR_PARTNER[] = "Partner";
inline constexpr char SR_PARTNER_ACCOUNT[] = "Račun partnera";
inline constexpr char SR_DOCUMENT[] = "Dokument";
inline constexpr char SR_DESCRIPTION[] = "Opis";
inline constexpr char SR_MODEL[] = "Model";

} // namespace bank
