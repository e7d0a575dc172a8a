/*
 * Checks a run against the limits of the log and converts between runs and event records. RunFault
 * goes through date, figures and texts in that order and reports only the first fault. EventOf
 * does not check anything itself, so a run from outside should pass RunFault first.
 */
#include "log/readers/Run.h"

#include "base/Utf8Text.h"
#include "calendar/Calendar.h"

namespace {

constexpr int32_t LAST_YEAR = 2099;

// The text must be known to be UTF-8 before its characters are counted, since the limit is in
// characters, not bytes.
std::optional<std::string> TextFault(std::string_view name, std::string_view text,
                                     int32_t characters) {
    if (text.find('\0') != std::string_view::npos) {
        return std::string(name) + " holds a zero byte";
    }
    if (!pb::IsWellFormedUtf8(text)) {
        return std::string(name) + " is not UTF-8 text";
    }
    if (const size_t length = pb::Utf8CharacterCount(text);
        length > static_cast<size_t>(characters)) {
        return std::string(name) + " has " + std::to_string(length) + " characters; at most " +
               std::to_string(characters) + " fit";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> RunFault(const Run& run) {
    // The run counts years from 1900, while the limits and the message use full years: 124 is
    // checked as 2024.
    const int32_t year = FileDateOf(run.year, run.month, run.day).year;
    if (year < FIRST_YEAR_OF_LOG || year > LAST_YEAR) {
        return "the year " + std::to_string(year) + " is outside 1900 to 2099";
    }
    // The month is tested first, so MonthLength is only asked about months 0 to 11.
    if (run.month < 0 || run.month > 11 || run.day < 1 ||
        run.day > MonthLength(run.year, run.month)) {
        return "there is no such day";
    }
    if (const std::optional<RunFiguresFault> fault = CheckRunFigures(run.seconds, run.miles)) {
        return std::string(RunFiguresFaultText(*fault));
    }
    if (auto route = TextFault("the route", run.route, ROUTE_CHARACTERS)) {
        return route;
    }
    return TextFault("the description", run.description, DESCRIPTION_CHARACTERS);
}

EventRecord EventOf(const Run& run) {
    // Adding 0 turns a -0 read from a file into 0, so no total or text shows "-0".
    EventRecord event = EventOn(run.year, run.month, run.day, run.seconds + 0.0, run.miles + 0.0);
    event.route = run.route;
    event.description = run.description;
    return event;
}

// An event carries no origin and no mark for another sport, so both keep their defaults.
Run RunOf(const EventRecord& event) {
    Run run;
    run.year = event.year;
    run.month = event.month;
    run.day = event.day;
    run.seconds = event.seconds;
    run.miles = event.miles;
    run.route = event.route;
    run.description = event.description;
    return run;
}
