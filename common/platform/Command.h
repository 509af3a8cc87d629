#pragma once
// The command boundary: every slot that a user's action reaches (an action, a button, a double
// click, a timer, a grid edit) runs its work here. An operation the user declined ends quietly,
// any other failure is shown in an error box and goes no further: an exception must never leave a
// slot into Qt's frames, which neither clean up behind it nor let it pass (a modal dialog's event
// loop ends the program on it). The core ends a declined delete or post with EAbort, a pel::Error
// without a text; shown as it is, it would pop up an empty error box.

#include <concepts>
#include <functional>
#include <utility>

#include "pelcommon_export.h"

namespace pel {

// Runs Work; true when it finished, false when it was declined or failed (the failure shown).
PELCOMMON_EXPORT bool RunCommand(const std::function<void()> &Work);

// A slot for QObject::connect that runs Work as a command; the signal's arguments are passed on
// as far as Work takes them:
//     connect(OKButton, &QPushButton::clicked, this, pel::Command([this] { Save(); }));
template <typename Work>
auto Command(Work work)
{
    return [work = std::move(work)](auto &&...args) -> void
        requires std::invocable<const Work &, decltype(args)...>
    {
        RunCommand([&] { std::invoke(work, std::forward<decltype(args)>(args)...); });
    };
}

} // namespace pel
