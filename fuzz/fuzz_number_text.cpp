// NumberText on any real and digit count: at most n significant digits, plain decimals from 0.1
// up to 10^n and a three-digit exponent otherwise, no trailing fraction zeros or point, at most
// n + 7 characters, and the text reads back as the value rounded to n digits.

#include "calendar/NumberText.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <vector>

namespace {

// The callers ask for 8, 10 and 11 digits; beyond the 17 a double holds, rounding changes nothing.
constexpr int32_t MOST_DIGITS_TRIED = 40;
// A sign, a point and "e+308" around the digits.
constexpr size_t MOST_EXTRA_CHARACTERS = 7;
// The closest a parsed subnormal comes to a value of its size.
constexpr double SUBNORMAL_SLACK = 1e-320;

double ValueFrom(FuzzedDataProvider& input) {
    if (input.ConsumeBool()) {
        return input.ConsumeIntegral<int32_t>() / 100.0;
    }
    return fuzz::AnyDouble(input);
}

size_t SignificantDigitCount(std::string_view mantissa) {
    const size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) {
        return 1;
    }
    return static_cast<size_t>(std::count_if(mantissa.begin() + static_cast<std::ptrdiff_t>(first),
                                             mantissa.end(),
                                             [](char c) { return c >= '0' && c <= '9'; }));
}

void CheckForm(const std::string& text, double value, int32_t digits) {
    const size_t exponentAt = text.find('e');
    const std::string_view mantissa = std::string_view(text).substr(0, exponentAt);
    fuzz::Require(!mantissa.empty() &&
                      mantissa.find_first_not_of("-0123456789.") == std::string_view::npos,
                  "a mantissa of a sign, digits and a point", text);
    fuzz::Require(SignificantDigitCount(mantissa) <= static_cast<size_t>(digits),
                  "at most n significant digits", text);
    if (mantissa.find('.') != std::string_view::npos) {
        fuzz::Require(mantissa.back() != '0', "no trailing fraction zeros", text);
    }
    if (exponentAt == std::string::npos) {
        fuzz::Require(text.back() != '.', "a plain text does not end in a point", text);
        const double magnitude = std::abs(std::strtod(text.c_str(), nullptr));
        fuzz::Require(magnitude == 0.0 || (magnitude >= 0.1 && magnitude < std::pow(10.0, digits)),
                      "plain notation from 0.1 up to 10^n", text);
        return;
    }
    const std::string_view exponent = std::string_view(text).substr(exponentAt + 1);
    fuzz::Require(exponent.size() == 4 && (exponent[0] == '+' || exponent[0] == '-') &&
                      exponent.find_first_not_of("0123456789", 1) == std::string_view::npos,
                  "an exponent of a sign and three digits", text);
    fuzz::Require(mantissa.find('.') != std::string_view::npos, "the point before 'e' stays", text);
    fuzz::Require(value != 0.0, "zero is written plain", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int32_t asked = input.ConsumeIntegralInRange<int32_t>(-2, MOST_DIGITS_TRIED);
    const double value = ValueFrom(input);
    const std::string text = NumberText(value, asked);
    if (!std::isfinite(value)) {
        fuzz::Require(text == (std::isnan(value) ? "nan"
                               : value < 0       ? "-inf"
                                                 : "inf"),
                      "infinities and NaN by name", text);
        return 0;
    }
    const int32_t digits = std::max(asked, int32_t{1});
    fuzz::Require(text.size() <= static_cast<size_t>(digits) + MOST_EXTRA_CHARACTERS,
                  "at most n + 7 characters", text);
    CheckForm(text, value, digits);
    // Long doubles, so a value rounded up past the largest double still reads back.
    const long double readBack = std::strtold(text.c_str(), nullptr);
    const long double tolerance =
        std::abs(static_cast<long double>(value)) * std::pow(10.0L, 1 - digits) + SUBNORMAL_SLACK;
    fuzz::Require(std::abs(readBack - static_cast<long double>(value)) <= tolerance,
                  "the text reads back as the value rounded to n digits", text);
    return 0;
}
