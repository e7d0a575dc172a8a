#include "store/TotalsCheck.h"

#include "calendar/Calendar.h"
#include "store/internal/RowCodec.h"
#include "store/internal/TableDefinitions.h"
#include "store/internal/TotalsUpkeep.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

namespace {

// Far beyond a lifetime's seconds or miles, yet small enough that a lifetime of such figures adds
// up to a finite total.
constexpr double LARGEST_FIGURE = 1e12;

bool IsClose(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) {
        return false; // a total that is not finite is never right, whatever its events say
    }
    return IsSameFigure(a, b);
}

bool IsTotal(RecordType type) {
    return std::find(TOTAL_TYPES.begin(), TOTAL_TYPES.end(), type) != TOTAL_TYPES.end();
}

std::string_view KindName(RecordType type) {
    switch (type) {
    case RecordType::Event:
        return "event";
    case RecordType::DayTotal:
        return "day total";
    case RecordType::WeekTotal:
        return "week total";
    case RecordType::MonthTotal:
        return "month total";
    case RecordType::YearTotal:
        return "year total";
    case RecordType::LifetimeTotal:
        return "lifetime total";
    }
    return "row of unknown type";
}

std::string KeyText(const EventRecord& row) {
    std::string text;
    for (const int32_t field : KeyOf(row)) {
        text += text.empty() ? "(" : ", ";
        text += std::to_string(field);
    }
    return text + ")";
}

// Beyond this a figure is shown in exponent form: in fixed form 1e308 takes 309 digits.
constexpr double LARGEST_FIXED_FIGURE = 1e15;

// A figure as the check shows it, with its unit: NaN is what a blank one or a text that is no
// number reads as.
std::string FigureText(double figure, std::string_view unit) {
    if (std::isnan(figure)) {
        return "no number of " + std::string(unit) + " (blank or not a number)";
    }
    if (std::isfinite(figure) && std::abs(figure) > LARGEST_FIXED_FIGURE) {
        std::array<char, 32> text{};
        std::snprintf(text.data(), text.size(), "%.6e", figure);
        return text.data() + (" " + std::string(unit));
    }
    return std::to_string(figure) + " " + std::string(unit);
}

std::string ValuesText(const EventRecord& row) {
    return "count " + std::to_string(row.flag) + ", " + FigureText(row.seconds, "seconds") + ", " +
           FigureText(row.miles, "miles");
}

using TotalsByKey = std::map<EventKey, EventRecord>;

void AddToTotals(TotalsByKey& totals, const EventRecord& event) {
    for (const RecordType type : TOTAL_TYPES) {
        EventRecord key = event;
        key.type = type;
        MakeTotalKey(key);
        auto [entry, isNew] = totals.try_emplace(KeyOf(key), key);
        EventRecord& total = entry->second;
        if (isNew) {
            total.flag = 0;
            total.seconds = 0.0;
            total.miles = 0.0;
            total.route.clear();
            total.description.clear();
        }
        total.flag += 1;
        total.seconds += event.seconds;
        total.miles += event.miles;
    }
}

void FindDuplicateEvents(std::span<const EventRecord> rows, std::vector<TotalsDifference>& out) {
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, const EventRecord*> seen;
    for (const EventRecord& row : rows) {
        if (row.type != RecordType::Event) {
            continue;
        }
        auto [entry, isNew] = seen.try_emplace({row.year, row.month, row.day, row.number}, &row);
        if (!isNew) {
            out.push_back({TotalsDifferenceKind::DuplicateEventKey, *entry->second, row});
        }
    }
}

void CompareWithExpected(const TotalsByKey& expected, const TotalsByKey& found,
                         std::vector<TotalsDifference>& out) {
    for (const auto& [key, total] : expected) {
        const auto stored = found.find(key);
        if (stored == found.end()) {
            out.push_back({TotalsDifferenceKind::MissingTotal, total, {}});
        } else if (stored->second.flag != total.flag ||
                   !IsClose(stored->second.seconds, total.seconds) ||
                   !IsClose(stored->second.miles, total.miles)) {
            out.push_back({TotalsDifferenceKind::WrongTotal, total, stored->second});
        }
    }
    for (const auto& [key, row] : found) {
        if (!expected.contains(key)) {
            out.push_back({TotalsDifferenceKind::ExtraTotal, {}, row});
        }
    }
}

} // namespace

bool IsImpossibleEvent(const EventRecord& event) {
    const bool isDate = event.month >= 0 && event.month <= 11 && event.day >= 1 &&
                        event.day <= MonthLength(event.year, event.month);
    const auto isFigure = [](double value) {
        return std::isfinite(value) && value >= 0.0 && value <= LARGEST_FIGURE;
    };
    return !isDate || !isFigure(event.seconds) || !isFigure(event.miles);
}

std::string DescribeDifference(const TotalsDifference& difference) {
    const EventRecord& expected = difference.expected;
    const EventRecord& found = difference.found;
    switch (difference.kind) {
    case TotalsDifferenceKind::MissingTotal:
        return "missing " + std::string(KindName(expected.type)) + " " + KeyText(expected) +
               ": expected " + ValuesText(expected);
    case TotalsDifferenceKind::ExtraTotal:
        return "extra " + std::string(KindName(found.type)) + " " + KeyText(found) + ": " +
               ValuesText(found);
    case TotalsDifferenceKind::WrongTotal:
        return "wrong " + std::string(KindName(found.type)) + " " + KeyText(found) + ": " +
               ValuesText(found) + ", expected " + ValuesText(expected);
    case TotalsDifferenceKind::ImpossibleEvent:
        return "impossible event " + KeyText(found) + ": " + ValuesText(found) +
               " (no such day, or figures that cannot be); it counts in no total";
    case TotalsDifferenceKind::DuplicateEventKey:
        return "duplicate event number " + std::to_string(found.number) + " on " +
               std::to_string(found.day) + " " +
               std::string(MonthNames[static_cast<size_t>(std::clamp(found.month, 0, 11))]) +
               YearText(found.year) + ": " + KeyText(expected) + " and " + KeyText(found);
    }
    return {};
}

std::vector<EventRecord> RecomputeTotals(std::span<const EventRecord> events) {
    TotalsByKey totals;
    for (const EventRecord& event : events) {
        AddToTotals(totals, event);
    }
    std::vector<EventRecord> rows;
    for (auto& [key, total] : totals) {
        rows.push_back(std::move(total));
    }
    return rows;
}

std::vector<TotalsDifference> CompareTotals(std::span<const EventRecord> rows) {
    std::vector<EventRecord> events;
    TotalsByKey found;
    std::vector<TotalsDifference> differences;
    for (const EventRecord& row : rows) {
        if (row.type == RecordType::Event && IsImpossibleEvent(row)) {
            differences.push_back({TotalsDifferenceKind::ImpossibleEvent, {}, row});
        } else if (row.type == RecordType::Event) {
            events.push_back(row);
        } else if (IsTotal(row.type)) {
            found.emplace(KeyOf(row), row);
        } else {
            differences.push_back({TotalsDifferenceKind::ExtraTotal, {}, row});
        }
    }
    TotalsByKey expected;
    for (EventRecord& total : RecomputeTotals(events)) {
        expected.emplace(KeyOf(total), std::move(total));
    }
    CompareWithExpected(expected, found, differences);
    FindDuplicateEvents(rows, differences);
    return differences;
}

TotalsCheckReport CheckTotals(const std::string& tablePath) {
    TotalsCheckReport report;
    engine::Result<engine::Table> table =
        engine::OpenTableForReading(tablePath, EventTableDefinition());
    if (!table) {
        report.outcome = table.Error();
        return report;
    }
    engine::Result<std::vector<EventRecord>> rows = ReadRowsInKeyOrder(table.Value());
    if (!rows) {
        report.outcome = rows.Error();
        return report;
    }
    report.rows = std::move(rows).Value();
    report.differences = CompareTotals(report.rows);
    return report;
}
