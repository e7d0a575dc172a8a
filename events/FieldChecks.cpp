#include "events/FieldChecks.h"

#include "platform/Color.h"
#include "platform/Dialog.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DeviceContext.h"
#include "shell/ScreenText.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>

int32_t MinutesValid = FIELD_VALID;
int32_t SecondsValid = FIELD_VALID;
int32_t DistanceValid = FIELD_VALID;
int32_t NameValid = FIELD_VALID;
int32_t DescriptionValid = FIELD_VALID;

namespace {

constexpr size_t NUMBER_LIMIT = 10;
constexpr size_t NAME_LIMIT = 10;
constexpr size_t DESCRIPTION_LIMIT = 250;
constexpr int32_t MOST_COLONS = 2;

constexpr std::string_view MINUTES_TOO_LONG = "Minutes > 10 digits.";
constexpr std::string_view MINUTES_NOT_NUMERIC = "Minutes is not numeric.";
constexpr std::string_view MINUTES_BAD_FORMAT = "Invalid time, must be in dd:hh:mm format.";
constexpr std::string_view SECONDS_TOO_LONG = "Seconds > 10 digits.";
constexpr std::string_view SECONDS_NOT_NUMERIC = "Seconds is not numeric.";
constexpr std::string_view DISTANCE_TOO_LONG = "Distance > 10 digits.";
constexpr std::string_view DISTANCE_NOT_NUMERIC = "Distance is not numeric.";
constexpr std::string_view NAME_TOO_LONG = "Name > 10 characters.";
constexpr std::string_view DESCRIPTION_TOO_LONG = "Description cannot exceed 250 characters.";

// Where a field's message stands on the screen's own window, how many blanks the old screens
// wrote to clear it, and its longest message. The blanks alone are narrower than some messages
// in the system font, so the clearing covers whichever is wider.
struct MessagePlace {
    pb::Point at;
    size_t clearingBlanks;
    std::string_view longestMessage;
};

constexpr MessagePlace MINUTES_PLACE{{135, 25}, 40, MINUTES_BAD_FORMAT};
constexpr MessagePlace SECONDS_PLACE{{354, 25}, 40, SECONDS_NOT_NUMERIC};
constexpr MessagePlace NAME_PLACE{{135, 88}, 40, NAME_TOO_LONG};
constexpr MessagePlace DISTANCE_PLACE{{135, 151}, 40, DISTANCE_NOT_NUMERIC};
constexpr MessagePlace DESCRIPTION_PLACE{{135, 214}, 70, DESCRIPTION_TOO_LONG};
constexpr pb::Point BANNER_AT{8, 300};

enum class FocusOnError { Keep, ReturnToField };

size_t CharacterCount(std::string_view text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsNumberCharacter(char c) {
    return IsDigit(c) || c == '.' || c == ' ';
}

std::string_view NumberMessage(std::string_view text, std::string_view tooLong,
                               std::string_view notNumeric) {
    if (CharacterCount(text) > NUMBER_LIMIT) {
        return tooLong;
    }
    return std::all_of(text.begin(), text.end(), IsNumberCharacter) ? std::string_view{}
                                                                    : notNumeric;
}

void ClearMessagePlace(pb::DeviceContext& dc, const MessagePlace& place) {
    const std::string blanks(place.clearingBlanks, ' ');
    const pb::Size blanksExtent = dc.GetTextExtent(blanks);
    const pb::Size messageExtent = dc.GetTextExtent(place.longestMessage);
    const int32_t width = std::max(blanksExtent.width, messageExtent.width);
    const int32_t height = std::max(blanksExtent.height, messageExtent.height);
    dc.FillRect(pb::Rect::FromSize(place.at.x, place.at.y, width, height),
                pb::Brush::Solid(pb::WHITE));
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
    if (std::optional<pb::WindowDC> window = pb::GetWindowDC(screen); window) {
        ClearMessagePlace(window->Dc(), place);
        if (!message.empty()) {
            DrawScreenText(window->Dc(), MESSAGE_STYLE, place.at, message);
        }
    }
    if (message.empty()) {
        return FIELD_VALID;
    }
    if (focus == FocusOnError::ReturnToField) {
        ReturnFocusTo(pb::GetDialogItem(screen, fieldId));
    }
    return FIELD_INVALID;
}

} // namespace

void SetAllFieldsValid() {
    MinutesValid = FIELD_VALID;
    SecondsValid = FIELD_VALID;
    DistanceValid = FIELD_VALID;
    NameValid = FIELD_VALID;
    DescriptionValid = FIELD_VALID;
}

bool AreAllFieldsValid() {
    return SecondsValid == FIELD_VALID && MinutesValid == FIELD_VALID &&
           DistanceValid == FIELD_VALID && NameValid == FIELD_VALID &&
           DescriptionValid == FIELD_VALID;
}

// The scan stops at the first character that is not allowed; only the ':' before it count, so
// 'x:1:2:3' is not numeric while '1:2:3:x' has too many ':'.
std::string_view MinutesMessage(std::string_view text) {
    if (CharacterCount(text) > NUMBER_LIMIT) {
        return MINUTES_TOO_LONG;
    }
    std::string_view message;
    int32_t colons = 0;
    for (char c : text) {
        if (c == ':') {
            ++colons;
        } else if (!IsNumberCharacter(c)) {
            message = MINUTES_NOT_NUMERIC;
            break;
        }
    }
    return colons > MOST_COLONS ? MINUTES_BAD_FORMAT : message;
}

std::string_view SecondsMessage(std::string_view text) {
    return NumberMessage(text, SECONDS_TOO_LONG, SECONDS_NOT_NUMERIC);
}

std::string_view DistanceMessage(std::string_view text) {
    return NumberMessage(text, DISTANCE_TOO_LONG, DISTANCE_NOT_NUMERIC);
}

std::string_view NameMessage(std::string_view text) {
    return CharacterCount(text) > NAME_LIMIT ? NAME_TOO_LONG : std::string_view{};
}

std::string_view DescriptionMessage(std::string_view text) {
    return CharacterCount(text) > DESCRIPTION_LIMIT ? DESCRIPTION_TOO_LONG : std::string_view{};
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
    if (std::optional<pb::WindowDC> window = pb::GetWindowDC(screen); window) {
        DrawScreenText(window->Dc(), MESSAGE_STYLE, BANNER_AT, INVALID_INPUT_BANNER);
    }
    return 1;
}
