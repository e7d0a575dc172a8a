/*
 * Checks the text model behind the edit control directly, with no window or driver. Each test
 * builds an EditText, moves its caret, changes the text through free functions and then reads the
 * model's fields. Offsets are byte positions.
 */
#include "platform/controls/EditText.h"

#include <gtest/gtest.h>

namespace pb {
namespace {

void Type(EditText& model, std::string_view text) {
    static_cast<void>(ReplaceAsTheUser(model, text, false, Limit::Apply, ChangeKind::Typing));
}

TEST(EditTextTest, UndoTakesBackARunOfTypingAtOnceAndASecondUndoRedoesIt) {
    EditText model;
    Type(model, "4");
    Type(model, "5");
    model.MoveCaret(0, SelectionChoice::Collapse);
    Type(model, "1"); // typing elsewhere starts a change of its own
    EXPECT_EQ(model.text, "145");
    // Only the newest change goes: the "1" is removed, the caret returns to 0, and the earlier run
    // "45" stays.
    ASSERT_TRUE(UndoLastChange(model));
    EXPECT_EQ(model.text, "45");
    EXPECT_EQ(model.caret, 0U);
    ASSERT_TRUE(UndoLastChange(model));
    EXPECT_EQ(model.text, "145");

    EditText fresh;
    EXPECT_FALSE(UndoLastChange(fresh));
}

TEST(EditTextTest, AReplacementStopsAtTheLimitOnACharacterAndAOneLineFieldAtALineBreak) {
    EditText model{.text = "ab", .limit = 4};
    model.MoveCaret(2, SelectionChoice::Collapse);
    // "é" is two bytes: one of them would fit, so neither goes in.
    const EditChange limited = ReplaceSelection(model, "cé", false, Limit::Apply);
    EXPECT_TRUE(limited.isTextChanged);
    EXPECT_TRUE(limited.isLimitReached);
    EXPECT_EQ(model.text, "abc");

    model.MoveCaret(0, SelectionChoice::Collapse);
    model.MoveCaret(3, SelectionChoice::Extend);
    EXPECT_TRUE(ReplaceSelection(model, "one\ntwo", false, Limit::Ignore).isTextChanged);
    EXPECT_EQ(model.text, "one");
    // Nothing is selected after the replacement, so putting in an empty text changes nothing.
    EXPECT_FALSE(ReplaceSelection(model, "", true, Limit::Ignore).isTextChanged);
}

TEST(EditTextTest, WordsAndPastedTexts) {
    const std::string_view text = "Park run  loop";
    EXPECT_EQ(NextWordStart(text, 0), 5U);
    // Both blanks at 8 and 9 are skipped, which leads to "loop" at 10.
    EXPECT_EQ(NextWordStart(text, 5), 10U);
    EXPECT_EQ(PreviousWordStart(text, 10), 5U);
    EditText model{.text = std::string(text)};
    SelectWordAt(model, 6);
    EXPECT_EQ(model.Selected(), "run");
    // Offset 8 is on a blank, so the run of blanks is selected as if it were a word.
    SelectWordAt(model, 8);
    EXPECT_EQ(model.Selected(), "  ");

    EXPECT_EQ(PastableText("a\tb\x01\r\nc\xff"), "ab\r\nc\xEF\xBF\xBD");
}

} // namespace
} // namespace pb
