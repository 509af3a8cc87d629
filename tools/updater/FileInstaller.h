#pragma once
// Installing one downloaded file (a main item or an add-file) into the installation.

#include <QByteArray>
#include <QString>

class THttpClient;

struct TInstallRequest
{
    QString prompt;       // shown before the file is installed; declining skips it
    QString downloadpath; // absolute http(s) address
    QString installpath;  // with the placeholders {app} and {orig}
    QString sha256;       // of the installed bytes, from the signed manifest
    QString origFolder;   // the folder of the local item's install path
};

enum class TInstallResult { Installed, Skipped, Failed };

class TFileInstaller
{
public:
    TFileInstaller(const QString &ProgramFolder, THttpClient &Http);

    // Asks the prompt, downloads, decompresses a ".zlib" stream, checks the SHA-256 and replaces
    // the target through a temporary file beside it, so the target is either the old file or the
    // complete new one. Error says why a file failed.
    TInstallResult Install(const TInstallRequest &Request, QString &Error);

    // The target of an install path: {app} becomes the program folder and {orig} the local item's
    // folder; '\' separates folders as '/' does. False for a path that leads outside the
    // installation folder (also through "..", or a folder that is a link to elsewhere).
    static bool ResolveTarget(const QString &InstallPath, const QString &ProgramFolder, const QString &OrigFolder,
                              QString &Target, QString &Error);
    // Writes Content to Target through a temporary file in its folder (the folder must exist).
    // The target keeps its permissions; a new program file becomes executable.
    static bool WriteAtomically(const QString &Target, const QByteArray &Content, QString &Error);

private:
    QString m_programFolder;
    THttpClient &m_http;
};
