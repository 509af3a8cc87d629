#pragma once
// Real parts for the updater's tests: signing keys made in the test, deliverable files carrying
// their version marker, a publication folder as the server offers it, and a loopback HTTP server
// (python3's http.server) serving that folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include "UpdatePackaging.h"
#include "UpdaterDM.h"
#include "platform/ProtectedText.h"

namespace updtest {

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(data);
}

// The bytes of a deliverable of that version: its body and the version marker every deliverable
// carries.
inline QByteArray deliverable(const QByteArray &body, const QByteArray &version)
{
    return body + QByteArray("\0TORVANE-FILE-VERSION:", 22) + version + QByteArray(1, '\0');
}

// A fresh Ed25519 key pair written as PEM files.
struct KeyPair
{
    QString privateFile;
    QString publicFile;

    static KeyPair make(const QString &folder, const QString &stem)
    {
        KeyPair k;
        k.privateFile = QDir(folder).filePath(stem + QStringLiteral(".key"));
        k.publicFile = QDir(folder).filePath(stem + QStringLiteral(".pub"));
        EVP_PKEY *key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
        EXPECT_NE(key, nullptr);
        BIO *priv = BIO_new(BIO_s_mem());
        BIO *pub = BIO_new(BIO_s_mem());
        PEM_write_bio_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr);
        PEM_write_bio_PUBKEY(pub, key);
        auto drain = [](BIO *bio) {
            char *data = nullptr;
            const long n = BIO_get_mem_data(bio, &data);
            return QByteArray(data, n);
        };
        writeFile(k.privateFile, drain(priv));
        writeFile(k.publicFile, drain(pub));
        BIO_free(priv);
        BIO_free(pub);
        EVP_PKEY_free(key);
        return k;
    }
};

// A publication folder: files stored as the server offers them and a signed manifest.
class Publication
{
public:
    Publication(const QString &root, const QString &baseUrl) : m_root(root), m_base(baseUrl) {}

    // Publishes Content under Folder/Name.zlib (or Name as given when it does not end in .zlib)
    // and returns the download address.
    QString put(const QString &folder, const QString &name, const QByteArray &content)
    {
        const QString rel = folder + QLatin1Char('/') + name;
        writeFile(QDir(m_root).filePath(rel), name.endsWith(QLatin1String(".zlib")) ? ZlibCompress(content) : content);
        return m_base + rel;
    }
    TUpdateItem &item(const QString &type, const QString &name, const QString &version, const QByteArray &content,
                      const QString &installpath)
    {
        TUpdateItem it;
        it.itemtype = type;
        it.name = name;
        it.version = version;
        it.installpath = installpath;
        it.downloadpath = put(type, name + QStringLiteral(".zlib"), content);
        it.sha256 = Sha256Hex(content);
        items << it;
        return items.last();
    }
    void addFile(TUpdateItem &it, const QString &name, const QByteArray &content, const QString &installDir,
                 const QString &prompt = {})
    {
        TUpdateFile f;
        f.prompt = prompt;
        f.downloadpath = put(QStringLiteral("addfiles"), name + QStringLiteral(".zlib"), content);
        f.installpath = installDir + name;
        f.sha256 = Sha256Hex(content);
        it.file << f;
    }
    // Writes the manifest and its signature.
    void sign(const QString &keyFile)
    {
        const QByteArray manifest = PublishedManifestText(items);
        writeFile(QDir(m_root).filePath(QStringLiteral("vnrtorvaneupdate.xml")), manifest);
        QByteArray signature;
        QString error;
        ASSERT_TRUE(SignManifest(manifest, keyFile, signature, error)) << error.toStdString();
        writeFile(QDir(m_root).filePath(QStringLiteral("vnrtorvaneupdate.xml.sig")), signature);
    }
    QString path(const QString &rel) const { return QDir(m_root).filePath(rel); }

    QList<TUpdateItem> items;

private:
    QString m_root;
    QString m_base;
};

// python3's http.server on 127.0.0.1, serving Root, for the life of the object.
class HttpServer
{
public:
    explicit HttpServer(const QString &root)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral("python3"), {QStringLiteral("-u"), QStringLiteral("-m"),
                                                   QStringLiteral("http.server"), QStringLiteral("--bind"),
                                                   QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), root,
                                                   QStringLiteral("0")});
        if (!m_process.waitForStarted(10000))
            return;
        static const QRegularExpression serving(QStringLiteral("port (\\d+)"));
        QByteArray out;
        while (m_process.waitForReadyRead(10000)) {
            out += m_process.readAllStandardOutput();
            const auto m = serving.match(QString::fromUtf8(out));
            if (m.hasMatch()) {
                m_port = m.captured(1).toInt();
                break;
            }
        }
    }
    ~HttpServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    int port() const { return m_port; }
    QString url(const QString &path = {}) const
    {
        return QStringLiteral("http://127.0.0.1:%1/").arg(m_port) + path;
    }

private:
    QProcess m_process;
    int m_port = 0;
};

// Keeps protected secrets of a test out of the user's own key file.
struct ProtectionKeyScope
{
    QTemporaryDir dir;
    ProtectionKeyScope() { pel::setProtectionKeyPath(dir.filePath(QStringLiteral("key"))); }
    ~ProtectionKeyScope() { pel::setProtectionKeyPath(QString()); }
};

} // namespace updtest
