/*
 * Draws a finished list of pages through one painting routine and writes it out in several
 * formats. Page items refer to shared fonts and images by index, handed out by fontIndex and
 * imageIndex. paintPage serves pageImage, printOn and print, which savePdf uses too, so these
 * agree on the look. saveHtml places the items as CSS boxes by itself, while saveText and saveRtf
 * keep only the character grid that pageLines makes. writePageStream and readPageStream must
 * handle the same fields in the same order.
 */
#include "engine/ReportDocument.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextStream>

#include <cmath>

#include "engine/ReportData.h"
#include "platform/AtomicFile.h"

namespace pel {

namespace {

constexpr quint32 kStreamMagic = 0x54565053; // "TVPS"
// The reader accepts this number alone, so it has to rise when writePageStream changes its fields
// or their order.
constexpr quint16 kStreamVersion = 1;

// Qt turns points into pixels by the device's density, and the factor here undoes that: 9 points
// at 1200 dpi become 0.54, which Qt makes 9 pixels, that is 9 units on the point-scaled page of
// paintPage. Sizes below 1 count as 1.
QFont qfont(const ReportFont &f, double deviceDpi)
{
    QFont q(f.family);
    // The painter works in points, so the font's pixel size must come out in points too.
    q.setPointSizeF(std::max(1.0, f.size) * 72.0 / deviceDpi);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

Qt::Alignment align(Justify j)
{
    switch (j) {
    case Justify::Right: return Qt::AlignRight;
    case Justify::Center: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

QRectF pts(const QRectF &inches)
{
    return QRectF(inches.x() * 72, inches.y() * 72, inches.width() * 72, inches.height() * 72);
}

// The text, RTF, HTML and page-stream writers build their whole output in memory and end here, so
// a failure reaches the user as one ReportError with the file name and the reason.
void writeFile(const QString &fileName, const QByteArray &data)
{
    QString reason;
    if (!writeFileAtomically(fileName, data, &reason))
        throw ReportError(QStringLiteral("Ne mogu da upišem datoteku \"%1\": %2").arg(fileName, reason));
}

QString htmlEscape(const QString &s)
{
    // The markup characters go first, or the inserted line-break tags would be escaped themselves.
    // The two-character line end goes before the single one, so that no carriage return is left
    // behind.
    return s.toHtmlEscaped().replace(QLatin1String("\r\n"), QLatin1String("<br>")).replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

QString inch(double v)
{
    return QString::number(v, 'f', 3) + QLatin1String("in");
}

// The alpha byte is dropped and the rest padded to six digits: 0xff0000ff gives #0000ff.
QString rgbCss(QRgb c)
{
    return QStringLiteral("#%1").arg(c & 0xffffff, 6, 16, QLatin1Char('0'));
}

}  // namespace

// Equal fonts share one entry; the comparison leaves charset out. Items keep the returned index,
// so entries may be appended but not removed or reordered.
int ReportDocument::fontIndex(const ReportFont &f)
{
    for (int i = 0; i < int(fonts.size()); ++i)
        if (fonts[i] == f)
            return i;
    fonts.push_back(f);
    return int(fonts.size()) - 1;
}

int ReportDocument::imageIndex(const QString &path)
{
    auto it = m_imageByPath.constFind(path);
    if (it != m_imageByPath.constEnd())
        return *it;
    QImage img(path);
    int index = -1;
    if (!img.isNull()) {
        images.push_back(img);
        index = int(images.size()) - 1;
    }
    // A failed load is remembered as -1 too, so a missing picture is tried once per document. The
    // key is the path as written: two spellings of one file are loaded twice.
    m_imageByPath.insert(path, index);
    return index;
}

// Sets up the painter so that one unit is one point, then draws the items in list order, later
// ones over earlier ones. A page number out of range draws nothing, and the caller's painter state
// is restored at the end.
void ReportDocument::paintPage(QPainter &painter, int page, const QRectF &target) const
{
    if (page < 1 || page > pageCount())
        return;
    const RenderedPage &p = pages[page - 1];
    // Only the target's width sets the scale, so callers pass a target with the page's
    // proportions. A page 8.5 inches wide on 816 pixels gives 816 / 612 = 1.33.
    const double scale = target.width() / (p.size.width() * 72.0); // device pixels per point
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    std::vector<QFont> qfonts;
    qfonts.reserve(fonts.size());
    for (const ReportFont &f : fonts)
        qfonts.push_back(qfont(f, dpi));
    // No item index equals -2, so the first item with a valid font sets it; after that the font
    // changes only when the index does.
    int currentFont = -2;
    for (const PageItem &item : p.items) {
        const QRectF r = pts(item.rect);
        switch (item.type) {
        case PageItem::Text:
        case PageItem::Memo: {
            if (item.font < 0 || item.font >= int(qfonts.size()))
                break;
            if (item.font != currentFont) {
                painter.setFont(qfonts[item.font]);
                currentFont = item.font;
            }
            painter.setPen(QColor::fromRgba(item.color));
            if (item.type == PageItem::Text) {
                QFontMetricsF fm(painter.font(), painter.device());
                QString text = item.text;
                // A single-line text that is too wide is shortened with an ellipsis, while a memo
                // is wrapped and, if still too big, clipped.
                if (fm.horizontalAdvance(text) > r.width())
                    text = fm.elidedText(text, Qt::ElideRight, r.width());
                // The box is made at least one font line high, so a layout box lower than its text
                // still holds the line.
                painter.drawText(QRectF(r.x(), r.y(), r.width(), std::max(r.height(), fm.height())),
                                 int(align(item.justify)) | Qt::AlignTop | Qt::TextSingleLine, text);
            } else {
                const int flags = int(align(item.justify)) | Qt::AlignTop | Qt::TextWordWrap;
                QFontMetricsF fm(painter.font(), painter.device());
                const QRectF need = fm.boundingRect(r, flags, item.text);
                // Half a point of tolerance keeps rounding in the text measure from cutting
                // glyphs: a 36-point box is not clipped at a need of 36.3, but is at 37.
                const bool clip = need.height() > r.height() + 0.5 || need.width() > r.width() + 0.5;
                if (clip) {
                    painter.save();
                    painter.setClipRect(r, Qt::IntersectClip);
                }
                painter.drawText(r, flags, item.text);
                if (clip)
                    painter.restore();
            }
            break;
        }
        case PageItem::Line: {
            QPen pen(QColor::fromRgba(item.color));
            pen.setWidthF(item.lineWidth);
            // Qt's default cap would lengthen the line by half its width at both ends.
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case PageItem::Rect: {
            if (item.fill)
                painter.fillRect(r, QColor::fromRgba(item.fill));
            // Zero has to be skipped here, because Qt draws a pen of width 0 as a one-pixel line
            // instead of none.
            if (item.lineWidth > 0) {
                QPen pen(QColor::fromRgba(item.color));
                pen.setWidthF(item.lineWidth);
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            break;
        }
        case PageItem::Image: {
            if (item.image < 0 || item.image >= int(images.size()))
                break;
            const QImage &img = images[item.image];
            QSizeF s = img.size();
            // The picture keeps its proportions and sits in the top left corner: 200 by 100 pixels
            // in a 72-point square are drawn 72 by 36 points.
            s.scale(r.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(r.topLeft(), s), img);
            break;
        }
        }
    }
    painter.restore();
}

// Returns a null image for a page out of range; otherwise the image is at least one pixel each
// way, however small the zoom. A Letter page at zoom 2 gives 1632 by 2112 pixels.
QImage ReportDocument::pageImage(int page, double zoom) const
{
    if (page < 1 || page > pageCount())
        return {};
    const QSizeF size = pages[page - 1].size;
    const double dpi = 96.0 * zoom;
    QImage img(std::max(1, int(std::lround(size.width() * dpi))), std::max(1, int(std::lround(size.height() * dpi))),
               QImage::Format_ARGB32_Premultiplied);
    // paintPage reads this density back from the painter's device to size its fonts, so it is set
    // before the painter starts.
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    img.fill(Qt::white);
    QPainter painter(&img);
    paintPage(painter, page, QRectF(0, 0, img.width(), img.height()));
    return img;
}

// Gives each page a sheet of its own size, unlike printOn. The range is cut to the existing pages,
// and an empty range returns before the device is touched.
void ReportDocument::print(QPagedPaintDevice &device, int fromPage, int toPage) const
{
    fromPage = std::max(1, fromPage);
    toPage = std::min(pageCount(), toPage);
    if (fromPage > toPage)
        return;
    // QPageSize describes the upright sheet, so a wide page is turned first: 11 by 8.5 inches
    // becomes 8.5 by 11 with landscape orientation. Margins are zero because item positions count
    // from the paper's corner.
    auto layoutFor = [this](int page) {
        const QSizeF s = pages[page - 1].size;
        const bool land = s.width() > s.height();
        QSizeF portrait = land ? s.transposed() : s;
        return QPageLayout(QPageSize(portrait, QPageSize::Inch), land ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0));
    };
    // The layout must be in place before the painter begins, since that starts the first page;
    // later pages get theirs before newPage for the same reason.
    device.setPageLayout(layoutFor(fromPage));
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("Ne mogu da započnem štampanje."));
    for (int page = fromPage; page <= toPage; ++page) {
        if (page > fromPage) {
            device.setPageLayout(layoutFor(page));
            device.newPage();
        }
        const double dpi = device.logicalDpiX();
        const QSizeF s = pages[page - 1].size;
        paintPage(painter, page, QRectF(0, 0, s.width() * dpi, s.height() * dpi));
    }
    painter.end();
}

void ReportDocument::printOn(QPrinter &printer, int fromPage, int toPage) const
{
    fromPage = std::max(1, fromPage);
    toPage = std::min(pageCount(), toPage);
    if (fromPage > toPage)
        return;
    // The report's pages carry their own margins; the printer's are not added to them.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Ne mogu da započnem štampanje."));
    for (int page = fromPage; page <= toPage; ++page) {
        if (page > fromPage)
            printer.newPage();
        const double dpi = printer.resolution();
        const QRectF paper = printer.pageLayout().fullRectPixels(int(dpi));
        const QSizeF s = pages[page - 1].size * dpi;
        // The factor 1.0 in the list prevents enlarging. An 8.5 by 11 inch page on 5.83 by 8.27
        // inch paper gets min(1, 0.686, 0.752) = 0.686, used both ways.
        const double scale = std::min({1.0, paper.width() / s.width(), paper.height() / s.height()});
        paintPage(painter, page, QRectF(0, 0, s.width() * scale, s.height() * scale));
    }
    painter.end();
}

void ReportDocument::savePdf(const QString &fileName) const
{
    {
        // Opening the file first yields the system's reason for a failure. The block closes the
        // probe before the PDF writer opens the same path.
        QFile probe(fileName);
        if (!probe.open(QIODevice::WriteOnly))
            throw ReportError(QStringLiteral("Ne mogu da upišem datoteku \"%1\": %2").arg(fileName, probe.errorString()));
    }
    QPdfWriter writer(fileName);
    // print takes its device units from this, so it is set before any painting: 8.5 inches become
    // 10200 units.
    writer.setResolution(1200);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Torvane"));
    // print would return at once for an empty range without starting a painter, so this case is
    // handled apart.
    if (pages.empty()) {
        // An empty report still gives a valid file with one blank page.
        QPainter painter(&writer);
        return;
    }
    print(writer, 1, pageCount());
}

// Puts the texts on a grid of 6 rows and 12 columns per inch, joins the pieces of each row from
// left to right, then tidies the blanks. Lines, rectangles and images are left out. Memos break
// only at their own line ends, not by width. A page out of range gives an empty list.
QStringList ReportDocument::pageLines(int page) const
{
    QStringList lines;
    if (page < 1 || page > pageCount())
        return lines;
    constexpr double rowsPerInch = 6.0;  // one text row per 12 points
    constexpr double colsPerInch = 12.0; // a 10-point fixed-pitch column
    struct Piece {
        int row;
        int col;
        QString text;
    };
    std::vector<Piece> pieces;
    for (const PageItem &item : pages[page - 1].items) {
        if (item.type != PageItem::Text && item.type != PageItem::Memo)
            continue;
        const QStringList parts = QString(item.text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
        int row = int(std::lround(item.rect.top() * rowsPerInch));
        for (const QString &part : parts) {
            QString t = part;
            // Proportional text holds about two characters per em of its font.
            const double size = item.font >= 0 && item.font < int(fonts.size()) ? fonts[item.font].size : 10.0;
            // The limit follows the font, not the grid: a 9-point text in a 2-inch box may keep
            // 144 / 4.5 = 32 characters, although the box covers 24 columns.
            const int width = std::max(1, int(std::lround(item.rect.width() * 72.0 / (std::max(4.0, size) * 0.5))));
            if (t.size() > width)
                t.truncate(width);
            int col = int(std::lround(item.rect.left() * colsPerInch));
            const int cells = std::max(1, int(std::lround(item.rect.width() * colsPerInch)));
            // Keeps the right edge in place: 10 characters in a 2-inch box starting at 1 inch go
            // to column 12 + 24 - 10 = 26 and end at 36. A text longer than its cells moves left,
            // down to column 0 at most.
            if (item.justify == Justify::Right)
                col += cells - int(t.size());
            else if (item.justify == Justify::Center)
                col += (cells - int(t.size())) / 2;
            pieces.push_back(Piece{row++, std::max(0, col), t});
        }
    }
    // Stable, so pieces with the same row and column stay in page order.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    // Counting starts at the first used row, so the empty space above it makes no lines.
    int currentRow = pieces.empty() ? 0 : pieces.front().row;
    QString line;
    for (const Piece &p : pieces) {
        while (currentRow < p.row) {
            lines << line;
            line.clear();
            ++currentRow;
        }
        // When the line already reaches the wanted column, one space keeps the texts apart and the
        // piece slides right; nothing is overwritten.
        if (!line.isEmpty() && line.size() >= p.col)
            line += QLatin1Char(' ');
        else
            line = line.leftJustified(p.col, QLatin1Char(' '));
        line += p.text;
    }
    if (!pieces.empty())
        lines << line;
    // Trailing spaces go before the blank lines are collapsed, so that a row holding only spaces
    // counts as blank.
    for (QString &l : lines) {
        while (l.endsWith(QLatin1Char(' ')))
            l.chop(1);
    }
    // Blank runs collapse to one blank line.
    QStringList out;
    for (const QString &l : lines)
        if (!(l.isEmpty() && !out.isEmpty() && out.last().isEmpty()))
            out << l;
    return out;
}

// Pages are separated by a form feed, with none after the last; the file is UTF-8 with CR LF line
// ends.
void ReportDocument::saveText(const QString &fileName) const
{
    QString text;
    for (int p = 1; p <= pageCount(); ++p) {
        if (p > 1)
            text += QLatin1Char('\f');
        text += pageLines(p).join(QLatin1String("\r\n")) + QLatin1String("\r\n");
    }
    writeFile(fileName, text.toUtf8());
}

void ReportDocument::saveRtf(const QString &fileName) const
{
    // The fs value counts half points, so 18 sets the listing in 9-point type.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset238 Courier New;}}\r\n"
                     "\\f0\\fs18\r\n";
    auto escape = [](const QString &s) {
        QByteArray b;
        for (QChar ch : s) {
            const ushort u = ch.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                b += '\\';
                b += char(u);
            } else if (u < 0x80) {
                b += char(u);
            } else {
                // RTF wants a signed 16-bit decimal, followed by a substitute for readers without
                // Unicode: U+010D is written as 269, U+FEFF as -257.
                b += "\\u" + QByteArray::number(qint16(u)) + '?';
            }
        }
        return b;
    };
    for (int p = 1; p <= pageCount(); ++p) {
        if (p > 1)
            out += "\\page\r\n";
        for (const QString &l : pageLines(p))
            out += escape(l) + "\\par\r\n";
    }
    out += "}\r\n";
    writeFile(fileName, out);
}

// Each page becomes a positioned box with its items placed in inches inside it. Pictures are
// embedded as base64 PNG, so the result is a single file.
void ReportDocument::saveHtml(const QString &fileName) const
{
    QString h;
    QTextStream s(&h);
    s << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << title.toHtmlEscaped()
      << "</title>\n<style>body{background:#888;margin:0}.p{position:relative;background:#fff;margin:0.2in auto;"
         "overflow:hidden}.p div{position:absolute;white-space:pre;overflow:hidden}.p .m{white-space:pre-wrap}"
         "</style></head><body>\n";
    for (int p = 1; p <= pageCount(); ++p) {
        const RenderedPage &page = pages[p - 1];
        s << "<div class=\"p\" style=\"width:" << inch(page.size.width()) << ";height:" << inch(page.size.height())
          << "\">\n";
        for (const PageItem &item : page.items) {
            const QRectF &r = item.rect;
            switch (item.type) {
            case PageItem::Text:
            case PageItem::Memo: {
                if (item.font < 0 || item.font >= int(fonts.size()))
                    break;
                const ReportFont &f = fonts[item.font];
                const char *ta = item.justify == Justify::Right ? "right" : item.justify == Justify::Center ? "center" : "left";
                s << "<div" << (item.type == PageItem::Memo ? " class=\"m\"" : "") << " style=\"left:" << inch(r.left())
                  << ";top:" << inch(r.top()) << ";width:" << inch(r.width());
                // Only memos get a fixed height, which cuts off overflowing text; a single-line
                // text takes its height from its font.
                if (item.type == PageItem::Memo)
                    s << ";height:" << inch(r.height());
                s << ";font:" << (f.italic ? "italic " : "") << (f.bold ? "bold " : "") << f.size << "pt '"
                  << f.family.toHtmlEscaped() << "',sans-serif;text-align:" << ta << ";color:" << rgbCss(item.color)
                  << (f.underline ? ";text-decoration:underline" : "") << "\">" << htmlEscape(item.text) << "</div>\n";
                break;
            }
            case PageItem::Line:
                // The line is the border of an otherwise empty box: the left border when the box
                // has height, the top border when it has none.
                s << "<div style=\"left:" << inch(r.left()) << ";top:" << inch(r.top()) << ";width:"
                  << inch(std::max(r.width(), 0.0)) << ";height:" << inch(std::max(r.height(), 0.0))
                  << (r.height() > 0 ? ";border-left:" : ";border-top:") << item.lineWidth << "pt solid "
                  << rgbCss(item.color) << "\"></div>\n";
                break;
            case PageItem::Rect:
                s << "<div style=\"left:" << inch(r.left()) << ";top:" << inch(r.top()) << ";width:" << inch(r.width())
                  << ";height:" << inch(r.height()) << ";box-sizing:border-box";
                if (item.lineWidth > 0)
                    s << ";border:" << item.lineWidth << "pt solid " << rgbCss(item.color);
                if (item.fill)
                    s << ";background:" << rgbCss(item.fill);
                s << "\"></div>\n";
                break;
            case PageItem::Image: {
                if (item.image < 0 || item.image >= int(images.size()))
                    break;
                QByteArray png;
                QBuffer buf(&png);
                buf.open(QIODevice::WriteOnly);
                images[item.image].save(&buf, "PNG");
                s << "<div style=\"left:" << inch(r.left()) << ";top:" << inch(r.top()) << ";width:" << inch(r.width())
                  << ";height:" << inch(r.height()) << "\"><img style=\"max-width:100%;max-height:100%\" src=\"data:image/png;base64,"
                  << QString::fromLatin1(png.toBase64()) << "\"></div>\n";
                break;
            }
            }
        }
        s << "</div>\n";
    }
    s << "</body></html>\n";
    s.flush();
    writeFile(fileName, h.toUtf8());
}

void ReportDocument::writePageStream(QIODevice &out) const
{
    QDataStream s(&out);
    // Fixes how Qt types such as QImage and QRectF are encoded, so that files stay readable under
    // a newer Qt; the reader sets the same version.
    s.setVersion(QDataStream::Qt_6_0);
    s << kStreamMagic << kStreamVersion << title << landscape;
    s << quint32(fonts.size());
    // The charset is not stored and comes back as 0. Fonts and images precede the pages, so that
    // the reader can check the item indexes against them.
    for (const ReportFont &f : fonts)
        s << f.family << f.size << f.bold << f.italic << f.underline;
    s << quint32(images.size());
    for (const QImage &img : images)
        s << img;
    s << quint32(pages.size());
    for (const RenderedPage &p : pages) {
        s << p.size << quint32(p.items.size());
        for (const PageItem &i : p.items)
            s << quint8(i.type) << i.rect << i.text << i.font << quint8(i.justify) << i.lineWidth << i.color << i.fill
              << i.image;
    }
}

void ReportDocument::savePageStream(const QString &fileName) const
{
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    writePageStream(buf);
    writeFile(fileName, data);
}

// Throws ReportError on a wrong header, a bad item or data that ends early. The path cache of
// imageIndex is not part of the stream, so it starts empty in the returned document.
ReportDocument ReportDocument::readPageStream(QIODevice &in)
{
    const QString bad = QStringLiteral("Datoteka nije ispravan zapis strana izveštaja.");
    QDataStream s(&in);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    ReportDocument doc;
    s >> magic >> version;
    if (magic != kStreamMagic || version != kStreamVersion)
        throw ReportError(bad);
    s >> doc.title >> doc.landscape;
    quint32 n = 0;
    s >> n;
    // The status test ends the loop at the first failed read, whatever count the stream claims.
    // QDataStream keeps its first error, so the check at the end also covers this loop.
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        ReportFont f;
        s >> f.family >> f.size >> f.bold >> f.italic >> f.underline;
        doc.fonts.push_back(f);
    }
    s >> n;
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        QImage img;
        s >> img;
        doc.images.push_back(img);
    }
    s >> n;
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        RenderedPage p;
        quint32 items = 0;
        s >> p.size >> items;
        for (quint32 k = 0; k < items && s.status() == QDataStream::Ok; ++k) {
            PageItem it;
            quint8 type = 0, just = 0;
            s >> type >> it.rect >> it.text >> it.font >> just >> it.lineWidth >> it.color >> it.fill >> it.image;
            // With two fonts, index 1 passes and 2 is refused; negative indexes pass, since
            // drawing skips them. The enum limits rely on Image and Right being the last values of
            // their types.
            if (type > PageItem::Image || just > quint8(Justify::Right) || it.font >= qint32(doc.fonts.size())
                || it.image >= qint32(doc.images.size()))
                throw ReportError(bad);
            it.type = PageItem::Type(type);
            it.justify = Justify(just);
            p.items.push_back(std::move(it));
        }
        doc.pages.push_back(std::move(p));
    }
    if (s.status() != QDataStream::Ok)
        throw ReportError(bad);
    return doc;
}

}  // namespace pel
