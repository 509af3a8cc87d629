#include "platform/Command.h"

#include <exception>

#include "platform/Dialogs.h"
#include "platform/Errors.h"

namespace pel {

bool RunCommand(const std::function<void()> &Work)
{
    try {
        Work();
        return true;
    } catch (const Error &e) {
        // EAbort and every other text-less error: the user said no, nothing to tell.
        if (!e.message().isEmpty())
            MessageDlg(e.message(), MessageKind::Error, Ok);
    } catch (const std::exception &e) {
        MessageDlg(QString::fromLocal8Bit(e.what()), MessageKind::Error, Ok);
    } catch (...) {
        MessageDlg(QStringLiteral("Neočekivana greška."), MessageKind::Error, Ok);
    }
    return false;
}

} // namespace pel
