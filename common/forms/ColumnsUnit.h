#pragma once
// Choosing the printed columns of a list: tick captions to add header sections (0.8 inch each),
// drag and size the sections, and spread a wide list over one to five A4 pages ("Sekcije").
// The page guide shows the printable width of one page.

#include <QList>
#include <QString>
#include <QWidget>

#include "pelcommon_export.h"

class QCheckBox;
class QHeaderView;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSlider;
class QStandardItemModel;

struct TPrintColumn
{
    int FieldIndex = 0;  // the field's index in the printed dataset
    QString Caption;     // the column title
    double Width = 0;    // inches on paper
};

using TPrintColumns = QList<TPrintColumn>;

class PELCOMMON_EXPORT TColumnsFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TColumnsFrame(QWidget *parent = nullptr);

    // Keeps the columns and offers their captions, unticked; the chosen sections are emptied.
    void SetPrintColumns(const TPrintColumns &Columns);
    // One column per header section in the sections' order, widths in inches.
    TPrintColumns GetPrintColumns() const;
    // The number of pages side by side (1..5).
    int GetSectionsCount() const { return m_sections; }
    void SetSectionsCount(int Count);

    // Adds or removes the header section of the check list's item after its tick changed.
    void ColumnCLBClickCheck(QListWidgetItem *Item);
    void SelectAll(bool Checked);
    // The width of the chosen sections, in pixels.
    int UsedWidth() const;
    // The printable width of one page section, in pixels.
    int PageGuideWidth() const;
    int PixelsPerInch() const;

    QListWidget *ColumnCLB = nullptr;
    QHeaderView *HeaderControl = nullptr;
    QHeaderView *SectionsHeader = nullptr;
    QSlider *A4TrackBar = nullptr;
    QCheckBox *LandScapeCB = nullptr;
    QPushButton *SelectAllButton = nullptr;
    QPushButton *DeselectAllButton = nullptr;
    QPushButton *SectionPlusButton = nullptr;
    QPushButton *SectionMinusButton = nullptr;

private:
    void UpdateGuide();
    int SectionOfCaption(const QString &caption) const;
    TPrintColumns m_columns;
    QStandardItemModel *m_headerModel = nullptr;
    QStandardItemModel *m_sectionsModel = nullptr;
    int m_sections = 1;
};
