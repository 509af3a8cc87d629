/*
 * Builds a settings panel where a splitter handle sets the row height and a font dialog sets the
 * font, both previewed on one sample label. The height lives only in the splitter's sizes, while
 * the font is kept in m_font and copied to the label and the read-only text field by ApplyFont.
 * The underline choice is held by its check box alone.
 */
#include "forms/RowsUnit.h"
#include "platform/Command.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TRowsFrame::TRowsFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RowsFrame"));
    auto *layout = new QVBoxLayout(this);

    auto *heightBox = new QGroupBox(QStringLiteral("Visina vrste"), this);
    auto *heightLayout = new QVBoxLayout(heightBox);
    RowSplitter = new QSplitter(Qt::Vertical, heightBox);
    RowSplitter->setObjectName(QStringLiteral("RowSplitter"));
    // Together with the minimum height of 8 on both panes, this stops the handle from shrinking
    // the sample row to nothing.
    RowSplitter->setChildrenCollapsible(false);
    RowHeightPanel = new QLabel(QStringLiteral("Vrsta"), RowSplitter);
    RowHeightPanel->setObjectName(QStringLiteral("RowHeightPanel"));
    RowHeightPanel->setFrameShape(QFrame::Box);
    RowHeightPanel->setMinimumHeight(8);
    RowSplitter->addWidget(RowHeightPanel);
    auto *rest = new QWidget(RowSplitter);
    rest->setMinimumHeight(8);
    RowSplitter->addWidget(rest);
    // QSplitter treats these as weights when they do not add up to the space it has, so the row is
    // exactly 17 pixels only if the panes share 97.
    RowSplitter->setSizes({17, 80});
    heightLayout->addWidget(RowSplitter);
    layout->addWidget(heightBox, 1);

    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(QStringLiteral("Font"), this));
    FontEdit = new QLineEdit(QStringLiteral("Arial,8"), this);
    FontEdit->setObjectName(QStringLiteral("FontEdit"));
    FontEdit->setReadOnly(true);
    fontRow->addWidget(FontEdit, 1);
    FontButton = new QPushButton(QStringLiteral("..."), this);
    FontButton->setObjectName(QStringLiteral("FontButton"));
    fontRow->addWidget(FontButton);
    layout->addLayout(fontRow);

    UnderlineCB = new QCheckBox(QStringLiteral("Podvuci svaku vrstu"), this);
    UnderlineCB->setObjectName(QStringLiteral("UnderlineCB"));
    layout->addWidget(UnderlineCB);

    // ApplyFont is not called here, so this font and the initial text of FontEdit are set
    // separately and have to agree.
    m_font = QFont(QStringLiteral("Arial"), 8);
    RowHeightPanel->setFont(m_font);
    connect(FontButton, &QPushButton::clicked, this, pel::Command([this] { FontButtonClick(); }));
}

int TRowsFrame::RowHeight() const
{
    return RowSplitter->sizes().value(0, RowHeightPanel->height());
}

// The two panes keep their sum: with 17 and 80, a Height of 30 gives 30 and 67. The lower pane
// never gets less than 8, so a Height of 95 asks for 95 and 8, and the splitter then scales the
// sizes to the room it has.
void TRowsFrame::SetRowHeight(int Height)
{
    QList<int> sizes = RowSplitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    RowSplitter->setSizes({Height, qMax(total - Height, 8)});
}

// A bold 10-point Arial gives "Arial,10,Bold"; the style words appear only when set, with Bold
// before Italic.
QString TRowsFrame::FontText(const QFont &Font)
{
    QString text = Font.family() + QLatin1Char(',') + QString::number(Font.pointSize());
    if (Font.bold())
        text += QLatin1String(",Bold");
    if (Font.italic())
        text += QLatin1String(",Italic");
    return text;
}

void TRowsFrame::ApplyFont(const QFont &Font)
{
    m_font = Font;
    RowHeightPanel->setFont(Font);
    FontEdit->setText(FontText(Font));
}

void TRowsFrame::FontButtonClick()
{
    QFontDialog dialog(m_font, this);
    dialog.setObjectName(QStringLiteral("BasicDataFontDialog"));
    if (dialog.exec() == QDialog::Accepted)
        ApplyFont(dialog.selectedFont());
}
