// The five field checks of the event screens and the conversions Accept makes from the texts they
// let through. A check accepts a text exactly when it is short enough and made of the characters
// its field allows; a text that passes converts to an event of its date with a finite,
// non-negative duration and distance and the route and description as typed.

#include "calendar/Calendar.h"
#include "calendar/NumberText.h"
#include "events/FieldTexts.h"
#include "fuzz/FuzzCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

// The limits in FieldTexts.cpp are local to it, so these repeat them; a change there must be made
// here too, or the checks below abort.
constexpr size_t NUMBER_LIMIT = 10;
constexpr size_t NAME_LIMIT = 10;
constexpr size_t DESCRIPTION_LIMIT = 250;
// Ten characters of digits, points, blanks and two ':' reach at most 99999999 days.
constexpr double LONGEST_ACCEPTED_SECONDS = 1e13;
// Ten digits reach 9999999999, just under this; read as kilometres they make fewer miles.
constexpr double LONGEST_ACCEPTED_MILES = 1e10;

// Counts the bytes that do not continue a UTF-8 character, so the two bytes C3 A9 count once.
// Being separate from pb::Utf8CharacterCount, it tests that count as well, malformed bytes
// included.
size_t Characters(std::string_view text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// True for an empty text, which the fields accept too.
bool IsMadeOf(std::string_view text, std::string_view allowed) {
    return text.find_first_not_of(allowed) == std::string_view::npos;
}

// Comparing the two answers for equality catches both a good text refused and a bad one accepted.
// Only whether a message is empty matters, so its wording and the point hint go untested.
void CheckAcceptance(const EventEntryTexts& texts) {
    const bool minutesFit = Characters(texts.minutes) <= NUMBER_LIMIT &&
                            IsMadeOf(texts.minutes, "0123456789. :") &&
                            std::count(texts.minutes.begin(), texts.minutes.end(), ':') <= 2;
    fuzz::Require(MinutesMessage(texts.minutes).empty() == minutesFit,
                  "Minutes accepts a short text of digits, points, blanks and two ':'",
                  texts.minutes);
    for (const auto& [text, message] :
         {std::pair{&texts.seconds, SecondsMessage(texts.seconds)},
          std::pair{&texts.distance, DistanceMessage(texts.distance)}}) {
        // The set has no ':', which is Minutes' alone.
        const bool fits = Characters(*text) <= NUMBER_LIMIT && IsMadeOf(*text, "0123456789. ");
        fuzz::Require(message.empty() == fits,
                      "Seconds and Distance accept a short text of digits, points and blanks",
                      *text);
    }
    fuzz::Require(NameMessage(texts.name).empty() == (Characters(texts.name) <= NAME_LIMIT),
                  "Name accepts ten characters", texts.name);
    fuzz::Require(DescriptionMessage(texts.description).empty() ==
                      (Characters(texts.description) <= DESCRIPTION_LIMIT),
                  "Description accepts 250 characters", texts.description);
}

// Asks the checks themselves; CheckAcceptance has already held their answers to the rules.
bool IsAccepted(const EventEntryTexts& texts) {
    return MinutesMessage(texts.minutes).empty() && SecondsMessage(texts.seconds).empty() &&
           DistanceMessage(texts.distance).empty() && NameMessage(texts.name).empty() &&
           DescriptionMessage(texts.description).empty();
}

// NaN and infinities fail the first test; negative zero passes the second.
bool IsFiniteAndNotNegative(double value) {
    return std::isfinite(value) && value >= 0.0;
}

// A text that is a plain number after its blanks reads as the C library reads it.
void CheckLeadingNumber(std::string_view text) {
    const double value = LeadingNumber(text);
    fuzz::Require(IsFiniteAndNotNegative(value), "a leading number is finite and not negative",
                  text);
    // An empty or all-blank text finds nothing, and the min turns that npos into the size; substr
    // would throw on npos itself.
    const std::string_view number = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    // Narrower than what the fields accept: "1 2", "1.2.3" and a lone "." are left out of the
    // comparison with strtod.
    const bool isPlain = !number.empty() && number.size() <= NUMBER_LIMIT &&
                         IsMadeOf(number, "0123456789.") &&
                         std::count(number.begin(), number.end(), '.') <= 1 &&
                         number.find_first_of("0123456789") != std::string_view::npos;
    if (isPlain) {
        // strtod needs a terminating zero, which a string_view does not promise.
        const std::string copy(number);
        fuzz::Require(value == std::strtod(copy.c_str(), nullptr),
                      "a plain number reads as strtod reads it", text);
    }
}

// A day of the calendar the program keeps: years since 1900, month 0 to 11.
struct Date {
    int32_t year;
    int32_t month;
    int32_t day;
};

// Takes refused texts as well: the conversions must give finite figures for any input, while the
// upper bounds hold just for accepted ones.
void CheckEvent(const EventEntryTexts& texts, const Date& date) {
    const EventRecord event = EventFromTexts(texts, date.year, date.month, date.day);
    fuzz::Require(IsFiniteAndNotNegative(event.seconds) && IsFiniteAndNotNegative(event.miles),
                  "an event's duration and distance are finite and not negative", texts.minutes);
    fuzz::Require(event.type == RecordType::Event && event.number == 1 && event.flag == 0 &&
                      event.year == date.year && event.month == date.month &&
                      event.day == date.day &&
                      event.week == WeekOfYear(date.year, date.month, date.day),
                  "an event has its date's key");
    fuzz::Require(event.route == texts.name && event.description == texts.description,
                  "an event keeps the route and description as typed");
    if (IsAccepted(texts)) {
        fuzz::Require(
            event.seconds <= LONGEST_ACCEPTED_SECONDS && event.miles <= LONGEST_ACCEPTED_MILES,
            "accepted texts give a duration and distance within their digits", texts.minutes);
    }
    if (texts.minutes.find(':') == std::string::npos) {
        // Exact equality is fair: the empty day and hour parts add zero, and the order of a sum or
        // product of two doubles does not change it. "45" and "30" must give 2730.
        const double expected = LeadingNumber(texts.minutes) * 60 + LeadingNumber(texts.seconds);
        fuzz::Require(event.seconds == expected, "minutes without ':' are minutes", texts.minutes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Date date{};
    date.year = input.ConsumeIntegralInRange<int32_t>(0, 199);
    date.month = input.ConsumeIntegralInRange<int32_t>(0, 11);
    // Drawn last of the three, since the month's length depends on the year and month;
    // EventFromTexts thus gets only real dates.
    date.day = input.ConsumeIntegralInRange<int32_t>(1, MonthLength(date.year, date.month));
    EventEntryTexts texts;
    texts.unit =
        input.ConsumeBool() ? calendar::DistanceUnit::Kilometres : calendar::DistanceUnit::Miles;
    // Up to 24 bytes, so texts on both sides of the ten-character limit occur.
    texts.minutes = input.ConsumeRandomLengthString(24);
    texts.seconds = input.ConsumeRandomLengthString(24);
    texts.distance = input.ConsumeRandomLengthString(24);
    texts.name = input.ConsumeRandomLengthString(24);
    // Takes all that is left, so it must come last; a description needs more than 250 characters
    // to be refused.
    texts.description = input.ConsumeRemainingBytesAsString();

    CheckAcceptance(texts);
    for (const std::string* text : {&texts.minutes, &texts.seconds, &texts.distance}) {
        CheckLeadingNumber(*text);
    }
    CheckEvent(texts, date);
    return 0;
}
