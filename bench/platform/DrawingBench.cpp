// What one screen costs to draw: a full 620 x 403 picture of boxes, grid lines, a stepped area and
// forty lines of text, with the fonts created for the drawing as the screens create them.
#include "bench/BenchMain.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/FontEngine.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <thread>

namespace pb {
namespace {

const FontRequest TITLE_FONT{22, 10, 700, false, FontFamily::Roman, ""};
const FontRequest LABEL_FONT{14, 5, 500, false, FontFamily::Roman, ""};
const FontRequest FIGURE_FONT{24, 10, 700, false, FontFamily::Modern, ""};

Font MakeFont(const FontRequest& request, benchmark::State& state) {
    GraphicsResult<Font> font = Font::Create(request);
    if (!font.IsOk()) {
        state.SkipWithError(font.Error().message.c_str());
        return {};
    }
    return font.Value();
}

// Registered first, so that it is the process's first font: fontconfig is read inside it.
void BM_FirstFontResolution(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Font::Create(TITLE_FONT));
    }
}
BENCHMARK(BM_FirstFontResolution)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CreateFontUsedBefore(benchmark::State& state) {
    MakeFont(LABEL_FONT, state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Font::Create(LABEL_FONT));
    }
}
BENCHMARK(BM_CreateFontUsedBefore);

void DrawScreen(Surface& surface, DrawRecording* recording, benchmark::State& state) {
    DeviceContext dc(surface, {-4, -23}, surface.Bounds(), recording);
    dc.FillRect({0, 0, 640, 430}, WHITE_BRUSH);
    const Font title = MakeFont(TITLE_FONT, state);
    const Font label = MakeFont(LABEL_FONT, state);
    const Font figure = MakeFont(FIGURE_FONT, state);
    dc.SelectBrush(Brush::Solid({64, 64, 192}));
    for (int32_t i = 0; i < 20; ++i) {
        dc.Rectangle(20 + 28 * i, 90, 44 + 28 * i, 350);
    }
    dc.SelectPen(Pen::Solid({64, 64, 160}));
    for (int32_t k = 0; k < 20; ++k) {
        dc.MoveTo(85, 80 + 13 * k);
        dc.LineTo(579, 80 + 13 * k);
    }
    std::array<Point, 22> area{};
    for (int32_t i = 0; i < 10; ++i) {
        const int32_t y = 100 + (i * 37) % 200;
        area[2 * i] = {374 + 20 * i, y};
        area[2 * i + 1] = {394 + 20 * i, y};
    }
    area[20] = {574, 349};
    area[21] = {374, 349};
    dc.SelectPen(BLACK_PEN);
    dc.SelectBrush(Brush::Solid({255, 0, 0}));
    dc.Polygon(area, FillMode::Winding);
    dc.SelectFont(title);
    dc.SetTextAlign({HorizontalAlign::Centre, VerticalAlign::Top});
    benchmark::DoNotOptimize(dc.TextOut(324, 32, "Weekly Jogging Statistics"));
    dc.SetTextAlign({HorizontalAlign::Right, VerticalAlign::Bottom});
    for (int32_t line = 0; line < 39; ++line) {
        dc.SelectFont(line % 2 == 0 ? label : figure);
        benchmark::DoNotOptimize(
            dc.TextOut(300 + 300 * (line % 2), 80 + 9 * line, "1:02:30.5 26.2"));
    }
}

void BM_DrawScreen(benchmark::State& state) {
    Surface surface(620, 403);
    for (auto _ : state) {
        DrawScreen(surface, nullptr, state);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawScreen)->Unit(benchmark::kMicrosecond);

void BM_DrawScreenRecorded(benchmark::State& state) {
    Surface surface(620, 403);
    DrawRecording recording;
    for (auto _ : state) {
        recording.Clear();
        DrawScreen(surface, &recording, state);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawScreenRecorded)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pb

int main(int argc, char** argv) {
    return benchrun::RunBenchmarkProgram(argc, argv);
}
