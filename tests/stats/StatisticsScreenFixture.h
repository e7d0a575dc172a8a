#pragma once

// The program on the headless backend with runs stored straight through the store, for the
// screens that show statistics of them.

#include "calendar/Calendar.h"
#include "tests/shell/ProgramFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace statstest {

class StatisticsScreenTest : public shelltest::ProgramTest {
  protected:
    // One run on a day, with all its totals.
    void Insert(int32_t year, int32_t month, int32_t day, double seconds, double miles) {
        EventRecord event = EventOn(year, month, day, seconds, miles);
        ASSERT_EQ(StoreCommand(EVENT_TABLE, STORE_INSERT, Store, event), 0) << Store.messageText;
    }

    // From now on every command posted to the main window (the screen and help codes) is kept
    // in `asked`.
    void RecordCodesAsked() {
        asked.clear();
        onMessage = [this](const pb::Message& message) {
            if (message.window == MainWindow && message.message == pb::WM_COMMAND) {
                asked.push_back(static_cast<int32_t>(message.wParam));
            }
        };
    }

    void SetWorkDate(int16_t year, int16_t month, int16_t day) {
        WorkYear = year;
        WorkMonth = month;
        WorkDay = day;
    }

    std::vector<int32_t> asked;
};

} // namespace statstest
