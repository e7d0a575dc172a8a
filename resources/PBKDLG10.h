#pragma once

#include "platform/Dialog.h"
#include "platform/Messages.h"

#include <cstdint>

// The event update and deletion: the entry screen's five fields and units, with Update in
// place of Accept and a Delete button. Tab goes Minutes, Seconds, Name, Distance, the checked
// unit (Miles or Kilometers, which the arrow keys switch), Description, Update, Help, Cancel,
// Delete.

inline constexpr int32_t PBKDLG10_MINUTES = 1001;
inline constexpr int32_t PBKDLG10_SECONDS = 1002;
inline constexpr int32_t PBKDLG10_DISTANCE = 1003;
inline constexpr int32_t PBKDLG10_NAME = 1004;
inline constexpr int32_t PBKDLG10_DESCRIPTION = 1005;
inline constexpr int32_t PBKDLG10_HELP = 1007;
inline constexpr int32_t PBKDLG10_MILES = 1008;
inline constexpr int32_t PBKDLG10_KILOMETRES = 1009;
inline constexpr int32_t PBKDLG10_DELETE = 1010;
inline constexpr int32_t PBKDLG10_UPDATE = pb::IDOK;
inline constexpr int32_t PBKDLG10_CANCEL = pb::IDCANCEL;

const pb::DialogTemplate& PBKDLG10_DIALOG();
