/*
 * Turns the texts typed for a run into messages, figures and a record, keeping no state between
 * calls. The message functions each judge one text and answer an empty string for an acceptable
 * one; the three numeric ones try a refused text again with its comma as a point. DurationSeconds
 * and MilesFromText read the figures, and EventFromTexts builds the record from them.
 * UnlikelyRunQuestion takes the figures as well as the texts and words its question from both, so
 * its reading of a Minutes text with ':' has to match that of DurationSeconds.
 */
#include "events/FieldTexts.h"

#include "base/Utf8Text.h"
#include "calendar/Calendar.h"
#include "calendar/DurationText.h"
#include "calendar/NumberText.h"
#include "calendar/TimeUnits.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace {

// Both the longest number text a field accepts, in characters, and the limit given to
// PlainNumberText for figures quoted back to the runner. The messages in the header spell out 10
// and 250, so a changed limit needs its message changed too.
constexpr size_t NUMBER_LIMIT = 10;
constexpr int32_t NUMBER_DIGITS = 10;
constexpr int32_t DISTANCE_DIGITS = 11;
constexpr size_t NAME_LIMIT = 10;
constexpr size_t DESCRIPTION_LIMIT = 250;
constexpr int32_t MOST_COLONS = 2;

// A plain range test depends on no locale and takes any char value, including the bytes of a
// multi-byte UTF-8 character, which are simply not digits.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Signs and exponent letters are refused, so '-5' and '1e3' are not numeric.
bool IsNumberCharacter(char c) {
    return IsDigit(c) || c == '.' || c == ' ';
}

std::string_view NumberTextMessage(std::string_view text, std::string_view tooLong,
                                   std::string_view notNumeric) {
    if (pb::Utf8CharacterCount(text) > NUMBER_LIMIT) {
        return tooLong;
    }
    // all_of holds for an empty text, so a field left blank earns no message.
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
    // An accepted text leaves here with an empty string. The hint needs exactly one comma: '4,5'
    // goes on, while '1,2,3' keeps its plain message.
    if (message.empty() || std::count(text.begin(), text.end(), ',') != 1) {
        return std::string(message);
    }
    std::string pointed(text);
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    // The swap does not change the length, so a text refused as too long is refused again and
    // keeps that message. So does 'a,5', whose letter is still not numeric.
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
    // The first part's place follows from the number of ':'. '1:15' has one, so it starts at Hours
    // and gives 1 * 60 + 15 = 75 minutes, 4500 seconds; '2:03:10' starts at Days and gives 2880 +
    // 180 + 10 = 3070 minutes.
    int32_t target = Minutes - static_cast<int32_t>(std::min<std::ptrdiff_t>(colons, 2));
    for (char c : minutesText) {
        if (c == ':') {
            // Capped at Minutes, so that a text with more than two ':' cannot index past the three
            // parts.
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

double MilesFromText(std::string_view distanceText, calendar::DistanceUnit unit) {
    // Still the figure as typed, in `unit`; it becomes miles only through MilesOf.
    const double miles = LeadingNumber(distanceText);
    return MilesOf(miles, unit);
}

namespace {

std::string Counted(double count, std::string_view unit) {
    std::string text = PlainNumberText(count, NUMBER_DIGITS, NUMBER_LIMIT);
    text += ' ';
    text += unit;
    // Only exactly 1 is singular: "1 day", but "0 hours" and "1.5 minutes".
    if (count != 1.0) {
        text += 's';
    }
    return text;
}

// The parts of a Minutes text with ':' as the screens read them: "45:30" is 45 hours 30
// minutes, "1:02:03" 1 day 2 hours 3 minutes.
std::string MinutesInWords(std::string_view minutesText) {
    const auto colons = std::count(minutesText.begin(), minutesText.end(), ':');
    constexpr std::array<std::string_view, 3> UNITS = {"day", "hour", "minute"};
    size_t unit = colons >= 2 ? 0 : 1;
    std::string words;
    size_t start = 0;
    // `start` may equal the size, so a text ending in ':' still gets its last, empty part counted.
    // After the last part `start` lies beyond the size and the loop ends; the test on `unit` keeps
    // UNITS within bounds.
    while (start <= minutesText.size() && unit < UNITS.size()) {
        const size_t end = std::min(minutesText.find(':', start), minutesText.size());
        if (!words.empty()) {
            words += ' ';
        }
        words += Counted(LeadingNumber(minutesText.substr(start, end - start)), UNITS[unit]);
        start = end + 1;
        ++unit;
    }
    return words;
}

std::string DurationOf(double seconds) {
    DurationText duration{.seconds = seconds, .text = {}, .noSecondsFlag = SecondsPart::Shown};
    FormatDuration(duration);
    return duration.text;
}

// "45:30" with no seconds typed reads as a watch shows minutes and seconds: said how to type it.
std::string WatchTimeHint(const EventEntryTexts& texts) {
    const size_t colon = texts.minutes.find(':');
    // Only a single ':' with an empty Seconds text can be a mistyped watch time; anything typed in
    // Seconds, even '0', drops the hint.
    if (colon == std::string::npos || texts.minutes.find(':', colon + 1) != std::string::npos ||
        !texts.seconds.empty()) {
        return {};
    }
    const double minutes = LeadingNumber(texts.minutes.substr(0, colon));
    const double seconds = LeadingNumber(texts.minutes.substr(colon + 1));
    // A watch never shows 60 or more seconds, so '45:75' gets no hint while '45:30' does.
    if (seconds >= SECONDS_PER_MINUTE) {
        return {};
    }
    const std::string minutesText = PlainNumberText(minutes, NUMBER_DIGITS, NUMBER_LIMIT);
    const std::string secondsText = PlainNumberText(seconds, NUMBER_DIGITS, NUMBER_LIMIT);
    return "For " + Counted(minutes, "minute") + " " + Counted(seconds, "second") + ", type " +
           minutesText + " in Minutes and " + secondsText + " in Seconds.\n";
}

} // namespace

std::optional<std::string> UnlikelyRunQuestion(const EventEntryTexts& texts, double seconds,
                                               double miles) {
    // The likelihood is judged on the figures alone; the texts serve only for the wording.
    if (!UnlikelyRunOf(seconds, miles)) {
        return std::nullopt;
    }
    std::string question;
    if (texts.minutes.find(':') != std::string::npos) {
        question = texts.minutes + " in Minutes is " + MinutesInWords(texts.minutes) + ": ";
    } else {
        question = "This run is ";
    }
    // Said in the unit the distance was typed in.
    const double distance = DistanceIn(miles, texts.unit);
    // The pace is per typed unit, so both the divisor and the unit word come from `texts.unit`.
    // The division relies on UnlikelyRunOf having turned away a run without a distance.
    question += DurationOf(seconds) + " for " + NumberText(distance, DISTANCE_DIGITS) + " " +
                std::string(UnitWord(distance, texts.unit)) + ", " +
                DurationOf(seconds / distance) + " a " + std::string(UnitWord(1.0, texts.unit)) +
                ".\n";
    question += WatchTimeHint(texts);
    question += "Save it as it is?";
    return question;
}

QuestionedFigure UnlikelyRunFigure(const EventEntryTexts& texts, double seconds) {
    // A ':' settles it whatever the duration, so '1:15' points to the time; without one, only a
    // duration strictly over the limit does.
    const bool isAboutTime =
        texts.minutes.find(':') != std::string::npos || seconds > LONGEST_LIKELY_SECONDS;
    return isAboutTime ? QuestionedFigure::Time : QuestionedFigure::Distance;
}

EventRecord EventFromTexts(const EventEntryTexts& texts, int32_t yearValue, int32_t month,
                           int32_t day) {
    EventRecord event =
        EventOn(yearValue, month, day, DurationSeconds(texts.minutes, texts.seconds),
                MilesFromText(texts.distance, texts.unit));
    event.number = 1;
    // The name and description are stored as given, with no length check here.
    event.route = texts.name;
    event.description = texts.description;
    return event;
}
