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

#include "calendar/DistanceUnits.h"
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
// field last parsed to, in the unit the fields show (seconds; seconds per mile or kilometre for
// the pace; miles or kilometres), the code of its last check (LIMIT_NO_FAULT when none), and
// whether the runner changed it. The store keeps miles whatever the unit shown.
struct LimitsScreenState {
    std::array<double, LIMIT_TIME_FIELD_COUNT> timeValues{};
    std::array<double, LIMIT_DISTANCE_FIELD_COUNT> distanceValues{};
    std::array<int16_t, LIMIT_TIME_FIELD_COUNT + LIMIT_DISTANCE_FIELD_COUNT> fieldStatus{};
    std::array<bool, LIMIT_TIME_FIELD_COUNT + LIMIT_DISTANCE_FIELD_COUNT> isEdited{};
    // While the screen puts texts in, their checks are not edits.
    bool isFilling = false;
    calendar::DistanceUnit shownUnit = calendar::DistanceUnit::Miles;
};

extern LimitsScreenState LimitsScreen;

inline std::array<double, LIMIT_TIME_FIELD_COUNT>& LimitTimeValues = LimitsScreen.timeValues;
inline std::array<double, LIMIT_DISTANCE_FIELD_COUNT>& LimitDistanceValues =
    LimitsScreen.distanceValues;
inline std::array<int16_t, LIMIT_TIME_FIELD_COUNT + LIMIT_DISTANCE_FIELD_COUNT>& LimitFieldStatus =
    LimitsScreen.fieldStatus;
inline calendar::DistanceUnit& LimitsShownUnit = LimitsScreen.shownUnit;

// Where a field's message is drawn, in whole-window units of the screen's own window.
inline constexpr pb::Rect MESSAGE_BOX_RECT{417, 232, 603, 270};
// The label and the message that stand for a failed save; the label says what went wrong when
// the store can say it in plain words ("The disk is full").
inline constexpr std::string_view LIMITS_SAVE_LABEL = "The limits";
inline constexpr std::string_view LIMITS_NOT_SAVED = "could not be saved.";

// The labels the message box shows for field k; the pace fields' name the unit shown
// ("Minimum Minutes per Kilometer").
std::string_view LimitTimeLabel(size_t k);
std::string_view LimitDistanceLabel(size_t k);

// Every code to 0, the unit pair to DistanceUnit, then every field and working value from the
// scales in memory in that unit; each field is checked as its text is put in.
void FillLimitsScreen(pb::WindowId screen);
// Shows the distance and pace fields in `unit`: a field the runner did not change shows its
// scale's value again, a changed one its value converted; a field whose text is in fault keeps
// the text.
void ShowLimitsInUnit(pb::WindowId screen, calendar::DistanceUnit unit);
// The check of field k as its text changed: the text's own check, then the order against its
// partner (which clears the partner's opposite ordering fault); the message box shows the fault
// and the field keeps the focus, or the box is erased. Answer FIELD_VALID or FIELD_INVALID.
int32_t CheckLimitTimeField(pb::WindowId screen, size_t k);
int32_t CheckLimitDistanceField(pb::WindowId screen, size_t k);
// The label and the message white on red in MESSAGE_BOX_RECT of the screen's own window.
void ShowLimitError(pb::WindowId screen, std::string_view label, std::string_view message);
// Shows the first field in fault and answers 0; else stores the seven rows and the unit row
// and, when every save succeeded, takes the new scales and the unit into memory and answers 1.
// A pair the runner did not change keeps its scale as stored; a changed pair's scale is made in
// the unit shown (so that 10 kilometres shows 10 again) and stored in miles. A failed save is said
// in the message box, its reason goes to standard error, and the scales in memory stay as they
// were.
int32_t AcceptLimits(pb::WindowId screen);

pb::LResult PBKDLG11MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam);
