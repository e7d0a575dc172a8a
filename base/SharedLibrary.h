#pragma once

// A shared library opened while the program runs, for a library the program can do without until
// it is first needed (or at all): linked normally, the loader would map and relocate it at every
// start, before main. Symbols come back typed, and every failure says why in dlerror's words.
//
//     Result<SharedLibrary, LibraryError> library = SharedLibrary::Open("libz.so.1");
//     auto crc = library.Value().Symbol<decltype(&crc32)>("crc32");
//
// Closing a library unmaps its code, so nothing taken from it may be used after the
// SharedLibrary that gave it is gone. A library whose functions are called until the process
// ends (from destructors of globals too) is best kept open for good: see Release.

#include "base/Result.h"

#include <bit>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace pb {

struct LibraryError {
    std::string message; // the library or symbol, and the dynamic loader's reason
};

class SharedLibrary {
  public:
    // By soname ("libsqlite3.so.0"), with every symbol bound now and none shared with libraries
    // opened later: a missing symbol fails here, not at the first call.
    static Result<SharedLibrary, LibraryError> Open(const std::string& soname);

    SharedLibrary(SharedLibrary&& other) noexcept
        : handle_(std::exchange(other.handle_, nullptr)), name_(std::move(other.name_)) {}
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary();

    const std::string& Name() const { return name_; }

    // The function or object of that name, as the pointer type given (a function's is
    // decltype(&function)). A symbol whose address is null counts as missing.
    template <typename Pointer>
    Result<Pointer, LibraryError> Symbol(const std::string& name) const {
        static_assert(std::is_pointer_v<Pointer>, "a symbol is taken as a pointer");
        Result<void*, LibraryError> address = Address(name);
        if (!address) {
            return address.Error();
        }
        if constexpr (std::is_function_v<std::remove_pointer_t<Pointer>>) {
            return std::bit_cast<Pointer>(address.Value());
        } else {
            return static_cast<Pointer>(address.Value());
        }
    }

    // Leaves the library open for the rest of the process, so its code stays mapped however late
    // something taken from it is called; the SharedLibrary itself is then spent.
    void Release() && { handle_ = nullptr; }

  private:
    SharedLibrary(void* handle, std::string name) : handle_(handle), name_(std::move(name)) {}
    Result<void*, LibraryError> Address(const std::string& name) const;
    void Close();

    void* handle_;
    std::string name_;
};

// Fills a table of function pointers from a library, one slot at a time; the first symbol not
// found is kept, and the finds after it change nothing, so a table is either whole or reported.
//
//     SymbolFinder finder(library);
//     finder.Find("crc32", table.crc32);
//     if (finder.Missing()) { ... finder.Missing()->message ... }
class SymbolFinder {
  public:
    explicit SymbolFinder(const SharedLibrary& library) : library_(library) {}

    template <typename Pointer> void Find(const std::string& name, Pointer& slot) {
        if (missing_) {
            return;
        }
        Result<Pointer, LibraryError> found = library_.Symbol<Pointer>(name);
        if (found) {
            slot = found.Value();
        } else {
            missing_ = found.Error();
        }
    }

    const std::optional<LibraryError>& Missing() const { return missing_; }

  private:
    const SharedLibrary& library_;
    std::optional<LibraryError> missing_;
};

} // namespace pb
