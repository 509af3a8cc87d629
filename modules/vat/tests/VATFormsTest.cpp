// The module as the console and the other modules use it: the package and its IVAT, the
// chooser, the record editor, the options page, the list and its search panel.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

#include "../../../common/plugin/tests/FakeConsole.h"
#include "ModalDialogs.h"
#include "VATFixture.h"
#include "forms/FormSettings.h"
#include "forms/ValueListEditor.h"
#include "core/CustomDMUnit.h"
#include "platform/Field.h"
#include "platform/Query.h"
#include "plugin/PackageLibrary.h"

#include "SelectVATUnit.h"
#include "VATDetailUnit.h"
#include "VATNavigatorUnit.h"
#include "VATOptionsUnit.h"
#include "VATRegistration.h"
#include "VATResourceStrings.h"
#include "VATViewerUnit.h"

using namespace vat;

// Drives the module from outside, through the snap-in object and its IVAT interface, and through
// the forms built on the same data module. The forms share the module's single query, so a test
// can press a control and then read the current row or its state through q(). Modal windows block
// the call that opens them, so whenModal is given its handler beforehand, and scripted answers are
// queued before the step that asks. The fake console lists this module alone, which makes calls to
// other modules fail in a known way.
class VATFormsTest : public VATTest
{
protected:
    void SetUp() override
    {
        // Comes first because the factory is handed the data module that the base class creates.
        VATTest::SetUp();
        console = pel::IntfPtr<FakeConsole>(new FakeConsole);
        factory = pel::IntfPtr<TVATSnapinFactory>(new TVATSnapinFactory(dm.get()));
        object = factory->CreateInstance(pel::IntfPtr<IConsole>(console.get()));
        console->modules.append(object);
        ivat = pel::query<IVAT>(object);
    }
    void TearDown() override
    {
        // Interfaces are let go from the outside in: IVAT, the console's list, the object, then
        // the factory. The base TearDown runs last, since it destroys the data module they were
        // created with.
        ivat.reset();
        console->modules.clear();
        object.reset();
        factory->DestroyInstance();
        factory.reset();
        console.reset();
        VATTest::TearDown();
    }
    pel::Query &q() { return *dm->VATItemZQ; }

    pel::IntfPtr<FakeConsole> console;
    pel::IntfPtr<TVATSnapinFactory> factory;
    pel::IntfPtr<IInterface> object;
    pel::IntfPtr<IVAT> ivat;
};

TEST_F(VATFormsTest, SnapinFaceAndPackageEntry)
{
    auto snapin = pel::query<ISnapin>(object);
    ASSERT_TRUE(snapin);
    EXPECT_EQ(snapin->GetSnapinType(), 1019);
    EXPECT_EQ(snapin->GetName(), QStringLiteral("PDV"));
    EXPECT_EQ(snapin->GetDescription(), QStringLiteral("Evidencija poreza na dodatu vrednost"));
    ASSERT_TRUE(ivat);
    auto tab = pel::query<IOptionTab>(object);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->GetTabCaption(), QStringLiteral("PDV"));

    pel::PackageLibrary package(QStringLiteral("vat.so"));
    // The packaged library is optional in a test build; everything above this point has been
    // checked by then, and just the package part is skipped.
    if (!QFileInfo::exists(package.filePath()))
        GTEST_SKIP() << "vat.so is not built beside the tests";
    ASSERT_TRUE(package.load()) << package.errorString().toStdString();
    // Starts as false, so a true value can come from the call alone and is checked apart from the
    // returned factory.
    bool entry = false;
    pel::IntfPtr<ISnapinFactory> packaged = package.snapinFactory(&entry);
    ASSERT_TRUE(entry);
    ASSERT_TRUE(packaged);
}

TEST_F(VATFormsTest, OpeningRecordsOfADocument)
{
    const int doc = document(QStringLiteral("R"), QStringLiteral("5"), QStringLiteral("2024-02-10"));
    const int first = record(1, QStringLiteral("PS"), QStringLiteral("2024-02-10"), 20, 100, 20, doc);
    record(1, QStringLiteral("PS"), QStringLiteral("2024-02-10"), 10, 50, 5, doc);

    // Two records: the chooser; cancelling it opens nothing.
    TVATDesc d;
    d.DocumentID = doc;
    // No such record exists; the chooser must still appear, because the document decides which
    // records are found.
    d.VATItemID = 999;
    bool chooser = false;
    whenModal<TSelectVATForm>([&](TSelectVATForm &f) {
        chooser = true;
        f.CancelButton->click();
    });
    ivat->OpenVATItem(d, false);
    EXPECT_TRUE(chooser);

    // Chosen: the editor opens on that record.
    int shown = 0;
    // The handlers are nested since the editor opens as a result of the chooser's OK: the inner
    // one has to be in place before that click.
    whenModal<TSelectVATForm>([&](TSelectVATForm &f) {
        whenModal<TVATDetailForm>([&](TVATDetailForm &e) {
            // Read while the editor is open, when the shared query stands on the record being
            // edited. The chooser's selection was not touched, so this is the document's first
            // record.
            shown = q().fieldByName(QStringLiteral("vatitemid")).asInteger();
            EXPECT_EQ(e.DocumentDBE->text(), QStringLiteral("R-5"));
            EXPECT_EQ(e.TypeDBCB->currentText(), QStringLiteral("Isporuka"));
            EXPECT_EQ(e.SpecificDBCB->currentText(), QStringLiteral("Promet sa pravom na odbitak"));
            EXPECT_EQ(e.RateDBCB->currentText(), QStringLiteral("20"));
            EXPECT_TRUE(e.OpenDocumentAction->isEnabled());
            e.CancelButton->click();
        });
        f.OKButton->click();
    });
    ivat->OpenVATItem(d, false);
    EXPECT_EQ(shown, first);

    // New: always a new record, carrying both links; a category 0 stands for 1.
    TVATDesc n;
    n.DocumentID = doc;
    n.Document = QStringLiteral("R-5");
    n.BankStatementItemID = 44;
    n.Statement = QStringLiteral("7-uplata");
    n.Direction = 1;
    n.VATDate = QDate(2024, 2, 11);
    n.VATRate = 20;
    n.Value = 10;
    n.VAT = 2;
    bool editor = false;
    whenModal<TVATDetailForm>([&](TVATDetailForm &e) {
        editor = true;
        // The document already has two records, yet the query is inserting: asking for a new
        // record bypasses the chooser.
        EXPECT_EQ(q().state(), pel::DataSetState::Insert);
        EXPECT_EQ(e.StatementDBE->text(), QStringLiteral("7-uplata"));
        EXPECT_EQ(e.DocumentDBE->text(), QStringLiteral("R-5"));
        EXPECT_EQ(q().fieldByName(QStringLiteral("vatextraid")).asInteger(), 1);
        // Apply is available although nothing has been typed, because the values from the
        // descriptor already count as changes.
        EXPECT_TRUE(e.ApplyButton->isEnabled());
        // Closing with changes asks; "No" drops the new record.
        dialogs.answer(pel::mrNo);
        e.close();
    });
    ivat->OpenVATItem(n, true);
    EXPECT_TRUE(editor);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Da li želite da snimite izmene na ovom zapisu?")});
    // The two records inserted at the start are still the whole table.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM vatitem")).toInt(), 2);
}

TEST_F(VATFormsTest, EditorStoresWhatIsTypedAndLocksTheClosedPeriod)
{
    TVATDesc n;
    n.Direction = -1;
    n.VATDate = QDate(2024, 3, 1);
    whenModal<TVATDetailForm>([&](TVATDetailForm &e) {
        e.SpecificDBCB->setCurrentIndex(e.SpecificDBCB->findText(QStringLiteral("Uvoz")));
        // Setting an index from code does not make Qt emit activated, the signal of a user's
        // choice, so it is sent by hand. The same goes for editingFinished and textEdited below;
        // without them the record would not learn of the new texts.
        Q_EMIT e.SpecificDBCB->activated(e.SpecificDBCB->currentIndex());
        e.RateDBCB->setEditText(QStringLiteral("20"));
        Q_EMIT e.RateDBCB->lineEdit()->editingFinished();
        // Typed with a decimal comma, as the editor shows amounts. At 20 percent 250,5 gives
        // 50,10, which appears in the VAT box as soon as the base is finished.
        e.VatValueDBE->setText(QStringLiteral("250,5"));
        Q_EMIT e.VatValueDBE->editingFinished();
        EXPECT_EQ(e.VatVATDBE->text(), QStringLiteral("50,10"));
        e.VatDescriptionDBE->setText(QStringLiteral("Carina"));
        Q_EMIT e.VatDescriptionDBE->textEdited(QStringLiteral("Carina"));
        // A statement item needs the bank module.
        e.StatementAction->trigger();
        e.OKButton->click();
    });
    ivat->OpenVATItem(n, true);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Modul \"Banka\" nije pronađen.")});
    const pel::SqlRows rows = conn().select(QStringLiteral("SELECT direction, vattype, value, vat, description FROM vatitem"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.value(0, 0).toInt(), -1);
    // The caption Uvoz chosen in the box is stored as its code US.
    EXPECT_EQ(rows.value(0, 1).toString(), QStringLiteral("US"));
    EXPECT_DOUBLE_EQ(rows.value(0, 2).toDouble(), 250.5);
    EXPECT_DOUBLE_EQ(rows.value(0, 3).toDouble(), 50.1);
    EXPECT_EQ(rows.value(0, 4).toString(), QStringLiteral("Carina"));

    // A record of the closed period opens with every editing control disabled.
    dm->StoreOptions(true, false, QDate(2024, 3, 31));
    TVATDesc d;
    d.VATItemID = conn().scalar(QStringLiteral("SELECT vatitemid FROM vatitem")).toInt();
    bool locked = false;
    whenModal<TVATDetailForm>([&](TVATDetailForm &e) {
        // Collected into one flag and checked after the call, so the test also fails if the editor
        // never opened. Cancel stays usable, or the window could not be left.
        locked = !e.TypeDBCB->isEnabled() && !e.VatValueDBE->isEnabled() && !e.ExtraDBLCB->isEnabled()
                 && !e.DocumentAction->isEnabled() && !e.PartnerAction->isEnabled() && !e.DateAction->isEnabled();
        e.CancelButton->click();
    });
    ivat->OpenVATItem(d, false);
    EXPECT_TRUE(locked);
}

TEST_F(VATFormsTest, CreateAndFreeThroughTheService)
{
    TVATDesc n;
    n.DocumentID = document(QStringLiteral("R"), QStringLiteral("6"), QStringLiteral("2024-02-10"));
    n.Document = QStringLiteral("R-6");
    n.Direction = 1;
    n.VATDate = QDate(2024, 2, 10);
    n.VATRate = 20;
    n.Value = 100;
    n.VAT = 20;
    n.VATType = QStringLiteral("PS");
    ivat->CreateVATItem(n);
    // The same descriptor again makes a second record; the service does not look for one that
    // already matches.
    ivat->CreateVATItem(n);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM vatitem")).toInt(), 2);
    ivat->FreeVATItem(n.DocumentID);
    // One warning covers both records, and its being the sole message shows that creating them
    // raised no dialog.
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(AUTO_DEL_MULTI_VAT_WRN)});
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM vatitem")).toInt(), 0);
}

TEST_F(VATFormsTest, OptionsPageReadsAndStores)
{
    auto tab = pel::query<IOptionTab>(object);
    auto *frame = qobject_cast<TVATOptionsTabFrame *>(tab->CreateFrame());
    ASSERT_TRUE(frame);
    // The defaults with an empty ini table: amounts are computed automatically and no period is
    // closed.
    EXPECT_TRUE(frame->AutoCalculateTaxCB->isChecked());
    EXPECT_FALSE(frame->ChangeClosedPeriodCB->isChecked());
    EXPECT_FALSE(frame->ChangeClosedPeriodDTP->isEnabled());
    // Ticking the box is what enables the date, so it comes before setting one.
    frame->ChangeClosedPeriodCB->setChecked(true);
    EXPECT_TRUE(frame->ChangeClosedPeriodDTP->isEnabled());
    frame->ChangeClosedPeriodDTP->setDate(QDate(2001, 1, 1));
    frame->NotPrintAdvanceCB->setChecked(true);
    tab->Update();
    EXPECT_EQ(dm->ChangeClosedPeriod, QDate(2001, 1, 1));
    EXPECT_TRUE(dm->NotPrintAdvance);
    // Reloading from the module clears the tick set above: a limit of 2001-01-01 is stored but
    // stands for no limit.
    frame->OptionsToControls();
    EXPECT_FALSE(frame->ChangeClosedPeriodCB->isChecked()); // 2001-01-01 is no closed period
    frame->ChangeClosedPeriodCB->setChecked(true);
    frame->ChangeClosedPeriodDTP->setDate(QDate(2024, 6, 30));
    tab->Update();
    // The frame pointer must not be used after this; the stored values are checked below through a
    // separate form.
    tab->DestroyFrame();

    // Built from the same data module, so it shows what Update stored and not what was left in the
    // first frame.
    TOptionsForm form(*dm);
    EXPECT_TRUE(form.FOptionsTab->ChangeClosedPeriodCB->isChecked());
    EXPECT_EQ(form.FOptionsTab->ChangeClosedPeriodDTP->date(), QDate(2024, 6, 30));
    EXPECT_TRUE(form.FOptionsTab->NotPrintAdvanceCB->isChecked());
}

TEST_F(VATFormsTest, SearchPanelFillsTheListNewestFirst)
{
    record(1, QStringLiteral("PS"), QStringLiteral("2024-02-10"), 20, 100, 20);
    const int b = record(-1, QStringLiteral("PS"), QStringLiteral("2024-03-10"), 20, 100, 20, {}, 2);
    // Same date as the record before it, so the order of the two rests on the id alone: the later
    // one, c, is expected first.
    const int c = record(-1, QStringLiteral("PS"), QStringLiteral("2024-03-10"), 10, 100, 10);
    TVATNavigatorForm nav(*dm, console.get());
    nav.FindButtonClick();
    ASSERT_EQ(q().recordCount(), 3);
    q().first();
    EXPECT_EQ(q().fieldByName(QStringLiteral("vatitemid")).asInteger(), c);
    q().next();
    EXPECT_EQ(q().fieldByName(QStringLiteral("vatitemid")).asInteger(), b);
    EXPECT_EQ(q().fieldByName(QStringLiteral("Extra")).asString(), QStringLiteral("Avans"));
    // The field keeps -1; the word shown in the list comes from its display text.
    EXPECT_EQ(q().fieldByName(QStringLiteral("direction")).displayText(), QStringLiteral("Nabavka"));

    nav.SearchVLE->setValue(QString::fromUtf8(VAT_TYPE), QStringLiteral("Nabavka"));
    // An unknown category name is ignored, leaving both input records. An unknown type, tried
    // further down, finds nothing at all.
    nav.SearchVLE->setValue(QString::fromUtf8(VAT_EXTRA_TYPE), QStringLiteral("Nepostojeća"));
    nav.FindButtonClick();
    EXPECT_EQ(q().recordCount(), 2);
    nav.SearchVLE->setValue(QString::fromUtf8(VAT_EXTRA_TYPE), QStringLiteral("Avans"));
    nav.FindButtonClick();
    // Type and category are combined: of the two input records, one is in the advance category.
    EXPECT_EQ(q().recordCount(), 1);
    nav.SearchVLE->setValue(QString::fromUtf8(VAT_EXTRA_TYPE), QString());
    nav.SearchVLE->setValue(QString::fromUtf8(VAT_TYPE), QStringLiteral("nešto"));
    nav.FindButtonClick();
    EXPECT_EQ(q().recordCount(), 0);

    // The list's commands on an empty list do nothing; "Izbriši" asks first.
    TVATViewerForm list(*dm, console.get());
    list.VATEditExecute();
    list.VATDeleteExecute();
    // No question is asked when there is no current record to edit or delete.
    EXPECT_TRUE(dialogs.calls().isEmpty());
    nav.SearchVLE->setValue(QString::fromUtf8(VAT_TYPE), QString());
    nav.FindButtonClick();
    dialogs.answer(pel::mrNo);
    // Answering No raises EAbort, which stops the delete before the row is touched; all three
    // records remain.
    EXPECT_THROW(list.VATDeleteExecute(), EAbort);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Da li ste sigurni da želite da izbrišete izabrani zapis?")});
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM vatitem")).toInt(), 3);
}

// The list shows its columns in the designed order, whatever the query's.
TEST_F(VATFormsTest, ListShowsItsColumnsInTheDesignedOrder)
{
    record(1, QStringLiteral("PS"), QStringLiteral("2024-02-10"), 20, 100, 20);
    // A layout kept by an earlier list of this run would win over the designed order.
    QFile::remove(QDir(QFileInfo(pel::formSettingsPath()).absolutePath()).filePath(QStringLiteral("VATItemDS.cfg")));
    TVATViewerForm list(*dm, console.get());
    TVATNavigatorForm nav(*dm, console.get());
    nav.FindButtonClick();
    QHeaderView *header = list.DBG->horizontalHeader();
    QStringList shown;
    for (int visual = 0; visual < header->count(); ++visual) {
        // Walks the columns from left to right as seen and translates each place to the column's
        // own index, since the header can show them in an order other than the query's. Hidden
        // columns are left out of the comparison.
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            shown << pel::gridField(list.DBG, logical)->fieldName();
    }
    EXPECT_EQ(shown, TVATViewerForm::ColumnOrder());
    EXPECT_FALSE(pel::query<ISnapin>(object)->GetImage().isNull());
}
