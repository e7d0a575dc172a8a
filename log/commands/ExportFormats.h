#pragma once

// The log written out: every run with its date, number within the day, seconds, miles,
// kilometres, paces, route and description.

#include "store/Records.h"

#include <cstddef>
#include <ostream>
#include <span>

enum class ExportFormat { Csv, Json };

// CSV as RFC 4180 with the header EXPORT_COLUMNS and CRLF line ends; JSON as one array of
// objects with the same names. Seconds and miles are written exactly (they read back as the same
// doubles); kilometres with three decimals and paces as m:ss follow from them. Both are UTF-8
// whatever the table holds: a byte of a route or description that is not (which no screen
// stores, but another program may) is written as U+FFFD. Answers how many bytes were.
size_t WriteEvents(std::ostream& out, std::span<const EventRecord> events, ExportFormat format);
