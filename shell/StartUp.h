#pragma once

// The program's entry and exit: start-up, the message loop and shutdown.
//
// A first copy (no other copy runs on the same tables) finds the help file, shows the main window
// and asks for the start-up notice; once the notice is on the screen the opening of the log
// (shell/LogOpening.h) starts the store and opens or creates JOGTABLE and JOGUSER. Where the tables
// and the help file lie is the rule of platform/system/ProgramFolders.h: beside the executable, or
// for a system install in the user's data folder (made on the first start) and under the prefix. A
// later copy sets none of that up: it asks the first copy's window to come forward and ends once it
// has; where it does not come, its empty main window says Pace Book is open until it is closed.

#include "platform/Backend.h"
#include "platform/Window.h"
#include "store/StoreStatus.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

inline constexpr int32_t EXIT_NORMAL = 0;
inline constexpr int32_t EXIT_CLASS_REGISTRATION_FAILED = -1;
inline constexpr int32_t EXIT_WINDOW_CREATION_FAILED = 2;
// The lock file beside the tables is a folder, a link or a device.
inline constexpr int32_t EXIT_TABLES_LOCK_REFUSED = 3;
// A system install finds no home folder for its tables, or cannot make their folder there.
inline constexpr int32_t EXIT_NO_TABLES_FOLDER = 4;

// The whole program on a backend: starts the window system on it, runs, and answers the exit
// code.
int32_t RunPaceBook(std::unique_ptr<pb::Backend> backend);

// The whole program on a started window system, as if its executable were executablePath.
int32_t PaceBookMain(std::string_view executablePath);

// Everything before the message loop. Empty when the program runs on; else the exit code it must
// end with (its reason already shown).
std::optional<int32_t> StartUp(std::string_view executablePath);
// One message of the loop: the active screen's dialog keys first, else translated and dispatched.
void HandleLoopMessage(pb::Message& message);
// Runs until the quit message; answers its exit code.
int32_t RunMessageLoop();
// Closes both tables, stops the store, forgets the window class and lets another copy start.
void ShutDown();
// The state every screen and subsystem shares, back as a fresh process has it: every value
// registered through state/ProgramValues.h. For running the program again in the same process
// after ShutDown.
void ResetProgramState();

// Turns F1 in a screen into COMMAND_HELP for the active screen; everything else goes on to the
// filter that was installed before.
bool HelpKeyFilter(int32_t code, pb::Message& message);

// Whether this copy found another one running from its directory at start-up.
bool IsLaterInstance();
