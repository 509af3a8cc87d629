#pragma once
// The bank list's search panel: type, dates, number, currency and own account.

#include "forms/CustomNavigatorUnit.h"

#include "BankServices.h"

namespace bank {

class TBankDM;

class TBankNavigatorForm : public TCustomNavigatorForm
{
    Q_OBJECT
public:
    explicit TBankNavigatorForm(TBankDM &dm, QWidget *parent = nullptr);
    void SetSearchProps() override;
    QString ParseSQL() override;
    void FindButtonClick() override;
    StatementSearch Search() const;
    bool Prepared() const { return m_prepared; }

private:
    TBankDM &m_dm;
    bool m_prepared = false;
};

} // namespace bank
