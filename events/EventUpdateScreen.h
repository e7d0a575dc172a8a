#pragma once

// The event update and deletion: the chosen event's date in the title and its values in the
// entry screen's five fields, checked as they are there. Update stores the changed values,
// Delete asks and removes the event, and the store brings its day, week, month, year and
// lifetime totals along; both then open the summary with a line saying what was done, and the
// summary's Last Run follows the run it named. When the store cannot do it, a message says why and
// the screen stays as the runner left it.

#include "events/EventEntryScreen.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "store/Records.h"

#include <cstdint>
#include <string>

// "Update Event Statistics for March  5, 1992".
std::string EventUpdateTitle(int32_t yearValue, int32_t month, int32_t day);

// The question Delete asks first: "Delete the run of May  3, 2024: 3.1 miles in 45:00 minutes?",
// the distance in DistanceUnit.
std::string DeleteQuestion(const EventRecord& run);

// A number as a field shows it: plain decimal (never exponent form, which the field checks
// refuse) in at most the ten characters the checks allow, with as many significant digits, up
// to ten, as fit: 3.1 stays "3.1", 0.05 "0.05", 59.95 "59.95", 3.1068181818181824 "3.10681818".
std::string FieldNumberText(double value);

// The texts the fields open with for a stored event: whole minutes (as days:hours:minutes above
// an hour) and the seconds left over, so that the two give back the event's seconds; the
// distance in `unit` (a run typed as 4 kilometres shows 4 again); the route and the description
// whole.
EventEntryTexts PrefilledTexts(const EventRecord& event, calendar::DistanceUnit unit);

// The event with the seconds, miles, route and description of the texts now in the fields. A
// duration or distance whose texts are still those the fields opened with keeps the stored
// value exactly, which a text of ten characters cannot always write.
EventRecord UpdatedEvent(const EventRecord& stored, const EventEntryTexts& opened,
                         const EventEntryTexts& now);

pb::LResult PBKDLG10MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam);
