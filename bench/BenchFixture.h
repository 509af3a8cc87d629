// The wizards' benchmarks share one data set: 10 warehouses, 3 tax rates, 50,000 products stocked
// in every warehouse, a 100,000-row benchrow table and a 10,000-row product import file.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "TestDatabase.h"

namespace torvane::bench {

// Loads the data through server-side INSERT ... SELECT statements over sequence tables, then
// writes the import file from a loop. The product, stock, tax and warehouse tables must already
// exist, while benchrow is created here, so it can run once per database.
inline void fillWizardData(torvane::test::TestDatabase &db, const QString &importFile)
{
    db.exec(QStringLiteral("INSERT INTO warehouse (name) SELECT CONCAT('Magacin ', seq) FROM seq_1_to_10"));
    db.exec(QStringLiteral("INSERT INTO tax (name, value) VALUES ('Bez', 0), ('Niža', 10), ('Opšta', 20)"));
    // 1 + seq % 3 yields tax ids 1 to 3, which relies on the three tax rows just inserted having
    // received those ids.
    db.exec(QStringLiteral("INSERT INTO product (productid, name, code, barcode, type, price, taxid, unitname) "
                           "SELECT seq, CONCAT('Proizvod ', seq), CONCAT('C', seq), CONCAT('860', seq), 'r', seq / 7, "
                           "1 + seq % 3, 'kom' FROM seq_1_to_50000"));
    // The unconditioned join gives 500,000 rows. Amounts run from 0 to 8, so some fall below the
    // minimum of 3 and none exceeds 10.
    db.exec(QStringLiteral("INSERT INTO productwarehouse (productid, warehouseid, amount, minstock, maxstock) "
                           "SELECT p.seq, w.seq, (p.seq + w.seq) % 9, 3, 10 FROM seq_1_to_50000 AS p, seq_1_to_10 AS w"));
    db.exec(QStringLiteral(
        "CREATE TABLE benchrow (benchrowid INT PRIMARY KEY, code VARCHAR(20), name VARCHAR(80), price DECIMAL(14,4), "
        "amount DOUBLE, made DATE, stamp DATETIME, groupid INT, status CHAR(1), note VARCHAR(200))"));
    db.exec(QStringLiteral(
        "INSERT INTO benchrow SELECT seq, CONCAT('A', seq), CONCAT('Artikal broj ', seq, ' čšž'), seq / 7, seq * 1.5, "
        "'2026-01-01' + INTERVAL (seq % 365) DAY, '2026-01-01 08:00:00' + INTERVAL seq SECOND, seq % 50, 'n', "
        "REPEAT('x', seq % 40) FROM seq_1_to_100000"));
    // 10,000 import rows: half update products by code, half are new.
    QByteArray csv = "sifra,barkod,ime,stranoime,cena,stopa,jm,tip,proizvodjac,sifraproizvodjaca,moneta,ulaznamoneta\n";
    for (int i = 0; i < 10000; ++i) {
        // Odd i gives codes C40001 to C49999, which exist; even i gives C100000 to C109998, beyond
        // the 50,000 loaded.
        const int code = i % 2 ? 40000 + i : 100000 + i;
        csv += QStringLiteral("C%1,,Uvezeni proizvod %1,Imported %1,%2,2,kom,r,Proizvođač,M%1,,\n")
                   .arg(code)
                   .arg(10 + i % 100)
                   .toUtf8();
    }
    QFile f(importFile);
    f.open(QIODevice::WriteOnly);
    f.write(csv);
}

} // namespace torvane::bench
