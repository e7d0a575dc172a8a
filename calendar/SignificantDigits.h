#pragma once

// Rounding on a real's exact decimal expansion, shared by the duration and number texts.

#include <cstdint>
#include <string>

// value = [-] d1.d2d3... x 10^exponent, with exactly the requested number of digits.
struct SignificantDigits {
    bool isNegative = false;
    std::string digits;
    int32_t exponent = 0;
};

// Rounds a finite value half away from zero to `count` significant digits (count >= 1). Zero gives
// all-zero digits and exponent 0.
SignificantDigits RoundToSignificant(double value, int32_t count);

// The rounded value in plain decimal notation, sign included: every digit appears, and a point
// always separates the integer digits ("0" when there are none) from the fraction, so "3.10",
// "0.500", "10." are typical results. Callers strip what they do not want.
std::string PlainDecimal(const SignificantDigits& rounded);

// Removes the zeros that end the fraction of a text that has a decimal point.
void StripFractionZeros(std::string& text);
