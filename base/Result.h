#pragma once

// One result type for every layer: a value of type T, or the error E that says why there is none.
// Each layer keeps its own error record (a code enum with a message) and may name a short alias,
// e.g. `template <typename T> using PlatformResult = pb::Result<T, PlatformError>;`.
//
// Result<void, E> is the status of an operation that gives nothing back but can fail; it is
// success when default-constructed. An error travels up unchanged with `return failed.Error();`.

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace pb {

template <typename T, typename E> class [[nodiscard]] Result {
    static_assert(!std::is_same_v<T, E>, "a value and an error of one type cannot be told apart");

  public:
    Result(T value) : content_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : content_(std::in_place_index<1>, std::move(error)) {}

    bool IsOk() const { return content_.index() == 0; }
    explicit operator bool() const { return IsOk(); }

    // Callers check IsOk first; asking the wrong side is a programming mistake (throws).
    T& Value() & { return std::get<0>(content_); }
    const T& Value() const& { return std::get<0>(content_); }
    T&& Value() && { return std::get<0>(std::move(content_)); }
    const E& Error() const { return std::get<1>(content_); }

    // The value, or the fallback when there is none.
    T ValueOr(T fallback) const& { return IsOk() ? std::get<0>(content_) : std::move(fallback); }
    T ValueOr(T fallback) && {
        return IsOk() ? std::get<0>(std::move(content_)) : std::move(fallback);
    }

  private:
    std::variant<T, E> content_;
};

template <typename E> class [[nodiscard]] Result<void, E> {
  public:
    static Result Ok() { return Result{}; }
    Result() = default;
    Result(E error) : error_(std::move(error)) {}

    bool IsOk() const { return !error_.has_value(); }
    explicit operator bool() const { return IsOk(); }
    // Callers check IsOk first; asking a success for its error is a programming mistake (throws).
    const E& Error() const { return error_.value(); }

  private:
    std::optional<E> error_;
};

} // namespace pb
