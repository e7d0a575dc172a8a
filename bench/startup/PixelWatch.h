#pragma once

// Start-up seen from outside the process: the time from starting a program until a pixel of the
// screen has a colour, read from the X server itself, as a user's eye would see it.

#include "tests/support/XSession.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bench {

class PixelWatch {
  public:
    // A connection of its own to the display; empty when it cannot be opened.
    static std::unique_ptr<PixelWatch> Open(const std::string& display);
    virtual ~PixelWatch() = default;

    // The colour of one pixel of the screen, 0xRRGGBB; empty when it cannot be read.
    virtual std::optional<uint32_t> Pixel(int32_t x, int32_t y) = 0;
};

struct OutsideRun {
    double toPixelMs = 0.0; // from just before the program was started to the pixel's colour
};

// Starts the program, polls the pixel until it is `colour` (or the time is up), then ends the
// program and waits until the pixel has another colour again. Empty when the pixel never came.
std::optional<OutsideRun> TimeUntilPixel(PixelWatch& watch, int32_t x, int32_t y, uint32_t color,
                                         const pb::testing::ChildProcess::Options& program,
                                         std::chrono::milliseconds timeout);

} // namespace bench
