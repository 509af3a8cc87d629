#pragma once
// The national bank's exchange list and rate pages as the tests serve them.

#include <QByteArray>

// EUR and USD with middle rates, GBP without one, JPY (no such currency in the tests' register).
inline QByteArray nbsListXml(const char *eurMiddle = "117,1523")
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<kursna_lista>
  <broj>245</broj>
  <datum_primene>18.12.2026.</datum_primene>
  <vrsta>srednji kurs</vrsta>
  <napomena>Kursna lista NBS</napomena>
  <valuta><sifra_num>978</sifra_num><naziv_zemlje>EMU</naziv_zemlje><sifra_alfa3>EUR</sifra_alfa3><paritet>1</paritet>
    <kupovni>116,8009</kupovni><srednji>)") + eurMiddle + R"(</srednji><prodajni>117,5037</prodajni></valuta>
  <valuta><sifra_num>840</sifra_num><naziv_zemlje>SAD</naziv_zemlje><sifra_alfa3>USD</sifra_alfa3><paritet>1</paritet>
    <kupovni>108,1</kupovni><srednji>108,4321</srednji><prodajni>108,7</prodajni></valuta>
  <valuta><sifra_num>826</sifra_num><naziv_zemlje>Velika Britanija</naziv_zemlje><sifra_alfa3>GBP</sifra_alfa3>
    <paritet>1</paritet><kupovni></kupovni><srednji></srednji><prodajni></prodajni></valuta>
  <valuta><sifra_num>392</sifra_num><naziv_zemlje>Japan</naziv_zemlje><sifra_alfa3>JPY</sifra_alfa3><paritet>100</paritet>
    <kupovni>71,0</kupovni><srednji>71,2</srednji><prodajni>71,4</prodajni></valuta>
</kursna_lista>
)";
}

// The indicative page sending the reader to the middle-rate page for both currencies.
inline QByteArray indicativePage()
{
    return "<html><body><table><tr><td>>EUR</td><td>>indikativni kurs</td></tr>"
           "<tr><td>>USD</td><td>>indikativni kurs</td></tr></table></body></html>";
}

inline QByteArray middlePage()
{
    return "<html><body><table>"
           "<tr><td>978</td><td>>EUR</td><td>1</td><td>117,1750</td></tr>"
           "<tr><td>840</td><td>>USD</td><td>1</td><td>100,2500</td></tr>"
           "</table></body></html>";
}
