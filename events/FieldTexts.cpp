#include "events/FieldTexts.h"

#include "base/Utf8Text.h"
#include "calendar/Calendar.h"
#include "calendar/NumberText.h"
#include "calendar/TimeUnits.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

constexpr size_t NUMBER_LIMIT = 10;
constexpr size_t NAME_LIMIT = 10;
constexpr size_t DESCRIPTION_LIMIT = 250;
constexpr int32_t MOST_COLONS = 2;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsNumberCharacter(char c) {
    return IsDigit(c) || c == '.' || c == ' ';
}

std::string_view NumberTextMessage(std::string_view text, std::string_view tooLong,
                                   std::string_view notNumeric) {
    if (pb::Utf8CharacterCount(text) > NUMBER_LIMIT) {
        return tooLong;
    }
    return std::all_of(text.begin(), text.end(), IsNumberCharacter) ? std::string_view{}
                                                                    : notNumeric;
}

// The scan stops at the first character that is not allowed; only the ':' before it count, so
// 'x:1:2:3' is not numeric while '1:2:3:x' has too many ':'.
std::string_view MinutesTextMessage(std::string_view text) {
    if (pb::Utf8CharacterCount(text) > NUMBER_LIMIT) {
        return MINUTES_TOO_LONG;
    }
    std::string_view message;
    int32_t colons = 0;
    for (char c : text) {
        if (c == ':') {
            ++colons;
        } else if (!IsNumberCharacter(c)) {
            message = MINUTES_NOT_NUMERIC;
            break;
        }
    }
    return colons > MOST_COLONS ? MINUTES_BAD_FORMAT : message;
}

// Many countries write 4,5 for 4.5: a refused text that the field takes once its commas are
// points is answered with that text, so the runner sees what to type.
std::string WithPointHint(std::string_view text, std::string_view (*messageOf)(std::string_view)) {
    const std::string_view message = messageOf(text);
    if (message.empty() || std::count(text.begin(), text.end(), ',') != 1) {
        return std::string(message);
    }
    std::string pointed(text);
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    if (!messageOf(pointed).empty()) {
        return std::string(message);
    }
    return std::string(USE_A_POINT) + pointed;
}

std::string_view SecondsTextMessage(std::string_view text) {
    return NumberTextMessage(text, SECONDS_TOO_LONG, SECONDS_NOT_NUMERIC);
}

std::string_view DistanceTextMessage(std::string_view text) {
    return NumberTextMessage(text, DISTANCE_TOO_LONG, DISTANCE_NOT_NUMERIC);
}

} // namespace

std::string MinutesMessage(std::string_view text) {
    return WithPointHint(text, MinutesTextMessage);
}

std::string SecondsMessage(std::string_view text) {
    return WithPointHint(text, SecondsTextMessage);
}

std::string DistanceMessage(std::string_view text) {
    return WithPointHint(text, DistanceTextMessage);
}

std::string NameMessage(std::string_view text) {
    return std::string(pb::Utf8CharacterCount(text) > NAME_LIMIT ? NAME_TOO_LONG : "");
}

std::string DescriptionMessage(std::string_view text) {
    return std::string(pb::Utf8CharacterCount(text) > DESCRIPTION_LIMIT ? DESCRIPTION_TOO_LONG
                                                                        : "");
}

// Two ':' make the text days:hours:minutes, one hours:minutes, none minutes; each ':' moves on
// to the next part.
double DurationSeconds(std::string_view minutesText, std::string_view secondsText) {
    enum Part { Days, Hours, Minutes };
    std::array<std::string, 3> parts;
    const auto colons = std::count(minutesText.begin(), minutesText.end(), ':');
    int32_t target = Minutes - static_cast<int32_t>(std::min<std::ptrdiff_t>(colons, 2));
    for (char c : minutesText) {
        if (c == ':') {
            target = std::min<int32_t>(target + 1, Minutes);
        } else {
            parts[static_cast<size_t>(target)] += c;
        }
    }
    const double totalMinutes =
        MINUTES_PER_DAY * LeadingNumber(parts[Days]) +
        (MINUTES_PER_HOUR * LeadingNumber(parts[Hours]) + LeadingNumber(parts[Minutes]));
    return LeadingNumber(secondsText) + SECONDS_PER_MINUTE * totalMinutes;
}

double MilesFromText(std::string_view distanceText, DistanceEntryUnit unit) {
    const double miles = LeadingNumber(distanceText);
    return unit == DistanceEntryUnit::Kilometres ? miles * MilesPerKilometre : miles;
}

EventRecord EventFromTexts(const EventEntryTexts& texts, int32_t yearValue, int32_t month,
                           int32_t day) {
    EventRecord event;
    event.type = RecordType::Event;
    event.seconds = DurationSeconds(texts.minutes, texts.seconds);
    event.miles = MilesFromText(texts.distance, texts.unit);
    event.year = yearValue;
    event.month = month;
    event.day = day;
    event.week = WeekOfYear(yearValue, month, day);
    event.number = 1;
    event.flag = 0;
    event.route = texts.name;
    event.description = texts.description;
    return event;
}
