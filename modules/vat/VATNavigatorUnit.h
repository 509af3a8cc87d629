#pragma once
// The VAT list's search panel: direction, type, dates, rate, document and category.

#include "forms/CustomNavigatorUnit.h"

#include "VATServices.h"

class IConsole;

namespace vat {

class TVATDM;

class TVATNavigatorForm : public TCustomNavigatorForm
{
    Q_OBJECT
public:
    TVATNavigatorForm(TVATDM &dm, IConsole *Console, QWidget *parent = nullptr);
    void SetSearchProps() override;
    QString ParseSQL() override;
    void FindButtonClick() override;
    VATSearch Search() const;
    bool Prepared() const { return m_prepared; }

private:
    // The document picker of the "Dokument" row; true with Text set to its caption.
    bool PickDocument(QString &Text);
    TVATDM &m_dm;
    IConsole *m_console;
    bool m_prepared = false;
};

} // namespace vat
