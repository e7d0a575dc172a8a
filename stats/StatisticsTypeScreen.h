#pragma once

// The statistics type menu: the period the graph or the report shows (each event, daily,
// weekly, monthly or yearly), or the summary. Whoever opens it has set GraphWanted, which
// decides between the graph and the report.

#include "platform/Messages.h"
#include "platform/Window.h"

pb::LResult PBKDLG05MSGPROC(pb::WindowId dialog, pb::MessageId message, pb::WParam wParam,
                            pb::LParam lParam);
