#pragma once
// The OK / Cancel row at the foot of the small dialogs. Each dialog connects the buttons itself:
// some accept at once, some check their entries first.

#include <QString>

#include "pelcommon_export.h"

class QBoxLayout;
class QDialog;
class QPushButton;

namespace pel {

struct OkCancelRow {
    QString ok = QStringLiteral("&U redu");
    QString cancel = QString::fromUtf8("&Otkaži");
    // Pushes the buttons to the right; without it they share the width.
    bool stretch = true;
    // Off: Enter still means OK while Cancel has the focus.
    bool cancelAutoDefault = false;
};

// Adds the row to Layout and sets OK and Cancel (named "OKButton" and "CancelButton", OK the
// default button), both owned by Dialog.
PELCOMMON_EXPORT void AddOkCancelRow(QDialog *Dialog, QBoxLayout *Layout, QPushButton *&OK, QPushButton *&Cancel,
                                     const OkCancelRow &Row = {});

} // namespace pel
