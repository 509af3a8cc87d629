#pragma once
// The dialog seam: every message box, question, input prompt and file or folder dialog of the
// suite goes through the installed DialogProvider. The real one shows Qt dialogs with Serbian
// buttons; tests install ScriptedDialogs, which answers from a queue and records every call.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <memory>

#include "pelcommon_export.h"

class QWidget;

namespace pel {

enum class MessageKind { Information, Warning, Error, Confirmation, Custom };

// Buttons a box offers (flags, as in Delphi's TMsgDlgButtons).
enum Button : unsigned {
    mbNone = 0,
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
};
using Buttons = unsigned;
inline constexpr Buttons Ok = mbOK;
inline constexpr Buttons OkCancel = mbOK | mbCancel;
inline constexpr Buttons YesNo = mbYes | mbNo;
inline constexpr Buttons YesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr Buttons YesNoAll = mbYes | mbNo | mbYesToAll | mbNoToAll;
inline constexpr Buttons YesAllNoAllCancel = mbYes | mbYesToAll | mbNo | mbNoToAll | mbCancel;
inline constexpr Buttons AbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// Results (Delphi's modal results).
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

// The Serbian caption of a box of this kind ("Informacija", "Upozorenje", "Greška", "Potvrda").
PELCOMMON_EXPORT QString messageCaption(MessageKind kind);
// The Serbian text of one button ("U redu", "Otkaži", "Da", ...).
PELCOMMON_EXPORT QString buttonText(Button button);
// A file filter in the Windows form "XML|*.xml|Sve|*.*" as Qt writes it ("XML (*.xml);;Sve (*)");
// a filter already in Qt form is returned unchanged.
PELCOMMON_EXPORT QString qtFileFilter(const QString &filter);

class PELCOMMON_EXPORT DialogProvider
{
public:
    virtual ~DialogProvider();
    // Shows a box and returns the ModalResult of the button pressed. An empty caption means
    // the caption of the kind.
    virtual int messageBox(MessageKind kind, const QString &text, Buttons buttons, const QString &caption = {}) = 0;
    // Asks for one line of text; value is the initial text in and the answer out. False: cancelled.
    virtual bool inputQuery(const QString &caption, const QString &prompt, QString &value) = 0;
    // File and folder dialogs; an empty result means cancelled. filter: "Opis|*.x" (Windows
    // form, as the suite writes it) or "Opis (*.x)".
    virtual QString getOpenFileName(const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QStringList getOpenFileNames(const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QString getSaveFileName(const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QString getExistingDirectory(const QString &caption, const QString &dir) = 0;
    // The save dialog that also tells which filter the user chose. filterIndex counts the
    // filter's entries from 1: in, the entry shown first; out, the entry chosen (unchanged on
    // cancel). A provider that cannot tell leaves it as it came in.
    virtual QString getSaveFileAndFilter(const QString &caption, const QString &dir, const QString &filter,
                                         int &filterIndex);
};

// The real dialogs (the active window is the parent).
class PELCOMMON_EXPORT QtDialogProvider : public DialogProvider
{
public:
    int messageBox(MessageKind kind, const QString &text, Buttons buttons, const QString &caption = {}) override;
    bool inputQuery(const QString &caption, const QString &prompt, QString &value) override;
    QString getOpenFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QStringList getOpenFileNames(const QString &caption, const QString &dir, const QString &filter) override;
    QString getSaveFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString getExistingDirectory(const QString &caption, const QString &dir) override;
    QString getSaveFileAndFilter(const QString &caption, const QString &dir, const QString &filter,
                                 int &filterIndex) override;
};

// For tests: answers come from a queue (in call order), every call is recorded. A call with no
// queued answer gets the default (mrOk for boxes with OK, else mrCancel/mrNo; cancelled
// prompts and dialogs) and is recorded as unanswered.
class PELCOMMON_EXPORT ScriptedDialogs : public DialogProvider
{
public:
    enum class CallType { Message, Input, OpenFile, OpenFiles, SaveFile, Directory };
    struct Call
    {
        CallType type = CallType::Message;
        MessageKind kind = MessageKind::Information;
        QString text;    // message text or prompt
        QString caption;
        Buttons buttons = 0;
        QString value;   // initial text of an input prompt, or dir of a file dialog
        QString filter;
        bool answered = false;
        int filterIndex = 0; // save dialogs with a filter choice: the entry shown first
    };

    // Queue answers. For messages: a ModalResult. For prompts: the text (std::nullopt = cancel).
    void answer(int modalResult);
    void answerInput(const QString &text);
    void cancelInput();
    void answerFile(const QString &path);        // "" = cancelled
    void answerFiles(const QStringList &paths);
    // A save dialog left on the filter entry filterIndex (from 1); answerFile keeps the entry shown.
    void answerSaveFile(const QString &path, int filterIndex);

    const QList<Call> &calls() const { return m_calls; }
    QStringList messages() const; // texts of the message calls
    Call last() const { return m_calls.isEmpty() ? Call() : m_calls.last(); }
    void clear();
    int pending() const { return static_cast<int>(m_answers.size()); }

    int messageBox(MessageKind kind, const QString &text, Buttons buttons, const QString &caption = {}) override;
    bool inputQuery(const QString &caption, const QString &prompt, QString &value) override;
    QString getOpenFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QStringList getOpenFileNames(const QString &caption, const QString &dir, const QString &filter) override;
    QString getSaveFileName(const QString &caption, const QString &dir, const QString &filter) override;
    QString getExistingDirectory(const QString &caption, const QString &dir) override;
    QString getSaveFileAndFilter(const QString &caption, const QString &dir, const QString &filter,
                                 int &filterIndex) override;

private:
    struct Answer
    {
        int result = mrNone;
        bool cancelled = false;
        QStringList texts;
        int filterIndex = 0; // 0: the entry shown
    };
    bool take(Answer &a);
    std::deque<Answer> m_answers;
    QList<Call> m_calls;
};

// The installed provider (the Qt one unless a test installed another).
PELCOMMON_EXPORT DialogProvider &dialogs();
// Installs a provider (not owned; nullptr restores the Qt one) and returns the previous one.
PELCOMMON_EXPORT DialogProvider *setDialogProvider(DialogProvider *provider);

// Installs a provider for a scope (tests).
class PELCOMMON_EXPORT DialogProviderScope
{
public:
    explicit DialogProviderScope(DialogProvider *provider) : m_previous(setDialogProvider(provider)) {}
    ~DialogProviderScope() { setDialogProvider(m_previous); }

private:
    DialogProvider *m_previous;
};

// The calls the code uses everywhere. An error box without a text (a silent abort, such as a
// delete the user declined) is not shown.
PELCOMMON_EXPORT void ShowMessage(const QString &text);
PELCOMMON_EXPORT int MessageDlg(const QString &text, MessageKind kind, Buttons buttons);
PELCOMMON_EXPORT int MessageDlg(const QString &caption, const QString &text, MessageKind kind, Buttons buttons);
PELCOMMON_EXPORT void ShowError(const QString &text);
PELCOMMON_EXPORT void ShowWarning(const QString &text);
PELCOMMON_EXPORT void ShowInformation(const QString &text);
PELCOMMON_EXPORT bool Confirm(const QString &text); // Yes/No question, true for Yes
PELCOMMON_EXPORT bool InputQuery(const QString &caption, const QString &prompt, QString &value);
PELCOMMON_EXPORT QString InputBox(const QString &caption, const QString &prompt, const QString &defaultValue);
PELCOMMON_EXPORT QString GetOpenFileName(const QString &caption, const QString &dir = {}, const QString &filter = {});
PELCOMMON_EXPORT QStringList GetOpenFileNames(const QString &caption, const QString &dir = {}, const QString &filter = {});
PELCOMMON_EXPORT QString GetSaveFileName(const QString &caption, const QString &dir = {}, const QString &filter = {});
// As above, and *filterIndex (from 1) goes in as the entry shown first and comes back as the one chosen.
PELCOMMON_EXPORT QString GetSaveFileName(const QString &caption, const QString &dir, const QString &filter,
                                         int *filterIndex);
PELCOMMON_EXPORT QString GetExistingDirectory(const QString &caption, const QString &dir = {});

// The wait cursor for the scope's lifetime (nests; restored on unwind).
class PELCOMMON_EXPORT HourGlass
{
public:
    HourGlass();
    ~HourGlass();
    HourGlass(const HourGlass &) = delete;
    HourGlass &operator=(const HourGlass &) = delete;
};

} // namespace pel
