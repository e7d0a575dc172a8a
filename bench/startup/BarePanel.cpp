// The floor of the outside start-up measure: a bare SDL window, links SDL alone, of the main
// window's place and size, that fills itself white, draws the notice's navy panel where the
// program draws it, presents that and waits until it is closed or ended.

#include <SDL.h>

namespace {

// The main window's client area at home on a bare X server, and the notice's panel in it.
constexpr SDL_Rect CLIENT{8, 39, 620, 403};
constexpr SDL_Rect PANEL{36, 26, 521, 127};

} // namespace

int main() {
    // The same way to the screen as the program's: no accelerated framebuffer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 2;
    }
    SDL_Window* window =
        SDL_CreateWindow("Bare Panel", CLIENT.x, CLIENT.y, CLIENT.w, CLIENT.h, SDL_WINDOW_SHOWN);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr) {
        return 2;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
    SDL_FillRect(surface, &PANEL, SDL_MapRGB(surface->format, 0, 0, 128));
    SDL_UpdateWindowSurface(window);
    for (SDL_Event event; SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT;) {
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
