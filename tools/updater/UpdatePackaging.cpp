/*
 * Hashes, compresses and signs what an update carries, and inflates and checks the same on the
 * receiving side. Signing and checking both work on the raw manifest bytes and pass the signature
 * on as Base64 text, while compression and inflation are a matching pair of zlib streams. The
 * functions share no state of their own. The signature code does use OpenSSL's error queue, which
 * it empties when it takes an error text from it or ends its search through the keys. Failures
 * come back as an empty array or as false.
 */
#include "UpdatePackaging.h"

#include <QCryptographicHash>
#include <QFile>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <zlib.h>

#include <memory>
#include <vector>

namespace {

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

// Both kinds hash the message as part of signing, which is why the init calls below pass no
// digest. A key of another kind, such as RSA, would not fit that calling form.
bool signatureKey(EVP_PKEY *key)
{
    const int id = EVP_PKEY_get_base_id(key);
    return id == EVP_PKEY_ED25519 || id == EVP_PKEY_ED448;
}

// Takes the oldest queued error and drops the rest, so that a later failure does not report a
// stale one. Empty when nothing was queued.
QString opensslError()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (!code)
        return {};
    char buffer[256] = {};
    ERR_error_string_n(code, buffer, sizeof buffer);
    return QString::fromLatin1(buffer);
}

bool readFile(const QString &path, QByteArray &data, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    data = file.readAll();
    return true;
}

} // namespace

QString Sha256Hex(const QByteArray &Data)
{
    return QString::fromLatin1(QCryptographicHash::hash(Data, QCryptographicHash::Sha256).toHex());
}

QByteArray ZlibCompress(const QByteArray &Data)
{
    // compressBound gives the worst-case size, so the buffer cannot prove too small. compress2
    // then overwrites size with the length really written, and the array is cut to it. Even empty
    // input yields a few bytes of stream, so an empty result means failure.
    uLongf size = compressBound(uLong(Data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(Data.constData()),
                  uLong(Data.size()), Z_BEST_COMPRESSION)
        != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

bool ZlibDecompress(const QByteArray &Stream, QByteArray &Result, qint64 Limit)
{
    Result.clear();
    z_stream z = {};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Stream.constData()));
    z.avail_in = uInt(Stream.size());
    char chunk[64 * 1024];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        const qsizetype produced = qsizetype(sizeof chunk - z.avail_out);
        // Tested before appending, so Result never grows past Limit. With a Limit of 100000, a
        // first full chunk of 65536 fits, and a second would make 131072 and ends the loop. The
        // error code set here just has to differ from Z_STREAM_END.
        if (Result.size() + produced > Limit) {
            rc = Z_MEM_ERROR;
            break;
        }
        Result.append(chunk, produced);
        if (rc == Z_OK && produced == 0 && z.avail_in == 0) {
            rc = Z_DATA_ERROR; // the stream ends before its end mark
            break;
        }
    }
    // Input left over after the end mark counts as damage too, and a failed call hands back no
    // partial data.
    const bool ok = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!ok)
        Result.clear();
    return ok;
}

bool SignManifest(const QByteArray &Manifest, const QString &KeyFile, QByteArray &SignatureText, QString &Error)
{
    SignatureText.clear();
    QByteArray pem;
    if (!readFile(KeyFile, pem, Error))
        return false;
    // The BIO reads straight from pem without copying it, so pem must outlive it.
    Bio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
    PKey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    if (!key || !signatureKey(key.get())) {
        Error = QStringLiteral("nije ključ Ed25519 ili Ed448 %1").arg(opensslError()).trimmed();
        return false;
    }
    MdCtx ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    size_t length = 0;
    const auto *data = reinterpret_cast<const unsigned char *>(Manifest.constData());
    // The first EVP_DigestSign has no output buffer and only asks for the signature's length; the
    // second one signs. For Ed25519 that is 64 bytes, or 88 characters of Base64.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(ctx.get(), nullptr, &length, data, size_t(Manifest.size())) != 1) {
        Error = opensslError();
        return false;
    }
    std::vector<unsigned char> signature(length);
    if (EVP_DigestSign(ctx.get(), signature.data(), &length, data, size_t(Manifest.size())) != 1) {
        Error = opensslError();
        return false;
    }
    SignatureText = QByteArray(reinterpret_cast<const char *>(signature.data()), qsizetype(length)).toBase64();
    return true;
}

bool VerifyManifestSignature(const QByteArray &Manifest, const QByteArray &SignatureText, const QString &KeysFile,
                             QString &Error)
{
    const QByteArray signature = QByteArray::fromBase64(SignatureText.trimmed());
    if (signature.isEmpty()) {
        Error = QStringLiteral("prazan potpis");
        return false;
    }
    QByteArray pem;
    if (!readFile(KeysFile, pem, Error))
        return false;
    Bio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
    int keys = 0;
    // Each pass reads the next key of the file, and the first read that gives none, normally at
    // the end of the file, stops the loop. Keys of other kinds are skipped and not counted, so the
    // closing message can tell a file without usable keys from a signature that matches none.
    while (true) {
        PKey key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
        if (!key)
            break;
        if (!signatureKey(key.get()))
            continue;
        ++keys;
        MdCtx ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        // A fresh context serves each key. The result is compared with 1 because a mismatch gives
        // 0 and other errors can be negative, which a plain truth test would accept.
        if (ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1
            && EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                                size_t(signature.size()), reinterpret_cast<const unsigned char *>(Manifest.constData()),
                                size_t(Manifest.size()))
                == 1) {
            ERR_clear_error();
            return true;
        }
    }
    // Running off the end of the file leaves an error in OpenSSL's queue, which must not surface
    // in a later message.
    ERR_clear_error();
    Error = keys ? QStringLiteral("potpis ne odgovara") : QStringLiteral("datoteka nema javni ključ");
    return false;
}
