#pragma once
// What keeps a published update trustworthy on its way: the detached signature of the manifest
// (Ed25519, checked against the publisher's public keys shipped with the program), the SHA-256 of
// every file that the signed manifest names, and the zlib streams (RFC 1950) the files travel in.

#include <QByteArray>
#include <QString>

// Lower-case hex SHA-256 of Data.
QString Sha256Hex(const QByteArray &Data);

// One zlib stream of the whole of Data.
QByteArray ZlibCompress(const QByteArray &Data);
// Inflates one zlib stream; false for a damaged stream, trailing bytes, or a result larger than
// Limit bytes (a small download must not grow into any size in memory).
bool ZlibDecompress(const QByteArray &Stream, QByteArray &Result, qint64 Limit = qint64(1) << 30);

// The signature file beside the manifest holds the Base64 text of the signature.
// Signs Manifest with the private key in the PEM file KeyFile (Ed25519 or Ed448).
bool SignManifest(const QByteArray &Manifest, const QString &KeyFile, QByteArray &SignatureText, QString &Error);
// True when SignatureText is a signature of Manifest by one of the public keys in the PEM file
// KeysFile (several keys let a publisher change keys without stranding installations).
bool VerifyManifestSignature(const QByteArray &Manifest, const QByteArray &SignatureText, const QString &KeysFile,
                             QString &Error);
