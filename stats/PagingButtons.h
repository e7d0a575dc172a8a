#pragma once

// The buttons the graph and the report share: Backward and Forward page through the rows, and the
// switch button (Graph on the report, Report on the graph) shows the same page the other way.

#include "platform/Window.h"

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
