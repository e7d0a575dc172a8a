/*
 * Makes a uniquely named directory and ties it to one owner: a move hands over the path and leaves
 * the source empty, which Remove() takes as nothing to delete.
 */
#include "tests/support/TemporaryDirectory.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace fs = std::filesystem;

TemporaryDirectory::TemporaryDirectory(std::string_view prefix)
    : TemporaryDirectory(prefix, fs::temp_directory_path()) {}

TemporaryDirectory::TemporaryDirectory(std::string_view prefix, const fs::path& parent) {
    std::string pattern = (parent / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in place, so `pattern` holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("no temporary directory can be made in " + parent.string());
    }
    path_ = pattern;
}

TemporaryDirectory::TemporaryDirectory(TemporaryDirectory&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

TemporaryDirectory& TemporaryDirectory::operator=(TemporaryDirectory&& other) noexcept {
    if (this != &other) {
        // The directory held so far goes first, or its path would be lost.
        Remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

TemporaryDirectory::~TemporaryDirectory() {
    Remove();
}

void TemporaryDirectory::Remove() noexcept {
    if (!path_.empty()) {
        std::error_code ignored;
        // The error_code overload does not throw on a failed removal, so cleanup cannot end the
        // test program from a destructor.
        fs::remove_all(path_, ignored);
    }
}
