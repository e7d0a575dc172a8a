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

    // The event stored under the full key of the working date's first event (type, year, month,
    // week, day, number 1). The search reads the next row when that key is missing, so the row
    // read must carry the key itself: an event stored under another date or week is not found.
    std::optional<EventRecord> StoredEvent() {
        EventRecord key = EventOn(WorkYear, WorkMonth, WorkDay, 0.0, 0.0);
        key.number = 1;
        const EventKey wanted = KeyOf(key);
        if (StoreCommand(EVENT_TABLE, STORE_SEARCH, Store, key) != 0 || KeyOf(key) != wanted) {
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
