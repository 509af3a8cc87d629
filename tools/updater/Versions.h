#pragma once
// Comparing the dotted version texts of the manifests.

#include <QString>

// -1 when First is older than Second, 1 when newer, 0 when equal. Every part counts: a text that
// runs out first is read as continuing with zeros, so 1.0.0 is older than 1.0.0.1 and 2.1 equals
// 2.1.0.0. A part that is not a number counts as -1.
int CompareVersions(const QString &First, const QString &Second);
