// A minimal snap-in package for the contract tests: a snap-in with a tax service and an options
// page, a viewer whose frame is a plain widget and a navigator. It counts its living objects so
// the tests can check that everything is gone before the package is unloaded.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "plugin/PelBaseSnapin.h"
#include "plugin/TaxIntf.h"
#include "platform/MemTable.h"

namespace {

int g_live = 0;
pel::IntfPtr<IConsole> GlobalConsole;

struct Counted
{
    Counted() { ++g_live; }
    ~Counted() { --g_live; }
};

class TAlphaViewer : public TCustomViewer, Counted
{
public:
    explicit TAlphaViewer(const pel::IntfPtr<IConsole> &Console) : TCustomViewer(Console)
    {
        FSnapinType = 9001;
        InitFrame();
    }
    void Load(const pel::IntfPtr<ISnapin> &Snapin) override { m_loads++; m_lastSnapin = Snapin ? Snapin->GetName() : QString(); }
    int m_loads = 0;
    QString m_lastSnapin;

protected:
    void InternalCreateFrame() override
    {
        auto *frame = new QLabel(QStringLiteral("Alfa"));
        frame->setObjectName(QStringLiteral("AlphaFrame"));
        FFrame = frame;
    }
};

class TAlphaNavigator : public TCustomNavigator, Counted
{
public:
    explicit TAlphaNavigator(const pel::IntfPtr<IConsole> &Console) : TCustomNavigator(Console) { InitFrame(); }

protected:
    void InternalCreateFrame() override
    {
        FFrame = new QWidget;
        FFrame->setObjectName(QStringLiteral("AlphaNavigatorFrame"));
    }
};

class TAlphaSnapin : public TCustomSnapin, public ITax, public IOptionTab, Counted
{
public:
    explicit TAlphaSnapin(const pel::IntfPtr<IConsole> &Console) : TCustomSnapin(Console)
    {
        m_table.setObjectName(QStringLiteral("AlphaZQ"));
        m_table.addFieldDef(QStringLiteral("alphaid"), QMetaType::Int);
        m_table.addFieldDef(QStringLiteral("name"), QMetaType::QString, 50);
        m_table.createDataSet();
        SetDataSet(&m_table);
        FName = QStringLiteral("Alfa");
        FDescription = QStringLiteral("Probni modul");
        FSnapinType = 9001;
        FViewer = pel::IntfPtr<IViewer>(new TAlphaViewer(Console));
        FNavigator = pel::IntfPtr<INavigable>(new TAlphaNavigator(Console));
    }
    ~TAlphaSnapin() override
    {
        // The viewer and navigator go first: their frames live in the console's panels.
        FViewer.reset();
        FNavigator.reset();
    }

    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == ITax::IID)
            return pel::provide<ITax>(this, Obj);
        if (IID == IOptionTab::IID)
            return pel::provide<IOptionTab>(this, Obj);
        return TCustomSnapin::QueryInterface(IID, Obj);
    }

    bool GetTax(int &TaxID, QString &Name, double &Value, bool ByID) override
    {
        if (ByID && TaxID != 2)
            return false;
        TaxID = 2;
        Name = QStringLiteral("Opšta stopa");
        Value = 20;
        return true;
    }

    QWidget *CreateFrame() override
    {
        m_frame = new QLineEdit(m_option);
        m_frame->setObjectName(QStringLiteral("AlphaOptionEdit"));
        return m_frame;
    }
    void DestroyFrame() override
    {
        delete m_frame.data();
    }
    bool CheckValues() override { return m_frame && !m_frame->text().isEmpty(); }
    void Update() override
    {
        if (m_frame)
            m_option = m_frame->text();
    }
    QString GetTabCaption() override { return QStringLiteral("Alfa"); }

    pel::MemTable m_table;
    QPointer<QLineEdit> m_frame;
    QString m_option = QStringLiteral("početna");
};

class TAlphaFactory : public TCustomSnapinFactory, Counted
{
protected:
    pel::IntfPtr<IInterface> CreateSnapin(const pel::IntfPtr<IConsole> &Console) override
    {
        GlobalConsole = Console;
        pel::IntfPtr<ISnapin> snapin(new TAlphaSnapin(Console));
        GlobalConsole.reset(); // the tests check that the package keeps no console behind
        return pel::query<IInterface>(snapin);
    }
};

// The package's one factory, created when the package is loaded.
pel::IntfPtr<ISnapinFactory> g_factory(new TAlphaFactory);

} // namespace

PEL_PACKAGE_ENTRY void GetSnapinFactory(ISnapinFactory **Factory)
{
    *Factory = g_factory.get();
    if (*Factory)
        (*Factory)->AddRef();
}

// For the tests: the package's living objects besides its one factory.
extern "C" Q_DECL_EXPORT int AlphaLiveObjects()
{
    return g_live - (g_factory ? 1 : 0);
}
