#pragma once
// The row format of printed lists: the row height (a sample row sized with a splitter), the font
// and whether every row is underlined. The wizards read the controls themselves.

#include <QFont>
#include <QWidget>

#include "pelcommon_export.h"

class QCheckBox;
class QFontDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;

class PELCOMMON_EXPORT TRowsFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TRowsFrame(QWidget *parent = nullptr);

    // The height of the sample row, in pixels.
    int RowHeight() const;
    void SetRowHeight(int Height);
    QFont BasicDataFont() const { return m_font; }
    // Takes a font chosen in the font dialog: the sample row shows it, FontEdit names it.
    void ApplyFont(const QFont &Font);
    // "name,size[,Bold][,Italic]"
    static QString FontText(const QFont &Font);

    QSplitter *RowSplitter = nullptr;
    QLabel *RowHeightPanel = nullptr;
    QLineEdit *FontEdit = nullptr;
    QPushButton *FontButton = nullptr;
    QCheckBox *UnderlineCB = nullptr;

private:
    void FontButtonClick();
    QFont m_font;
};
