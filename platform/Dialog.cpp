#include "platform/Dialog.h"

#include "platform/DialogInternal.h"
#include "platform/PlatformState.h"
#include "platform/controls/Control.h"

#include <string>
#include <utility>

namespace pb {

using core::DialogData;
using core::FindDialogData;

namespace {

struct ControlClass {
    std::string_view name;
    uint32_t style;
};

ControlClass ClassOf(DialogItemKind kind) {
    switch (kind) {
    case DialogItemKind::PushButton:
        return {BUTTON_CLASS, BS_PUSHBUTTON};
    case DialogItemKind::DefaultPushButton:
        return {BUTTON_CLASS, BS_DEFPUSHBUTTON};
    case DialogItemKind::AutoRadioButton:
        return {BUTTON_CLASS, BS_AUTORADIOBUTTON};
    case DialogItemKind::GroupBox:
        return {BUTTON_CLASS, BS_GROUPBOX};
    case DialogItemKind::Edit:
        return {EDIT_CLASS, 0};
    case DialogItemKind::ListBox:
        return {LISTBOX_CLASS, 0};
    case DialogItemKind::LeftText:
        break;
    }
    return {STATIC_CLASS, SS_LEFT};
}

uint32_t ItemStyle(const DialogItem& item, uint32_t classStyle) {
    return WS_CHILD | WS_VISIBLE | classStyle | item.style | (item.tabStop ? WS_TABSTOP : 0) |
           (item.group ? WS_GROUP : 0) | (item.disabled ? WS_DISABLED : 0);
}

PlatformStatus CreateItem(WindowId dialog, const DialogItem& item, const Font& font) {
    const ControlClass control = ClassOf(item.kind);
    WindowCreation creation;
    creation.className = control.name;
    creation.text = item.text;
    creation.style = ItemStyle(item, control.style);
    creation.rect = DialogUnitsToPixels(item.x, item.y, item.cx, item.cy);
    creation.parent = dialog;
    creation.id = item.id;
    creation.font = font;
    PlatformResult<WindowId> created = CreateWindow(creation);
    if (!created) {
        return core::MakeError(created.Error().code,
                               "control " + std::to_string(item.id) +
                                   " of the dialog: " + created.Error().message);
    }
    return PlatformStatus::Ok();
}

int32_t DefaultIdOf(const DialogTemplate& dialogTemplate) {
    for (const DialogItem& item : dialogTemplate.items) {
        if (item.kind == DialogItemKind::DefaultPushButton) {
            return item.id;
        }
    }
    return 0;
}

// Template rectangles are relative to the owner's client area; a dialog with a caption is a
// top-level window and its template size is its client area.
Rect DialogRect(const DialogTemplate& dialogTemplate, WindowId owner) {
    Rect rect = DialogUnitsToPixels(dialogTemplate.x, dialogTemplate.y, dialogTemplate.cx,
                                    dialogTemplate.cy);
    if ((dialogTemplate.style & WS_CAPTION) != WS_CAPTION) {
        return rect;
    }
    const Point base = ClientToScreen(owner, {0, 0}).value_or(Point{});
    return {base.x + rect.left - CLIENT_OFFSET.x, base.y + rect.top - CLIENT_OFFSET.y,
            base.x + rect.right + FRAME_WIDTH, base.y + rect.bottom + FRAME_WIDTH};
}

enum class DialogMode { Modeless, Modal };

PlatformResult<WindowId> MakeDialogWindow(const DialogTemplate& dialogTemplate, WindowId owner,
                                          DialogProcedure procedure, DialogMode mode) {
    PlatformResult<Font> font = DialogFont(dialogTemplate.fontName, dialogTemplate.fontPoints);
    if (!font) {
        return font.Error();
    }
    WindowCreation creation;
    creation.className = DIALOG_CLASS;
    creation.text = dialogTemplate.caption;
    creation.style = dialogTemplate.style & ~WS_VISIBLE;
    creation.rect = DialogRect(dialogTemplate, owner);
    creation.owner = owner;
    creation.font = font.Value();
    PlatformResult<WindowId> dialog = CreateWindow(creation);
    if (!dialog) {
        return dialog.Error();
    }
    auto data = std::make_unique<DialogData>();
    data->procedure = std::move(procedure);
    data->defaultId = DefaultIdOf(dialogTemplate);
    data->isModal = mode == DialogMode::Modal;
    SetWindowData(dialog.Value(), std::move(data));
    for (const DialogItem& item : dialogTemplate.items) {
        if (PlatformStatus status = CreateItem(dialog.Value(), item, font.Value()); !status) {
            DestroyWindow(dialog.Value());
            return status.Error();
        }
    }
    return dialog;
}

PlatformResult<WindowId> BuildDialog(const DialogTemplate& dialogTemplate, WindowId owner,
                                     DialogProcedure procedure, LParam initParam, DialogMode mode) {
    if (!IsPlatformStarted()) {
        return core::MakeError(PlatformErrorCode::NotStarted, "the window system is not started");
    }
    if (dialogTemplate.cx <= 0 || dialogTemplate.cy <= 0) {
        return core::MakeError(PlatformErrorCode::BadArguments, "the dialog template has no size");
    }
    if (owner != NO_WINDOW && !IsWindow(owner)) {
        return core::MakeError(PlatformErrorCode::NoSuchWindow,
                               "the dialog's owner does not exist");
    }
    PlatformResult<WindowId> made =
        MakeDialogWindow(dialogTemplate, owner, std::move(procedure), mode);
    if (!made) {
        return made;
    }
    const WindowId dialog = made.Value();
    const WindowId first = GetNextDialogTabItem(dialog, NO_WINDOW, Direction::Forward);
    const LResult wantsFocus = SendMessage(dialog, WM_INITDIALOG, first, initParam).value_or(0);
    if (!IsWindow(dialog)) {
        return core::MakeError(PlatformErrorCode::NoSuchWindow,
                               "the dialog was destroyed during its initialisation");
    }
    if (wantsFocus != 0 && first != NO_WINDOW) {
        core::DialogSetFocus(first);
    }
    if ((dialogTemplate.style & WS_VISIBLE) != 0 && IsWindow(dialog)) {
        ShowWindow(dialog, ShowCommand::Show);
    }
    return dialog;
}

// One message of the modal loop; false when the loop must end.
bool RunModalStep(WindowId dialog, PlatformResult<intptr_t>& outcome) {
    Message message;
    if (!GetMessage(message)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int32_t>(message.wParam));
            outcome = intptr_t{IDCANCEL};
        } else {
            outcome = PlatformLastError();
        }
        return false;
    }
    if (!IsDialogMessage(dialog, message)) {
        TranslateMessage(message);
        DispatchMessage(message);
    }
    const DialogData* data = FindDialogData(dialog);
    if (data == nullptr) {
        outcome = core::MakeError(PlatformErrorCode::NoSuchWindow,
                                  "the modal dialog was destroyed before it ended");
        return false;
    }
    if (data->isEnded) {
        outcome = data->result;
        return false;
    }
    return true;
}

LResult DialogWindowProcedure(WindowId dialog, MessageId message, WParam wParam, LParam lParam) {
    // The window record (and so this data) lives until the call returns, even if the
    // procedure destroys the dialog.
    if (DialogData* data = FindDialogData(dialog); data != nullptr && data->procedure) {
        const LResult handled = data->procedure(dialog, message, wParam, lParam);
        if (message == WM_INITDIALOG || handled != 0) {
            return handled;
        }
    }
    return DefDialogProcedure(dialog, message, wParam, lParam);
}

LResult CommandParam(WindowId dialog, int32_t id) {
    return MakeLong(ControlHandleWord(GetChildById(dialog, id)), BN_CLICKED);
}

WindowId NextControlFor(WindowId dialog, WParam wParam, LParam lParam) {
    if (LoWord(lParam) != 0) {
        return static_cast<WindowId>(wParam);
    }
    const WindowId focus = core::DialogOf(GetFocus()) == dialog ? GetFocus() : NO_WINDOW;
    return GetNextDialogTabItem(dialog, focus,
                                wParam == 0 ? Direction::Forward : Direction::Backward);
}

void ApplyDefaultLook(WindowId dialog, WindowId focus);

LResult SetDefaultId(WindowId dialog, WParam wParam) {
    DialogData* data = FindDialogData(dialog);
    if (data == nullptr) {
        return 0;
    }
    data->defaultId = static_cast<int32_t>(wParam);
    ApplyDefaultLook(dialog, GetFocus());
    return 1;
}

void ApplyDefaultLook(WindowId dialog, WindowId focus) {
    const DialogData* data = FindDialogData(dialog);
    if (data == nullptr) {
        return;
    }
    const bool isFocusOnPushButton = core::DialogOf(focus) == dialog && core::IsPushButton(focus);
    const int32_t defaultId = data->defaultId;
    for (WindowId child = GetFirstChild(dialog); child != NO_WINDOW;
         child = GetNextSibling(child)) {
        if (!core::IsPushButton(child)) {
            continue;
        }
        const bool isDefault =
            isFocusOnPushButton ? child == focus : GetWindowId(child) == defaultId;
        const uint32_t wanted = isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if (core::ButtonKind(child) != wanted) {
            SendMessage(child, BM_SETSTYLE, wanted, 1);
        }
    }
}

} // namespace

PlatformResult<Font> DialogFont(std::string_view fontName, int32_t points) {
    // 14 points of the old dialog font make a 24-pixel cell: base units 12 x 24.
    FontRequest request;
    request.height = points * DIALOG_BASE_UNIT_Y / 14;
    request.weight = FONT_WEIGHT_NORMAL;
    request.family = FontFamily::Swiss;
    request.faceName = std::string(fontName);
    GraphicsResult<Font> font = Font::Create(request);
    if (!font) {
        return core::MakeError(PlatformErrorCode::BackendFailed,
                               "no dialog font: " + font.Error().message);
    }
    return font.Value();
}

Size GetDialogBaseUnits() {
    return {SYSTEM_BASE_UNIT_X, SYSTEM_BASE_UNIT_Y};
}

PlatformResult<WindowId> CreateDialogFromTemplate(const DialogTemplate& dialogTemplate,
                                                  WindowId owner, DialogProcedure procedure,
                                                  LParam initParam) {
    return BuildDialog(dialogTemplate, owner, std::move(procedure), initParam,
                       DialogMode::Modeless);
}

PlatformResult<intptr_t> DialogBoxFromTemplate(const DialogTemplate& dialogTemplate, WindowId owner,
                                               DialogProcedure procedure, LParam initParam) {
    const bool wasOwnerEnabled = IsWindowEnabled(owner);
    if (wasOwnerEnabled) {
        EnableWindow(owner, false);
    }
    PlatformResult<WindowId> made =
        BuildDialog(dialogTemplate, owner, std::move(procedure), initParam, DialogMode::Modal);
    PlatformResult<intptr_t> outcome = intptr_t{-1};
    if (!made) {
        outcome = made.Error();
    } else {
        const DialogData* data = FindDialogData(made.Value());
        if (data != nullptr && data->isEnded) {
            outcome = data->result;
        } else {
            while (RunModalStep(made.Value(), outcome)) {
            }
        }
    }
    // The owner comes back before the dialog goes, so the focus has somewhere to return to.
    if (wasOwnerEnabled) {
        EnableWindow(owner, true);
    }
    if (made) {
        DestroyWindow(made.Value());
    }
    return outcome;
}

PlatformStatus EndDialog(WindowId dialog, intptr_t result) {
    DialogData* data = FindDialogData(dialog);
    if (data == nullptr) {
        return core::MakeError(PlatformErrorCode::NoSuchWindow, "no such dialog");
    }
    if (!data->isModal) {
        return core::MakeError(PlatformErrorCode::NotModal,
                               "EndDialog on a modeless dialog: destroy it instead");
    }
    data->isEnded = true;
    data->result = result;
    return PlatformStatus::Ok();
}

bool IsDialog(WindowId window) {
    return FindDialogData(window) != nullptr;
}

WindowId GetDialogItem(WindowId dialog, int32_t id) {
    return GetChildById(dialog, id);
}

bool SetDialogItemText(WindowId dialog, int32_t id, std::string_view text) {
    const WindowId item = GetDialogItem(dialog, id);
    return item != NO_WINDOW && SetWindowText(item, text);
}

std::optional<std::string> GetDialogItemText(WindowId dialog, int32_t id) {
    const WindowId item = GetDialogItem(dialog, id);
    return item == NO_WINDOW ? std::nullopt : GetWindowText(item);
}

bool CheckRadioButton(WindowId dialog, int32_t firstId, int32_t lastId, int32_t checkId) {
    if (GetDialogItem(dialog, checkId) == NO_WINDOW) {
        return false;
    }
    for (WindowId child = GetFirstChild(dialog); child != NO_WINDOW;
         child = GetNextSibling(child)) {
        const int32_t id = GetWindowId(child).value_or(0);
        if (id >= firstId && id <= lastId) {
            SendMessage(child, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    return true;
}

bool CheckDialogButton(WindowId dialog, int32_t id, bool checked) {
    return SendDialogItemMessage(dialog, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0)
        .has_value();
}

std::optional<bool> IsDialogButtonChecked(WindowId dialog, int32_t id) {
    const std::optional<LResult> check = SendDialogItemMessage(dialog, id, BM_GETCHECK, 0, 0);
    return check ? std::optional<bool>(*check == BST_CHECKED) : std::nullopt;
}

std::optional<LResult> SendDialogItemMessage(WindowId dialog, int32_t id, MessageId message,
                                             WParam wParam, LParam lParam) {
    const WindowId item = GetDialogItem(dialog, id);
    return item == NO_WINDOW ? std::nullopt : SendMessage(item, message, wParam, lParam);
}

LResult DefDialogProcedure(WindowId dialog, MessageId message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_CLOSE:
        PostMessage(dialog, WM_COMMAND, IDCANCEL, CommandParam(dialog, IDCANCEL));
        return 0;
    case WM_NEXTDLGCTL:
        if (const WindowId next = NextControlFor(dialog, wParam, lParam); next != NO_WINDOW) {
            core::DialogSetFocus(next);
        }
        return 0;
    case DM_GETDEFID: {
        const DialogData* data = FindDialogData(dialog);
        return data == nullptr || data->defaultId == 0
                   ? 0
                   : MakeLong(static_cast<uint16_t>(data->defaultId), DC_HASDEFID);
    }
    case DM_SETDEFID:
        return SetDefaultId(dialog, wParam);
    case WM_SETFOCUS: {
        const DialogData* data = FindDialogData(dialog);
        WindowId back =
            data != nullptr && IsWindowEnabled(data->lastFocus) ? data->lastFocus : NO_WINDOW;
        if (back == NO_WINDOW) {
            back = GetNextDialogTabItem(dialog, NO_WINDOW, Direction::Forward);
        }
        if (back != NO_WINDOW) {
            core::DialogSetFocus(back);
        }
        return 0;
    }
    default:
        return DefWindowProcedure(dialog, message, wParam, lParam);
    }
}

namespace core {

DialogData* FindDialogData(WindowId dialog) {
    return GetWindowDataAs<DialogData>(dialog);
}

bool SetDialogFilterCode(WindowId dialog, int32_t code) {
    DialogData* data = FindDialogData(dialog);
    if (data == nullptr) {
        return false;
    }
    data->filterCode = code;
    return true;
}

WindowId DialogOf(WindowId control) {
    const WindowId parent = GetParent(control);
    return parent != NO_WINDOW && FindDialogData(parent) != nullptr ? parent : NO_WINDOW;
}

std::optional<uint32_t> ButtonKind(WindowId window) {
    if (GetClassName(window) != std::optional<std::string>(BUTTON_CLASS)) {
        return std::nullopt;
    }
    return GetWindowStyle(window).value_or(0) & BS_TYPEMASK;
}

bool IsPushButton(WindowId window) {
    const std::optional<uint32_t> kind = ButtonKind(window);
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

int32_t EnterCommandId(WindowId dialog) {
    const WindowId focus = GetFocus();
    if (DialogOf(focus) == dialog && IsPushButton(focus)) {
        return GetWindowId(focus).value_or(IDOK);
    }
    const DialogData* data = FindDialogData(dialog);
    if (data != nullptr && data->defaultId != 0 && GetChildById(dialog, data->defaultId)) {
        return data->defaultId;
    }
    return IDOK;
}

void OnFocusChanged(WindowId oldFocus, WindowId newFocus) {
    const WindowId dialog = DialogOf(newFocus);
    if (dialog == NO_WINDOW) {
        return;
    }
    if (DialogData* data = FindDialogData(dialog)) {
        data->lastFocus = newFocus;
    }
    if (DialogOf(oldFocus) != dialog || IsPushButton(oldFocus) || IsPushButton(newFocus)) {
        ApplyDefaultLook(dialog, newFocus);
    }
}

PlatformStatus RegisterDialogClass() {
    WindowClass dialogClass;
    dialogClass.name = std::string(DIALOG_CLASS);
    dialogClass.procedure = DialogWindowProcedure;
    dialogClass.background = WHITE;
    return RegisterWindowClass(std::move(dialogClass));
}

} // namespace core

} // namespace pb
