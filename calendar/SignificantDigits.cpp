#include "calendar/SignificantDigits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// No double has more than 767 significant decimal digits, so this precision writes every value
// exactly. Writing that many digits is slow, so the digits are first written correctly rounded a
// few places past the ones wanted: those decide the rounding unless they read as an exact half,
// which only the exact expansion can confirm or deny.
constexpr int32_t EXACT_PRECISION = 766;
constexpr int32_t GUARD_DIGITS = 20;

struct Expansion {
    bool isNegative = false;
    std::string digits;
    int32_t exponent = 0;
};

Expansion Expand(double value, int32_t precision) {
    std::array<char, EXACT_PRECISION + 16> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::scientific, precision);
    const std::string_view text(buffer.data(), static_cast<size_t>(written.ptr - buffer.data()));
    Expansion expansion;
    const size_t exponentAt = text.find('e');
    for (const char c : text.substr(0, exponentAt)) {
        if (c == '-') {
            expansion.isNegative = true;
        } else if (c != '.') {
            expansion.digits.push_back(c);
        }
    }
    const std::string_view exponentText = text.substr(exponentAt + 1);
    const char* first = exponentText.data() + (exponentText.front() == '+' ? 1 : 0);
    std::from_chars(first, exponentText.data() + exponentText.size(), expansion.exponent);
    return expansion;
}

// A five followed by zeros only: the written digits may stand for a value a little below the
// half, or above it, or for the half itself.
bool ReadsAsHalf(std::string_view dropped) {
    return !dropped.empty() && dropped.front() == '5' &&
           dropped.find_first_not_of('0', 1) == std::string_view::npos;
}

// The value's digits, at least `wanted` of them, whose first dropped digit rounds as the exact
// value's would. A carry in the guarded rounding (1.2999... written as 1.3000...) leaves kept
// digits that the exact value rounds to anyway.
Expansion ExpandForRounding(double value, size_t wanted) {
    const auto precision =
        static_cast<int32_t>(std::min<size_t>(wanted + GUARD_DIGITS - 1, EXACT_PRECISION));
    Expansion guarded = Expand(value, precision);
    if (precision == EXACT_PRECISION ||
        !ReadsAsHalf(std::string_view(guarded.digits).substr(wanted))) {
        return guarded;
    }
    return Expand(value, EXACT_PRECISION);
}

// Adds one unit in the last place; returns true when the carry ran out of digits (999 -> 000).
bool IncrementDigits(std::string& digits) {
    for (auto place = digits.rbegin(); place != digits.rend(); ++place) {
        if (*place != '9') {
            ++*place;
            return false;
        }
        *place = '0';
    }
    return true;
}

} // namespace

SignificantDigits RoundToSignificant(double value, int32_t count) {
    const auto wanted = static_cast<size_t>(count);
    if (value == 0.0) {
        return {false, std::string(wanted, '0'), 0};
    }
    Expansion exact = ExpandForRounding(value, wanted);
    // Half away from zero: the first dropped digit alone decides, 5 or more rounds up.
    const bool roundsUp = exact.digits.size() > wanted && exact.digits[wanted] >= '5';
    exact.digits.resize(wanted, '0');
    if (roundsUp && IncrementDigits(exact.digits)) {
        exact.digits.front() = '1';
        ++exact.exponent;
    }
    return {exact.isNegative, exact.digits, exact.exponent};
}

std::string PlainDecimal(const SignificantDigits& rounded) {
    std::string text = rounded.isNegative ? "-" : "";
    const std::string& digits = rounded.digits;
    if (rounded.exponent < 0) {
        text += "0.";
        text.append(static_cast<size_t>(-rounded.exponent - 1), '0');
        text += digits;
        return text;
    }
    const auto integerCount = static_cast<size_t>(rounded.exponent) + 1;
    if (integerCount >= digits.size()) {
        text += digits;
        text.append(integerCount - digits.size(), '0');
        text += '.';
        return text;
    }
    text += digits.substr(0, integerCount);
    text += '.';
    text += digits.substr(integerCount);
    return text;
}

void StripFractionZeros(std::string& text) {
    if (text.find('.') == std::string::npos) {
        return;
    }
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
}
