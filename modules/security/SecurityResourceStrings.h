/*
 * Keeps the module's user-visible texts in one place as constant char arrays that all source files
 * share. They are raw UTF-8 bytes, so code converts them with QString::fromUtf8 before use.
 * Placeholders are filled by position, which means a reworded text must keep their number, kind
 * and order. Some captions double as lookup keys in the search panel, so they are more than
 * decoration.
 */
#pragma once
// The security module's own texts (UTF-8). Texts with %s/%d are filled with pel::Format.

namespace security {

inline constexpr char USR_MOD_NAME[] = "Sigurnost";
inline constexpr char USR_MOD_DESC[] = "Upravljanje korisnicima i privilegijama";

// Login
inline constexpr char USER_LOGON_FAIL[] = "Pogrešno korisničko ime ili lozinka!";
// Takes one value, the error text, which appears in quotes on the second line.
inline constexpr char SRV_DISC_ERR_FMT[] = "Nedostupan server baze podataka.\r\nPoruka greške \"%s\"";
// Has the same single slot as SRV_DISC_ERR_FMT, so both can be filled with the same argument.
inline constexpr char UNKNOWN_ERR_FMT[] = "Nepoznata greška.\r\nPoruka greške \"%s\"";
inline constexpr char LOGIN_CAPTION[] = "Prijava";
inline constexpr char LOGIN_USERNAME_LBL[] = "Korisničko ime:";
inline constexpr char LOGIN_PASSWORD_LBL[] = "Lozinka:";
// The two button texts are not only for the login: the options dialog uses them as well.
inline constexpr char BTN_OK[] = "U redu";
inline constexpr char BTN_CANCEL[] = "Otkaži";

// Users
inline constexpr char USR_USERNAME[] = "Korisničko ime";
// The user name, first name, last name, host and active captions are also the row keys of the
// search panel. They must stay different from one another, or a lookup by caption could no longer
// tell two rows apart.
inline constexpr char USR_FIRSTNAME[] = "Ime";
inline constexpr char USR_LASTNAME[] = "Prezime";
inline constexpr char USR_ADDRESS[] = "Adresa";
inline constexpr char USR_PHONE[] = "Telefon";
inline constexpr char USR_EMAIL[] = "E-mail";
inline constexpr char USR_HOST[] = "Host";
inline constexpr char USR_ACTIVE[] = "Aktivan";
// Same word as USR_ACTIVE but another role: that one names the search row, this one is a value
// picked in it. The picked text itself ends up in UserSearch::Active, so code that interprets the
// criterion has to compare with these two constants.
inline constexpr char ACTIVE_Y_CAP[] = "Aktivan";
inline constexpr char ACTIVE_N_CAP[] = "Neaktivan";
inline constexpr char USR_NO_ACC_CREATION[] = "Nemogućnost da se kreira nalog za korisnika \"%s\"";
// These four are wording for people only. The words in GRANT and REVOKE come from GrantChange, so
// a new translation here does not alter a statement.
inline constexpr char USR_PRIV_SELECT[] = "Čitanje";
inline constexpr char USR_PRIV_INSERT[] = "Dodavanje";
inline constexpr char USR_PRIV_UPDATE[] = "Menjanje";
inline constexpr char USR_PRIV_DELETE[] = "Brisanje";
// A failure while the grants were being changed, after the changes already made were undone.
inline constexpr char USR_GRANTS_SAVE_ERR[] = "Privilegije korisnika \"%s\" nisu promenjene.\r\nPoruka greške \"%s\"";
// Two slots, as in USR_GRANTS_SAVE_ERR: first the user name, then the error text. For kasa1 the
// first line reads: Nalog korisnika "kasa1" nije promenjen. A rewording that put the error first
// would show the two values swapped.
inline constexpr char USR_ACCOUNT_CHANGE_ERR[] = "Nalog korisnika \"%s\" nije promenjen.\r\nPoruka greške \"%s\"";
inline constexpr char USR_ACCOUNT_DROP_ERR[] = "Nalog korisnika \"%s\" nije moguće izbrisati.\r\nPoruka greške \"%s\"";

// From here to USR_PRIV_CASH_DESC come 24 pairs of name and description, the same number as the
// entities of DefaultSecurityEntities. A new entity needs a pair of its own.
inline constexpr char USR_PRIV_OPT_NAME[] = "Opcije";
inline constexpr char USR_PRIV_OPT_DESC[] = "Upravljanje podacima o kompaniji";
// Repeats the text of USR_MOD_NAME and USR_MOD_DESC, but as separate constants: renaming the
// module means changing both places.
inline constexpr char USR_PRIV_SEC_NAME[] = "Sigurnost";
inline constexpr char USR_PRIV_SEC_DESC[] = "Upravljanje korisnicima i privilegijama";
inline constexpr char USR_PRIV_PAR_NAME[] = "Partner";
inline constexpr char USR_PRIV_PAR_DESC[] = "Upravljanje partnerima";
inline constexpr char USR_PRIV_PROD_NAME[] = "Proizvod";
inline constexpr char USR_PRIV_PROD_DESC[] = "Upravljanje proizvodima";
inline constexpr char USR_PRIV_DOC_NAME[] = "Dokument";
inline constexpr char USR_PRIV_DOC_DESC[] = "Upravljanje dokumentima";
inline constexpr char USR_PRIV_BANK_NAME[] = "Banka";
inline constexpr char USR_PRIV_BANK_DESC[] = "Upravljanje bankovnim računima";
inline constexpr char USR_PRIV_VAT_NAME[] = "PDV";
inline constexpr char USR_PRIV_VAT_DESC[] = "Upravljanje PDV evidencijom";
inline constexpr char USR_PRIV_CRM_NAME[] = "CRM";
inline constexpr char USR_PRIV_CRM_DESC[] = "Upravljanje CRM-om";
// Manufacturing, not to be confused with the similarly named USR_PRIV_PROD_NAME, which is the
// products entity.
inline constexpr char USR_PRIV_PRODUCTION_NAME[] = "Proizvodnja";
inline constexpr char USR_PRIV_PRODUCTION_DESC[] = "Upravljanje proizvodnjom";
inline constexpr char USR_PRIV_FIN_NAME[] = "Finansijsko knjigovodstvo";
inline constexpr char USR_PRIV_FIN_DESC[] = "Upravljanje finansijskim knjigovodstvom";
inline constexpr char USR_PRIV_HRESOURCES_NAME[] = "Kadrovi";
inline constexpr char USR_PRIV_HRESOURCES_DESC[] = "Upravljanje kadrovskom evidencijom";
inline constexpr char USR_PRIV_SALARY_NAME[] = "Zarada";
inline constexpr char USR_PRIV_SALARY_DESC[] = "Upravljanje zaradama";
inline constexpr char USR_PRIV_FA_NAME[] = "Osnovna sredstva";
inline constexpr char USR_PRIV_FA_DESC[] = "Upravljanje evidencijom osnovnih sredstava";
// The till; the cash desk is a separate entity, USR_PRIV_CASH_NAME.
inline constexpr char USR_PRIV_POS_NAME[] = "Kasa";
inline constexpr char USR_PRIV_POS_DESC[] = "Upravljanje kasom";
inline constexpr char USR_PRIV_TIMER_NAME[] = "Timer";
inline constexpr char USR_PRIV_TIMER_DESC[] = "Upravljanje evidencijom radnog vremena";
inline constexpr char USR_PRIV_RECEPTION_NAME[] = "Recepcija";
inline constexpr char USR_PRIV_RECEPTION_DESC[] = "Upravljanje recepcijom";
inline constexpr char USR_PRIV_LEDGER_NAME[] = "Delovodnik";
inline constexpr char USR_PRIV_LEDGER_DESC[] = "Upravljanje delovodnikom";
inline constexpr char USR_PRIV_PARKING_NAME[] = "Parking";
inline constexpr char USR_PRIV_PARKING_DESC[] = "Upravljanje parkingom";
inline constexpr char USR_PRIV_SPA_NAME[] = "Spa";
inline constexpr char USR_PRIV_SPA_DESC[] = "Upravljanje Spa centrom";
inline constexpr char USR_PRIV_TRANSPORT_NAME[] = "Prevoz";
inline constexpr char USR_PRIV_TRANSPORT_DESC[] = "Upravljanje transportom";
inline constexpr char USR_PRIV_MEASURING_NAME[] = "Merenje";
inline constexpr char USR_PRIV_MEASURING_DESC[] = "Upravljanje merenjem";
inline constexpr char USR_PRIV_SERVICE_NAME[] = "Servis i objekti";
inline constexpr char USR_PRIV_SERVICE_DESC[] = "Upravljanje objektima i dokumentima servisa";
inline constexpr char USR_PRIV_SALESHEET_NAME[] = "Zaključnice";
inline constexpr char USR_PRIV_SALESHEET_DESC[] = "Upravljanje zaključnicama";
inline constexpr char USR_PRIV_CASH_NAME[] = "Blagajna";
inline constexpr char USR_PRIV_CASH_DESC[] = "Upravljanje blagajnom";

// Backup and restore
inline constexpr char BKP_LOGIN_WRN[] = "Morate se prvo prijaviti.";
inline constexpr char BKP_ADMIN_WRN[] = "Morate biti prijavljeni kao administrator.";
// The value must be an integer already divided down to KB: a file of 15360 bytes is passed as 15.
// The 20 KB limit is part of the text, so a different limit means editing the sentence.
inline constexpr char BKP_SIZE_WRN[] = "Veličina backup datoteke je %d KB. Ako je suviše mala (ispod 20 KB) verovatno je neispravna.";
inline constexpr char BKP_CREATED_SUCC[] = "Backup je uspešno kreiran.";
inline constexpr char BKP_CREATE_ERR[] = "Greška pri kreiranju backup-a.";
inline constexpr char BKP_RESTORE_CONF[] = "Svi podaci će biti zamenjeni sa podacima iz backup-a.\n\rDa li ste sigurni da želite da nastavite?";
inline constexpr char BKP_RESTORED_SUCC[] = "Backup uspešno vraćen.";
inline constexpr char BKP_RESTORE_ERR[] = "Greška pri obnavljanju backup-a.";
// A bar separates the description from the pattern. QFileDialog expects the form "text (*.ext)",
// so the two parts have to be rearranged before a Qt dialog can use them.
inline constexpr char BKP_FILTER[] = "Torvane backup datoteka|*.pelbkp";
// The first slot takes a whole sentence that stands on its own line, for example BKP_CREATE_ERR;
// the second takes the error text shown in quotes below it.
inline constexpr char BKP_TOOL_ERR_FMT[] = "%s\r\nPoruka greške \"%s\"";

// Maintenance and the server's error log
inline constexpr char ERR_LOG_WRN[] = "Dnevnik grešaka servera nije pronađen.\r\nOvu komandu možete izvršiti samo na mašini na kojoj je instaliran server baze podataka.";
// Linux servers: the log may go to the journal, or sit where this user may not read it.
inline constexpr char ERR_LOG_CONSOLE_WRN[] = "Server baze podataka ne upisuje dnevnik grešaka u datoteku (podešavanje log_error je prazno).\r\nPoruke servera se nalaze u sistemskom dnevniku (journalctl -u mariadb).";
// The slot takes the log's path, which ResolveErrLog fills in for the Unreadable status. The
// console text above has no slot because ToConsole comes with an empty path.
inline constexpr char ERR_LOG_ACCESS_WRN[] = "Dnevnik grešaka servera \"%s\" nije moguće pročitati: nemate pravo pristupa.\r\nZatražite od administratora sistema pravo čitanja (na primer članstvo u grupi adm ili mysql).";

} // namespace security
