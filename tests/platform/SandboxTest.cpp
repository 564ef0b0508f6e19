/*
 * Checks that a test runs inside a sandbox whose root is the helper's path, exists and is empty.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sys/Sandbox.h"
#include "tests/common/Sandbox.h"

TEST(Sandbox, EachTestGetsAFreshEmptyRoot) {
    ASSERT_TRUE(InSandbox());
    EXPECT_EQ(SandboxRoot(), qrv::test::SandboxPath());
    EXPECT_TRUE(std::filesystem::is_directory(SandboxRoot()));
    EXPECT_TRUE(std::filesystem::is_empty(SandboxRoot()));
}
