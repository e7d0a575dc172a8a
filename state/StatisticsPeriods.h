#pragma once

// The one map between the three names of a period: the statistics type a runner picks, the
// limits period whose scales label its graph, and the type of the rows that hold it.

#include "state/LimitsState.h"
#include "state/SharedState.h"
#include "store/Records.h"

#include <array>
#include <optional>

struct PeriodNames {
    StatisticsPeriod statistics;
    LimitPeriod limits;
    RecordType rows;
};

inline constexpr std::array<PeriodNames, 5> PERIOD_NAMES = {{
    {StatisticsPeriod::Event, LimitPeriod::Event, RecordType::Event},
    {StatisticsPeriod::Daily, LimitPeriod::Daily, RecordType::DayTotal},
    {StatisticsPeriod::Weekly, LimitPeriod::Weekly, RecordType::WeekTotal},
    {StatisticsPeriod::Monthly, LimitPeriod::Monthly, RecordType::MonthTotal},
    {StatisticsPeriod::Yearly, LimitPeriod::Yearly, RecordType::YearTotal},
}};

constexpr std::optional<PeriodNames> NamesOf(StatisticsPeriod statisticsType) {
    for (const PeriodNames& names : PERIOD_NAMES) {
        if (names.statistics == statisticsType) {
            return names;
        }
    }
    return std::nullopt;
}

// Empty while no statistics type is chosen.
constexpr std::optional<RecordType> RecordTypeOf(StatisticsPeriod statisticsType) {
    const std::optional<PeriodNames> names = NamesOf(statisticsType);
    return names ? std::optional(names->rows) : std::nullopt;
}

// The event scales while no statistics type is chosen.
constexpr LimitPeriod LimitPeriodOf(StatisticsPeriod statisticsType) {
    const std::optional<PeriodNames> names = NamesOf(statisticsType);
    return names ? names->limits : LimitPeriod::Event;
}
