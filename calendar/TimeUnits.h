#pragma once

// The lengths of the units a time is counted in.

#include <cstdint>

inline constexpr int32_t SECONDS_PER_MINUTE = 60;
inline constexpr int32_t MINUTES_PER_HOUR = 60;
inline constexpr int32_t HOURS_PER_DAY = 24;
inline constexpr int32_t MINUTES_PER_DAY = MINUTES_PER_HOUR * HOURS_PER_DAY;
inline constexpr int32_t SECONDS_PER_HOUR = SECONDS_PER_MINUTE * MINUTES_PER_HOUR;
inline constexpr int32_t SECONDS_PER_DAY = SECONDS_PER_HOUR * HOURS_PER_DAY;
