#pragma once

#include "platform/PlatformResult.h"
#include "platform/Window.h"

#include <cstdint>
#include <string_view>

// The message box: a text beside an exclamation-mark icon, with one OK button, shown modally in
// a top-level window of its own.

namespace pb {

// The caption of a message box given none.
inline constexpr std::string_view DEFAULT_MESSAGE_BOX_CAPTION = "Error";

// Shows the text (long lines wrap, '\n' starts a new line) until OK is clicked, or Enter, Escape
// or the close command ends it; answers IDOK. Runs its own loop as a modal dialog does: the
// owner is disabled meanwhile and activated again afterwards. The owner may be 0, before any
// window exists; the box then stands in the middle of the screen, else over its owner. Fails
// as DialogBoxFromTemplate does (no platform, an owner that does not exist, a loop that stalls).
PlatformResult<int32_t> MessageBox(WindowId owner, std::string_view text, std::string_view caption);

// Which answer of a question Enter gives.
enum class DefaultAnswer { Yes, No };

// The same box asking a question, with Yes and No in place of OK: answers IDYES or IDNO. Enter
// gives the default answer (its button has the focus first), Escape and the close command No.
PlatformResult<int32_t> AskYesNo(WindowId owner, std::string_view text, std::string_view caption,
                                 DefaultAnswer defaultAnswer);

} // namespace pb
