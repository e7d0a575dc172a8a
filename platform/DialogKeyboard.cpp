/*
 * Decides which keys a dialog takes for itself and where they move the focus. IsDialogMessage
 * offers a message to the filter, then a key-down to HandleDialogKey, and dispatches what neither
 * took. Tab and the arrows both end in Walk, a circular search over a list of sibling windows,
 * with tests that look at a candidate's styles, enabled state and dialog code. No position is
 * stored between keys: a move starts from the current focus and reads the children afresh, so
 * controls may come, go or change state in between.
 */
#include "platform/Dialog.h"
#include "platform/DialogInternal.h"
#include "platform/controls/Control.h"

#include <algorithm>
#include <vector>

namespace pb {

namespace {

// The handles are copied out first, so tests that send messages run over a fixed list and not over
// live sibling links.
std::vector<WindowId> ChildrenOf(WindowId dialog) {
    std::vector<WindowId> children;
    for (WindowId child = GetFirstChild(dialog); child != NO_WINDOW;
         child = GetNextSibling(child)) {
        children.push_back(child);
    }
    return children;
}

bool HasStyle(WindowId window, uint32_t style) {
    // True when at least one of the given bits is set; a window without a style to read has none.
    return (GetWindowStyle(window).value_or(0) & style) != 0;
}

LResult DialogCode(WindowId control) {
    // No answer counts as 0, so such a control is not ruled out as static and claims no arrow
    // keys.
    return SendMessage(control, WM_GETDLGCODE, 0, 0).value_or(0);
}

// Shown by itself (its dialog may not be shown yet) and enabled.
bool IsReachable(WindowId control) {
    return HasStyle(control, WS_VISIBLE) && IsWindowEnabled(control);
}

bool CanTakeFocus(WindowId control) {
    return IsReachable(control) && (DialogCode(control) & DLGC_STATIC) == 0;
}

bool IsAutoRadio(WindowId control) {
    return core::ButtonKind(control) == BS_AUTORADIOBUTTON;
}

bool IsChecked(WindowId button) {
    return SendMessage(button, BM_GETCHECK, 0, 0).value_or(BST_UNCHECKED) == BST_CHECKED;
}

// The checked button of a radio group is the group's one tab stop, so Tab reaches the choice
// made and the arrows change it; a group with nothing checked keeps the stops it was given.
bool IsTabStop(WindowId control) {
    if (!IsAutoRadio(control)) {
        return HasStyle(control, WS_TABSTOP);
    }
    // A checked radio button is a stop even without WS_TABSTOP, since the check can move to a
    // button that lacks the style.
    if (IsChecked(control)) {
        return true;
    }
    const std::vector<WindowId> group = core::GroupMembers(control);
    const bool isAnyChecked = std::any_of(group.begin(), group.end(), [](WindowId member) {
        return IsAutoRadio(member) && IsChecked(member);
    });
    return !isAnyChecked && HasStyle(control, WS_TABSTOP);
}

// Walks the list from the item at start (excluded) in the direction, wrapping, and answers
// the first that passes; start -1 begins before the first item going forward and after the
// last going backward.
template <typename Test>
WindowId Walk(const std::vector<WindowId>& items, std::ptrdiff_t start, Direction direction,
              Test passes) {
    const auto count = static_cast<std::ptrdiff_t>(items.size());
    if (count == 0) {
        return NO_WINDOW;
    }
    // Going back is a step of count - 1 modulo count, which keeps the index from turning negative:
    // with 4 items, from 0 the walk visits 3, 2, 1 and then 0 again. The start item comes last and
    // can be its own answer.
    const std::ptrdiff_t step = direction == Direction::Forward ? 1 : count - 1;
    // Without a start the walk stands one step before its first item: with 4 items, at 3 going
    // forward so that 0 is tested first, and at 0 going backward so that 3 is.
    std::ptrdiff_t at = start >= 0 ? start : (direction == Direction::Forward ? count - 1 : 0);
    for (std::ptrdiff_t visited = 0; visited < count; ++visited) {
        at = (at + step) % count;
        if (passes(items[static_cast<size_t>(at)])) {
            return items[static_cast<size_t>(at)];
        }
    }
    return NO_WINDOW;
}

std::ptrdiff_t IndexOf(const std::vector<WindowId>& items, WindowId item) {
    const auto found = std::find(items.begin(), items.end(), item);
    return found == items.end() ? -1 : found - items.begin();
}

void SendCommand(WindowId dialog, int32_t id) {
    // A missing control does not stop the command, so Escape sends IDCANCEL even in a dialog with
    // no such button.
    const WindowId button = GetDialogItem(dialog, id);
    // A disabled button cannot be pressed from the keyboard either.
    if (button != NO_WINDOW && !IsWindowEnabled(button)) {
        return;
    }
    SendMessage(dialog, WM_COMMAND, static_cast<WParam>(id),
                MakeLong(ControlHandleWord(button), BN_CLICKED));
}

WindowId FocusIn(WindowId dialog) {
    const WindowId focus = GetFocus();
    return core::DialogOf(focus) == dialog ? focus : NO_WINDOW;
}

bool MoveInGroup(WindowId dialog, WindowId focus, Direction direction) {
    const WindowId next = GetNextDialogGroupItem(dialog, focus, direction);
    // The arrow is used up even when there is nowhere to go.
    if (next == NO_WINDOW || next == focus) {
        return true;
    }
    core::DialogSetFocus(next);
    // Setting the focus can run handlers that move it elsewhere, so the click that checks the
    // button is sent only when the focus really arrived.
    if (IsAutoRadio(next) && GetFocus() == next) {
        SendMessage(next, BM_CLICK, 0, 0);
    }
    return true;
}

// The dialog's own keys; false for a key the focused control should have.
bool HandleDialogKey(WindowId dialog, const Message& message) {
    const WindowId focus = FocusIn(dialog);
    switch (message.wParam) {
    case VK_TAB: {
        const Direction direction =
            (message.modifiers & MK_SHIFT) != 0 ? Direction::Backward : Direction::Forward;
        if (const WindowId next = GetNextDialogTabItem(dialog, focus, direction)) {
            core::DialogSetFocus(next);
        }
        return true;
    }
    case VK_RETURN:
        SendCommand(dialog, core::EnterCommandId(dialog));
        return true;
    case VK_ESCAPE:
        SendCommand(dialog, IDCANCEL);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        // Answering false lets IsDialogMessage dispatch the key as an ordinary message.
        if (focus == NO_WINDOW || (DialogCode(focus) & (DLGC_WANTARROWS | DLGC_WANTALLKEYS))) {
            return false;
        }
        const bool isBack = message.wParam == VK_LEFT || message.wParam == VK_UP;
        return MoveInGroup(dialog, focus, isBack ? Direction::Backward : Direction::Forward);
    }
    default:
        return false;
    }
}

bool BelongsTo(WindowId dialog, WindowId window) {
    for (WindowId at = window; at != NO_WINDOW; at = GetParent(at)) {
        if (at == dialog) {
            return true;
        }
    }
    return false;
}

} // namespace

WindowId GetNextDialogTabItem(WindowId dialog, WindowId control, Direction direction) {
    const std::vector<WindowId> children = ChildrenOf(dialog);
    // A control not in the list gives index -1, hence the first stop going forward or the last
    // going backward.
    return Walk(children, IndexOf(children, control), direction,
                [](WindowId child) { return IsTabStop(child) && IsReachable(child); });
}

WindowId GetNextDialogGroupItem(WindowId dialog, WindowId control, Direction direction) {
    if (GetParent(control) != dialog) {
        return NO_WINDOW;
    }
    const std::vector<WindowId> group = core::GroupMembers(control);
    // Within a group of radio buttons the arrows stay on the radio buttons.
    const bool isRadio = IsAutoRadio(control);
    const WindowId next = Walk(group, IndexOf(group, control), direction, [&](WindowId item) {
        return CanTakeFocus(item) && (!isRadio || IsAutoRadio(item));
    });
    // No match answers the control itself, which MoveInGroup takes as staying put.
    return next == NO_WINDOW ? control : next;
}

bool IsDialogMessage(WindowId dialog, Message& message) {
    if (!IsWindow(dialog) || !BelongsTo(dialog, message.window)) {
        return false;
    }
    const core::DialogData* data = core::FindDialogData(dialog);
    if (CallMessageFilter(data != nullptr ? data->filterCode : MSGF_DIALOGBOX, message)) {
        return true;
    }
    if (message.message == WM_KEYDOWN && HandleDialogKey(dialog, message)) {
        return true;
    }
    TranslateMessage(message);
    DispatchMessage(message);
    return true;
}

namespace core {

void DialogSetFocus(WindowId control) {
    SetFocus(control);
    // The selection is set only when the control kept the focus and reports that it understands
    // EM_SETSEL; 0 to -1 selects the whole text.
    if (GetFocus() == control && (DialogCode(control) & DLGC_HASSETSEL) != 0) {
        SendMessage(control, EM_SETSEL, 0, -1);
    }
}

std::vector<WindowId> GroupMembers(WindowId control) {
    const std::vector<WindowId> siblings = ChildrenOf(GetParent(control));
    const std::ptrdiff_t at = IndexOf(siblings, control);
    if (at < 0) {
        return {};
    }
    std::ptrdiff_t first = at;
    // Stops at the nearest WS_GROUP at or before the control, or at the first sibling. With
    // WS_GROUP on items 0 and 3 of 6, item 4 gives the range 3 to 5 and item 1 gives 0 to 2.
    while (first > 0 && !HasStyle(siblings[static_cast<size_t>(first)], WS_GROUP)) {
        --first;
    }
    auto last = static_cast<std::ptrdiff_t>(siblings.size());
    for (std::ptrdiff_t i = at + 1; i < last; ++i) {
        if (HasStyle(siblings[static_cast<size_t>(i)], WS_GROUP)) {
            // Lowering the bound to i also ends the loop, and leaves the next group's first item
            // out.
            last = i;
        }
    }
    return {siblings.begin() + first, siblings.begin() + last};
}

} // namespace core

} // namespace pb
