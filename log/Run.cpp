#include "log/Run.h"

#include "base/Utf8Text.h"
#include "calendar/Calendar.h"

namespace {

constexpr int32_t LAST_YEAR = 2099;

// The length of the UTF-8 sequence a lead byte starts, 0 for a byte that cannot lead.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

std::optional<std::string> TextFault(std::string_view name, std::string_view text,
                                     int32_t characters) {
    if (text.find('\0') != std::string_view::npos) {
        return std::string(name) + " holds a zero byte";
    }
    const std::optional<int32_t> length = Utf8Length(text);
    if (!length) {
        return std::string(name) + " is not UTF-8 text";
    }
    if (*length > characters) {
        return std::string(name) + " has " + std::to_string(*length) + " characters; at most " +
               std::to_string(characters) + " fit";
    }
    return std::nullopt;
}

} // namespace

std::optional<int32_t> Utf8Length(std::string_view text) {
    int32_t characters = 0;
    for (size_t at = 0; at < text.size(); ++characters) {
        const size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
        if (length == 0 || at + length > text.size()) {
            return std::nullopt;
        }
        for (size_t next = at + 1; next < at + length; ++next) {
            if (!pb::IsUtf8Continuation(text[next])) {
                return std::nullopt;
            }
        }
        at += length;
    }
    return characters;
}

std::optional<std::string> RunFault(const Run& run) {
    const int32_t year = FileDateOf(run.year, run.month, run.day).year;
    if (year < FIRST_YEAR_OF_LOG || year > LAST_YEAR) {
        return "the year " + std::to_string(year) + " is outside 1900 to 2099";
    }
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
