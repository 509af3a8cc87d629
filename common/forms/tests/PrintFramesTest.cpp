// The print-layout frames: chosen columns and their widths, page sections, the row format.

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include <cmath>

#include <gtest/gtest.h>

#include "ModalDialogs.h"
#include "forms/ColumnsUnit.h"
#include "forms/RowsUnit.h"

namespace {

// Checks the print-layout frames by driving their public widgets and comparing what the frames
// report back. The column tests start from four sample columns, two of which share the caption
// "Naziv", because equal captions are merged into one header section. Ticks create sections,
// dragging and resizing change them, and GetPrintColumns turns the result back into columns. Pixel
// expectations are computed from the frame's own PixelsPerInch, so they hold on any screen
// density.
TPrintColumns columns()
{
    return {{0, QStringLiteral("Šifra"), 1}, {1, QStringLiteral("Naziv"), 3}, {2, QStringLiteral("Cena"), 1},
            {3, QStringLiteral("Naziv"), 2}};
}

TEST(TColumnsFrame, TickingAddsSectionsInOrderWithTheirWidths)
{
    TColumnsFrame frame;
    frame.SetPrintColumns(columns());
    ASSERT_EQ(frame.ColumnCLB->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frame.ColumnCLB->item(i)->checkState(), Qt::Unchecked);
    EXPECT_EQ(frame.HeaderControl->count(), 0);

    const int ppi = frame.PixelsPerInch();
    // A new section is 0.8 inch wide, rounded to whole pixels: at 96 pixels per inch 76.8 becomes
    // 77, so two sections use 154.
    const int section = static_cast<int>(std::lround(ppi * 0.8));
    frame.ColumnCLB->item(2)->setCheckState(Qt::Checked); // Cena
    frame.ColumnCLB->item(1)->setCheckState(Qt::Checked); // Naziv (the first of that caption)
    ASSERT_EQ(frame.HeaderControl->count(), 2);
    EXPECT_EQ(frame.UsedWidth(), 2 * section);
    EXPECT_EQ(frame.HeaderControl->width(), 2 * section);

    // Logical section 1 is "Naziv", because sections are numbered in ticking order. The move
    // changes only the visual order, and that is the order GetPrintColumns must follow.
    frame.HeaderControl->resizeSection(1, ppi * 2);
    frame.HeaderControl->moveSection(1, 0);
    const TPrintColumns chosen = frame.GetPrintColumns();
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[0].Caption, QStringLiteral("Naziv"));
    EXPECT_EQ(chosen[0].FieldIndex, 1);
    EXPECT_DOUBLE_EQ(chosen[0].Width, 2.0);
    EXPECT_EQ(chosen[1].Caption, QStringLiteral("Cena"));
    EXPECT_EQ(chosen[1].FieldIndex, 2);
    // The width comes back from whole pixels, so at 96 per inch it is 77/96, not exactly 0.8.
    EXPECT_DOUBLE_EQ(chosen[1].Width, double(section) / ppi);

    frame.ColumnCLB->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(frame.HeaderControl->count(), 1);
    EXPECT_EQ(frame.UsedWidth(), ppi * 2);

    frame.SelectAllButton->click();
    EXPECT_EQ(frame.HeaderControl->count(), 3) << "two captions are equal: one section for both";
    frame.DeselectAllButton->click();
    EXPECT_EQ(frame.HeaderControl->count(), 0);
    EXPECT_EQ(frame.SelectAllButton->text(), QStringLiteral("Izaberi sve"));
    EXPECT_EQ(frame.DeselectAllButton->text(), QStringLiteral("Otkaži sve"));
}

TEST(TColumnsFrame, PageSectionsAndThePageGuide)
{
    TColumnsFrame frame;
    const int ppi = frame.PixelsPerInch();
    EXPECT_EQ(frame.GetSectionsCount(), 1);
    // At 96 pixels per inch this is 758.4 + 0.5, rounded to 759; landscape gives 1047.
    EXPECT_EQ(frame.PageGuideWidth(), std::lround(ppi * 7.9 + 0.5));
    frame.LandScapeCB->setChecked(true);
    EXPECT_EQ(frame.LandScapeCB->text(), QStringLiteral("Landscape"));
    EXPECT_EQ(frame.PageGuideWidth(), std::lround(ppi * 10.9 + 0.5));
    EXPECT_EQ(frame.A4TrackBar->width(), frame.PageGuideWidth());

    frame.SectionMinusButton->click();
    EXPECT_EQ(frame.GetSectionsCount(), 1) << "one section: \"-\" does nothing";
    // Starting from one section, four clicks reach the limit of five and the last two must change
    // nothing.
    for (int i = 0; i < 6; ++i)
        frame.SectionPlusButton->click();
    EXPECT_EQ(frame.GetSectionsCount(), 5) << "five sections: \"+\" does nothing";
    // The guide covers one section, so the division comes before the rounding: 1046.9 / 5 gives
    // 209 at 96 pixels per inch.
    EXPECT_EQ(frame.PageGuideWidth(), std::lround((ppi * 10.9 + 0.5) / 5));
    ASSERT_EQ(frame.SectionsHeader->count(), 5);
    EXPECT_EQ(frame.SectionsHeader->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("5"));
}

TEST(TRowsFrame, DefaultsAndTheChosenFont)
{
    TRowsFrame frame;
    EXPECT_EQ(frame.FontEdit->text(), QStringLiteral("Arial,8"));
    EXPECT_EQ(frame.UnderlineCB->text(), QStringLiteral("Podvuci svaku vrstu"));
    EXPECT_EQ(frame.RowHeightPanel->text(), QStringLiteral("Vrsta"));
    EXPECT_FALSE(frame.UnderlineCB->isChecked());

    QFont font(QStringLiteral("DejaVu Sans"), 11);
    font.setBold(true);
    font.setItalic(true);
    // ApplyFont updates both the description and the sample panel. Style words are appended only
    // when set, so without bold the text goes straight from the size to "Italic".
    frame.ApplyFont(font);
    EXPECT_EQ(frame.FontEdit->text(), QStringLiteral("DejaVu Sans,11,Bold,Italic"));
    EXPECT_EQ(frame.RowHeightPanel->font().pointSize(), 11);
    font.setBold(false);
    EXPECT_EQ(TRowsFrame::FontText(font), QStringLiteral("DejaVu Sans,11,Italic"));

    frame.resize(300, 300);
    frame.show();
    frame.SetRowHeight(30);
    EXPECT_EQ(frame.RowHeight(), 30);
}

} // namespace
