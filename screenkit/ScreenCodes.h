#pragma once

// The codes the screens and the main window pass each other: the screen codes and the help codes
// posted to the main window, the help contexts they open, and the commands posted to a screen.

#include "platform/Messages.h"

#include <cstdint>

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
