#include "screenkit/ScreenProtocol.h"

#include "platform/Dialog.h"
#include "screenkit/ScreenCodes.h"

#include <iostream>

namespace {

void SetRepaintState(const std::optional<Repaint>& rule) {
    if (rule) {
        RepaintState = *rule;
    }
}

void Open(pb::WindowId screen, const ScreenRules& rules) {
    if (rules.clearsAtOpening) {
        ClearScreenArea();
    }
    SetRepaintState(rules.repaint.atOpening);
    ActiveScreen = screen;
}

// False when the command is the screen's own.
bool HandleProtocolCommand(int32_t command, const ScreenRules& rules) {
    if (command == COMMAND_HELP || command == rules.helpButton) {
        SetRepaintState(rules.repaint.atHelp);
        pb::PostMessage(MainWindow, pb::WM_COMMAND, rules.helpCode, 0);
        return true;
    }
    if (command == COMMAND_REPAINT) {
        SetRepaintState(rules.repaint.atRepaint);
    }
    return false;
}

void EndWindow(pb::WindowId screen, ScreenEnd end) {
    if (end == ScreenEnd::EndModal) {
        if (pb::PlatformStatus ended = pb::EndDialog(screen, COMMAND_CLOSE); !ended) {
            std::cerr << "pacebook: the limits screen cannot end: " << ended.Error().message
                      << '\n';
        }
        return;
    }
    if (end == ScreenEnd::ClearAndDestroy) {
        ClearScreenArea();
    }
    pb::DestroyWindow(screen);
}

} // namespace

pb::LResult AnswerScreenMessage(pb::WindowId screen, pb::MessageId message, pb::WParam wParam,
                                pb::LParam lParam, const ScreenRules& rules, ScreenOpening open,
                                ScreenCommandHandler handleCommand) {
    switch (message) {
    case pb::WM_INITDIALOG:
        Open(screen, rules);
        open(screen);
        return 1;
    case pb::WM_CLOSE:
        pb::PostMessage(screen, pb::WM_COMMAND, COMMAND_CLOSE, 0);
        return 1;
    case pb::WM_COMMAND:
        if (!HandleProtocolCommand(static_cast<int32_t>(wParam), rules)) {
            handleCommand(screen, static_cast<int32_t>(wParam), lParam);
        }
        return 1;
    default:
        return 0;
    }
}

void LeaveScreen(pb::WindowId screen, int32_t nextScreen, ScreenEnd end) {
    ActiveScreen = pb::NO_WINDOW;
    RepaintState = Repaint::Nothing;
    EndWindow(screen, end);
    if (nextScreen == END_OF_PROGRAM) {
        pb::PostMessage(MainWindow, pb::WM_CLOSE, 0, 0);
    } else if (nextScreen != NO_NEXT_SCREEN) {
        pb::PostMessage(MainWindow, pb::WM_COMMAND, static_cast<pb::WParam>(nextScreen), 0);
    }
}

bool LeaveByCommand(pb::WindowId screen, int32_t command, std::span<const ScreenExit> exits,
                    ScreenEnd end) {
    for (const ScreenExit& exit : exits) {
        if (exit.command == command) {
            if (exit.view != StatisticsView::Unset) {
                GraphWanted = exit.view;
            }
            LeaveScreen(screen, exit.nextScreen, end);
            return true;
        }
    }
    return false;
}
