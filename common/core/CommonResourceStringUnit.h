/*
 * Defines user-visible texts, nearly all in Serbian, and report tokens as compile-time constants,
 * so there is no state and no start-up order to respect. The texts are plain byte arrays: a UTF-8
 * conversion keeps letters such as č intact, while a Latin-1 conversion would split them, and ==
 * between two of them compares addresses instead of text. The only structure is the table at the
 * end, which pairs each report token with a company-data key so that code can walk the pairs in a
 * loop.
 */
#pragma once
// Texts shared by every module: code-table captions, common messages and the company-data
// placeholders of report headers. Modules show them unchanged, so they live in one place.
// Each is a UTF-8 literal usable wherever a QString is expected.

// Document types
inline constexpr char DOC_INV_CAPTION[] = "Račun";
inline constexpr char DOC_REC_CAPTION[] = "Kalkulacija";
// sizeof counts bytes and the closing zero, not letters: Predračun has 9 letters, but č takes two
// bytes, so the array is 11 long.
inline constexpr char DOC_OFF_CAPTION[] = "Predračun";
inline constexpr char DOC_RESERVATION_CAPTION[] = "Rezervacija";
inline constexpr char DOC_REVERSE_CAPTION[] = "Revers";
inline constexpr char DOC_CASH_CAPTION[] = "Gotovinski račun";
inline constexpr char DOC_REQUEST_FOR_PROPOSAL_CAPTION[] = "Zahtev za ponudom";
inline constexpr char DOC_ORDER_CAPTION[] = "Porudžbina";
inline constexpr char DOC_RET_CAPTION[] = "Maloprodaja";
inline constexpr char DOC_INTERNAL_TRANSFER_CAPTION[] = "Interni prenos";
inline constexpr char DOC_ININV_CAPTION[] = "Ulazni račun";
inline constexpr char DOC_CHARGE_CAPTION[] = "Zaduženje";
inline constexpr char DOC_ADVANCE_CAPTION[] = "Avansni račun";
inline constexpr char DOC_INADVANCE_CAPTION[] = "Ulazni avansni račun";
inline constexpr char DOC_PRICE_CNG_CAPTION[] = "Nivelacija";
inline constexpr char DOC_INVENTORY_CAPTION[] = "Popis";
inline constexpr char DOC_AMOUNT_CNG_IN_CAPTION[] = "Višak";
inline constexpr char DOC_AMOUNT_CNG_OUT_CAPTION[] = "Manjak";
inline constexpr char DOC_AMOUNT_CNG_OUT_OFF_CAPTION[] = "Otpis";
inline constexpr char DOC_PRODUCTION_IN_CAPTION[] = "Trebovanje";
inline constexpr char DOC_PRODUCTION_OUT_CAPTION[] = "Ulaz gotovih proizvoda";
inline constexpr char DOC_COMMISSION_IN_CAPTION[] = "Ulaz robe u komision";
inline constexpr char DOC_COMMISSION_OUT_CAPTION[] = "Odjava robe";

// Document status
inline constexpr char DOC_REG_STATUS_CAPTION[] = "Proknjižen";
// This text contains the posted caption when case is ignored, so a case-insensitive search for
// Proknjižen finds unposted documents too. Compare the whole text when filtering.
inline constexpr char DOC_NOT_REG_STATUS_CAPTION[] = "Neproknjižen";

// Product types
inline constexpr char PROD_STOCK_CAPTION[] = "Roba";
inline constexpr char PROD_SERVICE_CAPTION[] = "Usluga";
inline constexpr char PROD_MATERIAL_CAPTION[] = "Materijal";
inline constexpr char PROD_PRODUCT_CAPTION[] = "Gotov proizvod";
inline constexpr char PROD_SEMI_MANUF_CAPTION[] = "Poluproizvod";
inline constexpr char PROD_ASSET_CAPTION[] = "Osnovno sredstvo";
inline constexpr char PROD_INVENTORY_CAPTION[] = "Sitan inventar";
inline constexpr char PROD_COMM_STOCK_CAPTION[] = "Komisiona roba";

// Stock-valuation methods
inline constexpr char METH_AVR_IN_PRICE_CAPT[] = "Prosečne nabavne cene";
inline constexpr char METH_OUT_PRICE_CAPT[] = "Prodajne cene";
inline constexpr char METH_PLAN_PRICE_CAPT[] = "Planske cene";
inline constexpr char METH_FIFO_CAPT[] = "FIFO";
inline constexpr char METH_LIFO_CAPT[] = "LIFO";

// Price kinds
inline constexpr char PRICE_RETAIL_CAPTION[] = "Maloprodajna";
inline constexpr char PRICE_WAREHOUSE_CAPTION[] = "Veleprodajna";
inline constexpr char PRICE_SERVICE_CAPTION[] = "Servisna";

// Bank statement kinds
inline constexpr char BANK_STATEMENT_CAPTION[] = "Izvod iz banke";
inline constexpr char BANK_CASH_CAPTION[] = "Dnevnik blagajne";

// Errand kinds and statuses
inline constexpr char ERRAND_WORK_CAPTION[] = "Radni nalog";
inline constexpr char ERRAND_TRANS_CAPTION[] = "Transportni nalog";
inline constexpr char ERRAND_PROD_CAPTION[] = "Izveštaj o proizvodnji";
inline constexpr char ERRAND_STATUS_INACT_CAPTION[] = "Neaktivan";
inline constexpr char ERRAND_STATUS_ACTIVE_CAPTION[] = "Aktivan";
inline constexpr char ERRAND_STATUS_CLOSED_CAPTION[] = "Zatvoren";

// Production cost kinds
inline constexpr char PROD_COST_MATERIAL_CAP[] = "Direktan materijal";
inline constexpr char PROD_COST_WORK_CAP[] = "Direktan rad";
inline constexpr char PROD_COST_GENERAL_CAP[] = "Opšti troškovi";

// Fixed-asset document kinds
inline constexpr char FA_DOC_DEPR_CAPTION[] = "Amortizacija";
inline constexpr char FA_DOC_PURCHASE_CAPTION[] = "Nabavka";
inline constexpr char FA_DOC_ALIEN_CAPTION[] = "Otuđenje";
inline constexpr char FA_DOC_INVEST_CAPTION[] = "Dodatno ulaganje";
inline constexpr char FA_DOC_DEVAL_CAPTION[] = "Obezvređenje";
inline constexpr char FA_DOC_REVAL_CAPTION[] = "Revalorizacija";

// Service document kinds and statuses
inline constexpr char SRV_DOC_ERRAND_CAPTION[] = "Radni nalog";
inline constexpr char SRV_DOC_SHEET_CAPTION[] = "Primopredajni list";
inline constexpr char SRV_DOC_CLAIM_CAPTION[] = "Zahtev za reklamaciju";
// These status words repeat those of the errands, with Servisiran added between active and closed.
// The constants are separate, so rewording one set leaves the other as it was.
inline constexpr char SRV_DOC_STATUS_INACT_CAPTION[] = "Neaktivan";
inline constexpr char SRV_DOC_STATUS_ACTIVE_CAPTION[] = "Aktivan";
inline constexpr char SRV_DOC_STATUS_SERVICED_CAPTION[] = "Servisiran";
inline constexpr char SRV_DOC_STATUS_CLOSED_CAPTION[] = "Zatvoren";

// Data kinds of user-defined attributes
inline constexpr char DATA_STR_CAPTION[] = "Tekst";
inline constexpr char DATA_INT_CAPTION[] = "Ceo broj";
inline constexpr char DATA_FLT_CAPTION[] = "Razlomljeni broj";

// CRM activity kinds
inline constexpr char CRM_OPPORTUNITY_CAPTION[] = "Šansa";
inline constexpr char CRM_NOTE_CAPTION[] = "Napomena";
inline constexpr char CRM_MAIL_CAPTION[] = "Pošta";
inline constexpr char CRM_LOG_CAPTION[] = "Tel. razgovor";
inline constexpr char CRM_APPOINTMENT_CAPTION[] = "Sastanak";
inline constexpr char CRM_TASK_CAPTION[] = "Zadatak";
inline constexpr char CRM_LETTER_CAPTION[] = "Dopis";
inline constexpr char CRM_CONTRACT_CAPTION[] = "Ugovor";

// Salary kinds
inline constexpr char SALARY_REGULAR_CAPTION[] = "Zarada";
inline constexpr char SALARY_SICK_CAPTION[] = "Bolovanje";
inline constexpr char SALARY_TRANSPORT_CAPTION[] = "Prevoz";

// Reception kinds
inline constexpr char RECEPTION_RESERVATION_CAPTION[] = "Rezervacija";
inline constexpr char RECEPTION_ACCOMMODATION_CAPTION[] = "Smeštaj";

// Common messages and captions
inline constexpr char CMN_NO_MODULE[] = "Modul \"%s\" nije pronađen.";
inline constexpr char CMN_MOD_SECURITY_NAME[] = "Sigurnost";
inline constexpr char CMN_MOD_DOCUMENT_NAME[] = "Dokumenti";
inline constexpr char CMN_MOD_PRODUCT_NAME[] = "Proizvodi";
inline constexpr char CMN_MOD_PARTNER_NAME[] = "Partneri";
inline constexpr char CMN_MOD_BANK_NAME[] = "Banka";
inline constexpr char CMN_MOD_VAT_NAME[] = "PDV";
inline constexpr char CMN_MOD_PRODUCTION_NAME[] = "Proizvodnja";
inline constexpr char CMN_MOD_FINANCIAL_NAME[] = "Finansije";
inline constexpr char CMN_MOD_HR_RES_NAME[] = "Kadrovi";
inline constexpr char CMN_MOD_TRANSPORT[] = "Prevoz";
inline constexpr char CMN_MOD_FA_NAME[] = "Osnovna sredstva";
inline constexpr char CMN_MOD_CLINIC_PATIENT_NAME[] = "Clinic patient";
inline constexpr char CMN_NO_PRIVILEGE[] = "Nemate privilegije da izvršite ovu komandu.";
// TCustomDM::CommonBeforeDelete shows this with Yes and No buttons and goes on only after Yes, so
// the wording has to stay a question in which yes means delete.
inline constexpr char CMN_DELETE_PROMT[] = "Da li ste sigurni da želite da izbrišete izabrani zapis?";
inline constexpr char CMN_SAVE_CHANGES_PROMT[] = "Da li želite da snimite izmene na ovom zapisu?";
// Raised both when the user deletes a row and when a cached delete is applied. It also covers a
// refusal by the financial check, and it names neither the table nor the blocking record.
inline constexpr char CMN_RELATIONAL_INTEGRITY_ERR[] = "Ne možete izbrisati ovaj zapis jer je u vezi sa drugim zapisima.";
// The %s is a printf-style mark for the field name. QString::arg only knows marks such as %1 and
// would leave %s in the text, so a printf-style formatter must fill it.
inline constexpr char CMN_FIELD_REQUIRED_ERR[] = "Vrednost polja \"%s\" se mora zadati!";
inline constexpr char CMN_FIELD_INVALIDE_ERR[] = "Polje \"%s\" ima neispravnu vrednost!";
inline constexpr char CMN_FLOATING_POINT_ERR[] = "Ovo nije ispravan broj!";
// In Qt button texts & marks the shortcut letter: Alt+O here, Alt+Z for the next one. The
// ampersand is part of the constant, so it would be visible where plain text is drawn.
inline constexpr char CMN_CAPTION_CANCEL[] = "&Otkaži";
inline constexpr char CMN_CAPTION_CLOSE[] = "&Zatvori";
// Ends without a space, so whoever puts a name after it must add one, or the two run together.
inline constexpr char CMN_COPY_STR[] = "Kopija od";
inline constexpr char CMN_WAREHOUSE[] = "Magacin";
inline constexpr char CMN_TAX[] = "Porez";
inline constexpr char CMN_EXPENSE_PREFIX[] = "T";
inline constexpr char CMN_OUTPUT_WIZ_NAME[] = "Štampanje tabele";
inline constexpr char CMN_DEBT_WIZ_NAME[] = "Otvorene stavke";
inline constexpr char CMN_SALESBOOK_WIZ_NAME[] = "KEPU/TK";
inline constexpr char CMN_PROD_INVENTORY_WIZ_NAME[] = "Lager proizvoda";
inline constexpr char ACTIVE_Y_CAP[] = "Aktivan";
inline constexpr char ACTIVE_N_CAP[] = "Neaktivan";
inline constexpr char YES_CAP[] = "Da";
inline constexpr char NO_CAP[] = "Ne";
inline constexpr char AUTO_CREATED_DESC[] = "%s - automatski kreirano";
inline constexpr char USR_PASS_CONF_BAD[] = "Pogrešna potvrda lozinke.";
inline constexpr char STR_TO_FLOAT_ERR[] = "Pogrešna vrednost.";
inline constexpr char CHG_OPT_CAPT[] = "Opcije izmene";
inline constexpr char CHG_OPT_MSG[] = "Šta želite da uradite sa ovim poljem?";
inline constexpr char CHG_OPT_CHG_CAPT[] = "&Promeni";
inline constexpr char CHG_OPT_CLR_CAPT[] = "&Očisti";
// %d takes an int, so a 64-bit Qt container size has to be cast before it goes through
// printf-style arguments. A count of 12 gives "Broj stavki: 12".
inline constexpr char ITEMS_COUNT_FMT[] = "Broj stavki: %d";

// Company-data placeholders of report headers (the report engine fills them from the company data)
inline constexpr char REPORT_PAR_NAME[] = "{Ime}";
// The braces keep one token from matching inside another: without them Delatnost would also be
// found in SifraDelatnosti, and replacing it first would spoil that token.
inline constexpr char REPORT_PAR_BRANSH[] = "{Delatnost}";
inline constexpr char REPORT_PAR_ZIP[] = "{PostanskiBroj}";
inline constexpr char REPORT_PAR_CITY[] = "{Grad}";
inline constexpr char REPORT_PAR_ADDRESS[] = "{Adresa}";
inline constexpr char REPORT_PAR_PHONES[] = "{Telefoni}";
inline constexpr char REPORT_PAR_FAX[] = "{Faks}";
inline constexpr char REPORT_PAR_MAIL[] = "{EMail}";
inline constexpr char REPORT_PAR_WEB[] = "{WebStrana}";
inline constexpr char REPORT_PAR_BANKACCOUNTS[] = "{BankovniRacuni}";
// PIB is the tax number and is stored under the key Code, while the registration number
// {MaticniBroj} is stored under Number; the two are easy to swap.
inline constexpr char REPORT_PAR_COMPANYCODE[] = "{PIB}";
inline constexpr char REPORT_PAR_BRANSHCODE[] = "{SifraDelatnosti}";
inline constexpr char REPORT_PAR_COMPANYNUMBER[] = "{MaticniBroj}";
inline constexpr char REPORT_PAR_COMMUNITY[] = "{Community}";

// The placeholder and the company-data key it stands for, in header order.
struct TReportPlaceholder
{
    const char *Placeholder;
    // A lookup key, not a caption: its spelling, Bransh included, has to agree with the company
    // data.
    const char *CompanyKey;
};
// Code that walks this table sees a new token only once it has a row here. Both members are const
// char pointers, so a swapped pair still compiles and merely fails to match. All 14 tokens above
// have a row.
inline constexpr TReportPlaceholder REPORT_PLACEHOLDERS[] = {
    {REPORT_PAR_NAME, "Name"},
    {REPORT_PAR_BRANSH, "Bransh"},
    {REPORT_PAR_ZIP, "Zip"},
    {REPORT_PAR_CITY, "City"},
    {REPORT_PAR_ADDRESS, "Address"},
    {REPORT_PAR_PHONES, "Telephone"},
    {REPORT_PAR_FAX, "Fax"},
    {REPORT_PAR_MAIL, "EMail"},
    {REPORT_PAR_WEB, "WebPage"},
    {REPORT_PAR_BANKACCOUNTS, "BankAccount"},
    {REPORT_PAR_COMPANYCODE, "Code"},
    {REPORT_PAR_BRANSHCODE, "BranshCode"},
    {REPORT_PAR_COMPANYNUMBER, "Number"},
    {REPORT_PAR_COMMUNITY, "Community"},
};
