#pragma once

#include "platform/Window.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The list box ("LISTBOX", registered by RegisterListBoxClass in platform/controls/Control.h).
//
// Styles: LBS_SORT (lines kept in order of their text compared without case, as the old desktop
// did, so a blank sorts before a digit and a digit before a letter),
// LBS_NOTIFY (LBN_SELCHANGE and LBN_DBLCLK to the parent), LBS_USETABSTOPS (a tab in a line
// moves to the next tab stop), WS_BORDER (white with the sunken edge), WS_VSCROLL, WS_HSCROLL
// (each bar shows only while there is something to scroll that way). One line is selected at
// most; the line height is the font's.
//
// What it answers: the LB_ messages of platform/Messages.h (the typed calls below wrap them),
// WM_GETDLGCODE with DLGC_WANTARROWS | DLGC_WANTCHARS, and the keyboard (Up, Down, Home, End,
// Page Up, Page Down move the selection and notify LBN_SELCHANGE; Left and Right scroll
// sideways; a typed character selects the next line starting with it), the mouse (a click
// selects and notifies LBN_SELCHANGE, a double-click notifies LBN_DBLCLK, the wheel scrolls three
// lines a notch, the scroll bars' arrows, track and thumb work) and WM_SETFOCUS / WM_KILLFOCUS
// (the focus rectangle on the current line, LBN_SETFOCUS / LBN_KILLFOCUS). While redraw is off
// (WM_SETREDRAW 0) or the box is hidden, changes are kept but not drawn. A disabled box draws
// grey and takes no input. Changes made by the program through LB_SETCURSEL do not notify, as in
// the old system; LB_SETCURSEL with -1 clears the selection and, as there, answers LB_ERR.

namespace pb {

// Each answers empty when the window is not a list box or the index is outside the lines.
// The index of the new line (where sorting put it).
std::optional<int32_t> ListBoxAddString(WindowId listBox, std::string_view text);
// index -1 appends; answers the index of the new line.
std::optional<int32_t> ListBoxInsertString(WindowId listBox, int32_t index, std::string_view text);
// Answers the number of lines left.
std::optional<int32_t> ListBoxDeleteString(WindowId listBox, int32_t index);
bool ListBoxResetContent(WindowId listBox);
std::optional<int32_t> ListBoxGetCount(WindowId listBox);
std::optional<std::string> ListBoxGetText(WindowId listBox, int32_t index);
// Empty also when no line is selected.
std::optional<int32_t> ListBoxGetCurrentSelection(WindowId listBox);
// index -1 clears the selection. Scrolls the line into view.
bool ListBoxSetCurrentSelection(WindowId listBox, int32_t index);
std::optional<int32_t> ListBoxGetTopIndex(WindowId listBox);
// Scrolls so that the line is the top visible one, as far as the lines below allow; the wish
// holds while lines are added after it, so a box filled from the top ends with that line on top.
bool ListBoxSetTopIndex(WindowId listBox, int32_t index);
// Tab stops in dialog units of the list box's font (a quarter of its average character width).
bool ListBoxSetTabStops(WindowId listBox, std::span<const int32_t> stops);

} // namespace pb
