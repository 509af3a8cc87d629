// The entity table, the grant model and the plan of grant changes: pure logic, no server.
#include <gtest/gtest.h>

#include "SecurityEntities.h"

using namespace security;

namespace {

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

TEST(SecurityEntities, TablesAsGiven)
{
    const TSecurityEntities entities = DefaultSecurityEntities();
    ASSERT_EQ(entities.size(), 24u);
    EXPECT_EQ(ImplicitEntities().size(), 43u);
    EXPECT_EQ(entities[0].Name, QStringLiteral("Opcije"));
    EXPECT_EQ(entities[2].Name, QStringLiteral("Partner"));
    EXPECT_EQ(SplitList(entities[2].Tables).size(), 10);
    EXPECT_EQ(entities[22].Name, QString::fromUtf8("Zaključnice"));
    EXPECT_EQ(entities[23].Description, QStringLiteral("Upravljanje blagajnom"));
    // FIN names 0..29 and 41.
    EXPECT_EQ(ImplicitPositions(entities[9]).size(), 31);
    EXPECT_TRUE(SplitList(entities[18].Tables).contains(QStringLiteral("spaemplyeecategorypr")));
    for (const TSecurityEntity &e : entities)
        for (int i : ImplicitPositions(e))
            EXPECT_LT(i, 43);
}

TEST(SecurityEntities, ModelAddMergesAndHas)
{
    TSecurityModel m;
    m.Add(QStringLiteral("Partner"), QStringLiteral("Select"));
    m.Add(QStringLiteral("partner"), QStringLiteral("Select,Insert"));
    EXPECT_EQ(m.Privileges(QStringLiteral("PARTNER")), (QStringList{QStringLiteral("Select"), QStringLiteral("Insert")}));
    EXPECT_TRUE(m.Has(QStringLiteral("partner"), QStringLiteral("Insert,Select")));
    EXPECT_TRUE(m.Has(QStringLiteral("partner"), QString()));
    EXPECT_FALSE(m.Has(QStringLiteral("partner"), QStringLiteral("Delete")));
    EXPECT_FALSE(m.Has(QStringLiteral("product"), QString()));
}

TEST(SecurityEntities, PartnerReadOnlyMeansItsTablesAndTenImplicitGrants)
{
    TSecurityEntities entities = DefaultSecurityEntities();
    entities[2].Privileges = JoinTicked(true, false, false, false);
    TSecurityModel m;
    EntitiesToModel(entities, m);
    QStringList expected = SplitList(entities[2].Tables);
    expected << QStringLiteral("user") << QStringLiteral("userprivilege") << QStringLiteral("privilege")
             << QStringLiteral("document") << QStringLiteral("documentitem") << QStringLiteral("warehouse")
             << QStringLiteral("bankstatement") << QStringLiteral("bankstatementitem") << QStringLiteral("employee")
             << QStringLiteral("ini");
    EXPECT_EQ(m.Tables(), sorted(expected));
    for (const QString &t : m.Tables())
        EXPECT_EQ(m.Privileges(t), QStringList{QStringLiteral("Select")}) << t.toStdString();

    // Read back: Partner is ticked for reading; so are Opcije and Sigurnost, whose tables are
    // all among Partner's implicit grants. Nothing else is.
    const TSecurityEntities back = EntitiesFromModel(m, ManagedTables());
    for (size_t i = 0; i < back.size(); ++i) {
        if (i <= 2)
            EXPECT_EQ(back[i].Privileges, QStringLiteral("Select")) << back[i].Name.toStdString();
        else
            EXPECT_TRUE(back[i].Privileges.isEmpty()) << back[i].Name.toStdString();
    }
}

TEST(SecurityEntities, EntityWithoutItsImplicitGrantsOpensUnticked)
{
    TSecurityModel m;
    for (const QString &t : SplitList(DefaultSecurityEntities()[5].Tables))
        m.Add(t, QStringLiteral("Select,Insert,Update,Delete"));
    const TSecurityEntities e = EntitiesFromModel(m, ManagedTables());
    EXPECT_TRUE(e[5].Privileges.isEmpty());
    for (int i : ImplicitPositions(e[5]))
        m.Add(ImplicitEntities()[static_cast<size_t>(i)].TableName, ImplicitEntities()[static_cast<size_t>(i)].Privileges);
    EXPECT_EQ(EntitiesFromModel(m, ManagedTables())[5].Privileges, QStringLiteral("Select,Insert,Update,Delete"));
}

TEST(SecurityEntities, TablesMissingFromTheDatabaseCountAsTheSaveCountsThem)
{
    // A database without some of the tables: "Dokument" saved for reading reads back ticked, and
    // saving what was read back asks for no change.
    QSet<QString> existing = ManagedTables();
    existing.remove(QStringLiteral("workingstate")); // one of Dokument's implicit grants
    existing.remove(QStringLiteral("expense"));      // one of its own tables
    for (const char *words : {"Select", "Insert", "Select,Update,Insert,Delete"}) {
        TSecurityEntities ticked = DefaultSecurityEntities();
        ticked[4].Privileges = QLatin1String(words);
        TSecurityModel saved;
        EntitiesToModel(ticked, saved);
        TSecurityModel granted; // what the server holds after the save: existing tables only
        for (const GrantChange &c : PlanGrantChanges(TSecurityModel(), saved, existing))
            granted.Add(c.table, c.privileges.join(QLatin1Char(',')));
        const TSecurityEntities back = EntitiesFromModel(granted, existing);
        for (const QString &w : SplitList(QLatin1String(words)))
            EXPECT_TRUE(SplitList(back[4].Privileges).contains(w)) << words << " " << back[4].Privileges.toStdString();
        TSecurityModel again;
        EntitiesToModel(back, again);
        EXPECT_TRUE(PlanGrantChanges(granted, again, existing).isEmpty()) << words;
    }
    // With no table of its own left, an entity can hold nothing.
    QSet<QString> none = ManagedTables();
    none.remove(QStringLiteral("ledgeritem"));
    TSecurityModel all;
    for (const QString &t : ManagedTables())
        all.Add(t, QStringLiteral("Select,Insert,Update,Delete"));
    EXPECT_TRUE(EntitiesFromModel(all, none)[16].Privileges.isEmpty());
}

TEST(SecurityEntities, TickedWordsJoinInTheCardsOrder)
{
    EXPECT_EQ(JoinTicked(true, true, true, true), QStringLiteral("Select,Update,Insert,Delete"));
    EXPECT_EQ(JoinTicked(false, true, false, true), QStringLiteral("Insert,Delete"));
    EXPECT_EQ(JoinTicked(false, false, false, false), QString());
}

TEST(SecurityEntities, PlanChangesOnlyWhatDiffersOnManagedExistingTables)
{
    TSecurityModel current;
    current.Add(QStringLiteral("partner"), QStringLiteral("Select,Insert,Alter"));
    current.Add(QStringLiteral("subaccount_1"), QStringLiteral("Select"));      // not the suite's: stays
    current.Add(QStringLiteral("user"), QStringLiteral("Select"));              // already right
    current.Add(QStringLiteral("bankaccount"), QStringLiteral("Select,Delete")); // Delete goes
    TSecurityModel desired;
    desired.Add(QStringLiteral("partner"), QStringLiteral("Select,Update"));
    desired.Add(QStringLiteral("user"), QStringLiteral("Select"));
    desired.Add(QStringLiteral("bankaccount"), QStringLiteral("Select"));
    desired.Add(QStringLiteral("vehicle"), QStringLiteral("Select")); // table missing in this database
    const QSet<QString> existing{QStringLiteral("partner"), QStringLiteral("user"), QStringLiteral("bankaccount"),
                                 QStringLiteral("subaccount_1")};

    const QList<GrantChange> plan = PlanGrantChanges(current, desired, existing);
    ASSERT_EQ(plan.size(), 3);
    EXPECT_EQ(plan[0].table, QStringLiteral("bankaccount"));
    EXPECT_FALSE(plan[0].grant);
    EXPECT_EQ(plan[0].privileges, QStringList{QStringLiteral("Delete")});
    EXPECT_EQ(plan[1].table, QStringLiteral("partner"));
    EXPECT_FALSE(plan[1].grant);
    EXPECT_EQ(plan[1].privileges, QStringList{QStringLiteral("Insert")}); // Alter is not ours to take
    EXPECT_EQ(plan[2].table, QStringLiteral("partner"));
    EXPECT_TRUE(plan[2].grant);
    EXPECT_EQ(plan[2].privileges, QStringList{QStringLiteral("Update")});
}

TEST(SecurityEntities, DocumentRightsCoverTheTablesKeptBesideTheDocuments)
{
    // Saving or registering a document also writes the kept number counts and stock-value sums;
    // a user granted the documents right table by table would otherwise fail on the first save.
    const QStringList tables = SplitList(DefaultSecurityEntities()[4].Tables);
    EXPECT_TRUE(tables.contains(QStringLiteral("document")));
    EXPECT_TRUE(tables.contains(QStringLiteral("documentnumbercount")));
    EXPECT_TRUE(tables.contains(QStringLiteral("docfinbalance")));
}
