/*
 * Shows a report as page images in a dialog and passes it on to a printer, a file or a mail
 * program. PrintPreviewReport runs the chosen report into a ReportDocument, hands it to
 * TPrintPreviewForm and opens the form. From then on setPage and setZoom settle the page and the
 * zoom, and updatePage redraws from those two values. Printing goes through one lazily made
 * QPrinter, so choices made in the print dialog carry over to later prints from the same form.
 * Mailing first saves a PDF into a folder of its own. Handlers behind the menu and tool bar turn
 * an Error into a message box, while Print and exportTo let it reach their caller.
 */
#include "PrintPreviewUnit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "ExcelExportUnit.h"
#include "SendMailUnit.h"
#include "engine/ReportRenderer.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Command.h"

using namespace pel;

// When set, filePrintSetup calls this in place of the print dialog, with the printer and the first
// and last page. It returns whether to go on and print, and may change the printer's page range
// first.
std::function<bool(QPrinter &, int, int)> TPrintPreviewForm::printDialogHook;

namespace {

// When set, PrintPreviewReport passes the filled form to this function and does not open it
// modally.
std::function<void(TPrintPreviewForm &)> g_previewHook;

// Position matters: the save dialog's filter index less 1 picks the entry, so 3 gives ".csv". This
// order, the order of SAVE_REPORT_FILTER and the cases in exportTo must change together.
const char *const kExtensions[] = {".pdf", ".xls", ".csv", ".html", ".rtf", ".txt", ".ndr"};
constexpr double kZoomStep = 20;
// Zoom limits in percent; setZoom holds every request within them, so a typed 0 becomes 5 and the
// page never shrinks to nothing.
constexpr double kMinZoom = 5;
constexpr double kMaxZoom = 800;

// The captions hold letters such as "š" as UTF-8, which fromLatin1 would turn into wrong
// characters. No translation is looked up.
QString tr8(const char *s)
{
    return QString::fromUtf8(s);
}

}  // namespace

void setPrintPreviewHook(std::function<void(TPrintPreviewForm &)> hook)
{
    g_previewHook = std::move(hook);
}

TPrintPreviewForm::TPrintPreviewForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintPreviewForm"));
    setWindowTitle(tr8("Prikaz za štampu"));
    setProperty("helpContext", 11007);
    setWindowState(windowState() | Qt::WindowMaximized);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    buildForm();
}

TPrintPreviewForm::~TPrintPreviewForm() = default;

void TPrintPreviewForm::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu"));
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);

    // Makes an action and adds it to the form itself, so that its shortcut works whether or not a
    // menu or tool bar shows it. A null slot leaves the action unconnected; the page, zoom, moving
    // and close actions use that and are connected separately below.
    auto action = [this](const char *name, const char *caption, const char *hint, const QKeySequence &key,
                         void (TPrintPreviewForm::*slot)()) {
        auto *a = new QAction(tr8(caption), this);
        // The tool bar shows the caption as it stands ("Izvezi..." keeps its dots).
        a->setIconText(tr8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(tr8(hint));
        a->setStatusTip(tr8(hint));
        if (!key.isEmpty())
            a->setShortcut(key);
        if (slot)
            connect(a, &QAction::triggered, this, pel::Command([this, slot] { (this->*slot)(); }));
        addAction(a);
        return a;
    };
    // This one prints the whole report at once, without a dialog. The dialog is reached through
    // the menu's "Štampaj..." action made further down.
    QAction *print = action("FilePrint", "Štampaj", "Štampaj strane", QKeySequence(Qt::CTRL | Qt::Key_P),
                            &TPrintPreviewForm::filePrint);
    QAction *exportA = action("FileExport", "Izvezi...", "Izvezi strane", {}, &TPrintPreviewForm::fileExport);
    QAction *mail = action("SendMailAction", "Pošalji email", "Pošalji email", {}, &TPrintPreviewForm::sendMailAction);
    m_first = action("PageFirst", "Prva", "Prva strana", QKeySequence(Qt::CTRL | Qt::Key_Left), nullptr);
    m_prev = action("PagePrev", "Prethodna", "Prethodna strana", QKeySequence(Qt::Key_Left), nullptr);
    m_next = action("PageNext", "Sledeća", "Sledeća strana", QKeySequence(Qt::Key_Right), nullptr);
    m_last = action("PageLast", "Zadnja", "Zadnja strana", QKeySequence(Qt::CTRL | Qt::Key_Right), nullptr);
    // The page handlers pass plain arithmetic and leave the bounds to setPage, so a step past
    // either end stays on the end page.
    connect(m_first, &QAction::triggered, this, [this] { setPage(1); });
    connect(m_prev, &QAction::triggered, this, [this] { setPage(m_page - 1); });
    connect(m_next, &QAction::triggered, this, [this] { setPage(m_page + 1); });
    connect(m_last, &QAction::triggered, this, [this] { setPage(pageCount()); });
    QAction *zoomIn = action("ZoomIn", "Uvećaj", "Uvećaj stranu", {}, nullptr);
    QAction *zoomOut = action("ZoomOut", "Umanji", "Umanji stranu", {}, nullptr);
    connect(zoomIn, &QAction::triggered, this, [this] { setZoom(m_zoom + kZoomStep); });
    connect(zoomOut, &QAction::triggered, this, [this] { setZoom(m_zoom - kZoomStep); });
    m_movingAction = action("Moving", "Pomeri", "Omogući pomeranje strane", {}, nullptr);
    m_movingAction->setCheckable(true);
    // Only records the mode and changes the cursor; the dragging itself is done in eventFilter,
    // which checks m_moving.
    connect(m_movingAction, &QAction::toggled, this, [this](bool on) {
        m_moving = on;
        m_pageImage->setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    QAction *close = action("FileClose", "Zatvori", "Zatvori prikaz", {}, nullptr);
    connect(close, &QAction::triggered, this, &QDialog::reject);
    QAction *setup = action("FilePrintSetup", "Štampaj...", "Podešavanje štampe", {}, &TPrintPreviewForm::filePrintSetup);

    QMenu *file = menu->addMenu(tr8("Datoteka"));
    file->addAction(setup);
    file->addAction(exportA);
    file->addAction(mail);
    file->addSeparator();
    file->addAction(close);
    QMenu *page = menu->addMenu(tr8("Strana"));
    page->addActions({m_first, m_prev, m_next, m_last});
    QMenu *view = menu->addMenu(tr8("Prikaz"));
    view->addActions({zoomIn, zoomOut});

    m_pageBox = new QLineEdit(this);
    m_pageBox->setObjectName(QStringLiteral("PageNumberEdit"));
    m_pageBox->setReadOnly(true);
    m_pageBox->setMaximumWidth(60);
    m_pageBox->setAlignment(Qt::AlignCenter);
    // The filter lets the arrow keys through to the page actions while this box has the focus.
    m_pageBox->installEventFilter(this);
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("ZoomComboBox"));
    m_zoomBox->setEditable(true);
    // Typed zoom values are applied but not added to the list of choices.
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    m_zoomBox->addItems({QStringLiteral("200%"), QStringLiteral("100%"), QStringLiteral("75%"), QStringLiteral("50%"),
                         QStringLiteral("25%"), tr8(ZOOM_WIDTH), tr8(ZOOM_WHOLE)});
    m_zoomBox->setEditText(QStringLiteral("100 %"));
    m_zoomBox->setMinimumWidth(130);
    // activated comes only from a choice by the user, so the setEditText in updateZoom does not
    // lead back here. It also comes when the same entry is chosen again, which lets a fit be
    // recalculated after the window was resized.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) { applyZoomText(m_zoomBox->itemText(i)); });
    connect(m_zoomBox->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { applyZoomText(m_zoomBox->currentText()); });
    // Leaving the box without pressing Enter must apply the typed text too; eventFilter watches
    // for the lost focus.
    m_zoomBox->lineEdit()->installEventFilter(this);

    tools->addActions({print, exportA, mail, m_first, m_prev});
    tools->addWidget(m_pageBox);
    tools->addActions({m_next, m_last, zoomIn, zoomOut});
    tools->addWidget(m_zoomBox);
    tools->addActions({m_movingAction, close});

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Made without a parent because setWidget below gives it to the scroll area, which then owns
    // it.
    m_pageImage = new QLabel;
    m_pageImage->setObjectName(QStringLiteral("PageImage"));
    m_pageImage->installEventFilter(this);
    m_scroll->setWidget(m_pageImage);
    // The label keeps the size of its pixmap and the scroll bars cover what does not fit.
    // Stretched to the viewport, a zoomed page could not be scrolled as a whole.
    m_scroll->setWidgetResizable(false);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar"));
    m_status->setSizeGripEnabled(false);

    layout->setMenuBar(menu);
    layout->addWidget(tools);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_status);
    resize(1000, 750);
}

// Takes over the document and shows its first page. Resetting m_page to 0 makes setPage see a
// change even if page 1 of the former document was showing, so the view also returns to the top.
void TPrintPreviewForm::setDocument(ReportDocument document)
{
    m_document = std::move(document);
    m_page = 0;
    setPage(1);
}

// Accepts any number and brings it into 1 to the page count: with 5 pages, 0 gives 1 and 6 gives
// 5. An empty document has page 0, which the other methods read as "no page".
void TPrintPreviewForm::setPage(int page)
{
    const int n = pageCount();
    const int previous = m_page;
    m_page = n == 0 ? 0 : std::clamp(page, 1, n);
    updatePage();
    // Another page is read from its top.
    if (m_page != previous)
        m_scroll->verticalScrollBar()->setValue(0);
}

// Redraws from m_page and m_zoom and leaves the scroll bars alone, so a change of zoom does not
// jump to the top as a change of page does. With an empty document both m_page and n are 0, which
// disables all four page actions.
void TPrintPreviewForm::updatePage()
{
    const int n = pageCount();
    m_first->setEnabled(m_page > 1);
    m_prev->setEnabled(m_page > 1);
    m_next->setEnabled(m_page < n);
    m_last->setEnabled(m_page < n);
    m_status->showMessage(Format(tr8(PAGE_FMT), {m_page, n}));
    m_pageBox->setText(QString::number(m_page));
    if (m_page > 0)
        m_pageImage->setPixmap(QPixmap::fromImage(m_document.pageImage(m_page, m_zoom / 100.0)));
    else
        m_pageImage->clear();
    // The scroll area does not resize the label, so it has to take the new pixmap's size here or
    // the scroll range would stay that of the former image.
    m_pageImage->adjustSize();
}

// Limits the zoom and renders the page again only if the value changed. From 20, zooming out asks
// for 0 and gets 5; zooming in from there gives 25.
void TPrintPreviewForm::setZoom(double zoom)
{
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom != m_zoom) {
        m_zoom = zoom;
        updatePage();
    }
    // Done even when the zoom is unchanged, because the box may still hold a typed text or a
    // caption that must give way to the number.
    updateZoom();
}

void TPrintPreviewForm::updateZoom()
{
    m_zoomBox->setEditText(FormatFloat(QStringLiteral("0.0 %"), m_zoom));
}

// Turns the zoom box's text into a percentage. A trailing percent sign and the spaces around it
// are dropped, so "75", "75%" and "75 %" mean the same; the two fit captions are worked out from
// the viewport.
void TPrintPreviewForm::applyZoomText(const QString &input)
{
    QString text = input.trimmed();
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    text = text.trimmed();
    double zoom = 100;
    QString error;
    // Sizes are in inches; without a page an A4 sheet is assumed, so the fits still have something
    // to divide by.
    const QSizeF page = m_page > 0 ? m_document.pages[m_page - 1].size : QSizeF(8.27, 11.69);
    const QSize panel = m_scroll->viewport()->size();
    // The zoom at which the page is as wide as the viewport, at 96 pixels to the inch. For a page
    // 8.27 wide and a viewport of 992 pixels: 992 / 793.92 * 100, about 125.
    const double widthZoom = panel.width() / (page.width() * 96.0) * 100.0;
    if (text == tr8(ZOOM_WIDTH)) {
        zoom = widthZoom - 2;
    } else if (text == tr8(ZOOM_WHOLE)) {
        // The viewport's width cancels out, leaving height over page height: 600 pixels for a page
        // 11.69 high give about 53.5, less 1 as a margin. The smaller of the height and width fits
        // is taken, so both directions fit.
        zoom = widthZoom * (double(panel.height()) / panel.width()) / (page.height() / page.width()) - 1;
        zoom = std::min(zoom, widthZoom - 1);
    } else {
        double v = 0;
        if (TryStrToFloat(text, v))
            zoom = v;
        else
            error = QStringLiteral("\"%1\" nije ispravna decimalna vrednost.").arg(text);
    }
    // Comes before the message on purpose: text that is no number sets the zoom to 100 and puts
    // that into the box. The message box takes the focus, and the FocusOut that follows then finds
    // a valid number and not the same bad text.
    setZoom(zoom);
    if (!error.isEmpty())
        MessageDlg(error, MessageKind::Error, Ok);
}

// Created on first use and kept for the life of the form. The orientation is copied from the
// document only at that moment, so later calls do not undo what the user chose in the dialog.
QPrinter &TPrintPreviewForm::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The report's orientation is where the printer starts; the print dialog may change it.
        m_printer->setPageOrientation(m_document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    return *m_printer;
}

void TPrintPreviewForm::filePrint()
{
    try {
        // Lives inside the try block, so the wait cursor is gone before a message box opens in the
        // handler.
        HourGlass wait;
        QPrinter &p = printer();
        p.setDocName(m_document.title);
        m_document.printOn(p, 1, pageCount());
    } catch (const Error &e) {
        MessageDlg(e.message(), MessageKind::Error, Ok);
    }
}

void TPrintPreviewForm::filePrintSetup()
{
    if (pageCount() == 0)
        return;
    QPrinter &p = printer();
    p.setFromTo(1, pageCount());
    bool ok = false;
    if (printDialogHook) {
        ok = printDialogHook(p, 1, pageCount());
    } else {
        QPrintDialog dialog(&p, this);
        dialog.setMinMax(1, pageCount());
        ok = dialog.exec() == QDialog::Accepted;
    }
    if (!ok)
        return;
    // A bound of 0 means that no range is set on the printer, so the whole report is printed.
    const int from = p.fromPage() > 0 ? p.fromPage() : 1;
    const int to = p.toPage() > 0 ? p.toPage() : pageCount();
    try {
        HourGlass wait;
        m_document.printOn(p, from, to);
    } catch (const Error &e) {
        MessageDlg(e.message(), MessageKind::Error, Ok);
    }
}

// Prints without a dialog. For 10 pages, "1-3,5,8-" gives 1 to 3, 5 to 5 and 8 to 10, and an empty
// text gives every page. A part whose start or end is no number is skipped, which includes "-3",
// since its start is empty.
void TPrintPreviewForm::Print(const QString &pageRange, int copies, bool collate, bool duplex)
{
    QString range = pageRange.trimmed();
    if (range.isEmpty())
        range = QStringLiteral("1-%1").arg(pageCount());
    std::vector<std::pair<int, int>> parts;
    for (const QString &part : range.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = part.split(QLatin1Char('-'));
        bool ok1 = false, ok2 = true;
        const int from = ends.value(0).trimmed().toInt(&ok1);
        int to = from;
        if (ends.size() > 1)
            to = ends.value(1).trimmed().isEmpty() ? pageCount() : ends.value(1).trimmed().toInt(&ok2);
        if (ok1 && ok2)
            parts.emplace_back(from, to);
    }
    QPrinter &p = printer();
    p.setCollateCopies(collate);
    p.setDuplex(duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    // Copies are made by repeating the full list of ranges, so one set is complete before the next
    // begins. A count below 1 still prints one set.
    for (int c = 0; c < std::max(1, copies); ++c)
        for (auto [from, to] : parts)
            m_document.printOn(p, from, to);
}

// Writes the type given by the 1-based filterIndex and returns the name really used, or an empty
// string if nothing was written. An index outside 1 to 7 is moved to the nearest end.
QString TPrintPreviewForm::exportTo(const QString &name, int filterIndex)
{
    filterIndex = std::clamp(filterIndex, 1, 7);
    const QString ext = QString::fromLatin1(kExtensions[filterIndex - 1]);
    QString fileName = name;
    const QFileInfo info(name);
    // The extension must match the type, whatever its case: for PDF, "a.PDF" stays, "a" becomes
    // "a.pdf" and "a.b.xls" becomes "a.b.pdf".
    if (QLatin1Char('.') + info.suffix().toLower() != ext) {
        // QFileInfo reports "." as the path of a bare name; that is treated as no folder, so a
        // bare name stays bare.
        const QString dir = info.path() == QLatin1String(".") && !name.startsWith(QLatin1String("./")) ? QString()
                                                                                                      : info.path();
        const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
        fileName = dir.isEmpty() ? base + ext : QDir(dir).filePath(base + ext);
    }
    // These two types export the data set's records and not the drawn pages, so they cannot run
    // without one.
    if ((filterIndex == 2 || filterIndex == 3) && !m_exportDataSet) {
        MessageDlg(tr8(filterIndex == 2 ? EXCEL_EXP_WRN : CSV_EXP_WRN), MessageKind::Warning, Ok);
        return {};
    }
    HourGlass wait;
    switch (filterIndex) {
    case 1: m_document.savePdf(fileName); break;
    case 2: ExportDataSet(*m_exportDataSet, fileName); break;
    case 3: ExportDataSetToCSV(*m_exportDataSet, fileName); break;
    case 4: m_document.saveHtml(fileName); break;
    case 5: m_document.saveRtf(fileName); break;
    case 6: m_document.saveText(fileName); break;
    case 7: m_document.savePageStream(fileName); break;
    }
    return fileName;
}

void TPrintPreviewForm::fileExport()
{
    // The chosen filter fixes the type; exportTo makes the name's extension follow it.
    int index = 1;
    const QString name = GetSaveFileName(tr8("Izvezi strane"), QString(), QString::fromLatin1(SAVE_REPORT_FILTER), &index);
    if (name.isEmpty())
        return;
    try {
        exportTo(name, index);
    } catch (const Error &e) {
        MessageDlg(e.message(), MessageKind::Error, Ok);
    }
}

// Makes a new folder for the attachment and returns the PDF's path in it; the file itself is
// written by sendMail. The name comes from m_fileName, or is a fixed one if that is empty.
QString TPrintPreviewForm::attachmentPath()
{
    QString name = QStringLiteral("Torvane");
    if (!m_fileName.isEmpty()) {
        QString clean = m_fileName;
        // Slashes would be read as folders in the path, so "12/2024" becomes "12-2024". The
        // cleaned name is stored back in m_fileName.
        for (QChar c : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(',')})
            clean.replace(c, QLatin1Char('-'));
        clean.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
        m_fileName = clean;
        name = clean;
    }
    // Each mail gets a folder of its own: an earlier mail still open in the mail program keeps
    // its own file when the next one carries the same name.
    static int handOffs = 0;
    QDir folder(mailAttachmentFolder());
    QString sub;
    // The counter is shared by all previews of the running program, and numbers whose folder
    // already exists are passed over: with folders 1 and 2 present, the first mail gets 3.
    do
        sub = QString::number(++handOffs);
    while (folder.exists(sub));
    if (!folder.mkdir(sub))
        throw ReportError(QStringLiteral("Ne mogu da napravim privremenu fasciklu \"%1\".").arg(folder.filePath(sub)));
    return QDir(folder.filePath(sub)).filePath(name + QStringLiteral(".pdf"));
}

// Saves the report as a PDF and hands it to the mail program. True means only that the handover
// succeeded, not that the mail was sent; every failure has been shown to the user before false is
// returned.
bool TPrintPreviewForm::sendMail()
{
    m_mailAddress.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
    QString path;
    try {
        path = attachmentPath();
        HourGlass wait;
        m_document.savePdf(path);
    } catch (const Error &e) {
        MessageDlg(e.message(), MessageKind::Error, Ok);
        return false;
    }
    const QString body = m_mailText.isEmpty() ? tr8(MAIL_BODY) : m_mailText;
    const int rc = SendMail(tr8(MAIL_SUBJECT), body, QString(), QString(), QString(), m_mailAddress, {path}, m_useOutlook);
    // The mail program may read the attachment only when the user sends the mail, so the file
    // stays until the program ends (the attachment folder goes then).
    if (rc == 0)
        return true;
    // No mail program holds it.
    QFile::remove(path);
    // rmdir removes only an empty folder, so the file has to go first.
    QDir().rmdir(QFileInfo(path).path());
    QString text;
    switch (rc) {
    case SendMailBadRecipient:
        text = QStringLiteral("Adresa primaoca \"%1\" nije ispravna.").arg(m_mailAddress);
        break;
    case SendMailNoProgram:
        text = QStringLiteral("Nije pronađen program za slanje e-pošte (xdg-email).");
        break;
    case SendMailTimedOut:
        text = QStringLiteral("Program za e-poštu se nije javio na vreme.");
        break;
    default:
        text = QStringLiteral("Predaja poruke programu za e-poštu nije uspela (greška %1).").arg(rc);
        break;
    }
    MessageDlg(text, MessageKind::Error, Ok);
    return false;
}

void TPrintPreviewForm::sendMailAction()
{
    sendMail();
}

bool TPrintPreviewForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pageImage && m_moving) {
        // Dragging moves the page with the mouse. Start point and scroll values are noted at the
        // press, and each move is measured from them and not from the last move, so no error adds
        // up.
        if (event->type() == QEvent::MouseButtonPress) {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() == Qt::LeftButton) {
                m_dragStart = e->globalPosition().toPoint();
                m_scrollStart = QPoint(m_scroll->horizontalScrollBar()->value(), m_scroll->verticalScrollBar()->value());
                return true;
            }
        } else if (event->type() == QEvent::MouseMove) {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->buttons() & Qt::LeftButton) {
                // Global positions are needed because the label itself moves as it scrolls, which
                // would shift local ones. A drag of 30 pixels to the right from a scroll value of
                // 100 sets 70.
                const QPoint travel = e->globalPosition().toPoint() - m_dragStart;
                m_scroll->horizontalScrollBar()->setValue(m_scrollStart.x() - travel.x());
                m_scroll->verticalScrollBar()->setValue(m_scrollStart.y() - travel.y());
                return true;
            }
        }
    }
    // The page box has the focus from the start; as a read-only box it must not keep the arrow
    // keys from the page actions.
    if (watched == m_pageBox && event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // A line edit would accept this event and keep the key for its cursor. Left ignored,
            // yet reported as handled, it never reaches the box and Qt goes on to the shortcut.
            // Modifiers are not checked, so Ctrl with an arrow passes too.
            event->ignore();
            return true;
        }
    }
    if (watched == m_zoomBox->lineEdit() && event->type() == QEvent::FocusOut)
        applyZoomText(m_zoomBox->currentText());
    return QDialog::eventFilter(watched, event);
}

// Up and Down scroll the page by one step. Other keys go to QDialog, which among other things
// closes the form on Escape.
void TPrintPreviewForm::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *v = m_scroll->verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Down:
        v->setValue(v->value() + v->singleStep());
        return;
    case Qt::Key_Up:
        v->setValue(v->value() - v->singleStep());
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TPrintPreviewForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Keeps the focus out of the editable zoom box, which would use the arrow keys for itself.
    m_pageBox->setFocus();
}

// Runs the report and shows the preview, returning when the dialog closes. With an empty or
// unknown report name the form still opens, with no pages. An error while the report runs goes to
// the caller.
void PrintPreviewReport(ReportProject &project, const TReportBeforeExecute &beforeExecute, bool landscape,
                        const QString &reportName, DataSet *exportDataSet, const QString &mailAddress,
                        const QString &fileName, const QString &mailText, bool useOutlook)
{
    auto cursor = std::make_unique<HourGlass>();
    TPrintPreviewForm form(QApplication::activeWindow());
    form.setExportDataSet(exportDataSet);
    form.setMailAddress(mailAddress);
    form.setFileName(fileName);
    form.setMailText(mailText);
    form.setUseOutlook(useOutlook);
    ReportDocument doc;
    doc.landscape = landscape;
    // The order counts: the report is selected first, beforeExecute can then adjust the project,
    // and only after that is it run. The title is read last, so a TitlePar set by beforeExecute is
    // used; an empty one falls back to the report's name.
    if (!reportName.isEmpty() && project.selectReport(reportName)) {
        if (beforeExecute)
            beforeExecute(project);
        doc = ReportRenderer(project).run(*project.selectedReport(), landscape);
        const QString title = project.param(QStringLiteral("TitlePar"));
        doc.title = title.isEmpty() ? reportName : title;
    }
    form.setDocument(std::move(doc));
    // The wait cursor must end here, as exec does not return until the user closes the preview.
    cursor.reset();
    if (g_previewHook)
        g_previewHook(form);
    else
        form.exec();
}
