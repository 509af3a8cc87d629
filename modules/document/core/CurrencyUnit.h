#pragma once
// "Monete": the currency register as a list or a picker, the default currency and the display
// format of amounts in a currency.

#include <QDialog>
#include <QString>

#include "forms/WheelToKeys.h"

class QPushButton;
class QToolBar;

namespace document {

class TInvoiceDM;
class TCurrencyGrid;

class TCurrencyForm : public QDialog
{
    Q_OBJECT
public:
    // Picker: "&U redu" is shown and the close button reads "&Otkaži".
    TCurrencyForm(TInvoiceDM &dm, bool Picker, QWidget *parent = nullptr);

    TCurrencyGrid *DBGrid = nullptr;
    QToolBar *Navigator = nullptr;
    QPushButton *DefaultButton = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CloseButton = nullptr;

    bool Chosen() const { return m_chosen; }
    void DefaultButtonClick();
    void OKButtonClick();

    void done(int r) override;

private:
    TInvoiceDM &m_dm;
    bool m_picker;
    bool m_chosen = false;
    pel::WheelToKeys::Holder m_wheel;
};

// Default: the default ("primary") currency, false when there is none. Otherwise the picker:
// true with the row the user confirmed. Code and Format (its display format) are set only on true.
bool GetCurrency(TInvoiceDM &dm, QString &Code, QString &Format, bool Default, QWidget *parent = nullptr);
// The display format of that currency, "#,##0.00" when it is unknown.
QString GetCurrFormat(TInvoiceDM &dm, const QString &Code);
// The symbol of that currency, empty when it is unknown.
QString GetCurrencyShort(TInvoiceDM &dm, const QString &Code);
// The register to maintain (no picking).
void CurrencyManage(TInvoiceDM &dm, QWidget *parent = nullptr);

} // namespace document
