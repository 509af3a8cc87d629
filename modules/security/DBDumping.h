#pragma once
// Whole-database backup and restore through the server's own tools (mariadb-dump, mariadb),
// started with an argument vector; the account reaches them in a private option file.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "platform/Connection.h"

namespace security {

// "<database>_<ddmmyy>.pelbkp"
QString ProposedBackupName(const QString &database, const QDate &date);

// The [client] section handed to the tools: the account and where the server is. Values are
// quoted and escaped the way the tools read option files.
QByteArray OptionFileContents(const pel::ConnectionParams &params);
// Arguments after the tool's name. optionFile comes first, as the tools demand.
QStringList DumpArguments(const pel::ConnectionParams &params, const QString &optionFile);
QStringList RestoreArguments(const pel::ConnectionParams &params, const QString &optionFile);

// The tools; the mysql* names where the mariadb* ones are missing.
QString DumpTool();
QString ClientTool();

// Dumps the database of params, compressed, into target. The file appears (or replaces the old
// one) only when the dump tool ended with success and the compressed file was written; in any
// other case the old file stays untouched and *error holds the tool's or the file's message.
// *dumpSize: the size of the dump the new file holds, uncompressed (0 when none was written).
bool CreateBackup(const QString &target, const pel::ConnectionParams &params, QString *error = nullptr,
                  qint64 *dumpSize = nullptr);
// Puts a backup back (see TBackupRestore). False with the reason in *error; *notice gets what
// the user should know after a restore that worked (previous tables that could not be removed).
bool RestoreBackup(const QString &fileName, const pel::ConnectionParams &params, QString *error = nullptr,
                   QString *notice = nullptr);

inline constexpr char BKP_RESTORE_BUSY[] =
    "Vraćanje backup-a u ovu bazu podataka je već u toku. Sačekajte da se završi, pa pokušajte ponovo.";
inline constexpr char BKP_NO_SPACE[] =
    "Nema dovoljno slobodnog prostora na disku za raspakivanje backup datoteke (slobodno je %d MB).";
inline constexpr char BKP_INFLATES_TOO_MUCH[] =
    "Backup datoteka se raspakuje u više od %d MB, neuobičajeno mnogo za njenu veličinu; ne liči na backup ovog programa.";
inline constexpr char BKP_RESTORE_ACCOUNT_ERR[] = "Privremeni nalog za vraćanje backup-a nije moguće napraviti: %s";
inline constexpr char BKP_SWAP_ERR[] =
    "Tabele iz backup-a nisu mogle da zamene postojeće: %s\r\nBaza podataka je ostala nepromenjena.";
inline constexpr char BKP_SWAP_UNKNOWN[] =
    "Veza sa serverom je prekinuta dok su se tabele menjale, pa nije poznato da li je zamena završena. "
    "Ako jeste, prethodne tabele su sačuvane u bazi \"%s\"; tabele iz backup-a koje nisu prenete su u bazi \"%s\". "
    "Proverite bazu \"%s\" pre nastavka rada.";
inline constexpr char BKP_PREVIOUS_KEPT[] =
    "Prethodne tabele nisu obrisane; sačuvane su u bazi \"%s\" i možete je obrisati kada proverite podatke.";

// A restore that can neither run anything but table data nor touch anything but the database
// it restores:
//  1. one restore per database at a time (a lock of the server, held by this job's session);
//  2. the file is inflated into a private work file, within the free space and a ratio to its
//     size, and its SQL is checked to be a dump of this suite (DumpChecker) before any of it runs;
//  3. the client tool loads it, in sandbox mode, into an empty staging database, logged in as a
//     throwaway account whose only rights are on that staging database;
//  4. the staging tables are checked, then one RENAME TABLE swaps them in and moves the previous
//     tables aside; the previous tables are dropped only when the swap is known to be complete.
// Until the swap the live database is untouched, whatever breaks.
class TBackupRestore
{
public:
    // params: the administrator's open connection's server, database and account.
    explicit TBackupRestore(pel::ConnectionParams params);
    ~TBackupRestore();
    TBackupRestore(const TBackupRestore &) = delete;
    TBackupRestore &operator=(const TBackupRestore &) = delete;

    bool Run(const QString &fileName);
    QString Error() const { return m_error; }
    QString Notice() const { return m_notice; }

    // Called with the job's own connection once the staging database is loaded and checked,
    // just before the swap.
    std::function<void(pel::Connection &connection, const QString &staging)> BeforeSwap;

    static QString LockName(const QString &database);
    static QString StagingDatabase(const QString &database);
    static QString PreviousDatabase(const QString &database, const QDateTime &when);
    static QString RestoreAccountName(const QString &database);
    // How far a file of compressedSize bytes may inflate when freeBytes are free where it goes.
    static qint64 InflateLimit(qint64 compressedSize, qint64 freeBytes);
    static constexpr qint64 MaxInflateRatio = 100;
    static constexpr qint64 MinInflateAllowance = 64LL * 1024 * 1024;
    static constexpr qint64 FreeSpaceReserve = 64LL * 1024 * 1024;

private:
    bool connect();
    bool inflate(const QString &fileName, const QString &workFile, QStringList *tables);
    bool prepareStaging(QString *account, QString *password);
    bool load(const QString &workFile, const QString &errFile);
    bool checkStaging(const QStringList &tables);
    bool prepareSwap();
    bool swap();
    bool relink();
    void cleanUp();
    QString charsetClause();

    pel::ConnectionParams m_params;
    std::unique_ptr<pel::Connection> m_conn;
    QString m_database, m_staging, m_previous, m_account;
    QString m_error, m_notice;
    QStringList m_toolArguments;
    QStringList m_loaded; // the staging tables as checked
    QString m_swapStatement;
    bool m_liveWasEmpty = false;
    bool m_keepStaging = false;
};

} // namespace security
