#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Message numbers, notification codes and key codes of the window system. The values are the
// historical ones of the old desktop, so a reader who knows that system recognises them, and the
// program relies on several of them by number.

namespace pb {

using MessageId = uint32_t;
// The word parameter: a control id, a command code, a key code, a flag.
using WParam = uint32_t;
// The long parameter: wide enough to carry a pointer (texts, structures) as well as two 16-bit
// halves made with MakeLong.
using LParam = intptr_t;
// What a window procedure answers.
using LResult = intptr_t;

constexpr uint16_t LoWord(intptr_t value) {
    return static_cast<uint16_t>(value & 0xFFFF);
}
constexpr uint16_t HiWord(intptr_t value) {
    return static_cast<uint16_t>((value >> 16) & 0xFFFF);
}
constexpr LParam MakeLong(uint16_t low, uint16_t high) {
    return static_cast<LParam>((static_cast<uint32_t>(high) << 16) | low);
}
// Mouse and size messages carry two signed 16-bit values in their long parameter.
constexpr int16_t SignedLoWord(intptr_t value) {
    return static_cast<int16_t>(LoWord(value));
}
constexpr int16_t SignedHiWord(intptr_t value) {
    return static_cast<int16_t>(HiWord(value));
}
constexpr LParam MakePointParam(int32_t x, int32_t y) {
    return MakeLong(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

// Texts travel in the long parameter as pointers: a text given to a window as a
// `const std::string_view*`, a text asked of a window as a `std::string*` to fill. The pointer
// is only valid for the duration of a send; never post one.
inline LParam TextParam(const std::string_view& text) {
    return reinterpret_cast<LParam>(&text);
}
inline LParam TextBufferParam(std::string& buffer) {
    return reinterpret_cast<LParam>(&buffer);
}
inline std::string_view TextFromParam(LParam lParam) {
    return lParam == 0 ? std::string_view{} : *reinterpret_cast<const std::string_view*>(lParam);
}
inline std::string* TextBufferFromParam(LParam lParam) {
    return reinterpret_cast<std::string*>(lParam);
}

// --- Window messages ---------------------------------------------------------------------------
inline constexpr MessageId WM_NULL = 0x0000;
// Sent once the window exists; lParam points at the WindowCreation it was made from. An answer
// of -1 refuses the creation and destroys the window again.
inline constexpr MessageId WM_CREATE = 0x0001;
// Sent to a window and then to each of its children before they go.
inline constexpr MessageId WM_DESTROY = 0x0002;
// lParam = MakePointParam(x, y) of the client area's new top-left (screen coordinates for a
// top-level window, owner-client coordinates for a pop-up, parent-client for a child).
inline constexpr MessageId WM_MOVE = 0x0003;
// wParam = SIZE_RESTORED, SIZE_MINIMIZED or SIZE_MAXIMIZED; lParam = MakeLong(width, height)
// of the new client area.
inline constexpr MessageId WM_SIZE = 0x0005;
// wParam = WA_ACTIVE or WA_INACTIVE; HiWord(lParam) nonzero when the window is minimised.
inline constexpr MessageId WM_ACTIVATE = 0x0006;
// Sent to the window that gained the keyboard focus; wParam = the window that lost it (or 0).
// Posted to a window with wParam naming that window itself, it is a request: the window takes
// the focus when the message is dispatched (the screens use this to keep the caret in a field).
inline constexpr MessageId WM_SETFOCUS = 0x0007;
// Sent to the window that lost the focus; wParam = the window that gains it (or 0).
inline constexpr MessageId WM_KILLFOCUS = 0x0008;
// wParam = 1 when the window was enabled, 0 when disabled.
inline constexpr MessageId WM_ENABLE = 0x000A;
// wParam = 0 stops the window from being painted; 1 lets it paint again and invalidates it.
inline constexpr MessageId WM_SETREDRAW = 0x000B;
// lParam = TextParam(text). The default procedure keeps the text as the window's text.
inline constexpr MessageId WM_SETTEXT = 0x000C;
// lParam = TextBufferParam(buffer): the window fills it; answers the length in bytes.
inline constexpr MessageId WM_GETTEXT = 0x000D;
inline constexpr MessageId WM_GETTEXTLENGTH = 0x000E;
// Generated (never queued) when the queue is empty and the window has an invalid area.
inline constexpr MessageId WM_PAINT = 0x000F;
// A request to close, from the host window's close button or posted by the program. The
// default procedure destroys the window; the dialog default sends IDCANCEL instead.
inline constexpr MessageId WM_CLOSE = 0x0010;
// Ends GetMessage; wParam = the exit code given to PostQuitMessage.
inline constexpr MessageId WM_QUIT = 0x0012;
// wParam = 1 shown, 0 hidden.
inline constexpr MessageId WM_SHOWWINDOW = 0x0018;
// Moves a dialog's focus. With LoWord(lParam) nonzero, wParam is the control to focus; otherwise
// wParam 0 goes to the next tab stop and 1 to the previous one. May be sent or posted.
inline constexpr MessageId WM_NEXTDLGCTL = 0x0028;
// Asked of a window under the pointer: HTCLIENT takes the mouse, HTTRANSPARENT lets it through
// to the window beneath (group boxes and static texts do).
inline constexpr MessageId WM_NCHITTEST = 0x0084;
inline constexpr LResult HTTRANSPARENT = -1;
inline constexpr LResult HTCLIENT = 1;
// Asked of a control by the dialog's keyboard handling: which keys it wants (DLGC_ flags).
inline constexpr MessageId WM_GETDLGCODE = 0x0087;

// wParam = virtual key (VK_), lParam = repeat count in the low word. Key messages are posted to
// the focused window, or to the active top-level window when nothing has the focus.
inline constexpr MessageId WM_KEYDOWN = 0x0100;
inline constexpr MessageId WM_KEYUP = 0x0101;
// wParam = one Unicode code point. Typed text arrives as WM_CHAR; TranslateMessage also makes
// WM_CHAR of Backspace (8), Tab (9), Enter (13), Escape (27) and Ctrl+letter (1..26).
inline constexpr MessageId WM_CHAR = 0x0102;
// Sent to a dialog procedure once its controls exist, before the dialog is shown; wParam = the
// first tab stop, lParam = the creation parameter. Answer 1 to give that control the focus.
inline constexpr MessageId WM_INITDIALOG = 0x0110;
// wParam = control id or command code; lParam = MakeLong(control window & 0xFFFF,
// notification code). A command posted by the program has lParam 0.
inline constexpr MessageId WM_COMMAND = 0x0111;

// Mouse messages go to the window under the pointer (or the one that captured the mouse):
// wParam = MK_ flags, lParam = MakePointParam(x, y) in that window's client coordinates.
inline constexpr MessageId WM_MOUSEMOVE = 0x0200;
inline constexpr MessageId WM_LBUTTONDOWN = 0x0201;
inline constexpr MessageId WM_LBUTTONUP = 0x0202;
// Only windows whose class has CS_DBLCLKS get it; others get a second WM_LBUTTONDOWN.
inline constexpr MessageId WM_LBUTTONDBLCLK = 0x0203;
inline constexpr MessageId WM_RBUTTONDOWN = 0x0204;
inline constexpr MessageId WM_RBUTTONUP = 0x0205;
inline constexpr MessageId WM_MBUTTONDOWN = 0x0207;
inline constexpr MessageId WM_MBUTTONUP = 0x0208;
// wParam = MakeLong(MK_ flags, delta) with delta a signed multiple of WHEEL_DELTA, positive
// away from the user; lParam = pointer position in the window's client coordinates.
inline constexpr MessageId WM_MOUSEWHEEL = 0x020A;
// Sent to the window losing the mouse capture; lParam = the window gaining it (or 0).
inline constexpr MessageId WM_CAPTURECHANGED = 0x0215;

// Messages of the program's own window classes start here.
inline constexpr MessageId WM_USER = 0x0400;

// --- Parameters of the window messages ---------------------------------------------------------
inline constexpr WParam SIZE_RESTORED = 0;
inline constexpr WParam SIZE_MINIMIZED = 1;
inline constexpr WParam SIZE_MAXIMIZED = 2;
inline constexpr WParam WA_INACTIVE = 0;
inline constexpr WParam WA_ACTIVE = 1;
inline constexpr WParam MK_LBUTTON = 0x0001;
inline constexpr WParam MK_RBUTTON = 0x0002;
inline constexpr WParam MK_SHIFT = 0x0004;
inline constexpr WParam MK_CONTROL = 0x0008;
inline constexpr WParam MK_MBUTTON = 0x0010;
inline constexpr int32_t WHEEL_DELTA = 120;

// --- Dialog codes (answers to WM_GETDLGCODE) ---------------------------------------------------
inline constexpr LResult DLGC_WANTARROWS = 0x0001;  // arrows go to the control
inline constexpr LResult DLGC_WANTTAB = 0x0002;     // reserved: Tab always walks the dialog
inline constexpr LResult DLGC_WANTALLKEYS = 0x0004; // every key but Tab, Enter, Escape
inline constexpr LResult DLGC_HASSETSEL = 0x0008;   // tabbing in selects all (EM_SETSEL)
inline constexpr LResult DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LResult DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LResult DLGC_RADIOBUTTON = 0x0040;
inline constexpr LResult DLGC_WANTCHARS = 0x0080;
inline constexpr LResult DLGC_STATIC = 0x0100; // never takes the focus
inline constexpr LResult DLGC_BUTTON = 0x2000;

// --- Dialog identifiers and messages -----------------------------------------------------------
inline constexpr int32_t IDOK = 1;
inline constexpr int32_t IDCANCEL = 2;
inline constexpr int32_t IDYES = 6;
inline constexpr int32_t IDNO = 7;
// Answers the default push button's id in the low word and DC_HASDEFID in the high word.
inline constexpr MessageId DM_GETDEFID = WM_USER + 0;
// wParam = the id of the new default push button.
inline constexpr MessageId DM_SETDEFID = WM_USER + 1;
inline constexpr uint16_t DC_HASDEFID = 0x534B;

// --- Button messages and notifications ---------------------------------------------------------
inline constexpr MessageId BM_GETCHECK = 0x00F0; // answers BST_CHECKED or BST_UNCHECKED
inline constexpr MessageId BM_SETCHECK = 0x00F1; // wParam = BST_CHECKED or BST_UNCHECKED
inline constexpr MessageId BM_GETSTATE = 0x00F2; // answers BST_ flags
inline constexpr MessageId BM_SETSTATE = 0x00F3; // wParam = 1 shows the button pressed
// wParam = BS_PUSHBUTTON or BS_DEFPUSHBUTTON: the dialog moves the heavy frame with it.
inline constexpr MessageId BM_SETSTYLE = 0x00F4;
// Presses the button as a click does: it checks a radio button and notifies BN_CLICKED.
inline constexpr MessageId BM_CLICK = 0x00F5;
inline constexpr WParam BST_UNCHECKED = 0x0000;
inline constexpr WParam BST_CHECKED = 0x0001;
inline constexpr LResult BST_PUSHED = 0x0004;
inline constexpr LResult BST_FOCUS = 0x0008;
inline constexpr uint16_t BN_CLICKED = 0;

// --- Edit messages and notifications (platform/controls/Edit.h has the typed calls) -----------
// Answers MakeLong(start, end) of the selection, in bytes of the text.
inline constexpr MessageId EM_GETSEL = 0x00B0;
// wParam = start, lParam = end (bytes); end -1 means the end of the text; start -1 removes the
// selection and leaves the caret where it is.
inline constexpr MessageId EM_SETSEL = 0x00B1;
// wParam = the most characters the user may type (0: the default limit).
inline constexpr MessageId EM_LIMITTEXT = 0x00C5;
// lParam = TextParam(text): replaces the selection as typing would (notifies EN_CHANGE).
inline constexpr MessageId EM_REPLACESEL = 0x00C2;
inline constexpr uint16_t EN_SETFOCUS = 0x0100;
inline constexpr uint16_t EN_KILLFOCUS = 0x0200;
// The text changed, by typing or by the program: sent before the change returns.
inline constexpr uint16_t EN_CHANGE = 0x0300;
inline constexpr uint16_t EN_MAXTEXT = 0x0501;

// --- List box messages and notifications (platform/controls/ListBox.h has the typed calls) ---
inline constexpr LResult LB_ERR = -1;
inline constexpr MessageId LB_ADDSTRING = 0x0180;    // lParam = TextParam; answers the index
inline constexpr MessageId LB_INSERTSTRING = 0x0181; // wParam = index (-1: end), lParam = text
inline constexpr MessageId LB_DELETESTRING = 0x0182; // wParam = index; answers lines left
inline constexpr MessageId LB_RESETCONTENT = 0x0184;
inline constexpr MessageId LB_SETCURSEL = 0x0186;  // wParam = index, -1 (0xFFFFFFFF) clears
inline constexpr MessageId LB_GETCURSEL = 0x0188;  // answers the index or LB_ERR
inline constexpr MessageId LB_GETTEXT = 0x0189;    // wParam = index, lParam = TextBufferParam
inline constexpr MessageId LB_GETTEXTLEN = 0x018A; // wParam = index
inline constexpr MessageId LB_GETCOUNT = 0x018B;
inline constexpr MessageId LB_GETTOPINDEX = 0x018E;
// wParam = number of stops, lParam = pointer to that many int32_t positions in dialog units of
// the list box's font (a quarter of its average character width each).
inline constexpr MessageId LB_SETTABSTOPS = 0x0192;
inline constexpr MessageId LB_SETTOPINDEX = 0x0197; // wParam = index
inline constexpr uint16_t LBN_SELCHANGE = 1;
inline constexpr uint16_t LBN_DBLCLK = 2;
inline constexpr uint16_t LBN_SETFOCUS = 4;
inline constexpr uint16_t LBN_KILLFOCUS = 5;

// --- Message filter codes ----------------------------------------------------------------------
// The filter sees a message of a dialog box (modal or through IsDialogMessage).
inline constexpr int32_t MSGF_DIALOGBOX = 0;
// The filter sees a message of a message box's own loop.
inline constexpr int32_t MSGF_MESSAGEBOX = 1;

// --- Virtual keys ------------------------------------------------------------------------------
// Letters and digits are their capital ASCII codes ('A' = 0x41, '0' = 0x30).
inline constexpr uint32_t VK_BACK = 0x08;
inline constexpr uint32_t VK_TAB = 0x09;
inline constexpr uint32_t VK_RETURN = 0x0D;
inline constexpr uint32_t VK_SHIFT = 0x10;
inline constexpr uint32_t VK_CONTROL = 0x11;
inline constexpr uint32_t VK_MENU = 0x12; // Alt
inline constexpr uint32_t VK_ESCAPE = 0x1B;
inline constexpr uint32_t VK_SPACE = 0x20;
inline constexpr uint32_t VK_PRIOR = 0x21; // Page Up
inline constexpr uint32_t VK_NEXT = 0x22;  // Page Down
inline constexpr uint32_t VK_END = 0x23;
inline constexpr uint32_t VK_HOME = 0x24;
inline constexpr uint32_t VK_LEFT = 0x25;
inline constexpr uint32_t VK_UP = 0x26;
inline constexpr uint32_t VK_RIGHT = 0x27;
inline constexpr uint32_t VK_DOWN = 0x28;
inline constexpr uint32_t VK_INSERT = 0x2D;
inline constexpr uint32_t VK_DELETE = 0x2E;
inline constexpr uint32_t VK_F1 = 0x70;
inline constexpr uint32_t VK_F2 = 0x71;
inline constexpr uint32_t VK_F3 = 0x72;
inline constexpr uint32_t VK_F4 = 0x73;
inline constexpr uint32_t VK_F5 = 0x74;
inline constexpr uint32_t VK_F6 = 0x75;
inline constexpr uint32_t VK_F7 = 0x76;
inline constexpr uint32_t VK_F8 = 0x77;
inline constexpr uint32_t VK_F9 = 0x78;
inline constexpr uint32_t VK_F10 = 0x79;
inline constexpr uint32_t VK_F11 = 0x7A;
inline constexpr uint32_t VK_F12 = 0x7B;

} // namespace pb
