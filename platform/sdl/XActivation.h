#pragma once

#include "platform/Backend.h"

#include <cstdint>
#include <span>
#include <string_view>

// Another program's window brought forward on the X display, as a taskbar does: through the
// window manager's _NET_ACTIVE_WINDOW request where a manager runs, else raised and given the
// keyboard directly. On its own connection, so SDL's is left alone.

namespace pb::sdl {

// The top-level window titled `title` of one of the processes (by its _NET_WM_PID), brought
// forward; waits up to FORWARD_WAIT_MS for the display to say it is the active window.
ForwardOutcome BringForwardXWindowOf(std::span<const int32_t> processIds, std::string_view title);

inline constexpr int32_t FORWARD_WAIT_MS = 1500;

} // namespace pb::sdl
