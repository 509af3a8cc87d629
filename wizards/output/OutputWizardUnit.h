#pragma once
// "Čarobnjak za štampu": prints the console's active grid as a list report built at run time
// from the grid's dataset, with the columns, row layout, grouping and texts the user chose; the
// choices are remembered per grid and title in the local settings file.

#include <QPointer>
#include <QString>

#include "forms/CustomWizardUnit.h"
#include "plugin/PelInterfaces.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QTableView;
class QVBoxLayout;
class TColumnsFrame;
class TRowsFrame;

namespace pel {
class DataSet;
class DataSetModel;
}

namespace outputwizard {

class TOutputWizardForm : public TCustomWizardForm
{
    Q_OBJECT
public:
    // Grid: a grid over a DataSetModel whose dataset is open (lent). SettingsFile: the local
    // settings file that keeps the options.
    TOutputWizardForm(QTableView *Grid, const QString &Title, const pel::IntfPtr<IConsole> &Console,
                      const QString &SettingsFile, QWidget *parent = nullptr);
    ~TOutputWizardForm() override;

    // True when the grid can be printed: a grid over a dataset model whose dataset is open.
    static bool CanPrint(QTableView *Grid);

    void NextButton1Click();
    void NextButton2Click();
    void FinishButtonClick();

    QString SectionName() const { return m_section; }
    // The dataset field name of the grouping choice; empty for "Bez grupisanja".
    QString GroupFieldName() const;
    // The header captions in header order.
    QStringList HeaderCaptions() const;

    QWidget *ColumnsTS = nullptr;
    QWidget *RowsTS = nullptr;
    QWidget *GroupingTS = nullptr;
    QWidget *TextsTS = nullptr;
    TColumnsFrame *ColumnsFrame = nullptr;
    TRowsFrame *RowsFrame = nullptr;
    QWidget *GroupingRG = nullptr;
    QCheckBox *SumCB = nullptr;
    QLineEdit *CaptionEdit = nullptr;
    QPlainTextEdit *HeaderMemo = nullptr;
    QPlainTextEdit *FooterMemo = nullptr;
    QPushButton *NextButton2 = nullptr;
    QPushButton *NextButton3 = nullptr;
    QPushButton *NextButton4 = nullptr;
    QPushButton *FinishButton = nullptr;

    // The grouping radio items: item 0 is "Bez grupisanja".
    int GroupingCount() const;
    int GroupingIndex() const;
    void SetGroupingIndex(int Index);

private:
    void BuildForm();
    QWidget *AddPage(const QString &Name, const QString &Heading, QWidget *Content, QPushButton *&Next,
                     const QString &NextCaption);
    void RebuildGrouping();
    void SaveOptions();
    pel::DataSet *DataSet() const;
    pel::DataSetModel *Model() const;

    QPointer<QTableView> m_grid;
    pel::IntfPtr<IConsole> m_console;
    QString m_settingsFile;
    QString m_section;
    int m_groupIndex = 0;
    bool m_printing = false;
    QButtonGroup *m_groupButtons = nullptr;
    QVBoxLayout *m_groupLayout = nullptr;
};

} // namespace outputwizard
