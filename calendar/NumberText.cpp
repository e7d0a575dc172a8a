/*
 * Converts between doubles and decimal text. Both writers round to significant digits first and
 * choose the layout from the rounded value; one switches to an exponent for very large or small
 * numbers, the other drops digits until the text fits. The reader takes only an unsigned decimal
 * at the start of a text.
 */
#include "calendar/NumberText.h"

#include "calendar/SignificantDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

std::string NonFiniteText(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    return value < 0 ? "-inf" : "inf";
}

// With three digits, exponents -1 to 2 are plain, so 0.5 and 999 are, while 0.05 and 1000 get an
// exponent. 999.9 rounds to 1000 first and gets one too.
bool IsWrittenPlain(const SignificantDigits& rounded, int32_t significantDigits) {
    const bool isZero = rounded.digits.find_first_not_of('0') == std::string::npos;
    return isZero || (rounded.exponent >= -1 && rounded.exponent < significantDigits);
}

std::string ExponentText(const SignificantDigits& rounded) {
    std::string mantissa = rounded.isNegative ? "-" : "";
    mantissa += rounded.digits.front();
    mantissa += '.';
    mantissa += rounded.digits.substr(1);
    // Stripped before the exponent is joined on, so the zeros of an exponent such as "010" stay.
    StripFractionZeros(mantissa);
    std::string exponent = std::to_string(std::abs(rounded.exponent));
    exponent.insert(0, exponent.size() < 3 ? 3 - exponent.size() : 0, '0');
    return mantissa + (rounded.exponent < 0 ? "e-" : "e+") + exponent;
}

} // namespace

std::string NumberText(double value, int32_t significantDigits) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    const int32_t digitCount = std::max(significantDigits, int32_t{1});
    const SignificantDigits rounded = RoundToSignificant(value, digitCount);
    if (!IsWrittenPlain(rounded, digitCount)) {
        return ExponentText(rounded);
    }
    std::string text = PlainDecimal(rounded);
    StripFractionZeros(text);
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

std::string PlainNumberText(double value, int32_t mostDigits, size_t mostCharacters) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    std::string text;
    // If even one digit is too long, that text is returned anyway, so the result can exceed
    // mostCharacters.
    for (int32_t digits = std::max(mostDigits, int32_t{1}); digits >= 1; --digits) {
        text = PlainDecimal(RoundToSignificant(value, digits));
        StripFractionZeros(text);
        if (text.back() == '.') {
            text.pop_back();
        }
        if (text.size() <= mostCharacters) {
            break;
        }
    }
    return text;
}

double LeadingNumber(std::string_view text) {
    // For an empty or all-blank text the search finds nothing, and min turns that into the end of
    // the text, giving 0.
    const size_t start = std::min(text.find_first_not_of(' '), text.size());
    size_t end = start;
    bool hasPoint = false;
    bool hasDigit = false;
    for (; end < text.size(); ++end) {
        const char c = text[end];
        if (c == '.' && !hasPoint) {
            hasPoint = true;
        } else if (c >= '0' && c <= '9') {
            hasDigit = true;
        } else {
            // A sign, a letter or a second point ends the number: "12.5km" gives 12.5, "1.2.3"
            // gives 1.2 and "-5" gives 0.
            break;
        }
    }
    double value = 0.0;
    if (hasDigit) {
        std::from_chars(text.data() + start, text.data() + end, value);
    }
    return value;
}
