// Long random runs of inserts, updates and deletes, checked after every step against a plain
// in-memory model of the events and against totals recomputed from the table's own events.

#include "tests/store/StoreFixture.h"

#include <map>
#include <random>

namespace {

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

    void ExpectTableMatchesModel(int32_t step) {
        std::vector<EventRecord> expected;
        for (const auto& [key, event] : model) {
            expected.push_back(event);
        }
        ASSERT_EQ(EventRows(directory), expected) << "after step " << step;
        ASSERT_TRUE(TotalsMatchEvents(directory)) << "after step " << step;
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

} // namespace
