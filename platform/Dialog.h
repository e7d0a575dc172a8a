#pragma once

#include "platform/Messages.h"
#include "platform/PlatformResult.h"
#include "platform/Window.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Dialogs built from templates, and the dialog manager's keyboard handling.
//
// A template is plain data (resources/ holds one per screen). Its positions and sizes are in
// dialog units of the template font: x pixels = du * 12 / 4, y pixels = du * 24 / 8, relative to
// the owner's client area. A dialog owned by a window with a host window is a pop-up drawn into
// that host window; it keeps a surface of its own for what the program draws on it, and its
// controls paint over that surface.
//
// Keyboard handling (IsDialogMessage, also inside the modal loop), for key-downs in the dialog:
// - the message filter sees the message first (code MSGF_DIALOGBOX) and may consume it;
// - Tab / Shift+Tab move the focus to the next / previous enabled, visible tab stop, in
//   template order, wrapping; tabbing into an edit selects its text;
// - Enter sends WM_COMMAND with the id of the focused push button, else of the default push
//   button, else IDOK; nothing when that button is disabled. Enter never reaches an edit;
// - Escape sends WM_COMMAND IDCANCEL;
// - the arrow keys go to a control that wants them (edits, list boxes); otherwise they move the
//   focus within the control's group (Up/Left back, Down/Right on, wrapping), and a radio
//   button reached that way is checked and its group's others are unchecked;
// - every other message of the dialog or its controls is translated and dispatched.
// The push button that Enter would press shows the heavy default frame.
//
// A group runs from an item with `group` to the item before the next one with `group`; the
// first item starts a group too.

namespace pb {

enum class DialogItemKind {
    PushButton,
    DefaultPushButton,
    AutoRadioButton,
    GroupBox,
    LeftText,
    Edit,
    ListBox,
};

// Styles of the controls, for DialogItem::style.
// Edits.
inline constexpr uint32_t ES_LEFT = 0x0000;
inline constexpr uint32_t ES_CENTER = 0x0001;
inline constexpr uint32_t ES_RIGHT = 0x0002;
inline constexpr uint32_t ES_MULTILINE = 0x0004;
inline constexpr uint32_t ES_AUTOVSCROLL = 0x0040;
inline constexpr uint32_t ES_AUTOHSCROLL = 0x0080;
// List boxes.
inline constexpr uint32_t LBS_NOTIFY = 0x0001;
inline constexpr uint32_t LBS_SORT = 0x0002;
inline constexpr uint32_t LBS_USETABSTOPS = 0x0080;
inline constexpr uint32_t LBS_NOINTEGRALHEIGHT = 0x0100;
// Buttons (the dialog sets these from the item kind).
inline constexpr uint32_t BS_PUSHBUTTON = 0x0000;
inline constexpr uint32_t BS_DEFPUSHBUTTON = 0x0001;
inline constexpr uint32_t BS_GROUPBOX = 0x0007;
inline constexpr uint32_t BS_AUTORADIOBUTTON = 0x0009;
inline constexpr uint32_t BS_TYPEMASK = 0x000F;
// Static texts.
inline constexpr uint32_t SS_LEFT = 0x0000;
// Shared: WS_BORDER (edits and list boxes draw a sunken edge), WS_VSCROLL and WS_HSCROLL
// (scroll bars) from platform/Window.h.

struct DialogItem {
    DialogItemKind kind = DialogItemKind::LeftText;
    int32_t id = -1;
    std::string text;
    int32_t x = 0;
    int32_t y = 0;
    int32_t cx = 0;
    int32_t cy = 0;
    // The kind's own styles (ES_, LBS_) and WS_BORDER, WS_VSCROLL, WS_HSCROLL.
    uint32_t style = 0;
    bool tabStop = false;
    bool group = false;
    bool disabled = false;
};

struct DialogTemplate {
    // WS_POPUP, WS_VISIBLE, WS_CAPTION, WS_BORDER... as the old templates had them.
    uint32_t style = WS_POPUP | WS_VISIBLE;
    int32_t x = 0;
    int32_t y = 0;
    int32_t cx = 0;
    int32_t cy = 0;
    std::string caption;
    std::string fontName = "Helv";
    int32_t fontPoints = 14;
    std::vector<DialogItem> items;
};

// Base units of the template font, and of the system font (what the old desktop answered for
// its dialog base units, used for the main window's place and size).
inline constexpr int32_t DIALOG_BASE_UNIT_X = 12;
inline constexpr int32_t DIALOG_BASE_UNIT_Y = 24;
inline constexpr int32_t SYSTEM_BASE_UNIT_X = 8;
inline constexpr int32_t SYSTEM_BASE_UNIT_Y = 16;
// The system font's base units (8 x 16).
Size GetDialogBaseUnits();
// A dialog unit is a quarter of the template font's base width and an eighth of its height.
inline constexpr int32_t DIALOG_UNIT_PIXELS_X = DIALOG_BASE_UNIT_X / 4;
inline constexpr int32_t DIALOG_UNIT_PIXELS_Y = DIALOG_BASE_UNIT_Y / 8;
constexpr int32_t DialogUnitsToPixelsX(int32_t units) {
    return units * DIALOG_UNIT_PIXELS_X;
}
constexpr int32_t DialogUnitsToPixelsY(int32_t units) {
    return units * DIALOG_UNIT_PIXELS_Y;
}
// The fewest dialog units that cover so many pixels.
constexpr int32_t DialogUnitsCoveringX(int32_t pixels) {
    return (pixels + DIALOG_UNIT_PIXELS_X - 1) / DIALOG_UNIT_PIXELS_X;
}
constexpr int32_t DialogUnitsCoveringY(int32_t pixels) {
    return (pixels + DIALOG_UNIT_PIXELS_Y - 1) / DIALOG_UNIT_PIXELS_Y;
}
// A template rectangle in pixels.
constexpr Rect DialogUnitsToPixels(int32_t x, int32_t y, int32_t cx, int32_t cy) {
    return Rect::FromSize(DialogUnitsToPixelsX(x), DialogUnitsToPixelsY(y),
                          DialogUnitsToPixelsX(cx), DialogUnitsToPixelsY(cy));
}
// The font a template's name and size stand for ("Helv" 14: the swiss dialog font whose base
// units are 12 x 24).
PlatformResult<Font> DialogFont(std::string_view fontName, int32_t points);

// Makes the dialog and its controls, sends WM_INITDIALOG (initParam in lParam), gives the first
// tab stop the focus when that answers 1, and shows the dialog when the template says visible.
// Fails when the owner does not exist, a control class is missing or the template is empty of
// size. The procedure may destroy the dialog during WM_INITDIALOG; the result is then an error.
PlatformResult<WindowId> CreateDialogFromTemplate(const DialogTemplate& dialogTemplate,
                                                  WindowId owner, DialogProcedure procedure,
                                                  LParam initParam = 0);
// Runs the dialog modally: the owner is disabled, and a loop of its own runs (with the filter
// and keyboard handling for the dialog; every other window's messages, the owner's moves,
// sizes, paints and activations included, are dispatched as usual) until EndDialog. Answers
// EndDialog's value. A quit message ends the dialog with IDCANCEL and is posted again for the
// loop outside. Fails as CreateDialogFromTemplate, with Stalled when the backend says no input
// can ever arrive, and with NoSuchWindow when the dialog was destroyed without EndDialog.
PlatformResult<intptr_t> DialogBoxFromTemplate(const DialogTemplate& dialogTemplate, WindowId owner,
                                               DialogProcedure procedure, LParam initParam = 0);
// Ends a modal dialog with the value: the loop ends once the current message is handled and
// the dialog is destroyed. Fails with NotModal for a modeless dialog (which its procedure
// destroys with DestroyWindow) and NoSuchWindow.
PlatformStatus EndDialog(WindowId dialog, intptr_t result);
bool IsDialog(WindowId window);

// The keyboard handling described above, for messages of the dialog and its controls: answers
// true when it handled the message (dispatching it included), false when the message belongs
// elsewhere or the dialog does not exist.
bool IsDialogMessage(WindowId dialog, Message& message);

// The control of the dialog with the id; 0 when there is none.
WindowId GetDialogItem(WindowId dialog, int32_t id);
// False when the control does not exist.
bool SetDialogItemText(WindowId dialog, int32_t id, std::string_view text);
std::optional<std::string> GetDialogItemText(WindowId dialog, int32_t id);
// Checks checkId and unchecks the other buttons firstId..lastId of the dialog.
bool CheckRadioButton(WindowId dialog, int32_t firstId, int32_t lastId, int32_t checkId);
bool CheckDialogButton(WindowId dialog, int32_t id, bool checked);
// Empty when the control does not exist.
std::optional<bool> IsDialogButtonChecked(WindowId dialog, int32_t id);
std::optional<LResult> SendDialogItemMessage(WindowId dialog, int32_t id, MessageId message,
                                             WParam wParam, LParam lParam);
enum class Direction { Forward, Backward };
// The next enabled, visible tab stop after control (wrapping); control 0 gives the first.
WindowId GetNextDialogTabItem(WindowId dialog, WindowId control, Direction direction);
// The next enabled, visible control of control's group that can take the focus (wrapping).
WindowId GetNextDialogGroupItem(WindowId dialog, WindowId control, Direction direction);
// The default procedure of dialogs: a dialog procedure's unhandled messages end up here.
LResult DefDialogProcedure(WindowId dialog, MessageId message, WParam wParam, LParam lParam);

} // namespace pb
