#pragma once

// The state the whole program shares below its screens: the store's one control block and the
// event buffer handed through it, the working date, and the choices of the statistics path.
// Program-wide and touched from the one thread of the message loop. Nothing here knows of windows,
// so the limits in memory and the statistics page loader use it without the screen kit.

#include "platform/system/System.h"
#include "store/Records.h"
#include "store/StoreStatus.h"

#include <cstdint>

// --- Choices of the statistics path -------------------------------------------------------------
// GraphWanted: where the statistics type menu leads.
enum class StatisticsView : char { Unset = 0, Graph = 'Y', Report = 'N' };
// StatisticsType: the period of the rows shown.
enum class StatisticsPeriod : char {
    Unset = 0,
    Event = 'E',
    Daily = 'D',
    Weekly = 'W',
    Monthly = 'M',
    Yearly = 'Y',
};

// One value, reset by one assignment (ResetProgramValues, state/ProgramValues.h, resets every
// such value); the program's names for its members are references below.
struct SharedState {
    // The one control block of the store: every store command of the program goes through it.
    StoreStatus store;
    // The event buffer the screens hand each other through the store.
    EventRecord eventBuffer;
    // The working date: the day new events are entered for and the statistics start from.
    int16_t workYear = 0;  // years since 1900
    int16_t workMonth = 0; // 0 = January .. 11
    int16_t workDay = 1;   // 1 .. 31
    // Unset until the main menu or a statistics screen sets it.
    StatisticsView graphWanted = StatisticsView::Unset;
    // Unset until the statistics type menu sets it.
    StatisticsPeriod statisticsType = StatisticsPeriod::Unset;
};

extern SharedState Shared;

inline StoreStatus& Store = Shared.store;
inline EventRecord& EventBuffer = Shared.eventBuffer;
inline int16_t& WorkYear = Shared.workYear;
inline int16_t& WorkMonth = Shared.workMonth;
inline int16_t& WorkDay = Shared.workDay;
inline StatisticsView& GraphWanted = Shared.graphWanted;
inline StatisticsPeriod& StatisticsType = Shared.statisticsType;

// Sets the working date to today's local date. When the clock cannot be read the date stays as
// it was, the reason goes to standard error, and the answer is false.
bool SetWorkDateToToday();
// Sets the working date to the date of a local date and time.
void SetWorkDateTo(const pb::LocalDateTime& moment);
