/*
 * Holds the behaviour that the graph and the report have in common: loading a page, answering
 * their commands and keeping their buttons in step with the rows. What differs between the two
 * comes in through PagingScreen, whose `draw` is called once the page is in memory.
 */
#include "stats/PagingButtons.h"

#include "platform/Dialog.h"
#include "screenkit/NotSavedMessage.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenProtocol.h"
#include "stats/StatisticsPage.h"

namespace {

// Acts when the focus was on a direct child of the screen that is now disabled. WM_NEXTDLGCTL
// moves the dialog's default button along with the focus, which setting the focus alone would not
// do.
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
    // Read before the buttons change, so that a button going off here can still be recognised as
    // the one that had the focus.
    const pb::WindowId focus = pb::GetFocus();
    pb::EnableWindow(pb::GetDialogItem(screen, buttons.backward), MoreBackward == MoreRows::Yes);
    pb::EnableWindow(pb::GetDialogItem(screen, buttons.forward), MoreForward == MoreRows::Yes);
    pb::EnableWindow(pb::GetDialogItem(screen, buttons.switchView), PageRowCount != 0);
    KeepFocusOnAButton(screen, buttons, focus);
}

void ShowStatisticsPage(pb::WindowId screen, int32_t direction, const PagingScreen& paging) {
    ClearScreenArea();
    LoadStatisticsPageFor(screen, direction);
    paging.draw(screen);
}

bool HandlePagingCommand(pb::WindowId screen, int32_t command, pb::LParam lParam,
                         const PagingScreen& paging) {
    if (command == paging.buttons.backward || command == paging.buttons.forward) {
        RepaintState = Repaint::AfterNext;
        ShowStatisticsPage(
            screen, command == paging.buttons.backward ? PAGE_BACKWARD : PAGE_FORWARD, paging);
    } else if (command == paging.buttons.switchView) {
        GraphWanted = paging.otherView;
        LeaveScreen(screen, paging.otherScreen);
    } else if (command == COMMAND_CLOSE) {
        LeaveScreen(screen, SCREEN_STATISTICS_TYPE);
    } else if (command == COMMAND_REPAINT) {
        // A repaint draws the page already in memory and loads nothing.
        paging.draw(screen);
    } else if (command == COMMAND_PAGE_NOT_READ) {
        SayPageNotRead(screen, static_cast<int32_t>(lParam));
    } else {
        return false;
    }
    return true;
}
