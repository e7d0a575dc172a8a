#pragma once

// The event selection: the individual events of one month, one line each in key order (date,
// then entry order within a day), starting on the working month. Next Month and Prior Month
// browse across year ends; OK, Enter or a double-click remembers the selected line's event in
// the chosen event and opens the update screen; Cancel returns to the main menu. A month
// without events shows one disabled line saying so, with OK disabled and the focus on Cancel.

#include "calendar/DistanceUnits.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "store/Records.h"

#include <cstdint>
#include <string>

// "March  5, 1992\t3.1 miles\t45:00 minutes": the date, the distance in `unit` and the duration,
// each with its unit word ("10 kilometers" in kilometres).
std::string EventListLine(const EventRecord& event, calendar::DistanceUnit unit);

// "No Jogging Events found for March 1992".
std::string NoEventsLine(int32_t yearValue, int32_t month);

pb::LResult PBKDLG09MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam);
