#pragma once

#include "platform/Dialog.h"
#include "platform/Messages.h"

#include <cstdint>

// The event date selection. Its template has always been called "pbkdlg2b"; the list box is
// its first control, so the screen finds it as the dialog's first child as well as by id.

inline constexpr int32_t PBKDLG02_DATE_LIST = 204;
inline constexpr int32_t PBKDLG02_NEXT_MONTH = 206;
inline constexpr int32_t PBKDLG02_PRIOR_MONTH = 207;
inline constexpr int32_t PBKDLG02_DATE_BOX = 208;
inline constexpr int32_t PBKDLG02_HELP = 209;
inline constexpr int32_t PBKDLG02_OK = pb::IDOK;
inline constexpr int32_t PBKDLG02_CANCEL = pb::IDCANCEL;

const pb::DialogTemplate& PBKDLG2B_DIALOG();
