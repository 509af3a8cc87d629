// What a backup's SQL may hold before any of it reaches the server.
#include <gtest/gtest.h>

#include "DBDumping.h"
#include "DBDumpingCheck.h"
#include "platform/Format.h"

using namespace security;

namespace {

// The shapes the dump tool writes, with values that look like SQL inside strings.
const QByteArray Header = QByteArrayLiteral(
    "/*M!999999\\- enable the sandbox mode */ \n"
    "-- MariaDB dump 10.19  Distrib 10.11.19-MariaDB, for debian-linux-gnu (x86_64)\n"
    "--\n"
    "-- Host: localhost    Database: pellora\n"
    "-- ------------------------------------------------------\n"
    "\n"
    "/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n"
    "/*!40101 SET NAMES utf8mb4 */;\n"
    "/*!40103 SET @OLD_TIME_ZONE=@@TIME_ZONE */;\n"
    "/*!40103 SET TIME_ZONE='+00:00' */;\n"
    "/*!40014 SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0 */;\n"
    "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;\n"
    "/*M!100616 SET @OLD_NOTE_VERBOSITY=@@NOTE_VERBOSITY, NOTE_VERBOSITY=0 */;\n"
    "\n"
    "DROP TABLE IF EXISTS `ini`;\n"
    "/*!40101 SET @saved_cs_client     = @@character_set_client */;\n"
    "/*!40101 SET character_set_client = utf8mb4 */;\n"
    "CREATE TABLE `ini` (\n"
    "  `iniid` int(11) NOT NULL AUTO_INCREMENT,\n"
    "  `value` mediumtext DEFAULT NULL COMMENT 'a; DROP DATABASE x',\n"
    "  `changed` timestamp NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(),\n"
    "  `amount` decimal(18,2) NOT NULL DEFAULT 0.00,\n"
    "  PRIMARY KEY (`iniid`),\n"
    "  KEY `ini_value` (`value`(20))\n"
    ") ENGINE=InnoDB AUTO_INCREMENT=3 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;\n"
    "/*!40101 SET character_set_client = @saved_cs_client */;\n"
    "\n"
    "LOCK TABLES `ini` WRITE;\n"
    "/*!40000 ALTER TABLE `ini` DISABLE KEYS */;\n"
    "INSERT INTO `ini` (`iniid`, `value`, `changed`, `amount`) VALUES "
    "(1,'O\\'Brien \\\\ d.o.o.; \\\\! sh -c x','2026-12-16 10:00:00',-1.5e+2),"
    "(2,'it''s -- /* not */ a comment # at all\\n',NULL,0x41),(3,_binary 'x\\0y',NULL,b'1');\n"
    "/*!40000 ALTER TABLE `ini` ENABLE KEYS */;\n"
    "UNLOCK TABLES;\n"
    "DROP TABLE IF EXISTS `user`;\n"
    "CREATE TABLE `user` (`userid` int(11) NOT NULL) ENGINE=InnoDB;\n"
    "/*!40103 SET TIME_ZONE=@OLD_TIME_ZONE */;\n"
    "/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;\n"
    "\n"
    "-- Dump completed on 2026-12-16 10:00:01\n");

// Runs a whole text through a new checker and returns its error, where an empty string means
// accepted. The table list is filled only if the caller passes a pointer.
QString check(const QByteArray &text, QStringList *tables = nullptr)
{
    DumpChecker c;
    // The result of feed can be ignored here, because a refusal stays readable through error()
    // after finish.
    c.feed(text);
    // Needed for what only the end of the text can show, such as a statement without its semicolon
    // or a dump that holds no table.
    c.finish();
    if (tables)
        *tables = c.createdTables();
    return c.error();
}

} // namespace

TEST(DumpCheck, DumpOfTheSuiteIsAcceptedInOnePieceOrByteByByte)
{
    QStringList tables;
    // Also shows that values are not taken for statements: the column comment holds "DROP DATABASE
    // x" and one row holds a shell escape, both inside quotes.
    EXPECT_EQ(check(Header, &tables), QString());
    // Names come without their backticks and in the order in which the dump creates them.
    EXPECT_EQ(tables, (QStringList{QStringLiteral("ini"), QStringLiteral("user")}));
    // Older dumps: no sandbox line, the MySQL header.
    EXPECT_EQ(check(QByteArray(Header).replace("/*M!999999\\- enable the sandbox mode */ \n-- MariaDB dump", "-- MySQL dump")),
              QString());

    // Feeding single bytes splits each comment opener, escape and doubled quote between two calls,
    // so the checker has to carry its state from one call to the next. The result must not depend
    // on how the file is cut into blocks.
    DumpChecker bytes;
    for (const char c : Header)
        ASSERT_TRUE(bytes.feed(&c, 1));
    EXPECT_TRUE(bytes.finish());
    EXPECT_EQ(bytes.createdTables(), tables);
}

TEST(DumpCheck, AnythingButTablesAndRowsOfThisDatabaseIsRefused)
{
    struct Case
    {
        const char *what;
        QByteArray text;
    };
    // The last groups matter because the checker and the server must agree on where a string ends.
    // With NO_BACKSLASH_ESCAPES the server ends 'a\' at the second quote, while a reader that
    // honours the backslash goes on past it. In gbk the bytes 0xBF 0x5C are one character, yet
    // byte by byte the second looks like a backslash. Setting such a mode through a variable has
    // the same effect, so that form is listed too.
    const Case cases[] = {
        {"shell", "\\! sh -c 'touch /tmp/torvane_pwned'\n"},
        {"shell after a statement", "UNLOCK TABLES; \\! id\n"},
        {"client command word", "system id;\n"},
        {"source", "source /etc/passwd;\n"},
        {"use", "USE other;\n"},
        {"delimiter", "DELIMITER ;;\n"},
        {"drop database", "DROP DATABASE other;\n"},
        {"hidden in an executable comment", "/*!40101 DROP DATABASE other */;\n"},
        {"statement end inside an executable comment", "/*!40101 SET NAMES utf8mb4; DROP DATABASE other */;\n"},
        {"create user", "CREATE USER 'evil'@'%' IDENTIFIED BY 'x';\n"},
        {"grant", "GRANT ALL ON *.* TO 'evil'@'%';\n"},
        {"password", "SET PASSWORD = PASSWORD('x');\n"},
        {"global setting", "SET GLOBAL general_log = 1;\n"},
        {"another database's table", "INSERT INTO `other`.`partner` VALUES (1);\n"},
        {"drop another database's table", "DROP TABLE IF EXISTS other.partner;\n"},
        {"insert from a query", "INSERT INTO `ini` SELECT * FROM other.ini;\n"},
        {"function in the rows", "INSERT INTO `ini` VALUES (LOAD_FILE('/etc/passwd'));\n"},
        {"file engine", "CREATE TABLE `t` (a INT) ENGINE=CONNECT TABLE_TYPE=CSV FILE_NAME='/etc/passwd';\n"},
        {"data directory", "CREATE TABLE `t` (a INT) ENGINE=InnoDB DATA DIRECTORY='/tmp';\n"},
        {"table from a query", "CREATE TABLE `t` AS SELECT * FROM other.partner;\n"},
        {"outfile", "SELECT * FROM `ini` INTO OUTFILE '/tmp/x';\n"},
        {"local file", "LOAD DATA LOCAL INFILE '/etc/passwd' INTO TABLE `ini`;\n"},
        {"routine", "CALL p();\n"},
        {"trigger", "/*!50003 CREATE*/ /*!50003 TRIGGER t BEFORE INSERT ON ini FOR EACH ROW SET @x=1 */;\n"},
        {"view", "/*!50001 CREATE VIEW `v` AS SELECT 1 */;\n"},
        {"backslashes stop escaping", "/*!40101 SET SQL_MODE='NO_BACKSLASH_ESCAPES' */;\n"},
        {"... through a variable", "SET @m='TRADITIONAL,NO_BACKSLASH_ESCAPES';\nSET SQL_MODE=@m;\n"},
        {"double quotes naming things", "SET SQL_MODE='ANSI';\n"},
        {"multi-byte character set", "SET NAMES gbk;\n"},
        {"... through a variable", "SET @c='sjis';\nSET character_set_client = @c;\n"},
        {"control character", "UNLOCK TABLES\x01;\n"},
        {"unfinished string", "INSERT INTO `ini` VALUES ('x);\n"},
        {"unfinished statement at the end", "DROP TABLE IF EXISTS\n"},
    };
    for (const Case &c : cases) {
        // Each text follows a complete valid dump, so the refusal can only come from the added
        // statement and not from a missing header or table.
        const QString error = check(Header + c.text);
        // The raw template is compared with a finished message, so only its first 40 characters
        // are used, which come before the parts that are filled in.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(BKP_FORBIDDEN_STMT).left(40))) << c.what << ": " << error.toStdString();
    }
    // The message names the line and the statement.
    EXPECT_EQ(check(Header + "DROP DATABASE other;\n"),
              pel::Format(QString::fromUtf8(BKP_FORBIDDEN_STMT), {Header.count('\n') + 1, QStringLiteral("DROP DATABASE")}));
}

TEST(DumpCheck, FilesThatAreNoDumpAreRefusedAsSuch)
{
    // Being recognised as a dump comes before judging statements: the third text holds a DROP
    // DATABASE and still gets this message, as it lacks the dump header. The fourth has the header
    // but no table, so the header alone is not enough.
    const QByteArray cases[] = {
        "",
        "INSERT INTO no_such_table VALUES (1);\n",
        "/*M!999999\\- enable the sandbox mode */\nDROP DATABASE x;\n",
        "-- MariaDB dump 10.19\n-- nothing else\n",
        QByteArray(4096, 'x'),
    };
    for (const QByteArray &text : cases)
        EXPECT_EQ(check(text), QString::fromUtf8(BKP_NOT_SUITE_DUMP)) << text.left(60).constData();
}

TEST(DumpCheck, InflationIsBoundByFreeSpaceAndRatio)
{
    // 64 bits wide, since 100 * 1024 * MB is 107,374,182,400 and would not fit into an int.
    constexpr qint64 MB = 1024 * 1024;
    struct Case
    {
        qint64 compressed, free, limit;
    };
    // The limit is the compressed size times the ratio, raised to the floor for small files and
    // then cut to the free space less the reserve. Each row lets a different part decide. In the
    // last one, 10 MB free is less than the reserve, so the difference would be negative and the
    // limit is 0 instead.
    const Case cases[] = {
        {10 * 1024, 100 * 1024 * MB, TBackupRestore::MinInflateAllowance}, // a small file: the floor
        {10 * MB, 100 * 1024 * MB, 10 * MB * TBackupRestore::MaxInflateRatio},
        {10 * MB, 500 * MB, 500 * MB - TBackupRestore::FreeSpaceReserve}, // the disk is the bound
        {10 * MB, 10 * MB, 0},                                             // below the reserve: nothing
    };
    // Both inputs are printed because the rows have no names to tell them apart.
    for (const Case &c : cases)
        EXPECT_EQ(TBackupRestore::InflateLimit(c.compressed, c.free), c.limit) << c.compressed << " " << c.free;
}
