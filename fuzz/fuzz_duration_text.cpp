// FormatDuration on any real: the text is [days:][hh:][mm]:ss[.f] with each part in its range and
// the leading zeros the format asks for; below 2^31 seconds it fits the old 20-character record
// (19 characters and the end); it reads back within a tenth of a second of the duration; and
// without seconds it is the same text cut before its seconds. Negative, infinite and NaN
// durations are no time at all.

#include "calendar/DurationText.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"

#include <cmath>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

namespace {

constexpr double SHORT_TEXT_BELOW = 2147483648.0;
// 18 are reached: "20855:11:12:00.891".
constexpr size_t SHORT_TEXT_LENGTH = 19;
constexpr double READ_BACK_TOLERANCE = 0.1;

std::string Format(double seconds, SecondsPart part) {
    DurationText duration{.seconds = seconds, .text = "left over", .noSecondsFlag = part};
    fuzz::Require(FormatDuration(duration) == 0, "FormatDuration answers 0");
    return duration.text;
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts{""};
    for (const char c : text) {
        if (c == ':') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

double Number(const std::string& text) {
    return text.empty() ? 0.0 : std::strtod(text.c_str(), nullptr);
}

bool IsDigits(const std::string& text) {
    return text.find_first_not_of("0123456789") == std::string::npos;
}

// Days, hours and minutes are whole numbers, the later two in range and with two digits behind a
// larger part; seconds have two digits before an optional fraction and stay below a minute.
double ReadBack(const std::string& text) {
    const std::vector<std::string> parts = Split(text);
    fuzz::Require(parts.size() >= 2 && parts.size() <= 4, "one to three ':'", text);
    const std::string& seconds = parts.back();
    fuzz::Require(seconds.size() >= 2 && IsDigits(seconds.substr(0, 2)) &&
                      (seconds.size() == 2 || seconds[2] == '.') && seconds.back() != '.' &&
                      IsDigits(seconds.substr(std::min<size_t>(3, seconds.size()))),
                  "seconds are two digits and an optional fraction", text);
    fuzz::Require(Number(seconds) < 60.0, "seconds stay below a minute", text);
    const double units[] = {60.0, 3600.0, 86400.0};
    const double limits[] = {60.0, 24.0, INFINITY};
    double total = Number(seconds);
    for (size_t place = 0; place + 1 < parts.size(); ++place) {
        const std::string& part = parts[parts.size() - 2 - place];
        const bool isLeading = place + 2 == parts.size();
        fuzz::Require(IsDigits(part) && (isLeading || part.size() == 2),
                      "a part behind a larger one has two digits", text);
        fuzz::Require(!isLeading || part.empty() || part[0] != '0',
                      "the leading part has no leading zero", text);
        fuzz::Require(Number(part) < limits[place], "hours and minutes in range", text);
        total += Number(part) * units[place];
    }
    return total;
}

double DurationFrom(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return fuzz::AnyDouble(input);
    case 1:
        return input.ConsumeIntegral<uint32_t>() / 1000.0;
    default:
        return input.ConsumeFloatingPointInRange(-10.0, SHORT_TEXT_BELOW);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const double seconds = DurationFrom(input);
    const std::string detail = std::to_string(seconds);
    const std::string shown = Format(seconds, SecondsPart::Shown);
    const std::string omitted = Format(seconds, SecondsPart::Omitted);

    fuzz::Require(omitted == shown.substr(0, shown.rfind(':')),
                  "without seconds, the text ends before its last ':'", detail);
    if (!(seconds >= 0.0) || std::isinf(seconds)) {
        fuzz::Require(shown == ":00", "no time at all is :00", detail);
        return 0;
    }
    if (seconds < SHORT_TEXT_BELOW) {
        fuzz::Require(shown.size() <= SHORT_TEXT_LENGTH,
                      "below 2^31 seconds the text has at most 19 characters", shown);
    }
    const double readBack = ReadBack(shown);
    fuzz::Require(std::abs(readBack - seconds) <= READ_BACK_TOLERANCE + seconds * 1e-12,
                  "the text reads back within a tenth of a second", shown + " for " + detail);
    return 0;
}
