#pragma once

#include "platform/Backend.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessDriver.h"
#include "tests/support/TemporaryDirectory.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace pb::testing {

// A headless platform with a main window that keeps a log of the messages it receives, and a
// temporary directory for help files.
class HeadlessMainWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(driver_.Status().IsOk()) << driver_.Status().Error().message;
        WindowClass mainClass;
        mainClass.name = "HELPTESTMAIN";
        mainClass.procedure = [this](WindowId w, MessageId m, WParam wp, LParam lp) {
            Message message;
            message.window = w;
            message.message = m;
            message.wParam = wp;
            message.lParam = lp;
            messages_.push_back(message);
            return DefWindowProcedure(w, m, wp, lp);
        };
        ASSERT_TRUE(RegisterWindowClass(std::move(mainClass)).IsOk());
        WindowCreation creation;
        creation.className = "HELPTESTMAIN";
        creation.text = "Pace Book for Windows";
        creation.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        creation.rect = Rect::FromSize(4, 16, 628, 430);
        auto made = CreateWindow(creation);
        ASSERT_TRUE(made.IsOk()) << made.Error().message;
        main_ = made.Value();
        driver_.RunUntilIdle();
    }

    std::string WriteFile(std::string_view name, std::string_view text) {
        const std::string path = directory_ / name;
        std::ofstream(path) << text;
        return path;
    }

    // Activations the main window received (WM_ACTIVATE with WA_ACTIVE).
    int32_t ActivationCount() const {
        int32_t count = 0;
        for (const Message& m : messages_) {
            count += m.message == WM_ACTIVATE && m.wParam != WA_INACTIVE ? 1 : 0;
        }
        return count;
    }

    // Before the driver: the main window still logs its WM_DESTROY when the driver stops.
    std::vector<Message> messages_;
    headless::HeadlessDriver driver_;
    WindowId main_ = NO_WINDOW;
    TemporaryDirectory directory_{"pacebook-help"};
};

} // namespace pb::testing
