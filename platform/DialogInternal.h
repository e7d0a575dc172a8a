#pragma once

// What the dialog manager keeps per dialog, and the helpers its files and the buttons share.
// Private to the platform library.

#include "platform/Messages.h"
#include "platform/Window.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pb::core {

struct DialogData final : WindowData {
    DialogProcedure procedure;
    // The default push button's id (DM_SETDEFID); 0 when the dialog has none.
    int32_t defaultId = 0;
    bool isModal = false;
    // What the message filter is told about this dialog's messages: MSGF_DIALOGBOX, or
    // MSGF_MESSAGEBOX for a message box, so a filter can leave those alone.
    int32_t filterCode = MSGF_DIALOGBOX;
    bool isEnded = false;
    intptr_t result = 0;
    // The control that had the focus last, for when the dialog gets it back.
    WindowId lastFocus = NO_WINDOW;
};

DialogData* FindDialogData(WindowId dialog);
// Sets the filter code of a dialog's messages; false when the window is not a dialog.
bool SetDialogFilterCode(WindowId dialog, int32_t code);
// The dialog a control belongs to; 0 when its parent is not a dialog.
WindowId DialogOf(WindowId control);
// Focuses a control as the keyboard handling does: an edit gets its text selected.
void DialogSetFocus(WindowId control);
// The button kind (BS_ value) of a BUTTON window; empty for other windows.
std::optional<uint32_t> ButtonKind(WindowId window);
bool IsPushButton(WindowId window);
// The siblings of a control in its group (itself included), in creation order.
std::vector<WindowId> GroupMembers(WindowId control);
// The id Enter sends in the dialog: the focused push button's, else the default's, else IDOK.
int32_t EnterCommandId(WindowId dialog);

} // namespace pb::core
