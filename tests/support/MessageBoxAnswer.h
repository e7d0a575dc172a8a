#pragma once

// The user of the message boxes a headless program shows, for the tests and the benchmarks: each
// box's text is handed on, then OK is pressed, so a box never waits for a click that cannot come.

#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessDriver.h"

#include <functional>
#include <string>
#include <utility>

namespace testsupport {

// The box's caption and ": ", then the texts of its controls, each followed by a space: the
// message and the OK button.
inline std::string MessageBoxText(pb::WindowId box) {
    std::string text = pb::GetWindowText(box).value_or("") + ": ";
    for (pb::WindowId child = pb::GetFirstChild(box); child != pb::NO_WINDOW;
         child = pb::GetNextSibling(child)) {
        text += pb::GetWindowText(child).value_or("") + " ";
    }
    return text;
}

// From now on every box that takes the focus is read into `seen` and closed with OK.
inline void AnswerMessageBoxes(pb::headless::HeadlessDriver& driver,
                               std::function<void(std::string)> seen) {
    driver.SetIdleHook([&driver, seen = std::move(seen)] {
        seen(MessageBoxText(pb::GetParent(pb::GetFocus())));
        driver.PressKey(pb::VK_RETURN);
    });
}

} // namespace testsupport
