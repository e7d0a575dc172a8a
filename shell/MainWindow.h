#pragma once

// The main window: the one top-level window of the program. It draws nothing itself. It opens the
// screen whose code is posted to it, opens help on a screen's topic, asks the active screen to
// redraw after the window was painted, and keeps the window where the screens expect it while a
// screen is shown.

#include "platform/Geometry.h"
#include "platform/Messages.h"
#include "platform/Window.h"

#include <string_view>

inline constexpr std::string_view MAIN_WINDOW_CLASS = "PACEBOOK";
inline constexpr std::string_view MAIN_WINDOW_CAPTION = "Pace Book for Windows";
inline constexpr uint32_t MAIN_WINDOW_CLASS_STYLE =
    pb::CS_HREDRAW | pb::CS_VREDRAW | pb::CS_BYTEALIGNWINDOW;
inline constexpr uint32_t MAIN_WINDOW_STYLE = pb::WS_OVERLAPPEDWINDOW | pb::WS_CLIPCHILDREN;

// The creation parameter of a later copy's main window, which shows no screen: nothing it is given
// brings the main menu back.
inline constexpr pb::LParam MAIN_WINDOW_STAYS_EMPTY = 1;

pb::LResult WNDPROC(pb::WindowId window, pb::MessageId message, pb::WParam wParam,
                    pb::LParam lParam);

// The home-position rule's test: whether a window whose outer rectangle (screen pixels) is this
// must go back home. Moving left or up, and growing, are allowed; moving right or down from where
// the window was first shown, or shrinking, are not. A negative left or top (a maximised window,
// or one pushed past the screen's edge) counts as the shown one.
bool IsAwayFromHome(const pb::Rect& outer);
