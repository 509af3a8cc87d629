#pragma once
// The data navigator of an editable list (first, prior, next, last, insert, delete, post, cancel),
// shared by the register lists of every module.

#include <functional>

#include <QString>

#include "pelcommon_export.h"

class QToolBar;
class QWidget;

namespace pel {

class DataSet;

// A tool bar named ObjectName whose actions are named ObjectName + "First", "Prior", "Next",
// "Last", "Insert", "Delete", "Post", "Cancel"; each runs as a command and only on an open
// dataset. Remove deletes the current row; without it the row is removed when there is one.
// The bar is owned by parent.
PELCOMMON_EXPORT QToolBar *MakeDBNavigator(DataSet &DataSet, QWidget *parent, const QString &ObjectName,
                                           std::function<void(pel::DataSet &)> Remove = {});

} // namespace pel
