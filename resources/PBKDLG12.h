#pragma once

#include "platform/Dialog.h"
#include "platform/Messages.h"

#include <cstdint>

// The start-up notice: three buttons in a strip under the notice drawn on the main window.
// None is the default button, so Enter presses Accept (IDOK) unless another button has the
// focus.

inline constexpr int32_t PBKDLG12_ACCEPT = pb::IDOK;
inline constexpr int32_t PBKDLG12_CANCEL = pb::IDCANCEL;
inline constexpr int32_t PBKDLG12_HELP = 1201;

const pb::DialogTemplate& PBKDLG12_DIALOG();
