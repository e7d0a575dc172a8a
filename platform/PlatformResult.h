#pragma once

#include <string>
#include <utility>
#include <variant>

namespace pb {

enum class PlatformErrorCode {
    NotStarted,      // no backend is running
    AlreadyStarted,  // the platform runs already
    NoSuchWindow,    // the window id names no living window
    NoSuchClass,     // no window class of that name is registered
    ClassExists,     // a class of that name is registered already
    ClassInUse,      // windows of the class still exist
    BadArguments,    // a value outside what the call accepts
    NoSuchControl,   // a dialog has no control with that id
    NotModal,        // EndDialog on a dialog that runs no modal loop
    CreationRefused, // a window procedure answered its creation with -1
    BackendFailed,   // the backend could not do what was asked (its message says why)
    Stalled,         // a loop waits for input that can never arrive (headless without a hook)
};

struct PlatformError {
    PlatformErrorCode code;
    std::string message;
};

// A value or the reason there is none; the window system's stand-in for std::expected.
template <typename T> class [[nodiscard]] PlatformResult {
  public:
    PlatformResult(T value) : content_(std::move(value)) {}
    PlatformResult(PlatformError error) : content_(std::move(error)) {}

    bool IsOk() const { return std::holds_alternative<T>(content_); }
    explicit operator bool() const { return IsOk(); }
    // Callers check IsOk first; asking the wrong side is a programming mistake (throws).
    const T& Value() const& { return std::get<T>(content_); }
    T&& Value() && { return std::get<T>(std::move(content_)); }
    // The value, or the fallback when there is none.
    T ValueOr(T fallback) const { return IsOk() ? std::get<T>(content_) : fallback; }
    const PlatformError& Error() const { return std::get<PlatformError>(content_); }

  private:
    std::variant<T, PlatformError> content_;
};

// The result of an operation that gives nothing back but can fail.
class [[nodiscard]] PlatformStatus {
  public:
    static PlatformStatus Ok() { return PlatformStatus{}; }
    PlatformStatus() = default;
    PlatformStatus(PlatformError error) : error_(std::move(error)), isOk_(false) {}

    bool IsOk() const { return isOk_; }
    explicit operator bool() const { return isOk_; }
    const PlatformError& Error() const { return error_; }

  private:
    PlatformError error_{};
    bool isOk_ = true;
};

} // namespace pb
