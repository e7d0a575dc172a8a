#include "log/commands/RunStats.h"
#include "log/commands/StatsCommand.h"
#include "platform/system/System.h"
#include "tests/log/LogTestSupport.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

constexpr double FIVE_KM = 5.0 * MilesPerKilometre;

// A small log whose records are worked out by hand (year values: 123 is 2023, 124 is 2024):
// - a streak of five days over the year's end, 2023-12-30 to 2024-01-03;
// - two 5 km runs of the same time on 2024-01-03: the first of the day is the record;
// - a 1 mile run at 7:00 on 2024-01-05, faster than the 5 km runs (8:03 a mile);
// - two runs of 13.2 miles, on the leap day 2024-02-29 (2:00:00) and on 2024-03-10 (2:05:00):
//   the earlier is the longest by distance and week 9 (26 February to 3 March) beats week 10;
// - a walk without a distance on 2024-03-11 and a run without a time on 2024-03-12.
std::vector<EventRecord> HandLog() {
    return {
        MakeEvent(123, 11, 30, 1800.0, 3.0),   MakeEvent(123, 11, 31, 1800.0, 3.0),
        MakeEvent(124, 0, 1, 1200.0, 2.0),     MakeEvent(124, 0, 2, 600.0, 1.0),
        MakeEvent(124, 0, 3, 1500.0, FIVE_KM), MakeEvent(124, 0, 3, 1500.0, FIVE_KM),
        MakeEvent(124, 0, 5, 420.0, 1.0),      MakeEvent(124, 1, 29, 7200.0, 13.2),
        MakeEvent(124, 2, 10, 7500.0, 13.2),   MakeEvent(124, 2, 11, 3600.0, 0.0),
        MakeEvent(124, 2, 12, 0.0, 2.0),
    };
}

// The events as the store numbers them within their day.
std::vector<EventRecord> Numbered(std::vector<EventRecord> events) {
    for (size_t index = 0; index < events.size(); ++index) {
        const bool isSameDay = index > 0 && events[index - 1].year == events[index].year &&
                               events[index - 1].month == events[index].month &&
                               events[index - 1].day == events[index].day;
        events[index].number = isSameDay ? events[index - 1].number + 1 : 1;
    }
    return events;
}

// The days of a range as a file or an argument writes them.
struct FileRange {
    std::optional<CalendarDate> since;
    std::optional<CalendarDate> until;
};

LogStats StatsOf(const std::vector<EventRecord>& events, CalendarDate today, FileRange range = {}) {
    const std::vector<EventRecord> numbered = Numbered(events);
    DayRange days;
    if (range.since) {
        days.since = DateOfFile(*range.since);
    }
    if (range.until) {
        days.until = DateOfFile(*range.until);
    }
    return ComputeLogStats(numbered, days, DateOfFile(today));
}

std::string TextOf(const LogDay& day) {
    const CalendarDate date = FileDateOf(day.year, day.month, day.day);
    return DateText(date.year, date.month, date.day);
}

std::string DayOf(const std::optional<RunFigures>& run) {
    return run ? TextOf(run->date) + "#" + std::to_string(run->number) : "none";
}

std::string DaysOf(const LogDay& first, const LogDay& last) {
    return TextOf(first) + ".." + TextOf(last);
}

template <typename T> std::string SpanOf(const std::optional<T>& period) {
    return period ? DaysOf(period->firstDay, period->lastDay) : "none";
}

CommandRun Stats(const LogFolder& folder, StatsRequest request) {
    return RunCommand(
        [&](CommandStreams streams) { return StatsCommand(folder.Path(), request, streams); });
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

} // namespace

TEST(StatsTest, RecordsOfASmallLogAreTheOnesWorkedOutByHand) {
    const LogStats stats = StatsOf(HandLog(), {2024, 3, 13});
    EXPECT_EQ(stats.runs, 11);
    EXPECT_EQ(stats.runsWithoutDistance, 1);
    EXPECT_EQ(stats.runsWithoutTime, 1);
    EXPECT_EQ(DayOf(stats.longestByDistance), "2024-02-29#1");
    EXPECT_EQ(DayOf(stats.longestByTime), "2024-03-10#1");
    const std::array<std::string, PACE_DISTANCES.size()> fastest = {
        "2024-01-05#1", "2024-01-03#1", "2024-02-29#1", "2024-02-29#1", "2024-02-29#1", "none"};
    for (size_t index = 0; index < PACE_DISTANCES.size(); ++index) {
        EXPECT_EQ(DayOf(stats.fastest[index]), fastest[index]) << PACE_DISTANCES[index].name;
    }
    ASSERT_TRUE(stats.bestWeek);
    EXPECT_EQ(SpanOf(stats.bestWeek), "2024-02-26..2024-03-03");
    EXPECT_EQ(stats.bestWeek->week, 9);
    EXPECT_EQ(SpanOf(stats.bestMonth), "2024-03-01..2024-03-31");
    EXPECT_DOUBLE_EQ(stats.bestMonth->miles, 15.2);
    EXPECT_EQ(stats.bestMonth->runs, 3);
    EXPECT_EQ(SpanOf(stats.bestYear), "2024-01-01..2024-12-31");
    ASSERT_TRUE(stats.mostRunsWeek);
    EXPECT_EQ(SpanOf(stats.mostRunsWeek), "2024-01-01..2024-01-07");
    EXPECT_EQ(stats.mostRunsWeek->runs, 5);
    ASSERT_TRUE(stats.longestStreak);
    EXPECT_EQ(SpanOf(stats.longestStreak), "2023-12-30..2024-01-03");
    EXPECT_EQ(stats.longestStreak->days, 5);
}

TEST(StatsTest, WeekFiftyThreeHoldsOnlyTheLastDayOrTwoOfTheYear) {
    const struct {
        std::vector<EventRecord> events;
        std::string week;
    } cases[] = {
        {{MakeEvent(123, 11, 31, 3600.0, 8.0)}, "2023-12-31..2023-12-31"},
        {{MakeEvent(124, 11, 30, 1800.0, 4.0), MakeEvent(124, 11, 31, 1800.0, 4.0)},
         "2024-12-30..2024-12-31"},
        {{MakeEvent(123, 11, 30, 1800.0, 4.0)}, "2023-12-24..2023-12-30"},
    };
    for (const auto& [events, week] : cases) {
        const LogStats stats = StatsOf(events, {2025, 1, 1});
        EXPECT_EQ(SpanOf(stats.bestWeek), week);
        EXPECT_EQ(SpanOf(stats.mostRunsWeek), week);
    }
}

TEST(StatsTest, CurrentStreakEndsTodayOrYesterdayOrIsNone) {
    const struct {
        CalendarDate today;
        std::string streak;
    } cases[] = {
        {{2024, 3, 12}, "2024-03-10..2024-03-12"},
        {{2024, 3, 13}, "2024-03-10..2024-03-12"},
        {{2024, 3, 14}, "none"},
        {{2024, 3, 11}, "2024-03-10..2024-03-11"}, // runs after today do not lengthen it
        {{2024, 1, 1}, "2023-12-30..2024-01-01"},
    };
    for (const auto& [today, streak] : cases) {
        EXPECT_EQ(SpanOf(StatsOf(HandLog(), today).currentStreak), streak)
            << DateText(today.year, today.month, today.day);
    }
}

TEST(StatsTest, YearSoFarComparesTheSameDaysOfLastYear) {
    const struct {
        CalendarDate today;
        std::string thisYear;
        int32_t thisYearRuns;
        std::string lastYear;
        int32_t lastYearRuns;
    } cases[] = {
        {{2024, 3, 13}, "2024-01-01..2024-03-13", 9, "2023-01-01..2023-03-13", 0},
        {{2025, 2, 28}, "2025-01-01..2025-02-28", 0, "2024-01-01..2024-02-28", 5},
        {{2025, 3, 1}, "2025-01-01..2025-03-01", 0, "2024-01-01..2024-03-01", 6},
        {{2024, 1, 2}, "2024-01-01..2024-01-02", 2, "2023-01-01..2023-01-02", 0},
    };
    for (const auto& c : cases) {
        const LogStats stats = StatsOf(HandLog(), c.today);
        EXPECT_EQ(DaysOf(stats.thisYear.firstDay, stats.thisYear.lastDay), c.thisYear);
        EXPECT_EQ(stats.thisYear.runs, c.thisYearRuns) << c.thisYear;
        EXPECT_EQ(DaysOf(stats.lastYear.firstDay, stats.lastYear.lastDay), c.lastYear);
        EXPECT_EQ(stats.lastYear.runs, c.lastYearRuns) << c.lastYear;
    }
    // The leap day against the 28th: the 29th itself and the days before it this year.
    const LogStats leapDay = StatsOf(HandLog(), {2024, 2, 29});
    EXPECT_EQ(leapDay.thisYear.runs, 6);
    EXPECT_DOUBLE_EQ(leapDay.thisYear.seconds, 1200.0 + 600.0 + 1500.0 * 2 + 420.0 + 7200.0);
    EXPECT_EQ(DaysOf(leapDay.lastYear.firstDay, leapDay.lastYear.lastDay),
              "2023-01-01..2023-02-28");
}

TEST(StatsTest, ARangeCountsOnlyItsOwnDays) {
    const LogStats stats = StatsOf(HandLog(), {2024, 3, 13}, {{{2024, 3, 1}}, {{2024, 3, 11}}});
    EXPECT_EQ(stats.runs, 2);
    EXPECT_EQ(DayOf(stats.longestByDistance), "2024-03-10#1");
    EXPECT_EQ(SpanOf(stats.currentStreak), "none");
    EXPECT_EQ(stats.thisYear.runs, 2);
}

// Figures equal as the runner entered them may differ in the last bit once divided or added up
// (8 km in 40:00 and 10 km in 50:00; 3.3 miles and 1.1 + 2.2): the earlier still wins.
TEST(StatsTest, EqualFiguresGoToTheEarlierRunOrPeriod) {
    const LogStats paces = StatsOf({MakeEvent(124, 4, 1, 2400.0, 8.0 * MilesPerKilometre),
                                    MakeEvent(124, 4, 8, 3000.0, 10.0 * MilesPerKilometre)},
                                   {2024, 6, 1});
    EXPECT_EQ(DayOf(paces.fastest[1]), "2024-05-01#1");
    const LogStats periods =
        StatsOf({MakeEvent(123, 0, 1, 1800.0, 3.3), MakeEvent(124, 1, 1, 900.0, 1.1),
                 MakeEvent(124, 1, 2, 900.0, 2.2)},
                {2024, 6, 1});
    EXPECT_EQ(SpanOf(periods.bestWeek), "2023-01-01..2023-01-07");
    EXPECT_EQ(SpanOf(periods.bestMonth), "2023-01-01..2023-01-31");
    EXPECT_EQ(SpanOf(periods.bestYear), "2023-01-01..2023-12-31");
}

TEST(StatsTest, RunsWithoutADistanceOrATimeAreNoRecords) {
    const LogStats stats =
        StatsOf({MakeEvent(124, 4, 1, 3600.0, 0.0), MakeEvent(124, 4, 2, 0.0, 4.0)}, {2024, 5, 2});
    EXPECT_EQ(DayOf(stats.longestByDistance), "2024-05-02#1");
    EXPECT_EQ(DayOf(stats.longestByTime), "2024-05-01#1");
    for (const std::optional<RunFigures>& fastest : stats.fastest) {
        EXPECT_FALSE(fastest);
    }
    EXPECT_EQ(SpanOf(stats.bestWeek), "2024-04-29..2024-05-05");
    EXPECT_EQ(stats.currentStreak->days, 2);
}

TEST(StatsTest, TextTableFitsEightyColumnsWithMilesAndKilometres) {
    const LogFolder folder;
    folder.Insert(HandLog());
    const CommandRun run = Stats(folder, {"", "", StatsFormat::Text, {2024, 3, 13}});
    ASSERT_EQ(run.code, EXIT_DONE) << run.err;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
    }
    for (const char* line : {
             "11 runs, from 2023-12-30 to 2024-03-12; today is 2024-03-13.\n"
             "1 run has no distance, so no pace, and count only by time.\n"
             "1 run has no time, so no pace, and count only by distance.\n",
             "Longest by distance   2024-02-29     13.20     21.24   2:00:00    9:05    5:39\n",
             "Fastest 5 km          2024-01-03      3.11      5.00     25:00    8:03    5:00\n",
             "Fastest marathon      none: no timed run of 42.195 km or more\n",
             "Week by distance      2024-02-26 2024-03-03     1     13.20     21.24   2:00:00\n",
             "Longest               2023-12-30 2024-01-03     5\n",
             "2024                      9     38.61     62.14   6:32:00   10:09    6:18\n",
         }) {
        EXPECT_TRUE(Contains(run.out, line)) << "missing:\n" << line << "in:\n" << run.out;
    }
}

TEST(StatsTest, JsonGivesTheSameFiguresUnderStableNames) {
    const LogFolder folder;
    folder.Insert(HandLog());
    const CommandRun run = Stats(folder, {"", "2024-03-12", StatsFormat::Json, {2024, 3, 14}});
    ASSERT_EQ(run.code, EXIT_DONE) << run.err;
    for (const char* part : {
             "\"today\": \"2024-03-14\"",
             "\"since\": null",
             "\"until\": \"2024-03-12\"",
             "\"runs\": 11",
             "\"longest_distance\": {\"date\": \"2024-02-29\", \"number\": 1, \"seconds\": 7200, "
             "\"miles\": 13.2, \"kilometres\": 21.244, \"time\": \"2:00:00\", "
             "\"pace_per_mile\": \"9:05\", \"pace_per_km\": \"5:39\"}",
             "\"fastest_marathon\": null",
             "\"best_week\": {\"first_day\": \"2024-02-26\", \"last_day\": \"2024-03-03\", "
             "\"week\": 9, \"runs\": 1,",
             "\"longest\": {\"first_day\": \"2023-12-30\", \"last_day\": \"2024-01-03\", "
             "\"days\": 5}",
             "\"current\": null",
             "\"this_year\": {\"first_day\": \"2024-01-01\", \"last_day\": \"2024-03-14\", "
             "\"runs\": 9,",
         }) {
        EXPECT_TRUE(Contains(run.out, part)) << "missing: " << part << "\nin:\n" << run.out;
    }
}

TEST(StatsTest, AnEmptyLogAndAnEmptyRangeAreSaidPlainly) {
    const LogFolder folder;
    const CommandRun empty = Stats(folder, {"", "", StatsFormat::Text, {2024, 3, 13}});
    EXPECT_EQ(empty.code, EXIT_DONE);
    EXPECT_EQ(empty.out, "No runs in the log. No records, streaks or year so far to show.\n");
    const CommandRun json = Stats(folder, {"", "", StatsFormat::Json, {2024, 3, 13}});
    EXPECT_TRUE(Contains(json.out, "\"runs\": 0,")) << json.out;
    EXPECT_TRUE(Contains(json.out, "\"longest_distance\": null")) << json.out;

    folder.Insert({MakeEvent(124, 2, 10, 1800.0, 3.0)});
    const CommandRun before = Stats(folder, {"", "2024-03-09", StatsFormat::Text, {2024, 3, 13}});
    EXPECT_EQ(before.out, "No runs from the first run to 2024-03-09. No records, streaks or year "
                          "so far to show.\n");
    const CommandRun one = Stats(folder, {"2024-03-10", "", StatsFormat::Text, {2024, 3, 13}});
    EXPECT_TRUE(Contains(one.out, "1 run, from 2024-03-10 to 2024-03-10 (counting from "
                                  "2024-03-10 to the last)"))
        << one.out;
    EXPECT_TRUE(Contains(one.out, "Fastest 5 km          none: no timed run of 5 km or more"))
        << one.out;
}

TEST(StatsTest, BadDatesAreRefusedBeforeTheTablesAreRead) {
    const LogFolder folder;
    const struct {
        std::string since;
        std::string until;
        std::string message;
    } cases[] = {
        {"2024-02-30", "", "--since takes a day as YYYY-MM-DD, not '2024-02-30'"},
        {"", "2024-3-1", "--until takes a day as YYYY-MM-DD, not '2024-3-1'"},
        {"2024-03-01T10:00", "", "--since takes a day as YYYY-MM-DD"},
        {"2024-03-02", "2024-03-01", "--since 2024-03-02 is after --until 2024-03-01"},
    };
    for (const auto& c : cases) {
        const CommandRun run = Stats(folder, {c.since, c.until, StatsFormat::Text, {2024, 3, 13}});
        EXPECT_EQ(run.code, EXIT_USAGE);
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

TEST(StatsTest, ReadsWhilePaceBookIsOpenAndChangesNothing) {
    const LogFolder folder;
    folder.Insert(HandLog());
    const std::string table = folder / "JOGTABLE.db";
    const std::string bytes = FileBytes(table);
    const pb::InstanceCheck running = pb::CheckPreviousInstance(folder.Path() + "/");
    ASSERT_TRUE(running.lock.IsHeld());
    const CommandRun run = Stats(folder, {"", "", StatsFormat::Json, {2024, 3, 13}});
    EXPECT_EQ(run.code, EXIT_DONE) << run.err;
    EXPECT_TRUE(Contains(run.out, "\"runs\": 11,")) << run.out;
    EXPECT_EQ(FileBytes(table), bytes);
}
