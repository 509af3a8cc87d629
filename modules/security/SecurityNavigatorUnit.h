#pragma once
// The security module's search panel: builds the user list's query from the entered values.

#include "forms/CustomNavigatorUnit.h"

#include "SecurityDMUnit.h"

namespace security {

class TSecurityNavigatorForm : public TCustomNavigatorForm
{
    Q_OBJECT
public:
    explicit TSecurityNavigatorForm(TSecurityDM &dm, QWidget *parent = nullptr);

    void SetSearchProps() override;
    QString ParseSQL() override;
    void FindButtonClick() override;
    // The entered values by key.
    UserSearch Search() const;

private:
    TSecurityDM &m_dm;
};

} // namespace security
