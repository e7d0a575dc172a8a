#pragma once

// The user's limits: for each period a ten-step scale of times and one of distances, and a
// ten-step scale of minutes per mile. The graphs label their axes with them and the limits
// screen edits their first and last steps. They live in JOGUSER as seven rows:
//
//   JOGUTYPE  row                JOGUTIME1..10                 JOGUDIST1..10
//   651       Event              single events' times (s)      single events' distances (mi)
//   652       Daily              day totals                    day totals
//   653       Weekly             week totals                   week totals
//   654       Monthly            month totals                  month totals
//   655       Yearly             year totals                   year totals
//   656       Lifetime           the lifetime total            the lifetime total
//   657       Pace and last run  seconds per mile              1: last run's seconds,
//                                                              2: last run's miles, 3..10: 0
//
// In every scale the first step is the minimum, each further one adds the same amount, and the
// tenth is (about) the maximum.
//
// An eighth row keeps the unit the screens show distances in, a row of its own so that no field
// of the seven changes its meaning and a program that knows only those never meets it (it reads
// the seven by their keys and rewrites only them):
//
//   658       Distance unit      1: 1 miles, 2 kilometres;    all 0
//                                2..10: 0
//
// The row is written only by the limits screen; without it, or with a value it does not know,
// distances are shown in miles. Every figure stays stored in miles whatever the unit.

#include "calendar/DistanceUnits.h"
#include "store/LastRunRow.h"
#include "store/Records.h"
#include "store/LimitsDefaults.h"

#include <array>
#include <cstddef>
#include <cstdint>

enum class LimitPeriod : int32_t { Event, Daily, Weekly, Monthly, Yearly, Lifetime };

inline constexpr size_t LIMIT_PERIOD_COUNT = 6;
// Every period, in row order.
inline constexpr std::array<LimitPeriod, LIMIT_PERIOD_COUNT> LIMIT_PERIODS = {
    LimitPeriod::Event,   LimitPeriod::Daily,  LimitPeriod::Weekly,
    LimitPeriod::Monthly, LimitPeriod::Yearly, LimitPeriod::Lifetime};
inline constexpr size_t SCALE_STEP_COUNT = 10;

inline constexpr int32_t LIMITS_EVENT_ROW = 651;
inline constexpr int32_t LIMITS_DAILY_ROW = 652;
inline constexpr int32_t LIMITS_WEEKLY_ROW = 653;
inline constexpr int32_t LIMITS_MONTHLY_ROW = 654;
inline constexpr int32_t LIMITS_YEARLY_ROW = 655;
inline constexpr int32_t LIMITS_LIFETIME_ROW = 656;
// Row 657, LIMITS_PACE_ROW, and where it keeps the last run: store/LastRunRow.h.
inline constexpr size_t LIMITS_ROW_COUNT = 7;
inline constexpr int32_t LIMITS_UNIT_ROW = 658;

template <typename T> using Scale = std::array<T, SCALE_STEP_COUNT>;

// One scale per period, indexed by LimitPeriod.
template <typename T> struct PeriodScales {
    std::array<Scale<T>, LIMIT_PERIOD_COUNT> scales{};

    constexpr Scale<T>& operator[](LimitPeriod period) {
        return scales[static_cast<size_t>(period)];
    }
    constexpr const Scale<T>& operator[](LimitPeriod period) const {
        return scales[static_cast<size_t>(period)];
    }
};

constexpr int32_t LimitsRowOf(LimitPeriod period) {
    return LIMITS_EVENT_ROW + static_cast<int32_t>(period);
}

// The daily scales and the pace scale the program starts with, and the rows made from them, are
// the store's (store/LimitsDefaults.h), which the companion gives a JOGUSER without its rows.
static_assert(SCALE_STEP_COUNT == LIMITS_SCALE_STEPS && LIMITS_ROW_COUNT == LIMITS_ROWS);

// Only the daily scales are known before JOGUSER is read.
template <typename T> constexpr PeriodScales<T> StartingScales(const Scale<T>& daily) {
    PeriodScales<T> scales;
    scales[LimitPeriod::Daily] = daily;
    return scales;
}

// The scales in memory, one value reset by one assignment. The daily scales and the pace scale
// start with the defaults that an empty JOGUSER receives; LoadLimits fills the rest before any
// screen reads them.
struct LimitsState {
    PeriodScales<int32_t> timeScale = StartingScales(DEFAULT_DAILY_TIMES);        // whole seconds
    PeriodScales<double> distanceScale = StartingScales(DEFAULT_DAILY_DISTANCES); // miles
    Scale<int32_t> paceScale = DEFAULT_PACES; // whole seconds per mile
    double lastRunSeconds = 0.0;
    double lastRunMiles = 0.0;
    calendar::DistanceUnit distanceUnit = calendar::DistanceUnit::Miles;
};

extern LimitsState Limits;

inline PeriodScales<int32_t>& TimeScale = Limits.timeScale;
inline PeriodScales<double>& DistanceScale = Limits.distanceScale;
inline Scale<int32_t>& PaceScale = Limits.paceScale;
inline double& LastRunSeconds = Limits.lastRunSeconds;
inline double& LastRunMiles = Limits.lastRunMiles;
inline calendar::DistanceUnit& DistanceUnit = Limits.distanceUnit;

// Row 658 holding `unit`, and the unit a row 658 holds (miles for anything else).
LimitsRecord UnitRow(calendar::DistanceUnit unit);
calendar::DistanceUnit UnitOfRow(const LimitsRecord& row);

// Brings the seven rows into memory, or, when row 651 cannot be found, writes the seven default
// rows (made from the daily and pace scales in memory) and takes those. Then sets the last run
// from row 657, the working date to today and DistanceUnit to the unit of row 658 (miles when
// there is none). Answers the result of the last store command it issued on the seven rows;
// every result is also left in the store's status.
int32_t LoadLimits();
