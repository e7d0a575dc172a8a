#pragma once

// The program's one distance factor. The store keeps miles only; a distance given in kilometres
// is this many miles each, and a distance shown in kilometres is the miles divided by it.

inline constexpr double MilesPerKilometre = 0.6213636363636365;
