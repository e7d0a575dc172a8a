#pragma once

// The limits table commands that StoreCommand dispatches to. Each expects the table open
// (StoreCommand checks).

#include "store/Records.h"
#include "store/StoreError.h"
#include "store/StoreStatus.h"

StoreOutcome InsertLimits(StoreStatus& status, const LimitsRecord& record);
StoreOutcome SearchLimits(StoreStatus& status, LimitsRecord& record);
StoreOutcome SaveLimits(StoreStatus& status, const LimitsRecord& record);
