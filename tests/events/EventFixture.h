#pragma once

// The program on the headless backend, walked to the event screens as a user gets there: the
// notice, the main menu's Add Event, the date selection on today, OK.

#include "calendar/Calendar.h"
#include "events/FieldChecks.h"
#include "resources/PBKDLG02.h"
#include "resources/PBKDLG03.h"
#include "tests/shell/ProgramFixture.h"

#include <initializer_list>
#include <optional>
#include <string_view>
#include <tuple>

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

    // Each field given its refused text shows its message clear of every control but the group
    // box that holds them all; a control may meet it in one row of pixels at most.
    void ExpectMessagesClearOfControls(
        std::initializer_list<std::tuple<int32_t, std::string_view, std::string_view>> fields) {
        const pb::Rect outer = pb::GetWindowRect(ActiveScreen).value_or(pb::Rect{});
        for (const auto& [id, text, message] : fields) {
            driver.ClearRecording();
            SetField(id, text);
            const auto drawn = driver.RecordingOf(ActiveScreen).FindText(message);
            ASSERT_FALSE(drawn.empty()) << message;
            const pb::Rect shown = drawn.back()->rect.Offset(outer.left, outer.top);
            for (pb::WindowId child = pb::GetFirstChild(ActiveScreen); child != pb::NO_WINDOW;
                 child = pb::GetNextSibling(child)) {
                const std::string name = pb::GetWindowText(child).value_or("");
                if (name == "Event Information") {
                    continue;
                }
                const pb::Rect place = pb::GetWindowRect(child).value_or(pb::Rect{});
                EXPECT_LE(place.Intersect(shown).Height(), 1)
                    << "\"" << message << "\" lies under the control \"" << name << "\" "
                    << shown.left - outer.left << "," << shown.top - outer.top << ".."
                    << shown.right - outer.left << "," << shown.bottom - outer.top << " control "
                    << place.left - outer.left << "," << place.top - outer.top << ".."
                    << place.right - outer.left << "," << place.bottom - outer.top;
            }
            SetField(id, "");
        }
    }

    bool HasAnyEvent() {
        EventRecord first;
        first.type = RecordType::Event;
        return StoreCommand(EVENT_TABLE, STORE_SEARCH, Store, first) == 0 &&
               first.type == RecordType::Event;
    }
};

} // namespace eventtest
