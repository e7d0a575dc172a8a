#pragma once

#include "platform/PlatformResult.h"
#include "platform/Window.h"

#include <cstdint>
#include <string_view>

// The help engine, as the program calls it: a help file, a command and a context number. It
// shows the help viewer (platform/help/HelpViewer.h), a top-level window of its own.

namespace pb {

enum class HelpCommand {
    Context, // show the file's topic for the context
    Index,   // show the file's index (the context is not used)
    Quit,    // close the viewer (the file and context are not used)
};

// Opens, switches or closes the viewer. A file that is missing, unreadable or malformed, and a
// context it has no topic for, are said in the viewer; the caller needs to do nothing about them.
// Fails only when the viewer itself cannot be shown (the platform is not running, no host window
// can be made), or with NoSuchWindow for an owner that does not exist (0 is allowed: no owner).
PlatformStatus WinHelp(WindowId owner, std::string_view helpFile, HelpCommand command,
                       uint32_t context);

} // namespace pb
