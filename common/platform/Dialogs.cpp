/*
 * Routes calls for message boxes, prompts and file dialogs to one DialogProvider, which dialogs()
 * looks up at each call: the pointer set by setDialogProvider, or a shared QtDialogProvider when
 * that pointer is null. The Qt provider builds a modal dialog, runs it and maps the outcome to a
 * ModalResult, a path or an empty result. ScriptedDialogs shows nothing: each request takes the
 * front of one answer queue and leaves a Call record, so answers must be queued in the order the
 * code will ask. The free functions at the end fix the kind and buttons, and drop error boxes
 * without a text before a provider sees them.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "platform/QtTexts.h"

namespace pel {

namespace {

// Not owned: whoever installs a provider must keep it alive until another pointer is set. Null
// stands for the Qt provider.
DialogProvider *g_provider = nullptr;

QtDialogProvider &qtProvider()
{
    // Built on first use and then shared, so a run that always has another provider installed
    // never creates it.
    static QtDialogProvider provider;
    return provider;
}

// Ties one button flag to the result it yields and to the Qt role that decides its place in the
// box.
struct ButtonInfo
{
    Button button;
    ModalResult result;
    QMessageBox::ButtonRole role;
};

// The order matters: QtDialogProvider::messageBox adds buttons in this order and makes the first
// one offered the default. YesNo therefore defaults to Yes, and AbortRetryIgnore to Abort.
const ButtonInfo kButtons[] = {
    {mbYes, mrYes, QMessageBox::YesRole},
    {mbYesToAll, mrYesToAll, QMessageBox::YesRole},
    {mbAll, mrAll, QMessageBox::YesRole},
    {mbNo, mrNo, QMessageBox::NoRole},
    {mbNoToAll, mrNoToAll, QMessageBox::NoRole},
    {mbOK, mrOk, QMessageBox::AcceptRole},
    {mbCancel, mrCancel, QMessageBox::RejectRole},
    {mbAbort, mrAbort, QMessageBox::RejectRole},
    {mbRetry, mrRetry, QMessageBox::AcceptRole},
    {mbIgnore, mrIgnore, QMessageBox::AcceptRole},
    {mbHelp, mrNone, QMessageBox::HelpRole},
};

// What a box answers when it is closed without a button, or when a test left no answer.
int defaultResult(Buttons buttons)
{
    // The tests run from the most cautious answer down, so the first match wins: YesNoCancel gives
    // mrCancel, YesNo gives mrNo, and mbOK alone gives mrOk.
    if (buttons & mbCancel)
        return mrCancel;
    if (buttons & mbNo)
        return mrNo;
    // An empty mask counts as a plain OK box, matching the mbOK that the Qt provider puts in for
    // it.
    if (buttons & mbOK || buttons == 0)
        return mrOk;
    if (buttons & mbAbort)
        return mrAbort;
    // Reached when none of the buttons tested above is offered, for example mbYes alone or mbRetry
    // with mbIgnore.
    return mrCancel;
}

// The cast yields null when there is no application object or it is not a QApplication, and
// activeWindow() is then not asked. The result may also be null when no window is active, which
// gives a dialog without a parent.
QWidget *parentWidget()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) ? QApplication::activeWindow() : nullptr;
}

} // namespace

QString messageCaption(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information: return QStringLiteral("Informacija");
    case MessageKind::Warning: return QStringLiteral("Upozorenje");
    case MessageKind::Error: return QStringLiteral("Greška");
    case MessageKind::Confirmation: return QStringLiteral("Potvrda");
    case MessageKind::Custom: break;
    }
    // Custom has no caption of its own, so such a box carries the application name.
    return QCoreApplication::applicationName();
}

QString buttonText(Button button)
{
    switch (button) {
    case mbYes: return QStringLiteral("Da");
    case mbNo: return QStringLiteral("Ne");
    case mbOK: return QStringLiteral("U redu");
    case mbCancel: return QStringLiteral("Otkaži");
    case mbAbort: return QStringLiteral("Prekini");
    case mbRetry: return QStringLiteral("Pokušaj ponovo");
    case mbIgnore: return QStringLiteral("Zanemari");
    case mbAll: return QStringLiteral("Sve");
    case mbNoToAll: return QStringLiteral("Ne za sve");
    case mbYesToAll: return QStringLiteral("Da za sve");
    case mbHelp: return QStringLiteral("Pomoć");
    case mbNone: break;
    }
    // mbNone, or a value that is not a single flag such as mbYes | mbNo, matches no case and gives
    // an empty text.
    return {};
}

// Splits the Windows form at each bar and reads the parts as description and pattern pairs.
// "Slike|*.png;*.jpg|Sve|*.*" gives four parts and becomes "Slike (*.png *.jpg);;Sve (*)".
QString qtFileFilter(const QString &filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // The bound needs a complete pair, so a trailing part without a partner, such as the empty one
    // after a closing bar, is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns) {
            p = p.trimmed();
            // As a plain wildcard "*.*" demands a dot in the name, so files without an extension
            // would be hidden; "*" matches them too.
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        // Both values go through one arg() call, so a "%2" inside a description stays literal text
        // instead of being replaced.
        out << QStringLiteral("%1 (%2)").arg(parts.at(i).trimmed(), patterns.join(QLatin1Char(' ')));
    }
    return out.join(QStringLiteral(";;"));
}

DialogProvider::~DialogProvider() = default;

// Adds the offered buttons, remembers the result that belongs to each, and after the box closes
// finds the clicked button by its pointer.
int QtDialogProvider::messageBox(MessageKind kind, const QString &text, Buttons buttons, const QString &caption)
{
    installSerbianQtTexts();
    QMessageBox box(parentWidget());
    switch (kind) {
    case MessageKind::Information: box.setIcon(QMessageBox::Information); break;
    case MessageKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageKind::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    case MessageKind::Custom: box.setIcon(QMessageBox::NoIcon); break;
    }
    box.setWindowTitle(caption.isEmpty() ? messageCaption(kind) : caption);
    box.setText(text);
    // Done before the buttons are added, so that a box asked for without buttons still has one to
    // close it with.
    if (buttons == 0)
        buttons = mbOK;
    QList<QPair<QAbstractButton *, int>> map;
    for (const ButtonInfo &b : kButtons) {
        if (!(buttons & b.button))
            continue;
        QPushButton *pb = box.addButton(buttonText(b.button), b.role);
        map.append({pb, b.result});
    }
    // The list is empty when the mask holds no bit known to kButtons; first() must not be called
    // then.
    if (!map.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(map.first().first));
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    for (const auto &m : map)
        if (m.first == clicked)
            return m.second;
    // No remembered button was clicked, so the answer comes from the same rule that
    // ScriptedDialogs uses for an unanswered box.
    return defaultResult(buttons);
}

bool QtDialogProvider::inputQuery(const QString &caption, const QString &prompt, QString &value)
{
    installSerbianQtTexts();
    QInputDialog dlg(parentWidget());
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    dlg.setTextValue(value);
    dlg.setOkButtonText(buttonText(mbOK));
    dlg.setCancelButtonText(buttonText(mbCancel));
    // value is written only after acceptance, so a cancelled prompt leaves the caller's text as it
    // was.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    value = dlg.textValue();
    return true;
}

namespace {

// One file or folder dialog of the suite's own (see prepareFileDialog); the chosen paths, none
// when cancelled. selectedFilter: in, the entry shown first; out, the entry chosen.
QStringList runFileDialog(QFileDialog::AcceptMode acceptMode, QFileDialog::FileMode fileMode, const QString &caption,
                          const QString &dir, const QString &filter, QString *selectedFilter = nullptr)
{
    QFileDialog dialog(parentWidget(), caption, dir, filter);
    dialog.setAcceptMode(acceptMode);
    dialog.setFileMode(fileMode);
    if (fileMode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    prepareFileDialog(dialog);
    // An empty name means no preference and leaves the dialog's own initial filter in place.
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    // Returning here leaves *selectedFilter untouched on cancel; callers recognise a cancel by the
    // empty list.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles();
}

} // namespace

QString QtDialogProvider::getOpenFileName(const QString &caption, const QString &dir, const QString &filter)
{
    // value(0) on the empty list of a cancelled dialog gives an empty string, where at(0) would be
    // out of range.
    return runFileDialog(QFileDialog::AcceptOpen, QFileDialog::ExistingFile, caption, dir, qtFileFilter(filter)).value(0);
}

QStringList QtDialogProvider::getOpenFileNames(const QString &caption, const QString &dir, const QString &filter)
{
    return runFileDialog(QFileDialog::AcceptOpen, QFileDialog::ExistingFiles, caption, dir, qtFileFilter(filter));
}

QString QtDialogProvider::getSaveFileName(const QString &caption, const QString &dir, const QString &filter)
{
    return runFileDialog(QFileDialog::AcceptSave, QFileDialog::AnyFile, caption, dir, qtFileFilter(filter)).value(0);
}

QString QtDialogProvider::getExistingDirectory(const QString &caption, const QString &dir)
{
    return runFileDialog(QFileDialog::AcceptOpen, QFileDialog::Directory, caption, dir, QString()).value(0);
}

// Translates between the caller's index, counted from 1, and the filter texts Qt works with. With
// "XML|*.xml|Sve|*.*" and filterIndex 2, "Sve (*)" is shown first; if the user switches to "XML
// (*.xml)", it is found at position 0 and filterIndex becomes 1.
QString QtDialogProvider::getSaveFileAndFilter(const QString &caption, const QString &dir, const QString &filter,
                                               int &filterIndex)
{
    const QString qtFilter = qtFileFilter(filter);
    const QStringList entries = qtFilter.split(QStringLiteral(";;"));
    // An index outside the list, including 0, gives an empty string instead of failing, and
    // runFileDialog then selects nothing.
    QString selected = entries.value(filterIndex - 1);
    const QString name = runFileDialog(QFileDialog::AcceptSave, QFileDialog::AnyFile, caption, dir, qtFilter, &selected).value(0);
    if (!name.isEmpty()) {
        const qsizetype chosen = entries.indexOf(selected);
        // A filter text that is not among the entries leaves filterIndex as it came in.
        if (chosen >= 0)
            filterIndex = int(chosen) + 1;
    }
    return name;
}

// Fallback for providers that implement only the plain save dialog: the name is returned and
// filterIndex keeps the caller's value.
QString DialogProvider::getSaveFileAndFilter(const QString &caption, const QString &dir, const QString &filter,
                                             int &filterIndex)
{
    Q_UNUSED(filterIndex);
    return getSaveFileName(caption, dir, filter);
}

void ScriptedDialogs::answer(int modalResult)
{
    Answer a;
    a.result = modalResult;
    m_answers.push_back(a);
}

// Carries mrOk as well as the text, because the queue is not sorted by type: if a message box
// takes this answer, it returns mrOk.
void ScriptedDialogs::answerInput(const QString &text)
{
    Answer a;
    a.result = mrOk;
    a.texts = {text};
    m_answers.push_back(a);
}

void ScriptedDialogs::cancelInput()
{
    Answer a;
    a.result = mrCancel;
    a.cancelled = true;
    m_answers.push_back(a);
}

// An empty path sets the cancelled flag, which the file calls test before they look at the texts.
void ScriptedDialogs::answerFile(const QString &path)
{
    Answer a;
    a.result = path.isEmpty() ? mrCancel : mrOk;
    a.cancelled = path.isEmpty();
    a.texts = {path};
    m_answers.push_back(a);
}

void ScriptedDialogs::answerSaveFile(const QString &path, int filterIndex)
{
    answerFile(path);
    // Works on the entry answerFile has just pushed, so nothing may be queued between the two
    // lines.
    m_answers.back().filterIndex = filterIndex;
}

void ScriptedDialogs::answerFiles(const QStringList &paths)
{
    Answer a;
    a.result = paths.isEmpty() ? mrCancel : mrOk;
    a.cancelled = paths.isEmpty();
    a.texts = paths;
    m_answers.push_back(a);
}

QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    for (const Call &c : m_calls)
        if (c.type == CallType::Message)
            out << c.text;
    return out;
}

// Drops unused answers along with the records, so nothing queued earlier reaches later calls.
void ScriptedDialogs::clear()
{
    m_calls.clear();
    m_answers.clear();
}

// Removes the oldest answer whatever kind of call asks for it. With an empty queue it returns
// false and leaves a as it was; callers store that result in Call::answered.
bool ScriptedDialogs::take(Answer &a)
{
    if (m_answers.empty())
        return false;
    a = m_answers.front();
    m_answers.pop_front();
    return true;
}

int ScriptedDialogs::messageBox(MessageKind kind, const QString &text, Buttons buttons, const QString &caption)
{
    Call c;
    c.type = CallType::Message;
    c.kind = kind;
    c.text = text;
    c.caption = caption.isEmpty() ? messageCaption(kind) : caption;
    c.buttons = buttons;
    Answer a;
    c.answered = take(a);
    // The record is appended as a copy, so answered has to be set before this line.
    m_calls.append(c);
    return c.answered ? a.result : defaultResult(buttons);
}

bool ScriptedDialogs::inputQuery(const QString &caption, const QString &prompt, QString &value)
{
    Call c;
    c.type = CallType::Input;
    c.caption = caption;
    c.text = prompt;
    c.value = value;
    Answer a;
    c.answered = take(a);
    m_calls.append(c);
    if (!c.answered || a.cancelled)
        return false;
    // An answer queued with answer() holds no texts, so a prompt that takes it succeeds with an
    // empty value, even for mrCancel: only the cancelled flag counts here.
    value = a.texts.value(0);
    return true;
}

QString ScriptedDialogs::getOpenFileName(const QString &caption, const QString &dir, const QString &filter)
{
    // The values are matched to the fields of Call by position, with dir landing in value, so
    // reordering that struct would change what is recorded. The kind is only a filler for file
    // calls.
    Call c{CallType::OpenFile, MessageKind::Information, QString(), caption, 0, dir, filter, false};
    Answer a;
    c.answered = take(a);
    m_calls.append(c);
    // Of several paths queued with answerFiles, only the first is returned here.
    return c.answered && !a.cancelled ? a.texts.value(0) : QString();
}

QStringList ScriptedDialogs::getOpenFileNames(const QString &caption, const QString &dir, const QString &filter)
{
    Call c{CallType::OpenFiles, MessageKind::Information, QString(), caption, 0, dir, filter, false};
    Answer a;
    c.answered = take(a);
    m_calls.append(c);
    return c.answered && !a.cancelled ? a.texts : QStringList();
}

QString ScriptedDialogs::getSaveFileName(const QString &caption, const QString &dir, const QString &filter)
{
    Call c{CallType::SaveFile, MessageKind::Information, QString(), caption, 0, dir, filter, false};
    Answer a;
    c.answered = take(a);
    m_calls.append(c);
    return c.answered && !a.cancelled ? a.texts.value(0) : QString();
}

QString ScriptedDialogs::getSaveFileAndFilter(const QString &caption, const QString &dir, const QString &filter,
                                              int &filterIndex)
{
    // Recorded as SaveFile like the plain save dialog; what sets it apart is filterIndex, filled
    // in below with the caller's starting entry.
    Call c{CallType::SaveFile, MessageKind::Information, QString(), caption, 0, dir, filter, false};
    c.filterIndex = filterIndex;
    Answer a;
    c.answered = take(a);
    m_calls.append(c);
    if (!c.answered || a.cancelled)
        return QString();
    // Zero means the answer named no filter, so the caller's index stays, as if the user had left
    // the filter alone.
    if (a.filterIndex > 0)
        filterIndex = a.filterIndex;
    return a.texts.value(0);
}

QString ScriptedDialogs::getExistingDirectory(const QString &caption, const QString &dir)
{
    Call c{CallType::Directory, MessageKind::Information, QString(), caption, 0, dir, QString(), false};
    Answer a;
    c.answered = take(a);
    m_calls.append(c);
    return c.answered && !a.cancelled ? a.texts.value(0) : QString();
}

DialogProvider &dialogs()
{
    return g_provider ? *g_provider : qtProvider();
}

// Swaps the pointer and hands back the old one, which may be null. Passing that value in again
// restores the earlier state, which is how DialogProviderScope nests.
DialogProvider *setDialogProvider(DialogProvider *provider)
{
    DialogProvider *previous = g_provider;
    g_provider = provider;
    return previous;
}

void ShowMessage(const QString &text)
{
    dialogs().messageBox(MessageKind::Custom, text, mbOK);
}

namespace {

// An error without a text is a silent abort (the user declined and was already asked): an
// error box would show nothing but its caption.
bool isSilentAbort(MessageKind kind, const QString &text)
{
    return kind == MessageKind::Error && text.isEmpty();
}

} // namespace

// A silent abort returns mrOk, even if OK was not among the buttons, without reaching the
// provider. In a test it is therefore neither recorded nor does it use up a queued answer.
int MessageDlg(const QString &text, MessageKind kind, Buttons buttons)
{
    if (isSilentAbort(kind, text))
        return mrOk;
    return dialogs().messageBox(kind, text, buttons);
}

int MessageDlg(const QString &caption, const QString &text, MessageKind kind, Buttons buttons)
{
    if (isSilentAbort(kind, text))
        return mrOk;
    return dialogs().messageBox(kind, text, buttons, caption);
}

void ShowError(const QString &text)
{
    if (isSilentAbort(MessageKind::Error, text))
        return;
    dialogs().messageBox(MessageKind::Error, text, mbOK);
}

void ShowWarning(const QString &text)
{
    dialogs().messageBox(MessageKind::Warning, text, mbOK);
}

void ShowInformation(const QString &text)
{
    dialogs().messageBox(MessageKind::Information, text, mbOK);
}

bool Confirm(const QString &text)
{
    // Anything but mrYes counts as refusal, including the mrNo that defaultResult gives for a box
    // closed without a button.
    return dialogs().messageBox(MessageKind::Confirmation, text, YesNo) == mrYes;
}

bool InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    return dialogs().inputQuery(caption, prompt, value);
}

QString InputBox(const QString &caption, const QString &prompt, const QString &defaultValue)
{
    QString value = defaultValue;
    // Cancelling returns defaultValue, so the caller cannot tell it from accepting the default;
    // InputQuery keeps the two apart.
    return dialogs().inputQuery(caption, prompt, value) ? value : defaultValue;
}

QString GetOpenFileName(const QString &caption, const QString &dir, const QString &filter)
{
    return dialogs().getOpenFileName(caption, dir, filter);
}

QStringList GetOpenFileNames(const QString &caption, const QString &dir, const QString &filter)
{
    return dialogs().getOpenFileNames(caption, dir, filter);
}

QString GetSaveFileName(const QString &caption, const QString &dir, const QString &filter)
{
    return dialogs().getSaveFileName(caption, dir, filter);
}

QString GetSaveFileName(const QString &caption, const QString &dir, const QString &filter, int *filterIndex)
{
    // Stands in for a null pointer, since the provider needs an int to refer to. It starts the
    // dialog on the first entry, and the choice written back is discarded.
    int none = 1;
    return dialogs().getSaveFileAndFilter(caption, dir, filter, filterIndex ? *filterIndex : none);
}

QString GetExistingDirectory(const QString &caption, const QString &dir)
{
    return dialogs().getExistingDirectory(caption, dir);
}

// Pushes onto Qt's stack of override cursors and the destructor pops one entry, so nested scopes
// keep the wait cursor until the outermost ends. Without a QGuiApplication both do nothing, which
// lets console programs run the same code.
HourGlass::HourGlass()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

HourGlass::~HourGlass()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

} // namespace pel
