#pragma once
// Whole-database backup and restore through the server's own tools (mariadb-dump, mariadb),
// started with an argument vector; the account reaches them in a private option file.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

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
// Inflates the backup into a private work file, then feeds it to the client tool. A damaged
// file is refused before the database is touched; the client's exit code decides the result.
bool RestoreBackup(const QString &fileName, const pel::ConnectionParams &params, QString *error = nullptr);

} // namespace security
