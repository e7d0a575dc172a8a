#include "platform/headless/HeadlessBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace pb::headless {

HeadlessBackend::HeadlessBackend(Size screen) : screen_(screen) {}

HeadlessBackend::HostWindow* HeadlessBackend::Find(HostWindowId host) {
    auto found = hosts_.find(host);
    return found == hosts_.end() ? nullptr : &found->second;
}

const HeadlessBackend::HostWindow* HeadlessBackend::FindHost(HostWindowId host) const {
    auto found = hosts_.find(host);
    return found == hosts_.end() ? nullptr : &found->second;
}

PlatformResult<HostWindowId> HeadlessBackend::CreateHostWindow(const HostWindowSpec& wanted) {
    if (std::exchange(isNextHostRefused_, false)) {
        return PlatformError{PlatformErrorCode::BackendFailed, "the display refuses a new window"};
    }
    HostWindow window;
    window.title = wanted.title;
    window.content = wanted.content;
    window.normalContent = wanted.content;
    const HostWindowId id = nextHost_++;
    hosts_.emplace(id, std::move(window));
    return id;
}

void HeadlessBackend::DestroyHostWindow(HostWindowId host) {
    hosts_.erase(host);
    std::erase_if(events_, [&](const HostEvent& event) { return event.host == host; });
    std::erase(focusHistory_, host);
    if (focusedHost_ == host) {
        focusedHost_ = 0;
        MoveKeyboardTo(PreviousFocus(host));
    }
}

// As a desktop does when the active window goes: the one active before it gets the keyboard.
HostWindowId HeadlessBackend::PreviousFocus(HostWindowId leaving) const {
    for (auto at = focusHistory_.rbegin(); at != focusHistory_.rend(); ++at) {
        const HostWindow* window = FindHost(*at);
        if (*at != leaving && window != nullptr &&
            (window->state == ShowState::Normal || window->state == ShowState::Maximised)) {
            return *at;
        }
    }
    return 0;
}

void HeadlessBackend::SetHostWindowTitle(HostWindowId host, std::string_view title) {
    if (HostWindow* window = Find(host)) {
        window->title = std::string(title);
    }
}

void HeadlessBackend::SetHostWindowRect(HostWindowId host, const Rect& content) {
    if (HostWindow* window = Find(host)) {
        window->content = content;
        if (window->state != ShowState::Maximised) {
            window->normalContent = content;
        }
    }
}

void HeadlessBackend::Report(HostEventKind kind, HostWindowId host, const HostWindow& window) {
    HostEvent event;
    event.kind = kind;
    event.host = host;
    event.rect = window.content;
    event.state = window.state;
    Inject(std::move(event));
}

namespace {

HostEvent Event(HostEventKind kind, HostWindowId host) {
    HostEvent event;
    event.kind = kind;
    event.host = host;
    return event;
}

} // namespace

void HeadlessBackend::MoveKeyboardTo(HostWindowId host) {
    if (focusedHost_ == host) {
        return;
    }
    if (focusedHost_ != 0) {
        Inject(Event(HostEventKind::FocusLost, focusedHost_));
    }
    focusedHost_ = host;
    if (host != 0) {
        std::erase(focusHistory_, host);
        focusHistory_.push_back(host);
        Inject(Event(HostEventKind::FocusGained, host));
    }
}

void HeadlessBackend::ShowHostWindow(HostWindowId host, ShowState state) {
    HostWindow* window = Find(host);
    if (window == nullptr) {
        return;
    }
    const ShowState old = std::exchange(window->state, state);
    const bool wasSized = old == ShowState::Minimised || old == ShowState::Maximised;
    switch (state) {
    case ShowState::Hidden:
    case ShowState::Minimised:
        if (state == ShowState::Minimised && old != ShowState::Minimised) {
            Report(HostEventKind::Resized, host, *window);
        }
        if (focusedHost_ == host) {
            MoveKeyboardTo(PreviousFocus(host));
        }
        return;
    case ShowState::Maximised:
        if (!wasSized) {
            window->normalContent = window->content;
        }
        // The frame lies just off the screen, as a maximised window's does.
        window->content = {0, CAPTION_HEIGHT, screen_.width, screen_.height};
        if (old != ShowState::Maximised) {
            Report(HostEventKind::Resized, host, *window);
        }
        break;
    case ShowState::Normal:
        if (wasSized) {
            window->content = window->normalContent;
            Report(HostEventKind::Resized, host, *window);
        }
        break;
    }
    MoveKeyboardTo(host);
}

ForwardOutcome HeadlessBackend::BringForwardWindowOf(std::span<const int32_t> processIds,
                                                     std::string_view title) {
    for (OtherProgramWindow& window : otherWindows_) {
        if (window.title == title &&
            std::find(processIds.begin(), processIds.end(), window.processId) != processIds.end()) {
            ++window.timesAsked;
            return window.comesForward ? ForwardOutcome::CameForward : ForwardOutcome::NotForward;
        }
    }
    return ForwardOutcome::NoWindow;
}

void HeadlessBackend::ActivateHostWindow(HostWindowId host) {
    if (Find(host) != nullptr) {
        MoveKeyboardTo(host);
    }
}

void HeadlessBackend::DeactivateHostWindow(HostWindowId host) {
    if (focusedHost_ == host) {
        MoveKeyboardTo(0);
    }
}

void HeadlessBackend::ChangeByUser(HostWindowId host, HostEventKind kind, const Rect& content) {
    HostWindow* window = Find(host);
    if (window == nullptr) {
        return;
    }
    window->content = content;
    if (kind == HostEventKind::Resized) {
        window->state = ShowState::Normal;
    }
    window->normalContent = content;
    Report(kind, host, *window);
}

void HeadlessBackend::PresentFrame(HostWindowId host, const Surface& frame, const Rect& changed) {
    if (HostWindow* window = Find(host)) {
        ++window->presentCount;
        window->presented = changed.Intersect(frame.Bounds());
    }
}

void HeadlessBackend::Inject(HostEvent event) {
    event.time = Milliseconds();
    events_.push_back(std::move(event));
}

bool HeadlessBackend::PollEvent(HostEvent& event) {
    if (events_.empty()) {
        return false;
    }
    event = std::move(events_.front());
    events_.pop_front();
    return true;
}

void HeadlessBackend::ReportStall(std::string_view message) {
    if (stallHandler_) {
        stallHandler_(message);
        return;
    }
    std::fprintf(stderr, "headless window system: %.*s\n", static_cast<int>(message.size()),
                 message.data());
    std::abort();
}

WaitOutcome HeadlessBackend::WaitForEvents() {
    if (!events_.empty()) {
        return WaitOutcome::Ready;
    }
    if (idleHook_ && !isInIdleHook_) {
        isInIdleHook_ = true;
        idleHook_();
        isInIdleHook_ = false;
        if (!events_.empty() || HasPendingMessages()) {
            return WaitOutcome::Ready;
        }
        ReportStall("the idle hook gave the waiting loop nothing to do");
        return WaitOutcome::Stalled;
    }
    ReportStall("a loop waits for input, but there is no idle hook to give it any");
    return WaitOutcome::Stalled;
}

PlatformStatus HeadlessBackend::SetClipboardText(std::string_view text) {
    clipboard_ = std::string(text);
    return PlatformStatus::Ok();
}

PlatformResult<std::string> HeadlessBackend::GetClipboardText() {
    return clipboard_;
}

} // namespace pb::headless
