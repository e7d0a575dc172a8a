/*
 * Draws and operates push buttons, radio buttons and group boxes through a single window
 * procedure. The type bits of the window style pick the behaviour and are read afresh on use, so a
 * button can change kind while it lives. Input handlers change the flags in ButtonData and
 * invalidate; drawing happens later, in WM_PAINT, from those flags plus the live focus and enabled
 * state. A mouse release inside, a space bar release and BM_CLICK all end in Click, which updates
 * the radio group before the parent is notified.
 */
#include "platform/Dialog.h"
#include "platform/DialogInternal.h"
#include "platform/controls/Control.h"
#include "platform/graphics/StockObjects.h"
#include "platform/graphics/StylePainter.h"

#include <algorithm>
#include <memory>
#include <string>

// Push buttons, default push buttons, automatic radio buttons and group boxes.

namespace pb {

namespace {

// The gap between a radio button's circle and its text.
constexpr int32_t RADIO_TEXT_GAP = 4;
// What a group box fills its inside with: no control draws it, so the inside shows through.
constexpr Rgb GROUP_BOX_INSIDE{1, 254, 3};

struct ButtonData final : WindowData {
    bool isChecked = false;
    // Drawn pushed in: the mouse is down on it, or the space bar.
    bool isPressed = false;
    // True from the mouse press until release or loss of capture. It stays true while the pointer
    // is dragged outside, when isPressed is false.
    bool isMouseTracking = false;
    // Set by a space key-down seen here, so that a key-up whose key-down went to another window
    // does not click.
    bool isSpaceDown = false;
};

// A window whose style cannot be read counts as type 0.
uint32_t KindOf(WindowId button) {
    return GetWindowStyle(button).value_or(0) & BS_TYPEMASK;
}

bool IsPush(uint32_t kind) {
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

ButtonLook LookOf(WindowId button, const ButtonData& data) {
    ButtonLook look;
    look.pressed = data.isPressed;
    look.isDefault = KindOf(button) == BS_DEFPUSHBUTTON;
    look.hasFocus = GetFocus() == button;
    look.isEnabled = IsWindowEnabled(button);
    return look;
}

void PaintPush(DeviceContext& dc, const Rect& client, const std::string& text,
               const ButtonLook& look) {
    StylePainter::DrawButtonFace(dc, client, look);
    (void)StylePainter::DrawButtonCaption(dc, client, text, look);
}

void PaintRadio(DeviceContext& dc, const Rect& client, const std::string& text,
                const ButtonLook& look, bool isChecked) {
    dc.FillRect(client, WHITE_BRUSH);
    // Both circle and text are centred vertically. In a client 20 high, a text 13 high starts at y
    // = (20 - 13) / 2 = 3; a text taller than the client gets a y of zero or less.
    StylePainter::DrawRadioButton(dc, {0, (client.Height() - RADIO_BUTTON_SIZE) / 2}, isChecked);
    const Size extent = dc.GetTextExtent(text);
    const int32_t x = RADIO_BUTTON_SIZE + RADIO_TEXT_GAP;
    const int32_t y = (client.Height() - extent.height) / 2;
    dc.SetBackgroundMode(BackgroundMode::Transparent);
    dc.SetTextColor(StylePainter::TextColor(look.isEnabled));
    (void)dc.TextOut(x, y, text);
    if (look.hasFocus && !text.empty()) {
        StylePainter::DrawTextFocus(dc, Rect::FromSize(x, y, extent.width, extent.height), 1,
                                    client);
    }
}

void PaintGroupBox(DeviceContext& dc, const Rect& client, const std::string& text) {
    // This must be the colour given to SetWindowSeeThroughColor in WM_CREATE; with another one the
    // inside would be painted as a solid area over what lies beneath.
    dc.FillRect(client, Brush::Solid(GROUP_BOX_INSIDE));
    dc.SetBackgroundColor(WHITE);
    (void)StylePainter::DrawGroupBox(dc, client, text);
}

void Paint(WindowId button, const ButtonData& data) {
    // Where am I.
    PaintScope paint(button);
    if (!paint.IsValid()) {
        return;
    }
    const Rect client = GetClientRect(button).value_or(Rect{});
    const std::string text = GetWindowText(button).value_or("");
    DeviceContext& dc = paint.Dc();
    // The font goes in before the painters run, because PaintRadio places its text by the measured
    // extent. An empty font leaves the one the device context already has.
    if (const Font font = GetWindowFont(button); !font.IsEmpty()) {
        dc.SelectFont(font);
    }
    // What do I draw.
    const uint32_t kind = KindOf(button);
    if (IsPush(kind)) {
        PaintPush(dc, client, text, LookOf(button, data));
    } else if (kind == BS_AUTORADIOBUTTON) {
        PaintRadio(dc, client, text, LookOf(button, data), data.isChecked);
    } else if (kind == BS_GROUPBOX) {
        PaintGroupBox(dc, client, text);
    }
}

// What the focus changes: a push button's caption (the dotted rectangle lies around it), a radio
// button's text; the face and frame stay.
Rect FocusArea(WindowId button, const ButtonData& data) {
    const Rect client = GetClientRect(button).value_or(Rect{});
    if (IsPush(KindOf(button))) {
        // The look is passed in because the content rectangle is asked for with the current
        // pressed state, so callers settle isPressed first.
        return StylePainter::ButtonContentRect(client, LookOf(button, data));
    }
    return {RADIO_BUTTON_SIZE, 0, client.right, client.bottom};
}

void SetChecked(WindowId button, bool isChecked) {
    ButtonData* data = GetWindowDataAs<ButtonData>(button);
    if (data != nullptr && data->isChecked != isChecked) {
        data->isChecked = isChecked;
        // Only the round box shows the check.
        const Rect client = GetClientRect(button).value_or(Rect{});
        // The min keeps the area inside a client narrower than the circle.
        InvalidateRect(button, {0, 0, std::min(client.right, RADIO_BUTTON_SIZE), client.bottom});
    }
}

// A press: a radio button checks itself and unchecks the others of its group, then the parent
// hears of it.
void Click(WindowId button) {
    if (KindOf(button) == BS_AUTORADIOBUTTON) {
        // Group members of other kinds are skipped. SetChecked repaints only members whose state
        // changes: moving the check from one radio button to another invalidates two circles,
        // however large the group.
        for (WindowId member : core::GroupMembers(button)) {
            if (core::ButtonKind(member) == BS_AUTORADIOBUTTON) {
                SetChecked(member, member == button);
            }
        }
    }
    // This comes last: the parent may destroy the button while handling it, and it already finds
    // the new checks in place.
    NotifyParent(button, BN_CLICKED);
}

void SetPressed(WindowId button, ButtonData& data, bool isPressed) {
    // Repeated calls with the same state, as from key repeat or mouse moves, cost no repaint.
    if (data.isPressed != isPressed) {
        data.isPressed = isPressed;
        Invalidate(button);
    }
}

LResult MouseDown(WindowId button, ButtonData& data) {
    SetFocus(button);
    // Capture keeps moves and the release coming here when the pointer leaves the button;
    // MouseMove and MouseUp depend on that.
    SetCapture(button);
    data.isMouseTracking = true;
    SetPressed(button, data, true);
    return 0;
}

LResult MouseMove(WindowId button, ButtonData& data, LParam lParam) {
    if (data.isMouseTracking) {
        const Rect client = GetClientRect(button).value_or(Rect{});
        // Dragging out lifts the button and dragging back in pushes it down again, without ending
        // the tracking.
        SetPressed(button, data, client.Contains(PointFromParam(lParam)));
    }
    return 0;
}

LResult MouseUp(WindowId button, ButtonData& data, LParam lParam) {
    if (!data.isMouseTracking) {
        return 0;
    }
    // What did the input change: a release inside the button is a click.
    data.isMouseTracking = false;
    // Tracking is cleared before the capture is released, so a WM_CAPTURECHANGED caused by this
    // call finds no press to cancel.
    ReleaseCapture();
    const Rect client = GetClientRect(button).value_or(Rect{});
    const bool isClick = client.Contains(PointFromParam(lParam));
    // The button is lifted before Click, since nothing here may touch the window or its data once
    // the parent has been notified.
    SetPressed(button, data, false);
    if (isClick) {
        Click(button);
    }
    return 0;
}

LResult Key(WindowId button, ButtonData& data, MessageId message, WParam key) {
    if (key != VK_SPACE) {
        return DefWindowProcedure(button, message, key, 0);
    }
    if (message == WM_KEYDOWN) {
        data.isSpaceDown = true;
        SetPressed(button, data, true);
    } else if (data.isSpaceDown) {
        data.isSpaceDown = false;
        SetPressed(button, data, false);
        Click(button);
    }
    return 0;
}

LResult DialogCode(WindowId button) {
    switch (KindOf(button)) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    default:
        return DLGC_STATIC;
    }
}

LResult SetKind(WindowId button, WParam kind) {
    const uint32_t style = GetWindowStyle(button).value_or(0);
    // Only the type bits are replaced: bits of kind outside BS_TYPEMASK are dropped, and the other
    // style bits, such as visibility, survive.
    SetWindowStyle(button, (style & ~BS_TYPEMASK) | (static_cast<uint32_t>(kind) & BS_TYPEMASK));
    return 0;
}

LResult State(WindowId button, const ButtonData& data) {
    return (data.isChecked ? BST_CHECKED : BST_UNCHECKED) | (data.isPressed ? BST_PUSHED : 0) |
           (GetFocus() == button ? BST_FOCUS : 0);
}

LResult LoseFocus(WindowId button, ButtonData& data) {
    // Forgetting the space bar here means that letting it go after the focus has left does not
    // click.
    data.isSpaceDown = false;
    // Done before FocusArea, which then works out the caption area of the released look.
    SetPressed(button, data, false);
    InvalidateRect(button, FocusArea(button, data));
    return 0;
}

LResult ButtonProcedure(WindowId button, MessageId message, WParam wParam, LParam lParam) {
    if (message == WM_CREATE) {
        // The state object must exist before the lookup below can succeed; until then messages go
        // to DefWindowProcedure.
        SetWindowData(button, std::make_unique<ButtonData>());
        if (KindOf(button) == BS_GROUPBOX) {
            SetWindowSeeThroughColor(button, GROUP_BOX_INSIDE);
        }
        return 0;
    }
    ButtonData* data = GetWindowDataAs<ButtonData>(button);
    if (data == nullptr) {
        return DefWindowProcedure(button, message, wParam, lParam);
    }
    const bool isGroupBox = KindOf(button) == BS_GROUPBOX;
    switch (message) {
    case WM_PAINT:
        Paint(button, *data);
        return 0;
    case WM_GETDLGCODE:
        return DialogCode(button);
    case WM_NCHITTEST:
        return isGroupBox ? HTTRANSPARENT : HTCLIENT;
    case WM_LBUTTONDOWN:
        // The hit test already turns the pointer away from a group box; this also covers a press
        // sent straight to it, which must not take focus or capture.
        return isGroupBox ? 0 : MouseDown(button, *data);
    case WM_MOUSEMOVE:
        return MouseMove(button, *data, lParam);
    case WM_LBUTTONUP:
        return MouseUp(button, *data, lParam);
    case WM_CAPTURECHANGED:
        // Another window took the capture during a press: the press is dropped without a click,
        // and the later release is ignored by MouseUp.
        if (data->isMouseTracking && static_cast<WindowId>(lParam) != button) {
            data->isMouseTracking = false;
            SetPressed(button, *data, false);
        }
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        return Key(button, *data, message, wParam);
    case WM_SETFOCUS:
        InvalidateRect(button, FocusArea(button, *data));
        return 0;
    case WM_KILLFOCUS:
        return LoseFocus(button, *data);
    case WM_ENABLE:
        Invalidate(button);
        return 0;
    case BM_CLICK:
        Click(button);
        return 0;
    case BM_GETCHECK:
        return data->isChecked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        SetChecked(button, wParam == BST_CHECKED);
        return 0;
    case BM_GETSTATE:
        return State(button, *data);
    case BM_SETSTATE:
        SetPressed(button, *data, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        return SetKind(button, wParam);
    default:
        return DefWindowProcedure(button, message, wParam, lParam);
    }
}

} // namespace

PlatformStatus RegisterButtonClass() {
    WindowClass buttonClass;
    buttonClass.name = std::string(BUTTON_CLASS);
    buttonClass.procedure = ButtonProcedure;
    return RegisterWindowClass(std::move(buttonClass));
}

} // namespace pb
