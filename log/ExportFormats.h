#pragma once

// The log written out: every run with its date, number within the day, seconds, miles,
// kilometres, paces, route and description.

#include "store/Records.h"

#include <ostream>
#include <span>

enum class ExportFormat { Csv, Json };

// CSV as RFC 4180 with the header EXPORT_COLUMNS and CRLF line ends; JSON as one array of
// objects with the same names. Seconds and miles are written exactly (they read back as the same
// doubles); kilometres with three decimals and paces as m:ss follow from them.
void WriteEvents(std::ostream& out, std::span<const EventRecord> events, ExportFormat format);
