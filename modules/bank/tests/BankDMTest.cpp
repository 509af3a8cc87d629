// The bank data module's rules and operations: what is refused before a post, the numbering
// as a statement is filled in, the VAT descriptor and its rate prompt, account details, options.

#include "BankFixture.h"
#include "BankResourceStrings.h"
#include "BankServices.h"
#include "core/CustomDMUnit.h"
#include "platform/Field.h"
#include "platform/IniFile.h"
#include "platform/Query.h"

using namespace bank;

// Exercises the data module's query datasets and operations against a real connection, with rows
// laid down by the fixture's helpers. Tests fill fields and post, so the rules run as they would
// while a user edits, and a refusal shows up as a pel::Error whose text is compared. Operations
// that talk to the user take their answers from a script queued in dialogs before the call, and
// the boxes shown are read back afterwards. Tests that work on items first go through
// openStatement, which points the item query at one statement.
class BankDMTest : public BankTest
{
protected:
    // Must stay void, because ASSERT_TRUE leaves the function with a plain return.
    void openStatement(int id)
    {
        ASSERT_TRUE(dm->OpenStatementByID(id));
        pel::Query &i = *dm->BankStatementItemZQ;
        i.close();
        // The condition is glued straight onto the constant, so STATEMENT_ITEM_SELECT has to end
        // where a condition can follow.
        i.setSql(QString::fromUtf8(STATEMENT_ITEM_SELECT) + QStringLiteral("bankstatementid = %1").arg(id));
        i.open();
    }
};

TEST_F(BankDMTest, ItemAmountsAreRoundedThenOnlyOneMayBeSet)
{
    const int s = statement(account(QStringLiteral("111")), QStringLiteral("2024-03-01"));
    openStatement(s);
    pel::Query &i = *dm->BankStatementItemZQ;
    // Rounding to two decimals comes before the check that only one side is set. Credit 0.004
    // becomes 0 and passes beside debit 5, while 0.006 becomes 0.01 and is refused. Both sides
    // zero is allowed.
    const struct { double credit, debit; bool stored; } cases[] = {
        {0.004, 5, true}, {0.006, 5, false}, {12.345, 0, true}, {0, 0, true},
    };
    for (const auto &c : cases) {
        i.append();
        i.fieldByName(QStringLiteral("credit")).setValue(c.credit);
        i.fieldByName(QStringLiteral("debit")).setValue(c.debit);
        if (c.stored) {
            EXPECT_NO_THROW(i.post()) << c.credit;
        } else {
            try {
                i.post();
                ADD_FAILURE() << "posted " << c.credit;
            } catch (const pel::Error &e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(BANK_DEBIT_CREDIT_ERR));
            }
            // The refused record is still being edited; dropping it lets the next case start from
            // a fresh append.
            i.cancel();
        }
    }
    const pel::SqlRows rows = conn().select(
        QStringLiteral("SELECT credit, debit FROM bankstatementitem WHERE bankstatementid = %1 ORDER BY bankstatementitemid").arg(s));
    // Four cases less the refused one; row 1 is therefore the 12.345 case.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_DOUBLE_EQ(rows.value(0, 0).toDouble(), 0);
    EXPECT_DOUBLE_EQ(rows.value(1, 0).toDouble(), 12.34); // halves to even
}

TEST_F(BankDMTest, NewStatementIsNumberedAndItsNumberCheckedAgainstThisYear)
{
    const int a = account(QStringLiteral("111"));
    const int year = QDate::currentDate().year();
    // This year's highest number is 1 and last year's is 9, so a proposal of 2 shows that only
    // this year counts; counting both years would give 10.
    statement(a, QStringLiteral("%1-01-05").arg(year), QStringLiteral("I"), QStringLiteral("1"));
    statement(a, QStringLiteral("%1-03-05").arg(year - 1), QStringLiteral("I"), QStringLiteral("9"));
    pel::Query &s = *dm->BankStatementZQ;
    s.open();
    s.append();
    EXPECT_EQ(s.fieldByName(QStringLiteral("statementdate")).asDate(), QDate::currentDate());
    s.fieldByName(QStringLiteral("statementtype")).setValue(QStringLiteral("I"));
    s.fieldByName(QStringLiteral("currency")).setValue(QStringLiteral("RSD"));
    s.fieldByName(QStringLiteral("bankaccountid")).setValue(a);
    // The number is already there before any post, once type, currency and account are filled in.
    EXPECT_EQ(s.fieldByName(QStringLiteral("number")).asString(), QStringLiteral("2"));

    // The blanks are ignored in the comparison, so " 1 " collides with the stored "1". The
    // record's own date is moved to last year and the number is still refused: the check goes by
    // the current year, not by the statement's date.
    s.fieldByName(QStringLiteral("number")).setValue(QStringLiteral(" 1 "));
    s.fieldByName(QStringLiteral("statementdate")).setAsDate(QDate(year - 1, 6, 1));
    try {
        s.post();
        ADD_FAILURE() << "a number used this year was accepted";
    } catch (const pel::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Polje \"Broj\" ima neispravnu vrednost!"));
    }
    // Blanks alone count as no number. The refused post left the record open, so the same one is
    // corrected and posted again.
    s.fieldByName(QStringLiteral("number")).setValue(QStringLiteral("   "));
    try {
        s.post();
        ADD_FAILURE() << "an empty number was accepted";
    } catch (const pel::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Vrednost polja \"Broj\" se mora zadati!"));
    }
    s.fieldByName(QStringLiteral("number")).setValue(QStringLiteral(" 9 ")); // used only last year
    ASSERT_NO_THROW(s.post());
    EXPECT_EQ(s.fieldByName(QStringLiteral("number")).asString(), QStringLiteral("9"));
}

TEST_F(BankDMTest, VATDescriptorAsksForTheRateUntilValidOrCancelled)
{
    const int s = statement(account(QStringLiteral("111")), QStringLiteral("2024-03-01"), QStringLiteral("I"),
                            QStringLiteral("17"));
    item(s, 120, 0, {}, {}, QStringLiteral("uplata"));
    openStatement(s);

    // Answers are used up in order: each invalid rate needs an mrOk for the error box that follows
    // it, and then the prompt returns. Two bad rates give the two messages expected below.
    dialogs.answerInput(QStringLiteral("-1"));
    dialogs.answer(pel::mrOk);
    dialogs.answerInput(QStringLiteral("abc"));
    dialogs.answer(pel::mrOk);
    dialogs.answerInput(QStringLiteral("20"));
    TVATDesc desc;
    dm->GetVATDesc(desc);
    EXPECT_EQ(dialogs.messages(), QStringList(2, QString::fromUtf8(VAT_RATE_ERR)));
    EXPECT_EQ(dialogs.calls()[0].caption, QStringLiteral("PDV stopa"));
    EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("Unesi stopu PDV-a:"));
    EXPECT_EQ(desc.Direction, 1);
    // The VAT is contained in the amount: 120 at 20% is 100 plus 20. Added on top it would be 24.
    EXPECT_DOUBLE_EQ(desc.VAT, 20);
    EXPECT_DOUBLE_EQ(desc.VATRate, 20);
    EXPECT_EQ(desc.VATExtraID, 2);
    EXPECT_EQ(desc.Statement, QStringLiteral("17 - uplata"));
    EXPECT_EQ(desc.VATDate, QDate(2024, 3, 1));

    // Cancel ends the operation instead of asking again.
    dialogs.clear();
    dialogs.cancelInput();
    TVATDesc cancelled;
    // Cancelling leaves by EAbort, and the empty message list shows it is not treated as an
    // invalid rate.
    EXPECT_THROW(dm->GetVATDesc(cancelled), EAbort);
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // Without the VAT module the box names it.
    dialogs.clear();
    dm->OpenVATItem(desc);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("Modul \"PDV\" nije pronađen.")});
}

TEST_F(BankDMTest, AccountDetailsOfOneMatchAndNoMatch)
{
    const int p = static_cast<int>(db().insert(QStringLiteral("partner"), {{QStringLiteral("name"), QStringLiteral("Petrović")},
                                                                           {QStringLiteral("code"), QStringLiteral("100200300")}}));
    const int a = account(QStringLiteral("160-0000000123456-78"), p);
    int id = 0, partnerId = 0;
    QString name, code, stored;
    // The account is looked up without its dashes, yet the last argument returns it as stored,
    // dashes included.
    ASSERT_TRUE(dm->GetAccountDetails(QStringLiteral("160000000012345678"), id, name, code, partnerId, stored));
    EXPECT_EQ(id, a);
    EXPECT_EQ(partnerId, p);
    EXPECT_EQ(name, QStringLiteral("Petrović"));
    EXPECT_EQ(code, QStringLiteral("100200300"));
    EXPECT_EQ(stored, QStringLiteral("160-0000000123456-78"));
    EXPECT_FALSE(dm->GetAccountDetails(QString(), id, name, code, partnerId, stored));

    int byCode = 0;
    QString byName;
    EXPECT_TRUE(dm->PartnerByCode(QStringLiteral("100200300"), byCode, byName));
    EXPECT_EQ(byCode, p);
    // The quotes must be matched as part of the code. Read as SQL, the OR would be true for every
    // row and a partner would be found.
    EXPECT_FALSE(dm->PartnerByCode(QStringLiteral("x' OR '1'='1"), byCode, byName));
    // byCode still held the partner found above, so -1 shows that a miss overwrites it.
    EXPECT_EQ(byCode, -1);
}

TEST_F(BankDMTest, OptionsGoToTheDatabaseAndTheWorkstationFile)
{
    dm->HideAccountBalance = true;
    dm->LocalNotCopy = true;
    dm->DefAccount = QStringLiteral("160-1");
    dm->SaveOptions();
    // A second module on the same settings file and connection has only what was saved to go by,
    // not the first one's fields.
    TBankDM other(dm->SettingsFile());
    other.SetZConnection(&conn());
    other.LoadOptions();
    EXPECT_TRUE(other.HideAccountBalance);
    EXPECT_TRUE(other.LocalNotCopy);
    // Not set above, so it must load as false beside the two options that were.
    EXPECT_FALSE(other.StatementChange);
    EXPECT_EQ(other.DefAccount, QStringLiteral("160-1"));
    // Reading the file directly shows that DefAccount is kept on the workstation, under the Bank
    // section.
    EXPECT_EQ(pel::IniFile(dm->SettingsFile()).readString(QStringLiteral("Bank"), QStringLiteral("DefAccount")),
              QStringLiteral("160-1"));
}
