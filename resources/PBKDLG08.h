#pragma once

#include "platform/Dialog.h"
#include "platform/Messages.h"

#include <cstdint>

// The maintenance menu. It has no default button: Enter presses the focused one.

inline constexpr int32_t PBKDLG08_MODIFY_EVENT = 801;
inline constexpr int32_t PBKDLG08_MODIFY_DEFAULTS = 802;
inline constexpr int32_t PBKDLG08_HELP = 803;
inline constexpr int32_t PBKDLG08_RETURN = pb::IDCANCEL;

const pb::DialogTemplate& PBKDLG08_DIALOG();
