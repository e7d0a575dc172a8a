// What a runner sees when the log cannot take a run: table files that can only be read, a full
// disk, a damaged table. Each is said in a message box, nothing typed is lost, and nothing is
// written to a table that must not change.

#include "platform/Geometry.h"
#include "tests/e2e/EventEntryOnXvfb.h"
#include "tests/support/FileFaults.h"

#include <gtest/gtest.h>
#include <string>

namespace e2e {
namespace {

// The summary's heading band, the type menu's Each Event and the report's first row.
constexpr pb::Point SUMMARY_BAND{185, 73};
constexpr pb::Point EACH_EVENT{439, 95};
constexpr pb::Point REPORT_BAND{50, 62};
constexpr int32_t REPORT_ROW_TOP = 90;
constexpr int32_t REPORT_ROW_BOTTOM = 108;
// Start-up's messages have no caption of their own; a failed save's is "Not saved".
constexpr const char* START_UP_CAPTION = "Error";
constexpr const char* NOT_SAVED_CAPTION = "Not saved";

class FailedSaveTest : public EventEntryOnXvfb {
  protected:
    uint64_t WaitForNotice() {
        const uint64_t window = WaitForMainWindow();
        EXPECT_TRUE(WaitForPixel(window, 100, 60, NAVY)) << "no notice";
        return window;
    }

    void WalkNoticeToMainMenu(uint64_t window) {
        SendKeys(window, "Return");
        SendKeys(window, "Return");
    }

    bool IsMainMenuShown(uint64_t window) {
        return WaitForPixel(window, ADD_EVENT_X, ADD_EVENT_Y, pb::LIGHT_GREY);
    }

    // The message box of that caption, answered with Return; false when none came.
    bool AnswerMessage(const char* caption) {
        const std::optional<uint64_t> box = x->WaitForWindow(caption, 10s);
        if (!box) {
            return false;
        }
        SendKeys(*box, "Return");
        return WaitUntil([&] { return x->FindWindows(caption).empty(); });
    }

    void TypeRun(uint64_t window) {
        for (const char* text : {"30", "0", "Park"}) {
            TypeText(window, text);
            SendKeys(window, "Tab");
        }
        TypeText(window, "3");
    }

    bool IsEntryShown(uint64_t window) {
        return WaitForPixel(window, ACCEPT_X, ACCEPT_Y, pb::LIGHT_GREY);
    }

    // A first run of the program makes the tables and their limits rows, stores one run of
    // today, and ends with the main menu's Exit.
    void MakeLogWithOneRun() {
        const uint64_t window = StartIntoMainMenu();
        pb::testing::ChildProcess& copy = copies.back();
        ASSERT_NO_FATAL_FAILURE(OpenEventEntry(window));
        ASSERT_NO_FATAL_FAILURE(TypeRun(window));
        SendKeys(window, "Return");
        ASSERT_TRUE(WaitForPixel(window, SUMMARY_BAND.x, SUMMARY_BAND.y, NAVY)) << "no summary";
        SendKeys(window, "Return");
        ASSERT_TRUE(IsMainMenuShown(window));
        for (int i = 0; i < 4; ++i) {
            SendKeys(window, "Tab");
        }
        SendKeys(window, "Return"); // Exit
        ASSERT_EQ(copy.Wait(10s), 0);
        // The server forgets an ended program's windows only once it has seen the connection
        // close; until then a search would find the old main window instead of the next one's.
        ASSERT_TRUE(WaitUntil([&] { return x->FindWindows(MAIN_WINDOW_TITLE).empty(); }));
        ASSERT_EQ(QueryTable("JOGTABLE", "select count(*) from JOGTABLE where JOGETYPE = 601"),
                  "1\n");
    }

    std::string TableBytes(const std::string& table) {
        return ReadFileBytes((programDirectory / (table + ".db")).string());
    }
};

// Read-only table files: said once at start-up, the report still shows the run, and Add Event
// says that the log is read-only before a run is typed.
TEST_F(FailedSaveTest, AReadOnlyLogIsSaidOnceAndCanStillBeLookedAt) {
    ASSERT_NO_FATAL_FAILURE(MakeLogWithOneRun());
    for (const char* table : {"JOGTABLE.db", "JOGUSER.db"}) {
        fs::permissions(directory / table, fs::perms::owner_read | fs::perms::group_read);
    }
    const std::string events = TableBytes("JOGTABLE");
    const std::string limits = TableBytes("JOGUSER");
    bindFilePermissions = true;
    Launch();
    EXPECT_TRUE(AnswerMessage(START_UP_CAPTION)) << "start-up said nothing";
    const uint64_t window = WaitForNotice();
    WalkNoticeToMainMenu(window);
    ASSERT_TRUE(IsMainMenuShown(window)) << "no main menu";

    ASSERT_NO_FATAL_FAILURE(OpenDateSelectionAndPressOk(window));
    EXPECT_TRUE(AnswerMessage(NOT_SAVED_CAPTION)) << "Add Event said nothing";
    ASSERT_TRUE(IsMainMenuShown(window)) << "no main menu after the message";

    // Report, then Each Event: the one run fills the first row.
    SendKeys(window, "Tab");
    SendKeys(window, "Tab");
    SendKeys(window, "Return");
    ASSERT_TRUE(WaitForPixel(window, EACH_EVENT.x - 55, EACH_EVENT.y - 15, pb::LIGHT_GREY))
        << "no statistics type menu";
    ClickAt(window, EACH_EVENT.x, EACH_EVENT.y);
    ASSERT_TRUE(WaitForPixel(window, REPORT_BAND.x, REPORT_BAND.y, NAVY)) << "no report";
    EXPECT_GT(CountPixels(window, 48, REPORT_ROW_TOP + 2, 170, REPORT_ROW_BOTTOM,
                          [](pb::Rgb p) { return p.r < 100 && p.g < 100 && p.b < 100; }),
              20)
        << "the report shows no run";
    EXPECT_TRUE(TableBytes("JOGTABLE") == events) << "the read-only event table changed";
    EXPECT_TRUE(TableBytes("JOGUSER") == limits) << "the read-only limits table changed";
}

// A full disk: Accept says the run was not saved and keeps it on the screen; once there is
// room, Accept saves it.
TEST_F(FailedSaveTest, AFullDiskIsSaidAndTheRunIsSavedOnceThereIsRoom) {
    const auto room = static_cast<std::streamoff>(fs::file_size(PACEBOOK_EXECUTABLE) +
                                                  fs::file_size(PACEBOOK_FACE_HELPER) +
                                                  fs::file_size(PACEBOOK_HELP_FILE)) +
                      (2 << 20);
    const SmallDisk disk(std::to_string(room));
    if (!disk.Failure().empty()) {
        GTEST_SKIP() << disk.Failure();
    }
    PlaceProgramIn(disk / "");
    const uint64_t window = StartIntoMainMenu();
    ASSERT_NO_FATAL_FAILURE(OpenEventEntry(window));
    ASSERT_NO_FATAL_FAILURE(TypeRun(window));

    FillDisk(disk / "filler");
    SendKeys(window, "Return");
    EXPECT_TRUE(AnswerMessage(NOT_SAVED_CAPTION)) << "the failed save said nothing";
    EXPECT_TRUE(IsEntryShown(window)) << "the entry screen closed";
    EXPECT_EQ(QueryTable("JOGTABLE", "select count(*) from JOGTABLE"), "0\n");

    fs::remove(disk / "filler");
    ClickAt(window, ACCEPT_X, ACCEPT_Y);
    ASSERT_TRUE(WaitForPixel(window, SUMMARY_BAND.x, SUMMARY_BAND.y, NAVY)) << "no summary";
    EXPECT_EQ(QueryTable("JOGTABLE", "select JOGESEC, JOGEMILE, JOGEROUT from JOGTABLE "
                                     "where JOGETYPE = 601"),
              "1800.0|3.0|Park\n");
}

// Two pages of the event table scribbled over: said as the notice is left, and a run typed
// all the same is refused and kept, with the table as it was.
TEST_F(FailedSaveTest, ADamagedTableIsSaidAndNeverWritten) {
    ASSERT_NO_FATAL_FAILURE(MakeLogWithOneRun());
    QueryTable("JOGTABLE", "with recursive n(i) as (select 1 union all select i + 1 from n "
                           "where i < 400) insert into JOGTABLE select 601, 90, (i - 1) / 28 % 12, "
                           "1, (i - 1) % 28 + 1, 1 + (i - 1) / 336, 0, 60, 1, 'Route', "
                           "printf('%.250c', char(97 + i % 26)) from n");
    DamageTwoLeafPages((directory / "JOGTABLE.db").string(), "JOGTABLE");
    const std::string damaged = TableBytes("JOGTABLE");

    Launch();
    const uint64_t window = WaitForNotice();
    WalkNoticeToMainMenu(window);
    EXPECT_TRUE(AnswerMessage(START_UP_CAPTION)) << "the damage was not said";
    ASSERT_TRUE(IsMainMenuShown(window)) << "no main menu";
    ASSERT_NO_FATAL_FAILURE(OpenEventEntry(window));
    ASSERT_NO_FATAL_FAILURE(TypeRun(window));
    SendKeys(window, "Return");
    EXPECT_TRUE(AnswerMessage(NOT_SAVED_CAPTION)) << "the refused save said nothing";
    EXPECT_TRUE(IsEntryShown(window)) << "the entry screen closed";
    EXPECT_TRUE(TableBytes("JOGTABLE") == damaged) << "the damaged table was written";
}

} // namespace
} // namespace e2e
