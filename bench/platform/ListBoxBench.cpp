// What filling a screen's list costs: the day list hidden, emptied, filled with a month of
// sorted lines with the chosen day at the top, shown again and painted once.
#include "bench/BenchMain.h"
#include "platform/Backend.h"
#include "platform/Dialog.h"
#include "platform/controls/ListBox.h"
#include "platform/headless/HeadlessDriver.h"

#include <benchmark/benchmark.h>
#include <string>

namespace pb {
namespace {

std::string DayLine(int32_t day) {
    return std::string("December ") + (day < 10 ? " " : "") + std::to_string(day) + ", 1992";
}

void BM_FillDayListAndPaint(benchmark::State& state) {
    headless::HeadlessDriver driver;
    WindowClass mainClass;
    mainClass.name = "BenchMain";
    mainClass.procedure = DefWindowProcedure;
    WindowCreation creation;
    creation.className = "BenchMain";
    creation.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    creation.rect = {0, 0, 628, 430};
    DialogTemplate dialogTemplate;
    dialogTemplate.cx = 197;
    dialogTemplate.cy = 112;
    dialogTemplate.items = {
        {DialogItemKind::ListBox, 204, "", 54, 10, 141, 84,
         WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_SORT | LBS_USETABSTOPS, true}};
    if (!RegisterWindowClass(std::move(mainClass)).IsOk()) {
        state.SkipWithError("no main window class");
        return;
    }
    PlatformResult<WindowId> main = CreateWindow(creation);
    PlatformResult<WindowId> dialog =
        main.IsOk() ? CreateDialogFromTemplate(dialogTemplate, main.Value(),
                                               [](WindowId, MessageId message, WParam, LParam) {
                                                   return message == WM_INITDIALOG ? 1 : 0;
                                               })
                    : main;
    if (!dialog.IsOk()) {
        state.SkipWithError(dialog.Error().message.c_str());
        return;
    }
    const WindowId list = GetDialogItem(dialog.Value(), 204);
    driver.RunUntilIdle();
    // The program draws without a recording.
    SetDrawRecording(false);
    for (auto _ : state) {
        ShowWindow(list, ShowCommand::Hide);
        ListBoxResetContent(list);
        for (int32_t day = 1; day <= 31; ++day) {
            ListBoxAddString(list, DayLine(day));
            if (day == 17) {
                ListBoxSetTopIndex(list, day - 1);
                ListBoxSetCurrentSelection(list, day - 1);
            }
        }
        ShowWindow(list, ShowCommand::Show);
        driver.RunUntilIdle();
    }
}
BENCHMARK(BM_FillDayListAndPaint)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pb

int main(int argc, char** argv) {
    return benchrun::RunBenchmarkProgram(argc, argv);
}
