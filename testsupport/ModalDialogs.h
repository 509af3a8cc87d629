#pragma once
// Driving modal dialogs from a test, the one seam for it: the code under test runs its dialogs
// for real (exec and its event loop) and the test acts on them once they are shown modally.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "QtPrinters.h"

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

// Runs `act` on the next modal dialog of type T (a form class of the code under test).
template<class T>
void whenModal(std::function<void(T &)> act)
{
    whenModal([act](QWidget *w) {
        if (auto *t = qobject_cast<T *>(w))
            act(*t);
    });
}

// While it lives, hands every modal dialog that opens to `handle`, once, and rejects the dialog
// when the handler left it open, so no test hangs in a dialog nobody answers. Dialogs opened from
// the handler (nested) are handled the same way.
class ModalDialogWatcher
{
public:
    explicit ModalDialogWatcher(std::function<void(QDialog &)> handle)
        : m_state(std::make_shared<State>())
    {
        m_state->handle = std::move(handle);
        poll(m_state);
    }
    ~ModalDialogWatcher() { m_state->alive = false; }
    ModalDialogWatcher(const ModalDialogWatcher &) = delete;
    ModalDialogWatcher &operator=(const ModalDialogWatcher &) = delete;

private:
    struct State {
        bool alive = true;
        std::function<void(QDialog &)> handle;
        std::vector<QPointer<QDialog>> seen;
    };
    // A fresh single-shot timer each turn: a repeating timer would not fire again inside the
    // nested event loop its own handler started.
    static void poll(std::shared_ptr<State> state)
    {
        QTimer::singleShot(1, [state] {
            if (!state->alive)
                return;
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            bool fresh = dialog != nullptr;
            for (const QPointer<QDialog> &d : state->seen)
                fresh = fresh && d.data() != dialog;
            poll(state);
            if (!fresh)
                return;
            state->seen.emplace_back(dialog);
            QPointer<QDialog> guard(dialog);
            state->handle(*dialog);
            if (guard && guard->isVisible())
                guard->reject();
        });
    }
    std::shared_ptr<State> m_state;
};

template<class T>
T *child(QWidget *w, const char *name)
{
    return w ? w->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}
