// The record editor's links to a document, a statement item and a partner (the other modules
// played by small stand-ins), the copy into the other direction, the warehouse chooser and the
// printing of the check's lists.

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPushButton>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "ModalDialogs.h"
#include "VATFixture.h"
#include "forms/SmallDialogs.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "plugin/BankIntf.h"
#include "plugin/DocumentIntf.h"
#include "plugin/PartnerIntf.h"

#include "ReportVATUnit.h"
#include "VATDetailUnit.h"
#include "VATRegistration.h"
#include "VATResourceStrings.h"
#include "WarehousesVATUnit.h"

using namespace vat;

namespace {

// The other modules' pickers, answering what the test put in.
class FakeModules : public TInterfacedObject, public IDocument, public IBank, public IPartner
{
public:
    bool QueryInterface(const TGUID &IID, void **Obj) override
    {
        if (IID == IDocument::IID)
            return pel::provide<IDocument>(this, Obj);
        if (IID == IBank::IID)
            return pel::provide<IBank>(this, Obj);
        if (IID == IPartner::IID)
            return pel::provide<IPartner>(this, Obj);
        return TInterfacedObject::QueryInterface(IID, Obj);
    }
    bool GetDocument(TDocumentDesc &Desc) override
    {
        Desc = document;
        return document.DocumentID > 0;
    }
    void OpenDocument(int DocumentID) override { opened = DocumentID; }
    QString GetDocumentNumber(const QString &, const QString &, const QDate &, int) override { return {}; }
    void RegisterAndOpenDocument(int, bool, bool) override {}
    bool GetDocuments(TDocumentDescArr &) override { return false; }
    bool GetStatementItem(TStatementItemDesc &Desc) override
    {
        Desc = item;
        return item.BankStatementItemID > 0;
    }
    void DocumentPayments(int, const QString &, double &, double &, bool, bool, bool) override {}
    void OpenBankStatement(int) override {}
    bool GetStatement(TStatementDesc &) override { return false; }
    bool ConnectDocumentPayment(int, const QString &) override { return false; }
    void DocumentAdvancePayments(int, const QString &, double &, double &) override {}
    bool GetPartner(TPartnerDesc &Desc) override
    {
        Desc = partner;
        return partner.PartnerID > 0;
    }
    bool GetPartnerAccount(QString &, int &, int) override { return false; }
    void OpenPartner(int) override {}
    bool GetPartnerDeliveryAddress(QString &, int &, int) override { return false; }
    bool GetPartnerContact(QString &, int &, int) override { return false; }

    TDocumentDesc document;
    TStatementItemDesc item;
    TPartnerDesc partner;
    int opened = 0;
};

} // namespace

class VATLinksTest : public VATTest
{
protected:
    void SetUp() override
    {
        VATTest::SetUp();
        console = pel::IntfPtr<FakeConsole>(new FakeConsole);
        factory = pel::IntfPtr<TVATSnapinFactory>(new TVATSnapinFactory(dm.get()));
        object = factory->CreateInstance(pel::IntfPtr<IConsole>(console.get()));
        modules = pel::IntfPtr<FakeModules>(new FakeModules);
        console->modules.append(object);
        console->modules.append(pel::query<IInterface>(pel::IntfPtr<IDocument>(modules.get())));
    }
    void TearDown() override
    {
        console->modules.clear();
        object.reset();
        modules.reset();
        factory->DestroyInstance();
        factory.reset();
        console.reset();
        VATTest::TearDown();
    }
    pel::Query &q() { return *dm->VATItemZQ; }
    // A new input record of base 100 and VAT 20 in an editor of its own.
    std::unique_ptr<TVATDetailForm, void (*)(TVATDetailForm *)> editor(int direction, double value = 100, double vat = 20)
    {
        TVATDesc d;
        d.Direction = direction;
        d.VATDate = QDate(2024, 2, 1);
        d.VATRate = 20;
        d.Value = value;
        dm->OpenDescRecords(d);
        dm->AutoCalculateTax = false;
        dm->AppendFromDesc(d);
        q().fieldByName(QStringLiteral("vat")).setValue(vat);
        return {new TVATDetailForm(*dm, console.get()), [](TVATDetailForm *f) { delete f; }};
    }

    pel::IntfPtr<FakeConsole> console;
    pel::IntfPtr<TVATSnapinFactory> factory;
    pel::IntfPtr<IInterface> object;
    pel::IntfPtr<FakeModules> modules;
};

TEST_F(VATLinksTest, StatementItemMustMatchTheAmountsExactly)
{
    auto e = editor(-1);
    modules->item.BankStatementItemID = 31;
    modules->item.Number = QStringLiteral("12");
    modules->item.Description = QStringLiteral("uplata");
    modules->item.Debit = 120;
    e->StatementActionExecute();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(q().fieldByName(QStringLiteral("bankstatementitemid")).asInteger(), 31);
    EXPECT_EQ(e->StatementDBE->text(), QStringLiteral("12-uplata"));

    // A linked item asks first; "Očisti" clears it.
    dialogs.answer(pel::mrNo); // "&Očisti"
    e->StatementActionExecute();
    EXPECT_TRUE(q().fieldByName(QStringLiteral("bankstatementitemid")).isNull());
    EXPECT_TRUE(e->StatementDBE->text().isEmpty());
    dialogs.clear();

    // 100 + 19.99 is not 120.00; 100.10 + 20.02 is 120.12 exactly.
    q().fieldByName(QStringLiteral("vat")).setValue(19.99);
    e->StatementActionExecute();
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(VAT_BAD_ST_ERR)});
    EXPECT_TRUE(q().fieldByName(QStringLiteral("bankstatementitemid")).isNull());
    q().fieldByName(QStringLiteral("value")).setValue(100.10);
    q().fieldByName(QStringLiteral("vat")).setValue(20.02);
    modules->item.Debit = 120.12;
    dialogs.clear();
    e->StatementActionExecute();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(q().fieldByName(QStringLiteral("bankstatementitemid")).asInteger(), 31);

    // With a statement item linked no partner may be chosen.
    modules->partner.PartnerID = 5;
    e->PartnerActionExecute();
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(VAT_NO_ADD_PARTNER_ERR)});
    q().cancel();
}

TEST_F(VATLinksTest, DocumentMustBeRegisteredAndOfAFittingType)
{
    auto e = editor(-1);
    modules->document.DocumentID = 8;
    modules->document.DocumentType = QStringLiteral("R");
    modules->document.Number = QStringLiteral("3");
    modules->document.Status = QLatin1Char('p');
    e->DocumentActionExecute();
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(VAT_BAD_DOC_ERR)});
    modules->document.DocReturn = true;
    modules->document.CorrectGoods = true;
    dialogs.clear();
    e->DocumentActionExecute();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(e->DocumentDBE->text(), QStringLiteral("R-3"));
    EXPECT_TRUE(e->OpenDocumentAction->isEnabled());
    e->OpenDocumentActionExecute();
    EXPECT_EQ(modules->opened, 8);
    q().cancel();

    // No direction yet: the type comes first.
    TVATDesc d;
    d.VATItemID = -1;
    dm->OpenDescRecords(d);
    q().append();
    TVATDetailForm blank(*dm, console.get());
    dialogs.clear();
    blank.DocumentActionExecute();
    blank.PartnerActionExecute();
    EXPECT_EQ(dialogs.messages(), (QStringList{QString::fromUtf8(VAT_TYPE_FIRST_WRN), QString::fromUtf8(VAT_TYPE_FIRST_WRN)}));

    // A partner, then no document.
    q().fieldByName(QStringLiteral("direction")).setValue(1);
    modules->partner.PartnerID = partner(QStringLiteral("Petrović"));
    modules->partner.Name = QStringLiteral("Petrović");
    dialogs.clear();
    blank.PartnerActionExecute();
    EXPECT_EQ(blank.PartnerDBE->text(), QStringLiteral("Petrović"));
    blank.DocumentActionExecute();
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(VAT_ADD_PARTNER_ERR)});
    q().cancel();
}

TEST_F(VATLinksTest, CopyIntoTheOtherDirectionOpensTheCopy)
{
    const int doc = document(QStringLiteral("R"), QStringLiteral("4"), QStringLiteral("2024-02-01"));
    const int id = record(1, QStringLiteral("PS"), QStringLiteral("2024-02-01"), 20, 100, 20, doc);
    TVATDesc d;
    d.VATItemID = id;
    dm->OpenDescRecords(d);
    auto *e = new TVATDetailForm(*dm, console.get());
    EXPECT_TRUE(e->CopyAnotherTypeWithZeroValueAction->isEnabled());
    int opened = 0;
    whenModal<TVATDetailForm>([&](TVATDetailForm &copy) {
        opened = q().fieldByName(QStringLiteral("vatitemid")).asInteger();
        EXPECT_EQ(copy.TypeDBCB->currentText(), QStringLiteral("Nabavka"));
        copy.CancelButton->click();
    });
    e->CopyAnotherTypeWithZeroValueActionExecute();
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(VAT_COPIED)});
    EXPECT_GT(opened, id);
    const pel::SqlRows rows =
        conn().select(QStringLiteral("SELECT direction, value, vat FROM vatitem WHERE vatitemid = %1").arg(opened));
    EXPECT_EQ(rows.value(0, 0).toInt(), -1);
    EXPECT_DOUBLE_EQ(rows.value(0, 1).toDouble(), 0);
    EXPECT_DOUBLE_EQ(rows.value(0, 2).toDouble(), 20);
}

TEST_F(VATLinksTest, WarehouseChooserChecksExactlyTheListedIds)
{
    db().exec(QStringLiteral("DELETE FROM warehouse"));
    for (int id : {3, 12, 123, 31})
        db().exec(QStringLiteral("INSERT INTO warehouse (warehouseid, name) VALUES (%1, 'M%1')").arg(id));
    const auto checked = [](TWarehousesVATForm &f) {
        QList<int> ids;
        for (int i = 0; i < f.WarehouseCLB->count(); ++i)
            if (f.WarehouseCLB->item(i)->checkState() == Qt::Checked)
                ids << f.WarehouseCLB->item(i)->data(Qt::UserRole).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    dm->Filter.Warehouses = {12};
    {
        TWarehousesVATForm f(*dm);
        EXPECT_EQ(checked(f), QList<int>{12});
        EXPECT_TRUE(f.IncludeRB->isChecked());
    }
    dm->Filter.Warehouses = {3, 123, 12};
    {
        TWarehousesVATForm f(*dm);
        EXPECT_EQ(checked(f), (QList<int>{3, 12, 123}));
        f.UnselectAllButton->click();
        EXPECT_TRUE(checked(f).isEmpty());
        f.SelectAllButton->click();
        f.ExcludeRB->setChecked(true);
        f.OKButtonClick();
    }
    EXPECT_EQ(dm->Filter.Warehouses.size(), 4);
    EXPECT_FALSE(dm->Filter.IncludeInput);
    dm->ResetWarehouseFilter();
    TWarehousesVATForm none(*dm);
    EXPECT_TRUE(checked(none).isEmpty());
}

TEST_F(VATLinksTest, CheckListsPrintThroughTheGridWizard)
{
    TReportVATForm f(*dm, console.get());
    f.StartDateE->setText(QStringLiteral("2024-01-01"));
    f.EndDateE->setText(QStringLiteral("2024-03-31"));
    QTableView *before = new QTableView(console->window);
    console->activeGrid = before;
    f.PrintList(false);
    f.PrintList(true);
    ASSERT_EQ(console->wizardCalls.size(), 2);
    EXPECT_EQ(console->wizardCalls[0].first, QStringLiteral("Štampanje tabele"));
    EXPECT_EQ(console->wizardCalls[0].second,
              QStringLiteral("title:Upozorenja;header:Od datuma 2024-01-01\r\nDo datuma 2024-03-31"));
    EXPECT_TRUE(console->wizardCalls[1].second.startsWith(QStringLiteral("title:Nezatvoreni avansi;")));
    EXPECT_EQ(console->activeGrid, before);
}
