#pragma once

#include "platform/Dialog.h"
#include "platform/Messages.h"

#include <cstdint>

// The graph: a row of buttons under the charts drawn on the main window.

inline constexpr int32_t PBKDLG06_RETURN = pb::IDCANCEL;
inline constexpr int32_t PBKDLG06_BACKWARD = 604;
inline constexpr int32_t PBKDLG06_FORWARD = 605;
inline constexpr int32_t PBKDLG06_REPORT = 606;
inline constexpr int32_t PBKDLG06_HELP = 607;

const pb::DialogTemplate& PBKDLG06_DIALOG();
