#pragma once

// The minimum/maximum limits: the one modal screen. It shows the first and last step of every
// time and distance scale and of the pace scale, checks each field as it is typed, and Accept
// turns each minimum and maximum into a ten-step scale, stores the seven JOGUSER rows (row 657's
// last run as it was) and returns to the main menu, which reads them again. Cancel stores
// nothing.
//
// Field k pairs a minimum (even k) with its maximum (k + 1). Times: k 0..11 the periods Event to
// Lifetime, 12 and 13 minutes per mile; distances: k 0..11 the periods. The lifetime fields have
// no controls: their values pass through unchanged.

#include "platform/Geometry.h"
#include "platform/Messages.h"
#include "platform/Window.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr size_t LIMIT_TIME_FIELD_COUNT = 14;
inline constexpr size_t LIMIT_DISTANCE_FIELD_COUNT = 12;
// LimitFieldStatus holds the times' codes first, then the distances' from here on.
inline constexpr size_t LIMIT_DISTANCE_STATUS_OFFSET = LIMIT_TIME_FIELD_COUNT;

// The working values while the screen is open, one value reset by one assignment: what each
// field last parsed to (seconds, miles) and the code of its last check (LIMIT_NO_FAULT when none).
struct LimitsScreenState {
    std::array<double, LIMIT_TIME_FIELD_COUNT> timeValues{};
    std::array<double, LIMIT_DISTANCE_FIELD_COUNT> distanceValues{};
    std::array<int16_t, LIMIT_TIME_FIELD_COUNT + LIMIT_DISTANCE_FIELD_COUNT> fieldStatus{};
};

extern LimitsScreenState LimitsScreen;

inline std::array<double, LIMIT_TIME_FIELD_COUNT>& LimitTimeValues = LimitsScreen.timeValues;
inline std::array<double, LIMIT_DISTANCE_FIELD_COUNT>& LimitDistanceValues =
    LimitsScreen.distanceValues;
inline std::array<int16_t, LIMIT_TIME_FIELD_COUNT + LIMIT_DISTANCE_FIELD_COUNT>& LimitFieldStatus =
    LimitsScreen.fieldStatus;

// Where a field's message is drawn, in whole-window units of the screen's own window.
inline constexpr pb::Rect MESSAGE_BOX_RECT{417, 232, 603, 270};
// The label and the message that stand for a failed save; the label says what went wrong when
// the store can say it in plain words ("The disk is full").
inline constexpr std::string_view LIMITS_SAVE_LABEL = "The limits";
inline constexpr std::string_view LIMITS_NOT_SAVED = "could not be saved.";

// The labels the message box shows for field k.
std::string_view LimitTimeLabel(size_t k);
std::string_view LimitDistanceLabel(size_t k);

// Every code to 0, then every field and working value from the scales in memory; each field is
// checked as its text is put in.
void FillLimitsScreen(pb::WindowId screen);
// The check of field k as its text changed: the text's own check, then the order against its
// partner (which clears the partner's opposite ordering fault); the message box shows the fault
// and the field keeps the focus, or the box is erased. Answer FIELD_VALID or FIELD_INVALID.
int32_t CheckLimitTimeField(pb::WindowId screen, size_t k);
int32_t CheckLimitDistanceField(pb::WindowId screen, size_t k);
// The label and the message white on red in MESSAGE_BOX_RECT of the screen's own window.
void ShowLimitError(pb::WindowId screen, std::string_view label, std::string_view message);
// Shows the first field in fault and answers 0; else stores the seven rows and, when every save
// succeeded, takes the new scales into memory and answers 1. A failed save is said in the
// message box, its reason goes to standard error, and the scales in memory stay as they were.
int32_t AcceptLimits(pb::WindowId screen);

pb::LResult PBKDLG11MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam);
