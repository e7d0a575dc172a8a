#include "screenkit/ScreenState.h"

#include "platform/Messages.h"
#include "platform/graphics/Brush.h"
#include "screenkit/ScreenCodes.h"
#include "state/ProgramValues.h"

ScreenState Screen;

namespace {

[[maybe_unused]] const bool IS_SCREEN_REGISTERED = RegisterProgramValue(Screen);

} // namespace

// The whole window, not only where the screens mean to draw (10, 24 to 620, 420): a text that
// runs past that area, or a window made larger, leaves nothing behind for the next screen. The
// whole-window context clips to the client area, so the frame and caption stay.
bool ClearScreenArea() {
    std::optional<pb::WindowDC> dc = pb::GetWindowDC(MainWindow);
    const std::optional<pb::Rect> outer = pb::GetWindowRect(MainWindow);
    if (!dc || !outer) {
        return false;
    }
    dc->Dc().FillRect({0, 0, outer->Width(), outer->Height()}, pb::Brush::Solid(pb::WHITE));
    return true;
}

bool ReturnToMainMenu(pb::WindowId window) {
    return pb::PostMessage(window, pb::WM_COMMAND, SCREEN_MAIN_MENU, 0);
}
