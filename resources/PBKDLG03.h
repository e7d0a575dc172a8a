#pragma once

#include "platform/Dialog.h"
#include "platform/Messages.h"

#include <cstdint>

// The event entry. The edits' ids are not in tab order: Tab goes Minutes, Seconds, Name,
// Distance, Description, then Accept, Help, Cancel.

inline constexpr int32_t PBKDLG03_MINUTES = 301;
inline constexpr int32_t PBKDLG03_SECONDS = 302;
inline constexpr int32_t PBKDLG03_DISTANCE = 303;
inline constexpr int32_t PBKDLG03_NAME = 304;
inline constexpr int32_t PBKDLG03_DESCRIPTION = 305;
inline constexpr int32_t PBKDLG03_HELP = 307;
inline constexpr int32_t PBKDLG03_MILES = 308;
inline constexpr int32_t PBKDLG03_KILOMETRES = 309;
inline constexpr int32_t PBKDLG03_ACCEPT = pb::IDOK;
inline constexpr int32_t PBKDLG03_CANCEL = pb::IDCANCEL;

const pb::DialogTemplate& PBKDLG03_DIALOG();
