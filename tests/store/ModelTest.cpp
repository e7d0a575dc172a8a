// Long random runs of inserts, updates and deletes, checked after every step against a plain
// in-memory model of the events and of the totals they make, keyed by the model's own rules.

#include "tests/store/StoreFixture.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The month of a week total, found on the calendar: the month of the week's seventh day counted
// from 1 January, and December for a week whose seventh day falls in the next year.
int32_t ModelWeekTotalMonth(int32_t yearValue, int32_t week) {
    namespace chrono = std::chrono;
    const chrono::year calendarYear{1900 + yearValue};
    const chrono::year_month_day seventhDay{chrono::sys_days{calendarYear / chrono::January / 1} +
                                            chrono::days{7 * week - 1}};
    if (seventhDay.year() != calendarYear) {
        return 11;
    }
    return static_cast<int32_t>(static_cast<unsigned>(seventhDay.month())) - 1;
}

struct ModelTotal {
    int32_t count = 0;
    double seconds = 0.0;
    double miles = 0.0;
};

using ModelTotals = std::map<EventKey, ModelTotal>;

constexpr int32_t TypeNumber(RecordType type) {
    return static_cast<int32_t>(type);
}

// The five total rows an event counts in: its day; its week under the week's month; its month;
// its year; the lifetime. Unused key fields and the number are 0.
std::array<EventKey, 5> TotalKeysOf(const EventRecord& event) {
    const auto [year, month, week, day] =
        std::tuple{event.year, event.month, event.week, event.day};
    return {{{TypeNumber(RecordType::DayTotal), year, month, week, day, 0},
             {TypeNumber(RecordType::WeekTotal), year, ModelWeekTotalMonth(year, week), week, 0, 0},
             {TypeNumber(RecordType::MonthTotal), year, month, 0, 0, 0},
             {TypeNumber(RecordType::YearTotal), year, 0, 0, 0, 0},
             {TypeNumber(RecordType::LifetimeTotal), 0, 0, 0, 0, 0}}};
}

::testing::AssertionResult TotalsAre(const ModelTotals& expected,
                                     const std::vector<EventRecord>& rows) {
    ModelTotals found;
    for (const EventRecord& row : rows) {
        if (row.type != RecordType::Event) {
            found[KeyOf(row)] = {row.flag, row.seconds, row.miles};
        }
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    bool isSame = true;
    const auto describe = [](const EventKey& key) {
        std::string text;
        for (const int32_t field : key) {
            text += (text.empty() ? "(" : ", ") + std::to_string(field);
        }
        return text + ")";
    };
    for (const auto& [key, total] : expected) {
        const auto stored = found.find(key);
        if (stored == found.end()) {
            isSame = false;
            failure << "missing total " << describe(key) << "\n";
        } else if (stored->second.count != total.count ||
                   !IsSameFigure(stored->second.seconds, total.seconds) ||
                   !IsSameFigure(stored->second.miles, total.miles)) {
            isSame = false;
            failure << "total " << describe(key) << " holds " << stored->second.count << ", "
                    << stored->second.seconds << " s, " << stored->second.miles << " mi; expected "
                    << total.count << ", " << total.seconds << " s, " << total.miles << " mi\n";
        }
    }
    for (const auto& [key, total] : found) {
        if (!expected.contains(key)) {
            isSame = false;
            failure << "extra total " << describe(key) << "\n";
        }
    }
    return isSame ? ::testing::AssertionSuccess() : failure;
}

// Each step is a durable commit plus a full read of the table; 400 steps reach every branch of
// the upkeep many times over (new and existing totals, emptied days, weeks, months and years,
// numbers freed and reused) in a few seconds, also under the sanitizers.
constexpr int32_t STEPS = 400;

struct Date {
    int32_t year, month, day;
};

// Few dates, so days, weeks and months fill up and empty again; week 53 of both kinds of year,
// the leap day and the weeks that end in another month among them.
constexpr Date DATES[] = {{92, 0, 1},   {92, 0, 30},  {92, 1, 29},  {92, 2, 1},
                          {92, 11, 30}, {92, 11, 31}, {93, 0, 30},  {93, 1, 4},
                          {93, 11, 31}, {93, 11, 24}, {100, 1, 29}, {100, 6, 14}};

class ModelTest : public StoreTest {
  protected:
    std::mt19937 random{20260104};
    std::map<EventKey, EventRecord> model;

    double Uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    }

    int32_t NextNumber(const EventRecord& event) {
        int32_t highest = 0;
        for (const auto& [key, stored] : model) {
            if (key[1] == event.year && key[2] == event.month && key[4] == event.day) {
                highest = std::max(highest, key[5]);
            }
        }
        return highest + 1;
    }

    // Appends rather than concatenates: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal
    // plus a std::string.
    static std::string Labelled(std::string label, uint64_t number) {
        label += std::to_string(number);
        return label;
    }

    void InsertRandomEvent() {
        const Date date =
            DATES[std::uniform_int_distribution<size_t>(0, std::size(DATES) - 1)(random)];
        EventRecord event =
            MakeEvent(date.year, date.month, date.day, Uniform(60, 7200), Uniform(0.1, 30),
                      Labelled("R", random() % 1000), Labelled("note ", random()));
        const int32_t expectedNumber = NextNumber(event);
        ASSERT_EQ(Insert(event), 0) << status.messageText;
        ASSERT_EQ(event.number, expectedNumber);
        model[KeyOf(event)] = event;
    }

    // A stored event, read back through a search on its key alone.
    EventRecord ReadRandomEvent() {
        auto chosen = model.begin();
        std::advance(chosen, std::uniform_int_distribution<size_t>(0, model.size() - 1)(random));
        EventRecord key;
        const EventKey wanted = chosen->first;
        key.type = RecordType::Event;
        std::tie(key.year, key.month, key.week, key.day, key.number) =
            std::tie(wanted[1], wanted[2], wanted[3], wanted[4], wanted[5]);
        EXPECT_TRUE(SearchExactly(status, key));
        EXPECT_EQ(key, chosen->second);
        return key;
    }

    void UpdateRandomEvent() {
        EventRecord event = ReadRandomEvent();
        event.seconds = Uniform(60, 7200);
        event.miles = Uniform(0.1, 30);
        event.route = Labelled("U", random() % 100);
        event.description = "changed";
        ASSERT_EQ(Command(STORE_UPDATE, event), 0) << status.messageText;
        model[KeyOf(event)] = event;
    }

    void DeleteRandomEvent() {
        EventRecord event = ReadRandomEvent();
        ASSERT_EQ(Command(STORE_DELETE, event), 0) << status.messageText;
        model.erase(KeyOf(event));
    }

    ModelTotals ExpectedTotals() const {
        ModelTotals totals;
        for (const auto& [key, event] : model) {
            for (const EventKey& totalKey : TotalKeysOf(event)) {
                ModelTotal& total = totals[totalKey];
                total.count += 1;
                total.seconds += event.seconds;
                total.miles += event.miles;
            }
        }
        return totals;
    }

    void ExpectTableMatchesModel(int32_t step) {
        std::vector<EventRecord> expected;
        for (const auto& [key, event] : model) {
            expected.push_back(event);
        }
        const std::vector<EventRecord> rows = ReadAllRows(directory);
        std::vector<EventRecord> events;
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(events),
                     [](const EventRecord& row) { return row.type == RecordType::Event; });
        ASSERT_EQ(events, expected) << "after step " << step;
        ASSERT_TRUE(TotalsAre(ExpectedTotals(), rows)) << "after step " << step;
    }
};

TEST_F(ModelTest, RandomChangesKeepEventsAndTotalsInStep) {
    for (int32_t step = 0; step < STEPS; ++step) {
        const auto choice = random() % 10;
        if (model.empty() || choice < 4) {
            InsertRandomEvent();
        } else if (choice < 6) {
            UpdateRandomEvent();
        } else {
            DeleteRandomEvent();
        }
        ExpectTableMatchesModel(step);
        if (HasFatalFailure() || HasNonfatalFailure()) {
            return;
        }
    }
    EXPECT_FALSE(model.empty());
}

TEST(ModelWeekTotalMonthTest, IsTheMonthOfTheWeeksSeventhDay) {
    EXPECT_EQ(ModelWeekTotalMonth(93, 4), 0);   // 28 January
    EXPECT_EQ(ModelWeekTotalMonth(93, 5), 1);   // 4 February
    EXPECT_EQ(ModelWeekTotalMonth(92, 9), 2);   // 2 March of a leap year
    EXPECT_EQ(ModelWeekTotalMonth(93, 9), 2);   // 4 March
    EXPECT_EQ(ModelWeekTotalMonth(92, 52), 11); // 29 December
    EXPECT_EQ(ModelWeekTotalMonth(92, 53), 11); // past the year's end
}

} // namespace
