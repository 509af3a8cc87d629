#pragma once
// Driving modal dialogs from a test: the action runs on the dialog once it is shown modally.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Runs `act` on the next modal widget that appears (polled from the event loop).
inline void whenModal(std::function<void(QWidget *)> act, int attempts = 200)
{
    QTimer::singleShot(0, [act, attempts] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            act(w);
            return;
        }
        if (attempts > 0)
            whenModal(act, attempts - 1);
    });
}

template<class T>
T *child(QWidget *w, const char *name)
{
    return w ? w->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}
