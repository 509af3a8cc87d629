// Binding a module's data module to the security module's connection, the step every snap-in's
// viewer takes on first use.
#pragma once

#include <QString>

#include "core/CommonResourceStringUnit.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "plugin/IConsole.h"
#include "plugin/SecurityIntf.h"

namespace pel {

// Finds the security module, lends its connection to a data module that has none yet and logs in.
// Answers false (after telling the user) only when the security module is missing; whether the
// login succeeded is the data module's Connected() afterwards.
template <class DataModule>
bool BindToSecurityConnection(IConsole *console, DataModule &dm)
{
    IntfPtr<ISecurity> security;
    if (!console || !console->FindModule(security)) {
        MessageDlg(Format(QString::fromUtf8(CMN_NO_MODULE), {QString::fromUtf8(CMN_MOD_SECURITY_NAME)}), MessageKind::Error, Ok);
        return false;
    }
    if (!dm.ZConnection())
        dm.SetZConnection(security->GetConnection());
    security->Login();
    return true;
}

} // namespace pel
