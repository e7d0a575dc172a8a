#include "log/Run.h"

#include "base/Utf8Text.h"
#include "calendar/Calendar.h"

namespace {

constexpr int32_t LAST_YEAR = 2099;

// The length of the well-formed UTF-8 sequence at the start of the text, 0 when none starts
// there: a byte that cannot lead, a sequence cut short, an overlong form, a surrogate or a code
// point beyond U+10FFFF.
size_t ValidSequenceLength(std::string_view text) {
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondLow = lead == 0xE0 ? 0xA0 : 0x80;
        secondHigh = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        secondLow = lead == 0xF0 ? 0x90 : 0x80;
        secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || text.size() < length || byte(1) < secondLow || byte(1) > secondHigh) {
        return 0;
    }
    for (size_t at = 2; at < length; ++at) {
        if (!pb::IsUtf8Continuation(text[at])) {
            return 0;
        }
    }
    return length;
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
        const size_t length = ValidSequenceLength(text.substr(at));
        if (length == 0) {
            return std::nullopt;
        }
        at += length;
    }
    return characters;
}

ValidUtf8 WithValidUtf8(std::string_view text) {
    constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";
    ValidUtf8 valid;
    valid.text.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t length = ValidSequenceLength(text.substr(at));
        if (length == 0) {
            valid.text += REPLACEMENT_CHARACTER;
            ++valid.replaced;
            ++at;
        } else {
            valid.text += text.substr(at, length);
            at += length;
        }
    }
    return valid;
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
    EventRecord event = EventOn(run.year, run.month, run.day, run.seconds, run.miles);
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
