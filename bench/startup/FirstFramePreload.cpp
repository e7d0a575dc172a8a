// Preloaded into the real program, or into the bare SDL panel, to time its start-up: on the first
// frame it presents that shows the notice's navy panel, it writes how long that took after the
// parent started the process (PB_SPAWNED_AT_NS, CLOCK_MONOTONIC nanoseconds) to standard output,
// and with PB_EXIT_AT_NOTICE set it ends the process there, so /usr/bin/time reports the cost of
// exactly that much.
//
// On the same line it says when the way there passed SDL's milestones, in milliseconds after the
// start: this library's own start (every linked library is loaded and started by then), the video
// start's beginning and end, the window made and shown, the first and the last event taken before
// that frame, the window's surface first asked for, and the frame's present asked for. A
// milestone the process never passed is left out.

#include <SDL.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

// The panel in client coordinates: whole-window (100, 60).
constexpr int PANEL_X = 96;
constexpr int PANEL_Y = 37;

long long NowNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

enum Milestone : size_t {
    LOADED,
    VIDEO_START,
    VIDEO_UP,
    WINDOW_MADE,
    WINDOW_SHOWN,
    FIRST_EVENTS,
    LAST_EVENTS,
    SURFACE,
    PRESENT,
    MILESTONES
};
constexpr std::array<const char*, MILESTONES> MILESTONE_NAMES = {
    "loaded",       "video-start", "video-up", "window-made", "window-shown",
    "first-events", "last-events", "surface",  "present"};

std::array<long long, MILESTONES> passedAt{};
bool isReported = false;

// The first time only, and nothing once the frame is reported.
void Pass(Milestone milestone) {
    if (!isReported && passedAt[milestone] == 0) {
        passedAt[milestone] = NowNanoseconds();
    }
}

// Every time until the frame, for the last event taken before it.
void PassAgain(Milestone milestone) {
    if (!isReported) {
        passedAt[milestone] = NowNanoseconds();
    }
}

[[gnu::constructor]] void PassLoaded() {
    Pass(LOADED);
}

template <typename Function> Function Real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool ShowsTheNotice(SDL_Surface* surface) {
    if (surface == nullptr || surface->format->BytesPerPixel != 4 || surface->w <= PANEL_X ||
        surface->h <= PANEL_Y) {
        return false;
    }
    const auto* row = static_cast<const unsigned char*>(surface->pixels) + PANEL_Y * surface->pitch;
    Uint32 pixel = 0;
    __builtin_memcpy(&pixel, row + PANEL_X * 4, sizeof pixel);
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return r == 0 && g == 0 && b == 128;
}

std::string Milestones(long long spawned) {
    std::string line;
    for (size_t i = 0; i < MILESTONES; ++i) {
        if (passedAt[i] != 0) {
            char one[48];
            std::snprintf(one, sizeof one, " %s=%.2f", MILESTONE_NAMES[i],
                          static_cast<double>(passedAt[i] - spawned) / 1e6);
            line += one;
        }
    }
    return line;
}

void ReportIfNotice(SDL_Window* window) {
    using GetSurface = SDL_Surface* (*)(SDL_Window*);
    static const auto getSurface = Real<GetSurface>("SDL_GetWindowSurface");
    if (isReported || !ShowsTheNotice(getSurface(window))) {
        return;
    }
    const long long now = NowNanoseconds();
    isReported = true;
    if (const char* spawned = std::getenv("PB_SPAWNED_AT_NS")) {
        const long long start = std::atoll(spawned);
        std::printf("notice first frame %.1f ms after start;%s\n",
                    static_cast<double>(now - start) / 1e6, Milestones(start).c_str());
    }
    if (std::getenv("PB_EXIT_AT_NOTICE") != nullptr) {
        std::fflush(stdout);
        _exit(0);
    }
}

} // namespace

extern "C" {

int SDL_Init(Uint32 flags) {
    static const auto real = Real<int (*)(Uint32)>("SDL_Init");
    Pass(VIDEO_START);
    const int result = real(flags);
    Pass(VIDEO_UP);
    return result;
}

int SDL_InitSubSystem(Uint32 flags) {
    static const auto real = Real<int (*)(Uint32)>("SDL_InitSubSystem");
    Pass(VIDEO_START);
    const int result = real(flags);
    Pass(VIDEO_UP);
    return result;
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    static const auto real =
        Real<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow");
    SDL_Window* window = real(title, x, y, w, h, flags);
    Pass(WINDOW_MADE);
    if ((flags & SDL_WINDOW_SHOWN) != 0) {
        Pass(WINDOW_SHOWN);
    }
    return window;
}

void SDL_ShowWindow(SDL_Window* window) {
    static const auto real = Real<void (*)(SDL_Window*)>("SDL_ShowWindow");
    real(window);
    Pass(WINDOW_SHOWN);
}

int SDL_PollEvent(SDL_Event* event) {
    static const auto real = Real<int (*)(SDL_Event*)>("SDL_PollEvent");
    const int result = real(event);
    Pass(FIRST_EVENTS);
    PassAgain(LAST_EVENTS);
    return result;
}

SDL_Surface* SDL_GetWindowSurface(SDL_Window* window) {
    static const auto real = Real<SDL_Surface* (*)(SDL_Window*)>("SDL_GetWindowSurface");
    SDL_Surface* surface = real(window);
    Pass(SURFACE);
    return surface;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static const auto real =
        Real<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    Pass(PRESENT);
    const int result = real(window, rects, count);
    ReportIfNotice(window);
    return result;
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static const auto real = Real<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    Pass(PRESENT);
    const int result = real(window);
    ReportIfNotice(window);
    return result;
}

} // extern "C"
