// The reader contract shared by every statement reader: the registry and its order, the
// logical item fields and the canonical account form.

#include <gtest/gtest.h>

#include "platform/DataSet.h"
#include "readers/StatementProvider.h"

using namespace bank;

namespace {

// Both the order and the exact spelling matter: the list is compared whole with what the registry
// answers, and each entry is also used as a lookup key. The file masks further down are matched to
// it by index, so a reader added here needs its mask at the same position.
const QStringList kNames{QStringLiteral("Pexim FX"),
                         QStringLiteral("Halcom"),
                         QStringLiteral("Halcom - novi"),
                         QStringLiteral("SAGA - Societe Generale"),
                         QStringLiteral("SAGA - Raiffeisen,AIK,NLB-LHB"),
                         QStringLiteral("Sito"),
                         QStringLiteral("Trezor")};

TEST(StatementRegistryTest, ReadersAreRegisteredInOrderAndFoundByExactName)
{
    TStatementReaders readers;
    TStatementRegistry &registry = readers.StatementRegistry();
    // The list starts with two unrelated lines to show that GetProviderNames replaces the
    // contents; appending would leave nine entries instead of seven.
    QStringList names{QStringLiteral("stale line"), QStringLiteral("another")};
    registry.GetProviderNames(names);
    EXPECT_EQ(names, kNames);

    for (const QString &name : kNames) {
        pel::IntfPtr<IStatementProvider> p = registry.GetProvider(name);
        ASSERT_TRUE(p) << name.toStdString();
        EXPECT_EQ(p->GetName(), name);
    }
    // Lookup neither ignores case nor trims: a small "h" or one blank at the end finds nothing,
    // and the answer is then an empty pointer.
    EXPECT_FALSE(registry.GetProvider(QStringLiteral("halcom")));
    EXPECT_FALSE(registry.GetProvider(QStringLiteral("Halcom ")));

    // Only "Halcom - novi" names the counterparty on its own.
    for (const QString &name : kNames) {
        const bool answers = static_cast<bool>(pel::query<IStatementItemReadPartner>(registry.GetProvider(name)));
        EXPECT_EQ(answers, name == QLatin1String("Halcom - novi")) << name.toStdString();
    }

    // File masks, as the import's file dialog puts them after "*".
    const QStringList masks{".xml", "*_cov.txt", "*.txt", ".xml", ".xml", "*.*", "*.txt"};
    for (int i = 0; i < kNames.size(); ++i)
        EXPECT_EQ(registry.GetProvider(kNames.at(i))->GetStatementExt(), masks.at(i)) << kNames.at(i).toStdString();
}

// Unregistering goes by the reader itself, not its name. The reference taken from the registry at
// the start is what keeps the Sito reader usable after its removal.
TEST(StatementRegistryTest, UnregisteringChangesOnlyWhatIsRegistered)
{
    TStatementReaders readers;
    TStatementRegistry &registry = readers.StatementRegistry();
    pel::IntfPtr<IStatementProvider> sito = registry.GetProvider(QStringLiteral("Sito"));

    TStatementRegistry other;
    other.UnregisterProvider(sito.get()); // never registered there: nothing happens
    QStringList names;
    other.GetProviderNames(names);
    EXPECT_TRUE(names.isEmpty());

    // The second call finds the reader already gone and must change nothing; the list compared
    // below still has the other six in their old order.
    registry.UnregisterProvider(sito.get());
    registry.UnregisterProvider(sito.get());
    registry.GetProviderNames(names);
    QStringList expected = kNames;
    expected.removeOne(QStringLiteral("Sito"));
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(registry.GetProvider(QStringLiteral("Sito")));
    // The reader itself lives on while someone holds it.
    EXPECT_EQ(sito->GetName(), QStringLiteral("Sito"));
}

// Each row lists the seven internal names in the order of ItemFields(), and the two are paired by
// index, so a change of order there has to be repeated here. Debit and Credit may share one
// column, such as trnamt, where another field of the item tells the side; Partner and Address may
// share one too, such as NNAL.
TEST(StatementRegistryTest, LogicalFieldsAnswerInAnyCase)
{
    TStatementReaders readers;
    struct Case
    {
        const char *reader;
        const char *fields[7]; // Debit, Credit, Partner, Account, Address, Description, Model
    } const cases[] = {
        {"Pexim FX", {"trnamt", "trnamt", "name", "acctid", "city", "purpose", "payeerefnumber"}},
        {"Halcom", {"iznos", "iznos", "nazivpartnera", "partnerracun", "mestopartnera", "svrhaplacanja", "pozivpotrazuje"}},
        {"Halcom - novi", {"ZNESEK", "ZNESEK", "NNAL", "RNAL", "NNAL", "NAME", "SODO"}},
        {"SAGA - Societe Generale", {"Duguje", "Potrazuje", "Opis3", "Opis5", "Opis4", "Opis9", "Opis8"}},
        {"SAGA - Raiffeisen,AIK,NLB-LHB",
         {"Duguje", "Potrazuje", "NalogKorisnik", "BrojRacunaPrimaocaPosiljaoca", "NalogKorisnik", "Opis", "PozivNaBrojKorisnika"}},
        {"Sito", {"duguje", "potrazuje", "nalagodavac", "partija", "mesto", "osnplac1", "model"}},
        {"Trezor", {"iznos", "iznos", "nazivpartnera", "partnerracun", "mestopartnera", "svrhaplacanja", "pozivpotrazuje"}},
    };
    for (const Case &c : cases) {
        pel::IntfPtr<IStatementProvider> p = readers.StatementRegistry().GetProvider(QString::fromLatin1(c.reader));
        ASSERT_TRUE(p);
        for (int i = 0; i < 7; ++i) {
            const QString logical = ItemFields().at(i);
            const QString expected = QString::fromLatin1(c.fields[i]);
            // The three spellings of a logical name must lead to the same column, and the answer
            // keeps the column's own case, as in "ZNESEK" or "Duguje".
            EXPECT_EQ(p->InternalFieldName(logical), expected) << c.reader;
            EXPECT_EQ(p->InternalFieldName(logical.toLower()), expected) << c.reader;
            EXPECT_EQ(p->InternalFieldName(logical.toUpper()), expected) << c.reader;
            // Every field the table names exists in the items dataset.
            EXPECT_TRUE(p->GetItems()->findField(expected)) << c.reader << " " << c.fields[i];
        }
        // A name that is not one of the logical fields gives an empty string; it is not handed
        // back as if it were a column.
        EXPECT_EQ(p->InternalFieldName(QStringLiteral("amount")), QString()) << c.reader;
    }
}

// The two account forms have a function each, and neither accepts the other's: the undashed number
// comes back empty from StripDashedAccount. An empty result means that the text has no canonical
// form.
TEST(StatementRegistryTest, CanonicalAccountForm)
{
    // Exactly 18 characters are needed. The first three stay and the leading zeros of the rest go:
    // 160 and 000000001234567 give 1601234567. When the rest is all zeros one of them is kept,
    // hence 1600.
    const struct
    {
        const char *account;
        const char *canonical;
    } plain[] = {
        {"160000000001234567", "1601234567"},
        {"160000000000000000", "1600"},  // the last character always stays
        {"205123456789012345", "205123456789012345"},
        {"16000000000123456", ""},       // 17 characters
        {"1600000000012345678", ""},     // 19 characters
        {"", ""},
    };
    for (const auto &c : plain)
        EXPECT_EQ(StripAccount(QString::fromLatin1(c.account)), QString::fromLatin1(c.canonical)) << c.account;

    // The form is 3, 13 and 2 digits between dashes, 20 characters in all. Zeros are stripped from
    // the middle part alone, so 0000000000001 becomes 1 while the closing 00 stays, giving 160100.
    // With a single closing digit the text is one character short and gives nothing.
    const struct
    {
        const char *account;
        const char *canonical;
    } dashed[] = {
        {"160-0000000012345-67", "1601234567"},
        {"160-0000000000001-00", "160100"},
        {"160-0000000012345-6", ""},
        {"160000000001234567", ""},
    };
    for (const auto &c : dashed)
        EXPECT_EQ(StripDashedAccount(QString::fromLatin1(c.account)), QString::fromLatin1(c.canonical)) << c.account;
}

} // namespace
