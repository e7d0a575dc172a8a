#include "platform/controls/Control.h"

namespace pb {

std::optional<LResult> NotifyParent(WindowId control, uint16_t code) {
    const std::optional<int32_t> id = GetWindowId(control);
    const WindowId parent = GetParent(control);
    if (!id || parent == NO_WINDOW) {
        return std::nullopt;
    }
    return SendMessage(parent, WM_COMMAND, static_cast<WParam>(static_cast<uint16_t>(*id)),
                       MakeLong(ControlHandleWord(control), code));
}

} // namespace pb
