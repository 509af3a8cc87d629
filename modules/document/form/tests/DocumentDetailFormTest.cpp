#include <QDate>
#include <QLineEdit>

#include "forms/StatusBar.h"

#include "FormFixture.h"

using namespace document;

TEST_F(DocumentFormTest, NewDocumentGetsItsDefaultsAndIsSavedByApply)
{
    TTestDocumentForm *form = newForm();
    pel::Query &d = *dm->DocumentZQ;
    EXPECT_TRUE(dm->DocumentOpen);
    EXPECT_EQ(d.fieldByName(QStringLiteral("documentdate")).asDate(), QDate::currentDate());
    EXPECT_EQ(d.fieldByName(QStringLiteral("status")).asString(), QStringLiteral("n"));
    EXPECT_EQ(d.fieldByName(QStringLiteral("documentcurrency")).asString(), QStringLiteral("RSD"));
    EXPECT_EQ(d.fieldByName(QStringLiteral("warehouseid")).asInteger(), 1);
    EXPECT_EQ(form->WarehouseEdit->text(), QStringLiteral("Centrala"));
    EXPECT_EQ(form->StatusBar->panelText(7), QStringLiteral("Neproknjižen"));

    partners->pick.PartnerID = 5;
    partners->pick.Name = QStringLiteral("Kupac d.o.o.");
    form->InvoicePartnerExecute();
    ASSERT_TRUE(form->CustomApplyExecute());
    const int id = d.fieldByName(QStringLiteral("documentid")).asInteger();
    EXPECT_GT(id, 0);
    EXPECT_EQ(stored(id, "status").toString(), QStringLiteral("n"));
    form->CustomCancelExecute();
    EXPECT_FALSE(dm->DocumentOpen);
}
