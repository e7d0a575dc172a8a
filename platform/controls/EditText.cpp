#include "platform/controls/EditText.h"

#include "platform/controls/TextLayout.h"
#include "platform/graphics/Utf8.h"

#include <utility>

namespace pb {

EditChange ReplaceSelection(EditText& model, std::string_view insert, bool isMultiLine,
                            Limit limit) {
    EditChange change;
    if (!isMultiLine) {
        insert = insert.substr(0, insert.find_first_of("\r\n"));
    }
    const size_t start = model.SelectionStart();
    const size_t removed = model.SelectionEnd() - start;
    if (limit == Limit::Apply) {
        const size_t kept = model.text.size() - removed;
        const size_t room = model.limit > kept ? model.limit - kept : 0;
        if (insert.size() > room) {
            insert = insert.substr(0, SnapToCharBoundary(insert, room));
            change.isLimitReached = true;
        }
    }
    if (insert.empty() && removed == 0) {
        return change;
    }
    model.text.replace(start, removed, insert);
    model.MoveCaret(start + insert.size(), SelectionChoice::Collapse);
    change.isTextChanged = true;
    return change;
}

EditChange ReplaceAsTheUser(EditText& model, std::string_view insert, bool isMultiLine, Limit limit,
                            ChangeKind kind) {
    const bool isTypingOn = kind == ChangeKind::Typing && !model.HasSelection() &&
                            model.typingEndsAt == model.caret && model.undo.has_value();
    EditText::Snapshot before{model.text, model.anchor, model.caret};
    const EditChange change = ReplaceSelection(model, insert, isMultiLine, limit);
    if (change.isTextChanged) {
        if (!isTypingOn) {
            model.undo = std::move(before);
        }
        model.typingEndsAt =
            kind == ChangeKind::Typing ? std::optional<size_t>(model.caret) : std::nullopt;
    }
    return change;
}

bool UndoLastChange(EditText& model) {
    if (!model.undo) {
        return false;
    }
    EditText::Snapshot now{model.text, model.anchor, model.caret};
    model.text = std::move(model.undo->text);
    model.anchor = model.undo->anchor;
    model.caret = model.undo->caret;
    model.undo = std::move(now);
    model.typingEndsAt.reset();
    return true;
}

size_t NextWordStart(std::string_view text, size_t position) {
    while (position < text.size() && !IsWordSeparator(text[position])) {
        ++position;
    }
    while (position < text.size() && IsWordSeparator(text[position])) {
        ++position;
    }
    return position;
}

size_t PreviousWordStart(std::string_view text, size_t position) {
    while (position > 0 && IsWordSeparator(text[position - 1])) {
        --position;
    }
    while (position > 0 && !IsWordSeparator(text[position - 1])) {
        --position;
    }
    return position;
}

// Separators are ASCII, so the bytes of a multi-byte character are never split.
void SelectWordAt(EditText& model, size_t position) {
    const std::string_view text = model.text;
    if (text.empty()) {
        model.MoveCaret(0, SelectionChoice::Collapse);
        return;
    }
    const size_t probe = position < text.size() ? position : text.size() - 1;
    const bool isSeparator = IsWordSeparator(text[probe]);
    size_t start = probe;
    while (start > 0 && IsWordSeparator(text[start - 1]) == isSeparator) {
        --start;
    }
    size_t end = probe + 1;
    while (end < text.size() && IsWordSeparator(text[end]) == isSeparator) {
        ++end;
    }
    model.anchor = start;
    model.caret = end;
}

std::string PastableText(std::string_view clip) {
    std::string text;
    text.reserve(clip.size());
    for (Utf8Reader reader(clip); !reader.AtEnd();) {
        const char32_t code = reader.Next();
        if (code == U'\r' || code == U'\n' || !IsControlCharacter(code)) {
            text += EncodeUtf8(code);
        }
    }
    return text;
}

} // namespace pb
