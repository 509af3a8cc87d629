// The rendered pages of one report run: a device-independent list of drawing items per page
// (inches and points). The preview, the printer, PDF and the text exports all draw from it, so the
// report itself runs once. Saved as the page-stream file (.ndr) and read back by the preview.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

#include "engine/ReportModel.h"
#include "pelreport_export.h"

class QIODevice;
class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace pel {

struct PELREPORT_EXPORT PageItem {
    enum Type : quint8 { Text, Memo, Line, Rect, Image };
    Type type = Text;
    QRectF rect;        // inches from the page's top left corner
    QString text;
    qint32 font = -1;   // index into the document's fonts
    Justify justify = Justify::Left;
    double lineWidth = 0; // points
    QRgb color = 0xff000000;
    QRgb fill = 0;      // 0: not filled
    qint32 image = -1;  // index into the document's images
};

struct PELREPORT_EXPORT RenderedPage {
    QSizeF size; // inches
    std::vector<PageItem> items;
};

class PELREPORT_EXPORT ReportDocument {
public:
    QString title;
    bool landscape = false;
    std::vector<RenderedPage> pages;
    std::vector<ReportFont> fonts;
    std::vector<QImage> images;

    int pageCount() const { return int(pages.size()); }
    int fontIndex(const ReportFont &f);
    int imageIndex(const QString &path); // loads each file once; -1 when unreadable

    // Draws one page (1-based) into target, in device pixels of the painter's device.
    void paintPage(QPainter &painter, int page, const QRectF &target) const;
    // A page as an image at the given zoom (1.0 = 96 dots per inch).
    QImage pageImage(int page, double zoom) const;

    // Writers; each throws ReportError when the file cannot be written.
    void savePdf(const QString &fileName) const;
    void print(QPagedPaintDevice &device, int fromPage, int toPage) const;
    // On the printer as it is set up (paper and orientation the user chose): each page at its
    // own size from the paper's corner, shrunk to fit when the paper is smaller.
    void printOn(QPrinter &printer, int fromPage, int toPage) const;
    void saveText(const QString &fileName) const;
    void saveHtml(const QString &fileName) const;
    void saveRtf(const QString &fileName) const;
    void savePageStream(const QString &fileName) const;
    void writePageStream(QIODevice &out) const;
    static ReportDocument readPageStream(QIODevice &in);

    // The text rows of a page as a fixed-pitch listing (used by the text-like exports).
    QStringList pageLines(int page) const;

private:
    QHash<QString, int> m_imageByPath;
};

}  // namespace pel
