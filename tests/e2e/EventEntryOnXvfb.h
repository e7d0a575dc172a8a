#pragma once

// The program under Xvfb driven as a user enters runs: through the notice to the main menu, and
// from there through the date selection to the event entry.

#include "tests/e2e/PaceBookOnXvfb.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace e2e {

// Whole-window places on the main window. The event entry's dialog starts at (64, 59), so a
// place of its own window is 64 to the right and 59 down.
inline constexpr int32_t ENTRY_LEFT = 64;
inline constexpr int32_t ENTRY_TOP = 59;
inline constexpr int32_t ADD_EVENT_X = 369;
inline constexpr int32_t ADD_EVENT_Y = 108;
inline constexpr int32_t DATE_OK_X = 180;
inline constexpr int32_t DATE_OK_Y = 370;
inline constexpr int32_t ACCEPT_X = 75;
inline constexpr int32_t ACCEPT_Y = 385;
inline constexpr int32_t KILOMETRES_X = 400;
inline constexpr int32_t KILOMETRES_Y = 257;
inline constexpr int32_t DESCRIPTION_X = 400;
inline constexpr int32_t DESCRIPTION_Y = 330;

class EventEntryOnXvfb : public PaceBookOnXvfb {
  protected:
    // Starts the program and walks the notice's two pages with Return to the main menu.
    uint64_t StartIntoMainMenu() {
        Launch();
        const uint64_t window = WaitForMainWindow();
        EXPECT_NE(window, 0u);
        EXPECT_TRUE(WaitForPixel(window, 100, 60, NAVY)) << "no notice";
        SendKeys(window, "Return");
        SendKeys(window, "Return");
        EXPECT_TRUE(WaitForPixel(window, ADD_EVENT_X, ADD_EVENT_Y, pb::LIGHT_GREY))
            << "no main menu";
        return window;
    }

    // Return presses Add Event, then OK on today's line, whatever follows.
    void OpenDateSelectionAndPressOk(uint64_t window) {
        SendKeys(window, "Return");
        ASSERT_TRUE(WaitUntil([&] {
            return WholePixel(window, DATE_OK_X, DATE_OK_Y) == pb::LIGHT_GREY &&
                   WholePixel(window, ADD_EVENT_X, ADD_EVENT_Y) != pb::LIGHT_GREY;
        })) << "no date selection";
        SendKeys(window, "Return");
    }

    // Return presses Add Event, then OK on today's line.
    void OpenEventEntry(uint64_t window) {
        ASSERT_NO_FATAL_FAILURE(OpenDateSelectionAndPressOk(window));
        ASSERT_TRUE(WaitForPixel(window, ACCEPT_X, ACCEPT_Y, pb::LIGHT_GREY)) << "no event entry";
    }

    // Waits until the screen with a grey button face at (x, y) has replaced the one before it,
    // which had one at (goneX, goneY).
    bool WaitForScreen(uint64_t window, int32_t goneX, int32_t goneY, int32_t shownX,
                       int32_t shownY) {
        return WaitUntil([&] {
            return WholePixel(window, shownX, shownY) == pb::LIGHT_GREY &&
                   WholePixel(window, goneX, goneY) != pb::LIGHT_GREY;
        });
    }

    void PressKeys(uint64_t window, std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            SendKeys(window, key);
        }
    }

    void TypeText(uint64_t window, const std::string& text) {
        ASSERT_TRUE(x->Focus(window));
        ASSERT_TRUE(x->Type(text));
    }
};

} // namespace e2e
