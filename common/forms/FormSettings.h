#pragma once
// Where the base forms keep their local settings (column layouts, search defaults): the local
// settings file, unless a test points the forms at a file of its own.

#include <QString>

#include "pelcommon_export.h"

namespace pel {

// The settings file the forms read and write.
PELCOMMON_EXPORT QString formSettingsPath();
// Points the forms at another file (tests); an empty path restores the local settings file.
PELCOMMON_EXPORT void setFormSettingsPath(const QString &path);

} // namespace pel
