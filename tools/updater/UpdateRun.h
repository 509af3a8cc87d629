#pragma once
// One run of the updater (the work behind "Ažuriraj"): describes the installed files, fetches and
// checks the published manifest, downloads and installs what is newer and, when the database
// update package was among them, runs it. Messages go through the dialog seam; the window hears
// of the steps through the callbacks.

#include <QByteArray>
#include <QLibrary>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "HttpClient.h"
#include "UpdaterDM.h"

class TUpdateRun
{
public:
    explicit TUpdateRun(const QString &ProgramFolder);
    ~TUpdateRun();

    // Whether a console of this user is open (by default: the console's local socket answers).
    std::function<bool()> ConsoleRunning;
    std::function<void(const QString &)> OnStatus;
    std::function<void(int)> OnProgressMax;
    std::function<void(int)> OnProgress;

    // The whole run. Ends early, with its message, when the console is open or a manifest cannot
    // be fetched, verified or read.
    void Execute();

    // The items of the local manifest, in order: the shared libraries and the main program, the
    // packages of Snapin and of Wizard in file order, the database update package.
    QList<TUpdateItem> LocalItems() const;

    THttpClient &Http() { return m_http; }
    TUpdaterDM &LocalDM() { return m_local; }
    TUpdaterDM &RemoteDM() { return m_remote; }
    const QStringList &Failures() const { return m_failures; }
    // Why each failed file failed (name: reason), for the log of a run.
    const QStringList &FailureReasons() const { return m_reasons; }
    bool DatabaseUpdateRan() const { return m_databaseUpdateRan; }

private:
    void status(const QString &text);
    bool fetchRemoteManifest();
    void compare();
    void download();
    void runDatabaseUpdate();

    QString m_folder;
    THttpClient m_http;
    TUpdaterDM m_local;
    TUpdaterDM m_remote;
    QStringList m_failures;
    QStringList m_reasons;
    bool m_databaseUpdateRan = false;
    // The database update package stays loaded until the program ends.
    std::unique_ptr<QLibrary> m_package;
};
