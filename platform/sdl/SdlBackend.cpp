#include "platform/sdl/SdlBackend.h"

#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/XActivation.h"
#include "platform/sdl/XErrors.h"

#include <SDL.h>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace pb {
namespace {

// --- Scale and pixels --------------------------------------------------------------------------

// Below this many pixels at scale 1, a larger scale would not leave room for the program.
constexpr Size SMALLEST_SCALED_SCREEN{640, 480};
constexpr float STANDARD_DPI = 96.0f;
constexpr int32_t LARGEST_SCALE = 8;

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct SdlTextDeleter {
    void operator()(char* text) const { SDL_free(text); }
};
using WindowPointer = std::unique_ptr<SDL_Window, WindowDeleter>;
using SurfacePointer = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

PlatformError SdlError(std::string_view what) {
    return {PlatformErrorCode::BackendFailed, std::string(what) + ": " + SDL_GetError()};
}

// An SDL view of 0x00RRGGBB pixels; SDL only reads them when blitting from it.
SurfacePointer WrapPixels(const uint32_t* pixels, int32_t width, int32_t height) {
    return SurfacePointer(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_RGB888));
}

int32_t FloorDivide(int32_t value, int32_t divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

SDL_Rect ToSdl(const Rect& r, int32_t scale) {
    return {r.left * scale, r.top * scale, r.Width() * scale, r.Height() * scale};
}

// The smallest rectangle holding every pixel of `within` in which the two pictures (of one size)
// differ.
Rect ChangedArea(const Surface& before, const Surface& after, const Rect& within) {
    const Rect area = within.Intersect(after.Bounds());
    const auto left = static_cast<size_t>(area.left);
    const auto width = static_cast<size_t>(area.Width());
    Rect changed{area.right, area.bottom, area.left, area.top};
    for (int32_t y = area.top; y < area.bottom; ++y) {
        auto a = before.Row(y).subspan(left, width);
        auto b = after.Row(y).subspan(left, width);
        if (std::equal(a.begin(), a.end(), b.begin())) {
            continue;
        }
        auto first = std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin();
        auto last = a.rend() - std::mismatch(a.rbegin(), a.rend(), b.rbegin()).first;
        changed.left = std::min(changed.left, area.left + static_cast<int32_t>(first));
        changed.right = std::max(changed.right, area.left + static_cast<int32_t>(last));
        changed.top = std::min(changed.top, y);
        changed.bottom = y + 1;
    }
    return changed.IsEmpty() ? Rect{} : changed;
}

// Copies area of the frame into destination (32-bit pixels, pitch in pixels) with every pixel
// grown to scale x scale; the area's top-left lands on the destination's first pixel.
void CopyScaled(const Surface& frame, const Rect& area, int32_t scale, uint32_t* destination,
                int32_t pitch, uint32_t alpha) {
    if (scale == 1) {
        // The usual case, a plain copy of each row that the compiler can do many pixels at a time.
        for (int32_t y = area.top; y < area.bottom; ++y) {
            auto source = frame.Row(y).subspan(static_cast<size_t>(area.left),
                                               static_cast<size_t>(area.Width()));
            std::transform(source.begin(), source.end(),
                           destination + static_cast<ptrdiff_t>(y - area.top) * pitch,
                           [alpha](uint32_t pixel) { return pixel | alpha; });
        }
        return;
    }
    for (int32_t y = area.top; y < area.bottom; ++y) {
        auto source = frame.Row(y);
        uint32_t* row = destination + static_cast<ptrdiff_t>(y - area.top) * scale * pitch;
        uint32_t* out = row;
        for (int32_t x = area.left; x < area.right; ++x) {
            std::fill_n(out, scale, source[static_cast<size_t>(x)] | alpha);
            out += scale;
        }
        for (int32_t copy = 1; copy < scale; ++copy) {
            std::copy(row, out, row + static_cast<ptrdiff_t>(copy) * pitch);
        }
    }
}

// The window manager's frame around a host window, in pixels; all zero where none frames it.
struct FrameExtents {
    int32_t left = 0;
    int32_t top = 0;
    bool IsFramed() const { return left != 0 || top != 0; }
};

FrameExtents FrameOf(SDL_Window* window) {
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
        return {};
    }
    return {left, top};
}

// Where the core's picture of a framed window puts its client area: the core draws a frame of
// its own (CLIENT_OFFSET) only where no manager frames the window, so under a manager the
// manager's frame stands where the core's would be. A window then lies at the same place with
// a frame or without: its outer top-left corner is where the program put it.
Point ClientShift(SDL_Window* window, int32_t scale) {
    const FrameExtents frame = FrameOf(window);
    if (!frame.IsFramed()) {
        return {};
    }
    return {frame.left - CLIENT_OFFSET.x * scale, frame.top - CLIENT_OFFSET.y * scale};
}

// --- The backend -------------------------------------------------------------------------------

// The buttons the program knows; others are ignored.
std::optional<MouseButton> ButtonOf(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MouseButton::Left;
    case SDL_BUTTON_RIGHT:
        return MouseButton::Right;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::Middle;
    default:
        return std::nullopt;
    }
}

struct HostWindow {
    WindowPointer window;
    Rect content;      // where the core last put the window, at scale 1
    Surface lastFrame; // what the window shows, at scale 1
    bool needsFullPresent = true;
    bool hasReportedPresentError = false;
    bool isFramed = false; // a manager's frame is known and the window was placed in it
};

class SdlBackend final : public Backend {
  public:
    explicit SdlBackend(int32_t scale) : scale_(scale), startTicks_(SDL_GetTicks()) {}
    ~SdlBackend() override {
        hosts_.clear();
        SDL_Quit();
        isRunning = false;
    }
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    static inline bool isRunning = false;

    std::string_view Name() const override { return "sdl"; }
    PlatformResult<HostWindowId> CreateHostWindow(const HostWindowSpec& wanted) override;
    void DestroyHostWindow(HostWindowId host) override { hosts_.erase(host); }
    void SetHostWindowTitle(HostWindowId host, std::string_view title) override;
    void SetHostWindowRect(HostWindowId host, const Rect& content) override;
    void ShowHostWindow(HostWindowId host, ShowState state) override;
    void ActivateHostWindow(HostWindowId host) override;
    void PresentFrame(HostWindowId host, const Surface& frame, const Rect& changed) override;
    bool PollEvent(HostEvent& event) override;
    WaitOutcome WaitForEvents() override;
    ForwardOutcome BringForwardWindowOf(std::span<const int32_t> processIds,
                                        std::string_view title) override;
    PlatformStatus SetClipboardText(std::string_view text) override;
    PlatformResult<std::string> GetClipboardText() override;
    int32_t DisplayScale() const override { return scale_; }
    Size ScreenSize() const override;
    uint32_t Milliseconds() const override { return SDL_GetTicks() - startTicks_; }

  private:
    HostWindow* Find(HostWindowId host);
    void Translate(const SDL_Event& event);
    void TranslateWindowEvent(const SDL_WindowEvent& event);
    void TranslateKey(const SDL_KeyboardEvent& event);
    void TranslateText(const SDL_TextInputEvent& event);
    void TranslateMotion(const SDL_MouseMotionEvent& event);
    void TranslateWheel(const SDL_MouseWheelEvent& event);
    void TranslateButton(const SDL_MouseButtonEvent& event);
    void QueueMouse(HostEvent event, int32_t x, int32_t y);
    HostEvent MakeEvent(HostEventKind kind, Uint32 windowId, Uint32 timestamp) const;
    Point ToContent(int32_t x, int32_t y) const {
        return {FloorDivide(x, scale_), FloorDivide(y, scale_)};
    }
    Rect ContentRect(SDL_Window* window) const;
    void PlaceHostWindow(HostWindow& host);
    void FollowFrame(HostWindow& host);
    void PresentWhole(HostWindowId id, HostWindow& host);
    ShowState StateOf(SDL_Window* window) const;
    bool Blit(HostWindow& host, const Surface& frame, const Rect& area);

    int32_t scale_;
    Uint32 startTicks_;
    std::map<HostWindowId, HostWindow> hosts_;
    std::deque<HostEvent> pending_;
};

// --- Host windows ------------------------------------------------------------------------------

HostWindow* SdlBackend::Find(HostWindowId host) {
    auto it = hosts_.find(host);
    return it == hosts_.end() ? nullptr : &it->second;
}

PlatformResult<HostWindowId> SdlBackend::CreateHostWindow(const HostWindowSpec& wanted) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (wanted.isResizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    const SDL_Rect place = ToSdl(wanted.content, scale_);
    WindowPointer window(SDL_CreateWindow(std::string(wanted.title).c_str(), place.x, place.y,
                                          std::max(1, place.w), std::max(1, place.h), flags));
    if (!window) {
        return SdlError("cannot create a window");
    }
    if (wanted.icon != nullptr && wanted.icon->Width() > 0) {
        SurfacePointer icon =
            WrapPixels(wanted.icon->Pixels().data(), wanted.icon->Width(), wanted.icon->Height());
        if (icon) {
            SDL_SetWindowIcon(window.get(), icon.get());
        }
    }
    const HostWindowId id = SDL_GetWindowID(window.get());
    hosts_[id] = HostWindow{std::move(window), wanted.content, Surface{}, true, false, false};
    return id;
}

void SdlBackend::SetHostWindowTitle(HostWindowId host, std::string_view title) {
    if (HostWindow* h = Find(host)) {
        SDL_SetWindowTitle(h->window.get(), std::string(title).c_str());
    }
}

void SdlBackend::SetHostWindowRect(HostWindowId host, const Rect& content) {
    if (HostWindow* h = Find(host)) {
        h->content = content;
        const SDL_Rect place = ToSdl(content, scale_);
        SDL_SetWindowSize(h->window.get(), std::max(1, place.w), std::max(1, place.h));
        PlaceHostWindow(*h);
    }
}

// Moves the client area to where the core wants it, counting the manager's frame as the
// core's: asked only when it is elsewhere, since under a manager each move is a round trip.
void SdlBackend::PlaceHostWindow(HostWindow& host) {
    SDL_Window* window = host.window.get();
    const Point shift = ClientShift(window, scale_);
    const SDL_Rect place = ToSdl(host.content, scale_);
    int32_t x = 0;
    int32_t y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    if (x != place.x + shift.x || y != place.y + shift.y) {
        SDL_SetWindowPosition(window, place.x + shift.x, place.y + shift.y);
    }
}

void SdlBackend::ShowHostWindow(HostWindowId host, ShowState state) {
    HostWindow* h = Find(host);
    if (h == nullptr) {
        return;
    }
    SDL_Window* window = h->window.get();
    switch (state) {
    case ShowState::Hidden:
        SDL_HideWindow(window);
        break;
    case ShowState::Normal: {
        const bool wasHidden = (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) == 0;
        SDL_ShowWindow(window);
        if ((SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0) {
            SDL_RestoreWindow(window);
        }
        if (wasHidden) {
            FollowFrame(*h);
        }
        break;
    }
    case ShowState::Minimised:
        SDL_ShowWindow(window);
        SDL_MinimizeWindow(window);
        break;
    case ShowState::Maximised:
        SDL_ShowWindow(window);
        SDL_MaximizeWindow(window);
        break;
    }
}

// Only an X display has other programs' windows this backend can reach.
ForwardOutcome SdlBackend::BringForwardWindowOf(std::span<const int32_t> processIds,
                                                std::string_view title) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) != "x11") {
        return ForwardOutcome::NoWindow;
    }
    return sdl::BringForwardXWindowOf(processIds, title);
}

void SdlBackend::ActivateHostWindow(HostWindowId host) {
    if (HostWindow* h = Find(host)) {
        SDL_RaiseWindow(h->window.get());
        // Without a window manager nobody answers the raise's request for the keyboard, so ask
        // the display for it directly as well (refused harmlessly while the window is unmapped).
        SDL_SetWindowInputFocus(h->window.get());
    }
}

// A manager puts a new frame where the client was asked for, and a manager started later frames
// the window where it stands; once the frame is known, the frame goes where the window belongs.
// Without a frame (no manager, or it has gone) the client area is the window again.
void SdlBackend::FollowFrame(HostWindow& host) {
    const bool isFramed = FrameOf(host.window.get()).IsFramed();
    if (isFramed && !host.isFramed) {
        PlaceHostWindow(host);
    }
    host.isFramed = isFramed;
}

// --- Presenting frames -------------------------------------------------------------------------

bool SdlBackend::Blit(HostWindow& host, const Surface& frame, const Rect& area) {
    SDL_Surface* target = SDL_GetWindowSurface(host.window.get());
    if (target == nullptr) {
        return false;
    }
    const Rect fits = area.Intersect({0, 0, target->w / scale_, target->h / scale_});
    // White where the frame leaves the surface uncovered. A frame that covers it all is written
    // once: filling first would write the first picture twice, on pages touched for the first time.
    const bool coversTarget = fits.left == 0 && fits.top == 0 &&
                              fits.Width() * scale_ == target->w &&
                              fits.Height() * scale_ == target->h;
    if (host.needsFullPresent && !coversTarget) {
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 255, 255, 255));
    }
    if (fits.IsEmpty()) {
        return true;
    }
    const uint32_t format = target->format->format;
    const bool isDirect = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    if (isDirect && !SDL_MUSTLOCK(target)) {
        auto* pixels = static_cast<uint32_t*>(target->pixels);
        const int32_t pitch = target->pitch / 4;
        CopyScaled(frame, fits, scale_,
                   pixels + static_cast<ptrdiff_t>(fits.top) * scale_ * pitch + fits.left * scale_,
                   pitch, 0xFF000000u);
        return true;
    }
    // Any other window format: scale into a buffer of ours and let SDL convert the pixels.
    std::vector<uint32_t> scaled(static_cast<size_t>(fits.Width()) * fits.Height() * scale_ *
                                 scale_);
    CopyScaled(frame, fits, scale_, scaled.data(), fits.Width() * scale_, 0);
    SurfacePointer source =
        WrapPixels(scaled.data(), fits.Width() * scale_, fits.Height() * scale_);
    SDL_Rect place = ToSdl(fits, scale_);
    return source && SDL_BlitSurface(source.get(), nullptr, target, &place) == 0;
}

void SdlBackend::PresentFrame(HostWindowId host, const Surface& frame, const Rect& changed) {
    HostWindow* h = Find(host);
    if (h == nullptr) {
        return;
    }
    int32_t width = 0;
    int32_t height = 0;
    SDL_GetWindowSize(h->window.get(), &width, &height);
    const bool sizeChanged = h->lastFrame.Width() != frame.Width() ||
                             h->lastFrame.Height() != frame.Height() ||
                             width != frame.Width() * scale_ || height != frame.Height() * scale_;
    h->needsFullPresent = h->needsFullPresent || sizeChanged;
    const Rect area =
        h->needsFullPresent ? frame.Bounds() : ChangedArea(h->lastFrame, frame, changed);
    if (area.IsEmpty() && !h->needsFullPresent) {
        return;
    }
    const bool isDrawn = Blit(*h, frame, area);
    SDL_Rect update = h->needsFullPresent ? SDL_Rect{0, 0, width, height} : ToSdl(area, scale_);
    if (!isDrawn || SDL_UpdateWindowSurfaceRects(h->window.get(), &update, 1) != 0) {
        // Nothing the program can do about it; say it once per window rather than per frame.
        if (!h->hasReportedPresentError) {
            std::fprintf(stderr, "cannot show the window's picture: %s\n", SDL_GetError());
            h->hasReportedPresentError = true;
        }
        // The core names only what changed since this present; the next one shows everything.
        h->needsFullPresent = true;
        return;
    }
    h->lastFrame.CopyFrom(frame, area);
    h->needsFullPresent = false;
}

void SdlBackend::PresentWhole(HostWindowId id, HostWindow& host) {
    if (host.lastFrame.Width() > 0) {
        host.needsFullPresent = true;
        PresentFrame(id, host.lastFrame, host.lastFrame.Bounds());
    }
}

// --- Events ------------------------------------------------------------------------------------

bool SdlBackend::PollEvent(HostEvent& event) {
    SDL_Event sdlEvent;
    while (pending_.empty() && SDL_PollEvent(&sdlEvent) != 0) {
        Translate(sdlEvent);
    }
    if (pending_.empty()) {
        return false;
    }
    event = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

WaitOutcome SdlBackend::WaitForEvents() {
    while (pending_.empty()) {
        // With no window left, nothing could ever wake the wait.
        if (hosts_.empty()) {
            return WaitOutcome::Stalled;
        }
        SDL_Event sdlEvent;
        if (SDL_WaitEvent(&sdlEvent) == 0) {
            std::fprintf(stderr, "cannot wait for input: %s\n", SDL_GetError());
            return WaitOutcome::Stalled;
        }
        Translate(sdlEvent);
    }
    return WaitOutcome::Ready;
}

HostEvent SdlBackend::MakeEvent(HostEventKind kind, Uint32 windowId, Uint32 timestamp) const {
    HostEvent event;
    event.kind = kind;
    event.host = windowId;
    event.time = timestamp >= startTicks_ ? timestamp - startTicks_ : 0;
    return event;
}

void SdlBackend::Translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text);
        break;
    case SDL_MOUSEMOTION:
        TranslateMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        TranslateWheel(event.wheel);
        break;
    default:
        // SDL_QUIT follows the close request of the last window, which was reported already.
        break;
    }
}

Rect SdlBackend::ContentRect(SDL_Window* window) const {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    const Point shift = ClientShift(window, scale_);
    const Point topLeft = ToContent(x - shift.x, y - shift.y);
    return Rect::FromSize(topLeft.x, topLeft.y, width / scale_, height / scale_);
}

ShowState SdlBackend::StateOf(SDL_Window* window) const {
    const Uint32 flags = SDL_GetWindowFlags(window);
    if ((flags & SDL_WINDOW_MINIMIZED) != 0) {
        return ShowState::Minimised;
    }
    if ((flags & SDL_WINDOW_MAXIMIZED) != 0) {
        return ShowState::Maximised;
    }
    return (flags & SDL_WINDOW_SHOWN) != 0 ? ShowState::Normal : ShowState::Hidden;
}

void SdlBackend::TranslateWindowEvent(const SDL_WindowEvent& event) {
    HostWindow* host = Find(event.windowID);
    if (host == nullptr) {
        return;
    }
    SDL_Window* window = host->window.get();
    FollowFrame(*host);
    auto report = [&](HostEventKind kind) {
        HostEvent e = MakeEvent(kind, event.windowID, event.timestamp);
        e.rect = ContentRect(window);
        e.state = StateOf(window);
        pending_.push_back(std::move(e));
    };
    switch (event.event) {
    case SDL_WINDOWEVENT_MOVED:
        // A manager may have framed the window anew on the way; the whole picture goes back.
        PresentWhole(event.windowID, *host);
        report(HostEventKind::Moved);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        // The window surface goes with the old size; the next frame is shown whole.
        host->needsFullPresent = true;
        report(HostEventKind::Resized);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
        // Put the last picture back at once; the program repaints what it wants on top.
        PresentWhole(event.windowID, *host);
        report(HostEventKind::Exposed);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        report(HostEventKind::FocusGained);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        report(HostEventKind::FocusLost);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        report(HostEventKind::CloseRequested);
        break;
    default:
        break;
    }
}

void SdlBackend::TranslateKey(const SDL_KeyboardEvent& event) {
    if (Find(event.windowID) == nullptr) {
        return;
    }
    const uint32_t virtualKey = sdl::VirtualKeyOf(event.keysym.sym);
    const uint32_t modifiers = sdl::ModifiersOf(event.keysym.mod);
    // Alt+F4 is the system's close command; a window manager usually takes it before us, and
    // where none does, it must still close the window.
    if (virtualKey == VK_F4 && modifiers == KEY_ALT) {
        if (event.type == SDL_KEYDOWN && event.repeat == 0) {
            pending_.push_back(
                MakeEvent(HostEventKind::CloseRequested, event.windowID, event.timestamp));
        }
        return;
    }
    if (virtualKey == 0) {
        return;
    }
    HostEvent e =
        MakeEvent(event.type == SDL_KEYDOWN ? HostEventKind::KeyDown : HostEventKind::KeyUp,
                  event.windowID, event.timestamp);
    e.virtualKey = virtualKey;
    e.isRepeat = event.repeat != 0;
    e.modifiers = modifiers;
    pending_.push_back(std::move(e));
}

void SdlBackend::TranslateText(const SDL_TextInputEvent& event) {
    if (Find(event.windowID) == nullptr) {
        return;
    }
    const SDL_Keymod modifiers = SDL_GetModState();
    // Left Alt with a key is a command, as on the old desktop; right Alt is AltGr on many
    // keyboards and types characters.
    if ((modifiers & KMOD_LALT) != 0) {
        return;
    }
    HostEvent e = MakeEvent(HostEventKind::TextInput, event.windowID, event.timestamp);
    e.text = event.text;
    e.modifiers = sdl::ModifiersOf(static_cast<Uint16>(modifiers));
    pending_.push_back(std::move(e));
}

void SdlBackend::QueueMouse(HostEvent event, int32_t x, int32_t y) {
    event.point = ToContent(x, y);
    event.modifiers = sdl::ModifiersOf(static_cast<Uint16>(SDL_GetModState()));
    pending_.push_back(std::move(event));
}

void SdlBackend::TranslateMotion(const SDL_MouseMotionEvent& event) {
    if (Find(event.windowID) != nullptr) {
        QueueMouse(MakeEvent(HostEventKind::MouseMove, event.windowID, event.timestamp), event.x,
                   event.y);
    }
}

void SdlBackend::TranslateWheel(const SDL_MouseWheelEvent& event) {
    if (Find(event.windowID) == nullptr || event.y == 0) {
        return;
    }
    HostEvent e = MakeEvent(HostEventKind::MouseWheel, event.windowID, event.timestamp);
    const int32_t notches = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
    e.wheelDelta = notches * WHEEL_DELTA;
    QueueMouse(std::move(e), event.mouseX, event.mouseY);
}

void SdlBackend::TranslateButton(const SDL_MouseButtonEvent& event) {
    const std::optional<MouseButton> which = ButtonOf(event.button);
    if (Find(event.windowID) == nullptr || !which) {
        return;
    }
    HostEvent e = MakeEvent(event.type == SDL_MOUSEBUTTONDOWN ? HostEventKind::MouseDown
                                                              : HostEventKind::MouseUp,
                            event.windowID, event.timestamp);
    e.button = *which;
    // SDL counts on (3, 4, ...) where the old desktop starts again: every second press of a
    // quick series is the double-click.
    e.clicks = event.clicks % 2 == 0 ? 2 : 1;
    QueueMouse(std::move(e), event.x, event.y);
}

// --- Clipboard and screen ----------------------------------------------------------------------

PlatformStatus SdlBackend::SetClipboardText(std::string_view text) {
    if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
        return SdlError("cannot put the text on the clipboard");
    }
    return PlatformStatus::Ok();
}

PlatformResult<std::string> SdlBackend::GetClipboardText() {
    if (SDL_HasClipboardText() == SDL_FALSE) {
        return std::string{};
    }
    std::unique_ptr<char, SdlTextDeleter> text(SDL_GetClipboardText());
    if (!text) {
        return SdlError("cannot read the clipboard");
    }
    return std::string(text.get());
}

Size SdlBackend::ScreenSize() const {
    SDL_Rect bounds{};
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 && SDL_GetDisplayBounds(0, &bounds) != 0) {
        return {};
    }
    return {bounds.w / scale_, bounds.h / scale_};
}

// --- Start-up ----------------------------------------------------------------------------------

// PACEBOOK_SCALE when it is set to a valid factor; else what the display's density asks for,
// as far as the screen stays large enough at that scale.
int32_t ChooseDisplayScale() {
    if (const char* setting = std::getenv("PACEBOOK_SCALE")) {
        if (auto scale = ParseDisplayScale(setting)) {
            return *scale;
        }
    }
    float dpi = 0.0f;
    SDL_Rect bounds{};
    if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) != 0 ||
        SDL_GetDisplayBounds(0, &bounds) != 0) {
        return 1;
    }
    int32_t scale = std::clamp(static_cast<int32_t>(dpi / STANDARD_DPI), 1, LARGEST_SCALE);
    while (scale > 1 && (bounds.w / scale < SMALLEST_SCALED_SCREEN.width ||
                         bounds.h / scale < SMALLEST_SCALED_SCREEN.height)) {
        --scale;
    }
    return scale;
}

void SetHints() {
    // The program draws every pixel itself; the accelerated window surface only adds start-up.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A desktop program ends on a signal like any other; the tables are safe at every moment.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The click that activates a window also counts as a click in it, as on the old desktop.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
}

// Which display the program asks for, and the one video driver that reaches it. SDL would
// otherwise go on from a display it cannot reach to Wayland, whose library prints a line of its
// own about XDG_RUNTIME_DIR, and on to drivers that show nothing.
struct DisplayChoice {
    std::string named;  // "DISPLAY=:0", or empty when the user chose the driver
    std::string driver; // empty: SDL chooses
    std::string x11;    // the DISPLAY asked for
};

std::optional<DisplayChoice> ChooseDisplay() {
    const auto variable = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value == nullptr ? "" : value;
    };
    if (const std::string chosen = variable("SDL_VIDEODRIVER"); !chosen.empty()) {
        return DisplayChoice{"SDL_VIDEODRIVER=" + chosen, {}, {}};
    }
    const std::string wayland = variable("WAYLAND_DISPLAY");
    const std::string x11 = variable("DISPLAY");
    if (!wayland.empty()) {
        // SDL tries X11 before Wayland; with both set, either may serve.
        return DisplayChoice{"WAYLAND_DISPLAY=" + wayland +
                                 (x11.empty() ? "" : " or DISPLAY=" + x11),
                             x11.empty() ? "wayland" : "", x11};
    }
    if (!x11.empty()) {
        return DisplayChoice{"DISPLAY=" + x11, "x11", x11};
    }
    return std::nullopt;
}

// SDL says only that X11 is not available; for a display of this machine the missing socket says
// why.
std::string X11Reason(std::string_view display, std::string_view sdlReason) {
    if (display.empty() || display.front() != ':') {
        return std::string(sdlReason);
    }
    const std::string_view number = display.substr(1, display.find('.') - 1);
    const std::string socket = "/tmp/.X11-unix/X" + std::string(number);
    struct stat status {};
    if (stat(socket.c_str(), &status) != 0) {
        return "no X server runs there: " + socket + " does not exist";
    }
    return std::string(sdlReason);
}

PlatformError DisplayError(const DisplayChoice& display, std::string_view reason) {
    return {PlatformErrorCode::BackendFailed, "no display to show windows on: " + display.named +
                                                  " cannot be reached (" + std::string(reason) +
                                                  ")"};
}

} // namespace

std::optional<int32_t> ParseDisplayScale(std::string_view setting) {
    int32_t scale = 0;
    const char* end = setting.data() + setting.size();
    auto [stop, error] = std::from_chars(setting.data(), end, scale);
    if (setting.empty() || error != std::errc{} || stop != end || scale < 1 ||
        scale > LARGEST_SCALE) {
        return std::nullopt;
    }
    return scale;
}

PlatformResult<std::unique_ptr<Backend>> CreateSdlBackend() {
    if (SdlBackend::isRunning) {
        return PlatformError{PlatformErrorCode::AlreadyStarted, "an SDL backend runs already"};
    }
    const std::optional<DisplayChoice> display = ChooseDisplay();
    if (!display) {
        return PlatformError{PlatformErrorCode::BackendFailed,
                             "no display to show windows on: neither DISPLAY nor WAYLAND_DISPLAY "
                             "is set"};
    }
    SetHints();
    if (!display->driver.empty()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, display->driver.c_str());
    }
    // SDL's X11 driver keeps the handler it finds and puts it back as it ends, before it closes
    // its connections: an error still on its way then (about a window that went as the program
    // ended) must meet this handler too, not Xlib's, which ends the process with exit code 1.
    sdl::InstallXErrorHandler();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const std::string reason = display->driver == "x11"
                                       ? X11Reason(display->x11, SDL_GetError())
                                       : std::string(SDL_GetError());
        PlatformError error = DisplayError(*display, reason);
        SDL_Quit();
        return error;
    }
    // These drivers show nothing: running on one would leave the user with an invisible program.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "dummy" || driver == "offscreen") {
        SDL_Quit();
        return DisplayError(*display,
                            "SDL found only its " + driver + " video driver, which shows nothing");
    }
    if (driver == "x11") {
        sdl::InstallXErrorHandler();
    }
    SDL_StartTextInput();
    SdlBackend::isRunning = true;
    return std::unique_ptr<Backend>(std::make_unique<SdlBackend>(ChooseDisplayScale()));
}

} // namespace pb
