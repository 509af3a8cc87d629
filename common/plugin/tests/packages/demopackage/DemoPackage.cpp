/*
 * Builds a snap-in for a small article list whose grid, search panel, detail form and options
 * share one data object, reached through DemoDM(). The exported entry hands out a global factory;
 * the factory makes the snap-in, which makes a viewer and a navigator, and these create their
 * frames. The list puts the table into insert or edit state before it opens the detail form, and
 * the form ends that state by posting or cancelling. A search sets a filter on the same table.
 * Since the table has one current record, code that moves or edits it affects the other parts as
 * well.
 */
#include "DemoPackage.h"

#include <QAction>
#include <QFormLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/PelUtils.h"
#include "forms/ValueListEditor.h"
#include "platform/DataSetModel.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Format.h"

namespace demo {

TDemoDM::TDemoDM()
{
    DemoZQ.setObjectName(QStringLiteral("DemoZQ"));
    DemoZQ.addFieldDef(QStringLiteral("demoid"), QMetaType::Int);
    DemoZQ.addFieldDef(QStringLiteral("code"), QMetaType::QString, 20);
    DemoZQ.addFieldDef(QStringLiteral("name"), QMetaType::QString, 100);
    DemoZQ.addFieldDef(QStringLiteral("price"), QMetaType::Double);
    DemoZQ.createDataSet();
    DemoZQ.fieldByName(QStringLiteral("demoid")).setVisible(false);
    DemoZQ.fieldByName(QStringLiteral("code")).setDisplayLabel(QStringLiteral("Šifra"));
    DemoZQ.fieldByName(QStringLiteral("name")).setDisplayLabel(QStringLiteral("Naziv"));
    DemoZQ.fieldByName(QStringLiteral("price")).setDisplayLabel(QStringLiteral("Cena"));
    DemoZQ.fieldByName(QStringLiteral("price")).setDisplayFormat(QStringLiteral("#,##0.00"));
    const struct
    {
        const char *code;
        const char *name;
        double price;
    } rows[] = {{"A01", "Jabuka", 89.9}, {"A02", "Kruška", 120}, {"B01", "Hleb beli", 65.5},
                {"B02", "Hleb raženi", 98}, {"C01", "Mleko 1l", 139.99}};
    // Raised after each use, so the five rows get the ids 1 to 5. The texts pass through fromUtf8
    // to keep letters such as the š in Kruška.
    int id = 1;
    for (const auto &r : rows)
        DemoZQ.appendRecord({id++, QString::fromUtf8(r.code), QString::fromUtf8(r.name), r.price});
    // Puts the current record on A01 instead of leaving it where the appends ended.
    DemoZQ.first();
}

TDemoDM &DemoDM()
{
    // Built on the first call and shared from then on. It lives until static objects are
    // destroyed, so the forms and the snap-in can work with plain pointers to its table.
    static TDemoDM dm;
    return dm;
}

// --- viewer ----------------------------------------------------------------------------------

TDemoViewerForm::TDemoViewerForm(QWidget *parent) : TCustomViewerForm(parent)
{
    setObjectName(QStringLiteral("DemoViewerForm"));
    DemoNew = new QAction(QStringLiteral("Novi"), this);
    DemoNew->setObjectName(QStringLiteral("DemoNew"));
    DemoNew->setShortcut(QKeySequence(Qt::Key_Insert));
    DemoOpen = new QAction(QStringLiteral("Otvori"), this);
    DemoOpen->setObjectName(QStringLiteral("DemoOpen"));
    DemoOpen->setShortcut(QKeySequence(Qt::Key_F4));
    AddAction(DemoNew, true);
    AddAction(DemoOpen, true);
    PopupMenu->addAction(DemoNew);
    PopupMenu->addAction(DemoOpen);
    connect(DemoNew, &QAction::triggered, this, [this] { DemoNewExecute(); });
    connect(DemoOpen, &QAction::triggered, this, [this] { DemoOpenExecute(); });
    SetDataSet(&DemoDM().DemoZQ, QStringLiteral("DemoDS"));
    FormCreate();
}

void TDemoViewerForm::DBGDblClick()
{
    DemoOpenExecute();
}

void TDemoViewerForm::DemoNewExecute()
{
    // The new record has to exist before the form opens, because ShowModal fills its edits from
    // the current record.
    DemoDM().DemoZQ.append();
    (new TDemoDetailForm(window()))->ShowModal();
}

void TDemoViewerForm::DemoOpenExecute()
{
    // Without a record there is nothing to edit, so neither the edit state nor the form is
    // started.
    if (DemoDM().DemoZQ.isEmpty())
        return;
    DemoDM().DemoZQ.edit();
    (new TDemoDetailForm(window()))->ShowModal();
}

// --- navigator -------------------------------------------------------------------------------

TDemoNavigatorForm::TDemoNavigatorForm(QWidget *parent) : TCustomNavigatorForm(parent)
{
    setObjectName(QStringLiteral("DemoNavigatorForm"));
    // These captions are also the keys passed to SearchValue, so a change here must be repeated in
    // ParseSQL and FindButtonClick.
    SearchVLE->insertRow(QStringLiteral("Šifra"));
    SearchVLE->insertRow(QStringLiteral("Naziv"));
    SetSearchProps();
}

// Blank inputs add no condition, and with both blank there is no WHERE at all. The code is matched
// from its start and the name anywhere: A0 and ja give code LIKE 'A0%' AND name LIKE '%ja%'.
QString TDemoNavigatorForm::ParseSQL()
{
    QStringList where;
    const QString code = SearchValue(QStringLiteral("Šifra")).trimmed();
    const QString name = SearchValue(QStringLiteral("Naziv")).trimmed();
    if (!code.isEmpty())
        where << QStringLiteral("code LIKE '%1%'").arg(AddSlashes(code));
    if (!name.isEmpty())
        where << QStringLiteral("name LIKE '%%1%'").arg(AddSlashes(name));
    return QStringLiteral("SELECT demoid, code, name, price FROM demo")
           + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
}

void TDemoNavigatorForm::FindButtonClick()
{
    TCustomNavigatorForm::FindButtonClick();
    // The demonstration has no server: the statement is kept and the list filtered the same way.
    DemoDM().Condition = ParseSQL();
    const QString code = SearchValue(QStringLiteral("Šifra")).trimmed();
    const QString name = SearchValue(QStringLiteral("Naziv")).trimmed();
    pel::MemTable &table = DemoDM().DemoZQ;
    // The texts are captured by copy because the table keeps the filter and runs it after this
    // method has returned. Case is ignored: a0 with j keeps only A01 Jabuka, since Kruška has no
    // j.
    table.setFilter([code, name](const pel::DataSet &ds) {
        return ds.fieldByName(QStringLiteral("code")).asString().startsWith(code, Qt::CaseInsensitive)
               && ds.fieldByName(QStringLiteral("name")).asString().contains(name, Qt::CaseInsensitive);
    });
    // With both inputs blank the filter is switched off and the full list comes back.
    table.setFiltered(!code.isEmpty() || !name.isEmpty());
    // Setting a filter is not an open, so the handler, if there is one, is run by hand to react to
    // the new set of rows.
    if (table.afterOpen)
        table.afterOpen(table);
}

// --- detail form -----------------------------------------------------------------------------

TDemoDetailForm::TDemoDetailForm(QWidget *parent) : TCustomDetailForm(parent)
{
    setObjectName(QStringLiteral("DemoDetailForm"));
    setWindowTitle(QStringLiteral("Artikal"));
    auto *form = new QFormLayout(GeneralTS);
    CodeEdit = new QLineEdit(GeneralTS);
    CodeEdit->setObjectName(QStringLiteral("CodeEdit"));
    NameEdit = new QLineEdit(GeneralTS);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    PriceEdit = new QLineEdit(GeneralTS);
    PriceEdit->setObjectName(QStringLiteral("PriceEdit"));
    form->addRow(QStringLiteral("Šifra"), CodeEdit);
    form->addRow(QStringLiteral("Naziv"), NameEdit);
    form->addRow(QStringLiteral("Cena"), PriceEdit);

    // The form closes only when Store has succeeded. After a refused value it stays open with the
    // texts as typed.
    connect(CustomOK, &QAction::triggered, this, [this] {
        if (Store())
            accept();
    });
    // Store ends the edit state by posting, so the record is opened for editing again and the form
    // can go on with it.
    connect(CustomApply, &QAction::triggered, this, [this] {
        if (Store())
            DemoDM().DemoZQ.edit();
    });
    // Ends the insert or edit that the list began; an article not yet posted is dropped. After
    // Apply, only what was changed since then is undone.
    connect(CustomCancel, &QAction::triggered, this, [this] {
        if (DemoDM().DemoZQ.isEditing())
            DemoDM().DemoZQ.cancel();
        reject();
    });
}

// Loads the edits from the current record on each opening, so the caller must have chosen or
// appended that record first.
int TDemoDetailForm::ShowModal()
{
    pel::MemTable &t = DemoDM().DemoZQ;
    CodeEdit->setText(t.fieldByName(QStringLiteral("code")).asString());
    NameEdit->setText(t.fieldByName(QStringLiteral("name")).asString());
    PriceEdit->setText(pel::FormatFloat(QStringLiteral("0.00"), t.fieldByName(QStringLiteral("price")).asFloat()));
    return TCustomDetailForm::ShowModal();
}

// Checks the name and the price before it touches the table, so a refusal leaves the record
// unchanged and puts the focus on the edit at fault. True means that the record has been posted. A
// blank code is accepted.
bool TDemoDetailForm::Store()
{
    pel::MemTable &t = DemoDM().DemoZQ;
    // Trimmed first, so a name made only of spaces counts as blank.
    if (NameEdit->text().trimmed().isEmpty()) {
        pel::MessageDlg(QStringLiteral("Vrednost polja \"Naziv\" se mora zadati!"), pel::MessageKind::Error, pel::Ok);
        NameEdit->setFocus();
        return false;
    }
    double price = 0;
    if (!pel::TryStrToFloat(PriceEdit->text(), price)) {
        pel::MessageDlg(QStringLiteral("Ovo nije ispravan broj!"), pel::MessageKind::Error, pel::Ok);
        PriceEdit->setFocus();
        return false;
    }
    // Fields are written only in insert or edit state; this starts an edit if neither is active.
    if (!t.isEditing())
        t.edit();
    // Only a new record without an id gets one, so an existing article keeps its own. Adding 100
    // puts new ids above the sample ids 1 to 5.
    if (t.state() == pel::DataSetState::Insert && t.fieldByName(QStringLiteral("demoid")).isNull())
        t.fieldByName(QStringLiteral("demoid")).setValue(t.recordCount() + 100);
    t.fieldByName(QStringLiteral("code")).setValue(CodeEdit->text().trimmed());
    t.fieldByName(QStringLiteral("name")).setValue(NameEdit->text().trimmed());
    t.fieldByName(QStringLiteral("price")).setValue(price);
    t.post();
    return true;
}

// --- options ---------------------------------------------------------------------------------

TDemoOptionsFrame::TDemoOptionsFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DemoOptionsFrame"));
    auto *layout = new QVBoxLayout(this);
    ShowPricesCB = new QCheckBox(QStringLiteral("Prikaži cene u listi"), this);
    ShowPricesCB->setObjectName(QStringLiteral("ShowPricesCB"));
    layout->addWidget(ShowPricesCB);
    layout->addStretch(1);
}

// --- the plug-in objects ---------------------------------------------------------------------

namespace {

pel::IntfPtr<IConsole> GlobalConsole;

class TDemoViewer : public TCustomViewer
{
public:
    explicit TDemoViewer(const pel::IntfPtr<IConsole> &Console) : TCustomViewer(Console)
    {
        FSnapinType = DemoSnapinType;
        // Called here because a virtual call made in the base constructor would not reach the
        // InternalCreateFrame of this class. The navigator below does the same.
        InitFrame();
    }
    // The snap-in passed in is not needed, as the table is shared. Running afterOpen lets its
    // handler act as if the table had just been opened.
    void Load(const pel::IntfPtr<ISnapin> &) override
    {
        pel::MemTable &t = DemoDM().DemoZQ;
        if (t.afterOpen)
            t.afterOpen(t);
    }
    // Paired with Hide: the console knows this grid only while the viewer is shown. The cast
    // relies on InternalCreateFrame having put a TDemoViewerForm into FFrame, so a frame of
    // another type there would break it.
    void Show() override
    {
        TCustomViewer::Show();
        if (FConsole)
            FConsole->SetActiveGrid(static_cast<TDemoViewerForm *>(FFrame.data())->DBG);
    }
    void Hide() override
    {
        TCustomViewer::Hide();
        // Null, so that the console is not left with a pointer to a grid that goes away with its
        // form.
        if (FConsole)
            FConsole->SetActiveGrid(nullptr);
    }

protected:
    void InternalCreateFrame() override
    {
        auto *form = new TDemoViewerForm;
        FFrame = form;
        FToolBar = form->ActionTB;
    }
};

class TDemoNavigator : public TCustomNavigator
{
public:
    explicit TDemoNavigator(const pel::IntfPtr<IConsole> &Console) : TCustomNavigator(Console) { InitFrame(); }

protected:
    void InternalCreateFrame() override { FFrame = new TDemoNavigatorForm; }
};

// The snap-in is its own options page: GetOptionTabs of the test console finds it by asking each
// listed object for IOptionTab, which QueryInterface answers here before it turns to the base.
class TDemoSnapin : public TCustomSnapin, public IOptionTab
{
public:
    explicit TDemoSnapin(const pel::IntfPtr<IConsole> &Console) : TCustomSnapin(Console, &DemoDM().DemoZQ)
    {
        QPixmap image(16, 16);
        image.fill(QColor(0x2e, 0x7d, 0x32));
        FImage = image;
        FSnapinType = DemoSnapinType;
        FDescription = QStringLiteral("Demonstracioni modul");
        FName = QStringLiteral("Demo");
        FViewer = pel::IntfPtr<IViewer>(new TDemoViewer(Console));
        FNavigator = pel::IntfPtr<INavigable>(new TDemoNavigator(Console));
    }
    // An options page that is still open is deleted here; if there is none, the delete does
    // nothing. The viewer and navigator are released while the rest of the snap-in still exists.
    ~TDemoSnapin() override
    {
        delete m_options;
        FViewer.reset();
        FNavigator.reset();
    }

    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == IOptionTab::IID)
            return pel::provide<IOptionTab>(this, Obj);
        return TCustomSnapin::QueryInterface(IID, Obj);
    }

    // An earlier page is deleted first, so there is at most one. The new one has no parent until
    // the caller places it, and its check box starts from the stored option.
    QWidget *CreateFrame() override
    {
        delete m_options;
        m_options = new TDemoOptionsFrame;
        m_options->ShowPricesCB->setChecked(DemoDM().ShowPrices);
        return m_options;
    }
    void DestroyFrame() override
    {
        delete m_options;
        m_options = nullptr;
    }
    bool CheckValues() override { return true; }
    // Carries the choice from the page into ShowPrices, which outlives the page, and then to the
    // visibility of the price field. Without a page there is nothing to read, and the option stays
    // as it was.
    void Update() override
    {
        if (!m_options)
            return;
        DemoDM().ShowPrices = m_options->ShowPricesCB->isChecked();
        DemoDM().DemoZQ.fieldByName(QStringLiteral("price")).setVisible(DemoDM().ShowPrices);
        // FViewer is only ever set to a TDemoViewer, which makes the cast down to TCustomViewer
        // valid. If the frame is missing or of another type, qobject_cast gives null and only the
        // refresh of the columns is skipped.
        if (auto *viewer = FViewer ? qobject_cast<TDemoViewerForm *>(static_cast<TCustomViewer *>(FViewer.get())->Frame()) : nullptr)
            viewer->DBG->dataSetModel()->refreshColumns();
    }
    QString GetTabCaption() override { return QStringLiteral("Demo"); }

private:
    // A QPointer because a parent widget that shows the page may delete it; the pointer then turns
    // null and the tests and deletes above still hold.
    QPointer<TDemoOptionsFrame> m_options;
};

class TDemoFactory : public TCustomSnapinFactory
{
protected:
    // The temporary ISnapin pointer holds the first reference, and the result takes its own before
    // that one is released, so the count does not fall to zero in between.
    pel::IntfPtr<IInterface> CreateSnapin(const pel::IntfPtr<IConsole> &Console) override
    {
        return pel::query<IInterface>(pel::IntfPtr<ISnapin>(new TDemoSnapin(Console)));
    }
};

// Created when the library is loaded and released with its static objects, so the package has this
// one factory for as long as it stays loaded.
pel::IntfPtr<ISnapinFactory> g_factory(new TDemoFactory);

} // namespace

} // namespace demo

// The caller receives a reference of its own and has to release it. Without AddRef that release
// would use up the one held by g_factory.
PEL_PACKAGE_ENTRY void GetSnapinFactory(ISnapinFactory **Factory)
{
    *Factory = demo::g_factory.get();
    if (*Factory)
        (*Factory)->AddRef();
}
