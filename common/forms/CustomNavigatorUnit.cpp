/*
 * Runs a search panel whose entered values are stored in a settings file and shared between open
 * frames of the same class. SetSearchProps loads the defaults, overlays the values of an open peer
 * and registers the frame; the find button commits the edit in progress and lets
 * TNavigatorObserver copy the rows to the peers. Rows are matched by position between frames but
 * by caption in the settings file, so frames of one class need the same criteria in the same
 * order.
 */
#include "forms/CustomNavigatorUnit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "forms/FormSettings.h"
#include "forms/ValueListEditor.h"
#include "platform/Command.h"
#include "platform/IniFile.h"

TCustomNavigatorForm::TCustomNavigatorForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomNavigatorForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    SearchVLE = new pel::ValueListEditor(this);
    SearchVLE->setObjectName(QStringLiteral("SearchVLE"));
    layout->addWidget(SearchVLE, 1);

    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *bottom = new QHBoxLayout(BottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    SaveSB = new QToolButton(BottomPanel);
    SaveSB->setObjectName(QStringLiteral("SaveSB"));
    SaveSB->setAutoRaise(true);
    SaveSB->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    SaveSB->setToolTip(QStringLiteral("Sačuvaj unete vrednosti kao podrazumevane"));
    bottom->addWidget(SaveSB);
    bottom->addStretch(1);
    FindButton = new QPushButton(QStringLiteral("Pronađi"), BottomPanel);
    FindButton->setObjectName(QStringLiteral("FindButton"));
    bottom->addWidget(FindButton);
    layout->addWidget(BottomPanel);

    connect(SaveSB, &QToolButton::clicked, this, pel::Command([this] { SaveDefaults(); }));
    connect(FindButton, &QPushButton::clicked, this, pel::Command([this] { FindButtonClick(); }));
    // Going through click means that Enter does nothing while the button is disabled.
    connect(SearchVLE, &pel::ValueListEditor::returnPressed, FindButton, &QPushButton::click);
}

// The observer holds plain pointers, so a frame has to leave the list before it dies. For a frame
// that was not registered this removes nothing.
TCustomNavigatorForm::~TCustomNavigatorForm()
{
    TNavigatorObserver::instance().Unregister(this);
}

QString TCustomNavigatorForm::ClassName() const
{
    const QString name = QString::fromLatin1(metaObject()->className());
    // A name such as "ns::TFoo" has its last "::" at 2, and mid(4) leaves "TFoo".
    const qsizetype at = name.lastIndexOf(QLatin1String("::"));
    return at < 0 ? name : name.mid(at + 2);
}

void TCustomNavigatorForm::SetSearchProps()
{
    // The defaults go first so that values entered in an open peer overwrite them.
    LoadDefaults();
    auto &observer = TNavigatorObserver::instance();
    if (TCustomNavigatorForm *peer = observer.Peer(this))
        CopyValuesFrom(*peer);
    if (!m_registered) {
        observer.Register(this);
        m_registered = true;
    }
    FocusSearchList();
}

void TCustomNavigatorForm::LoadDefaults()
{
    pel::IniFile ini(pel::formSettingsPath());
    const QString section = ClassName();
    // Column 0 holds the caption, which is the key in the settings section; renaming a criterion
    // therefore abandons its stored default.
    for (int row = 0; row < SearchVLE->rowCount(); ++row)
        SearchVLE->setValueAt(row, ini.readString(section, SearchVLE->item(row, 0)->text(), QString()));
}

void TCustomNavigatorForm::SaveDefaults()
{
    // Takes over text still being typed before the rows are read.
    SearchVLE->commitEdit();
    pel::IniFile ini(pel::formSettingsPath());
    const QString section = ClassName();
    for (int row = 0; row < SearchVLE->rowCount(); ++row)
        ini.writeString(section, SearchVLE->item(row, 0)->text(), pel::singleLineText(SearchVLE->valueAt(row)));
    ini.updateFile();
}

void TCustomNavigatorForm::FindButtonClick()
{
    SearchVLE->commitEdit();
    TNavigatorObserver::instance().Propagate(this);
}

void TCustomNavigatorForm::FocusSearchList()
{
    SearchVLE->focusValue();
}

QString TCustomNavigatorForm::SearchValue(const QString &key) const
{
    return SearchVLE->value(key);
}

void TCustomNavigatorForm::CopyValuesFrom(const TCustomNavigatorForm &other)
{
    // The smaller row count bounds the copy; further rows of this frame keep their values.
    const int rows = qMin(SearchVLE->rowCount(), other.SearchVLE->rowCount());
    for (int row = 0; row < rows; ++row)
        SearchVLE->setValueAt(row, other.SearchVLE->valueAt(row));
}

// --- TNavigatorObserver ----------------------------------------------------------------------

TNavigatorObserver &TNavigatorObserver::instance()
{
    static TNavigatorObserver observer;
    return observer;
}

void TNavigatorObserver::Register(TCustomNavigatorForm *form)
{
    if (!m_forms.contains(form))
        m_forms.append(form);
}

void TNavigatorObserver::Unregister(TCustomNavigatorForm *form)
{
    m_forms.removeAll(form);
}

TCustomNavigatorForm *TNavigatorObserver::Peer(const TCustomNavigatorForm *form) const
{
    const QString cls = form->ClassName();
    // Frames are kept in order of registration, so the peer found is the one registered longest
    // ago.
    for (TCustomNavigatorForm *f : m_forms)
        if (f != form && f->ClassName() == cls)
            return f;
    return nullptr;
}

void TNavigatorObserver::Propagate(const TCustomNavigatorForm *form)
{
    // A call made while values are being copied returns at once, so a frame reacting to its new
    // values cannot start another round.
    if (m_copying)
        return;
    m_copying = true;
    const QString cls = form->ClassName();
    for (TCustomNavigatorForm *f : m_forms)
        if (f != form && f->ClassName() == cls)
            f->CopyValuesFrom(*form);
    m_copying = false;
}
