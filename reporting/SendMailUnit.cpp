/*
 * Creates a private temporary folder for the user, gives the process its own attachment folder
 * inside it, and hands mails to xdg-email. SendMail checks the recipient, finds the program,
 * builds its arguments with mailArguments and blocks until it ends. A function-local static
 * remembers the attachment folder so that it can be deleted at quit. Folder failures are thrown as
 * ReportError, while SendMail reports through its return code.
 */
#include "SendMailUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/ReportData.h"

namespace pel {

QString userTempFolder()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QDir::tempPath();
    // The user id keeps users apart when the base is a shared temporary folder: uid 1000 gets
    // torvane-1000.
    const QString dir = QDir(base).filePath(QStringLiteral("torvane-%1").arg(getuid()));
    const QByteArray path = QFile::encodeName(dir);
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw ReportError(QStringLiteral("Ne mogu da napravim privremenu fasciklu \"%1\".").arg(dir));
    // A shared temporary folder could hold someone else's folder or link under our name.
    struct stat st {};
    // lstat examines the entry itself, so a symbolic link fails the directory test instead of
    // being followed.
    if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        throw ReportError(QStringLiteral("Privremena fascikla \"%1\" ne pripada korisniku.").arg(dir));
    if ((st.st_mode & 0077) != 0)
        chmod(path.constData(), 0700);
    return dir;
}

namespace {

// Removes the attachment folder when the program ends: on the application's quit, or at the
// latest when the process's statics go.
struct AttachmentFolder {
    QString path;
    ~AttachmentFolder() { removeNow(); }
    void removeNow()
    {
        // QDir treats an empty path as the current directory, so without this test the cleanup
        // would target the working directory.
        if (!path.isEmpty())
            QDir(path).removeRecursively();
        // Clearing the path makes the destructor's later call do nothing after a removal at quit.
        path.clear();
    }
};

AttachmentFolder &attachmentFolder()
{
    static AttachmentFolder folder;
    return folder;
}

}  // namespace

QString mailAttachmentFolder()
{
    AttachmentFolder &folder = attachmentFolder();
    const QString dir = QDir(userTempFolder()).filePath(QStringLiteral("mail-%1").arg(QCoreApplication::applicationPid()));
    const QByteArray path = QFile::encodeName(dir);
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw ReportError(QStringLiteral("Ne mogu da napravim privremenu fasciklu \"%1\".").arg(dir));
    // Only a call that finds no recorded path connects the quit handler; later calls return the
    // same folder.
    if (folder.path.isEmpty()) {
        folder.path = dir;
        if (auto *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { attachmentFolder().removeNow(); });
    }
    return dir;
}

QStringList mailArguments(const QString &subject, const QString &body, const QString &recipientAddress,
                          const QStringList &attachments)
{
    QStringList args{QStringLiteral("--utf8")};
    if (!subject.isEmpty())
        args << QStringLiteral("--subject") << subject;
    if (!body.isEmpty())
        args << QStringLiteral("--body") << body;
    // Each file needs its own option: subject S, no body and files a and b give --utf8 --subject S
    // --attach a --attach b, then the address.
    for (const QString &a : attachments)
        if (!a.isEmpty())
            args << QStringLiteral("--attach") << a;
    if (!recipientAddress.isEmpty())
        args << recipientAddress;
    return args;
}

}  // namespace pel

int SendMail(const QString &subject, const QString &body, const QString &senderName, const QString &senderAddress,
             const QString &recipientName, const QString &recipientAddress, const QStringList &attachments,
             bool useOutlook)
{
    Q_UNUSED(senderName);
    Q_UNUSED(senderAddress);
    Q_UNUSED(recipientName);
    Q_UNUSED(useOutlook);
    // Trimming comes first so that leading spaces cannot hide a dash or mailto: from the checks
    // below.
    const QString recipient = recipientAddress.trimmed();
    // xdg-email would take such an address as one of its own options, or as a whole mailto link
    // whose fields (attach=...) it passes on unchecked.
    if (recipient.startsWith(QLatin1Char('-')) || recipient.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)
        || recipient.contains(QLatin1Char('\n'))
        || recipient.contains(QLatin1Char('\r')))
        return SendMailBadRecipient;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        return SendMailNoProgram;
    QProcess p;
    p.setProgram(program);
    p.setArguments(pel::mailArguments(subject, body, recipient, attachments));
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    if (!p.waitForStarted(10000))
        return SendMailNoProgram;
    // After two minutes the child is killed, and the short second wait lets QProcess collect it
    // before p is destroyed.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(1000);
        return SendMailTimedOut;
    }
    // After a crash the exit code means nothing, so it must not be returned as a result.
    if (p.exitStatus() != QProcess::NormalExit)
        return SendMailNoProgram;
    return p.exitCode();
}
