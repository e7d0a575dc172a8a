#include "events/FieldChecks.h"

#include "platform/Color.h"
#include "platform/Dialog.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DeviceContext.h"
#include "shell/ProgramState.h"
#include "shell/ScreenText.h"

#include <algorithm>
#include <array>
#include <cstddef>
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
constexpr MessagePlace DISTANCE_PLACE{Field::Distance, {135, 151}, 40, DISTANCE_NOT_NUMERIC};
constexpr MessagePlace DESCRIPTION_PLACE{Field::Description, {135, 214}, 70, DESCRIPTION_TOO_LONG};
constexpr std::array<const MessagePlace*, FIELD_COUNT> PLACES = {
    &MINUTES_PLACE, &SECONDS_PLACE, &NAME_PLACE, &DISTANCE_PLACE, &DESCRIPTION_PLACE};
constexpr pb::Point BANNER_AT{8, 300};

std::array<std::string_view, FIELD_COUNT>& StandingMessages = Fields.standingMessages;
std::optional<pb::Point>& StandingBanner = Fields.standingBanner;

enum class FocusOnError { Keep, ReturnToField };

// The strip a field's clearing fills, in the screen's whole-window coordinates.
pb::Rect ClearingStrip(pb::DeviceContext& dc, const MessagePlace& place) {
    const std::string blanks(place.clearingBlanks, ' ');
    const pb::Size blanksExtent = dc.GetTextExtent(blanks);
    const pb::Size messageExtent = dc.GetTextExtent(place.longestMessage);
    const int32_t width = std::max(blanksExtent.width, messageExtent.width);
    const int32_t height = std::max(blanksExtent.height, messageExtent.height);
    return pb::Rect::FromSize(place.at.x, place.at.y, width, height);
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
void ClearMessagePlace(pb::WindowId screen, const MessagePlace& place) {
    std::optional<pb::Rect> strip;
    if (std::optional<pb::WindowDC> window = pb::GetWindowDC(screen); window) {
        strip = ClearingStrip(window->Dc(), place);
        window->Dc().FillRect(*strip, pb::Brush::Solid(pb::WHITE));
    }
    if (strip) {
        RepaintControlsUnder(screen, *strip);
    }
}

// Every message still standing, in field order, then the banner.
void DrawStandingMessages(pb::WindowId screen) {
    std::optional<pb::WindowDC> window = pb::GetWindowDC(screen);
    if (!window) {
        return;
    }
    for (const MessagePlace* place : PLACES) {
        if (const std::string_view message = StandingMessages[static_cast<size_t>(place->field)];
            !message.empty()) {
            DrawScreenText(window->Dc(), MESSAGE_STYLE, place->at, message);
        }
    }
    if (StandingBanner) {
        DrawScreenText(window->Dc(), MESSAGE_STYLE, *StandingBanner, INVALID_INPUT_BANNER);
    }
}

// Both posted: the caret goes back once the typing that caused the message is handled.
void ReturnFocusTo(pb::WindowId field) {
    pb::PostMessage(field, pb::WM_SETFOCUS, field, 0);
    pb::PostMessage(field, pb::WM_SETREDRAW, 1, 0);
}

int32_t CheckField(pb::WindowId screen, int32_t fieldId, const MessagePlace& place,
                   std::string_view (*messageOf)(std::string_view), FocusOnError focus) {
    const std::string text = pb::GetDialogItemText(screen, fieldId).value_or("");
    const std::string_view message = messageOf(text);
    std::string_view& standing = StandingMessages[static_cast<size_t>(place.field)];
    // A field that was and stays acceptable has nothing on the screen to change, and the
    // clearing with its repaints is most of what a check costs.
    if (!message.empty() || !standing.empty()) {
        ClearMessagePlace(screen, place);
        standing = message;
        DrawStandingMessages(screen);
    }
    if (message.empty()) {
        return FIELD_VALID;
    }
    if (focus == FocusOnError::ReturnToField) {
        ReturnFocusTo(pb::GetDialogItem(screen, fieldId));
    }
    return FIELD_INVALID;
}

// The banners stay until the screen goes; another clearing draws them again.
int32_t ShowBanner(pb::WindowId screen, pb::Point at) {
    StandingBanner = at;
    if (std::optional<pb::WindowDC> window = pb::GetWindowDC(screen); window) {
        DrawScreenText(window->Dc(), MESSAGE_STYLE, at, INVALID_INPUT_BANNER);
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
    return ShowBanner(screen, BANNER_AT);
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
    return true;
}
