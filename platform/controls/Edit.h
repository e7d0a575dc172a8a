#pragma once

#include "platform/Window.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The edit control ("EDIT", registered by RegisterEditClass in platform/controls/Control.h): the
// view and the input of a field whose text model is platform/controls/EditText.h.
//
// Styles: ES_LEFT / ES_CENTER / ES_RIGHT alignment, ES_MULTILINE (the program's one-line fields
// carry it too: a field lower than two lines keeps the one-line look), WS_BORDER (white with the
// sunken edge), ES_AUTOHSCROLL. A one-line field always scrolls sideways to keep the caret in
// view. A multi-line field scrolls its lines to the caret and with the wheel; with
// ES_AUTOHSCROLL it keeps one line per paragraph and scrolls sideways to the caret, as the old
// desktop's did, and without it wraps its words. No scroll bar is drawn.
//
// What it answers:
// - WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH: its own text. Every change, by the program as by
//   the user, sends EN_CHANGE to the parent once, after the text changed and before the call
//   that changed it returns. Setting the text puts the caret at the start; the limit does not
//   apply to it.
// - EM_SETSEL, EM_GETSEL, EM_LIMITTEXT, EM_REPLACESEL (platform/Messages.h has the parameters).
//   What the user types or pastes, and EM_REPLACESEL, stop at the limit (default 30000 bytes)
//   and then notify EN_MAXTEXT.
// - WM_GETDLGCODE: DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS.
// - WM_SETFOCUS (shows the caret and the selection, notifies EN_SETFOCUS), WM_KILLFOCUS
//   (EN_KILLFOCUS). A WM_SETFOCUS posted to the edit naming itself takes the focus.
// - Typing (WM_CHAR), Backspace, Delete, Home, End, arrows, Shift+arrows, Ctrl+Left/Right by
//   word, Up/Down/Page Up/Page Down between lines of a multi-line field, the mouse (click,
//   Shift+click, drag, double-click selects a word, the wheel), Ctrl+A, Ctrl+Z and Alt+Backspace
//   (one level of undo; a run of typing is one change, a text set by the program is not
//   undone), and Ctrl+C, Ctrl+X,
//   Ctrl+V (also Ctrl+Insert, Shift+Delete, Shift+Insert) through the clipboard
//   (platform/Backend.h). Enter, Tab and Escape insert nothing (the dialog takes them); a
//   one-line field takes a pasted text up to its first line break. A disabled edit draws its
//   text grey and takes no input.
// Texts are UTF-8; positions and limits count bytes of the text, never splitting a character.

namespace pb {

// Sets the text (through WM_SETTEXT, so EN_CHANGE is sent before it returns).
bool EditSetText(WindowId edit, std::string_view text);
std::optional<std::string> EditGetText(WindowId edit);
// Selects start..end (bytes); end -1 means the end of the text.
bool EditSetSelection(WindowId edit, int32_t start, int32_t end);
struct EditSelection {
    int32_t start = 0;
    int32_t end = 0;
    int32_t caret = 0; // start or end: where Shift with an arrow goes on from
};
std::optional<EditSelection> EditGetSelection(WindowId edit);
// The most the user may type; 0 restores the default limit.
bool EditLimitText(WindowId edit, int32_t maxBytes);
// Replaces the selection as typing would.
bool EditReplaceSelection(WindowId edit, std::string_view text);

} // namespace pb
