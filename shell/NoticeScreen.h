#pragma once

// The start-up notice: a banner with the program's name and what it is for, then a page with the
// limitation of liability. Its dialog holds only Accept, Help and Cancel; the rest is drawn on
// the main window, centred on x = 300.

#include "platform/Messages.h"
#include "platform/Window.h"

pb::LResult PBKDLG12MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam);
