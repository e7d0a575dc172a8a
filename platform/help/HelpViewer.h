#pragma once

#include "platform/PlatformResult.h"
#include "platform/Window.h"
#include "platform/help/HelpFile.h"

#include <cstdint>
#include <string>
#include <string_view>

// The help viewer: one top-level window of its own (its own host window) that shows a help file's
// index or one of its topics, or a message when there is nothing to show.
//
// At the top, a bar with an "Index" and a "Close" button; below, the page: its heading, then its
// paragraphs word-wrapped, in a swiss font; on the index page, one link per topic. The page
// scrolls with the wheel, the scroll bar, Page Up / Page Down, Home / End and Up / Down (on the
// index page Up / Down choose a link and Enter opens it). Backspace goes to the index, Escape
// closes the viewer. It is no dialog and no screen of the program: it never touches the
// program's own state, and when it closes, the window it was opened for is activated again.

namespace pb {

inline constexpr std::string_view HELP_VIEWER_CLASS = "PBHELPVIEWER";

// The open viewer; 0 when none.
WindowId FindHelpViewer();
// The open viewer, or a new one placed near the owner's window. Brings it forward and gives it
// the keyboard either way; owner is the window to activate when it closes (0: none).
PlatformResult<WindowId> OpenHelpViewer(WindowId owner);
// What the viewer shows. False when viewer is not a help viewer.
bool ShowHelpIndex(WindowId viewer, HelpFile file);
// A context the file has no topic for is said on the page, with the index a click away.
bool ShowHelpTopic(WindowId viewer, HelpFile file, uint32_t context);
// A message instead of a file (one that could not be read, for instance).
bool ShowHelpMessage(WindowId viewer, std::string_view message);
// Closes the open viewer; false when none was open.
bool CloseHelpViewer();

} // namespace pb
