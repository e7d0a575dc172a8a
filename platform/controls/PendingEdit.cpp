// PLACEHOLDER, built only while platform/controls/Edit*.cpp does not exist (platform/
// CMakeLists.txt takes the real files once they are there). It registers the class name so
// that dialogs holding this control can be built; its windows keep their text and draw
// nothing. None of the calls of Edit.h is implemented here.

#include "platform/controls/Control.h"

#include <string>

namespace pb {

PlatformStatus RegisterEditClass() {
    WindowClass placeholder;
    placeholder.name = std::string(EDIT_CLASS);
    placeholder.procedure = [](WindowId window, MessageId message, WParam wParam,
                               LParam lParam) -> LResult {
        return message == WM_GETDLGCODE ? (DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS)
                                        : DefWindowProcedure(window, message, wParam, lParam);
    };
    return RegisterWindowClass(std::move(placeholder));
}

} // namespace pb
