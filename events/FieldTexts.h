#pragma once

// What the event screens' five fields accept and what Accept and Update make of their texts:
// pure functions of a text, apart from the screens so they can be fuzzed alone.

#include "calendar/DistanceUnits.h"
#include "store/Records.h"
#include "store/RunBounds.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view MINUTES_TOO_LONG = "Minutes > 10 digits.";
inline constexpr std::string_view MINUTES_NOT_NUMERIC = "Minutes is not numeric.";
inline constexpr std::string_view MINUTES_BAD_FORMAT = "Invalid time, must be in dd:hh:mm format.";
inline constexpr std::string_view SECONDS_TOO_LONG = "Seconds > 10 digits.";
inline constexpr std::string_view SECONDS_NOT_NUMERIC = "Seconds is not numeric.";
inline constexpr std::string_view DISTANCE_TOO_LONG = "Distance > 10 digits.";
inline constexpr std::string_view DISTANCE_NOT_NUMERIC = "Distance is not numeric.";
inline constexpr std::string_view NAME_TOO_LONG = "Name > 10 characters.";
inline constexpr std::string_view DESCRIPTION_TOO_LONG =
    "Description cannot exceed 250 characters.";

// The message a field's text earns; empty when the text is acceptable. Lengths count characters,
// not bytes, and every character counts, blanks, points and ':' included. A number written with
// a decimal comma, which the field would take with a point, is told how: "Use a point: 4.5".
std::string MinutesMessage(std::string_view text);
std::string SecondsMessage(std::string_view text);
std::string DistanceMessage(std::string_view text);
std::string NameMessage(std::string_view text);
std::string DescriptionMessage(std::string_view text);

inline constexpr std::string_view USE_A_POINT = "Use a point: ";

// The duration of a Minutes and a Seconds text: '45' minutes, '1:15' hours and minutes,
// '2:03:10' days, hours and minutes, plus the seconds.
double DurationSeconds(std::string_view minutesText, std::string_view secondsText);

// The miles of a Distance text in the given unit.
double MilesFromText(std::string_view distanceText, calendar::DistanceUnit unit);

// What the fields say, as Accept reads them.
struct EventEntryTexts {
    std::string minutes;
    std::string seconds;
    std::string distance;
    std::string name;
    std::string description;
    calendar::DistanceUnit unit = calendar::DistanceUnit::Miles;
};

// The question asked before storing an unlikely run of these texts (UnlikelyRunOf, the rule the
// companion's imports hold to as well), or none for a likely one or one without a time or a
// distance:
//   "45:30 in Minutes is 45 hours 30 minutes: 1:21:30:00 for 3.1 miles, 14:38:42.8 a mile.
//    For 45 minutes 30 seconds, type 45 in Minutes and 30 in Seconds.
//    Save it as it is?"
std::optional<std::string> UnlikelyRunQuestion(const EventEntryTexts& texts, double seconds,
                                               double miles);

// What an unlikely run's question is about: the time when the Minutes text holds a ':' (a watch's
// minutes and seconds read as hours and minutes) or is over a day; else the distance, whose unit
// or a digit too many gives most of the paces no runner runs.
enum class QuestionedFigure { Time, Distance };
QuestionedFigure UnlikelyRunFigure(const EventEntryTexts& texts, double seconds);

// An event record (type 601, number 1, flag 0) of the date (years since 1900, month 0 to 11) from
// the texts.
EventRecord EventFromTexts(const EventEntryTexts& texts, int32_t yearValue, int32_t month,
                           int32_t day);
