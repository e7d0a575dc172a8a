#include "screenkit/ReadOnlyLog.h"

#include "screenkit/NotSavedMessage.h"
#include "state/SharedState.h"
#include "store/StoreCommand.h"

namespace {

constexpr std::string_view STILL_SHOWN =
    "The summary, the graph and the report still show the runs the log holds.";

} // namespace

bool IsLogReadOnly() {
    return IsTableReadOnly(Store, EVENT_TABLE) || IsTableReadOnly(Store, LIMITS_TABLE);
}

bool ShowLogIsReadOnly(pb::WindowId screen, std::string_view refused) {
    return ShowNotSavedMessage(screen, refused, StoreFailureReason(StoreFailureKind::ReadOnly),
                               STILL_SHOWN);
}
