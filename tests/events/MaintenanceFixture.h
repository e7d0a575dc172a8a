#pragma once

// The program on the headless backend with runs stored straight through the store, and the
// maintenance screens opened on a month or an event of them.

#include "events/ChosenEvent.h"
#include "platform/controls/ListBox.h"
#include "resources/PBKDLG09.h"
#include "resources/PBKDLG10.h"
#include "store/TotalsCheck.h"
#include "tests/events/EventFixture.h"

#include <sqlite3.h>
#include <string>
#include <vector>

namespace eventtest {

class MaintenanceTest : public EventScreenTest {
  protected:
    // Started, with no screen open: the notice is closed and nothing posted after it.
    void SetUp() override {
        EventScreenTest::SetUp();
        StartIntoMainMenu();
        Press(pb::VK_ESCAPE);
    }

    // A run stored as Accept stores it; answers it with its number within its day.
    EventRecord StoreRun(int32_t yearValue, int32_t month, int32_t day, double seconds,
                         double miles, std::string route = "", std::string description = "") {
        EventRecord run = EventOn(yearValue, month, day, seconds, miles);
        run.route = std::move(route);
        run.description = std::move(description);
        EXPECT_EQ(StoreCommand(EVENT_TABLE, STORE_INSERT, Store, run), 0);
        return run;
    }

    void OpenEventSelection(int32_t yearValue, int32_t month) {
        WorkYear = static_cast<int16_t>(yearValue);
        WorkMonth = static_cast<int16_t>(month);
        PostToMain(pb::WM_COMMAND, SCREEN_EVENT_SELECTION);
        ASSERT_TRUE(IsShown(PBKDLG09_NEXT_MONTH, "Next Month"));
    }

    // The run as the event selection leaves it chosen, and the update screen asked for.
    void AskForUpdateScreen(const EventRecord& run) {
        ChosenYear = run.year;
        ChosenMonth = run.month;
        ChosenDay = run.day;
        ChosenWeek = run.week;
        ChosenNumber = run.number;
        PostToMain(pb::WM_COMMAND, SCREEN_UPDATE_DELETE);
    }

    void OpenUpdateScreen(const EventRecord& run) {
        AskForUpdateScreen(run);
        ASSERT_TRUE(IsShown(PBKDLG10_DELETE, "Delete"));
    }

    std::vector<std::string> ListLines() const {
        const pb::WindowId list = Item(PBKDLG09_EVENT_LIST);
        std::vector<std::string> lines;
        for (int32_t i = 0; i < pb::ListBoxGetCount(list).value_or(0); ++i) {
            lines.push_back(pb::ListBoxGetText(list, i).value_or(""));
        }
        return lines;
    }

    // The stored row with the run's key, read as the screens read it.
    std::optional<EventRecord> Stored(const EventRecord& run) {
        EventRecord row = run;
        if (StoreCommand(EVENT_TABLE, STORE_SEARCH, Store, row) != 0 || KeyOf(row) != KeyOf(run)) {
            return std::nullopt;
        }
        return row;
    }

    std::string TablePath() const { return directory / "JOGTABLE"; }

    // Every total matches the events the table holds.
    ::testing::AssertionResult TotalsAreRight() const {
        const TotalsCheckReport report = CheckTotals(TablePath());
        if (!report.outcome) {
            return ::testing::AssertionFailure() << report.outcome.Message();
        }
        if (!report.differences.empty()) {
            return ::testing::AssertionFailure() << DescribeDifference(report.differences[0]);
        }
        return ::testing::AssertionSuccess();
    }

    // Removes the totals of one type behind the store's back, as a damaged log may lack them.
    void DeleteTotalsByHand(RecordType type) const {
        sqlite3* table = nullptr;
        const std::string file = TablePath() + ".db";
        ASSERT_EQ(sqlite3_open(file.c_str(), &table), SQLITE_OK);
        const std::string sql =
            "DELETE FROM JOGTABLE WHERE JOGETYPE = " + std::to_string(static_cast<int32_t>(type));
        EXPECT_EQ(sqlite3_exec(table, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(table);
    }

    // The commands posted to the main window from now on.
    void CollectMainWindowCommands() {
        onMessage = [this](const pb::Message& message) {
            if (message.window == MainWindow && message.message == pb::WM_COMMAND) {
                mainWindowCommands.push_back(static_cast<int32_t>(message.wParam));
            }
        };
    }

    std::vector<int32_t> mainWindowCommands;
};

} // namespace eventtest
