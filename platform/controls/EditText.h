#pragma once

// The text model of the edit control (platform/controls/Edit.h): the text, the selection, the
// limit, the one level of undo and word movement, apart from the view that draws them, so that
// it is tested without drawing. Positions count bytes of the UTF-8 text and always fall on a
// character's first byte.

#include "base/ControlCharacters.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pb {

// The old desktop's limit for an edit whose program set none.
inline constexpr size_t DEFAULT_TEXT_LIMIT = 30000;

// Whether moving the caret keeps the anchor (Shift held, or a drag) or collapses the selection.
enum class SelectionChoice { Collapse, Extend };

struct EditText {
    size_t SelectionStart() const { return std::min(anchor, caret); }
    size_t SelectionEnd() const { return std::max(anchor, caret); }
    bool HasSelection() const { return anchor != caret; }
    std::string_view Selected() const {
        return std::string_view(text).substr(SelectionStart(), SelectionEnd() - SelectionStart());
    }
    void MoveCaret(size_t position, SelectionChoice selection) {
        caret = position;
        if (selection == SelectionChoice::Collapse) {
            anchor = position;
        }
    }

    std::string text{};
    size_t anchor = 0; // where the selection was started; the caret is its other end
    size_t caret = 0;
    size_t limit = DEFAULT_TEXT_LIMIT;
    // The one level of undo: the text and selection before the last change the user made. A run
    // of typing is one change, so undo takes back all of it.
    struct Snapshot {
        std::string text;
        size_t anchor = 0;
        size_t caret = 0;
    };
    std::optional<Snapshot> undo{};
    std::optional<size_t> typingEndsAt{}; // where the run of typing left the caret
};

enum class Limit { Apply, Ignore };

struct EditChange {
    bool isTextChanged = false;
    bool isLimitReached = false;
};

// Replaces the selection and puts the caret after the new text. A one-line field takes a text
// only up to its first line break; with Limit::Apply as much as the limit leaves room for.
EditChange ReplaceSelection(EditText& model, std::string_view insert, bool isMultiLine,
                            Limit limit);

// ReplaceSelection as the user's change, which undo can take back: typing that goes on from
// where the last typing left the caret joins that change.
enum class ChangeKind { Typing, Other };
EditChange ReplaceAsTheUser(EditText& model, std::string_view insert, bool isMultiLine, Limit limit,
                            ChangeKind kind);

// Puts back the text and selection before the last change; a second undo takes back the first.
// False when there is nothing to undo.
bool UndoLastChange(EditText& model);

// The start of the next word after `position` (past the blanks), and of the word before it.
size_t NextWordStart(std::string_view text, size_t position);
size_t PreviousWordStart(std::string_view text, size_t position);
// Selects the word at `position`, or the run of blanks there.
void SelectWordAt(EditText& model, size_t position);

// No control character (IsControlCharacter) is ever put into a field's text, typed or pasted.
//
// What another program put on the clipboard, made fit for a field as typed text is: invalid
// UTF-8 bytes become U+FFFD and control characters are dropped, all but the line breaks, which
// a one-line field cuts the text at (ReplaceSelection) and a multi-line one keeps.
std::string PastableText(std::string_view clip);

} // namespace pb
