// Hands a prepared mail with attachments to the user's mail program (xdg-email), where the user
// reviews and sends it; the suite never sends mail by itself.
#pragma once

#include <QString>
#include <QStringList>

#include "pelreport_export.h"

// Results besides the mail program's own exit code (0 on success).
inline constexpr int SendMailNoProgram = -1;       // xdg-email cannot be found or started
inline constexpr int SendMailBadRecipient = -2;    // an address that would read as an option
inline constexpr int SendMailTimedOut = -3;        // the hand-off did not finish in time

// Sender and recipient names are shown by the mail program from the address book; xdg-email
// takes addresses only. The Outlook flag is accepted for callers and changes nothing here.
// Waits until the mail program has taken the mail over.
PELREPORT_EXPORT int SendMail(const QString &subject, const QString &body, const QString &senderName,
                              const QString &senderAddress, const QString &recipientName,
                              const QString &recipientAddress, const QStringList &attachments,
                              bool useOutlook);

namespace pel {
// A folder only this user can enter, for files handed to other programs; created when missing.
// Throws ReportError when no such folder can be made safely.
PELREPORT_EXPORT QString userTempFolder();
// This process's folder for mail attachments, inside userTempFolder(). A mail program may read
// an attachment long after the hand-off, so the folder stays until the program ends and is
// removed then; each running program has its own, so none removes another's files.
PELREPORT_EXPORT QString mailAttachmentFolder();
// The argument vector of one hand-off (without the program), for SendMail and its tests.
PELREPORT_EXPORT QStringList mailArguments(const QString &subject, const QString &body,
                                           const QString &recipientAddress, const QStringList &attachments);
}  // namespace pel
