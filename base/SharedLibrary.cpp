#include "base/SharedLibrary.h"

#include <dlfcn.h>

namespace pb {

namespace {

// dlerror's text, or the stand-in when the loader kept no reason (a symbol found at address 0).
std::string LoaderReason(const char* standIn) {
    const char* reason = dlerror();
    return reason != nullptr ? reason : standIn;
}

} // namespace

Result<SharedLibrary, LibraryError> SharedLibrary::Open(const std::string& soname) {
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return LibraryError{"cannot load " + soname + ": " +
                            LoaderReason("the dynamic loader gave no reason")};
    }
    return SharedLibrary(handle, soname);
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
        name_ = std::move(other.name_);
    }
    return *this;
}

SharedLibrary::~SharedLibrary() {
    Close();
}

void SharedLibrary::Close() {
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

Result<void*, LibraryError> SharedLibrary::Address(const std::string& name) const {
    // A null address alone does not tell a failure: only a fresh dlerror does.
    dlerror();
    void* address = dlsym(handle_, name.c_str());
    if (address == nullptr) {
        return LibraryError{"cannot find " + name + " in " + name_ + ": " +
                            LoaderReason("its address is null")};
    }
    return address;
}

} // namespace pb
