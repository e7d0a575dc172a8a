#pragma once

// The program on the headless backend, walked to the event screens as a user gets there: the
// notice, the main menu's Add Event, the date selection on today, OK.

#include "calendar/Calendar.h"
#include "events/FieldChecks.h"
#include "resources/PBKDLG02.h"
#include "resources/PBKDLG03.h"
#include "tests/shell/ProgramFixture.h"

#include <optional>
#include <string_view>

namespace eventtest {

class EventScreenTest : public shelltest::ProgramTest {
  protected:
    // Enter on the main menu presses Add Event.
    void OpenDateSelection() {
        StartIntoMainMenu();
        Press(pb::VK_RETURN);
        ASSERT_TRUE(IsShown(PBKDLG02_NEXT_MONTH, "Next Month"));
    }

    // Enter on the date selection presses OK on today.
    void OpenEventEntry() {
        OpenDateSelection();
        Press(pb::VK_RETURN);
        ASSERT_TRUE(IsShown(PBKDLG03_ACCEPT, "Accept"));
    }

    pb::WindowId Item(int32_t id) const { return pb::GetDialogItem(ActiveScreen, id); }

    // As the program fills a field: the text-changed notification runs the field's check.
    void SetField(int32_t id, std::string_view text) {
        ASSERT_TRUE(pb::SetDialogItemText(ActiveScreen, id, text));
        driver.RunUntilIdle();
    }

    // The one event stored for the working date, when there is exactly one.
    std::optional<EventRecord> StoredEvent() {
        EventRecord key;
        key.type = RecordType::Event;
        key.year = WorkYear;
        key.month = WorkMonth;
        key.week = WeekOfYear(WorkYear, WorkMonth, WorkDay);
        key.day = WorkDay;
        key.number = 1;
        if (StoreCommand(EVENT_TABLE, STORE_SEARCH, Store, key) != 0 ||
            key.type != RecordType::Event || key.number != 1) {
            return std::nullopt;
        }
        return key;
    }

    bool HasAnyEvent() {
        EventRecord first;
        first.type = RecordType::Event;
        return StoreCommand(EVENT_TABLE, STORE_SEARCH, Store, first) == 0 &&
               first.type == RecordType::Event;
    }
};

} // namespace eventtest
