#pragma once
// The console's application object. Modules report failures by throwing an error with a user
// message; whatever reaches the event loop is shown in an error box and the program goes on,
// as the user expects of a desktop program.

#include <QApplication>

namespace shell {

class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *Receiver, QEvent *Event) override;
};

// Shows the error an exception carries (its user message for pel::Error).
void ShowException(const std::exception &Error);

} // namespace shell
