#pragma once

#include "platform/Dialog.h"
#include "platform/Messages.h"

#include <cstdint>

// The statistics type menu. Daily is the default button, but the focus opens on Each Event,
// the first tab stop, and Enter presses the focused button.

inline constexpr int32_t PBKDLG05_DAILY = 501;
inline constexpr int32_t PBKDLG05_WEEKLY = 502;
inline constexpr int32_t PBKDLG05_MONTHLY = 503;
inline constexpr int32_t PBKDLG05_YEARLY = 504;
inline constexpr int32_t PBKDLG05_HELP = 505;
inline constexpr int32_t PBKDLG05_EACH_EVENT = 506;
inline constexpr int32_t PBKDLG05_SUMMARY = 507;
inline constexpr int32_t PBKDLG05_RETURN = pb::IDCANCEL;

const pb::DialogTemplate& PBKDLG05_DIALOG();
