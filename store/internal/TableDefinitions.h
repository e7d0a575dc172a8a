#pragma once

#include "store/engine/TableDefinition.h"

#include <cstdint>

// Field numbers of JOGTABLE.
enum EventField : int32_t {
    JOGETYPE = 1,
    JOGEYEAR,
    JOGEMON,
    JOGEWEEK,
    JOGEDAY,
    JOGENUM,
    JOGEFLAG,
    JOGESEC,
    JOGEMILE,
    JOGEROUT,
    JOGEDESC,
};
inline constexpr int32_t EVENT_KEY_FIELDS = 6;

// Field numbers of JOGUSER: the row number, then ten times, then ten distances.
enum LimitsField : int32_t {
    JOGUTYPE = 1,
    JOGUTIME1 = 2,
    JOGUDIST1 = 12,
};
inline constexpr int32_t LIMITS_KEY_FIELDS = 1;

const engine::TableDefinition& EventTableDefinition();
const engine::TableDefinition& LimitsTableDefinition();
