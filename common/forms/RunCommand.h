#pragma once
// How the base frames and forms run a command (an action, a button, a double click): an operation
// the user declined ends quietly, any other failure is shown in an error box and goes no further.
// The core ends a declined delete or post with EAbort, a pel::Error without a text; shown as it
// is, it would pop up an empty error box.

#include <functional>

#include "pelcommon_export.h"

namespace pel {

// Runs Work; true when it finished, false when it was declined or failed (the failure shown).
PELCOMMON_EXPORT bool RunCommand(const std::function<void()> &Work);

} // namespace pel
