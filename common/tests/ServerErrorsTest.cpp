// Server errors reach the user in Serbian, with the server's own words as the detail.

#include <gtest/gtest.h>

#include "TestDatabase.h"
#include "platform/Connection.h"
#include "platform/Errors.h"

using namespace pel;

namespace {

// The table is made once for the whole suite and its contents are chosen for the errors: row 1 is
// there to be duplicated, and the five-character name is there to be exceeded.
class ServerErrorsTest : public torvane::test::DatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        db().exec(QStringLiteral("CREATE TABLE errrow (errrowid INT PRIMARY KEY, name VARCHAR(5) NOT NULL)"));
        db().exec(QStringLiteral("INSERT INTO errrow VALUES (1, 'a')"));
    }
    // Runs a statement that is expected to fail and returns its error. If it succeeds, the test is
    // marked failed and an empty error is returned, so the caller can go on to its remaining
    // cases.
    static DbError failure(Connection &c, const QString &sql)
    {
        try {
            c.exec(sql);
        } catch (const DbError &e) {
            return e;
        }
        ADD_FAILURE() << "no error from " << sql.toStdString();
        return DbError(QString());
    }
};

TEST_F(ServerErrorsTest, CommonErrorsReadInSerbianWithTheServersWords)
{
    // Accounts belong to the server and not to one database, so the end of the database name keeps
    // this one apart from those of other test databases.
    const QString reader = QStringLiteral("errreader_%1").arg(db().name().right(8));
    db().exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'pw1234'").arg(reader));
    // Only SELECT is granted, which is what makes the INSERT below fail with 1142.
    db().exec(QStringLiteral("GRANT SELECT ON `%1`.* TO '%2'@'%'").arg(db().name(), reader));
    Connection limited;
    limited.open({QString(), 0, torvane::test::server().socket, db().name(), reader, QStringLiteral("pw1234")});
    const auto own = Connection::fromDatabase(db().connection());

    struct Case
    {
        Connection *connection;
        QString sql;
        int code;
        QString text;
        QString serverWords;
    };
    // 'predugo' has 7 characters for a field of 5. The server reports 1406 for that only in strict
    // mode; otherwise it would cut the text and give a warning.
    const Case cases[] = {
        {&limited, QStringLiteral("INSERT INTO errrow VALUES (2, 'b')"), 1142,
         QStringLiteral("Korisnik nema pravo da izvrši ovu radnju."), QStringLiteral("INSERT command denied")},
        {own.get(), QStringLiteral("INSERT INTO errrow VALUES (1, 'b')"), 1062,
         QStringLiteral("Zapis sa istom vrednošću već postoji."), QStringLiteral("Duplicate entry '1'")},
        {own.get(), QStringLiteral("INSERT INTO errrow VALUES (3, 'predugo')"), 1406,
         QStringLiteral("Vrednost je predugačka za polje."), QStringLiteral("Data too long")},
        {own.get(), QStringLiteral("SELECT * FROM nema_je"), 1146, QStringLiteral("Tabela ne postoji u bazi podataka."),
         QStringLiteral("doesn't exist")},
    };
    for (const Case &c : cases) {
        const DbError e = failure(*c.connection, c.sql);
        EXPECT_EQ(e.code(), c.code) << c.sql.toStdString();
        // The message is the Serbian sentence, a line break, the label and then the server's text,
        // so both ends are checked.
        EXPECT_TRUE(e.message().startsWith(c.text + QStringLiteral("\nPoruka servera: "))) << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith(e.serverText())) << e.message().toStdString();
        EXPECT_TRUE(e.serverText().contains(c.serverWords)) << e.serverText().toStdString();
    }
    limited.close();
    // Dropping a database does not remove accounts, so the test has to drop its own.
    db().exec(QStringLiteral("DROP USER '%1'@'%'").arg(reader));
}

TEST_F(ServerErrorsTest, LockedAccountIsRefusedLikeAWrongPassword)
{
    const QString locked = QStringLiteral("errlocked_%1").arg(db().name().right(8));
    // The password used below is the right one, so the lock alone causes the refusal.
    db().exec(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'pw1234' ACCOUNT LOCK").arg(locked));
    Connection c;
    try {
        c.open({QString(), 0, torvane::test::server().socket, db().name(), locked, QStringLiteral("pw1234")});
        // ADD_FAILURE does not leave the test, so the account is still dropped at the end.
        ADD_FAILURE() << "a locked account connected";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isLoginRefused()) << e.code();
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Pogrešno korisničko ime ili lozinka!")));
        EXPECT_TRUE(e.serverText().contains(QStringLiteral("locked"))) << e.serverText().toStdString();
    }
    db().exec(QStringLiteral("DROP USER '%1'@'%'").arg(locked));
}

TEST(ServerErrorText, NumbersWithoutTheirOwnTextStillReadInSerbian)
{
    // An unlisted number is shown in the general sentence. With code 0 and no server text, both
    // the number and the server's line are left out. 2013 is the client library's code for a
    // connection lost during a query.
    EXPECT_EQ(serverErrorMessage(9999, QStringLiteral("Something")),
              QStringLiteral("Greška servera baze podataka (9999).\nPoruka servera: Something"));
    EXPECT_EQ(serverErrorMessage(0, QString()), QStringLiteral("Greška baze podataka."));
    EXPECT_EQ(serverErrorText(2013), QStringLiteral("Veza sa serverom baze podataka je prekinuta."));
}

} // namespace
