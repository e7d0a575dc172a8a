#pragma once

#include "platform/Dialog.h"
#include "platform/Messages.h"

#include <cstdint>

// The report: a row of buttons under the table drawn on the main window.

inline constexpr int32_t PBKDLG07_RETURN = pb::IDCANCEL;
inline constexpr int32_t PBKDLG07_BACKWARD = 702;
inline constexpr int32_t PBKDLG07_FORWARD = 703;
inline constexpr int32_t PBKDLG07_HELP = 704;
inline constexpr int32_t PBKDLG07_GRAPH = 705;

const pb::DialogTemplate& PBKDLG07_DIALOG();
