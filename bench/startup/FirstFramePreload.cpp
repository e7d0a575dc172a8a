// Preloaded into the real program to time its start-up: on the first frame it presents that shows
// the notice's navy panel, it writes how long that took after the parent started the process
// (PB_SPAWNED_AT_NS, CLOCK_MONOTONIC nanoseconds) to standard output, and with PB_EXIT_AT_NOTICE
// set it ends the process there, so /usr/bin/time reports the cost of exactly that much.

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// The panel in client coordinates: whole-window (100, 60).
constexpr int PANEL_X = 96;
constexpr int PANEL_Y = 37;

using UpdateRects = int (*)(SDL_Window*, const SDL_Rect*, int);

long long NowNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool ShowsTheNotice(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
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

bool isReported = false;

} // namespace

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static const auto real =
        reinterpret_cast<UpdateRects>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
    const int result = real(window, rects, count);
    if (!isReported && ShowsTheNotice(window)) {
        isReported = true;
        const long long now = NowNanoseconds();
        if (const char* spawned = std::getenv("PB_SPAWNED_AT_NS")) {
            std::printf("notice first frame %.1f ms after start\n",
                        static_cast<double>(now - std::atoll(spawned)) / 1e6);
        }
        if (std::getenv("PB_EXIT_AT_NOTICE") != nullptr) {
            std::fflush(stdout);
            _exit(0);
        }
    }
    return result;
}
