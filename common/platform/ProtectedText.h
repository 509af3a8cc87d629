#pragma once
// Secrets kept in the local settings file (the FTP password): encrypted with a key that belongs
// to the current user, so the file never holds them in clear and another user cannot read them.
// The key is 32 random bytes in a file only its owner can read (mode 0600) in the per-user
// config folder; it is made on first use.

#include <QString>

#include "pelcommon_export.h"

namespace pel {

// The protected form of a secret, as text for an ini value ("v1:" + base64 of nonce, cipher
// text and tag). An empty secret stays empty. Throws pel::Error when no key can be made.
PELCOMMON_EXPORT QString protectText(const QString &secret);
// The secret back. A value without the "v1:" mark is taken as a secret written by hand in clear
// and returned as it is (the next save protects it). A value that does not decrypt with this
// user's key (another user's, damaged) gives an empty secret.
PELCOMMON_EXPORT QString unprotectText(const QString &stored);
// Whether a stored value is in the protected form.
PELCOMMON_EXPORT bool isProtectedText(const QString &stored);

// The key file; tests point it elsewhere (empty restores the default).
PELCOMMON_EXPORT QString protectionKeyPath();
PELCOMMON_EXPORT void setProtectionKeyPath(const QString &path);

} // namespace pel
