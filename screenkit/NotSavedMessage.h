#pragma once

// The message a screen shows when the store could not do what the runner asked for: what was
// not done, why in plain words, and what became of the table and of the screen, for example
//
//   The change to this run was not saved because the disk is full.
//
//   The table is as it was, and what you typed is still on the screen.

#include "platform/Window.h"
#include "store/StoreError.h"

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view NOT_SAVED_CAPTION = "Not saved";
inline constexpr std::string_view NOT_READ_CAPTION = "Not read";

// Shows the text in a message box over owner until the runner closes it. False when the box
// cannot be shown; the text then goes to standard error with the reason. An empty caption is the
// window system's default caption.
bool ShowMessage(pb::WindowId owner, std::string_view caption, std::string_view text);

// Why a store command failed, in words that fit after "because": "the disk is full".
std::string StoreFailureReason(int32_t result);
std::string StoreFailureReason(StoreFailureKind kind);

// "<notDone> because <reason>.", a blank line, then `afterwards`.
std::string NotSavedText(std::string_view notDone, std::string_view reason,
                         std::string_view afterwards);

// Shows NotSavedText in a message box over the screen until the runner closes it. False when
// the box cannot be shown; the reason then goes to standard error with the message itself.
bool ShowNotSavedMessage(pb::WindowId screen, std::string_view notDone, std::string_view reason,
                         std::string_view afterwards);

// The same message under another caption, for what could not be read (NOT_READ_CAPTION).
bool ShowStoreFailureMessage(pb::WindowId screen, std::string_view caption,
                             std::string_view notDone, std::string_view reason,
                             std::string_view afterwards);

// A read that failed for any reason but reaching an end of the table or a missing key: a closed,
// locked or damaged log.
bool IsStoreReadFailure(int32_t result);

// Says over the screen that its page or list could not be read in full, why, and what is shown.
void SayPageNotRead(pb::WindowId screen, int32_t result);
