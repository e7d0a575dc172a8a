#pragma once

// The event chosen on the event selection screen, which the update screen finds again by it.
// ChosenYear and ChosenMonth are also the month the selection lists while it is shown. With
// type 601 the five make the event's full key in the event table.

#include "store/Records.h"

#include <cstdint>

extern int32_t ChosenYear;  // years since 1900
extern int32_t ChosenMonth; // 0 .. 11
extern int32_t ChosenDay;
extern int32_t ChosenWeek;
extern int32_t ChosenNumber;

// The key of the chosen event as a record to search with.
EventRecord ChosenEventKey();

// Back to no choice, as a fresh process starts.
void ResetChosenEvent();
