/*
 * Pins down the order of messages and the lifetime of windows on the headless platform. A test
 * makes child windows whose procedures record what reaches them in the test's own locals, then
 * queues messages or drives host events, lets driver.RunUntilIdle empty the queue and compares the
 * record with an exact sequence. What the main window received is read from mainLog instead. Sends
 * and destruction take effect inside the call, while posts and paints wait for the loop, so the
 * place of RunUntilIdle in a test is part of what it checks.
 */
#include "WindowTestSupport.h"
#include "platform/Backend.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace pb::testing {
namespace {

// Numbers from WM_USER up are left to programs, so these two cannot be mistaken for a message the
// platform sends by itself.
constexpr MessageId WM_TEST_A = WM_USER + 1;
constexpr MessageId WM_TEST_B = WM_USER + 2;

// Adds children with a procedure per test to the main window of WindowTest, and a way to compare
// the main log without naming every message in it.
class MessageQueueTest : public WindowTest {
  protected:
    // The children's procedures capture the test body's locals, which are gone when TearDown
    // destroys the windows: from then on the children answer as plain windows.
    void TearDown() override {
        // Must come before the base's TearDown: destroying the main window sends messages to the
        // children during that very call.
        isBodyOver_ = true;
        WindowTest::TearDown();
    }

    // A child of the main window whose procedure is given by the test.
    WindowId MakeChild(WindowId parent, int32_t id, WindowProcedure procedure) {
        // Counts across all tests of the process, so each child gets a class name of its own. A
        // repeated name would be refused with ClassExists if the earlier class were still
        // registered.
        static int32_t classNumber = 0;
        WindowClass childClass;
        childClass.name = "TESTCHILD" + std::to_string(++classNumber);
        // The test's procedure is moved into the class, but the flag is reached through this and
        // read at each message, so setting it later changes the answer of windows that already
        // exist.
        childClass.procedure = [this, procedure = std::move(procedure)](
                                   WindowId w, MessageId m, WParam wp, LParam lp) -> LResult {
            return isBodyOver_ ? DefWindowProcedure(w, m, wp, lp) : procedure(w, m, wp, lp);
        };
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and this function
        // has to return one. After a failure it goes on and hands back NO_WINDOW.
        EXPECT_TRUE(RegisterWindowClass(childClass).IsOk());
        WindowCreation creation;
        creation.className = childClass.name;
        creation.style = WS_CHILD | WS_VISIBLE;
        creation.rect = Rect::FromSize(10, 10, 50, 20);
        creation.parent = parent;
        creation.id = id;
        PlatformResult<WindowId> created = CreateWindow(creation);
        EXPECT_TRUE(created.IsOk());
        return created.ValueOr(NO_WINDOW);
    }

    // Keeps the log's order and its duplicates and leaves out what was not asked for, so a
    // comparison checks both sequence and number while other messages may come in between.
    std::vector<MessageId> MainMessagesOf(std::initializer_list<MessageId> wanted) const {
        std::vector<MessageId> seen;
        for (const Received& received : mainLog) {
            if (std::find(wanted.begin(), wanted.end(), received.message) != wanted.end()) {
                seen.push_back(received.message);
            }
        }
        return seen;
    }

  private:
    // Goes from false to true once; the next test has a fixture of its own and starts at false
    // again.
    bool isBodyOver_ = false;
};

// The send after the three posts still comes first in the record, since it calls the procedure
// directly. Post 1 then queues 9 behind 2 and 3, and its own send runs to the end before "after
// send" is written, which gives 1, 2, 3, 9 for the posts.
TEST_F(MessageQueueTest, PostsArriveInOrderAndASendRunsAtOnce) {
    std::vector<std::string> order;
    const WindowId child =
        MakeChild(mainWindow, 1, [&](WindowId w, MessageId m, WParam wp, LParam lp) -> LResult {
            if (m == WM_TEST_A) {
                order.push_back("post " + std::to_string(wp));
                if (wp == 1) {
                    // Posted from inside a handler: after everything already queued.
                    PostMessage(w, WM_TEST_A, 9, 0);
                    SendMessage(w, WM_TEST_B, 0, 0);
                    order.push_back("after send");
                }
                return 0;
            }
            if (m == WM_TEST_B) {
                order.push_back("send");
                return 42;
            }
            return DefWindowProcedure(w, m, wp, lp);
        });
    for (WParam n : {1u, 2u, 3u}) {
        ASSERT_TRUE(PostMessage(child, WM_TEST_A, n, 0));
    }
    EXPECT_TRUE(order.empty()) << "a post must wait for the loop";
    // The answer is wrapped in an optional so that a result of 0 differs from a send that reached
    // no window.
    EXPECT_EQ(SendMessage(child, WM_TEST_B, 0, 0), std::optional<LResult>(42));
    driver.RunUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"send", "post 1", "send", "after send", "post 2",
                                               "post 3", "post 9"}));
}

TEST_F(MessageQueueTest, ADestroyedWindowAnswersWithErrorsAndItsPostsAreDropped) {
    int32_t handled = 0;
    const WindowId child =
        MakeChild(mainWindow, 5, [&](WindowId w, MessageId m, WParam wp, LParam lp) -> LResult {
            handled += m == WM_TEST_A ? 1 : 0;
            return DefWindowProcedure(w, m, wp, lp);
        });
    // Queued while the window still exists, so the post itself succeeds; it is the destruction
    // that makes it vanish before the loop reaches it.
    ASSERT_TRUE(PostMessage(child, WM_TEST_A, 0, 0));
    ASSERT_TRUE(DestroyWindow(child));
    driver.RunUntilIdle();
    EXPECT_EQ(handled, 0);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(PostMessage(child, WM_TEST_A, 0, 0));
    EXPECT_EQ(SendMessage(child, WM_TEST_A, 0, 0), std::nullopt);
    // Read straight after the failed send, before another failing call can put its own error
    // there.
    EXPECT_EQ(PlatformLastError().code, PlatformErrorCode::NoSuchWindow);
    EXPECT_FALSE(SetWindowText(child, "gone"));
    EXPECT_EQ(GetWindowText(child), std::nullopt);
    EXPECT_FALSE(DestroyWindow(child));
    EXPECT_FALSE(ShowWindow(child, ShowCommand::Show));
    EXPECT_EQ(GetClientDC(child), std::nullopt);
    // A message taken from the queue may outlive its window. Dispatching it must do no harm and
    // answer 0.
    Message late;
    late.window = child;
    late.message = WM_TEST_A;
    EXPECT_EQ(DispatchMessage(late), 0);
    EXPECT_FALSE(PostMessage(NO_WINDOW, WM_TEST_A, 0, 0));
}

TEST_F(MessageQueueTest, DestroyingAParentDestroysItsChildrenAfterItself) {
    std::vector<WindowId> destroyed;
    // Each window gets a copy of this lambda, but the copies write to the same vector through the
    // reference, which gives one common order.
    auto logDestroy = [&](WindowId w, MessageId m, WParam wp, LParam lp) -> LResult {
        if (m == WM_DESTROY) {
            destroyed.push_back(w);
        }
        return DefWindowProcedure(w, m, wp, lp);
    };
    const WindowId parent = MakeChild(mainWindow, 1, logDestroy);
    const WindowId first = MakeChild(parent, 2, logDestroy);
    const WindowId grandchild = MakeChild(first, 3, logDestroy);
    const WindowId second = MakeChild(parent, 4, logDestroy);
    EXPECT_EQ(GetFirstChild(parent), first);
    EXPECT_EQ(GetNextSibling(first), second);
    EXPECT_EQ(GetChildById(parent, 4), second);

    ASSERT_TRUE(DestroyWindow(parent));
    // Parent first, then depth first among the children in the order they were made: first and its
    // grandchild are finished before second begins.
    EXPECT_EQ(destroyed, (std::vector<WindowId>{parent, first, grandchild, second}));
    for (WindowId gone : {parent, first, grandchild, second}) {
        EXPECT_FALSE(IsWindow(gone));
    }
    EXPECT_TRUE(IsWindow(mainWindow));
    // The parent was the main window's one child, so its destruction must also unlink it there.
    EXPECT_EQ(GetFirstChild(mainWindow), NO_WINDOW);
}

// The send returns 1 only if the counter, stored at WM_CREATE and starting at 0, can still be
// written after DestroyWindow has come back inside the handler.
TEST_F(MessageQueueTest, AProcedureMayDestroyItsOwnWindowWhileItRuns) {
    // The procedure's captured state lives in the window's class; the window's data must
    // outlive the call that destroys it.
    struct Counter final : WindowData {
        int32_t value = 0;
    };
    const WindowId child =
        MakeChild(mainWindow, 1, [](WindowId w, MessageId m, WParam wp, LParam lp) -> LResult {
            if (m == WM_CREATE) {
                // WM_CREATE arrives while MakeChild is still running, so the data is in place
                // before the test sends anything. The window owns it from here on.
                SetWindowData(w, std::make_unique<Counter>());
            }
            if (m == WM_TEST_A) {
                Counter* counter = GetWindowDataAs<Counter>(w);
                DestroyWindow(w);
                counter->value += 1; // still valid until this call returns
                return counter->value;
            }
            return DefWindowProcedure(w, m, wp, lp);
        });
    EXPECT_EQ(SendMessage(child, WM_TEST_A, 0, 0), std::optional<LResult>(1));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(MessageQueueTest, APaintComesOnlyWhenTheQueueIsEmptyAndOnceForSeveralInvalidations) {
    std::vector<MessageId> order;
    const WindowId child =
        MakeChild(mainWindow, 1, [&](WindowId w, MessageId m, WParam wp, LParam lp) -> LResult {
            if (m == WM_PAINT || m == WM_TEST_A) {
                order.push_back(m);
            }
            return DefWindowProcedure(w, m, wp, lp);
        });
    // Lets the paint of the newly made window go by, so that the record starts with the
    // invalidations below.
    driver.RunUntilIdle();
    order.clear();
    // Invalidated before the first post, yet painted last: a paint is not queued in line but made
    // once no post is left. The second invalidation adds to the same pending paint.
    Invalidate(child);
    PostMessage(child, WM_TEST_A, 0, 0);
    InvalidateRect(child, {0, 0, 5, 5});
    PostMessage(child, WM_TEST_A, 0, 0);
    driver.RunUntilIdle();
    EXPECT_EQ(order, (std::vector<MessageId>{WM_TEST_A, WM_TEST_A, WM_PAINT}));
    // No update area may be left after the paint, or the loop would find another paint to make.
    EXPECT_EQ(GetUpdateRect(child), std::nullopt);
}

// What waits for the present comes after the posts and paints before it, with the drawing it
// followed already on the screen, and it still reaches a loop that would otherwise wait.
TEST_F(MessageQueueTest, APostAfterThePresentComesOnceTheDrawingIsOnTheScreen) {
    std::vector<std::string> order;
    // No count can be -1, so this value surviving to the end shows that the message did not
    // arrive.
    int32_t presentsAtArrival = -1;
    const WindowId child =
        MakeChild(mainWindow, 1, [&](WindowId w, MessageId m, WParam wp, LParam lp) -> LResult {
            if (m == WM_TEST_A) {
                order.push_back("post " + std::to_string(wp));
            } else if (m == WM_TEST_B) {
                order.push_back("after present");
                presentsAtArrival = driver.Host(mainWindow)->presentCount;
            } else if (m == WM_PAINT) {
                order.push_back("paint");
            }
            return DefWindowProcedure(w, m, wp, lp);
        });
    driver.RunUntilIdle();
    order.clear();
    // Taken as a base because showing the windows may have presented already; the check is for
    // exactly one more.
    const int32_t presents = driver.Host(mainWindow)->presentCount;
    // Asked for first and expected last, which shows that its place depends on the present and not
    // on when it was queued.
    ASSERT_TRUE(PostMessageAfterPresent(child, WM_TEST_B, 0, 0));
    ASSERT_TRUE(PostMessage(child, WM_TEST_A, 1, 0));
    Invalidate(child);
    // Draws outside any paint, and this too must be on the screen when the late message comes. The
    // device context exists only inside the if, so it is gone before the loop runs.
    if (std::optional<WindowDC> window = GetWindowDC(child)) {
        window->Dc().FillRect({0, 0, 5, 5}, Brush::Solid(BLACK));
    }
    EXPECT_FALSE(PostMessageAfterPresent(NO_WINDOW, WM_TEST_B, 0, 0));
    driver.RunUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"post 1", "paint", "after present"}));
    EXPECT_EQ(presentsAtArrival, presents + 1);
}

TEST_F(MessageQueueTest, RedrawOffHoldsThePaintUntilItIsOnAgain) {
    int32_t paints = 0;
    const WindowId child =
        MakeChild(mainWindow, 1, [&](WindowId w, MessageId m, WParam wp, LParam lp) -> LResult {
            paints += m == WM_PAINT ? 1 : 0;
            return DefWindowProcedure(w, m, wp, lp);
        });
    driver.RunUntilIdle();
    paints = 0;
    // Sent, so drawing is off before the invalidation; the loop then goes idle with no paint made.
    SendMessage(child, WM_SETREDRAW, 0, 0);
    Invalidate(child);
    driver.RunUntilIdle();
    EXPECT_EQ(paints, 0);
    // Posted this time, so the switch happens inside the loop, and the paint held back must still
    // follow in the same run.
    PostMessage(child, WM_SETREDRAW, 1, 0);
    driver.RunUntilIdle();
    EXPECT_EQ(paints, 1);
}

TEST_F(MessageQueueTest, HostEventsBecomeMoveSizeActivatePaintAndClose) {
    driver.MoveHost(mainWindow, {100, 200});
    driver.ResizeHost(mainWindow, {700, 500});
    driver.RunUntilIdle();
    // The driver places the content, while GetWindowRect includes the frame: 4 at the left, right
    // and bottom and 23 at the top. So 100, 200 becomes 96, 177, and 700 x 500 becomes 708 x 527.
    EXPECT_EQ(GetWindowRect(mainWindow), Rect::FromSize(96, 177, 708, 527));
    EXPECT_EQ(GetClientRect(mainWindow), (Rect{0, 0, 700, 500}));
    EXPECT_EQ(MainMessagesOf({WM_MOVE, WM_SIZE, WM_PAINT}),
              (std::vector<MessageId>{WM_MOVE, WM_SIZE, WM_PAINT}));
    const auto size = std::find_if(mainLog.begin(), mainLog.end(),
                                   [](const Received& r) { return r.message == WM_SIZE; });
    // The size message carries the client size, not the frame's: width in the low word, height in
    // the high word.
    EXPECT_EQ(LoWord(size->lParam), 700);
    EXPECT_EQ(HiWord(size->lParam), 500);

    mainLog.clear();
    driver.DeactivateHost(mainWindow);
    driver.ActivateHost(mainWindow);
    driver.RunUntilIdle();
    // One activation message for losing and one for gaining, then a paint though nothing was
    // invalidated by the test.
    EXPECT_EQ(MainMessagesOf({WM_ACTIVATE, WM_PAINT}),
              (std::vector<MessageId>{WM_ACTIVATE, WM_ACTIVATE, WM_PAINT}));
    EXPECT_EQ(mainLog.back().message, WM_PAINT);

    mainLog.clear();
    driver.ExposeHost(mainWindow);
    driver.RunUntilIdle();
    EXPECT_EQ(MainMessagesOf({WM_PAINT}), (std::vector<MessageId>{WM_PAINT}));

    driver.CloseHost(mainWindow);
    driver.RunUntilIdle();
    EXPECT_FALSE(IsWindow(mainWindow)) << "the default procedure destroys on WM_CLOSE";
}

TEST_F(MessageQueueTest, MaximisingMinimisingAndMovingFromTheProgramReachTheHostAndBack) {
    driver.MaximiseHost(mainWindow);
    driver.RunUntilIdle();
    EXPECT_EQ(GetShowState(mainWindow), ShowState::Maximised);
    // A maximised window lies over the 1024 x 768 screen with its 4 wide border outside on each
    // side.
    EXPECT_EQ(GetWindowRect(mainWindow), (Rect{-4, -4, 1024 + 4, 768 + 4}));
    ASSERT_FALSE(mainLog.empty());
    // SetUp cleared the log, so this counts the maximising alone.
    EXPECT_EQ(CountMain(WM_SIZE), 1);
    driver.RestoreHost(mainWindow);
    driver.RunUntilIdle();
    EXPECT_EQ(GetShowState(mainWindow), ShowState::Normal);
    EXPECT_EQ(GetWindowRect(mainWindow), MAIN_RECT);

    mainLog.clear();
    driver.MinimiseHost(mainWindow);
    driver.RunUntilIdle();
    EXPECT_EQ(GetShowState(mainWindow), ShowState::Minimised);
    ASSERT_EQ(CountMain(WM_SIZE), 1);
    EXPECT_EQ(std::find_if(mainLog.begin(), mainLog.end(),
                           [](const Received& r) { return r.message == WM_SIZE; })
                  ->wParam,
              SIZE_MINIMIZED);
    ShowWindow(mainWindow, ShowCommand::Normal);
    driver.RunUntilIdle();
    EXPECT_EQ(GetShowState(mainWindow), ShowState::Normal);

    // The program's own move: the messages come at once, and the host follows.
    mainLog.clear();
    ASSERT_TRUE(MoveWindow(mainWindow, Rect::FromSize(50, 60, 640, 480)));
    // Checked before the loop runs, since the messages arrive inside MoveWindow. Here the size
    // comes before the move, the reverse of the order for host events.
    EXPECT_EQ(MainMessagesOf({WM_MOVE, WM_SIZE}), (std::vector<MessageId>{WM_SIZE, WM_MOVE}));
    // The frame taken off again: 50 + 4, 60 + 23, 640 - 8 and 480 - 27.
    EXPECT_EQ(driver.Host(mainWindow)->content, Rect::FromSize(54, 83, 632, 453));
    driver.RunUntilIdle();
    EXPECT_EQ(GetWindowRect(mainWindow), Rect::FromSize(50, 60, 640, 480));
}

TEST_F(MessageQueueTest, AQuitEndsTheLoopWithItsCodeAfterThePostsBeforeIt) {
    int32_t handled = 0;
    const WindowId child =
        MakeChild(mainWindow, 1, [&](WindowId w, MessageId m, WParam wp, LParam lp) -> LResult {
            handled += m == WM_TEST_A ? 1 : 0;
            return DefWindowProcedure(w, m, wp, lp);
        });
    // The quit is asked for first, yet the post made after it is still handed out first: the quit
    // waits until no post is left.
    PostQuitMessage(7);
    PostMessage(child, WM_TEST_A, 0, 0);
    Message message;
    ASSERT_TRUE(GetMessage(message));
    DispatchMessage(message);
    // GetMessage answers false for the quit but still fills in the message, whose wParam carries
    // the exit code.
    EXPECT_FALSE(GetMessage(message));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(handled, 1);
}

TEST_F(MessageQueueTest, TranslateMakesControlCharactersNextInLine) {
    std::vector<std::pair<MessageId, WParam>> keys;
    const WindowId child =
        MakeChild(mainWindow, 1, [&](WindowId w, MessageId m, WParam wp, LParam lp) -> LResult {
            if (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR) {
                keys.emplace_back(m, wp);
            }
            return DefWindowProcedure(w, m, wp, lp);
        });
    SetFocus(child);
    driver.PressKey(VK_BACK);
    // Control with a letter gives the letter's place in the alphabet, so C becomes character 3.
    driver.PressKey('C', KEY_CONTROL);
    // Typed text comes as a character alone, with no key going down or up. The two UTF-8 bytes of
    // this letter make one WM_CHAR with its code, 0xE9.
    driver.TypeText("é");
    driver.RunUntilIdle();
    // Each character stands between the down and the up of its key, so translating puts it ahead
    // of what is already queued.
    const std::vector<std::pair<MessageId, WParam>> expected{
        {WM_KEYDOWN, VK_BACK},    {WM_CHAR, 8},           {WM_KEYUP, VK_BACK},
        {WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'C'},      {WM_CHAR, 3},
        {WM_KEYUP, 'C'},          {WM_KEYUP, VK_CONTROL}, {WM_CHAR, 0xE9}};
    EXPECT_EQ(keys, expected);
}

TEST_F(MessageQueueTest, APostedFocusRequestMovesTheFocus) {
    const WindowId first = MakeChild(mainWindow, 1, DefWindowProcedure);
    const WindowId second = MakeChild(mainWindow, 2, DefWindowProcedure);
    SetFocus(first);
    // A posted WM_SETFOCUS is a request here, not a notice: the default procedure answers it by
    // moving the focus to the window that got it.
    PostMessage(second, WM_SETFOCUS, second, 0);
    driver.RunUntilIdle();
    EXPECT_EQ(GetFocus(), second);
    EnableWindow(second, false);
    EXPECT_EQ(GetFocus(), NO_WINDOW) << "a window that is disabled loses the focus";
    // A disabled window refuses the focus, and the focus stays with no window.
    EXPECT_EQ(SetFocus(second), NO_WINDOW);
    EXPECT_EQ(GetFocus(), NO_WINDOW);
}

TEST_F(MessageQueueTest, ClassesCannotBeRegisteredTwiceOrRemovedWhileInUse) {
    WindowClass again;
    // The class SetUp registered for the main window, so it is both taken and in use.
    again.name = "TESTMAIN";
    again.procedure = DefWindowProcedure;
    EXPECT_EQ(RegisterWindowClass(again).Error().code, PlatformErrorCode::ClassExists);
    EXPECT_EQ(UnregisterWindowClass("TESTMAIN").Error().code, PlatformErrorCode::ClassInUse);
    WindowCreation unknown;
    unknown.className = "NOSUCHCLASS";
    EXPECT_EQ(CreateWindow(unknown).Error().code, PlatformErrorCode::NoSuchClass);
    // The class is free once its last window is gone. TearDown destroys the same window again,
    // which just returns false.
    DestroyWindow(mainWindow);
    EXPECT_TRUE(UnregisterWindowClass("TESTMAIN").IsOk());
    EXPECT_FALSE(IsWindowClassRegistered("TESTMAIN"));
}

} // namespace
} // namespace pb::testing
