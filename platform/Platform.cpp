#include "platform/Backend.h"
#include "platform/PlatformState.h"
#include "platform/controls/Control.h"

#include <memory>
#include <string>
#include <utility>

namespace pb {

namespace core {

std::unique_ptr<PlatformState>& StatePointer() {
    static std::unique_ptr<PlatformState> state;
    return state;
}

PlatformState* TryState() {
    return StatePointer().get();
}

PlatformState& State() {
    return *StatePointer();
}

PlatformError MakeError(PlatformErrorCode code, std::string message) {
    return PlatformError{code, std::move(message)};
}

void SetLastError(PlatformErrorCode code, std::string message) {
    if (PlatformState* state = TryState()) {
        state->lastError = MakeError(code, std::move(message));
    }
}

RecordPointer FindShared(WindowId window) {
    PlatformState* state = TryState();
    if (state == nullptr) {
        return nullptr;
    }
    auto found = state->windows.find(window);
    if (found == state->windows.end()) {
        state->lastError =
            MakeError(PlatformErrorCode::NoSuchWindow,
                      "window " + std::to_string(window) + " does not exist (any more)");
        return nullptr;
    }
    return found->second;
}

WindowRecord* Find(WindowId window) {
    return FindShared(window).get();
}

LResult CallProcedure(const RecordPointer& record, MessageId message, WParam wParam,
                      LParam lParam) {
    // The copy keeps the record (its procedure and data) alive should the call destroy it.
    const RecordPointer keep = record;
    return keep->procedure(keep->id, message, wParam, lParam);
}

} // namespace core

namespace {

PlatformStatus RegisterStandardClasses() {
    for (auto registration : {&core::RegisterDialogClass, &RegisterButtonClass,
                              &RegisterStaticClass, &RegisterEditClass, &RegisterListBoxClass}) {
        if (PlatformStatus status = registration(); !status) {
            return status;
        }
    }
    return PlatformStatus::Ok();
}

WindowId FirstUnownedWindow(const core::PlatformState& state) {
    for (const auto& [id, record] : state.windows) {
        if (record->parent == NO_WINDOW && record->owner == NO_WINDOW) {
            return id;
        }
    }
    return state.windows.empty() ? NO_WINDOW : state.windows.begin()->first;
}

} // namespace

PlatformStatus StartPlatform(std::unique_ptr<Backend> backend) {
    if (core::TryState() != nullptr) {
        return core::MakeError(PlatformErrorCode::AlreadyStarted, "the window system runs already");
    }
    if (backend == nullptr) {
        return core::MakeError(PlatformErrorCode::BadArguments, "no backend was given");
    }
    auto state = std::make_unique<core::PlatformState>();
    state->backend = std::move(backend);
    state->lastError = core::MakeError(PlatformErrorCode::BadArguments, "no failure yet");
    core::StatePointer() = std::move(state);
    if (PlatformStatus status = RegisterStandardClasses(); !status) {
        StopPlatform();
        return status;
    }
    return PlatformStatus::Ok();
}

void StopPlatform() {
    core::PlatformState* state = core::TryState();
    if (state == nullptr) {
        return;
    }
    while (!state->windows.empty()) {
        const WindowId next = FirstUnownedWindow(*state);
        if (!DestroyWindow(next)) {
            state->windows.erase(next);
        }
    }
    core::StatePointer().reset();
}

bool IsPlatformStarted() {
    return core::TryState() != nullptr;
}

Backend* CurrentBackend() {
    core::PlatformState* state = core::TryState();
    return state == nullptr ? nullptr : state->backend.get();
}

PlatformStatus SetClipboardText(std::string_view text) {
    Backend* backend = CurrentBackend();
    if (backend == nullptr) {
        return core::MakeError(PlatformErrorCode::NotStarted, "the window system is not started");
    }
    return backend->SetClipboardText(text);
}

PlatformResult<std::string> GetClipboardText() {
    Backend* backend = CurrentBackend();
    if (backend == nullptr) {
        return core::MakeError(PlatformErrorCode::NotStarted, "the window system is not started");
    }
    return backend->GetClipboardText();
}

ForwardOutcome BringForwardWindowOf(std::span<const int32_t> processIds, std::string_view title) {
    Backend* backend = CurrentBackend();
    return backend == nullptr ? ForwardOutcome::NoWindow
                              : backend->BringForwardWindowOf(processIds, title);
}

Size GetScreenSize() {
    Backend* backend = CurrentBackend();
    return backend == nullptr ? Size{} : backend->ScreenSize();
}

const PlatformError& PlatformLastError() {
    static const PlatformError notStarted{PlatformErrorCode::NotStarted,
                                          "the window system is not started"};
    core::PlatformState* state = core::TryState();
    return state == nullptr ? notStarted : state->lastError;
}

} // namespace pb
