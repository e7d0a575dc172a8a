// The message box on the headless backend: the idle hook plays the user inside its loop.

#include "platform/messagebox/MessageBox.h"

#include "platform/Dialog.h"
#include "tests/platform/help/HelpFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace pb {
namespace {

// MessageBox returns only after it has been answered, so a test cannot act on the box after the
// call. Run puts the reading and the answer into the driver's idle hook, which is called from the
// box's own loop. What the hook sees is copied into the members, because the box and its controls
// are gone when the call returns.
class MessageBoxTest : public testing::HeadlessMainWindow {
  protected:
    // Runs a message box; inside its loop, once it is shown, reads it and then acts.
    PlatformResult<int32_t> Run(WindowId owner, std::string_view text, std::string_view caption,
                                const std::function<void(WindowId box)>& act) {
        bool hasActed = false;
        driver_.SetIdleHook([&] {
            // The loop can fall idle again before the box has closed; only the first time may read
            // and act.
            if (hasActed) {
                return;
            }
            hasActed = true;
            // The focus is on one of the box's controls, so its parent is the box.
            box_ = GetParent(GetFocus());
            title_ = driver_.Host(box_) ? driver_.Host(box_)->title : "(no host)";
            texts_ = driver_.RecordingOf(GetDialogItem(box_, -1)).Texts();
            for (WindowId w = GetFirstChild(box_); w != NO_WINDOW; w = GetNextSibling(w)) {
                for (const std::string& t : driver_.RecordingOf(w).Texts()) {
                    // The bar ends each piece of text, so a test can tell a whole line from a part
                    // of a longer one. The text is added to what an earlier Run in the same test
                    // collected.
                    shown_ += t + "|";
                }
            }
            iconPixel_ = driver_.PixelAt(box_, {26, 44});
            // This reads the main window, whichever owner was passed.
            isOwnerEnabled_ = IsWindowEnabled(main_);
            act(box_);
        });
        return MessageBox(owner, text, caption);
    }

    WindowId box_ = NO_WINDOW;
    std::string title_;
    std::vector<std::string> texts_;
    std::string shown_;
    std::optional<Rgb> iconPixel_;
    // Starts as true, so a hook that did not run cannot pass for a disabled owner.
    bool isOwnerEnabled_ = true;
};

TEST_F(MessageBoxTest, ShowsTextIconAndDefaultCaptionWithoutAnOwner) {
    // An empty caption is replaced by "Error".
    auto answer = Run(NO_WINDOW, "Window creation failed!", "",
                      [&](WindowId box) { driver_.ClickControl(box, IDOK); });
    ASSERT_TRUE(answer.IsOk()) << answer.Error().message;
    EXPECT_EQ(answer.Value(), IDOK);
    EXPECT_EQ(title_, "Error");
    EXPECT_NE(shown_.find("Window creation failed!|"), std::string::npos) << shown_;
    EXPECT_NE(shown_.find("OK|"), std::string::npos) << shown_;
    EXPECT_EQ(iconPixel_, (Rgb{255, 255, 0}));
    EXPECT_FALSE(IsWindow(box_));
}

// Enter gives the default answer, Escape No, a click the button's; Yes stands left of No.
TEST_F(MessageBoxTest, AQuestionAnswersYesOrNo) {
    struct Case {
        DefaultAnswer defaultAnswer;
        std::function<void(WindowId)> act;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {DefaultAnswer::Yes, [&](WindowId) { driver_.PressKey(VK_RETURN); }, IDYES},
        {DefaultAnswer::No, [&](WindowId) { driver_.PressKey(VK_RETURN); }, IDNO},
        {DefaultAnswer::Yes, [&](WindowId) { driver_.PressKey(VK_ESCAPE); }, IDNO},
        {DefaultAnswer::No, [&](WindowId box) { driver_.ClickControl(box, IDYES); }, IDYES},
    };
    // Run calls MessageBox, so the question needs a hook of its own. The places of the buttons are
    // read inside it, while they still exist.
    for (const Case& c : cases) {
        bool hasActed = false;
        std::optional<Rect> yes;
        std::optional<Rect> no;
        driver_.SetIdleHook([&] {
            if (hasActed) {
                return;
            }
            hasActed = true;
            const WindowId box = GetParent(GetFocus());
            yes = GetWindowRect(GetDialogItem(box, IDYES));
            no = GetWindowRect(GetDialogItem(box, IDNO));
            c.act(box);
        });
        auto answer = AskYesNo(main_, "Delete it?", "Delete", c.defaultAnswer);
        ASSERT_TRUE(answer.IsOk()) << answer.Error().message;
        EXPECT_EQ(answer.Value(), c.expected);
        // Both are empty if the hook did not run, and reading them below would then be undefined.
        ASSERT_TRUE(yes && no);
        EXPECT_LT(yes->right, no->left);
    }
}

TEST_F(MessageBoxTest, EnterAndEscapeEndItToo) {
    // The box has just an OK button, so Escape answers IDOK as well; in a question it means No.
    for (uint32_t key : {VK_RETURN, VK_ESCAPE}) {
        auto answer = Run(main_, "Error registering window class", "Pace Book",
                          [&](WindowId) { driver_.PressKey(key); });
        ASSERT_TRUE(answer.IsOk()) << answer.Error().message;
        EXPECT_EQ(answer.Value(), IDOK) << key;
        EXPECT_EQ(title_, "Pace Book");
        // The owner is disabled while the box is open and must be enabled, and have the focus,
        // once it is closed.
        EXPECT_FALSE(isOwnerEnabled_);
        EXPECT_TRUE(IsWindowEnabled(main_));
        EXPECT_FALSE(IsWindow(box_));
        EXPECT_EQ(driver_.Backend().FocusedHost(), GetHostWindow(main_));
    }
}

TEST_F(MessageBoxTest, TheFilterSeesItsKeysAsMessageBoxMessages) {
    std::vector<int32_t> codes;
    MessageFilter previous = SetMessageFilter([&](int32_t code, Message& message) {
        if (message.message == WM_KEYDOWN) {
            codes.push_back(code);
        }
        // False lets the message go on, so Enter still reaches the box and ends it.
        return false;
    });
    auto answer = Run(main_, "Text", "", [&](WindowId) { driver_.PressKey(VK_RETURN); });
    // The filter refers to the local vector, so it has to be taken out before the test returns,
    // and a failed assertion below returns at once.
    SetMessageFilter(previous);
    ASSERT_TRUE(answer.IsOk()) << answer.Error().message;
    // One press gives one entry: the filter sees the key a single time.
    EXPECT_EQ(codes, std::vector<int32_t>{MSGF_MESSAGEBOX});
}

TEST_F(MessageBoxTest, LongTextWrapsAndLineBreaksAreKept) {
    const std::string longLine =
        "This line is much too long to stand on one line of a message box, so it wraps at a "
        "space.";
    auto answer = Run(NO_WINDOW, longLine + "\nSecond line", "",
                      [&](WindowId box) { driver_.ClickControl(box, IDOK); });
    ASSERT_TRUE(answer.IsOk());
    // Each wrapped line is written as a piece of its own with a bar after it, so the unbroken
    // sentence cannot be found.
    EXPECT_EQ(shown_.find(longLine), std::string::npos);
    // Bars on both sides show that the line break started a new line and that the words after it
    // were not joined to the wrapped text.
    EXPECT_NE(shown_.find("|Second line|"), std::string::npos) << shown_;
    EXPECT_NE(shown_.find("This line is much too long"), std::string::npos) << shown_;
}

TEST_F(MessageBoxTest, RefusesAnOwnerThatDoesNotExist) {
    // No hook is set, since the call has to fail before it shows a box that would wait for an
    // answer.
    auto answer = MessageBox(main_ + 1000, "text", "");
    ASSERT_FALSE(answer.IsOk());
    EXPECT_EQ(answer.Error().code, PlatformErrorCode::NoSuchWindow);
}

} // namespace
} // namespace pb
