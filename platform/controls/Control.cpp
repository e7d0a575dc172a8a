/*
 * Holds what the controls share: reporting to the parent, answering focus requests and choosing
 * the border.
 */
#include "platform/controls/Control.h"

namespace pb {

std::optional<LResult> NotifyParent(WindowId control, uint16_t code) {
    const std::optional<int32_t> id = GetWindowId(control);
    const WindowId parent = GetParent(control);
    if (!id || parent == NO_WINDOW) {
        return std::nullopt;
    }
    // The id is cut to 16 bits, so -1 arrives as 65535. The handle is cut too: control 0x12345
    // arrives as 0x2345.
    return SendMessage(parent, WM_COMMAND, static_cast<WParam>(static_cast<uint16_t>(*id)),
                       MakeLong(ControlHandleWord(control), code));
}

bool TakeFocusAskedForItself(WindowId control, WParam previous) {
    if (previous != control) {
        return false;
    }
    // Skipping SetFocus when the control already has the focus avoids a needless second request;
    // the message still counts as handled.
    if (GetFocus() != control) {
        SetFocus(control);
    }
    return true;
}

Rect InsideOfBorder(const Rect& client, uint32_t style) {
    return EdgeOfStyle(style) == EdgeChoice::Sunken ? StylePainter::InsideSunkenEdge(client)
                                                    : client;
}

EdgeChoice EdgeOfStyle(uint32_t style) {
    return (style & WS_BORDER) != 0 ? EdgeChoice::Sunken : EdgeChoice::None;
}

} // namespace pb
