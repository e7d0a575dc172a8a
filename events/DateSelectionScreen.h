#pragma once

// The first step of adding an event: one line per day of the working month, opened on today.
// Next Month and Prior Month step the month; OK (or a double-click) takes the selected day into
// the working date and opens the event entry; Cancel returns to the main menu.

#include "platform/Messages.h"
#include "platform/Window.h"

#include <cstdint>
#include <string>

// "Febuary  5, 1992": the month's name, one more blank before days 1 to 9 so that the sorted
// list keeps day order, the day, ", " and the calendar year.
std::string DateListLine(int32_t yearValue, int32_t month, int32_t day);

pb::LResult PBKDLG02MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam);
