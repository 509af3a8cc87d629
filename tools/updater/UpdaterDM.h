#pragma once
// The update manifest: the list of deliverable files with their versions, where to download them
// and where to install them. The updater describes the installed files in one (the local
// manifest) and reads the published one from the update server; publishing writes the latter.

#include <QByteArray>
#include <QList>
#include <QString>

// One add-file of an item (AddfilesCDS).
struct TUpdateFile
{
    QString prompt;
    QString downloadpath;
    QString installpath;
    // SHA-256 (hex) of the installed file's bytes; carried by the published manifest only.
    QString sha256;
};

// One item (ItemCDS).
struct TUpdateItem
{
    QString prompt;
    QString itemtype;
    QString name;
    QString version;
    QString downloadpath;
    QString installpath;
    QString sha256;
    QList<TUpdateFile> file;
};

// The manifest data module (UpdaterCDS with its nested items and add-files).
class TUpdaterDM
{
public:
    // Field widths of the manifest's datasets: names and versions are cut to them on loading, in
    // both manifests alike, so that items keep matching.
    static constexpr int NameWidth = 20;
    static constexpr int VersionWidth = 15;

    // Reads a manifest text. False on any error (malformed XML, a document type declaration, a
    // root or items element missing); the data module is then empty.
    bool LoadFromXML(const QByteArray &Text);

    QString version;
    QList<TUpdateItem> item;

    // The item of that name (exact case), or none.
    const TUpdateItem *FindItem(const QString &Name) const;
};

// The text forms. Lines are separated by a carriage return alone; names, versions and paths are
// escaped only where they hold '&', '<', '>' or '"', so ordinary manifests read exactly as before.
QByteArray LocalManifestText(const QList<TUpdateItem> &Items);
QByteArray PublishedManifestText(const QList<TUpdateItem> &Items);

// Decodes the HTML character references of a prompt (&amp; &lt; &#269; ...).
QString DecodeHtmlCharacters(const QString &Text);
