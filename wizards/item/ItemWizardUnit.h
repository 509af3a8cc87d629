/*
 * Carries the user through pages of choices for a price list, an old-stock list or labels, and
 * prints at the end. Handlers and page widgets are public, so a caller can set a widget, run the
 * page's handler and look at the current page without mouse events. A refused choice shows a
 * message and leaves the page as it was; an accepted one moves on. The form reads data through a
 * TItemWizardDM it only refers to, and keeps its choices in the settings file under a section for
 * each kind. FinishButtonClick comes last, when the pages hold their final values.
 */
#pragma once
// "Čarobnjak lagera proizvoda": price and stock lists with chosen columns, the old-stock list and
// price labels (through the report engine or on the label printer).

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "ItemWizardDMUnit.h"
#include "forms/CustomWizardUnit.h"
#include "plugin/PelInterfaces.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QVBoxLayout;
class TColumnsFrame;
class TRowsFrame;

namespace pel {
class MemTable;
}

namespace itemwizard {

// Only named here, which is enough for a reference and a unique_ptr; code that calls the printer
// needs the full definition.
class TLabelPrinter;

// A titled group of radio buttons with an item index, like the radio groups of the pages.
class TRadioGroup : public QWidget
{
    Q_OBJECT
public:
    TRadioGroup(const QString &Name, const QString &Title, QWidget *parent = nullptr);
    void SetItems(const QStringList &Items);
    QStringList Items() const { return m_items; }
    int ItemIndex() const;
    void SetItemIndex(int Index);
    int Count() const { return m_items.size(); }
signals:
    void Clicked(int Index);

private:
    QGroupBox *m_box = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QButtonGroup *m_buttons = nullptr;
    // The captions, kept apart from the buttons. Items and Count answer from this list alone, so
    // it has to stay in step with the buttons in m_buttons.
    QStringList m_items;
};

class TItemWizardForm : public TCustomWizardForm
{
    Q_OBJECT
public:
    // DM is kept as a reference, so it must outlive the form. Console may be null, as it is when
    // the form is opened without a host.
    TItemWizardForm(TItemWizardDM &DM, const pel::IntfPtr<IConsole> &Console, const QString &SettingsFile,
                    QWidget *parent = nullptr);
    // Has to be defined where TLabelPrinter is complete: m_labelPrinter is a unique_ptr to a type
    // this header only names, and an inline destructor would not compile.
    ~TItemWizardForm() override;

    // Labels for the products of a document: kind 2 fixed, the parameters kept.
    void SetInventoryType(const TLabelParams &Params);

    // Joins the IDs with commas, for example "1,2". The tree's root has no category behind it, so
    // selecting it adds nothing and selecting it alone counts as no choice.
    QString GetCategoryIDs() const;
    QString GetWarehouseIDs() const;
    QList<int> CategoryIDList() const;
    QList<int> WarehouseIDList() const;
    void ChangeDate(QLineEdit *Edit);
    void WritePeriod();
    void WriteCategories();
    void WriteWarehouses();
    void WriteColumns();
    // The chosen columns' captions, expressions and widths (inches); false when none is chosen.
    bool GetColumns(QStringList &Captions, QStringList &Expressions, std::vector<double> &Widths) const;
    bool GetGrouping(int &Index) const;
    void SaveOptions();
    void LoadOptions();
    void SavePriceLabelsOptions();
    void LoadPriceLabelsOptions();
    void GenerateMemoLines();
    void SelectAllCategories(bool Select);
    void CheckAllWarehouses(bool Check);
    void SelectPartnerButtonClick();

    // A list with a movement column runs through categories, warehouses, partner, columns, period,
    // rows, grouping, sorting and captions. Labels for a document go from here to the label format
    // and straight on to the captions page.
    void NextButton1Click();   // welcome
    void NextButtonOldBefore();
    void NextButton13Click();  // label format
    void NextButtonManufacturer();
    void NextButton2Click();   // categories
    void NextButton3Click();   // warehouses
    void NextButton34Click();  // partner
    void NextButton4Click();   // columns
    void NextButtonPeriod();
    void NextButtonRows();
    void NextButtonGrouping();
    void NextButton560Click(); // sorting
    void FinishButtonClick();

    int InventoryKind() const;
    // Filled by FinishButtonClick. Skipped positions are rows too, so the table can hold records
    // although no product label was found.
    pel::MemTable *PriceLabelsCDS = nullptr;
    // The list of kinds 0 and 1 as last printed (its rows changed in memory only).
    pel::MemTable *ResultCDS = nullptr;
    // Dereferences without a check, so the printer must exist by the first call. The reference is
    // valid only as long as the form.
    TLabelPrinter &LabelPrinter() { return *m_labelPrinter; }

    TRadioGroup *InventoryTypeRG = nullptr;
    QWidget *OldBeforeTS = nullptr;
    QLineEdit *OldBeforeE = nullptr;
    QWidget *PriceLabelsFormatTS = nullptr;
    TRadioGroup *PriceLabelsFormatRG = nullptr;
    QSpinBox *PriceLabelsSkipSE = nullptr;
    QSpinBox *PriceLabelsCountSE = nullptr;
    QSpinBox *ComPortSE = nullptr;
    QComboBox *PrintersCB = nullptr;
    QWidget *ManufacturerTS = nullptr;
    TRadioGroup *ManufacturerRG = nullptr;
    QComboBox *ManufacturerCB = nullptr;
    QWidget *CategoryTS = nullptr;
    QTreeWidget *CategoryTV = nullptr;
    QWidget *WarehouseTS = nullptr;
    QCheckBox *ActiveProductsCB = nullptr;
    QCheckBox *AllWarehousesCB = nullptr;
    QGroupBox *WarehousesGB = nullptr;
    QListWidget *WarehouseCLB = nullptr;
    QCheckBox *GreaterZeroCB = nullptr;
    QWidget *PartnerTS = nullptr;
    TRadioGroup *PartnerRG = nullptr;
    QLineEdit *PartnerEdit = nullptr;
    QPushButton *SelectPartnerButton = nullptr;
    QWidget *ColumnTS = nullptr;
    TColumnsFrame *ColumnsFrame = nullptr;
    QWidget *PeriodTS = nullptr;
    QLineEdit *FromDateE = nullptr;
    QLineEdit *ToDateE = nullptr;
    QWidget *RowTS = nullptr;
    TRowsFrame *RowsFrame = nullptr;
    QWidget *GroupingTS = nullptr;
    TRadioGroup *GroupingRG = nullptr;
    QCheckBox *SumCB = nullptr;
    QWidget *SortingTS = nullptr;
    TRadioGroup *SortingRG = nullptr;
    QWidget *CaptionTS = nullptr;
    QLineEdit *CaptionEdit = nullptr;
    QPlainTextEdit *HeaderMemo = nullptr;
    QPlainTextEdit *FooterMemo = nullptr;
    QPushButton *FinishButton = nullptr;

private:
    void BuildForm();
    QWidget *AddPage(const QString &Name, const QString &Heading, QWidget *Content, const QString &NextName,
                     const QString &NextCaption, std::function<void()> Next);
    void SetCaptionFieldsEnabled(bool Enabled);
    // Keeps the kinds apart in the settings file: kind 0 uses "ItemWizard0" and kind 2
    // "ItemWizard2", so saving one list's choices leaves the label options alone.
    QString SectionName(int Kind) const;
    void PrintLabels();
    void PrintList(const QStringList &Captions, const QStringList &Expressions, const std::vector<double> &Widths);

    // Not owned; see the constructor for its lifetime.
    TItemWizardDM &m_dm;
    pel::IntfPtr<IConsole> m_console;
    QString m_settingsFile;
    TItemWizardSettings m_settings;
    QString m_sectionName;
    int m_groupIndex = 0;
    int m_partnerID = 0;
    TLabelParams m_params;
    std::unique_ptr<TLabelPrinter> m_labelPrinter;
};

} // namespace itemwizard
