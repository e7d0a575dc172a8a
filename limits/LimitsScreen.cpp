#include "limits/LimitsScreen.h"

#include "calendar/DurationText.h"
#include "calendar/NumberText.h"
#include "limits/LimitChecks.h"
#include "platform/Color.h"
#include "platform/Dialog.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DeviceContext.h"
#include "resources/PBKDLG11.h"
#include "screenkit/ReadOnlyLog.h"
#include "screenkit/ScreenCodes.h"
#include "screenkit/ScreenProtocol.h"
#include "screenkit/ScreenState.h"
#include "screenkit/ScreenText.h"
#include "state/LimitsState.h"
#include "state/ProgramValues.h"
#include "state/SharedState.h"
#include "store/LastRunRow.h"
#include "store/StoreCommand.h"
#include "store/StoreError.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <span>
#include <string>

LimitsScreenState LimitsScreen;

namespace {

[[maybe_unused]] const bool IS_LIMITS_SCREEN_REGISTERED = RegisterProgramValue(LimitsScreen);

constexpr std::array<std::string_view, LIMIT_TIME_FIELD_COUNT> TIME_LABELS = {
    "Event Minimum Time",       "Event Maximum Time",       "Daily Minimum Time",
    "Daily Maximum Time",       "Weekly Minimum Time",      "Weekly Maximum Time",
    "Monthly Minimum Time",     "Monthly Maximum Time",     "Yearly Minimum Time",
    "Yearly Maximum Time",      "Lifetime Minimum Time",    "Lifetime Maximum Time",
    "Minimum Minutes per Mile", "Maximum Minutes per Mile",
};
constexpr std::array<std::string_view, 2> KILOMETRE_PACE_LABELS = {"Minimum Minutes per Kilometer",
                                                                   "Maximum Minutes per Kilometer"};
constexpr std::array<std::string_view, LIMIT_DISTANCE_FIELD_COUNT> DISTANCE_LABELS = {
    "Event Minimum Distance",   "Event Maximum Distance",    "Daily Minimum Distance",
    "Daily Maximum Distance",   "Weekly Minimum Distance",   "Weekly Maximum Distance",
    "Monthly Minimum Distance", "Monthly Maximum Distance",  "Yearly Minimum Distance",
    "Yearly Maximum Distance",  "Lifetime Minimum Distance", "Lifetime Maximum Distance",
};

// The pace pair follows the six periods' time pairs.
constexpr size_t PACE_MINIMUM = 2 * LIMIT_PERIOD_COUNT;
// Accept looks at the shown distances only: the lifetime pair is never edited.
constexpr size_t SHOWN_DISTANCE_FIELDS = 2 * (LIMIT_PERIOD_COUNT - 1);
// Posted to the screen itself when the log is read-only, so that the message box comes after
// the dialog's initialisation and before anything is typed.
constexpr int32_t COMMAND_LOG_READ_ONLY = 1114;

// White on red as every field message, but not in the window's system font: that is too wide
// for the box, whose longest message would run past the window's edge. This font keeps the
// system font's height and fits every label and message.
const TextStyle BOX_STYLE{.font = pb::FontRequest{.height = 16,
                                                  .width = 5,
                                                  .weight = pb::FONT_WEIGHT_NORMAL,
                                                  .italic = false,
                                                  .family = pb::FontFamily::Swiss,
                                                  .faceName = ""},
                          .textColor = MESSAGE_STYLE.textColor,
                          .backgroundColor = MESSAGE_STYLE.backgroundColor,
                          .backgroundMode = MESSAGE_STYLE.backgroundMode,
                          .align = MESSAGE_STYLE.align};

constexpr pb::Point LABEL_AT{420, 234};
constexpr pb::Point MESSAGE_AT{420, 250};
// Accept's own drawing of a field in fault sits a little further right.
constexpr pb::Point ACCEPT_LABEL_AT{422, 234};
constexpr pb::Point ACCEPT_MESSAGE_AT{423, 250};

size_t PartnerOf(size_t k) {
    return k ^ 1U;
}

size_t MinimumOf(LimitPeriod period) {
    return 2 * static_cast<size_t>(period);
}

bool IsMinimum(size_t k) {
    return k % 2 == 0;
}

template <typename T> T EndOf(const Scale<T>& scale, size_t k) {
    return IsMinimum(k) ? scale.front() : scale.back();
}

// The value field k shows for the scales in memory, in `unit`.
double LoadedTime(size_t k, calendar::DistanceUnit unit) {
    if (k >= PACE_MINIMUM) {
        return WholePaceIn(EndOf(PaceScale, k), unit);
    }
    return EndOf(TimeScale[LIMIT_PERIODS.at(k / 2)], k);
}

double LoadedDistance(size_t k, calendar::DistanceUnit unit) {
    return DistanceIn(EndOf(DistanceScale[LIMIT_PERIODS.at(k / 2)], k), unit);
}

// A code the field's text earned, as against one of the order of its pair.
bool IsTextFault(int16_t code) {
    return code != LIMIT_NO_FAULT && code != LIMIT_NOT_BELOW_MAXIMUM &&
           code != LIMIT_NOT_ABOVE_MINIMUM;
}

LimitCheck CheckTimeText(std::string_view text, size_t k) {
    return CheckLimitTime(text, k >= PACE_MINIMUM ? LimitTimeKind::Pace : LimitTimeKind::Period);
}

LimitCheck CheckDistanceText(std::string_view text, size_t /*k*/) {
    return CheckLimitDistance(text);
}

// What the time fields and the distance fields differ in.
struct FieldGroup {
    std::span<double> values;
    size_t statusOffset;
    int32_t firstId;
    LimitOrder order;
    std::string_view (*label)(size_t k);
    LimitCheck (*check)(std::string_view text, size_t k);
};

const FieldGroup TIMES{
    LimitTimeValues, 0, PBKDLG11_FIRST_TIME_FIELD, LimitOrder::MayBeEqual, LimitTimeLabel,
    CheckTimeText};
const FieldGroup DISTANCES{
    LimitDistanceValues, LIMIT_DISTANCE_STATUS_OFFSET, PBKDLG11_FIRST_DISTANCE_FIELD,
    LimitOrder::Strict,  LimitDistanceLabel,           CheckDistanceText};

int32_t FieldId(const FieldGroup& group, size_t k) {
    return group.firstId + static_cast<int32_t>(k);
}

void DrawMessageBox(pb::WindowId screen, std::string_view label, std::string_view message,
                    pb::Point labelAt, pb::Point messageAt) {
    std::optional<pb::WindowDC> window = pb::GetWindowDC(screen);
    if (!window) {
        return;
    }
    pb::DeviceContext& dc = window->Dc();
    DrawScreenBox(dc, MESSAGE_BOX_RECT, BOX_STYLE.backgroundColor);
    DrawScreenText(dc, BOX_STYLE, labelAt, label);
    DrawScreenText(dc, BOX_STYLE, messageAt, message);
}

void EraseMessageBox(pb::WindowId screen) {
    if (std::optional<pb::WindowDC> window = pb::GetWindowDC(screen); window) {
        window->Dc().FillRect(MESSAGE_BOX_RECT, pb::Brush::Solid(pb::WHITE));
    }
}

// Both posted: the caret goes back once the typing that caused the message is handled.
void ReturnFocusTo(pb::WindowId screen, int32_t fieldId) {
    const pb::WindowId field = pb::GetDialogItem(screen, fieldId);
    pb::PostMessage(field, pb::WM_SETFOCUS, field, 0);
    pb::PostMessage(field, pb::WM_SETREDRAW, 1, 0);
}

// A field that passes its order takes back its partner's opposite fault: the pair is in order.
void ClearPartnersOrderFault(const FieldGroup& group, size_t k) {
    const int16_t opposite = k % 2 == 0 ? LIMIT_NOT_ABOVE_MINIMUM : LIMIT_NOT_BELOW_MAXIMUM;
    int16_t& partnerStatus = LimitFieldStatus[group.statusOffset + PartnerOf(k)];
    if (partnerStatus == opposite) {
        partnerStatus = LIMIT_NO_FAULT;
    }
}

int32_t CheckField(pb::WindowId screen, const FieldGroup& group, size_t k) {
    const int32_t id = FieldId(group, k);
    const LimitCheck check = group.check(pb::GetDialogItemText(screen, id).value_or(""), k);
    int16_t code = check.code;
    if (code == LIMIT_NO_FAULT) {
        // Kept even when out of order, so the partner's later check compares with it.
        group.values[k] = check.value;
        code = CheckLimitOrder(k, check.value, group.values[PartnerOf(k)], group.order);
        if (code == LIMIT_NO_FAULT) {
            ClearPartnersOrderFault(group, k);
        }
    }
    if (code == LIMIT_NO_FAULT) {
        EraseMessageBox(screen);
    } else {
        ShowLimitError(screen, group.label(k), LimitMessage(code));
        ReturnFocusTo(screen, id);
    }
    LimitFieldStatus[group.statusOffset + k] = code;
    if (!LimitsScreen.isFilling) {
        LimitsScreen.isEdited[group.statusOffset + k] = true;
    }
    return code == LIMIT_NO_FAULT ? FIELD_VALID : FIELD_INVALID;
}

// The field's text from its working value; putting it in runs the field's check. The lifetime
// fields have no controls, so nothing is put there and their values pass through unchecked.
void PutTime(pb::WindowId screen, size_t k) {
    const LimitTimeKind kind = k >= PACE_MINIMUM ? LimitTimeKind::Pace : LimitTimeKind::Period;
    pb::SetDialogItemText(screen, FieldId(TIMES, k), LimitTimeText(LimitTimeValues[k], kind));
}

void PutDistance(pb::WindowId screen, size_t k) {
    pb::SetDialogItemText(
        screen, FieldId(DISTANCES, k),
        LimitDistanceText(ScaleDistanceShown(LimitDistanceValues[k], LimitsShownUnit)));
}

// Which fields get their texts put in again.
enum class FieldsPut { All, InUnit };

// In the order the screen always filled them: per period the minimum time, the minimum
// distance, the maximum time, the maximum distance, then the pace; each field takes the value its
// text reads back as. A text in fault stays for the runner to put right.
void PutWorkingValues(pb::WindowId screen, FieldsPut which) {
    const auto isPut = [which](const FieldGroup& group, size_t k) {
        return which == FieldsPut::All || !IsTextFault(LimitFieldStatus[group.statusOffset + k]);
    };
    LimitsScreen.isFilling = true;
    for (LimitPeriod period : LIMIT_PERIODS) {
        const size_t minimum = MinimumOf(period);
        for (const size_t k : {minimum, minimum + 1}) {
            if (which == FieldsPut::All) {
                PutTime(screen, k);
            }
            if (isPut(DISTANCES, k)) {
                PutDistance(screen, k);
            }
        }
    }
    for (const size_t k : {PACE_MINIMUM, PACE_MINIMUM + 1}) {
        if (isPut(TIMES, k)) {
            PutTime(screen, k);
        }
    }
    LimitsScreen.isFilling = false;
}

void SetShownUnit(pb::WindowId screen, calendar::DistanceUnit unit) {
    LimitsShownUnit = unit;
    const bool isKilometres = unit == calendar::DistanceUnit::Kilometres;
    pb::CheckRadioButton(screen, PBKDLG11_MILES, PBKDLG11_KILOMETRES,
                         isKilometres ? PBKDLG11_KILOMETRES : PBKDLG11_MILES);
    pb::SetDialogItemText(screen, PBKDLG11_PACE_LABEL, isKilometres ? "Minute/Km" : "Minute/Mile");
}

struct LimitScales {
    PeriodScales<int32_t> times;
    PeriodScales<double> distances;
    Scale<int32_t> pace{};
};

bool IsPairEdited(const FieldGroup& group, size_t minimum) {
    return LimitsScreen.isEdited[group.statusOffset + minimum] ||
           LimitsScreen.isEdited[group.statusOffset + minimum + 1];
}

// A scale made in the unit shown, stored in miles.
Scale<double> MilesScaleOf(const Scale<double>& shown, calendar::DistanceUnit unit) {
    Scale<double> miles{};
    std::transform(shown.begin(), shown.end(), miles.begin(),
                   [unit](double distance) { return MilesOf(distance, unit); });
    return miles;
}

// Whole seconds per kilometre to the nearest whole seconds per mile, which give them back.
Scale<int32_t> PerMileScaleOf(const Scale<int32_t>& shown, calendar::DistanceUnit unit) {
    Scale<int32_t> perMile{};
    std::transform(shown.begin(), shown.end(), perMile.begin(), [unit](int32_t seconds) {
        return static_cast<int32_t>(std::lround(PacePerMileOf(seconds, unit)));
    });
    return perMile;
}

// A distance or pace pair nobody changed keeps its scale: its ends, shown in another unit and
// read back, would not always give it back exactly, and switching the unit changes no stored
// figure. A changed pair's scale is made in the unit shown, so that a maximum of 10 kilometres
// shows 10 again, and stored in miles.
LimitScales ScalesFromWorkingValues() {
    const calendar::DistanceUnit unit = LimitsShownUnit;
    LimitScales scales;
    for (LimitPeriod period : LIMIT_PERIODS) {
        const size_t minimum = MinimumOf(period);
        scales.times[period] =
            TimeScaleFrom(LimitTimeValues[minimum], LimitTimeValues[minimum + 1]);
        scales.distances[period] =
            IsPairEdited(DISTANCES, minimum)
                ? MilesScaleOf(DistanceScaleFrom(LimitDistanceValues[minimum],
                                                 LimitDistanceValues[minimum + 1]),
                               unit)
                : DistanceScale[period];
    }
    scales.pace = IsPairEdited(TIMES, PACE_MINIMUM)
                      ? PerMileScaleOf(TimeScaleFrom(LimitTimeValues[PACE_MINIMUM],
                                                     LimitTimeValues[PACE_MINIMUM + 1]),
                                       unit)
                      : PaceScale;
    return scales;
}

using LimitsRows = std::array<LimitsRecord, LIMITS_ROW_COUNT>;

// Rows 651 to 657; the pace row carries the last run's distances it was read with.
LimitsRows RowsOf(const LimitScales& scales, const LimitsRecord& paceRow) {
    LimitsRows rows{};
    for (LimitPeriod period : LIMIT_PERIODS) {
        LimitsRecord& row = rows[static_cast<size_t>(period)];
        row.type = LimitsRowOf(period);
        row.times = scales.times[period];
        row.distances = scales.distances[period];
    }
    LimitsRecord& pace = rows[LIMITS_ROW_COUNT - 1];
    pace = paceRow;
    pace.times = scales.pace;
    return rows;
}

// Row 657 as stored; when it cannot be read, the last run in memory stands in for it.
LimitsRecord StoredPaceRow() {
    LimitsRecord pace;
    if (ReadPaceRow(Store, pace) != 0) {
        pace = PaceRowWith({LastRunSeconds, LastRunMiles});
    }
    return pace;
}

void ReportSaveFailure(std::string_view what) {
    std::cerr << "pacebook: " << what << " could not be saved (" << Store.result
              << "): " << Store.messageText << '\n';
}

// Saves the rows in one group, so that a row that fails leaves every row as it was: the table
// never keeps part of the new limits. Answers 0, or the result of the command that failed.
int32_t SaveRows(std::span<const LimitsRecord> rows) {
    if (StoreBeginGroup(LIMITS_TABLE, Store) != 0) {
        ReportSaveFailure("the limits");
        return Store.result;
    }
    for (const LimitsRecord& row : rows) {
        LimitsRecord saved = row;
        if (StoreCommand(LIMITS_TABLE, STORE_SAVE, Store, saved) != 0) {
            ReportSaveFailure("limits row " + std::to_string(row.type));
            const int32_t failure = Store.result;
            StoreRollBackGroup(LIMITS_TABLE, Store);
            return failure;
        }
    }
    if (StoreCommitGroup(LIMITS_TABLE, Store) != 0) {
        ReportSaveFailure("the limits");
        return Store.result;
    }
    return 0;
}

std::string_view SaveFailureLabel(int32_t result) {
    const std::string_view plainWords = StoreFailureInPlainWords(StoreFailureKindOf(result));
    return plainWords.empty() ? LIMITS_SAVE_LABEL : plainWords;
}

struct Fault {
    const FieldGroup* group;
    size_t k;
};

std::optional<Fault> FirstFault() {
    for (size_t k = 0; k < LIMIT_TIME_FIELD_COUNT; ++k) {
        if (LimitFieldStatus[k] != LIMIT_NO_FAULT) {
            return Fault{&TIMES, k};
        }
    }
    for (size_t k = 0; k < SHOWN_DISTANCE_FIELDS; ++k) {
        if (LimitFieldStatus[LIMIT_DISTANCE_STATUS_OFFSET + k] != LIMIT_NO_FAULT) {
            return Fault{&DISTANCES, k};
        }
    }
    return std::nullopt;
}

void ShowFault(pb::WindowId screen, const Fault& fault) {
    const int16_t code = LimitFieldStatus[fault.group->statusOffset + fault.k];
    DrawMessageBox(screen, fault.group->label(fault.k), LimitMessage(code), ACCEPT_LABEL_AT,
                   ACCEPT_MESSAGE_AT);
    ReturnFocusTo(screen, FieldId(*fault.group, fault.k));
}

void Open(pb::WindowId screen) {
    FillLimitsScreen(screen);
    if (IsLogReadOnly()) {
        pb::PostMessage(screen, pb::WM_COMMAND, COMMAND_LOG_READ_ONLY, 0);
    }
}

// A modal screen ends its dialog instead of being destroyed; the main menu then opens.
void Leave(pb::WindowId screen) {
    LeaveScreen(screen, SCREEN_MAIN_MENU, ScreenEnd::EndModal);
}

bool IsTimeField(int32_t id) {
    return id >= PBKDLG11_FIRST_TIME_FIELD && id <= PBKDLG11_LAST_TIME_FIELD;
}

bool IsDistanceField(int32_t id) {
    return id >= PBKDLG11_FIRST_DISTANCE_FIELD && id <= PBKDLG11_LAST_DISTANCE_FIELD;
}

void CheckChangedField(pb::WindowId screen, int32_t id) {
    if (IsTimeField(id)) {
        CheckLimitTimeField(screen, static_cast<size_t>(id - PBKDLG11_FIRST_TIME_FIELD));
    } else if (IsDistanceField(id)) {
        CheckLimitDistanceField(screen, static_cast<size_t>(id - PBKDLG11_FIRST_DISTANCE_FIELD));
    }
}

void HandleCommand(pb::WindowId screen, int32_t command, pb::LParam lParam) {
    switch (command) {
    case PBKDLG11_ACCEPT:
        if (AcceptLimits(screen) == 1) {
            pb::PostMessage(screen, pb::WM_COMMAND, COMMAND_CLOSE, 0);
        }
        break;
    case COMMAND_CLOSE:
        Leave(screen);
        break;
    case COMMAND_LOG_READ_ONLY:
        ShowLogIsReadOnly(screen, "The limits cannot be changed");
        Leave(screen);
        break;
    case PBKDLG11_MILES:
    case PBKDLG11_KILOMETRES:
        if (pb::HiWord(lParam) == pb::BN_CLICKED) {
            ShowLimitsInUnit(screen, command == PBKDLG11_KILOMETRES
                                         ? calendar::DistanceUnit::Kilometres
                                         : calendar::DistanceUnit::Miles);
        }
        break;
    default:
        if (pb::HiWord(lParam) == pb::EN_CHANGE) {
            CheckChangedField(screen, command);
        }
        break;
    }
}

constexpr ScreenRules RULES{
    .helpButton = PBKDLG11_HELP,
    .helpCode = HELP_LIMITS,
    .clearsAtOpening = true,
    .repaint = {.atOpening = Repaint::AtNext, .atHelp = REPAINT_AS_IS, .atRepaint = REPAINT_AS_IS}};

} // namespace

std::string_view LimitTimeLabel(size_t k) {
    if (k >= PACE_MINIMUM && k < TIME_LABELS.size() &&
        LimitsShownUnit == calendar::DistanceUnit::Kilometres) {
        return KILOMETRE_PACE_LABELS[k - PACE_MINIMUM];
    }
    return k < TIME_LABELS.size() ? TIME_LABELS[k] : std::string_view{};
}

std::string_view LimitDistanceLabel(size_t k) {
    return k < DISTANCE_LABELS.size() ? DISTANCE_LABELS[k] : std::string_view{};
}

void FillLimitsScreen(pb::WindowId screen) {
    LimitFieldStatus.fill(LIMIT_NO_FAULT);
    LimitsScreen.isEdited.fill(false);
    SetShownUnit(screen, DistanceUnit);
    // Every working value first, so that no minimum is checked against a maximum of an earlier
    // opening and no passing fault moves the caret.
    for (size_t k = 0; k < LIMIT_TIME_FIELD_COUNT; ++k) {
        LimitTimeValues[k] = LoadedTime(k, LimitsShownUnit);
    }
    for (size_t k = 0; k < LIMIT_DISTANCE_FIELD_COUNT; ++k) {
        LimitDistanceValues[k] = LoadedDistance(k, LimitsShownUnit);
    }
    PutWorkingValues(screen, FieldsPut::All);
}

void ShowLimitsInUnit(pb::WindowId screen, calendar::DistanceUnit unit) {
    const calendar::DistanceUnit was = LimitsShownUnit;
    if (unit == was) {
        return;
    }
    for (size_t k = 0; k < LIMIT_DISTANCE_FIELD_COUNT; ++k) {
        double& value = LimitDistanceValues[k];
        value = LimitsScreen.isEdited[LIMIT_DISTANCE_STATUS_OFFSET + k]
                    ? DistanceIn(MilesOf(value, was), unit)
                    : LoadedDistance(k, unit);
    }
    for (const size_t k : {PACE_MINIMUM, PACE_MINIMUM + 1}) {
        double& value = LimitTimeValues[k];
        value = LimitsScreen.isEdited[k] ? PaceIn(PacePerMileOf(value, was), unit)
                                         : LoadedTime(k, unit);
    }
    SetShownUnit(screen, unit);
    PutWorkingValues(screen, FieldsPut::InUnit);
}

int32_t CheckLimitTimeField(pb::WindowId screen, size_t k) {
    return k < LIMIT_TIME_FIELD_COUNT ? CheckField(screen, TIMES, k) : FIELD_INVALID;
}

int32_t CheckLimitDistanceField(pb::WindowId screen, size_t k) {
    return k < LIMIT_DISTANCE_FIELD_COUNT ? CheckField(screen, DISTANCES, k) : FIELD_INVALID;
}

void ShowLimitError(pb::WindowId screen, std::string_view label, std::string_view message) {
    DrawMessageBox(screen, label, message, LABEL_AT, MESSAGE_AT);
}

int32_t AcceptLimits(pb::WindowId screen) {
    if (const std::optional<Fault> fault = FirstFault(); fault) {
        ShowFault(screen, *fault);
        return 0;
    }
    const LimitsRecord paceRow = StoredPaceRow();
    const LimitScales scales = ScalesFromWorkingValues();
    const LimitsRows limits = RowsOf(scales, paceRow);
    std::array<LimitsRecord, LIMITS_ROW_COUNT + 1> rows{};
    std::copy(limits.begin(), limits.end(), rows.begin());
    rows.back() = UnitRow(LimitsShownUnit);
    if (const int32_t failure = SaveRows(rows); failure != 0) {
        ShowLimitError(screen, SaveFailureLabel(failure), LIMITS_NOT_SAVED);
        return 0;
    }
    TimeScale = scales.times;
    DistanceScale = scales.distances;
    PaceScale = scales.pace;
    DistanceUnit = LimitsShownUnit;
    return 1;
}

pb::LResult PBKDLG11MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam) {
    return AnswerScreenMessage(dialog, message, wParam, lParam, RULES, Open, HandleCommand);
}
