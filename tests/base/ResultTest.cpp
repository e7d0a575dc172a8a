#include "base/Result.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

struct TestError {
    int code = 0;
    std::string message;
};

using IntResult = pb::Result<int, TestError>;
using TestStatus = pb::Result<void, TestError>;

IntResult Halve(int value) {
    if (value % 2 != 0) {
        return TestError{7, "odd"};
    }
    return value / 2;
}

TestStatus CheckPositive(int value) {
    if (value <= 0) {
        return TestError{3, "not positive"};
    }
    return TestStatus::Ok();
}

// A failure of one result type travels up as another's unchanged.
pb::Result<std::string, TestError> HalfAsText(int value) {
    IntResult half = Halve(value);
    if (!half) {
        return half.Error();
    }
    return std::to_string(half.Value());
}

} // namespace

TEST(Result, CarriesTheValueOrTheError) {
    IntResult even = Halve(10);
    ASSERT_TRUE(even.IsOk());
    EXPECT_EQ(even.Value(), 5);
    EXPECT_EQ(even.ValueOr(-1), 5);

    IntResult odd = Halve(3);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.Error().code, 7);
    EXPECT_EQ(odd.Error().message, "odd");
    EXPECT_EQ(odd.ValueOr(-1), -1);
    EXPECT_THROW((void)odd.Value(), std::bad_variant_access);
}

TEST(Result, StatusIsSuccessUntilGivenAnError) {
    EXPECT_TRUE(TestStatus{}.IsOk());
    EXPECT_TRUE(CheckPositive(1));
    TestStatus failed = CheckPositive(0);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.Error().message, "not positive");
    EXPECT_THROW((void)TestStatus{}.Error(), std::bad_optional_access);
}

TEST(Result, ErrorsPassBetweenResultTypes) {
    EXPECT_EQ(HalfAsText(8).Value(), "4");
    EXPECT_EQ(HalfAsText(9).Error().code, 7);
}

TEST(Result, HoldsMoveOnlyValues) {
    pb::Result<std::unique_ptr<int>, TestError> owned = std::make_unique<int>(42);
    std::unique_ptr<int> taken = std::move(owned).Value();
    EXPECT_EQ(*taken, 42);
}
