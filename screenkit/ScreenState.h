#pragma once

// The state the screens share, and the codes they pass each other. Everything here is
// program-wide and touched from the one thread of the message loop.
//
// A screen opens when its code is posted to the main window, makes itself ActiveScreen, and
// closes itself by posting the next code; posting, not sending, is what makes the old screen go
// before the next one opens. RepaintState tells the main window's paint handling whether to ask
// the active screen to redraw what it drew on the main window (command COMMAND_REPAINT).

#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/system/System.h"
#include "store/Records.h"
#include "store/StoreCommand.h"

#include <cstdint>
#include <string>

// --- Screen codes, posted to the main window ----------------------------------------------------
inline constexpr int32_t SCREEN_MAIN_MENU = 1050;
inline constexpr int32_t SCREEN_DATE_SELECTION = 1100;
inline constexpr int32_t SCREEN_EVENT_ENTRY = 1150;
inline constexpr int32_t SCREEN_SUMMARY = 1200;
inline constexpr int32_t SCREEN_STATISTICS_TYPE = 1250;
inline constexpr int32_t SCREEN_GRAPH = 1300;
inline constexpr int32_t SCREEN_REPORT = 1350;
inline constexpr int32_t SCREEN_MAINTENANCE_MENU = 1400;
inline constexpr int32_t SCREEN_EVENT_SELECTION = 1450;
inline constexpr int32_t SCREEN_UPDATE_DELETE = 1500;
inline constexpr int32_t SCREEN_LIMITS = 1550;
inline constexpr int32_t SCREEN_NOTICE = 2100;

// --- Help codes, posted to the main window, and the help contexts they open ---------------------
inline constexpr int32_t HELP_MAIN_MENU = 2150;
inline constexpr int32_t HELP_DATE_SELECTION = 2200;
inline constexpr int32_t HELP_EVENT_ENTRY = 2250;
inline constexpr int32_t HELP_SUMMARY = 2300;
inline constexpr int32_t HELP_STATISTICS_TYPE = 2350;
inline constexpr int32_t HELP_GRAPH = 2400;
inline constexpr int32_t HELP_REPORT = 2450;
inline constexpr int32_t HELP_MAINTENANCE_MENU = 2500;
inline constexpr int32_t HELP_EVENT_SELECTION = 2550;
inline constexpr int32_t HELP_UPDATE_DELETE = 2600;
inline constexpr int32_t HELP_LIMITS = 2650;
// The help file's index rather than one of its topics.
inline constexpr int32_t HELP_INDEX = 1201;

inline constexpr int32_t HELP_CONTEXT_MAIN_MENU = 2701;
inline constexpr int32_t HELP_CONTEXT_DATE_SELECTION = 2702;
inline constexpr int32_t HELP_CONTEXT_EVENT_ENTRY = 2703;
inline constexpr int32_t HELP_CONTEXT_SUMMARY = 2704;
inline constexpr int32_t HELP_CONTEXT_STATISTICS_TYPE = 2705;
inline constexpr int32_t HELP_CONTEXT_GRAPH = 2706;
inline constexpr int32_t HELP_CONTEXT_REPORT = 2707;
inline constexpr int32_t HELP_CONTEXT_MAINTENANCE_MENU = 2708;
inline constexpr int32_t HELP_CONTEXT_EVENT_SELECTION = 2709;
inline constexpr int32_t HELP_CONTEXT_UPDATE_DELETE = 2710;
inline constexpr int32_t HELP_CONTEXT_LIMITS = 2711;

// --- Commands posted to a screen ----------------------------------------------------------------
// Close: the Cancel or Return button, Escape, or the screen's own close request.
inline constexpr int32_t COMMAND_CLOSE = pb::IDCANCEL;
// Redraw what the screen draws on the main window.
inline constexpr int32_t COMMAND_REPAINT = 202;
// F1 was pressed in the screen.
inline constexpr int32_t COMMAND_HELP = 203;
// The first picture is on the screen: work that would have held it up may start.
inline constexpr int32_t COMMAND_PRESENTED = 204;

// --- RepaintState values ------------------------------------------------------------------------
enum class Repaint : char {
    Nothing = 'N',
    // Let the next paint of the main window pass, then ask at the one after.
    AfterNext = 'M',
    AtNext = 'Y',
};

// --- Choices of the statistics path -------------------------------------------------------------
// GraphWanted: where the statistics type menu leads.
enum class StatisticsView : char { Unset = 0, Graph = 'Y', Report = 'N' };
// StatisticsType: the period of the rows shown.
enum class StatisticsPeriod : char {
    Unset = 0,
    Event = 'E',
    Daily = 'D',
    Weekly = 'W',
    Monthly = 'M',
    Yearly = 'Y',
};

// --- The shared screen state --------------------------------------------------------------------
// One value, reset by one assignment (ResetProgramValues, screenkit/ProgramState.h, resets every
// such value); the program's names for its members are references below.
struct ScreenState {
    // The screen shown now (the modal limits screen included); 0 between screens.
    pb::WindowId activeScreen = pb::NO_WINDOW;
    Repaint repaintState = Repaint::Nothing;
    // Unset until the main menu or a statistics screen sets it.
    StatisticsView graphWanted = StatisticsView::Unset;
    // Unset until the statistics type menu sets it.
    StatisticsPeriod statisticsType = StatisticsPeriod::Unset;
    // The working date: the day new events are entered for and the statistics start from.
    int16_t workYear = 0;  // years since 1900
    int16_t workMonth = 0; // 0 = January .. 11
    int16_t workDay = 1;   // 1 .. 31

    // The program's own handles and places.
    pb::WindowId mainWindow = pb::NO_WINDOW;
    // The help file beside the executable; empty in a copy that runs beside another one.
    std::string helpPath;
    // The one control block of the store: every screen's store commands go through it.
    StoreStatus store;
    // The event buffer the screens hand each other through the store.
    EventRecord eventBuffer;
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
inline StatisticsView& GraphWanted = Screen.graphWanted;
inline StatisticsPeriod& StatisticsType = Screen.statisticsType;
inline int16_t& WorkYear = Screen.workYear;
inline int16_t& WorkMonth = Screen.workMonth;
inline int16_t& WorkDay = Screen.workDay;
inline pb::WindowId& MainWindow = Screen.mainWindow;
inline std::string& HelpPath = Screen.helpPath;
inline StoreStatus& Store = Screen.store;
inline EventRecord& EventBuffer = Screen.eventBuffer;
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
// Sets the working date to today's local date. When the clock cannot be read the date stays as
// it was, the reason goes to standard error, and the answer is false.
bool SetWorkDateToToday();
// Sets the working date to the date of a local date and time.
void SetWorkDateTo(const pb::LocalDateTime& moment);
