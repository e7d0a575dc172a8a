#include "shell/ScreenProtocol.h"

#include "shell/ScreenState.h"

pb::LResult AnswerScreenMessage(pb::WindowId screen, pb::MessageId message, pb::WParam wParam,
                                pb::LParam lParam, ScreenOpening open,
                                ScreenCommandHandler handleCommand) {
    switch (message) {
    case pb::WM_INITDIALOG:
        open(screen);
        return 1;
    case pb::WM_CLOSE:
        pb::PostMessage(screen, pb::WM_COMMAND, COMMAND_CLOSE, 0);
        return 1;
    case pb::WM_COMMAND:
        handleCommand(screen, static_cast<int32_t>(wParam), lParam);
        return 1;
    default:
        return 0;
    }
}

void LeaveScreen(pb::WindowId screen, int32_t nextScreen) {
    ActiveScreen = pb::NO_WINDOW;
    RepaintState = Repaint::Nothing;
    pb::DestroyWindow(screen);
    pb::PostMessage(MainWindow, pb::WM_COMMAND, static_cast<pb::WParam>(nextScreen), 0);
}
