/*
 * Works out a log's figures in one pass over its events: records, best periods, streaks and the
 * sums of two years to date. ComputeLogStats drops events outside the range and hands the rest to
 * TakeRecords, three PeriodContest objects and a StreakWalk, which keep the best so far. The
 * events must come in date order, because a period or streak is continued only from the event just
 * before. A period still open after the last event has to be closed before the results are read.
 */
#include "log/commands/RunStats.h"

#include "calendar/Calendar.h"

#include <chrono>
#include <cmath>
#include <tuple>

namespace {

// More by more than the last bits that dividing or adding up equal figures may leave, so that
// among equal figures the earlier one stays.
bool IsMore(double figure, double than) {
    return figure > than && !IsSameFigure(figure, than);
}

bool IsBefore(const LogDay& a, const LogDay& b) {
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

bool IsWithin(const LogDay& date, const LogDay& first, const LogDay& last) {
    return !IsBefore(date, first) && !IsBefore(last, date);
}

bool IsWithin(const LogDay& date, const DayRange& range) {
    return !(range.since && IsBefore(date, *range.since)) &&
           !(range.until && IsBefore(*range.until, date));
}

// Days since 1970-01-01, so that consecutive days differ by one across months and years.
int32_t DayNumber(const LogDay& logDay) {
    // chrono counts months from 1 and the log from 0, so the date is converted first. It must be a
    // real date: chrono specifies no day for a month 14.
    const CalendarDate date = FileDateOf(logDay.year, logDay.month, logDay.day);
    const std::chrono::year_month_day day{std::chrono::year{date.year},
                                          std::chrono::month{static_cast<unsigned>(date.month)},
                                          std::chrono::day{static_cast<unsigned>(date.day)}};
    return static_cast<int32_t>(std::chrono::sys_days{day}.time_since_epoch().count());
}

LogDay DateOfDayNumber(int32_t number) {
    const std::chrono::year_month_day day{std::chrono::sys_days{std::chrono::days{number}}};
    return DateOfFile({static_cast<int32_t>(day.year()),
                       static_cast<int32_t>(static_cast<unsigned>(day.month())),
                       static_cast<int32_t>(static_cast<unsigned>(day.day()))});
}

LogDay DateOf(const EventRecord& event) {
    return {event.year, event.month, event.day};
}

int32_t YearLength(int32_t year) {
    return IsLeapYear(year) ? 366 : 365;
}

void AddRun(PeriodFigures& period, const EventRecord& event) {
    ++period.runs;
    // A run without a usable time or distance still counts as a run; adding 0 keeps a NaN from
    // spoiling the whole sum.
    period.seconds += HasTime(event.seconds) ? event.seconds : 0.0;
    period.miles += HasDistance(event.miles) ? event.miles : 0.0;
}

PeriodFigures WeekOf(const EventRecord& event) {
    const int32_t firstOfYear = DayNumber({event.year, 0, 1});
    // Weeks run in sevens from 1 January and stop at 31 December. Week 53 of a 365-day year starts
    // 364 days after 1 January, and the min below cuts it to that one day; a leap year leaves it
    // two.
    const int32_t first = firstOfYear + 7 * (event.week - 1);
    const int32_t last = std::min(first + 6, firstOfYear + YearLength(event.year) - 1);
    PeriodFigures week{DateOfDayNumber(first), DateOfDayNumber(last)};
    week.week = event.week;
    return week;
}

PeriodFigures MonthOf(const EventRecord& event) {
    return {{event.year, event.month, 1},
            {event.year, event.month, MonthLength(event.year, event.month)}};
}

PeriodFigures YearOf(const EventRecord& event) {
    return {{event.year, 0, 1}, {event.year, 11, 31}};
}

// The periods of one kind as the events arrive in key order, which keeps each period's events
// together: a period is judged when the first event of the next one comes, or at the end.
struct PeriodContest {
    PeriodFigures (*periodOf)(const EventRecord&);
    std::optional<PeriodFigures> open{};
    std::optional<PeriodFigures> longest{};
    std::optional<PeriodFigures> mostRuns{};

    void Add(const EventRecord& event) {
        const PeriodFigures period = periodOf(event);
        // The first day identifies a period. Weeks begin anew on 1 January, so the same week
        // number in two years gives two periods.
        if (open && !IsSameDay(open->firstDay, period.firstDay)) {
            Close();
        }
        if (!open) {
            open = period;
        }
        AddRun(*open, event);
    }

    void Close() {
        if (!open) {
            return;
        }
        // A period without distance is no candidate for the longest, though it can still have the
        // most runs. Both comparisons are strict, so a tie keeps the earlier period.
        if (open->miles > 0.0 && (!longest || IsMore(open->miles, longest->miles))) {
            longest = open;
        }
        if (!mostRuns || open->runs > mostRuns->runs) {
            mostRuns = open;
        }
        open.reset();
    }

    static bool IsSameDay(const LogDay& a, const LogDay& b) {
        return !IsBefore(a, b) && !IsBefore(b, a);
    }
};

struct StreakWalk {
    int32_t today = 0;
    int32_t previousDay = 0;
    int32_t start = 0;
    bool hasDay = false;
    std::optional<Streak> longest{};
    std::optional<Streak> endingToday{};
    std::optional<Streak> endingYesterday{};

    void Add(const LogDay& date) {
        const int32_t day = DayNumber(date);
        if (hasDay && day == previousDay) {
            return;
        }
        // hasDay guards the first event, because previousDay is 0 before it and would look like a
        // real day.
        if (!hasDay || day != previousDay + 1) {
            start = day;
        }
        hasDay = true;
        previousDay = day;
        // Both ends count: days 10 to 12 make 3. The streak is stored as it grows, so nothing has
        // to be closed after the last event.
        const Streak streak{DateOfDayNumber(start), date, day - start + 1};
        if (!longest || streak.days > longest->days) {
            longest = streak;
        }
        if (day == today) {
            endingToday = streak;
        } else if (day == today - 1) {
            endingYesterday = streak;
        }
    }
};

bool IsAtLeast(double miles, double distance) {
    return miles >= distance || IsSameFigure(miles, distance);
}

void TakeRecords(LogStats& stats, const EventRecord& event) {
    const bool hasDistance = HasDistance(event.miles);
    const bool hasTime = HasTime(event.seconds);
    const RunFigures run{DateOf(event), event.number, hasTime ? event.seconds : 0.0,
                         hasDistance ? event.miles : 0.0};
    if (hasDistance &&
        (!stats.longestByDistance || IsMore(run.miles, stats.longestByDistance->miles))) {
        stats.longestByDistance = run;
    }
    if (hasTime && (!stats.longestByTime || IsMore(run.seconds, stats.longestByTime->seconds))) {
        stats.longestByTime = run;
    }
    if (!hasDistance || !hasTime) {
        return;
    }
    for (size_t index = 0; index < PACE_DISTANCES.size(); ++index) {
        std::optional<RunFigures>& fastest = stats.fastest[index];
        // The pace is that of the whole run, tried at each distance it reaches: 10 miles in 3000 s
        // is 300 s a mile and beats 5 miles in 1600 s at 320, even for a distance of 5 miles or
        // less. The older pace comes first in IsMore, as fewer seconds a mile win.
        if (IsAtLeast(run.miles, PACE_DISTANCES[index].miles) &&
            (!fastest || IsMore(fastest->seconds / fastest->miles, run.seconds / run.miles))) {
            fastest = run;
        }
    }
}

PeriodFigures YearToDay(int32_t year, const LogDay& today) {
    // When today is 29 February, the span of the year before ends on the 28th.
    const int32_t lastDay = std::min(today.day, MonthLength(year, today.month));
    return {{year, 0, 1}, {year, today.month, lastDay}};
}

} // namespace

bool HasDistance(double miles) {
    // NaN, infinity, zero and negative values all count as no distance.
    return std::isfinite(miles) && miles > 0.0;
}

bool HasTime(double seconds) {
    return std::isfinite(seconds) && seconds > 0.0;
}

LogStats ComputeLogStats(std::span<const EventRecord> events, const DayRange& range, LogDay today) {
    LogStats stats;
    stats.today = today;
    stats.thisYear = YearToDay(today.year, today);
    stats.lastYear = YearToDay(today.year - 1, today);
    PeriodContest weeks{WeekOf};
    PeriodContest months{MonthOf};
    PeriodContest years{YearOf};
    StreakWalk streaks{DayNumber(today)};
    for (const EventRecord& event : events) {
        const LogDay date = DateOf(event);
        if (!IsWithin(date, range)) {
            continue;
        }
        ++stats.runs;
        stats.runsWithoutDistance += HasDistance(event.miles) ? 0 : 1;
        stats.runsWithoutTime += HasTime(event.seconds) ? 0 : 1;
        if (!stats.firstRunDay) {
            stats.firstRunDay = date;
        }
        stats.lastRunDay = date;
        TakeRecords(stats, event);
        weeks.Add(event);
        months.Add(event);
        years.Add(event);
        streaks.Add(date);
        // thisYear stops at today, so a run dated later is left out here though the year contest
        // counts it.
        for (PeriodFigures* year : {&stats.thisYear, &stats.lastYear}) {
            if (IsWithin(date, year->firstDay, year->lastDay)) {
                AddRun(*year, event);
            }
        }
    }
    for (PeriodContest* contest : {&weeks, &months, &years}) {
        contest->Close();
    }
    stats.bestWeek = weeks.longest;
    stats.mostRunsWeek = weeks.mostRuns;
    stats.bestMonth = months.longest;
    stats.bestYear = years.longest;
    stats.longestStreak = streaks.longest;
    // A streak that reached yesterday is still current, since today's run may yet come.
    stats.currentStreak = streaks.endingToday ? streaks.endingToday : streaks.endingYesterday;
    return stats;
}
