/*
 * Turns mouse wheel movement into Up and Down key presses through an event filter on the
 * application object. Holder objects count their users: the first one installs the filter and the
 * last one removes and deletes it. The count and the filter pointer are plain globals, so holders
 * belong on the GUI thread.
 */
#include "forms/WheelToKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace pel {

namespace {
WheelToKeys *g_filter = nullptr;
int g_holders = 0;
} // namespace

WheelToKeys::Holder::Holder()
{
    // Only the step from 0 to 1 creates the filter, and only when an application object exists.
    if (g_holders++ == 0 && qApp) {
        g_filter = new WheelToKeys;
        qApp->installEventFilter(g_filter);
    }
}

WheelToKeys::Holder::~Holder()
{
    // g_filter is null here if no application existed when the first holder was made.
    if (--g_holders == 0 && g_filter) {
        if (qApp)
            qApp->removeEventFilter(g_filter);
        delete g_filter;
        g_filter = nullptr;
    }
}

bool WheelToKeys::active()
{
    return g_filter != nullptr;
}

bool WheelToKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    // Parts of a notch add up: three events of 50 make 150, which sends one Up and leaves 30 for
    // the next event.
    m_pending += wheel->angleDelta().y();
    // The focused widget gets the keys even when the pointer is over another one.
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = qobject_cast<QWidget *>(watched);
    // One notch is 120 eighths of a degree; smooth wheels send parts of it.
    while (target && (m_pending >= 120 || m_pending <= -120)) {
        const int key = m_pending > 0 ? Qt::Key_Up : Qt::Key_Down;
        m_pending += m_pending > 0 ? -120 : 120;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
    // Movement with no receiver is dropped, so it cannot turn into keys later.
    if (!target)
        m_pending = 0;
    // The wheel event is consumed, otherwise the widget would scroll as well as receive the keys.
    return true;
}

} // namespace pel
