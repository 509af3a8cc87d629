#pragma once
// The version text every deliverable carries (cmake/version.cpp.in), read from the file's bytes
// so that a package is never loaded just to show or compare its version.

#include <QString>

// The version text of the file: "0.0.0.0" when the file does not exist, empty when it carries no
// version. Never throws.
QString GetFileVersionString(const QString &FileName);

namespace shell {
// The marker that precedes the version text inside every deliverable.
inline constexpr char FileVersionMarker[] = "TORVANE-FILE-VERSION:";
} // namespace shell
