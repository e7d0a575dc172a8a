#include "base/SharedLibrary.h"

#include <cmath>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

namespace {

using pb::SharedLibrary;

// Loaded by nothing else in this test program, so whether it is mapped tells what the loader did.
constexpr const char* UNUSED_LIBRARY = "libz.so.1";

bool IsMapped(const char* soname) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return false;
    }
    dlclose(handle);
    return true;
}

TEST(SharedLibrary, FunctionsComeBackTypedAndCallable) {
    auto library = SharedLibrary::Open("libm.so.6");
    ASSERT_TRUE(library.IsOk()) << library.Error().message;
    auto cosine = library.Value().Symbol<double (*)(double)>("cos");
    ASSERT_TRUE(cosine.IsOk()) << cosine.Error().message;
    EXPECT_DOUBLE_EQ(cosine.Value()(0.5), std::cos(0.5));
}

TEST(SharedLibrary, ObjectsComeBackAsTheObjectItself) {
    auto library = SharedLibrary::Open("libm.so.6");
    ASSERT_TRUE(library.IsOk()) << library.Error().message;
    // lgamma leaves the sign of the gamma function in the library's own signgam.
    auto sign = library.Value().Symbol<int*>("signgam");
    auto logGamma = library.Value().Symbol<double (*)(double)>("lgamma");
    ASSERT_TRUE(sign.IsOk()) << sign.Error().message;
    ASSERT_TRUE(logGamma.IsOk()) << logGamma.Error().message;
    logGamma.Value()(-0.5);
    EXPECT_EQ(*sign.Value(), -1);
    logGamma.Value()(0.5);
    EXPECT_EQ(*sign.Value(), 1);
}

TEST(SharedLibrary, FailuresNameWhatIsMissingAndTheLoadersReason) {
    auto absent = SharedLibrary::Open("libpacebook-absent.so.0");
    ASSERT_FALSE(absent.IsOk());
    EXPECT_EQ(absent.Error().message,
              "cannot load libpacebook-absent.so.0: libpacebook-absent.so.0: cannot open shared "
              "object file: No such file or directory");

    auto library = SharedLibrary::Open("libm.so.6");
    ASSERT_TRUE(library.IsOk());
    auto missing = library.Value().Symbol<void (*)()>("pacebook_absent_function");
    ASSERT_FALSE(missing.IsOk());
    EXPECT_EQ(
        missing.Error().message.rfind("cannot find pacebook_absent_function in libm.so.6: ", 0), 0u)
        << missing.Error().message;
    EXPECT_NE(missing.Error().message.find("undefined symbol"), std::string::npos)
        << missing.Error().message;
    // A failed look-up leaves the library as it was.
    EXPECT_TRUE(library.Value().Symbol<double (*)(double)>("sqrt").IsOk());
}

TEST(SharedLibrary, ClosesWhenItEndsUnlessReleased) {
    ASSERT_FALSE(IsMapped(UNUSED_LIBRARY));
    {
        auto library = SharedLibrary::Open(UNUSED_LIBRARY);
        ASSERT_TRUE(library.IsOk()) << library.Error().message;
        SharedLibrary moved = std::move(library).Value();
        SharedLibrary assigned = std::move(moved);
        EXPECT_EQ(assigned.Name(), UNUSED_LIBRARY);
        EXPECT_TRUE(assigned.Symbol<void*>("zlibVersion").IsOk());
        EXPECT_TRUE(IsMapped(UNUSED_LIBRARY));
    }
    EXPECT_FALSE(IsMapped(UNUSED_LIBRARY));

    {
        auto library = SharedLibrary::Open(UNUSED_LIBRARY);
        ASSERT_TRUE(library.IsOk());
        auto replaced = SharedLibrary::Open("libm.so.6");
        ASSERT_TRUE(replaced.IsOk());
        // Assigning over a library closes the one it held.
        library.Value() = std::move(replaced).Value();
        EXPECT_FALSE(IsMapped(UNUSED_LIBRARY));
    }

    auto kept = SharedLibrary::Open(UNUSED_LIBRARY);
    ASSERT_TRUE(kept.IsOk());
    std::move(kept).Value().Release();
    EXPECT_TRUE(IsMapped(UNUSED_LIBRARY));
}

} // namespace
