#pragma once
// The modal prompts every module uses. Each creates its form, shows it modally and frees it.
// Message boxes and the folder browser go through the dialog seam (platform/Dialogs.h).

#include <QDate>
#include <QDateTime>
#include <QString>

#include "pelcommon_export.h"

enum TCodeOrBarcode { cbCode, cbBarcode };

// "Šta želite da uradite sa ovim poljem?" ("Opcije izmene") with "&Promeni" (0), "&Očisti" (1)
// and cancel (2, also for closing the box).
PELCOMMON_EXPORT int ChangeOptions();

// "Izaberite datum" opened on Date, or on today when Date is not after 31.12.1899. True with the
// chosen date on "&U redu"; false on "&Otkaži" with Date untouched.
PELCOMMON_EXPORT bool GetDate(QDate &Date);
// The same prompt with the time field, opened on DateTime or now.
PELCOMMON_EXPORT bool GetDateTime(QDateTime &DateTime);

// The on-screen keypad "Unesite vrednost" with Caption above the number; true with Value set.
PELCOMMON_EXPORT bool GetFloat(double &Value, const QString &Caption);

// "Promena lozinke": the new password typed twice; true with Password set.
PELCOMMON_EXPORT bool ChangePassword(QString &Password);

// "Kod ili barkod": how products are recognised; cbCode when the box is closed otherwise.
PELCOMMON_EXPORT TCodeOrBarcode GetCodeOrBarcode();

// The folder browser titled Title; the chosen folder, empty when cancelled. Flags are the Windows
// folder browser's options; no caller in the suite sets any, so they do not change the dialog.
PELCOMMON_EXPORT QString BrowseDialog(const QString &Title, int Flags = 0);
// The folder browser opened on Folder; true with Folder set to the choice.
PELCOMMON_EXPORT bool BrowseDialog(const QString &Title, QString &Folder);
