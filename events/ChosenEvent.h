#pragma once

// The event chosen on the event selection screen, which the update screen finds again by it.
// ChosenYear and ChosenMonth are also the month the selection lists while it is shown. With
// type 601 the five make the event's full key in the event table.

#include "events/FieldTexts.h"
#include "store/Records.h"

#include <cstdint>
#include <string>
#include <vector>

// The day, week and number of a listed line's event.
struct LineKey {
    int32_t day = 0;
    int32_t week = 0;
    int32_t number = 0;
};

// One value, reset by one assignment; no choice as a fresh process starts.
struct ChosenEvent {
    int32_t year = 0;  // years since 1900
    int32_t month = 0; // 0 .. 11
    int32_t day = 0;
    int32_t week = 0;
    int32_t number = 0;
    // The selection's lines, by line: the list is not sorted, so a line's index is its event's
    // place here. As many as the month has events.
    std::vector<LineKey> lineKeys;
    // The event as the update screen read it at its opening and the texts its fields opened
    // with: what Update compares the fields with. Only one update screen is ever shown.
    EventRecord openedEvent;
    EventEntryTexts openedTexts;
    // Why the opening could not read the event, for the message that follows it.
    std::string openingProblem;
};

extern ChosenEvent Chosen;

inline int32_t& ChosenYear = Chosen.year;
inline int32_t& ChosenMonth = Chosen.month;
inline int32_t& ChosenDay = Chosen.day;
inline int32_t& ChosenWeek = Chosen.week;
inline int32_t& ChosenNumber = Chosen.number;

// The key of the chosen event as a record to search with.
EventRecord ChosenEventKey();
