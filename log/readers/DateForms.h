#pragma once

// The forms in which services and watches write the day of a run: ISO 8601 with or without a
// time and offset, "Aug 28, 2019, 3:21:51 AM", "1.5.2023 07:30" and "5/1/2023" in either order.

#include "log/readers/TextValues.h"

#include <optional>
#include <string_view>

// Which number comes first in a slash or dash date, "5/1/2023", "31-5-2010".
enum class DayOrder { Unknown, MonthFirst, DayFirst };

struct DateStamp {
    CalendarDate date;
    std::optional<double> secondsOfDay; // the clock time, when one is written
    std::optional<int32_t> offset;      // seconds east of UTC, when the text names it
    bool isSlashForm = false;           // "5/1/2023", "1-5-2023": its order came from the file
};

// The date and time the whole text says, or none when anything follows that is not part of them
// ("2024-05-01 garbage"). A slash date is read in `order`; when that is Unknown it is read month
// first, and the caller decides from isSlashForm whether the file allows it.
std::optional<DateStamp> ParseDateStamp(std::string_view text, DayOrder order);

// Whether the text is in a form ParseDateStamp reads, of a day that may not exist ("2023-02-29").
bool IsDateForm(std::string_view text, DayOrder order);

// Whether the text is a numbered date with a year of two digits ("31-5-10", "5/1/23"), which
// cannot tell its century.
bool HasTwoDigitYear(std::string_view text);

// What a slash or dash date rules out: "13/5/2023" can only be day first, "5/13/2023" month first;
// Unknown when both readings are real days.
DayOrder SlashOrderOf(std::string_view text);

// The runner's day of the stamp: a time with an offset, or any time when the export writes UTC,
// is turned into the local day of TZ; otherwise the day is as written.
std::optional<CalendarDate> LocalDayOf(const DateStamp& stamp, bool isUtc);
