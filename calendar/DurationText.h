#pragma once

#include <cstdint>
#include <string>

enum class SecondsPart : char { Shown = 'N', Omitted = 'Y' };

// A duration handed to FormatDuration and the text it gets back.
struct DurationText {
    double seconds = 0.0; // in: the duration
    // out: "d:hh:mm:ss.s" with the leading parts left out while they are zero, e.g. ":05.4",
    // "2:05.5", "1:02:05.4", "1:00:00:00". A std::string, so no duration is ever cut short.
    std::string text;
    SecondsPart noSecondsFlag = SecondsPart::Shown; // in: whether the text ends after the minutes
};

// Writes duration.text from duration.seconds and always returns 0. Seconds round to three
// significant digits; a remainder above 59.9 seconds rounds up to the next minute. Whole days are
// counted exactly for every finite duration, however large; negative, NaN and infinite durations
// are written as no time at all (":00").
int32_t FormatDuration(DurationText& duration);
