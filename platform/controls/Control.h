#pragma once

#include "platform/Messages.h"
#include "platform/PlatformResult.h"
#include "platform/Window.h"
#include "platform/graphics/StylePainter.h"

#include <cstdint>
#include <memory>
#include <string_view>

// How a control is built.
//
// A control is a window class ("BUTTON", "STATIC", "EDIT", "LISTBOX") registered by
// StartPlatform. Its state lives in a C++ object derived from WindowData, made in WM_CREATE
// with SetWindowData and owned by the window record, so it goes with the window. The procedure
// is a plain function that finds the object with GetWindowDataAs<T>(window) and hands the
// messages it does not handle to DefWindowProcedure; RunControlProcedure (below) is that skeleton
// for a control that gives its parts.
//
// Each message is handled in the same order, with short step comments where they help:
//   1. where am I: the client rectangle, the object, focus and enabling;
//   2. what did the input change: the state in the object, then the notifications;
//   3. what do I draw: Invalidate (never draw from an input message); WM_PAINT draws.
//
// Messages a control receives:
// - WM_CREATE: lParam points at the WindowCreation (style, text, id). Make the state object.
// - WM_PAINT: open a PaintScope(window) and draw the whole control on its Dc(), which covers
//   the control's own surface, (0, 0) at its top-left, already holding its last picture. Draw
//   the look through StylePainter (platform/graphics/StylePainter.h): 3-D faces, sunken edges,
//   the focus rectangle, disabled grey. The font is GetWindowFont(window) (the dialog's).
// - WM_SETFOCUS / WM_KILLFOCUS: the keyboard focus came or went; repaint the focus look and
//   notify the parent (EN_SETFOCUS, LBN_SETFOCUS...). A click should call SetFocus(window).
// - WM_LBUTTONDOWN / WM_LBUTTONUP / WM_MOUSEMOVE / WM_LBUTTONDBLCLK (with CS_DBLCLKS) /
//   WM_MOUSEWHEEL: lParam is the point in the control's client coordinates (PointFromParam),
//   wParam the MK_ flags. SetCapture on a press so the release comes back to the control.
// - WM_KEYDOWN (VK_ keys) and WM_CHAR (code points): only while focused. The dialog keeps Tab,
//   Enter and Escape; arrows reach the control when WM_GETDLGCODE answers DLGC_WANTARROWS.
// - WM_GETDLGCODE: answer the DLGC_ flags of what the control wants.
// - WM_NCHITTEST: HTTRANSPARENT lets clicks through to what lies beneath (group boxes and
//   static texts answer it); DefWindowProcedure answers HTCLIENT.
// - WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH: a control that keeps its own text answers them
//   (TextFromParam, TextBufferFromParam); others leave them to DefWindowProcedure.
// - WM_ENABLE, WM_SETREDRAW, WM_SIZE: repaint (DefWindowProcedure handles WM_SETREDRAW).
//
// Notifying: NotifyParent sends WM_COMMAND to the parent at once (it is synchronous, so a
// change made by the program is reported before the call that made it returns). The parent may
// destroy the control while handling the notification: the state object stays valid until the
// control's procedure returns, but after a notification check IsWindow(window) before touching
// the window again.

namespace pb {

inline constexpr std::string_view BUTTON_CLASS = "BUTTON";
inline constexpr std::string_view STATIC_CLASS = "STATIC";
inline constexpr std::string_view EDIT_CLASS = "EDIT";
inline constexpr std::string_view LISTBOX_CLASS = "LISTBOX";
inline constexpr std::string_view DIALOG_CLASS = "DIALOG";

// Sends WM_COMMAND(id, MakeLong(control & 0xFFFF, code)) to the control's parent. Empty when
// the control or its parent does not exist.
std::optional<LResult> NotifyParent(WindowId control, uint16_t code);
// The point of a mouse message in the receiving window's client coordinates.
constexpr Point PointFromParam(LParam lParam) {
    return {SignedLoWord(lParam), SignedHiWord(lParam)};
}
// The low word of a control's window id, as the command message carries it.
constexpr uint16_t ControlHandleWord(WindowId control) {
    return static_cast<uint16_t>(control & 0xFFFF);
}

// Where an edit's or list box's content goes: inside the sunken edge when WS_BORDER asks for one.
Rect InsideOfBorder(const Rect& client, uint32_t style);
EdgeChoice EdgeOfStyle(uint32_t style);

// The skeleton of the procedure of a control whose state is a State (a WindowData): WM_CREATE
// makes the state from the WindowCreation (made nowhere else); a window without one (its
// creation failed) is left to DefWindowProcedure; input reaches only an enabled control, also
// input sent by the program (the window system keeps it from a disabled one already); every other
// message goes to the control's own answer.
template <typename State> struct ControlParts {
    std::unique_ptr<State> (*make)(const WindowCreation& creation);
    // Answers whether the message was input it handled.
    bool (*input)(WindowId window, State& state, MessageId message, WParam wParam, LParam lParam);
    LResult (*answer)(WindowId window, State& state, MessageId message, WParam wParam,
                      LParam lParam);
};

template <typename State>
LResult RunControlProcedure(const ControlParts<State>& parts, WindowId window, MessageId message,
                            WParam wParam, LParam lParam) {
    if (message == WM_CREATE) {
        const auto* creation = reinterpret_cast<const WindowCreation*>(lParam);
        if (creation == nullptr) {
            return -1;
        }
        SetWindowData(window, parts.make(*creation));
        return 0;
    }
    State* state = GetWindowDataAs<State>(window);
    if (state == nullptr) {
        return DefWindowProcedure(window, message, wParam, lParam);
    }
    if (IsWindowEnabled(window) && parts.input(window, *state, message, wParam, lParam)) {
        return 0;
    }
    return parts.answer(window, *state, message, wParam, lParam);
}

// A focus request naming the control itself as the previous focus (WM_SETFOCUS, as the screens
// send or post it to keep the caret in a wrong field; the queue turns a posted one into SetFocus
// already) takes the focus when another window has it. Answers whether the message was one,
// which the control then answers with nothing more.
bool TakeFocusAskedForItself(WindowId control, WParam previous);

// The classes of the simple controls (platform/controls/Button.cpp, Static.cpp). Button draws
// push buttons (BS_PUSHBUTTON, BS_DEFPUSHBUTTON), automatic radio buttons (BS_AUTORADIOBUTTON)
// and group boxes (BS_GROUPBOX); Static draws left-aligned text (SS_LEFT).
PlatformStatus RegisterButtonClass();
PlatformStatus RegisterStaticClass();
// The edit and list box classes (platform/controls/Edit.h, ListBox.h).
PlatformStatus RegisterEditClass();
PlatformStatus RegisterListBoxClass();

} // namespace pb
