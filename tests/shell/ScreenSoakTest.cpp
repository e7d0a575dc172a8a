// Random keys, text, pastes and clicks over the whole program on the headless backend, from the
// notice to every screen the input leads to, modal ones included; the program restarts when the
// input ends it. The log's totals must match its events at the end. The run is seeded: a failure
// names the seed, and PACEBOOK_SOAK_SEED replays it; PACEBOOK_SOAK_STEPS makes the run longer
// (make soak-screens).

#include "platform/Backend.h"
#include "store/TotalsCheck.h"
#include "tests/shell/ProgramFixture.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace shelltest {
namespace {

// About thirteen seconds under the sanitizers (1,500 steps took 7.6 s).
constexpr int32_t STEPS = 2500;
// A modal screen that has had this many idle turns of random input is left with Escape.
constexpr int32_t MODAL_TURNS_BEFORE_ESCAPE = 12;
// A main window that shows no screen for this many steps is closed, as a runner would.
constexpr int32_t STEPS_WITHOUT_SCREEN = 5;
constexpr size_t EXIT_ONE_IN = 20;
constexpr int32_t SCREEN_WIDTH = 640;
constexpr int32_t SCREEN_HEIGHT = 480;

constexpr std::array<uint32_t, 22> KEYS = {
    pb::VK_TAB,  pb::VK_RETURN, pb::VK_ESCAPE, pb::VK_SPACE, pb::VK_LEFT,  pb::VK_RIGHT,
    pb::VK_UP,   pb::VK_DOWN,   pb::VK_HOME,   pb::VK_END,   pb::VK_PRIOR, pb::VK_NEXT,
    pb::VK_BACK, pb::VK_DELETE, pb::VK_INSERT, pb::VK_F1,    pb::VK_F4,    'A',
    'C',         'V',           'X',           '1'};

// What a runner types, pastes or drops in by mistake: times, distances, long and broken text.
const std::vector<std::string> TEXTS = {"45",
                                        "1:02:30",
                                        "30",
                                        "5.5",
                                        "12.25",
                                        "Park",
                                        "Along the river",
                                        "1:2:3:4",
                                        "x",
                                        "",
                                        "999999999999",
                                        "-1",
                                        "0.0001",
                                        std::string(300, 'w'),
                                        std::string(20, '9'),
                                        "\t\r\n\x01\x7f",
                                        "\xff\xfe\xc3",
                                        "\xe2\x82\xac\xf0\x9f\x8f\x83",
                                        "24:00:00",
                                        "1.5:00",
                                        "..",
                                        "0"};

uint32_t SoakNumber(const char* name, uint32_t fallback) {
    const char* given = std::getenv(name);
    return given == nullptr ? fallback : static_cast<uint32_t>(std::strtoul(given, nullptr, 10));
}

class ScreenSoakTest : public ProgramTest {
  protected:
    size_t Pick(size_t count) {
        return std::uniform_int_distribution<size_t>(0, count - 1)(random);
    }

    // A screen is known by the ids of its controls.
    std::string Signature(pb::WindowId screen) const {
        std::string signature;
        for (pb::WindowId child = pb::GetFirstChild(screen); child != pb::NO_WINDOW;
             child = pb::GetNextSibling(child)) {
            signature += std::to_string(pb::GetWindowId(child).value_or(0)) + " ";
        }
        return signature;
    }

    // Exit only now and then, so the run spends its steps on the screens.
    std::vector<int32_t> ControlIds(pb::WindowId screen) {
        std::vector<int32_t> ids;
        const bool mayExit = Pick(EXIT_ONE_IN) == 0;
        for (pb::WindowId child = pb::GetFirstChild(screen); child != pb::NO_WINDOW;
             child = pb::GetNextSibling(child)) {
            const std::optional<int32_t> id = pb::GetWindowId(child);
            if (id && *id > 0 && (mayExit || pb::GetWindowText(child).value_or("") != "Exit")) {
                ids.push_back(*id);
            }
        }
        return ids;
    }

    // The window the input goes to: a modal box or viewer when one has the focus, else the
    // active screen.
    pb::WindowId InputScreen() const {
        const pb::WindowId focus = pb::GetFocus();
        const pb::WindowId root = focus == pb::NO_WINDOW ? pb::NO_WINDOW : pb::GetRootWindow(focus);
        if (root != pb::NO_WINDOW && root != MainWindow) {
            return pb::GetParent(focus) == pb::NO_WINDOW ? focus : pb::GetParent(focus);
        }
        return ActiveScreen;
    }

    uint32_t Modifiers() {
        constexpr std::array<uint32_t, 6> CHOICES = {
            0, 0, 0, pb::KEY_SHIFT, pb::KEY_CONTROL, pb::KEY_ALT};
        return CHOICES[Pick(CHOICES.size())];
    }

    // One piece of input, queued; the caller runs it.
    void Act() {
        const pb::WindowId screen = InputScreen();
        if (screen != pb::NO_WINDOW) {
            screens.insert(Signature(screen));
            stepsWithoutScreen = 0;
        } else if (++stepsWithoutScreen >= STEPS_WITHOUT_SCREEN && MainWindow != pb::NO_WINDOW) {
            ++screenless;
            stepsWithoutScreen = 0;
            driver.CloseHost(MainWindow);
            return;
        }

        switch (Pick(10)) {
        case 0:
        case 1:
        case 2: {
            const std::vector<int32_t> ids = ControlIds(screen);
            if (!ids.empty()) {
                const int32_t id = ids[Pick(ids.size())];
                Pick(4) == 0 ? driver.DoubleClickControl(screen, id)
                             : driver.ClickControl(screen, id);
            }
            break;
        }
        case 3:
        case 4:
            driver.TypeText(TEXTS[Pick(TEXTS.size())]);
            break;
        case 5:
            ASSERT_TRUE(driver.Backend().SetClipboardText(TEXTS[Pick(TEXTS.size())]).IsOk());
            driver.PressKey('V', pb::KEY_CONTROL);
            break;
        case 6:
            if (MainWindow != pb::NO_WINDOW) {
                const pb::Point at{static_cast<int32_t>(Pick(SCREEN_WIDTH)),
                                   static_cast<int32_t>(Pick(SCREEN_HEIGHT))};
                Pick(3) == 0 ? driver.Wheel(MainWindow, at, Pick(2) == 0 ? 1 : -1)
                             : driver.Click(MainWindow, at);
            }
            break;
        default:
            driver.PressKey(KEYS[Pick(KEYS.size())], Modifiers());
            break;
        }
    }

    // Inside a modal loop: more random input, then Escape once it has had its turns. A step may
    // queue nothing (a click with no control to hit), so an empty message always wakes the loop
    // for the next one.
    void PlayModal() {
        ++modalTurns;
        ++steps;
        if (modalTurns % MODAL_TURNS_BEFORE_ESCAPE == 0) {
            driver.PressKey(modalTurns % (2 * MODAL_TURNS_BEFORE_ESCAPE) == 0 ? pb::VK_RETURN
                                                                              : pb::VK_ESCAPE);
            return;
        }
        Act();
        if (MainWindow != pb::NO_WINDOW) {
            pb::PostMessage(MainWindow, pb::WM_NULL, 0, 0);
        }
    }

    // The input ended the program: start it again on the same log, as the runner would.
    void RestartWhenEnded() {
        if (MainWindow != pb::NO_WINDOW) {
            return;
        }
        ++restarts;
        ShutDown();
        ResetProgramState();
        const std::optional<int32_t> ended = StartUp(ExecutablePath());
        ASSERT_FALSE(ended.has_value()) << "start-up ended with " << *ended;
        driver.RunUntilIdle();
    }

    std::mt19937 random;
    std::set<std::string> screens;
    int32_t steps = 0;
    int32_t modalTurns = 0;
    int32_t restarts = 0;
    int32_t stepsWithoutScreen = 0;
    int32_t screenless = 0;
};

TEST_F(ScreenSoakTest, RandomInputOverEveryScreenLeavesTheLogSound) {
    const uint32_t seed = SoakNumber("PACEBOOK_SOAK_SEED", std::random_device{}());
    const auto wanted = static_cast<int32_t>(SoakNumber("PACEBOOK_SOAK_STEPS", STEPS));
    SCOPED_TRACE("seed " + std::to_string(seed) + " (PACEBOOK_SOAK_SEED replays it)");
    random.seed(seed);
    driver.SetIdleHook([this] { PlayModal(); });
    driver.SetStallHandler(
        [seed](std::string_view message) { ADD_FAILURE() << "seed " << seed << ": " << message; });
    Start();
    while (steps < wanted && !HasFailure()) {
        ++steps;
        Act();
        driver.RunUntilIdle();
        if (MainWindow != pb::NO_WINDOW) {
            ASSERT_TRUE(driver.IsFrameAsComposedWhole(MainWindow))
                << "step " << steps << " left part of the frame as it was";
        }
        RestartWhenEnded();
    }
    const TotalsCheckReport report = CheckTotals(directory / "JOGTABLE");
    ASSERT_TRUE(report.outcome.IsOk()) << report.outcome.Message();
    for (const TotalsDifference& difference : report.differences) {
        ADD_FAILURE() << DescribeDifference(difference);
    }
    size_t events = 0;
    for (const EventRecord& row : report.rows) {
        events += row.type == RecordType::Event ? 1 : 0;
    }
    std::printf("screen soak: seed %u, %d steps (%d in modal screens), %zu screens seen, %d "
                "restarts (%d from a window without a screen), %zu events stored, totals %s\n",
                seed, steps, modalTurns, screens.size(), restarts, screenless, events,
                report.differences.empty() ? "clean" : "WRONG");
}

} // namespace
} // namespace shelltest
