#pragma once

// The buttons the graph and the report share: Backward and Forward page through the rows, and the
// switch button (Graph on the report, Report on the graph) shows the same page the other way.

#include "platform/Window.h"
#include "state/SharedState.h"

#include <cstdint>

struct PagingButtons {
    int32_t backward;
    int32_t forward;
    int32_t switchView;
};

// Enables each button as the page just loaded allows: a paging button while there are more rows
// that way, the switch while the page has rows. A focused button that went off would leave the
// keyboard nowhere, and Enter would then press Return, so the focus moves to the other paging
// button when that one is on, else to the next tab stop.
void EnablePagingButtons(pb::WindowId screen, const PagingButtons& buttons);

// What the graph or the report is to the commands they share: its buttons, the view and screen
// its switch button leads to, and its drawing of the page in memory.
struct PagingScreen {
    PagingButtons buttons;
    StatisticsView otherView;
    int32_t otherScreen;
    int32_t (*draw)(pb::WindowId screen);
};

// Loads the page in `direction` (PAGE_FIRST at the opening) onto a cleared screen area and draws
// it.
void ShowStatisticsPage(pb::WindowId screen, int32_t direction, const PagingScreen& paging);

// Every command of the graph and the report: Close (back to the statistics type menu), Backward
// and Forward (RepaintState AfterNext, then the page that way), the switch to the other view, the
// repaint and the page-not-read notice. False for any other command.
bool HandlePagingCommand(pb::WindowId screen, int32_t command, pb::LParam lParam,
                         const PagingScreen& paging);
