#pragma once

// The maintenance menu: Modify Event opens the event selection, Modify Defaults the limits
// screen, Return the main menu. It draws nothing on the main window.

#include "platform/Messages.h"
#include "platform/Window.h"

pb::LResult PBKDLG08MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam);
