#pragma once
// Small text routines every module uses: escaping of values placed into SQL text, the one-line
// form of multi-line ini values, date texts of the database, windows-1250/1251 boundary
// conversions and transliteration, the proxy for HTTP clients, the EAN-13 check digit and a
// message box with a list. None of them keeps state.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "pelcommon_export.h"
#include "platform/Dialogs.h"

// Every backslash doubled, then every single quote preceded by a backslash; nothing else changes.
// The caller puts the result between single quotes.
PELCOMMON_EXPORT QString AddSlashes(const QString &S);

// Line breaks (CR LF, or a bare LF or CR) become the four characters \n\r and the whole is
// enclosed in double quotes, so the text fits on one settings line.
PELCOMMON_EXPORT QString EncodeMemoStr(const QString &S);
// The inverse: one pair of enclosing double quotes is dropped and \n\r groups become CR LF.
PELCOMMON_EXPORT QString DecodeMemoStr(const QString &S);

// SQL up to its first "WHERE" (case-sensitive; all of it when there is none), followed by
// "WHERE " and Condition when Condition is not empty. Whatever followed that WHERE is dropped.
PELCOMMON_EXPORT QString ChangeSQLCondition(const QString &SQL, const QString &Condition);

// "yyyy-mm-dd"; any other length gives 30 December 1899; an impossible date throws pel::Error.
PELCOMMON_EXPORT QDate MyDateStrToDate(const QString &S);
// "yyyy-mm-dd hh:nn:ss"; any other length gives 30 December 1899 0:00.
PELCOMMON_EXPORT QDateTime MyDateTimeStrToDateTime(const QString &S);

// UTF-8 bytes with the ten Serbian Latin letters (Š Đ Č Ć Ž š đ č ć ž) put in their
// windows-1250 codes; every other byte stays as it is.
PELCOMMON_EXPORT QByteArray UTF8To1250(const QByteArray &S);
// UTF-8 bytes with the 60 letters of the Serbian Cyrillic alphabet put in their windows-1251
// codes; every other byte stays as it is.
PELCOMMON_EXPORT QByteArray UTF8To1251(const QByteArray &S);

// Serbian Cyrillic to Latin (Љ Lj, Њ Nj, Џ Dž, Ђ Dj, ђ đ); other characters stay.
PELCOMMON_EXPORT QString Win1251ToWin1250(const QString &S);
// The same over windows-1251 bytes, giving windows-1250 bytes.
PELCOMMON_EXPORT QByteArray Win1251ToWin1250(const QByteArray &S);

// Š Č Ć Ž š đ č ć ž to the placeholders {1250SHC} ... (Đ has none) and back.
PELCOMMON_EXPORT QString DecodeWin1250Spec(const QString &S);
PELCOMMON_EXPORT QString EncodeWin1250Spec(const QString &S);
// The letters windows-1252 lacks (Đ Č Ć đ č ć) to plain letters; Š Ž š ž stay.
PELCOMMON_EXPORT QString Win1250ToWin1252(const QString &S);
// All ten special letters to plain ASCII letters (bank export files).
PELCOMMON_EXPORT QString Win1250ToLatin(const QString &S);

// The proxy an HTTP client should use for Protocol ("http", "https", "ftp"). The proxy list comes
// from the local settings (section "Internet", key "ProxyServer", in the form
// "http=host:port;https=host:port" or "host:port" for every protocol) or, when that is empty,
// from the environment (<protocol>_proxy, then all_proxy). Host is empty and Port 0 when there is
// no usable proxy for Protocol.
PELCOMMON_EXPORT void GetProxyServer(const QString &Protocol, QString &Host, int &Port);
// The parsing step alone, over a given proxy list.
PELCOMMON_EXPORT void ParseProxyList(const QString &List, const QString &Protocol, QString &Host, int &Port);
// The proxy list that GetProxyServer parses: from the given settings file (the program's own by
// default), else from the environment.
PELCOMMON_EXPORT QString SystemProxyList();
PELCOMMON_EXPORT QString SystemProxyList(const QString &SettingsFile);

// The twelve digits of Code with the EAN-13 check digit appended; a non-digit or a shorter code
// throws pel::Error.
PELCOMMON_EXPORT QString Barcode12ToEan13(const QString &Code);

// A message box with a read-only, scrollable list of lines under the message (both scroll bars,
// no word wrap), 250 pixels high; returns the pel::ModalResult of the button pressed. HelpCtx is
// kept for callers that pass one. Through a test provider it arrives as one message whose text
// is the message, a blank line and the lines.
PELCOMMON_EXPORT int MessageDlgStrings(const QString &Msg, pel::MessageKind DlgType, pel::Buttons Buttons, int HelpCtx,
                                       const QStringList &Strings);
