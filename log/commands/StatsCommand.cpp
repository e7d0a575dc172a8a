/*
 * Checks the range asked for, reads the events of the log, has ComputeLogStats work out the
 * figures and prints them as aligned tables or as JSON. StatsCommand, at the end, runs these steps
 * in order and stops with EXIT_USAGE at the first that fails. Most of the helpers before it turn
 * finished figures into strings, and both formats share the ones for dates, clock times and paces,
 * so a figure reads alike in both. The output is built whole in memory before it goes to the
 * output stream; complaints go to the error stream.
 */
#include "log/commands/StatsCommand.h"

#include "log/commands/ReadEvents.h"
#include "log/commands/RunStats.h"
#include "log/logfiles/LogTables.h"

#include <cmath>
#include <sstream>
#include <tuple>

namespace {

// Exactly the length of the longest label, "Fastest half marathon" (21 characters). A longer label
// in PACE_DISTANCES would push the rest of its row out of line, because Line pads a text but does
// not cut it.
constexpr size_t LABEL_WIDTH = 21;
constexpr size_t DATE_WIDTH = 10;
constexpr size_t RUNS_WIDTH = 5;
constexpr size_t DISTANCE_WIDTH = 9;
constexpr size_t TIME_WIDTH = 9;
constexpr size_t PACE_WIDTH = 7;

// FileDateOf turns the day as the log holds it into a calendar date. The leading :: on the last
// call is needed: a plain DateText would find only this function, which hides the one that takes
// three numbers.
std::string DateText(const LogDay& day) {
    const CalendarDate date = FileDateOf(day.year, day.month, day.day);
    return ::DateText(date.year, date.month, date.day);
}

// Pads with one zero, so 7 gives "07". The callers pass remainders of 60, so the value stays
// within 0 to 59.
std::string TwoDigits(int64_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// "45:30" under an hour, else "1:52:30", with as many hours as it takes; rounded to the second.
std::string ClockText(double seconds) {
    // Rounds before splitting into minutes and seconds, so the carry comes out right: 59.6 becomes
    // 60 and prints "1:00", not "0:60", and 3599.5 becomes "1:00:00". A negative time counts as 0
    // and prints "0:00".
    const auto whole = static_cast<int64_t>(std::llround(std::max(seconds, 0.0)));
    const std::string secondsPart = ":" + TwoDigits(whole % 60);
    if (whole < 3600) {
        return std::to_string(whole / 60) + secondsPart;
    }
    // For 6750 seconds: 6750 / 3600 is 1 hour, 6750 / 60 is 112 and 112 % 60 leaves 52 minutes,
    // and 6750 % 60 leaves 30 seconds, which gives "1:52:30".
    return std::to_string(whole / 3600) + ":" + TwoDigits(whole / 60 % 60) + secondsPart;
}

// Divides because the constant is the miles in one kilometre: 5 km is held as 5 *
// MilesPerKilometre miles, and the division gives the 5 back.
double Kilometres(double miles) {
    return miles / MilesPerKilometre;
}

// An empty text means no pace; Figure shows it as "-" and JsonPace as null. Only the time is
// tested here: a distance of zero goes on to PaceText as it is.
std::string PerMile(double seconds, double miles) {
    return HasTime(seconds) ? PaceText(seconds, miles) : std::string{};
}

// Passes a distance in kilometres where PerMile takes miles, so the pace comes out per kilometre:
// 1500 seconds over 5 km is 300 seconds for each.
std::string PerKilometre(double seconds, double miles) {
    return PerMile(seconds, Kilometres(miles));
}

// One line of a table: each cell padded to its width and the cells one blank apart; a width of
// 0 leaves the text as it is.
struct Cell {
    std::string text;
    size_t width = 0;
    // Puts the padding before the text, so figures with the same number of decimals line up on
    // their last digit.
    bool isRight = false;
};

std::string Line(std::initializer_list<Cell> cells) {
    std::string line;
    for (const Cell& cell : cells) {
        // Tests the line built so far, not the position of the cell, so a first cell with neither
        // text nor width would get no blank after it. Label("") avoids this: it is padded to 21
        // blanks and keeps its column.
        line += line.empty() ? "" : " ";
        // The comparison must come before the subtraction: sizes are unsigned, so a text longer
        // than its width would wrap round to a huge padding. Such a text is written whole.
        // "Fastest 5 km" has 12 characters and gets 9 blanks in the label column.
        const size_t padding = cell.width > cell.text.size() ? cell.width - cell.text.size() : 0;
        line += cell.isRight ? std::string(padding, ' ') + cell.text
                             : cell.text + std::string(padding, ' ');
    }
    // A left-aligned last cell ends in its padding, which would otherwise stay as blanks at the
    // end of the line.
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line + '\n';
}

Cell Label(std::string_view text) {
    return {std::string(text), LABEL_WIDTH};
}

Cell Date(std::string text) {
    return {std::move(text), DATE_WIDTH};
}

// Shows an empty text as "-", so a missing time or pace still fills its column and the cells after
// it keep their place.
Cell Figure(std::string text, size_t width) {
    return {text.empty() ? "-" : std::move(text), width, true};
}

Cell Distance(double miles) {
    return Figure(FixedNumber(miles, 2), DISTANCE_WIDTH);
}

std::string RunsText(int32_t runs) {
    return std::to_string(runs) + (runs == 1 ? " run" : " runs");
}

void WriteRunRecord(std::ostream& out, std::string_view label, const std::optional<RunFigures>& run,
                    std::string_view missing) {
    // The reason takes a cell of width 0, so it runs on across the columns of figures: "none: no
    // run has a distance".
    if (!run) {
        out << Line({Label(label), {"none: " + std::string(missing)}});
        return;
    }
    out << Line({Label(label), Date(DateText(run->date)), Distance(run->miles),
                 Distance(Kilometres(run->miles)),
                 Figure(HasTime(run->seconds) ? ClockText(run->seconds) : "", TIME_WIDTH),
                 Figure(PerMile(run->seconds, run->miles), PACE_WIDTH),
                 Figure(PerKilometre(run->seconds, run->miles), PACE_WIDTH)});
}

// The header's cells must keep the order and widths of the cells in WriteRunRecord, since nothing
// else ties a title to its column.
void WriteRunRecords(std::ostream& out, const LogStats& stats) {
    out << Line({Label("Records"), Date("Date"), Figure("Miles", DISTANCE_WIDTH),
                 Figure("Km", DISTANCE_WIDTH), Figure("Time", TIME_WIDTH),
                 Figure("/mile", PACE_WIDTH), Figure("/km", PACE_WIDTH)});
    WriteRunRecord(out, "Longest by distance", stats.longestByDistance, "no run has a distance");
    WriteRunRecord(out, "Longest by time", stats.longestByTime, "no run has a time");
    // The entries of stats.fastest belong to PACE_DISTANCES by index and the two arrays have the
    // same size, so a distance added there gets its row here without a change.
    for (size_t index = 0; index < PACE_DISTANCES.size(); ++index) {
        const PaceDistance& distance = PACE_DISTANCES[index];
        WriteRunRecord(out, "Fastest " + std::string(distance.label), stats.fastest[index],
                       "no timed run of " + std::string(distance.distance) + " or more");
    }
}

void WritePeriod(std::ostream& out, std::string_view label,
                 const std::optional<PeriodFigures>& period, std::string_view missing) {
    if (!period) {
        out << Line({Label(label), {"none: " + std::string(missing)}});
        return;
    }
    // Unlike a single run, a period shows its time even when none of its runs has one, as "0:00"
    // and not "-". The cells follow the header in WritePeriods.
    out << Line({Label(label), Date(DateText(period->firstDay)), Date(DateText(period->lastDay)),
                 Figure(std::to_string(period->runs), RUNS_WIDTH), Distance(period->miles),
                 Distance(Kilometres(period->miles)),
                 Figure(ClockText(period->seconds), TIME_WIDTH)});
}

void WritePeriods(std::ostream& out, const LogStats& stats) {
    out << Line({Label("Best periods"), Date("From"), Date("To"), Figure("Runs", RUNS_WIDTH),
                 Figure("Miles", DISTANCE_WIDTH), Figure("Km", DISTANCE_WIDTH),
                 Figure("Time", TIME_WIDTH)});
    constexpr std::string_view noDistance = "no run has a distance";
    WritePeriod(out, "Week by distance", stats.bestWeek, noDistance);
    WritePeriod(out, "Month by distance", stats.bestMonth, noDistance);
    WritePeriod(out, "Year by distance", stats.bestYear, noDistance);
    WritePeriod(out, "Week by runs", stats.mostRunsWeek, "no runs");
}

void WriteStreak(std::ostream& out, std::string_view label, const std::optional<Streak>& streak,
                 const std::string& missing) {
    if (!streak) {
        out << Line({Label(label), {"none: " + missing}});
        return;
    }
    // The days stand in a column as wide as the one for runs, so they line up with the run counts
    // of the periods table above.
    out << Line({Label(label), Date(DateText(streak->firstDay)), Date(DateText(streak->lastDay)),
                 Figure(std::to_string(streak->days), RUNS_WIDTH)});
}

void WriteStreaks(std::ostream& out, const LogStats& stats) {
    out << Line({Label("Streaks"), Date("From"), Date("To"), Figure("Days", RUNS_WIDTH)});
    WriteStreak(out, "Longest", stats.longestStreak, "no runs");
    WriteStreak(out, "Current", stats.currentStreak,
                "no run today (" + DateText(stats.today) + ") or yesterday");
}

void WriteYearSoFar(std::ostream& out, const LogStats& stats) {
    out << "Year so far: " << DateText(stats.thisYear.firstDay) << " to "
        << DateText(stats.thisYear.lastDay) << ", against " << DateText(stats.lastYear.firstDay)
        << " to " << DateText(stats.lastYear.lastDay) << '\n';
    out << Line({Label(""), Figure("Runs", RUNS_WIDTH), Figure("Miles", DISTANCE_WIDTH),
                 Figure("Km", DISTANCE_WIDTH), Figure("Time", TIME_WIDTH),
                 Figure("/mile", PACE_WIDTH), Figure("/km", PACE_WIDTH)});
    // Goes over pointers, so the figures are not copied; this year comes first, as in the sentence
    // above the table.
    for (const PeriodFigures* year : {&stats.thisYear, &stats.lastYear}) {
        // The year in a LogDay has to go through FileDateOf to become the calendar year. Only the
        // year of the result is used, so month 0 and day 1 merely complete the call.
        out << Line({Label(std::to_string(FileDateOf(year->firstDay.year, 0, 1).year)),
                     Figure(std::to_string(year->runs), RUNS_WIDTH), Distance(year->miles),
                     Distance(Kilometres(year->miles)),
                     Figure(ClockText(year->seconds), TIME_WIDTH),
                     Figure(PerMile(year->seconds, year->miles), PACE_WIDTH),
                     Figure(PerKilometre(year->seconds, year->miles), PACE_WIDTH)});
    }
}

// Uses the texts of the options as they were typed, which RangeOrSay has accepted by now. With
// since "2024-03-01" and no until it gives "from 2024-03-01 to the last".
std::string RangeText(const StatsRequest& request) {
    return "from " + (request.since.empty() ? "the first run" : request.since) + " to " +
           (request.until.empty() ? "the last" : request.until);
}

void WriteText(std::ostream& out, const LogStats& stats, const StatsRequest& request) {
    const bool isRange = !request.since.empty() || !request.until.empty();
    // Has to return before the line below that dereferences firstRunDay and lastRunDay, which have
    // no value when no run was counted. For the rest, ComputeLogStats must set both days whenever
    // runs is above 0.
    if (stats.runs == 0) {
        out << (isRange ? "No runs " + RangeText(request) + "."
                        : std::string("No runs in the log."))
            << " No records, streaks or year so far to show.\n";
        return;
    }
    out << RunsText(stats.runs) << ", from " << DateText(*stats.firstRunDay) << " to "
        << DateText(*stats.lastRunDay) << (isRange ? " (counting " + RangeText(request) + ")" : "")
        << "; today is " << DateText(stats.today) << ".\n";
    if (stats.runsWithoutDistance > 0) {
        out << RunsText(stats.runsWithoutDistance)
            << (stats.runsWithoutDistance == 1 ? " has" : " have")
            << " no distance, so no pace, and count only by time.\n";
    }
    if (stats.runsWithoutTime > 0) {
        out << RunsText(stats.runsWithoutTime) << (stats.runsWithoutTime == 1 ? " has" : " have")
            << " no time, so no pace, and count only by distance.\n";
    }
    out << "A week is seven days counted from 1 January, as Pace Book's totals count it.\n\n";
    WriteRunRecords(out, stats);
    out << '\n';
    WritePeriods(out, stats);
    out << '\n';
    WriteStreaks(out, stats);
    out << '\n';
    WriteYearSoFar(out, stats);
}

// JSON: every text written here is a date, a pace or a fixed name, none of which needs escaping.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string JsonPace(const std::string& pace) {
    return pace.empty() ? std::string("null") : Quoted(pace);
}

// Gives bare members without braces, so that JsonRun and JsonPeriod can set them after their own.
// Kilometres are rounded to three decimals, so seconds and miles are the ones to calculate with.
std::string JsonFigures(double seconds, double miles) {
    return "\"seconds\": " + ExactNumber(seconds) + ", \"miles\": " + ExactNumber(miles) +
           ", \"kilometres\": " + FixedNumber(Kilometres(miles), 3) +
           ", \"time\": " + (HasTime(seconds) ? Quoted(ClockText(seconds)) : "null") +
           ", \"pace_per_mile\": " + JsonPace(PerMile(seconds, miles)) +
           ", \"pace_per_km\": " + JsonPace(PerKilometre(seconds, miles));
}

std::string JsonRun(const std::optional<RunFigures>& run) {
    if (!run) {
        return "null";
    }
    return "{\"date\": " + Quoted(DateText(run->date)) +
           ", \"number\": " + std::to_string(run->number) + ", " +
           JsonFigures(run->seconds, run->miles) + "}";
}

// Takes an optional, yet WriteJson also passes thisYear and lastYear, which are plain values: they
// convert to a filled optional and so are never null. A week of 0 means the period is not a week,
// and then the "week" key is left out altogether, not written as null.
std::string JsonPeriod(const std::optional<PeriodFigures>& period) {
    if (!period) {
        return "null";
    }
    return "{\"first_day\": " + Quoted(DateText(period->firstDay)) +
           ", \"last_day\": " + Quoted(DateText(period->lastDay)) +
           (period->week > 0 ? ", \"week\": " + std::to_string(period->week) : "") +
           ", \"runs\": " + std::to_string(period->runs) + ", " +
           JsonFigures(period->seconds, period->miles) + "}";
}

std::string JsonStreak(const std::optional<Streak>& streak) {
    if (!streak) {
        return "null";
    }
    return "{\"first_day\": " + Quoted(DateText(streak->firstDay)) +
           ", \"last_day\": " + Quoted(DateText(streak->lastDay)) +
           ", \"days\": " + std::to_string(streak->days) + "}";
}

std::string JsonDate(const std::optional<LogDay>& date) {
    return date ? Quoted(DateText(*date)) : "null";
}

// Writes the option's text without escaping, which holds because RangeOrSay lets through only an
// empty text or ten characters that ParseDate reads as a day.
std::string JsonOption(const std::string& date) {
    return date.empty() ? std::string("null") : Quoted(date);
}

// With no runs this still writes every top-level key, with null for the records and streaks that
// are missing, where WriteText stops after one sentence. Commas stand before a member and not
// after it, so the loop over the distances can add its lines without knowing which is the last.
void WriteJson(std::ostream& out, const LogStats& stats, const StatsRequest& request) {
    out << "{\n  \"today\": " << Quoted(DateText(stats.today))
        << ",\n  \"since\": " << JsonOption(request.since)
        << ",\n  \"until\": " << JsonOption(request.until) << ",\n  \"runs\": " << stats.runs
        << ",\n  \"runs_without_distance\": " << stats.runsWithoutDistance
        << ",\n  \"runs_without_time\": " << stats.runsWithoutTime
        << ",\n  \"first_run_day\": " << JsonDate(stats.firstRunDay)
        << ",\n  \"last_run_day\": " << JsonDate(stats.lastRunDay) << ",\n  \"records\": {"
        << "\n    \"longest_distance\": " << JsonRun(stats.longestByDistance)
        << ",\n    \"longest_time\": " << JsonRun(stats.longestByTime);
    for (size_t index = 0; index < PACE_DISTANCES.size(); ++index) {
        out << ",\n    " << Quoted(std::string(PACE_DISTANCES[index].name)) << ": "
            << JsonRun(stats.fastest[index]);
    }
    out << ",\n    \"best_week\": " << JsonPeriod(stats.bestWeek)
        << ",\n    \"best_month\": " << JsonPeriod(stats.bestMonth)
        << ",\n    \"best_year\": " << JsonPeriod(stats.bestYear)
        << ",\n    \"most_runs_week\": " << JsonPeriod(stats.mostRunsWeek)
        << "\n  },\n  \"streaks\": {\n    \"longest\": " << JsonStreak(stats.longestStreak)
        << ",\n    \"current\": " << JsonStreak(stats.currentStreak)
        << "\n  },\n  \"year_so_far\": {\n    \"this_year\": " << JsonPeriod(stats.thisYear)
        << ",\n    \"last_year\": " << JsonPeriod(stats.lastYear) << "\n  }\n}\n";
}

// The range asked for, or after saying what is wrong with it on `err`, none.
std::optional<DayRange> RangeOrSay(const StatsRequest& request, std::ostream& err) {
    DayRange range;
    // Each tuple holds the option's name, a pointer to its text and a pointer to its end of the
    // range, so one body checks both options and the assignment through `date` lands in `range`.
    // An empty text leaves its end unset, which means open.
    for (const auto& [option, text, date] : {std::tuple{"--since", &request.since, &range.since},
                                             std::tuple{"--until", &request.until, &range.until}}) {
        if (text->empty()) {
            continue;
        }
        // The length is tested first, so "2024-3-5" with its 8 characters is refused whatever
        // ParseDate would make of it.
        const std::optional<CalendarDate> day =
            text->size() == 10 ? ParseDate(*text) : std::nullopt;
        if (!day) {
            err << "pacebook-log: " << option << " takes a day as YYYY-MM-DD, not '" << *text
                << "'\n";
            return std::nullopt;
        }
        *date = DateOfFile(*day);
    }
    // Days written as YYYY-MM-DD sort as text in the order of time: "2024-02-28" comes before
    // "2024-03-01". Two equal days pass and make a range of one day.
    if (range.since && range.until && DateText(*range.until) < DateText(*range.since)) {
        err << "pacebook-log: --since " << request.since << " is after --until " << request.until
            << "\n";
        return std::nullopt;
    }
    return range;
}

} // namespace

int StatsCommand(const std::string& directory, const StatsRequest& request,
                 CommandStreams streams) {
    // The options are checked before the folder is touched, so a mistyped day is reported even
    // when the log could not be opened.
    const std::optional<DayRange> range = RangeOrSay(request, streams.err);
    if (!range) {
        return EXIT_USAGE;
    }
    const std::unique_ptr<LogTables> tables =
        OpenTablesOrSay(directory, TablesUse::Reading, streams.err);
    // No message is added here, since OpenTablesOrSay was handed the error stream for its own.
    if (!tables) {
        return EXIT_USAGE;
    }
    // Records and streaks of the runs that happen to be readable would be wrong figures.
    if (tables->Damage()) {
        streams.err << "pacebook-log: the log " << tables->EventTablePath() << ".db is damaged ("
                    << *tables->Damage()
                    << "), so some runs may not be read: no stats were made. `pacebook-log "
                       "repair` mends the log\n";
        return EXIT_USAGE;
    }
    TablesResult<std::vector<EventRecord>> events = tables->ReadEvents();
    if (!events) {
        streams.err << "pacebook-log: " << events.Error().message << '\n';
        return EXIT_USAGE;
    }
    // A month 13 or a blank figure would stand as a record or a best month with no real date.
    const std::vector<EventRecord> impossible = TakeImpossibleEvents(events.Value());
    // Comes after TakeImpossibleEvents, which takes the events it returns out of the vector. Those
    // left must still be in key order, as ComputeLogStats works in one pass from the oldest.
    const LogStats stats = ComputeLogStats(events.Value(), *range, DateOfFile(request.today));
    std::ostringstream text;
    if (request.format == StatsFormat::Json) {
        WriteJson(text, stats, request);
    } else {
        WriteText(text, stats, request);
    }
    streams.out << text.str();
    // A failed write, to a full disk for instance, may show only once the buffer is emptied, so
    // the stream is flushed before it is tested.
    streams.out.flush();
    if (!streams.out) {
        streams.err << "pacebook-log: cannot write to standard output\n";
        return EXIT_USAGE;
    }
    // The stats are already printed at this point. The exit code still differs from EXIT_DONE, so
    // a script can tell that some events were not counted.
    if (!impossible.empty()) {
        streams.err << "pacebook-log: " << impossible.size()
                    << " events with no real date or no figures that can be were left out of the "
                       "stats ("
                    << ImpossibleKeys(impossible) << "); `pacebook-log check` lists them\n";
        return EXIT_REFUSED;
    }
    return EXIT_DONE;
}
