#pragma once

// The screen protocol, in one place. Every screen's dialog procedure hands its messages here with
// the rules it declares (its Help button and help code, whether its opening clears the screen
// area, how RepaintState goes at its opening, at help and at a repaint) and its own opening and
// command routines. The protocol does the bookkeeping: the opening makes the screen ActiveScreen,
// the close request becomes COMMAND_CLOSE posted to the screen itself (so it closes as Cancel
// does), F1 and the Help button ask the main window for the screen's help, and LeaveScreen is the
// one way out.

#include "platform/Window.h"
#include "screenkit/ScreenState.h"
#include "state/SharedState.h"

#include <cstdint>
#include <optional>
#include <span>

using ScreenOpening = void (*)(pb::WindowId screen);
// The command's code (the low word of wParam) and its long parameter (notification code high).
using ScreenCommandHandler = void (*)(pb::WindowId screen, int32_t command, pb::LParam lParam);

// A repaint rule that leaves RepaintState as it is.
inline constexpr std::optional<Repaint> REPAINT_AS_IS = std::nullopt;

// How RepaintState goes when the screen opens, when help is asked for, and when COMMAND_REPAINT
// arrives (set before the screen's own handler sees it).
struct RepaintRules {
    std::optional<Repaint> atOpening;
    std::optional<Repaint> atHelp;
    std::optional<Repaint> atRepaint;
};

// What a screen declares about itself.
struct ScreenRules {
    int32_t helpButton;
    // Posted to the main window for the Help button and for F1 (COMMAND_HELP).
    int32_t helpCode;
    // Whether the opening fills the screen area white before the screen's own opening.
    bool clearsAtOpening;
    RepaintRules repaint;
};

// Answers 1 for the initialisation, the close request and every command, 0 for other messages.
pb::LResult AnswerScreenMessage(pb::WindowId screen, pb::MessageId message, pb::WParam wParam,
                                pb::LParam lParam, const ScreenRules& rules, ScreenOpening open,
                                ScreenCommandHandler handleCommand);

// LeaveScreen's next screen when none follows (the main window stays empty until clicked), and
// when the program ends (the main window is closed).
inline constexpr int32_t NO_NEXT_SCREEN = 0;
inline constexpr int32_t END_OF_PROGRAM = -1;

// How the screen's window goes: destroyed, destroyed after the screen area is filled white, or,
// for the modal screen, its dialog ended.
enum class ScreenEnd { Destroy, ClearAndDestroy, EndModal };

// The one way out: no active screen and nothing to redraw, the screen gone, then the code of the
// next screen posted to the main window, which opens it once this one is gone.
void LeaveScreen(pb::WindowId screen, int32_t nextScreen, ScreenEnd end = ScreenEnd::Destroy);

// A command that leaves the screen for the next one, setting GraphWanted on the way unless `view`
// is Unset.
struct ScreenExit {
    int32_t command;
    int32_t nextScreen;
    StatisticsView view;
};

// Leaves by the exit of `command`; false when none of `exits` is for it.
bool LeaveByCommand(pb::WindowId screen, int32_t command, std::span<const ScreenExit> exits,
                    ScreenEnd end = ScreenEnd::Destroy);

// The answer of every field check on the entry, update and limits screens.
inline constexpr int32_t FIELD_VALID = 1;
inline constexpr int32_t FIELD_INVALID = 0;
