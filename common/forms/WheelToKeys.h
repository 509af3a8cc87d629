#pragma once
// While a viewer frame, detail form or wizard form exists, every notch of the mouse wheel
// becomes an Up key (wheel turned away from the user) or a Down key (towards the user) for the
// focused widget, so grids move one row per notch. Forms hold a WheelToKeys::Holder for their
// lifetime; the application-wide filter is installed while at least one holder exists.

#include <QObject>

#include "pelcommon_export.h"

namespace pel {

class PELCOMMON_EXPORT WheelToKeys : public QObject
{
    Q_OBJECT
public:
    class PELCOMMON_EXPORT Holder
    {
    public:
        Holder();
        ~Holder();
        Holder(const Holder &) = delete;
        Holder &operator=(const Holder &) = delete;
    };

    // Whether the filter is installed now.
    static bool active();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_pending = 0; // eighths of a degree not yet turned into a key (smooth wheels)
};

} // namespace pel
