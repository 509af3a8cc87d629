#pragma once
// "Kursna lista": the rates of one exchange list, editable or read-only, filled from the national
// bank's list (downloaded or from a file) or updated with its euro and dollar middle rates.

#include <QDialog>
#include <QString>

#include <functional>

#include "forms/WheelToKeys.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;

namespace document {

class TInvoiceDM;
class TCurrencyGrid;
class TNbsClient;

class TCurrExchangeForm : public QDialog
{
    Q_OBJECT
public:
    // Shows the rates CurrencyExchangeZQ holds (the data module's CurrentExchangeListID).
    TCurrExchangeForm(TInvoiceDM &dm, bool ReadOnly, QWidget *parent = nullptr);

    TCurrencyGrid *CurrExchangeDBG = nullptr;
    QToolBar *CurrExchangeDBN = nullptr;
    QPushButton *NBSButton = nullptr;
    QPushButton *LoadButton = nullptr;
    QMenu *LoadPM = nullptr;
    QAction *FromNBSsite1 = nullptr;
    QAction *Fromfile1 = nullptr;
    QLabel *NBSLastLoadDateLabel = nullptr;
    QPushButton *CloseButton = nullptr;

    void LoadButtonClick();
    void FromNBSsite1Click();
    void Fromfile1Click();
    void NBSButtonClick();

    void done(int r) override;

private:
    // Runs Work with a client whose requests can be cancelled from a small wait window.
    void withClient(const std::function<void(TNbsClient &)> &Work);
    void showLastLoadDate();
    bool browsing() const;

    TInvoiceDM &m_dm;
    bool m_readOnly;
    pel::WheelToKeys::Holder m_wheel;
};

// Opens CurrencyExchangeZQ on the list, makes it the data module's CurrentExchangeListID (new rate
// rows get it) and shows the rate form modally; answers the modal result.
int ShowExchangeRates(TInvoiceDM &dm, int ExchangeListID, bool ReadOnly, QWidget *parent = nullptr);
// Units of Code2 worth one unit of Code1 in that list; false (Rate 0) when it has none.
bool GetCurrExchangeRate(TInvoiceDM &dm, int ExchangeListID, const QString &Code1, const QString &Code2, double &Rate);

} // namespace document
