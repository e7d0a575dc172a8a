#include "events/FieldChecks.h"

#include "platform/Color.h"
#include "platform/Dialog.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/messagebox/MessageBox.h"
#include "screenkit/ScreenText.h"
#include "state/ProgramValues.h"
#include "store/RunBounds.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

FieldFlags Fields;

namespace {

[[maybe_unused]] const bool IS_FIELDS_REGISTERED = RegisterProgramValue(Fields);

// The five fields, in the order their messages are drawn again after a strip is cleared.
enum class Field : size_t { Minutes, Seconds, Name, Distance, Description };
constexpr size_t FIELD_COUNT = EVENT_FIELD_COUNT;

// Where a field's message stands on the screen's own window, how many blanks the old screens
// wrote to clear it, and its longest message. The blanks alone are narrower than some messages
// in the system font, so the clearing covers whichever is wider.
struct MessagePlace {
    Field field;
    pb::Point at;
    size_t clearingBlanks;
    std::string_view longestMessage;
};

constexpr MessagePlace MINUTES_PLACE{Field::Minutes, {135, 25}, 40, MINUTES_BAD_FORMAT};
constexpr MessagePlace SECONDS_PLACE{Field::Seconds, {354, 25}, 40, SECONDS_NOT_NUMERIC};
constexpr MessagePlace NAME_PLACE{Field::Name, {135, 88}, 40, NAME_TOO_LONG};
// The Distance message stands left of where the old screens drew it, which lay under the Miles
// button, and the Description message a row lower, clear of the update screen's Kilometers
// button but for the last, blank row of that button's box.
constexpr MessagePlace DISTANCE_PLACE{Field::Distance, {105, 151}, 40, DISTANCE_NOT_NUMERIC};
constexpr MessagePlace DESCRIPTION_PLACE{Field::Description, {135, 215}, 70, DESCRIPTION_TOO_LONG};
constexpr std::array<const MessagePlace*, FIELD_COUNT> PLACES = {
    &MINUTES_PLACE, &SECONDS_PLACE, &NAME_PLACE, &DISTANCE_PLACE, &DESCRIPTION_PLACE};
constexpr pb::Point BANNER_AT{8, 300};
constexpr std::string_view UNLIKELY_RUN_CAPTION = "Check the run";

std::array<std::string, FIELD_COUNT>& StandingMessages = Fields.standingMessages;
std::optional<FieldBanner>& StandingBanner = Fields.standingBanner;

enum class FocusOnError { Keep, ReturnToField };

// The strip a field's clearing fills, in the screen's whole-window coordinates: the blanks the
// old screens wrote, or the longest message, or the one standing, whichever is wider.
pb::Rect ClearingStrip(pb::DeviceContext& dc, const MessagePlace& place,
                       std::string_view standing) {
    pb::Size covered = dc.GetTextExtent(std::string(place.clearingBlanks, ' '));
    for (const std::string_view text : {place.longestMessage, standing}) {
        const pb::Size extent = dc.GetTextExtent(text);
        covered = {std::max(covered.width, extent.width), std::max(covered.height, extent.height)};
    }
    return pb::Rect::FromSize(place.at.x, place.at.y, covered.width, covered.height);
}

// The white fill also covered the controls under the strip (the screen draws over its
// children); each paints that part of itself again.
void RepaintControlsUnder(pb::WindowId screen, const pb::Rect& strip) {
    const std::optional<pb::Rect> outer = pb::GetWindowRect(screen);
    if (!outer) {
        return;
    }
    const pb::Rect onScreen = strip.Offset(outer->left, outer->top);
    for (pb::WindowId child = pb::GetFirstChild(screen); child != pb::NO_WINDOW;
         child = pb::GetNextSibling(child)) {
        const std::optional<pb::Rect> place = pb::GetWindowRect(child);
        const pb::Rect under = place ? place->Intersect(onScreen) : pb::Rect{};
        if (!under.IsEmpty()) {
            pb::InvalidateRect(child, under.Offset(-place->left, -place->top));
            pb::UpdateWindow(child);
        }
    }
}

// The fill is released before the controls paint, or its copy onto them would cover their
// paint again.
void ClearStrip(pb::WindowId screen, const std::optional<pb::Rect>& strip) {
    if (!strip) {
        return;
    }
    if (std::optional<pb::WindowDC> window = pb::GetWindowDC(screen); window) {
        window->Dc().FillRect(*strip, pb::Brush::Solid(pb::WHITE));
    }
    RepaintControlsUnder(screen, *strip);
}

void ClearMessagePlace(pb::WindowId screen, const MessagePlace& place) {
    std::optional<pb::Rect> strip;
    if (std::optional<pb::WindowDC> window = pb::GetWindowDC(screen); window) {
        strip =
            ClearingStrip(window->Dc(), place, StandingMessages[static_cast<size_t>(place.field)]);
    }
    ClearStrip(screen, strip);
}

// Every message still standing, in field order, then the banner.
void DrawStandingMessages(pb::WindowId screen) {
    std::optional<pb::WindowDC> window = pb::GetWindowDC(screen);
    if (!window) {
        return;
    }
    for (const MessagePlace* place : PLACES) {
        if (const std::string& message = StandingMessages[static_cast<size_t>(place->field)];
            !message.empty()) {
            DrawScreenText(window->Dc(), MESSAGE_STYLE, place->at, message);
        }
    }
    if (StandingBanner) {
        DrawScreenText(window->Dc(), MESSAGE_STYLE, StandingBanner->at, StandingBanner->text);
    }
}

// Both posted: the caret goes back once the typing that caused the message is handled.
void ReturnFocusTo(pb::WindowId field) {
    pb::PostMessage(field, pb::WM_SETFOCUS, field, 0);
    pb::PostMessage(field, pb::WM_SETREDRAW, 1, 0);
}

int32_t ShowFieldMessage(pb::WindowId screen, int32_t fieldId, const MessagePlace& place,
                         std::string message, FocusOnError focus) {
    std::string& standing = StandingMessages[static_cast<size_t>(place.field)];
    // A field that was and stays acceptable has nothing on the screen to change, and the
    // clearing with its repaints is most of what a check costs.
    if (!message.empty() || !standing.empty()) {
        ClearMessagePlace(screen, place);
        standing = std::move(message);
        DrawStandingMessages(screen);
    }
    if (standing.empty()) {
        return FIELD_VALID;
    }
    if (focus == FocusOnError::ReturnToField) {
        ReturnFocusTo(pb::GetDialogItem(screen, fieldId));
    }
    return FIELD_INVALID;
}

int32_t CheckField(pb::WindowId screen, int32_t fieldId, const MessagePlace& place,
                   std::string (*messageOf)(std::string_view), FocusOnError focus) {
    const std::string text = pb::GetDialogItemText(screen, fieldId).value_or("");
    return ShowFieldMessage(screen, fieldId, place, messageOf(text), focus);
}

void ClearBanner(pb::WindowId screen) {
    if (!StandingBanner) {
        return;
    }
    std::optional<pb::Rect> strip;
    if (std::optional<pb::WindowDC> window = pb::GetWindowDC(screen); window) {
        const pb::Size extent = window->Dc().GetTextExtent(StandingBanner->text);
        strip = pb::Rect::FromSize(StandingBanner->at.x, StandingBanner->at.y, extent.width,
                                   extent.height);
    }
    StandingBanner.reset();
    ClearStrip(screen, strip);
    DrawStandingMessages(screen);
}

// A banner stays until every field is valid again or another banner takes its place.
int32_t ShowBanner(pb::WindowId screen, pb::Point at, std::string_view text) {
    ClearBanner(screen);
    StandingBanner = FieldBanner{at, std::string(text)};
    if (std::optional<pb::WindowDC> window = pb::GetWindowDC(screen); window) {
        DrawScreenText(window->Dc(), MESSAGE_STYLE, at, text);
    }
    return 1;
}

} // namespace

void SetAllFieldsValid() {
    Fields = {};
}

bool AreAllFieldsValid() {
    return SecondsValid == FIELD_VALID && MinutesValid == FIELD_VALID &&
           DistanceValid == FIELD_VALID && NameValid == FIELD_VALID &&
           DescriptionValid == FIELD_VALID;
}

int32_t ValidateMinutes(pb::WindowId screen, int32_t fieldId) {
    return CheckField(screen, fieldId, MINUTES_PLACE, MinutesMessage, FocusOnError::ReturnToField);
}

int32_t ValidateSeconds(pb::WindowId screen, int32_t fieldId) {
    return CheckField(screen, fieldId, SECONDS_PLACE, SecondsMessage, FocusOnError::ReturnToField);
}

int32_t ValidateDistance(pb::WindowId screen, int32_t fieldId) {
    return CheckField(screen, fieldId, DISTANCE_PLACE, DistanceMessage,
                      FocusOnError::ReturnToField);
}

int32_t ValidateName(pb::WindowId screen, int32_t fieldId) {
    return CheckField(screen, fieldId, NAME_PLACE, NameMessage, FocusOnError::Keep);
}

int32_t ValidateDescription(pb::WindowId screen, int32_t fieldId) {
    return CheckField(screen, fieldId, DESCRIPTION_PLACE, DescriptionMessage, FocusOnError::Keep);
}

int32_t ShowInvalidInputBanner(pb::WindowId screen) {
    return ShowBanner(screen, BANNER_AT, INVALID_INPUT_BANNER);
}

std::string RunRefusal(double seconds, double miles) {
    const std::optional<RunFiguresFault> fault = CheckRunFigures(seconds, miles);
    if (!fault) {
        return {};
    }
    if (*fault == RunFiguresFault::NoTimeNorDistance) {
        return std::string(NO_TIME_NOR_DISTANCE);
    }
    return "This run cannot be saved: " + std::string(RunFiguresFaultText(*fault)) + ".";
}

bool IsRunLikelyOrConfirmed(pb::WindowId screen, const EventFieldIds& fields,
                            const EventEntryTexts& texts, double seconds, double miles) {
    const std::optional<std::string> question = UnlikelyRunQuestion(texts, seconds, miles);
    if (!question) {
        return true;
    }
    const pb::PlatformResult<int32_t> answer =
        pb::AskYesNo(screen, *question, UNLIKELY_RUN_CAPTION, pb::DefaultAnswer::No);
    if (!answer) {
        std::cerr << "pacebook: the run was not saved, as this question could not be shown ("
                  << answer.Error().message << "):\n"
                  << *question << "\n";
        ShowRunRefusal(screen, "This run was not saved: its question could not be shown.");
        return false;
    }
    if (answer.Value() == pb::IDYES) {
        return true;
    }
    const bool isAboutTime = UnlikelyRunFigure(texts, seconds) == QuestionedFigure::Time;
    pb::SetFocus(pb::GetDialogItem(screen, isAboutTime ? fields.minutes : fields.distance));
    return false;
}

int32_t ShowRunRefusal(pb::WindowId screen, std::string_view reason) {
    return ShowBanner(screen, BANNER_AT, reason);
}

// The banner goes where the entry screen's does, a place that lies inside the update screen too,
// so it is seen whole there.
int32_t ShowUpdateInvalidInputBanner(pb::WindowId screen, const EventFieldIds& fields) {
    ShowInvalidInputBanner(screen);
    for (const auto& [flag, id] :
         {std::pair{MinutesValid, fields.minutes}, std::pair{SecondsValid, fields.seconds},
          std::pair{DistanceValid, fields.distance}}) {
        if (flag != FIELD_VALID) {
            pb::SetFocus(pb::GetDialogItem(screen, id));
            break;
        }
    }
    return 1;
}

bool CheckChangedFieldKeepingStored(pb::WindowId screen, const EventFieldIds& fields,
                                    int32_t fieldId, const EventEntryTexts& stored) {
    const auto isStored = [&](int32_t id, const std::string& storedText) {
        return fieldId == id && pb::GetDialogItemText(screen, id).value_or("") == storedText;
    };
    if (isStored(fields.name, stored.name)) {
        NameValid = ShowFieldMessage(screen, fieldId, NAME_PLACE, {}, FocusOnError::Keep);
    } else if (isStored(fields.description, stored.description)) {
        DescriptionValid =
            ShowFieldMessage(screen, fieldId, DESCRIPTION_PLACE, {}, FocusOnError::Keep);
    } else {
        return CheckChangedField(screen, fields, fieldId);
    }
    if (AreAllFieldsValid()) {
        ClearBanner(screen);
    }
    return true;
}

bool CheckChangedField(pb::WindowId screen, const EventFieldIds& fields, int32_t fieldId) {
    if (fieldId == fields.minutes) {
        MinutesValid = ValidateMinutes(screen, fieldId);
    } else if (fieldId == fields.seconds) {
        SecondsValid = ValidateSeconds(screen, fieldId);
    } else if (fieldId == fields.distance) {
        DistanceValid = ValidateDistance(screen, fieldId);
    } else if (fieldId == fields.name) {
        NameValid = ValidateName(screen, fieldId);
    } else if (fieldId == fields.description) {
        DescriptionValid = ValidateDescription(screen, fieldId);
    } else {
        return false;
    }
    if (AreAllFieldsValid()) {
        ClearBanner(screen);
    }
    return true;
}
