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
// The screen shown now (the modal limits screen included); 0 between screens.
extern pb::WindowId ActiveScreen;
extern Repaint RepaintState;
// Unset until the main menu or a statistics screen sets it.
extern StatisticsView GraphWanted;
// Unset until the statistics type menu sets it.
extern StatisticsPeriod StatisticsType;
// The working date: the day new events are entered for and the statistics start from.
extern int16_t WorkYear;  // years since 1900
extern int16_t WorkMonth; // 0 = January .. 11
extern int16_t WorkDay;   // 1 .. 31

// --- The program's own handles and places -------------------------------------------------------
extern pb::WindowId MainWindow;
// The help file beside the executable; empty in a copy that runs beside another one.
extern std::string HelpPath;
// The one control block of the store: every screen's store commands go through it.
extern StoreStatus Store;
// The event buffer the screens hand each other through the store.
extern EventRecord EventBuffer;
// Where the main window is made (from the system font's base units) and where it was first shown
// (its outer rectangle, screen pixels); the home-position rule compares against both.
extern int16_t HomeLeft;
extern int16_t HomeTop;
extern int16_t HomeWidth;
extern int16_t HomeHeight;
extern int16_t ShownLeft;
extern int16_t ShownTop;
extern int16_t ShownWidth;
extern int16_t ShownHeight;
// The start-up notice's page: 0 the description, 1 the limitation of liability.
extern int32_t NoticePage;

// Puts every variable above back as a fresh process has it, so another run of the program can
// start in the same process (the tests and the benchmarks do).
void ResetScreenState();

// --- Operations every screen uses ---------------------------------------------------------------
// Fills the screen area of the main window (whole-window 10, 24 .. 620, 420) with white, whatever
// window is given. False when the main window does not exist.
bool ClearScreenArea(pb::WindowId screen);
// Posts SCREEN_MAIN_MENU to the window (the main window); false when it does not exist.
bool ReturnToMainMenu(pb::WindowId window);
// Sets the working date to today's local date. When the clock cannot be read the date stays as
// it was, the reason goes to standard error, and the answer is false.
bool SetWorkDateToToday();
// Sets the working date to the date of a local date and time.
void SetWorkDateTo(const pb::LocalDateTime& moment);
