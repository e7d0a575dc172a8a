#pragma once

// Requests the X server refuses, made on a connection of the test's own (Xlib's macros stay out
// of the tests that include this).

#include <optional>
#include <string>

namespace pb::testing {

// Asks `rounds` times about a window that does not exist (coordinates, then the keyboard focus)
// and once frees a pixmap that does not exist, waiting for every answer. False when the display
// cannot be opened.
bool MakeRefusedXRequests(const std::string& display, int rounds);

// Asks the server on the display to give the keyboard focus to a window of its own that is not
// shown, which the server refuses (BadMatch), as it does for a window a manager has not mapped yet.
// False when the display cannot be opened.
bool MakeRefusedFocusRequest(const std::string& display);

} // namespace pb::testing
