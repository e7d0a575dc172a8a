#pragma once

// The main menu, the hub every other screen returns to. Opening it reloads the limits and sets
// the working date to today, so each visit starts the other screens afresh.

#include "platform/Messages.h"
#include "platform/Window.h"

pb::LResult PBKDLG01MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam);
