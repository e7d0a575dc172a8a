#pragma once

#include "platform/Dialog.h"

#include <cstdint>

// The main menu.

inline constexpr int32_t PBKDLG01_ADD_EVENT = 101;
inline constexpr int32_t PBKDLG01_GRAPH = 102;
inline constexpr int32_t PBKDLG01_REPORT = 103;
inline constexpr int32_t PBKDLG01_MAINTENANCE = 104;
inline constexpr int32_t PBKDLG01_EXIT = 105;
inline constexpr int32_t PBKDLG01_HELP = 106;
inline constexpr int32_t PBKDLG01_FUNCTIONS_BOX = 107;

const pb::DialogTemplate& PBKDLG01_DIALOG();
