#pragma once

#include "platform/Dialog.h"
#include "platform/Messages.h"

#include <cstdint>

// The minimum/maximum limits, the one modal screen. Field k of the times is id
// PBKDLG11_FIRST_TIME_FIELD + k and field k of the distances PBKDLG11_FIRST_DISTANCE_FIELD + k;
// an even k is a minimum and k + 1 its maximum. Tab goes down the minimum times, the maximum
// times, the minimum distances, the maximum distances, then Accept, Cancel, Help and the checked
// one of Miles and Kilometers, the unit every screen shows distances in.

inline constexpr int32_t PBKDLG11_EVENT_MINIMUM_TIME = 2101;
inline constexpr int32_t PBKDLG11_EVENT_MAXIMUM_TIME = 2102;
inline constexpr int32_t PBKDLG11_DAILY_MINIMUM_TIME = 2103;
inline constexpr int32_t PBKDLG11_DAILY_MAXIMUM_TIME = 2104;
inline constexpr int32_t PBKDLG11_WEEKLY_MINIMUM_TIME = 2105;
inline constexpr int32_t PBKDLG11_WEEKLY_MAXIMUM_TIME = 2106;
inline constexpr int32_t PBKDLG11_MONTHLY_MINIMUM_TIME = 2107;
inline constexpr int32_t PBKDLG11_MONTHLY_MAXIMUM_TIME = 2108;
inline constexpr int32_t PBKDLG11_YEARLY_MINIMUM_TIME = 2109;
inline constexpr int32_t PBKDLG11_YEARLY_MAXIMUM_TIME = 2110;
// The lifetime fields have ids but no controls: their values are kept, never shown.
inline constexpr int32_t PBKDLG11_LIFETIME_MINIMUM_TIME = 2111;
inline constexpr int32_t PBKDLG11_LIFETIME_MAXIMUM_TIME = 2112;
inline constexpr int32_t PBKDLG11_MINIMUM_MINUTES_PER_MILE = 2113;
inline constexpr int32_t PBKDLG11_MAXIMUM_MINUTES_PER_MILE = 2114;

inline constexpr int32_t PBKDLG11_EVENT_MINIMUM_DISTANCE = 2120;
inline constexpr int32_t PBKDLG11_EVENT_MAXIMUM_DISTANCE = 2121;
inline constexpr int32_t PBKDLG11_DAILY_MINIMUM_DISTANCE = 2122;
inline constexpr int32_t PBKDLG11_DAILY_MAXIMUM_DISTANCE = 2123;
inline constexpr int32_t PBKDLG11_WEEKLY_MINIMUM_DISTANCE = 2124;
inline constexpr int32_t PBKDLG11_WEEKLY_MAXIMUM_DISTANCE = 2125;
inline constexpr int32_t PBKDLG11_MONTHLY_MINIMUM_DISTANCE = 2126;
inline constexpr int32_t PBKDLG11_MONTHLY_MAXIMUM_DISTANCE = 2127;
inline constexpr int32_t PBKDLG11_YEARLY_MINIMUM_DISTANCE = 2128;
inline constexpr int32_t PBKDLG11_YEARLY_MAXIMUM_DISTANCE = 2129;
inline constexpr int32_t PBKDLG11_LIFETIME_MINIMUM_DISTANCE = 2130;
inline constexpr int32_t PBKDLG11_LIFETIME_MAXIMUM_DISTANCE = 2131;

inline constexpr int32_t PBKDLG11_FIRST_TIME_FIELD = PBKDLG11_EVENT_MINIMUM_TIME;
inline constexpr int32_t PBKDLG11_LAST_TIME_FIELD = PBKDLG11_MAXIMUM_MINUTES_PER_MILE;
inline constexpr int32_t PBKDLG11_FIRST_DISTANCE_FIELD = PBKDLG11_EVENT_MINIMUM_DISTANCE;
inline constexpr int32_t PBKDLG11_LAST_DISTANCE_FIELD = PBKDLG11_LIFETIME_MAXIMUM_DISTANCE;

// The unit pair, and the label of the pace fields, which names the unit.
inline constexpr int32_t PBKDLG11_MILES = 2115;
inline constexpr int32_t PBKDLG11_KILOMETRES = 2116;
inline constexpr int32_t PBKDLG11_PACE_LABEL = 2117;

inline constexpr int32_t PBKDLG11_HELP = 1113;
inline constexpr int32_t PBKDLG11_ACCEPT = pb::IDOK;
inline constexpr int32_t PBKDLG11_CANCEL = pb::IDCANCEL;

const pb::DialogTemplate& PBKDLG11_DIALOG();
