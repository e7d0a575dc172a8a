// Starts the window system on the SDL backend, shows one window of the main window's size that
// paints a rectangle, and reports how long the first frame took: from the moment the parent
// started this process (PB_SPAWNED_AT_NS, CLOCK_MONOTONIC nanoseconds) when it says, and from
// main. With --wait it then runs an ordinary message loop until the window is closed.

#include "platform/Backend.h"
#include "platform/Window.h"
#include "platform/sdl/SdlBackend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// SDL's D-Bus library keeps a buffer it never frees when no session bus can be reached, as on a
// bare X server; the leak checker of the sanitizer build is told it is not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

int64_t NowNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double Milliseconds(int64_t from, int64_t to) {
    return static_cast<double>(to - from) / 1e6;
}

pb::LResult ProbeProcedure(pb::WindowId window, pb::MessageId message, pb::WParam wParam,
                           pb::LParam lParam) {
    if (message == pb::WM_PAINT) {
        pb::PaintScope paint(window);
        paint.Dc().FillRect({100, 100, 300, 200}, pb::Brush::Solid(pb::Rgb{0, 0, 128}));
        return 0;
    }
    if (message == pb::WM_DESTROY) {
        pb::PostQuitMessage(0);
    }
    return pb::DefWindowProcedure(window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv) {
    const int64_t atMain = NowNanoseconds();
    const bool isWaiting = argc > 1 && std::strcmp(argv[1], "--wait") == 0;
    auto backend = pb::CreateSdlBackend();
    if (!backend) {
        std::fprintf(stderr, "%s\n", backend.Error().message.c_str());
        return 2;
    }
    pb::PlatformSession session(std::move(backend).Value());
    pb::WindowClass probe;
    probe.name = "FIRSTFRAME";
    probe.procedure = ProbeProcedure;
    pb::WindowCreation creation;
    creation.className = "FIRSTFRAME";
    creation.text = "First Frame";
    creation.style = pb::WS_OVERLAPPEDWINDOW | pb::WS_VISIBLE;
    creation.rect = pb::Rect::FromSize(4, 16, 628, 430);
    if (!session.Status() || !pb::RegisterWindowClass(probe) || !pb::CreateWindow(creation)) {
        std::fprintf(stderr, "cannot show the window: %s\n",
                     pb::PlatformLastError().message.c_str());
        return 2;
    }
    // The program's loop does this much before its first wait: handle what is queued (the
    // paint among it), then compose and present.
    pb::Message message;
    while (pb::PeekMessage(message)) {
        pb::DispatchMessage(message);
    }
    pb::ComposeAndPresentFrames();
    const int64_t shown = NowNanoseconds();
    if (const char* spawned = std::getenv("PB_SPAWNED_AT_NS")) {
        std::printf("first frame %.1f ms after start, %.1f ms after main\n",
                    Milliseconds(std::atoll(spawned), shown), Milliseconds(atMain, shown));
    } else {
        std::printf("first frame %.1f ms after main\n", Milliseconds(atMain, shown));
    }
    std::fflush(stdout);
    while (isWaiting && pb::GetMessage(message)) {
        pb::TranslateMessage(message);
        pb::DispatchMessage(message);
    }
    return 0;
}
