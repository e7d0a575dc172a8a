#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A real written with at most `significantDigits` digits, rounded half away from zero: plain
// decimals ("3.1", "0.33333333333") for magnitudes from 0.1 up to 10^significantDigits, otherwise
// exponent form with a three-digit exponent ("5.e-002", "1.2345678901e+011"). Trailing zeros of
// the fraction go, and so does a point that ends the text. Digit counts below 1 count as 1.
// Infinities and NaN are written "inf", "-inf" and "nan".
std::string NumberText(double value, int32_t significantDigits);

// A finite real in plain decimal, never exponent form, for a field that reads it back: rounded
// half away from zero to at most `mostDigits` significant digits, and to fewer while the text is
// longer than `mostCharacters`, down to one digit; trailing zeros of the fraction and a point that
// ends the text go. Infinities and NaN are written as by NumberText.
std::string PlainNumberText(double value, int32_t mostDigits, size_t mostCharacters);

// The number a text starts with: leading blanks skipped, then the longest run of digits with at
// most one decimal point; 0 when there is none ('1 5' is 1, '1.2.3' is 1.2, 'x' is 0).
double LeadingNumber(std::string_view text);
