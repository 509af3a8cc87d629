#pragma once
// What the console's tests share: the log the test packages write to, their behaviour flags, a
// settings file and program folder of the test's own, and the dialogs answered from a script.

#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

#include "platform/Dialogs.h"

extern "C" Q_DECL_EXPORT void ShellTestRecord(const char *text);
extern "C" Q_DECL_EXPORT int ShellTestFlag(const char *name);

// Readable values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace shelltest {

QStringList &log();
QSet<QString> &flags();
// The folder the test packages were built into (beside the test program).
QString binFolder();

// A settings file in a temporary folder, the program folder set to where the packages are, and
// scripted dialogs; everything is restored when it goes.
class ShellEnvironment
{
public:
    ShellEnvironment();
    ~ShellEnvironment();
    QString iniPath() const;
    // Writes the settings file from text (lines joined with CR LF).
    void writeIni(const QStringList &lines) const;
    QString readIni() const;
    pel::ScriptedDialogs dialogs;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<pel::DialogProviderScope> m_scope;
};

} // namespace shelltest
