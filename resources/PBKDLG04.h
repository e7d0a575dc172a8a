#pragma once

#include "platform/Dialog.h"

#include <cstdint>

// The summary statistics: a row of buttons under the summary drawn on the main window.

inline constexpr int32_t PBKDLG04_RETURN = 419;
inline constexpr int32_t PBKDLG04_GRAPH = 421;
inline constexpr int32_t PBKDLG04_REPORT = 422;
inline constexpr int32_t PBKDLG04_HELP = 423;

const pb::DialogTemplate& PBKDLG04_DIALOG();
