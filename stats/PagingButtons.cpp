#include "stats/PagingButtons.h"

#include "platform/Dialog.h"
#include "stats/StatisticsPage.h"

namespace {

void KeepFocusOnAButton(pb::WindowId screen, const PagingButtons& buttons, pb::WindowId focus) {
    if (focus == pb::NO_WINDOW || pb::GetParent(focus) != screen || pb::IsWindowEnabled(focus)) {
        return;
    }
    const int32_t other =
        pb::GetDialogItem(screen, buttons.backward) == focus ? buttons.forward : buttons.backward;
    pb::WindowId next = pb::GetDialogItem(screen, other);
    if (!pb::IsWindowEnabled(next)) {
        next = pb::GetNextDialogTabItem(screen, focus, pb::Direction::Forward);
    }
    if (next != pb::NO_WINDOW) {
        pb::SendMessage(screen, pb::WM_NEXTDLGCTL, next, 1);
    }
}

} // namespace

void EnablePagingButtons(pb::WindowId screen, const PagingButtons& buttons) {
    const pb::WindowId focus = pb::GetFocus();
    pb::EnableWindow(pb::GetDialogItem(screen, buttons.backward), MoreBackward == MoreRows::Yes);
    pb::EnableWindow(pb::GetDialogItem(screen, buttons.forward), MoreForward == MoreRows::Yes);
    pb::EnableWindow(pb::GetDialogItem(screen, buttons.switchView), PageRowCount != 0);
    KeepFocusOnAButton(screen, buttons, focus);
}
