#pragma once

// The checks of the limits screen's fields, as pure functions of a field's text, and the ten-step
// scales made from a minimum and a maximum. The screen keeps the values and the codes; these
// only judge one text or one pair.

#include "state/LimitsState.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The most characters (not bytes) a field's text may have.
inline constexpr size_t LIMIT_FIELD_CHARACTERS = 15;

// The most hours and minutes a time's part may count; the seconds go to 60 as well.
inline constexpr int32_t MOST_LIMIT_HOURS = 24;
inline constexpr int32_t MOST_LIMIT_MINUTES = 60;

// What a check found: 0 when the text is acceptable, else the code of its message.
inline constexpr int16_t LIMIT_NO_FAULT = 0;
inline constexpr int16_t LIMIT_NOT_NUMERIC = 1;
inline constexpr int16_t LIMIT_TOO_LONG = 2;
inline constexpr int16_t LIMIT_FRACTION_BEFORE_SECONDS = 3;
inline constexpr int16_t LIMIT_NOT_BELOW_MAXIMUM = 4;
inline constexpr int16_t LIMIT_NOT_ABOVE_MINIMUM = 5;
inline constexpr int16_t LIMIT_HOURS_ABOVE_24 = 6;
inline constexpr int16_t LIMIT_MINUTES_ABOVE_60 = 7;
inline constexpr int16_t LIMIT_SECONDS_ABOVE_60 = 8;
inline constexpr int16_t LIMIT_TOO_MANY_COLONS = 9;
// More whole seconds than a scale's 32-bit step can hold.
inline constexpr int16_t LIMIT_TOO_LARGE = 10;

// The message a code stands for; empty for LIMIT_NO_FAULT and unknown codes.
std::string_view LimitMessage(int16_t code);

struct LimitCheck {
    int16_t code = LIMIT_NO_FAULT;
    // Seconds or miles; meaningful only when code is LIMIT_NO_FAULT.
    double value = 0.0;
};

// A pace field takes at most minutes and seconds under hours ("h:m:s"); a period's time field
// also takes days ("d:h:m:s").
enum class LimitTimeKind { Period, Pace };

// A time text: seconds, "m:s", "h:m:s" or (periods only) "d:h:m:s"; only the seconds may have a
// fraction, hours go to 24, minutes and seconds to 60, days are unbounded as long as the whole
// seconds fit a scale. More than 15 characters are refused. An empty text or part counts 0.
LimitCheck CheckLimitTime(std::string_view text, LimitTimeKind kind);
// A distance text: digits and '.', at most 15 characters, read up to a second '.'.
LimitCheck CheckLimitDistance(std::string_view text);

// The text a field shows for a value, which the field's check accepts again with that value: a
// time as FormatDuration writes it, but a pace of a day or more in hours up to 24 and then
// minutes and seconds up to 60 ("24:60:54"), as a pace field takes no days, and a pace over
// 24:60:60 (90,060 seconds, which no field can hold) as 24:60:60; a distance in plain
// decimal of up to 10 significant digits within the field's length, never in exponent form.
std::string LimitTimeText(double seconds, LimitTimeKind kind);
std::string LimitDistanceText(double miles);

// Whether a minimum and its maximum are in order: times may be equal, distances may not.
enum class LimitOrder { MayBeEqual, Strict };
// The ordering code of field k (even k a minimum, odd k a maximum) holding value beside its
// partner's value: LIMIT_NOT_BELOW_MAXIMUM, LIMIT_NOT_ABOVE_MINIMUM or LIMIT_NO_FAULT.
int16_t CheckLimitOrder(size_t k, double value, double partnerValue, LimitOrder order);

// The ten steps from a minimum to a maximum in whole seconds: the step is the whole-second
// difference divided by 9, truncated, so the tenth value can lie a little below the maximum.
Scale<int32_t> TimeScaleFrom(double minimum, double maximum);
// The ten steps in miles, the step truncated to hundredths.
Scale<double> DistanceScaleFrom(double minimum, double maximum);
