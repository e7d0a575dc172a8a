#pragma once

// The state the screens share. Everything here is program-wide and touched from the one thread
// of the message loop; what the program shares below its screens (the store, the working date,
// the statistics choices) is state/SharedState.h, and the codes the screens post are
// screenkit/ScreenCodes.h.
//
// A screen opens when its code is posted to the main window, makes itself ActiveScreen, and
// closes itself by posting the next code; posting, not sending, is what makes the old screen go
// before the next one opens. RepaintState tells the main window's paint handling whether to ask
// the active screen to redraw what it drew on the main window (command COMMAND_REPAINT).

#include "platform/Window.h"

#include <cstdint>
#include <string>

// --- RepaintState values ------------------------------------------------------------------------
enum class Repaint : char {
    Nothing = 'N',
    // Let the next paint of the main window pass, then ask at the one after.
    AfterNext = 'M',
    AtNext = 'Y',
};

// --- The shared screen state --------------------------------------------------------------------
// One value, reset by one assignment (ResetProgramValues, state/ProgramValues.h, resets every
// such value); the program's names for its members are references below.
struct ScreenState {
    // The screen shown now (the modal limits screen included); 0 between screens.
    pb::WindowId activeScreen = pb::NO_WINDOW;
    Repaint repaintState = Repaint::Nothing;

    // The program's own handles and places.
    pb::WindowId mainWindow = pb::NO_WINDOW;
    // The help file where ProgramFolders.h puts it (beside the executable, or under a system
    // install's prefix); empty in a copy that runs beside another one.
    std::string helpPath;
    // Where the main window is made (from the system font's base units) and where it was first
    // shown (its outer rectangle, screen pixels); the home-position rule compares against both.
    int16_t homeLeft = 0;
    int16_t homeTop = 0;
    int16_t homeWidth = 0;
    int16_t homeHeight = 0;
    int16_t shownLeft = 0;
    int16_t shownTop = 0;
    int16_t shownWidth = 0;
    int16_t shownHeight = 0;
    // The start-up notice's page: 0 the description, 1 the limitation of liability.
    int32_t noticePage = 0;
    // A line the summary shows under its title, saying what the screen that led to it did ("The
    // run of May 18, 2024 was deleted."); empty for none. The summary clears it when it is left.
    std::string summaryNote;
};

extern ScreenState Screen;

inline pb::WindowId& ActiveScreen = Screen.activeScreen;
inline Repaint& RepaintState = Screen.repaintState;
inline pb::WindowId& MainWindow = Screen.mainWindow;
inline std::string& HelpPath = Screen.helpPath;
inline std::string& SummaryNote = Screen.summaryNote;
inline int16_t& HomeLeft = Screen.homeLeft;
inline int16_t& HomeTop = Screen.homeTop;
inline int16_t& HomeWidth = Screen.homeWidth;
inline int16_t& HomeHeight = Screen.homeHeight;
inline int16_t& ShownLeft = Screen.shownLeft;
inline int16_t& ShownTop = Screen.shownTop;
inline int16_t& ShownWidth = Screen.shownWidth;
inline int16_t& ShownHeight = Screen.shownHeight;
inline int32_t& NoticePage = Screen.noticePage;

// --- Operations every screen uses ---------------------------------------------------------------
// Fills the screen area of the main window with white: its whole client area, so that whatever a
// screen drew goes with it, also past where the screens draw (whole-window 10, 24 .. 620, 420).
// False when the main window does not exist.
bool ClearScreenArea();
// Posts SCREEN_MAIN_MENU to the window (the main window); false when it does not exist.
bool ReturnToMainMenu(pb::WindowId window);
