#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryBatch.h"

namespace {

// Reads a value of key "\Batch" in a child process: 0 absent, 1 present.
int ChildSees(const char* name) {
    const pid_t pid = fork();
    if (pid == 0) {
        TRegistry reg;
        _exit(reg.OpenKey("\\Batch", false) && reg.ValueExists(name) ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(RegistryBatch, WritesReachTheFileWhenTheOutermostBatchEnds) {
    TRegistry reg;
    {
        TRegistryBatch outer;
        ASSERT_TRUE(reg.OpenKey("\\Batch", true));
        {
            TRegistryBatch inner(HKEY_CURRENT_USER);
            for (int i = 0; i < 100; ++i) ASSERT_TRUE(reg.WriteInteger("V" + std::to_string(i), i));
        }
        // This process sees its own writes at once; the file has none yet.
        EXPECT_EQ(reg.ReadInteger("V99"), 99);
        EXPECT_FALSE(std::filesystem::exists(TRegistry::HiveFileName(HKEY_CURRENT_USER)));
    }
    EXPECT_EQ(ChildSees("V0"), 1);
    EXPECT_EQ(ChildSees("V99"), 1);
    EXPECT_EQ(reg.GetValueNames().size(), 100u);
}

TEST(RegistryBatch, AnotherWriterWaitsAndIsNotLost) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Batch", true));
    // The child starts before the batch (a process forked inside one would
    // share it) and writes once the batch holds the lock.
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        char go = 0;
        TRegistry child;
        const bool ok = read(started[0], &go, 1) == 1 && child.OpenKey("\\Batch", false);
        _exit(ok && child.WriteString("Theirs", "t") ? 0 : 1);
    }
    {
        TRegistryBatch batch;
        const char go = 1;
        ASSERT_EQ(write(started[1], &go, 1), 1);
        usleep(100000);  // lets the child reach the lock
        ASSERT_TRUE(reg.WriteString("Mine", "m"));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(started[0]);
    close(started[1]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(reg.ReadString("Mine"), "m");
    EXPECT_EQ(reg.ReadString("Theirs"), "t");
}
