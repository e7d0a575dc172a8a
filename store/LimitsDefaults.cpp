/*
 * Builds the seven limits rows by multiplying the ten daily steps by each period's days, then
 * fills the last row with the paces. That row's distances stay zero because the array starts out
 * value-initialized.
 */
#include "store/LimitsDefaults.h"

std::array<LimitsRecord, LIMITS_ROWS>
DefaultLimitsRows(const std::array<int32_t, LIMITS_SCALE_STEPS>& dailyTimes,
                  const std::array<double, LIMITS_SCALE_STEPS>& dailyDistances,
                  const std::array<int32_t, LIMITS_SCALE_STEPS>& paces) {
    std::array<LimitsRecord, LIMITS_ROWS> rows{};
    for (size_t index = 0; index < DEFAULT_PERIOD_MULTIPLIERS.size(); ++index) {
        const int32_t multiplier = DEFAULT_PERIOD_MULTIPLIERS[index];
        // With the defaults, index 3 gives row 654 and multiplier 30, so its first step is 600 *
        // 30 = 18000 seconds and 1.5 * 30 = 45 miles.
        rows[index].type = FIRST_LIMITS_ROW + static_cast<int32_t>(index);
        for (size_t step = 0; step < LIMITS_SCALE_STEPS; ++step) {
            // The product as a 32-bit value, wrapping rather than overflowing when an edited
            // daily scale is very large.
            rows[index].times[step] =
                static_cast<int32_t>(static_cast<int64_t>(dailyTimes[step]) * multiplier);
            rows[index].distances[step] = dailyDistances[step] * multiplier;
        }
    }
    LimitsRecord& pace = rows[LIMITS_ROWS - 1];
    pace.type = PACE_LIMITS_ROW;
    pace.times = paces;
    return rows;
}
