#pragma once

// The report: one page of up to fourteen rows of the chosen statistics type, each with its date,
// distance, time and minutes per mile, drawn as a table on the main window over a row of five
// buttons (Return, Graph, Help, Backward, Forward). Backward and Forward page through the whole
// table; Graph shows the same kind of rows as the graph.

#include "platform/Messages.h"
#include "platform/Window.h"
#include "state/SharedState.h"
#include "stats/FigureTexts.h"

#include <cstdint>
#include <string>

// The date column of a row: "3-15-92" for events, days and weeks (a week on its end day; the
// years from 2000 on in full, "12-21-2026"), "Sept, 1992" for months, "1992" for years.
std::string ReportDateText(StatisticsPeriod statisticsType, int32_t year, int32_t month,
                           int32_t day);

struct ReportCells {
    std::string date;
    FigureTexts figures;
};

// The cells of row `row` of the statistics page, for StatisticsType.
ReportCells ReportRowCells(int32_t row);

// Draws the title and the page on the main window and enables Backward, Forward and Graph as the
// page allows. Answers 1 after a full drawing, 0 for an empty page, which shows only the title and
// "No Event information found.".
int32_t DrawReport(pb::WindowId screen);

pb::LResult PBKDLG07MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam);
