#include "screenkit/NotSavedMessage.h"

#include "platform/messagebox/MessageBox.h"
#include "store/StoreCommand.h"

#include <cctype>
#include <iostream>

namespace {

// The sentences read as plain words once they start in lower case.
std::string InLowerCase(std::string reason) {
    if (!reason.empty()) {
        reason.front() =
            static_cast<char>(std::tolower(static_cast<unsigned char>(reason.front())));
    }
    return reason;
}

} // namespace

std::string StoreFailureReason(StoreFailureKind kind) {
    return InLowerCase(std::string(StoreFailureInPlainWords(kind)));
}

std::string StoreFailureReason(int32_t result) {
    if (IsNoSuchKey(result)) {
        return "a total it changes is missing from the table";
    }
    if (result == static_cast<int32_t>(StoreErrorCode::NotTheEventRead)) {
        return "the run was not the one last read from the table";
    }
    // What the runner can do something about has words of its own; any other failure gives the
    // store's or the engine's sentence.
    std::string reason(StoreFailureInPlainWords(StoreFailureKindOf(result)));
    if (reason.empty()) {
        reason = StoreErrorText(result);
    }
    return InLowerCase(std::move(reason));
}

std::string NotSavedText(std::string_view notDone, std::string_view reason,
                         std::string_view afterwards) {
    std::string text(notDone);
    text += " because ";
    text += reason;
    text += ".\n\n";
    text += afterwards;
    return text;
}

bool ShowNotSavedMessage(pb::WindowId screen, std::string_view notDone, std::string_view reason,
                         std::string_view afterwards) {
    return ShowStoreFailureMessage(screen, NOT_SAVED_CAPTION, notDone, reason, afterwards);
}

bool ShowStoreFailureMessage(pb::WindowId screen, std::string_view caption,
                             std::string_view notDone, std::string_view reason,
                             std::string_view afterwards) {
    return ShowMessage(screen, caption, NotSavedText(notDone, reason, afterwards));
}

bool ShowMessage(pb::WindowId owner, std::string_view caption, std::string_view text) {
    if (pb::PlatformResult<int32_t> shown = pb::MessageBox(owner, text, caption); !shown) {
        std::cerr << "pacebook: " << text
                  << "\n(the message cannot be shown: " << shown.Error().message << ")\n";
        return false;
    }
    return true;
}

bool IsStoreReadFailure(int32_t result) {
    return result != 0 && !IsNoSuchKey(result) && !IsEndOfTable(result) && !IsStartOfTable(result);
}

void SayPageNotRead(pb::WindowId screen, int32_t result) {
    ShowStoreFailureMessage(screen, NOT_READ_CAPTION, "The runs could not all be read",
                            StoreFailureReason(result), "The screen shows what was read before.");
}
