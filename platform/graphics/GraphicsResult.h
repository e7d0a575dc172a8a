#pragma once

#include <string>
#include <utility>
#include <variant>

namespace pb {

enum class GraphicsErrorCode {
    NoFontInstalled,
    FontFileUnreadable,
    UnknownSystemBitmap,
    PngWriteFailed,
    PngReadFailed,
};

struct GraphicsError {
    GraphicsErrorCode code;
    std::string message;
};

// A value or the reason there is none; the drawing layer's stand-in for std::expected.
template <typename T> class [[nodiscard]] GraphicsResult {
  public:
    GraphicsResult(T value) : content_(std::move(value)) {}
    GraphicsResult(GraphicsError error) : content_(std::move(error)) {}

    bool IsOk() const { return std::holds_alternative<T>(content_); }
    explicit operator bool() const { return IsOk(); }
    // Callers check IsOk first; asking the wrong side is a programming mistake (throws).
    const T& Value() const& { return std::get<T>(content_); }
    T&& Value() && { return std::get<T>(std::move(content_)); }
    const GraphicsError& Error() const { return std::get<GraphicsError>(content_); }

  private:
    std::variant<T, GraphicsError> content_;
};

// The result of an operation that gives nothing back but can fail.
class [[nodiscard]] GraphicsStatus {
  public:
    static GraphicsStatus Ok() { return GraphicsStatus{}; }
    GraphicsStatus() = default;
    GraphicsStatus(GraphicsError error) : error_(std::move(error)), isOk_(false) {}

    bool IsOk() const { return isOk_; }
    explicit operator bool() const { return isOk_; }
    const GraphicsError& Error() const { return error_; }

  private:
    GraphicsError error_{};
    bool isOk_ = true;
};

} // namespace pb
