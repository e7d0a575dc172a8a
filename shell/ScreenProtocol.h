#pragma once

// The part of the screen protocol that every screen's dialog procedure shares: the opening, the
// close request turned into command 2 posted to the screen itself (so it closes as Cancel does),
// and the commands. A screen's procedure hands its messages here with its own two routines.

#include "platform/Window.h"

#include <cstdint>

using ScreenOpening = void (*)(pb::WindowId screen);
// The command's code (the low word of wParam) and its long parameter (notification code high).
using ScreenCommandHandler = void (*)(pb::WindowId screen, int32_t command, pb::LParam lParam);

// Answers 1 for the initialisation, the close request and every command, 0 for other messages.
pb::LResult AnswerScreenMessage(pb::WindowId screen, pb::MessageId message, pb::WParam wParam,
                                pb::LParam lParam, ScreenOpening open,
                                ScreenCommandHandler handleCommand);

// The usual way out: no active screen and nothing to redraw, the screen destroyed, then the code
// of the next screen posted to the main window, which opens it once this one is gone.
void LeaveScreen(pb::WindowId screen, int32_t nextScreen);
