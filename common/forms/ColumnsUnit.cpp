/*
 * Lets the user tick captions, then order and size them as header sections, and converts between
 * pixels on screen and inches on paper. SetPrintColumns fills the check list, a tick change adds
 * or removes a section of HeaderControl, and GetPrintColumns walks the sections back to the kept
 * columns. The slider and the upper header draw the width of a page section and are recalculated
 * when the section count or the orientation changes. Captions are the link between list, header
 * and columns, so they need to be distinct.
 */
#include "forms/ColumnsUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <cmath>

TColumnsFrame::TColumnsFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ColumnsFrame"));
    auto *layout = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    ColumnCLB = new QListWidget(this);
    ColumnCLB->setObjectName(QStringLiteral("ColumnCLB"));
    left->addWidget(ColumnCLB, 1);
    auto *selectRow = new QHBoxLayout;
    SelectAllButton = new QPushButton(QStringLiteral("Izaberi sve"), this);
    SelectAllButton->setObjectName(QStringLiteral("SelectAllButton"));
    DeselectAllButton = new QPushButton(QStringLiteral("Otkaži sve"), this);
    DeselectAllButton->setObjectName(QStringLiteral("DeselectAllButton"));
    selectRow->addWidget(SelectAllButton);
    selectRow->addWidget(DeselectAllButton);
    left->addLayout(selectRow);
    layout->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    auto *sectionsBox = new QGroupBox(QStringLiteral("Sekcije"), this);
    auto *sectionsRow = new QHBoxLayout(sectionsBox);
    SectionMinusButton = new QPushButton(QStringLiteral("-"), sectionsBox);
    SectionMinusButton->setObjectName(QStringLiteral("SectionMinusButton"));
    SectionPlusButton = new QPushButton(QStringLiteral("+"), sectionsBox);
    SectionPlusButton->setObjectName(QStringLiteral("SectionPlusButton"));
    LandScapeCB = new QCheckBox(QStringLiteral("Landscape"), sectionsBox);
    LandScapeCB->setObjectName(QStringLiteral("LandScapeCB"));
    sectionsRow->addWidget(SectionMinusButton);
    sectionsRow->addWidget(SectionPlusButton);
    sectionsRow->addWidget(LandScapeCB);
    sectionsRow->addStretch(1);
    right->addWidget(sectionsBox);

    auto *area = new QScrollArea(this);
    area->setWidgetResizable(true);
    auto *canvas = new QWidget(area);
    auto *canvasLayout = new QVBoxLayout(canvas);
    canvasLayout->setSpacing(0);

    m_sectionsModel = new QStandardItemModel(0, 1, this);
    SectionsHeader = new QHeaderView(Qt::Horizontal, canvas);
    SectionsHeader->setObjectName(QStringLiteral("SectionsHeader"));
    SectionsHeader->setModel(m_sectionsModel);
    SectionsHeader->setSectionResizeMode(QHeaderView::Fixed);
    SectionsHeader->setStretchLastSection(false);
    canvasLayout->addWidget(SectionsHeader, 0, Qt::AlignLeft);

    A4TrackBar = new QSlider(Qt::Horizontal, canvas);
    A4TrackBar->setObjectName(QStringLiteral("A4TrackBar"));
    // The slider serves as a ruler: its width carries the information, and disabled it takes no
    // input.
    A4TrackBar->setEnabled(false);
    canvasLayout->addWidget(A4TrackBar, 0, Qt::AlignLeft);

    m_headerModel = new QStandardItemModel(0, 0, this);
    HeaderControl = new QHeaderView(Qt::Horizontal, canvas);
    HeaderControl->setObjectName(QStringLiteral("HeaderControl"));
    HeaderControl->setModel(m_headerModel);
    HeaderControl->setSectionsMovable(true);
    HeaderControl->setSectionResizeMode(QHeaderView::Interactive);
    HeaderControl->setStretchLastSection(false);
    HeaderControl->setMinimumSectionSize(8);
    canvasLayout->addWidget(HeaderControl, 0, Qt::AlignLeft);
    canvasLayout->addStretch(1);
    area->setWidget(canvas);
    right->addWidget(area, 1);
    layout->addLayout(right, 2);

    connect(ColumnCLB, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { ColumnCLBClickCheck(item); });
    connect(SelectAllButton, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(DeselectAllButton, &QPushButton::clicked, this, [this] { SelectAll(false); });
    connect(SectionPlusButton, &QPushButton::clicked, this, [this] { SetSectionsCount(m_sections + 1); });
    connect(SectionMinusButton, &QPushButton::clicked, this, [this] { SetSectionsCount(m_sections - 1); });
    connect(LandScapeCB, &QCheckBox::toggled, this, [this] { UpdateGuide(); });
    // The header is held at the sum of its sections so that the scroll area can show it whole; the
    // floor of 1 covers the case where no section is left.
    connect(HeaderControl, &QHeaderView::sectionResized, this, [this] {
        HeaderControl->setFixedWidth(qMax(UsedWidth(), 1));
    });
    // Reads LandScapeCB and writes to the slider and the sections header, so it has to wait until
    // they are built.
    UpdateGuide();
}

int TColumnsFrame::PixelsPerInch() const
{
    return logicalDpiX() > 0 ? logicalDpiX() : 96;
}

int TColumnsFrame::PageGuideWidth() const
{
    // At 96 pixels per inch, portrait with one section gives 96 * 7.9 + 0.5 = 758.9, rounded to
    // 759; three sections give 252.97, rounded to 253. m_sections is at least 1, so the division
    // is defined.
    const double inches = LandScapeCB->isChecked() ? 10.9 : 7.9;
    return static_cast<int>(std::lround((PixelsPerInch() * inches + 0.5) / m_sections));
}

void TColumnsFrame::SetSectionsCount(int Count)
{
    // A count outside 1 to 5 is ignored rather than clamped, so "+" at 5 and "-" at 1 change
    // nothing.
    if (Count < 1 || Count > 5)
        return;
    m_sections = Count;
    UpdateGuide();
}

void TColumnsFrame::UpdateGuide()
{
    const int guide = PageGuideWidth();
    A4TrackBar->setFixedWidth(guide);
    // The count is set before the loop because a section must exist before it can be captioned or
    // resized.
    m_sectionsModel->setColumnCount(m_sections);
    for (int i = 0; i < m_sections; ++i) {
        m_sectionsModel->setHeaderData(i, Qt::Horizontal, QString::number(i + 1));
        SectionsHeader->resizeSection(i, guide);
    }
    SectionsHeader->setFixedWidth(guide * m_sections);
}

void TColumnsFrame::SetPrintColumns(const TPrintColumns &Columns)
{
    m_columns = Columns;
    // Adding items and setting their check state would emit itemChanged and run
    // ColumnCLBClickCheck for a list still being filled. The blocker silences the list widget but
    // not its model, so the view still updates.
    const QSignalBlocker block(ColumnCLB);
    ColumnCLB->clear();
    for (const TPrintColumn &c : Columns) {
        auto *item = new QListWidgetItem(c.Caption, ColumnCLB);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The ticks start empty, so the sections of the previous columns have to go as well to keep
    // list and header in step.
    m_headerModel->setColumnCount(0);
    HeaderControl->setFixedWidth(1);
}

// Answers the logical index of the first section with this caption, or -1 when the caption is not
// ticked.
int TColumnsFrame::SectionOfCaption(const QString &caption) const
{
    for (int i = 0; i < m_headerModel->columnCount(); ++i)
        if (m_headerModel->headerData(i, Qt::Horizontal).toString() == caption)
            return i;
    return -1;
}

void TColumnsFrame::ColumnCLBClickCheck(QListWidgetItem *Item)
{
    if (!Item)
        return;
    const QString caption = Item->text();
    const int existing = SectionOfCaption(caption);
    // Acts only where tick and header disagree. itemChanged is also emitted for changes other than
    // the tick, and those must not add a section twice.
    if (Item->checkState() == Qt::Checked && existing < 0) {
        const int col = m_headerModel->columnCount();
        m_headerModel->insertColumn(col);
        m_headerModel->setHeaderData(col, Qt::Horizontal, caption);
        // A new section starts at 0.8 inch: at 96 pixels per inch that is 76.8, rounded to 77
        // pixels.
        HeaderControl->resizeSection(col, static_cast<int>(std::lround(PixelsPerInch() * 0.8)));
    } else if (Item->checkState() != Qt::Checked && existing >= 0) {
        // The section's width is lost with it; ticking the caption again starts from the 0.8 inch
        // width.
        m_headerModel->removeColumn(existing);
    }
    HeaderControl->setFixedWidth(qMax(UsedWidth(), 1));
}

// Changing a check state emits itemChanged, and ColumnCLBClickCheck does the work on the header.
// Items already in the wanted state keep their section with its place and width.
void TColumnsFrame::SelectAll(bool Checked)
{
    for (int i = 0; i < ColumnCLB->count(); ++i)
        ColumnCLB->item(i)->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

int TColumnsFrame::UsedWidth() const
{
    int w = 0;
    for (int i = 0; i < m_headerModel->columnCount(); ++i)
        w += HeaderControl->sectionSize(i);
    return w;
}

TPrintColumns TColumnsFrame::GetPrintColumns() const
{
    TPrintColumns result;
    const double ppi = PixelsPerInch();
    for (int visual = 0; visual < HeaderControl->count(); ++visual) {
        // Dragging a section changes its visual place while its logical index stays, so the walk
        // goes by visual place and looks up caption and size by logical index.
        const int logical = HeaderControl->logicalIndex(visual);
        const QString caption = m_headerModel->headerData(logical, Qt::Horizontal).toString();
        for (const TPrintColumn &c : m_columns) {
            if (c.Caption == caption) {
                // A copy takes the new width, leaving m_columns as it was given. A section of 77
                // pixels at 96 pixels per inch becomes about 0.80 inch.
                TPrintColumn p = c;
                p.Width = HeaderControl->sectionSize(logical) / ppi;
                result.append(p);
                break;
            }
        }
    }
    return result;
}
