#pragma once

// A fresh directory for one test or benchmark, removed with everything in it when the object
// goes. The name is made unique by mkdtemp, so tests running side by side never share one.

#include <filesystem>
#include <string>
#include <string_view>

class TemporaryDirectory {
  public:
    // Under the system's temporary directory, or under `parent`; the name starts with `prefix`.
    // Throws std::runtime_error when no directory can be made.
    explicit TemporaryDirectory(std::string_view prefix = "pacebook-test");
    TemporaryDirectory(std::string_view prefix, const std::filesystem::path& parent);
    TemporaryDirectory(TemporaryDirectory&& other) noexcept;
    TemporaryDirectory& operator=(TemporaryDirectory&& other) noexcept;
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory();

    const std::filesystem::path& Path() const { return path_; }
    // As the system reports a directory: ending in '/'.
    std::string Directory() const { return path_.string() + "/"; }
    std::string operator/(std::string_view name) const { return (path_ / name).string(); }

  private:
    void Remove() noexcept;

    std::filesystem::path path_;
};
