/*
 * Holds one override path for all callers; while it is empty, localSettingsPath() applies.
 */
#include "forms/FormSettings.h"

#include "platform/IniFile.h"

namespace pel {

namespace {
QString g_path;
}

QString formSettingsPath()
{
    return g_path.isEmpty() ? localSettingsPath() : g_path;
}

void setFormSettingsPath(const QString &path)
{
    g_path = path;
}

} // namespace pel
