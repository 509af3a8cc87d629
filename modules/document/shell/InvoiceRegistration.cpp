/*
 * Puts the module together: a data module, lent or its own, then the shell built over it, then
 * snap-ins made on request over that shell. The shell gets callbacks for the currency and exchange
 * list registers, so the frames can open them without knowing those units.
 */
#include "InvoiceRegistration.h"

#include "DocumentShell.h"
#include "InvoiceSnapinUnit.h"
#include "core/CurrencyUnit.h"
#include "core/ExchangeListUnit.h"
#include "core/InvoiceDMUnit.h"

namespace document {

TInvoiceSnapinFactory::TInvoiceSnapinFactory(TInvoiceDM *dm)
    : m_lent(dm)
{
    if (!m_lent)
        m_own = std::make_unique<TInvoiceDM>();
    // dataModule() falls back to m_own, so the shell can be built only after the block above.
    m_shell = std::make_unique<TDocumentShell>(dataModule());
    TInvoiceDM &module = dataModule();
    m_shell->Forms.CurrencyManage = [&module](QWidget *Owner) { CurrencyManage(module, Owner); };
    m_shell->Forms.ExchangeListManage = [&module](QWidget *Owner) { ExchangeListManage(module, Owner); };
}

TInvoiceSnapinFactory::~TInvoiceSnapinFactory()
{
    // The snap-in (with its frames over the data module) goes before the data module does.
    FSnapin.reset();
    FConsole.reset();
    // The shell was built over the data module; m_own, a member, is destroyed after this body
    // ends.
    m_shell.reset();
}

TInvoiceDM &TInvoiceSnapinFactory::dataModule()
{
    return m_lent ? *m_lent : *m_own;
}

TDocumentShell &TInvoiceSnapinFactory::Shell()
{
    return *m_shell;
}

pel::IntfPtr<IInterface> TInvoiceSnapinFactory::CreateSnapin(const pel::IntfPtr<IConsole> &Console)
{
    pel::IntfPtr<ISnapin> snapin(new TInvoiceSnapin(Console, *m_shell));
    return pel::query<IInterface>(snapin);
}

} // namespace document
