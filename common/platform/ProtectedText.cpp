/*
 * Encrypts short secrets with AES-256-GCM under a key kept in a file of the user's own, and
 * decrypts them again. protectText() creates the key file on first use, while unprotectText() only
 * reads it. The stored text is a mark followed by the Base64 of nonce, ciphertext and tag, in that
 * order. Failures while encrypting throw; those while decrypting give an empty string.
 */
#include "platform/ProtectedText.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Errors.h"

namespace pel {

namespace {

constexpr int KeySize = 32;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;
// Tells encrypted text from plain. With a different mark, values already stored would be returned
// as if they were plain text.
const QString Mark = QStringLiteral("v1:");

// A static inside a function exists from its first use, whatever the order of start-up. Empty
// means the default path.
QString &keyPathOverride()
{
    static QString path;
    return path;
}

// Returns an empty array for a file that is missing, unreadable or of the wrong length, but throws
// for one with the wrong owner or mode.
QByteArray readKey(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A key that others may read is no protection: refuse it rather than use it.
    struct stat st {};
    // The open handle is examined, not the path, so the file checked is the one read. Mode 0640
    // leaves 040 under the mask and is refused; 0600 leaves 0.
    if (::fstat(file.handle(), &st) != 0 || (st.st_mode & 077) != 0 || st.st_uid != ::geteuid())
        throw Error(QStringLiteral("Datoteka ključa \"%1\" sme biti čitljiva samo vlasniku.").arg(path));
    // One byte more than needed is asked for, so a longer file gives 33 bytes and is rejected
    // instead of being cut to 32.
    const QByteArray key = file.read(KeySize + 1);
    return key.size() == KeySize ? key : QByteArray();
}

QByteArray loadOrCreateKey(bool create)
{
    const QString path = protectionKeyPath();
    QByteArray key = readKey(path);
    if (!key.isEmpty() || !create)
        return key;
    QDir().mkpath(QFileInfo(path).absolutePath());
    key.resize(KeySize);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), KeySize) != 1)
        throw Error(QStringLiteral("Ključ za zaštitu lozinke ne može da se napravi."));
    // Created with 0600 from the start and never replaced, so a second program that raced us
    // simply reads the winner's key.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // The open also fails on an existing file of the wrong length. That file yields no key and
        // is left in place, so the call throws.
        key = readKey(path);
        if (key.isEmpty())
            throw Error(QStringLiteral("Ključ za zaštitu lozinke ne može da se zapiše u \"%1\".").arg(path));
        return key;
    }
    // The key must be on disk before text encrypted with it is handed out; without the key that
    // text cannot be read.
    const bool written = ::write(fd, key.constData(), KeySize) == KeySize && ::fsync(fd) == 0;
    ::close(fd);
    // A partly written file would be rejected by readKey() and, because of O_EXCL, block every
    // later attempt to create one.
    if (!written) {
        ::unlink(native.constData());
        throw Error(QStringLiteral("Ključ za zaštitu lozinke ne može da se zapiše u \"%1\".").arg(path));
    }
    return key;
}

// Frees the context on every way out, including a throw. The pointer may be null, which the
// callers test first.
struct CipherContext
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

} // namespace

QString protectionKeyPath()
{
    if (!keyPathOverride().isEmpty())
        return keyPathOverride();
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/torvane/secret.key");
}

void setProtectionKeyPath(const QString &path)
{
    keyPathOverride() = path;
}

bool isProtectedText(const QString &stored)
{
    return stored.startsWith(Mark);
}

QString protectText(const QString &secret)
{
    // An empty secret stays empty and does not cause a key to be made.
    if (secret.isEmpty())
        return {};
    const QByteArray key = loadOrCreateKey(true);
    const QByteArray plain = secret.toUtf8();
    // A new random nonce for each call, since GCM breaks down when one is repeated under the same
    // key. The same secret therefore gives different text each time.
    QByteArray nonce(NonceSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), NonceSize) != 1)
        throw Error(QStringLiteral("Lozinka ne može da se zaštiti."));
    QByteArray cipher(plain.size() + 16, '\0');
    QByteArray tag(TagSize, '\0');
    CipherContext c;
    int len = 0;
    int total = 0;
    // The chain stops at the first failure and its order matters: nonce length before nonce, tag
    // only after the final step. total keeps the count from the update because the final call
    // overwrites len.
    const bool ok = c.ctx && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                              reinterpret_cast<const unsigned char *>(nonce.constData())) == 1
        && EVP_EncryptUpdate(c.ctx, reinterpret_cast<unsigned char *>(cipher.data()), &len,
                             reinterpret_cast<const unsigned char *>(plain.constData()), plain.size()) == 1
        && ((total = len), EVP_EncryptFinal_ex(c.ctx, reinterpret_cast<unsigned char *>(cipher.data()) + total, &len) == 1)
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, TagSize, tag.data()) == 1;
    if (!ok)
        throw Error(QStringLiteral("Lozinka ne može da se zaštiti."));
    // For "abc" the ciphertext is 3 bytes, so 12 + 3 + 16 = 31 bytes become 44 Base64 characters,
    // 47 with the mark.
    cipher.resize(total + len);
    return Mark + QString::fromLatin1((nonce + cipher + tag).toBase64());
}

QString unprotectText(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    // Text without the mark is returned unchanged, so settings stored in plain form still read.
    if (!isProtectedText(stored))
        return stored;
    const QByteArray raw = QByteArray::fromBase64(stored.mid(Mark.size()).toLatin1());
    // Anything under 28 bytes cannot hold nonce and tag, and would make the ciphertext length
    // below negative.
    if (raw.size() < NonceSize + TagSize)
        return {};
    QByteArray key;
    // A key file refused for its owner or mode counts as no key here, so reading does not throw
    // for it.
    try {
        key = loadOrCreateKey(false);
    } catch (const Error &) {
        return {};
    }
    if (key.isEmpty())
        return {};
    const QByteArray nonce = raw.left(NonceSize);
    const QByteArray tag = raw.right(TagSize);
    const QByteArray cipher = raw.mid(NonceSize, raw.size() - NonceSize - TagSize);
    QByteArray plain(cipher.size() + 16, '\0');
    CipherContext c;
    int len = 0;
    int total = 0;
    // The tag has to be set before the final step, which compares it. Until that returns 1 the
    // decrypted bytes are unproven, so a wrong key or altered text ends in an empty string.
    const bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                              reinterpret_cast<const unsigned char *>(nonce.constData())) == 1
        && EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char *>(plain.data()), &len,
                             reinterpret_cast<const unsigned char *>(cipher.constData()), cipher.size()) == 1
        && ((total = len),
            EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, TagSize, const_cast<char *>(tag.constData())) == 1)
        && EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char *>(plain.data()) + total, &len) == 1;
    if (!ok)
        return {};
    plain.resize(total + len);
    return QString::fromUtf8(plain);
}

} // namespace pel
