// The program on a display with a window manager (openbox), which frames, moves, sizes,
// maximises, minimises and focuses it, and may start, be replaced or quit while it runs. Under
// a manager the X server answers many requests with errors about windows that went meanwhile;
// none of this may end the program or lose what it shows.

#include "tests/e2e/EventEntryOnXvfb.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace e2e {
namespace {

// The whole window's home: (2 x 8, 8 x 16) dialog units of the system font, 628 x 430.
constexpr int32_t HOME_LEFT = 4;
constexpr int32_t HOME_TOP = 16;
constexpr int32_t CLIENT_WIDTH = 620;
constexpr int32_t CLIENT_HEIGHT = 403;
constexpr int32_t PANEL_X = 100;
constexpr int32_t PANEL_Y = 60;
constexpr int32_t MOVES = 40;

class WindowManagerTest : public EventEntryOnXvfb {
  protected:
    void SetUp() override {
        EventEntryOnXvfb::SetUp();
        ASSERT_TRUE(pb::testing::IsOnPath("openbox")) << "openbox is missing: run scripts/setup.sh";
        query = pb::testing::XQuery::Open(server->Display());
        ASSERT_TRUE(query.has_value());
    }
    void TearDown() override {
        managers.clear();
        query.reset();
        EventEntryOnXvfb::TearDown();
    }

    void StartManager(pb::testing::ManagerKind kind = pb::testing::ManagerKind::Openbox) {
        std::string whyNot;
        std::optional<pb::testing::WindowManager> manager =
            pb::testing::WindowManager::Start(server->Display(), whyNot, kind);
        ASSERT_TRUE(manager.has_value()) << whyNot;
        managers.push_back(std::move(*manager));
    }

    // Where the client area lies at home: the manager's frame (none without a manager) stands
    // where the program's own frame stands on a bare server.
    pb::testing::WindowGeometry Home(uint64_t window) {
        const pb::testing::FrameExtents frame = query->Frame(window);
        if (frame.left == 0 && frame.top == 0) {
            return {HOME_LEFT + CLIENT_LEFT, HOME_TOP + CLIENT_TOP, CLIENT_WIDTH, CLIENT_HEIGHT};
        }
        return {HOME_LEFT + frame.left, HOME_TOP + frame.top, CLIENT_WIDTH, CLIENT_HEIGHT};
    }

    std::string Place(uint64_t window) {
        const auto area = query->ClientArea(window);
        if (!area) {
            return "gone";
        }
        return std::to_string(area->x) + "," + std::to_string(area->y) + " " +
               std::to_string(area->width) + "x" + std::to_string(area->height);
    }

    bool IsAtHome(uint64_t window) {
        const pb::testing::WindowGeometry home = Home(window);
        const auto area = query->ClientArea(window);
        return area && area->x == home.x && area->y == home.y && area->width == home.width &&
               area->height == home.height;
    }

    bool WaitUntilAtHome(uint64_t window) {
        return WaitUntil([&] { return IsAtHome(window); });
    }

    bool IsRunning() { return !copies.empty() && copies.front().IsRunning(); }

    std::optional<pb::testing::XQuery> query;
    std::deque<pb::testing::WindowManager> managers;
};

TEST_F(WindowManagerTest, FramedWindowLivesThroughMovesSizesAndStatesAndKeepsItsHome) {
    ASSERT_NO_FATAL_FAILURE(StartManager());
    Launch();
    const uint64_t window = WaitForMainWindow();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitForPixel(window, PANEL_X, PANEL_Y, NAVY)) << "no notice";
    ASSERT_GT(query->Frame(window).top, 0) << "openbox did not frame the window";
    EXPECT_TRUE(WaitUntilAtHome(window)) << "the window lies at " << Place(window);

    // Right and down, in a row, as a drag does: each one snaps back.
    for (int32_t i = 0; i < MOVES && IsRunning(); ++i) {
        ASSERT_TRUE(x->AskMove(window, 20 + i * 7, 30 + i * 3));
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(IsRunning()) << "the program ended during the moves";
    EXPECT_TRUE(WaitUntilAtHome(window)) << "the window lies at " << Place(window);
    EXPECT_TRUE(WaitForPixel(window, PANEL_X, PANEL_Y, NAVY)) << "the notice is gone";

    // Left and up stays.
    ASSERT_TRUE(x->AskMove(window, 0, 0));
    EXPECT_TRUE(WaitUntil([&] { return !IsAtHome(window); }));
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(IsAtHome(window)) << "moved up and left, the window snapped back";

    // Smaller snaps back to the home size; larger stays.
    ASSERT_TRUE(x->AskSize(window, CLIENT_WIDTH - 30, CLIENT_HEIGHT - 20));
    EXPECT_TRUE(WaitUntilAtHome(window)) << "the window lies at " << Place(window);
    ASSERT_TRUE(x->AskSize(window, CLIENT_WIDTH + 60, CLIENT_HEIGHT + 40));
    EXPECT_TRUE(WaitUntil([&] {
        const auto area = query->ClientArea(window);
        return area && area->width == CLIENT_WIDTH + 60 && area->height == CLIENT_HEIGHT + 40;
    })) << "the window lies at "
        << Place(window);

    // Maximised and back, minimised and restored.
    ASSERT_TRUE(query->SetMaximised(window, true));
    EXPECT_TRUE(WaitUntil([&] {
        const auto area = query->ClientArea(window);
        return area && area->width > CLIENT_WIDTH + 100;
    })) << "not maximised: "
        << Place(window);
    ASSERT_TRUE(query->SetMaximised(window, false));
    EXPECT_TRUE(WaitUntil([&] {
        const auto area = query->ClientArea(window);
        return area && area->width < CLIENT_WIDTH + 100;
    })) << "still maximised: "
        << Place(window);
    ASSERT_TRUE(x->Minimise(window));
    ASSERT_TRUE(x->Activate(window));
    ASSERT_TRUE(IsRunning()) << "the program ended";
    EXPECT_TRUE(WaitForPixel(window, PANEL_X, PANEL_Y, NAVY)) << "the notice is not shown again";
    SendKeys(window, "Return");
    SendKeys(window, "Return");
    EXPECT_TRUE(WaitForPixel(window, ADD_EVENT_X, ADD_EVENT_Y, pb::LIGHT_GREY)) << "no main menu";
}

TEST_F(WindowManagerTest, HelpWindowOpensAndClosesUnderTheManagerAndTheFocusComesBack) {
    ASSERT_NO_FATAL_FAILURE(StartManager());
    const uint64_t window = StartIntoMainMenu();
    SendKeys(window, "F1");
    const std::optional<uint64_t> help = x->WaitForWindow("Pace Book Help - Main Menu", 10s);
    ASSERT_TRUE(help.has_value()) << "no help window";
    // The manager's own close: Alt+F4 goes to it, and it asks the window to close.
    ASSERT_TRUE(x->Activate(*help));
    ASSERT_TRUE(x->Key("alt+F4"));
    EXPECT_TRUE(WaitUntil([&] { return x->FindWindows("Pace Book Help - Main Menu").empty(); }));
    ASSERT_TRUE(IsRunning());
    ASSERT_TRUE(x->Activate(window));
    EXPECT_TRUE(WaitForPixel(window, ADD_EVENT_X, ADD_EVENT_Y, pb::LIGHT_GREY)) << "no main menu";
    ASSERT_NO_FATAL_FAILURE(OpenEventEntry(window));
}

// What a first week on a desktop met, under each of the managers it was tried with.
class EveryManagerTest : public WindowManagerTest,
                         public ::testing::WithParamInterface<pb::testing::ManagerKind> {
  protected:
    // A manager gives a new window the keyboard in its own time, or not at all (fluxbox, now and
    // then), and keys sent before it has are lost: the window is made the active one first, as
    // a click on it does.
    uint64_t StartActiveIntoMainMenu() {
        Launch();
        const uint64_t window = WaitForMainWindow();
        EXPECT_TRUE(WaitUntil([&] {
            return query->Frame(window).top > 0 &&
                   ((query->ActiveWindow() == window && query->FocusedWindow() == window) ||
                    (x->Activate(window), false));
        })) << "the window was not framed and made active";
        EXPECT_TRUE(WaitForPixel(window, 100, 60, NAVY)) << "no notice";
        // Under fluxbox a key sent just after the activation is now and then lost before it
        // reaches the program (about one start in fifty on a loaded machine): the notice's pages
        // are walked until the main menu shows, never past it.
        SendKeys(window, "Return");
        SendKeys(window, "Return");
        bool isMainMenu = WaitForPixel(window, ADD_EVENT_X, ADD_EVENT_Y, pb::LIGHT_GREY);
        for (int32_t again = 0; again < 2 && !isMainMenu; ++again) {
            SendKeys(window, "Return");
            isMainMenu = WaitForPixel(window, ADD_EVENT_X, ADD_EVENT_Y, pb::LIGHT_GREY);
        }
        EXPECT_TRUE(isMainMenu) << "no main menu";
        return window;
    }

    // The entry screen's question about a watch's 45:30 typed in Minutes, shown and active.
    uint64_t AskAboutAnUnlikelyRun(uint64_t window) {
        OpenEventEntry(window);
        TypeText(window, "45:30");
        PressKeys(window, {"Tab", "Tab", "Tab"});
        TypeText(window, "5");
        SendKeys(window, "Return");
        const std::optional<uint64_t> box = x->WaitForWindow("Check the run", 10s);
        EXPECT_TRUE(box.has_value()) << "no question";
        EXPECT_TRUE(box && WaitUntil([&] { return query->ActiveWindow() == *box; }));
        return box.value_or(0);
    }
};

// A click on the main window while the question waits: the manager activates the main window,
// whose box comes forward again and keeps the keyboard, so Return answers it (No, its default).
TEST_P(EveryManagerTest, AClickOnTheMainWindowWhileAQuestionWaitsBringsTheQuestionBack) {
    ASSERT_NO_FATAL_FAILURE(StartManager(GetParam()));
    const uint64_t window = StartActiveIntoMainMenu();
    const uint64_t box = AskAboutAnUnlikelyRun(window);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(x->Click(window, 590, 380));
    EXPECT_TRUE(WaitUntil([&] { return query->ActiveWindow() == box; }))
        << "the question stayed behind";
    ASSERT_TRUE(x->Key("Return"));
    EXPECT_TRUE(WaitUntil([&] { return x->FindWindows("Check the run").empty(); }))
        << "Return did not reach the question";
    ASSERT_TRUE(IsRunning());
    EXPECT_EQ(WholePixel(window, ACCEPT_X, ACCEPT_Y), pb::LIGHT_GREY) << "the entry screen went";
    EXPECT_EQ(QueryTable("JOGTABLE", "select count(*) from JOGTABLE"), "0\n");
}

// Under a manager the second copy asks for the first copy's window as a taskbar does, and ends
// once the manager made it the active window.
TEST_P(EveryManagerTest, ASecondCopyMakesTheFirstCopysWindowActiveAndEnds) {
    ASSERT_NO_FATAL_FAILURE(StartManager(GetParam()));
    const uint64_t first = StartActiveIntoMainMenu();
    SendKeys(first, "F1");
    const std::optional<uint64_t> help = x->WaitForWindow("Pace Book Help - Main Menu", 10s);
    ASSERT_TRUE(help.has_value()) << "no help window";
    ASSERT_TRUE(WaitUntil([&] { return query->ActiveWindow() == *help; }));
    pb::testing::ChildProcess& second = Launch();
    EXPECT_EQ(second.Wait(10s), 0);
    EXPECT_TRUE(WaitUntil([&] { return query->ActiveWindow() == first; }));
    ASSERT_TRUE(IsRunning());
}

// The first copy's question is what comes forward when a second copy asks for its window.
TEST_P(EveryManagerTest, ASecondCopyBringsTheFirstCopysQuestionForward) {
    ASSERT_NO_FATAL_FAILURE(StartManager(GetParam()));
    const uint64_t first = StartActiveIntoMainMenu();
    const uint64_t box = AskAboutAnUnlikelyRun(first);
    ASSERT_FALSE(HasFailure());
    pb::testing::ChildProcess& second = Launch();
    EXPECT_EQ(second.Wait(10s), 0);
    EXPECT_TRUE(WaitUntil([&] { return query->ActiveWindow() == box; }));
    ASSERT_TRUE(x->Key("Return"));
    EXPECT_TRUE(WaitUntil([&] { return x->FindWindows("Check the run").empty(); }))
        << "Return did not reach the question";
}

INSTANTIATE_TEST_SUITE_P(Managers, EveryManagerTest,
                         ::testing::Values(pb::testing::ManagerKind::Openbox,
                                           pb::testing::ManagerKind::IceWm,
                                           pb::testing::ManagerKind::Fluxbox),
                         [](const auto& manager) { return ManagerProgram(manager.param); });

TEST_F(WindowManagerTest, ManagerStartedReplacedAndQuitUnderTheProgramThenARunIsStored) {
    const uint64_t window = StartIntoMainMenu();
    ASSERT_NO_FATAL_FAILURE(StartManager());
    ASSERT_TRUE(WaitUntil([&] { return query->Frame(window).top > 0; })) << "not framed";
    EXPECT_TRUE(WaitUntilAtHome(window)) << "the window lies at " << Place(window);
    for (int32_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(x->AskMove(window, 60 + i * 11, 50 + i * 7));
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(WaitUntilAtHome(window)) << "the window lies at " << Place(window);

    // A second manager replaces the first, and then quits too.
    ASSERT_NO_FATAL_FAILURE(StartManager());
    EXPECT_TRUE(managers.front().Quit());
    ASSERT_TRUE(IsRunning()) << "the program ended when the manager was replaced";
    EXPECT_TRUE(managers.back().Quit());
    ASSERT_TRUE(IsRunning()) << "the program ended when the manager quit";
    EXPECT_TRUE(WaitForPixel(window, ADD_EVENT_X, ADD_EVENT_Y, pb::LIGHT_GREY)) << "no main menu";

    ASSERT_NO_FATAL_FAILURE(OpenEventEntry(window));
    for (const char* text : {"45", "30", "River"}) {
        TypeText(window, text);
        SendKeys(window, "Tab");
    }
    TypeText(window, "5");
    SendKeys(window, "Return");
    EXPECT_TRUE(WaitUntil([&] {
        return QueryTable("JOGTABLE", "select count(*) from JOGTABLE where JOGETYPE = 601") ==
               "1\n";
    })) << "the run was not stored";
    EXPECT_EQ(QueryTable("JOGTABLE", "select JOGESEC, JOGEROUT from JOGTABLE where "
                                     "JOGETYPE = 601"),
              "2730.0|River\n");
}

} // namespace
} // namespace e2e
