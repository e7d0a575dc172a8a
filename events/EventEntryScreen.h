#pragma once

// The second step of adding an event: the duration (minutes, or hours:minutes, or
// days:hours:minutes, plus seconds), the distance in miles or kilometres, a route name and a
// description, each checked while it is typed. Accept stores the event for the working date,
// keeps it as the last run and opens the summary; Cancel returns to the main menu.

#include "events/FieldChecks.h"
#include "events/FieldTexts.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "store/Records.h"

#include <cstdint>
#include <string>
#include <string_view>

// The title for the working date: "Add Event Statistics for March  5, 1992".
std::string EventEntryTitle(int32_t yearValue, int32_t month, int32_t day);

// The texts of a screen's five fields and the unit its Kilometers button says.
EventEntryTexts ReadEventTexts(pb::WindowId screen, const EventFieldIds& fields);

// What a save did: the result of storing the event, and of keeping it as the last run (0 and not
// tried when the event was not stored).
struct EventSaveResult {
    int32_t event = 0;
    int32_t lastRun = 0;
};

// Stores the event with its totals, then writes its seconds and miles into limits row 657 and
// LastRunSeconds / LastRunMiles. A failing step skips the ones after it; each result is also
// left in the program's StoreStatus.
EventSaveResult SaveEvent(EventRecord& event);

// Writes the seconds and miles into limits row 657 and then into LastRunSeconds / LastRunMiles,
// so the summary's Last Run shows what the log keeps. Answers the store's result (0 when kept).
int32_t KeepAsLastRun(double seconds, double miles);

pb::LResult PBKDLG03MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam);
