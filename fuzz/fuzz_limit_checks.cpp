// The limits screen's time and distance checks on any text, and the texts the screen itself puts
// into its fields. A check refuses a text over 15 characters or with a character its field does
// not take, and a value it accepts is a finite, non-negative number of seconds that a scale can
// hold, or of miles. The texts the screen writes for a whole number of seconds and for a distance
// are accepted again with the same value, so the values the screen shows never block its own
// Accept. Scales from accepted values climb from the minimum without passing the maximum.

#include "base/Utf8Text.h"
#include "fuzz/FuzzCheck.h"
#include "limits/LimitChecks.h"

#include <algorithm>
#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

constexpr size_t MOST_CHARACTERS = 15;
constexpr double TOO_MANY_SECONDS = 2147483648.0;
constexpr int32_t MOST_PACE_SECONDS = 24 * 3600 + 60 * 60 + 60;

bool IsMadeOf(std::string_view text, std::string_view allowed) {
    return text.find_first_not_of(allowed) == std::string_view::npos;
}

LimitCheck CheckTime(const std::string& text, LimitTimeKind kind) {
    const LimitCheck check = CheckLimitTime(text, kind);
    fuzz::Require(check.code == LIMIT_NO_FAULT || !LimitMessage(check.code).empty(),
                  "every fault has a message", text);
    fuzz::Require(check.code != LIMIT_NOT_BELOW_MAXIMUM && check.code != LIMIT_NOT_ABOVE_MINIMUM,
                  "a text alone has no order fault", text);
    fuzz::Require((pb::Utf8CharacterCount(text) > MOST_CHARACTERS) ==
                      (check.code == LIMIT_TOO_LONG),
                  "more than 15 characters, and only that, is too long", text);
    if (check.code == LIMIT_NO_FAULT) {
        const auto colons = std::count(text.begin(), text.end(), ':');
        fuzz::Require(IsMadeOf(text, "0123456789.:") &&
                          colons <= (kind == LimitTimeKind::Pace ? 2 : 3),
                      "an accepted time is digits, points and its ':'s", text);
        fuzz::Require(std::isfinite(check.value) && check.value >= 0.0 &&
                          check.value < TOO_MANY_SECONDS,
                      "an accepted time fits a scale", text);
    }
    return check;
}

LimitCheck CheckDistance(const std::string& text) {
    const LimitCheck check = CheckLimitDistance(text);
    const bool fits =
        pb::Utf8CharacterCount(text) <= MOST_CHARACTERS && IsMadeOf(text, "0123456789.");
    fuzz::Require((check.code == LIMIT_NO_FAULT) == fits,
                  "a distance of 15 digits and points, and only that, is accepted", text);
    if (check.code == LIMIT_NO_FAULT) {
        fuzz::Require(std::isfinite(check.value) && check.value >= 0.0,
                      "an accepted distance is finite and not negative", text);
    }
    return check;
}

// What the screen puts into a time field for a scale value, accepted again unchanged. A pace
// field takes at most 24:60:60.
void CheckShownTime(int32_t seconds, LimitTimeKind kind) {
    if (seconds < 0 || (kind == LimitTimeKind::Pace && seconds > MOST_PACE_SECONDS)) {
        return;
    }
    const std::string shown = LimitTimeText(seconds, kind);
    const LimitCheck again = CheckTime(shown, kind);
    fuzz::Require(again.code == LIMIT_NO_FAULT && again.value == seconds,
                  "a shown time is accepted with its value", shown);
}

// Below 10^15 a distance fits the field's 15 characters in plain decimal.
void CheckShownDistance(double miles) {
    if (!(miles >= 0.0 && miles < 1e15)) {
        return;
    }
    const std::string shown = LimitDistanceText(miles);
    const LimitCheck again = CheckDistance(shown);
    fuzz::Require(again.code == LIMIT_NO_FAULT, "a shown distance is accepted", shown);
    fuzz::Require(miles < 1e-3 || std::abs(again.value - miles) <= miles * 1e-9,
                  "a shown distance keeps its value", shown);
}

void CheckScales(double low, double high, double lowMiles, double highMiles) {
    const Scale<int32_t> times = TimeScaleFrom(std::min(low, high), std::max(low, high));
    fuzz::Require(std::is_sorted(times.begin(), times.end()), "a time scale climbs");
    fuzz::Require(times.front() == static_cast<int32_t>(std::min(low, high)) &&
                      times.back() <= std::max(low, high),
                  "a time scale runs from the minimum to no more than the maximum");
    if (lowMiles != highMiles) {
        const Scale<double> miles =
            DistanceScaleFrom(std::min(lowMiles, highMiles), std::max(lowMiles, highMiles));
        fuzz::Require(std::is_sorted(miles.begin(), miles.end()), "a distance scale climbs");
        fuzz::Require(miles.front() == std::min(lowMiles, highMiles) &&
                          miles.back() <= std::max(lowMiles, highMiles) * (1 + 1e-12),
                      "a distance scale runs from the minimum to no more than the maximum");
    }
    for (const int32_t value : times) {
        CheckShownTime(value, LimitTimeKind::Period);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const LimitTimeKind kind = input.ConsumeBool() ? LimitTimeKind::Pace : LimitTimeKind::Period;
    const int32_t wholeSeconds = input.ConsumeIntegral<int32_t>();
    const std::string low = input.ConsumeRandomLengthString(20);
    const std::string high = input.ConsumeRandomLengthString(20);
    const std::string lowMiles = input.ConsumeRandomLengthString(20);
    const std::string highMiles = input.ConsumeRandomLengthString(20);

    const LimitCheck lowTime = CheckTime(low, kind);
    const LimitCheck highTime = CheckTime(high, kind);
    const LimitCheck lowDistance = CheckDistance(lowMiles);
    const LimitCheck highDistance = CheckDistance(highMiles);
    CheckShownTime(wholeSeconds, kind);
    if (lowDistance.code == LIMIT_NO_FAULT) {
        CheckShownDistance(lowDistance.value);
    }
    if (lowTime.code == LIMIT_NO_FAULT && highTime.code == LIMIT_NO_FAULT &&
        lowDistance.code == LIMIT_NO_FAULT && highDistance.code == LIMIT_NO_FAULT) {
        CheckScales(lowTime.value, highTime.value, lowDistance.value, highDistance.value);
    }
    return 0;
}
