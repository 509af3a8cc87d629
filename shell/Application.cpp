/*
 * Keeps an exception thrown while an event is handled from leaving the event loop: notify wraps
 * the delivery and ShowException turns what it catches into a message.
 */
#include "Application.h"

#include <exception>

#include "platform/Dialogs.h"
#include "platform/Errors.h"

namespace shell {

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

void ShowException(const std::exception &Error)
{
    if (const auto *e = dynamic_cast<const pel::Error *>(&Error))
        pel::ShowError(e->message());
    else
        pel::ShowError(QString::fromLocal8Bit(Error.what()));
}

bool TApplication::notify(QObject *Receiver, QEvent *Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception &e) {
        ShowException(e);
    } catch (...) {
        pel::ShowError(QStringLiteral("Neočekivana greška."));
    }
    // After an exception the event is reported as not handled.
    return false;
}

} // namespace shell
