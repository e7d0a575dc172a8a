#pragma once

#include "platform/Dialog.h"
#include "platform/Messages.h"

#include <cstdint>

// The event selection. The list box is the first control (the screen finds it as the dialog's
// first child) and is not sorted, so a line's position is the index of its event's key.

inline constexpr int32_t PBKDLG09_EVENT_LIST = 901;
inline constexpr int32_t PBKDLG09_HELP = 902;
inline constexpr int32_t PBKDLG09_NEXT_MONTH = 903;
inline constexpr int32_t PBKDLG09_PRIOR_MONTH = 904;
inline constexpr int32_t PBKDLG09_OK = pb::IDOK;
inline constexpr int32_t PBKDLG09_CANCEL = pb::IDCANCEL;

const pb::DialogTemplate& PBKDLG09_DIALOG();
