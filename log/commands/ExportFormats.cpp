/*
 * Turns runs into CSV or JSON text on a stream, in the order given. WriteEvents picks the writer,
 * and both writers take a run's figures from FieldsOf and its route and description from TextsOf,
 * so the two formats show the same values and differ in quoting and in how a missing figure looks.
 * The count of replaced bytes grows over the whole export and is handed back. The stream's state
 * is not looked at here; that is left to the caller.
 */
#include "log/commands/ExportFormats.h"

#include "base/Utf8Text.h"
#include "log/readers/Csv.h"
#include "log/readers/CsvImport.h"
#include "log/readers/Run.h"
#include "log/readers/TextValues.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

constexpr std::string_view CRLF = "\r\n";

// One run's figures as finished text. A pace may be empty, which CSV writes as an empty field and
// JSON as null.
struct EventFields {
    std::string date;
    std::string number;
    std::string seconds;
    std::string miles;
    std::string kilometres;
    std::string pacePerMile;
    std::string pacePerKilometre;
};

EventFields FieldsOf(const EventRecord& event) {
    // Not rounded here, so the pace per kilometre comes from the full value and not from the three
    // decimals: 3.107 miles is written as 5.000.
    const double kilometres = event.miles / MilesPerKilometre;
    const CalendarDate date = FileDateOf(event.year, event.month, event.day);
    return {DateText(date.year, date.month, date.day),
            std::to_string(event.number),
            ExactNumber(event.seconds),
            ExactNumber(event.miles),
            FixedNumber(kilometres, 3),
            PaceText(event.seconds, event.miles),
            PaceText(event.seconds, kilometres)};
}

// The route and description as UTF-8, counting the bytes replaced.
struct EventTexts {
    std::string route;
    std::string description;
};

// Adds to `replaced` and does not reset it, so one counter can run through all the events.
EventTexts TextsOf(const EventRecord& event, size_t& replaced) {
    pb::ValidUtf8 route = pb::WithValidUtf8(event.route);
    pb::ValidUtf8 description = pb::WithValidUtf8(event.description);
    replaced += route.replaced + description.replaced;
    return {std::move(route.text), std::move(description.text)};
}

size_t WriteCsv(std::ostream& out, std::span<const EventRecord> events) {
    size_t replaced = 0;
    std::string line;
    for (const std::string_view column : EXPORT_COLUMNS) {
        // The line is empty just before the first column, so no comma leads the header.
        line += line.empty() ? "" : ",";
        line += column;
    }
    out << line << CRLF;
    for (const EventRecord& event : events) {
        const EventFields fields = FieldsOf(event);
        const EventTexts texts = TextsOf(event, replaced);
        // The order must match EXPORT_COLUMNS. Route and description are free text that may hold
        // commas, quotes or line breaks, so they go through CsvField.
        out << fields.date << ',' << fields.number << ',' << fields.seconds << ',' << fields.miles
            << ',' << fields.kilometres << ',' << fields.pacePerMile << ','
            << fields.pacePerKilometre << ',' << CsvField(texts.route) << ','
            << CsvField(texts.description) << CRLF;
    }
    return replaced;
}

std::string JsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char character : text) {
        switch (character) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            // Without the cast, the bytes of a multi-byte character would be negative where char
            // is signed and be escaped as control characters.
            if (static_cast<unsigned char>(character) < 0x20) {
                std::array<char, 8> escaped{};
                std::snprintf(escaped.data(), escaped.size(), "\\u%04x",
                              static_cast<unsigned>(static_cast<unsigned char>(character)));
                quoted += escaped.data();
            } else {
                quoted += character;
            }
        }
    }
    return quoted + "\"";
}

// A pace that cannot be given (no distance) is null.
std::string JsonPace(const std::string& pace) {
    return pace.empty() ? std::string("null") : JsonString(pace);
}

// JSON has no infinity and no empty number: a figure that cannot be written is null.
std::string JsonNumber(const std::string& text) {
    // "inf" and "nan" hold an i or an n, while a figure such as 1e-300 holds neither.
    const bool isNumber = !text.empty() && text.find_first_of("in") == std::string::npos;
    return isNumber ? text : std::string("null");
}

size_t WriteJson(std::ostream& out, std::span<const EventRecord> events) {
    size_t replaced = 0;
    out << '[';
    // Written before each object, so no comma follows the last one.
    const char* separator = "\n";
    for (const EventRecord& event : events) {
        const EventFields fields = FieldsOf(event);
        const EventTexts texts = TextsOf(event, replaced);
        out << separator << "  {\"date\": " << JsonString(fields.date)
            << ", \"number\": " << fields.number << ", \"seconds\": " << JsonNumber(fields.seconds)
            << ", \"miles\": " << JsonNumber(fields.miles)
            << ", \"kilometres\": " << JsonNumber(fields.kilometres)
            << ", \"pace_per_mile\": " << JsonPace(fields.pacePerMile)
            << ", \"pace_per_km\": " << JsonPace(fields.pacePerKilometre)
            << ", \"route\": " << JsonString(texts.route)
            << ", \"description\": " << JsonString(texts.description) << '}';
        separator = ",\n";
    }
    // With no runs the output is [] on one line.
    out << (events.empty() ? "]\n" : "\n]\n");
    return replaced;
}

} // namespace

size_t WriteEvents(std::ostream& out, std::span<const EventRecord> events, ExportFormat format) {
    return format == ExportFormat::Csv ? WriteCsv(out, events) : WriteJson(out, events);
}
