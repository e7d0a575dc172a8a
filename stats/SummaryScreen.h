#pragma once

// The summary: the last run, today, this week, this month, this year and the lifetime, each
// with its distance, time and minutes per mile, drawn on the main window over a row of four
// buttons (Return, Help, Graph, Report).

#include "platform/Messages.h"
#include "platform/Window.h"

#include <array>
#include <cstdint>
#include <string>

inline constexpr size_t SUMMARY_LINE_COUNT = 6;

struct SummaryLine {
    bool isFound = false;
    double seconds = 0.0;
    double miles = 0.0;
    double pace = 0.0; // seconds per mile; 0 without miles
    // Whole texts, never cut short: a distance such as 0.62137119237 and a lifetime of many days
    // are longer than the twelve characters the old table had room for.
    std::string distanceText;
    std::string timeText;
    std::string paceText;
};

struct SummaryLines {
    std::array<SummaryLine, SUMMARY_LINE_COUNT> lines;
    // The result of the lifetime total's search: not 0 when the table has nothing to summarise.
    int32_t lifetimeResult = 0;
    // The result of the first search that failed to read the table (closed, locked, damaged);
    // 0 when every search read it.
    int32_t readFailure = 0;
};

// A line the summary shows under its title, for the screen that opened it to say what it did
// ("The run of May  3, 2024 was deleted."); cleared when the summary is left.
extern std::string SummaryNote;

// The six lines for the working date as it stands: the last run from memory, the periods from
// their total rows. A missing total leaves its line not found.
SummaryLines GatherSummaryLines();

// Moves the working date to today, gathers the lines and draws the summary on the main window.
// Answers 1 after a full drawing, or the lifetime search's result when the table is empty and
// only "No Event information found." is shown under the title.
int32_t DrawSummaryStatistics(pb::WindowId screen);

pb::LResult PBKDLG04MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam);
