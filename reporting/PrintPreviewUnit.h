// The print preview "Prikaz za štampu": every report of the suite ends here. The report is
// rendered once into pages; paging, zoom, printing, the file exports and mail all use those pages.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "engine/ReportDocument.h"
#include "engine/ReportProject.h"
#include "pelreport_export.h"
#include "platform/DataSet.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QStatusBar;

using TReportBeforeExecute = std::function<void(pel::ReportProject &)>;

inline const char PAGE_FMT[] = "Strana %d od %d";
inline const char ZOOM_WIDTH[] = "Širina strane";
inline const char ZOOM_WHOLE[] = "Cela strana";
inline const char EXCEL_EXP_WRN[] = "Ovaj izveštaj ne može da se izveze u Excel datoteku.";
inline const char CSV_EXP_WRN[] = "Ovaj izveštaj ne može da se izveze u CSV datoteku.";
inline const char MAIL_BODY[] = "Poštovani,\n\rOvaj e-mail sadrži Vendrel Torvane dokument.";
inline const char MAIL_SUBJECT[] = "Vendrel Torvane E-mail";
// The export dialog's filter; its entries in this order are the export types 1 (PDF) to 7 (NDR).
inline const char SAVE_REPORT_FILTER[] = "PDF|*.pdf|Excel|*.xls|CSV|*.csv|HTML|*.html|RTF|*.rtf|TXT|*.txt|NDR|*.ndr";

class PELREPORT_EXPORT TPrintPreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrintPreviewForm(QWidget *parent = nullptr);
    ~TPrintPreviewForm() override;

    void setDocument(pel::ReportDocument document);
    const pel::ReportDocument &document() const { return m_document; }
    void setExportDataSet(pel::DataSet *dataSet) { m_exportDataSet = dataSet; }
    void setMailAddress(const QString &address) { m_mailAddress = address; }
    QString mailAddress() const { return m_mailAddress; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    QString fileName() const { return m_fileName; }
    void setMailText(const QString &text) { m_mailText = text; }
    void setUseOutlook(bool useOutlook) { m_useOutlook = useOutlook; }

    int currentPage() const { return m_page; }
    int pageCount() const { return m_document.pageCount(); }
    void setPage(int page);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    bool moving() const { return m_moving; }

    // Renders the pages to the printer once per copy; an empty range is every page ("1-N").
    void Print(const QString &pageRange, int copies, bool collate, bool duplex);
    // The printer the print actions use (the system's default until the print dialog changes it).
    QPrinter &printer();

    // Applies the text of the zoom box as the user left it.
    void applyZoomText(const QString &text);
    // Writes the pages (or the export dataset) to a file in the format of the extension's filter
    // index (1 PDF ... 7 NDR); the name's extension is made to fit. Returns the name written.
    QString exportTo(const QString &fileName, int filterIndex);
    // The attachment of the next mail (a fresh folder inside mailAttachmentFolder(), named after
    // the file name) and the hand-off; false when the hand-off failed (the user has been told).
    QString attachmentPath();
    bool sendMail();

    // Test seam: replaces the printer dialog (true = print).
    static std::function<bool(QPrinter &, int fromPage, int toPage)> printDialogHook;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void updatePage();
    void updateZoom();
    void filePrint();
    void filePrintSetup();
    void fileExport();
    void sendMailAction();

    pel::ReportDocument m_document;
    QPointer<pel::DataSet> m_exportDataSet;
    QString m_mailAddress, m_fileName, m_mailText;
    bool m_useOutlook = false;
    int m_page = 0;
    double m_zoom = 100;
    bool m_moving = false;
    QPoint m_dragStart;
    QPoint m_scrollStart;
    std::unique_ptr<QPrinter> m_printer;

    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageImage = nullptr;
    QLineEdit *m_pageBox = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QStatusBar *m_status = nullptr;
    QAction *m_first = nullptr, *m_prev = nullptr, *m_next = nullptr, *m_last = nullptr, *m_movingAction = nullptr;
};

// Renders the selected report and shows it in the preview, modally; returns when it closes.
PELREPORT_EXPORT void PrintPreviewReport(pel::ReportProject &project, const TReportBeforeExecute &beforeExecute,
                                         bool landscape, const QString &reportName, pel::DataSet *exportDataSet,
                                         const QString &mailAddress, const QString &fileName, const QString &mailText,
                                         bool useOutlook);

// Test seam: when set, PrintPreviewReport hands the prepared window here instead of showing it.
PELREPORT_EXPORT void setPrintPreviewHook(std::function<void(TPrintPreviewForm &)> hook);
