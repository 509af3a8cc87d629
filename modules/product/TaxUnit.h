#pragma once
// "Porezi": the register of tax rates as a list, a picker and a look-up by id; "Podrazumevani"
// makes the current tax the one new products receive.

#include <QDialog>

#include <functional>

#include "forms/WheelToKeys.h"

class QPushButton;
class QTableView;

namespace product {

class TProductDM;

class TTaxForm : public QDialog
{
    Q_OBJECT
public:
    explicit TTaxForm(TProductDM &dm, QWidget *parent = nullptr);

    QTableView *DBGrid = nullptr;
    QPushButton *DefaultButton = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CloseButton = nullptr;
    bool Chosen = false;

    void DefaultButtonClick();
    void OKButtonClick();

    // How the forms are shown; tests drive them with testsupport/ModalDialogs.h.
    static std::function<int(QDialog &)> ShowModal;

private:
    TProductDM &m_dm;
    pel::WheelToKeys::Holder m_wheel;
};

void TaxManage(TProductDM &dm, QWidget *parent = nullptr);
// ByID: the tax with TaxID; otherwise the picker. False, the arguments unchanged, when none.
bool GetTax(TProductDM &dm, int &TaxID, QString &Name, double &Value, bool ByID, QWidget *parent = nullptr);

} // namespace product
