#include "bench/BenchMain.h"
#include "platform/Dialog.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessDriver.h"

#include <benchmark/benchmark.h>
#include <string>

// Building and destroying a dialog of 20 controls, as every screen change does; goal well
// under a millisecond.

namespace {

using namespace pb;

DialogItem Item(DialogItemKind kind, int32_t id, int32_t x, int32_t y, int32_t cx, int32_t cy) {
    DialogItem item;
    item.kind = kind;
    item.id = id;
    item.text = "Item " + std::to_string(id);
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.tabStop = kind != DialogItemKind::LeftText && kind != DialogItemKind::GroupBox;
    item.style = kind == DialogItemKind::Edit ? ES_MULTILINE | WS_BORDER : 0;
    return item;
}

DialogTemplate TwentyControls() {
    DialogTemplate dialog;
    dialog.x = 4;
    dialog.y = 14;
    dialog.cx = 201;
    dialog.cy = 107;
    using enum DialogItemKind;
    dialog.items.push_back(Item(GroupBox, 100, 2, 0, 196, 90));
    for (int32_t i = 0; i < 5; ++i) {
        dialog.items.push_back(Item(LeftText, -1, 4, 12 + 13 * i, 36, 8));
        dialog.items.push_back(Item(Edit, 200 + i, 42, 12 + 13 * i, 47, 12));
        dialog.items.push_back(Item(PushButton, 300 + i, 140, 12 + 13 * i, 50, 12));
    }
    dialog.items.push_back(Item(AutoRadioButton, 400, 95, 12, 40, 10));
    dialog.items.push_back(Item(AutoRadioButton, 401, 95, 24, 40, 10));
    dialog.items.push_back(Item(DefaultPushButton, IDOK, 41, 91, 33, 14));
    dialog.items.push_back(Item(PushButton, IDCANCEL, 76, 91, 30, 14));
    return dialog;
}

struct Fixture {
    headless::HeadlessDriver driver;
    WindowId mainWindow = NO_WINDOW;

    Fixture() {
        WindowClass mainClass;
        mainClass.name = "BENCHMAIN";
        mainClass.procedure = DefWindowProcedure;
        (void)RegisterWindowClass(mainClass);
        WindowCreation creation;
        creation.className = "BENCHMAIN";
        creation.style = WS_OVERLAPPEDWINDOW;
        creation.rect = Rect::FromSize(4, 16, 628, 430);
        mainWindow = CreateWindow(creation).ValueOr(NO_WINDOW);
        ShowWindow(mainWindow, ShowCommand::Normal);
        SetDrawRecording(false);
        driver.RunUntilIdle();
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

LResult Procedure(WindowId, MessageId message, WParam, LParam) {
    return message == WM_INITDIALOG ? 1 : 0;
}

void BM_BuildAndDestroyDialog(benchmark::State& state) {
    Fixture& fixture = Shared();
    const DialogTemplate dialog = TwentyControls();
    for (auto _ : state) {
        const WindowId made =
            CreateDialogFromTemplate(dialog, fixture.mainWindow, Procedure).ValueOr(NO_WINDOW);
        benchmark::DoNotOptimize(made);
        DestroyWindow(made);
    }
}
BENCHMARK(BM_BuildAndDestroyDialog)->Unit(benchmark::kMicrosecond);

// The same with everything a screen change costs before the user sees it: every control
// painted and the frame composed.
void BM_BuildPaintComposeAndDestroyDialog(benchmark::State& state) {
    Fixture& fixture = Shared();
    const DialogTemplate dialog = TwentyControls();
    for (auto _ : state) {
        const WindowId made =
            CreateDialogFromTemplate(dialog, fixture.mainWindow, Procedure).ValueOr(NO_WINDOW);
        fixture.driver.RunUntilIdle();
        DestroyWindow(made);
        fixture.driver.RunUntilIdle();
    }
}
BENCHMARK(BM_BuildPaintComposeAndDestroyDialog)->Unit(benchmark::kMicrosecond);

// What a keystroke in a field costs the window system: one control painted, the frame composed.
void BM_RepaintOneControlAndCompose(benchmark::State& state) {
    Fixture& fixture = Shared();
    const WindowId made =
        CreateDialogFromTemplate(TwentyControls(), fixture.mainWindow, Procedure).ValueOr(0);
    fixture.driver.RunUntilIdle();
    const WindowId field = GetDialogItem(made, 200);
    for (auto _ : state) {
        Invalidate(field);
        fixture.driver.RunUntilIdle();
    }
    DestroyWindow(made);
}
BENCHMARK(BM_RepaintOneControlAndCompose)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return benchrun::RunBenchmarkProgram(argc, argv);
}
