#pragma once

// The seven JOGUSER rows an empty table receives, the same for the program's first start and for
// the companion, which gives them to a JOGUSER left without its rows.

#include "store/Records.h"

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr size_t LIMITS_SCALE_STEPS = 10;
inline constexpr size_t LIMITS_ROWS = 7;
// Rows 651 (single events) to 656 (lifetime) hold the periods' scales; 657 the pace scale and
// the last run.
inline constexpr int32_t FIRST_LIMITS_ROW = 651;
inline constexpr int32_t PACE_LIMITS_ROW = 657;

// The daily scales and the pace scale the program starts with.
inline constexpr std::array<int32_t, LIMITS_SCALE_STEPS> DEFAULT_DAILY_TIMES = {
    600, 1200, 1800, 2400, 3000, 3600, 4200, 4800, 5400, 6000};
inline constexpr std::array<double, LIMITS_SCALE_STEPS> DEFAULT_DAILY_DISTANCES = {
    1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 10.5};
inline constexpr std::array<int32_t, LIMITS_SCALE_STEPS> DEFAULT_PACES = {90,  150, 210, 270, 330,
                                                                          390, 450, 510, 570, 630};

// How many days' worth each period's default scale (rows 651 to 656) is of the daily one.
inline constexpr std::array<int32_t, LIMITS_ROWS - 1> DEFAULT_PERIOD_MULTIPLIERS = {1,  1,   7,
                                                                                    30, 360, 3600};

// Rows 651 to 657 made from these daily and pace scales: every period's scale is the daily one
// multiplied by its number of days (times wrap as 32-bit products), and the pace row holds the
// pace scale and no last run.
std::array<LimitsRecord, LIMITS_ROWS> DefaultLimitsRows(
    const std::array<int32_t, LIMITS_SCALE_STEPS>& dailyTimes = DEFAULT_DAILY_TIMES,
    const std::array<double, LIMITS_SCALE_STEPS>& dailyDistances = DEFAULT_DAILY_DISTANCES,
    const std::array<int32_t, LIMITS_SCALE_STEPS>& paces = DEFAULT_PACES);
