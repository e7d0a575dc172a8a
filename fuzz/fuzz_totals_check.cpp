// The totals check on rows of any content, and on logs it knows the answer for: the events of
// valid dates with the totals they call for compare clean, and one damage done to those rows (a
// total gone, a count or sum off, an event number twice, a row of no known type) is found.

#include "calendar/Calendar.h"
#include "fuzz/FuzzCheck.h"
#include "store/StoreCommand.h"
#include "store/TotalsCheck.h"

#include <algorithm>
#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <vector>

namespace {

constexpr size_t MOST_ROWS = 64;

enum class Damage { None, TotalGone, CountOff, SecondsOff, NumberTwice, UnknownType, Last };

EventRecord AnyRow(FuzzedDataProvider& input) {
    EventRecord row;
    row.type = static_cast<RecordType>(input.ConsumeIntegralInRange<int32_t>(599, 608));
    row.year = input.ConsumeIntegral<int32_t>();
    row.month = input.ConsumeIntegral<int32_t>();
    row.week = input.ConsumeIntegral<int32_t>();
    row.day = input.ConsumeIntegral<int32_t>();
    row.number = input.ConsumeIntegral<int32_t>();
    row.flag = input.ConsumeIntegral<int32_t>();
    row.seconds = input.ConsumeFloatingPoint<double>();
    row.miles = input.ConsumeFloatingPoint<double>();
    return row;
}

// Rows as a damaged or foreign table might hold them: the check answers and describes each
// difference.
void CheckAnyRows(FuzzedDataProvider& input) {
    std::vector<EventRecord> rows;
    while (input.remaining_bytes() > 0 && rows.size() < MOST_ROWS) {
        rows.push_back(AnyRow(input));
    }
    for (const TotalsDifference& difference : CompareTotals(rows)) {
        fuzz::Require(!DescribeDifference(difference).empty(), "every difference is described");
    }
}

// Events numbered within their day as the store numbers them.
std::vector<EventRecord> SoundEvents(FuzzedDataProvider& input) {
    std::vector<EventRecord> events;
    std::map<std::array<int32_t, 3>, int32_t> numbers;
    const size_t count = input.ConsumeIntegralInRange<size_t>(1, MOST_ROWS);
    for (size_t i = 0; i < count && input.remaining_bytes() > 0; ++i) {
        EventRecord event;
        event.year = input.ConsumeIntegralInRange<int32_t>(0, 199);
        event.month = input.ConsumeIntegralInRange<int32_t>(0, 11);
        event.day = input.ConsumeIntegralInRange<int32_t>(1, MonthLength(event.year, event.month));
        event.week = WeekOfYear(event.year, event.month, event.day);
        event.number = ++numbers[{event.year, event.month, event.day}];
        event.seconds = input.ConsumeIntegral<uint32_t>() / 100.0;
        event.miles = input.ConsumeIntegral<uint16_t>() / 100.0;
        events.push_back(event);
    }
    return events;
}

bool HasKind(const std::vector<TotalsDifference>& differences, TotalsDifferenceKind kind) {
    return std::any_of(differences.begin(), differences.end(),
                       [kind](const TotalsDifference& d) { return d.kind == kind; });
}

void CheckSoundAndDamagedRows(FuzzedDataProvider& input) {
    const auto damage = static_cast<Damage>(
        input.ConsumeIntegralInRange<int32_t>(0, static_cast<int32_t>(Damage::Last) - 1));
    std::vector<EventRecord> rows = SoundEvents(input);
    if (rows.empty()) {
        return;
    }
    const std::vector<EventRecord> totals = RecomputeTotals(rows);
    fuzz::Require(totals.size() >= 5, "every event has five totals");
    const size_t eventCount = rows.size();
    rows.insert(rows.end(), totals.begin(), totals.end());
    fuzz::Require(CompareTotals(rows).empty(), "events with their totals compare clean");

    EventRecord& total =
        rows[eventCount + input.ConsumeIntegralInRange<size_t>(0, totals.size() - 1)];
    TotalsDifferenceKind expected = TotalsDifferenceKind::WrongTotal;
    switch (damage) {
    case Damage::None:
        return;
    case Damage::TotalGone:
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(&total - rows.data()));
        expected = TotalsDifferenceKind::MissingTotal;
        break;
    case Damage::CountOff:
        total.flag += 1;
        break;
    case Damage::SecondsOff:
        total.seconds += std::max(1.0, total.seconds * 1e-6);
        break;
    case Damage::NumberTwice:
        rows.push_back(rows.front());
        expected = TotalsDifferenceKind::DuplicateEventKey;
        break;
    case Damage::UnknownType:
        total.type = static_cast<RecordType>(607);
        expected = TotalsDifferenceKind::ExtraTotal;
        break;
    case Damage::Last:
        break;
    }
    const std::vector<TotalsDifference> differences = CompareTotals(rows);
    fuzz::Require(HasKind(differences, expected), "the damage done is found",
                  std::to_string(static_cast<int32_t>(damage)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool()) {
        CheckAnyRows(input);
    } else {
        CheckSoundAndDamagedRows(input);
    }
    return 0;
}
