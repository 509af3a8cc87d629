// The interface base: GUIDs, reference counts, QueryInterface and the owning pointer.

#include <QSet>

#include <gtest/gtest.h>

#include "FakeConsole.h"
#include "plugin/ModuleInterfaces.h"
#include "plugin/PelInterfaces.h"

namespace {

// Raised by the destructor of Tax. A test sets it to 0 first and can then tell at which step the
// last reference went.
int g_destroyed = 0;

// Two services on one object, so a query from one to the other must reach the same object and the
// same reference count.
class Tax : public TInterfacedObject, public ITax, public IWarehouse
{
public:
    ~Tax() override { ++g_destroyed; }
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == ITax::IID)
            return pel::provide<ITax>(this, Obj);
        if (IID == IWarehouse::IID)
            return pel::provide<IWarehouse>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    // The arguments passed in are ignored: each call succeeds with the same rate.
    bool GetTax(int &TaxID, QString &Name, double &Value, bool) override
    {
        TaxID = 3;
        Name = QStringLiteral("Opšta stopa");
        Value = 20;
        return true;
    }
    bool GetWarehouse(int &WarehouseID, QString &Name, bool) override
    {
        WarehouseID = 1;
        Name = QStringLiteral("Magacin 1");
        return true;
    }
    bool GetWarehouse(TWarehouseDesc &Desc, bool) override
    {
        Desc.WarehouseID = 1;
        Desc.PriceType = QLatin1Char('v');
        return true;
    }
};

TEST(Guid, ParsesAndPrintsTheRegistryForm)
{
    EXPECT_EQ(IConsole::IID.toString(), QStringLiteral("{0C10576A-31B3-4D0F-A87E-2521E0C8C35C}"));
    EXPECT_EQ(IVAT::IID.toString(), QStringLiteral("{8F146CDE-0304-4005-BCA6-32A9AAF9FEDB}"));
    // Parsed at compile time, so if lower-case digits gave another value the build would stop, not
    // just the test.
    constexpr TGUID lower = TGUID::fromString("{0c10576a-31b3-4d0f-a87e-2521e0c8c35c}");
    static_assert(lower == IConsole::IID);
    static_assert(!(IConsole::IID == ISnapin::IID));
}

TEST(Guid, EveryInterfaceHasItsOwnIdentity)
{
    // The list is kept by hand: a new interface is covered only once its IID is added here.
    const QList<TGUID> ids = {
        IInterface::IID, IConsole::IID, ISnapinFactory::IID, ISnapin::IID, IViewer::IID, INavigable::IID,
        IWizard::IID, IOptionTab::IID, IHelper::IID, IHelpManager::IID, IHelpViewer::IID, ISecurity::IID,
        IProduct::IID, IWarehouse::IID, ITax::IID, ICategoryPr::IID, IPartner::IID, IDocument::IID,
        ICurrency::IID, IBank::IID, IVAT::IID, IWebBrowser::IID, IProduction::IID, IService::IID,
        IEmployee::IID, IFinancial::IID, IVehicle::IID, ITransport::IID, IDepreciation::IID,
        IAccountingDepreciation::IID, ILedger::IID, IFixedAsset::IID, IClinicPatient::IID,
        IClinicExamination::IID};
    QSet<QString> seen;
    for (const TGUID &g : ids)
        seen.insert(g.toString());
    // A set keeps one copy of equal strings. With 34 ids, one GUID used twice would leave 33
    // entries.
    EXPECT_EQ(seen.size(), ids.size());
}

TEST(Interfaces, ObjectLivesWhileAReferenceIsHeld)
{
    g_destroyed = 0;
    auto *raw = new Tax;
    // A new object starts at zero; the first owning pointer makes it 1.
    EXPECT_EQ(raw->RefCount(), 0);
    {
        pel::IntfPtr<ITax> tax(raw);
        EXPECT_EQ(raw->RefCount(), 1);
        pel::IntfPtr<IWarehouse> wh = pel::query<IWarehouse>(tax);
        ASSERT_TRUE(wh);
        EXPECT_EQ(raw->RefCount(), 2);
        pel::IntfPtr<ITax> copy = tax;
        // A copy adds a reference and a move only hands it over, so tax, wh and moved make 3 while
        // copy is left empty.
        pel::IntfPtr<ITax> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(raw->RefCount(), 3);
        // Two references remain, in wh and moved, so the object has to survive and still answer
        // through its other interface.
        tax.reset();
        EXPECT_EQ(g_destroyed, 0);
        TWarehouseDesc d;
        EXPECT_TRUE(wh->GetWarehouse(d, true));
        EXPECT_EQ(d.PriceType, QLatin1Char('v'));
    }
    // Leaving the block released both, and the destructor must have run exactly once.
    EXPECT_EQ(g_destroyed, 1);
}

TEST(Interfaces, QueryForAnUnansweredInterfaceGivesNothing)
{
    pel::IntfPtr<ITax> tax(new Tax);
    // The start value is not null, which shows that a failed query clears the output itself.
    void *p = reinterpret_cast<void *>(0x1);
    EXPECT_FALSE(tax->QueryInterface(IProduction::IID, &p));
    EXPECT_EQ(p, nullptr);
    EXPECT_FALSE(pel::query<IProduct>(tax));
    EXPECT_TRUE(pel::query<IInterface>(tax));
}

TEST(Interfaces, FindModuleAnswersTheFirstSnapinThatImplementsTheInterface)
{
    g_destroyed = 0;
    pel::IntfPtr<FakeConsole> console(new FakeConsole);
    // Once the temporary pointer is gone, the list holds the object's only reference.
    console->modules.append(pel::IntfPtr<ITax>(new Tax));

    pel::IntfPtr<ITax> tax;
    ASSERT_TRUE(console->FindModule(tax));
    int id = 0;
    QString name;
    double value = 0;
    EXPECT_TRUE(tax->GetTax(id, name, value, true));
    EXPECT_EQ(name, QStringLiteral("Opšta stopa"));

    pel::IntfPtr<IProduction> production;
    EXPECT_FALSE(console->FindModule(production));
    EXPECT_FALSE(production);

    // With the list empty, the reference that FindModule put into tax is the last one, so the
    // reset below must be what destroys the object.
    console->modules.clear();
    EXPECT_EQ(g_destroyed, 0) << "the found interface keeps the object alive";
    tax.reset();
    EXPECT_EQ(g_destroyed, 1);
}

TEST(Descriptors, ErrandStatusLetters)
{
    TErrandDesc e;
    e.Status = QStringLiteral("a");
    EXPECT_TRUE(e.IsActive());
    e.Status = QStringLiteral("p");
    EXPECT_FALSE(e.IsActive());
    // An empty status must count as inactive too, not only a different letter.
    e.Status.clear();
    EXPECT_FALSE(e.IsActive());
}

} // namespace
