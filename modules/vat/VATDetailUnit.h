#pragma once
// The VAT record editor: one record of VATItemZQ, its amounts and type, and its link to a
// document, a statement item or a partner.

#include "forms/CustomDetailUnit.h"

class IConsole;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace vat {

class TVATDM;

class TVATDetailForm : public TCustomDetailForm
{
    Q_OBJECT
public:
    // Console: lent by the snap-in (the other modules are found through it); may be nullptr.
    TVATDetailForm(TVATDM &dm, IConsole *Console, QWidget *parent = nullptr);

    // "&Primeni": the closed-period rule, then the post; false when the record stays unsaved.
    bool ApplyChanges();
    void DocumentActionExecute();
    void StatementActionExecute();
    void PartnerActionExecute();
    void DateActionExecute();
    void OpenDocumentActionExecute();
    void PrintInternalActionExecute();
    void CopyAnotherTypeWithZeroValueActionExecute();
    // Shows the record's values and the commands' state again.
    void RefreshControls();

    QComboBox *TypeDBCB = nullptr;
    QComboBox *SpecificDBCB = nullptr;
    QLineEdit *VatDateDBE = nullptr;
    QComboBox *RateDBCB = nullptr;
    QLineEdit *VatValueDBE = nullptr;
    QLineEdit *VatVATDBE = nullptr;
    QLineEdit *VatDescriptionDBE = nullptr;
    QLineEdit *DocumentDBE = nullptr;
    QLineEdit *StatementDBE = nullptr;
    QLineEdit *PartnerDBE = nullptr;
    QComboBox *ExtraDBLCB = nullptr;
    QAction *DateAction = nullptr;
    QAction *DocumentAction = nullptr;
    QAction *OpenDocumentAction = nullptr;
    QAction *StatementAction = nullptr;
    QAction *PartnerAction = nullptr;
    QAction *PrintInternalAction = nullptr;
    QAction *CopyAnotherTypeWithZeroValueAction = nullptr;
    QPushButton *PrintInternalButton = nullptr;
    QPushButton *CopyButton = nullptr;
    QMenu *CopyPM = nullptr;

protected:
    void done(int result) override;

private:
    void BuildControls();
    void BeginEdit();
    void Store(const QString &Field, const QVariant &Value);
    void StoreText(const QString &Field, const QString &Text);
    bool LinkChangeAllowed(const QString &IdField, const QString &CaptionField, bool &Cleared);
    void SetEditing(bool Enabled);
    bool HasChanges() const;

    TVATDM &m_dm;
    IConsole *m_console;
    bool m_refreshing = false;
    bool m_closing = false;
    QList<QWidget *> m_editors;
};

} // namespace vat
