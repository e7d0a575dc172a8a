#include "bench/startup/PixelWatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <thread>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

class XPixelWatch final : public PixelWatch {
  public:
    explicit XPixelWatch(Display* display) : display_(display) {}
    ~XPixelWatch() override { XCloseDisplay(display_); }
    XPixelWatch(const XPixelWatch&) = delete;
    XPixelWatch& operator=(const XPixelWatch&) = delete;

    std::optional<uint32_t> Pixel(int32_t x, int32_t y) override {
        XImage* image =
            XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return std::nullopt;
        }
        const auto pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
        XDestroyImage(image);
        return pixel;
    }

  private:
    Display* display_;
};

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

std::unique_ptr<PixelWatch> PixelWatch::Open(const std::string& display) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return nullptr;
    }
    return std::make_unique<XPixelWatch>(connection);
}

std::optional<OutsideRun> TimeUntilPixel(PixelWatch& watch, int32_t x, int32_t y, uint32_t color,
                                         const pb::testing::ChildProcess::Options& program,
                                         std::chrono::milliseconds timeout) {
    std::string whyNot;
    const Clock::time_point start = Clock::now();
    std::optional<pb::testing::ChildProcess> child =
        pb::testing::ChildProcess::Start(program, whyNot);
    if (!child) {
        std::fprintf(stderr, "cannot start %s: %s\n", program.argv.front().c_str(), whyNot.c_str());
        return std::nullopt;
    }
    std::optional<OutsideRun> run;
    while (MillisecondsSince(start) < static_cast<double>(timeout.count())) {
        if (watch.Pixel(x, y) == color) {
            run = OutsideRun{MillisecondsSince(start)};
            break;
        }
        if (!child->IsRunning()) {
            break;
        }
    }
    child->Kill();
    child->Wait(std::chrono::seconds(5));
    // The next run starts on a screen without the panel.
    const Clock::time_point gone = Clock::now();
    while (watch.Pixel(x, y) == color && MillisecondsSince(gone) < 2000.0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return run;
}

} // namespace bench
