/*
 * Checks the memory, file and safe file streams on real files in the sandbox folder. The memory
 * stream tests cover position, growth and copying. The file stream tests open one path twice,
 * within a process and across a fork, to see which mix of access and share modes is refused. The
 * safe stream tests look at the target before and after Commit, and count folder entries to see
 * that no temporary file stays behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/SafeFileStream.h"
#include "tests/common/Sandbox.h"

using qrv::test::ReadWholeFile;
using qrv::test::WriteWholeFile;

namespace {

// Whether a second open with `mode` succeeds while the file is held.
bool Opens(const std::string& path, Word mode) {
    try {
        // The second stream closes again on return, so a successful probe leaves no share behind
        // for the next one.
        TFileStream second(path, mode);
        return true;
    } catch (const EFileError& e) {
        // A refusal for another reason, such as a missing file, would also return false; this
        // check makes it fail the test and not pass as a sharing conflict.
        EXPECT_EQ(e.OSError(), kSharingViolation) << e.what();
        return false;
    }
}

// Counts whatever lies directly in the folder, so a leftover temporary file shows up without its
// name being known.
int FolderEntries(const std::string& folder) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++n;
    }
    return n;
}

}  // namespace

TEST(MemoryStream, ReadsWritesSeeksAndGrows) {
    TMemoryStream s;
    s.WriteBuffer("hello", 5);
    EXPECT_EQ(s.Size(), 5);
    EXPECT_EQ(s.Position(), 5);
    // Three back from the end of 5 bytes is position 2, so a request for 8 bytes yields the 3 that
    // remain. The zeroed buffer supplies the terminator for the string comparison.
    s.Seek(-3, soEnd);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8), 3);
    EXPECT_STREQ(buf, "llo");
    EXPECT_EQ(s.Read(buf, 8), 0);
    // Read reports a short count, here 0 at the end, while ReadBuffer raises when it can't deliver
    // the full amount.
    EXPECT_THROW(s.ReadBuffer(buf, 1), EReadError);

    s.SetPosition(7);  // writing past the end leaves a zero gap
    s.WriteBuffer("!", 1);
    ASSERT_EQ(s.Size(), 8);
    // The size was 5 and the write went to position 7, so bytes 5 and 6 form the gap and the new
    // size is 8.
    EXPECT_EQ(s.Memory()[5], 0);
    EXPECT_EQ(s.Memory()[7], '!');
    s.SetSize(2);
    // Shrinking pulls the position back from 8 to the new end.
    EXPECT_EQ(s.Position(), 2);
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
}

TEST(MemoryStream, FilesAndCopies) {
    const std::string path = qrv::test::SandboxFile("stream.bin");
    TMemoryStream s;
    s.WriteBuffer("abcdef", 6);
    s.SetPosition(3);
    s.SaveToFile(path);  // the whole contents, wherever the position is
    EXPECT_EQ(ReadWholeFile(path), "abcdef");

    TMemoryStream loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(loaded.Size(), 6);
    EXPECT_EQ(loaded.Position(), 0);

    TMemoryStream copy;
    loaded.SetPosition(2);
    // A count above zero copies from the source's current position: from 2, three bytes are "cde".
    EXPECT_EQ(copy.CopyFrom(loaded, 3), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(copy.Memory()), 3), "cde");
    // The source now stands at 5, yet all 6 bytes are copied and appended to the 3 already there,
    // which makes 9.
    EXPECT_EQ(copy.CopyFrom(loaded, 0), 6);  // 0 copies the whole source
    EXPECT_EQ(copy.Size(), 9);
    EXPECT_THROW(loaded.LoadFromFile(qrv::test::SandboxFile("none")), EFOpenError);
}

TEST(FileStream, OpenModes) {
    const std::string path = qrv::test::SandboxFile("f.txt");
    {
        TFileStream s(path, fmCreate);
        s.WriteBuffer("0123456789", 10);
        EXPECT_EQ(s.Size(), 10);
        s.SetPosition(2);
        char buf[3] = {};
        s.ReadBuffer(buf, 2);
        EXPECT_STREQ(buf, "23");
        EXPECT_EQ(s.FileName(), path);
    }
    {
        TFileStream s(path, fmOpenReadWrite | fmShareDenyNone);
        // The two bytes are appended at 10 and 11, then SetSize cuts the file to its first four
        // bytes.
        s.Seek(0, soEnd);
        s.WriteBuffer("AB", 2);
        s.SetSize(4);
    }
    EXPECT_EQ(ReadWholeFile(path), "0123");
    {
        TFileStream s(path, fmOpenRead | fmShareDenyNone);
        // Writing through a read-only handle is reported by the result -1, not by an exception.
        EXPECT_EQ(s.Write("x", 1), -1);
    }
    {
        TFileStream s(path, fmCreate);  // empties the existing file
    }
    EXPECT_EQ(ReadWholeFile(path), "");
    try {
        TFileStream s(qrv::test::SandboxFile("missing"), fmOpenRead);
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_FALSE(e.SharingViolation());
        EXPECT_EQ(e.FileName(), qrv::test::SandboxFile("missing"));
    }
    // A missing parent folder fails as a create error, and a folder opened as if it were a file
    // fails as an open error.
    EXPECT_THROW(TFileStream(qrv::test::SandboxFile("no/dir/x"), fmCreate), EFCreateError);
    EXPECT_THROW(TFileStream(qrv::test::SandboxPath(), fmOpenRead), EFOpenError);
}

TEST(FileStream, ShareModesBetweenOpens) {
    const std::string path = qrv::test::SandboxFile("shared.txt");
    WriteWholeFile(path, "data");
    struct Case {
        Word first;
        Word second;
        bool opens;
    };
    // Both sides must agree: the second open's access has to be allowed by the first one's share
    // mode, and the first one's access by the second's share mode. That is why a writer that
    // shares everything still keeps out a reader who denies writers.
    const Case cases[] = {
        // A reader that denies writers: other such readers are fine, writers are not.
        {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, true},
        {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyNone, true},
        {fmOpenRead | fmShareDenyWrite, fmOpenWrite | fmShareDenyNone, false},
        {fmOpenRead | fmShareDenyWrite, fmOpenReadWrite | fmShareDenyNone, false},
        {fmOpenRead | fmShareDenyWrite, fmCreate, false},
        // A writer that shares: a reader denying writers cannot join it.
        {fmOpenReadWrite | fmShareDenyNone, fmOpenRead | fmShareDenyWrite, false},
        {fmOpenReadWrite | fmShareDenyNone, fmOpenReadWrite | fmShareDenyNone, true},
        // The document's own handle: read/write, shared for reading.
        {fmOpenReadWrite | fmShareDenyWrite, fmOpenRead | fmShareDenyNone, true},
        {fmOpenReadWrite | fmShareDenyWrite, fmOpenReadWrite | fmShareDenyNone, false},
        // Exclusive and compatibility opens share nothing.
        {fmOpenRead | fmShareExclusive, fmOpenRead | fmShareDenyNone, false},
        {fmOpenRead | fmShareCompat, fmOpenRead | fmShareDenyNone, false},
        {fmOpenRead | fmShareDenyNone, fmOpenRead | fmShareExclusive, false},
        // Denying readers.
        {fmOpenWrite | fmShareDenyRead, fmOpenWrite | fmShareDenyNone, true},
        {fmOpenWrite | fmShareDenyRead, fmOpenRead | fmShareDenyNone, false},
    };
    for (const Case& c : cases) {
        // The first stream stays open during the probe and closes at the end of each pass, so the
        // rows don't affect one another. The fmCreate row is refused and therefore doesn't empty
        // the file.
        TFileStream first(path, c.first);
        EXPECT_EQ(Opens(path, c.second), c.opens) << std::hex << c.first << " then " << c.second;
    }
    // Closing releases the share.
    { TFileStream exclusive(path, fmOpenRead | fmShareExclusive); }
    EXPECT_TRUE(Opens(path, fmOpenReadWrite | fmShareExclusive));
    // A refused create leaves the file as it was.
    TFileStream reader(path, fmOpenRead | fmShareDenyWrite);
    // Creating would empty the file, so the share check has to come before any truncation; the
    // contents are compared below to prove it.
    try {
        TFileStream writer(path, fmCreate);
        FAIL() << "no exception";
    } catch (const EFCreateError& e) {
        EXPECT_TRUE(e.SharingViolation());
    }
    EXPECT_EQ(ReadWholeFile(path), "data");
}

TEST(FileStream, ShareModesHoldBetweenProcesses) {
    const std::string path = qrv::test::SandboxFile("instances.txt");
    WriteWholeFile(path, "data");
    // Opens the file in a forked child and returns its exit code: 0 for opened, 1 for a sharing
    // violation, 2 for another file error and 3 if the child did not exit normally.
    auto childOpens = [&path](Word mode) {
        const pid_t pid = fork();
        if (pid == 0) {
            int code = 0;
            try {
                TFileStream s(path, mode);
            } catch (const EFileError& e) {
                code = e.OSError() == kSharingViolation ? 1 : 2;
            }
            // The child must end here: returning would let a second copy of the test program run
            // on, and plain exit would run the exit handlers inherited from the parent.
            _exit(code);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
    };
    {
        TFileStream held(path, fmOpenRead | fmShareDenyWrite);
        EXPECT_EQ(childOpens(fmOpenReadWrite | fmShareDenyNone), 1);
        EXPECT_EQ(childOpens(fmOpenRead | fmShareDenyWrite), 0);
    }
    EXPECT_EQ(childOpens(fmOpenReadWrite | fmShareDenyNone), 0);
}

TEST(SafeFileStream, CommitReplacesTheFileWhole) {
    const std::string path = qrv::test::SandboxFile("doc.txt");
    WriteWholeFile(path, "old contents");
    // An unusual mode, so that a replacement file created with default permissions would be
    // noticed below.
    chmod(path.c_str(), 0640);
    {
        TSafeFileStream s(path);
        s.WriteBuffer("new", 3);
        EXPECT_EQ(ReadWholeFile(path), "old contents");  // untouched until committed
        s.Commit();
    }
    EXPECT_EQ(ReadWholeFile(path), "new");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(FolderEntries(qrv::test::SandboxPath()), 1);  // no temporary file left
}

TEST(SafeFileStream, WritesThroughSymbolicLinks) {
    const std::string target = qrv::test::SandboxFile("real.txt");
    const std::string link = qrv::test::SandboxFile("link.txt");
    WriteWholeFile(target, "old");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // The link must be followed to its target: replacing the link itself would leave real.txt with
    // "old" and turn link.txt into an ordinary file.
    TSafeFileStream::WriteFile(link, "new", 3);
    EXPECT_EQ(ReadWholeFile(target), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

TEST(SafeFileStream, WithoutCommitNothingChanges) {
    const std::string path = qrv::test::SandboxFile("doc.txt");
    WriteWholeFile(path, "keep");
    try {
        TSafeFileStream s(path);
        s.WriteBuffer("partial", 7);
        // Leaving the block by an exception destroys the stream without Commit, which must drop
        // the seven bytes and the temporary file.
        throw EAbort();
    } catch (const EAbort&) {
    }
    EXPECT_EQ(ReadWholeFile(path), "keep");
    EXPECT_EQ(FolderEntries(qrv::test::SandboxPath()), 1);
}

TEST(SafeFileStream, RefusesTargetsItCannotReplace) {
    const std::string path = qrv::test::SandboxFile("locked.txt");
    WriteWholeFile(path, "held");
    {
        // This reader denies writers, so replacing the file counts as writing to it and is refused
        // until the holder closes.
        TFileStream holder(path, fmOpenRead | fmShareDenyWrite);
        try {
            TSafeFileStream::WriteFile(path, "x", 1);
            FAIL() << "no exception";
        } catch (const EFCreateError& e) {
            EXPECT_TRUE(e.SharingViolation());
        }
    }
    EXPECT_EQ(ReadWholeFile(path), "held");
    EXPECT_EQ(FolderEntries(qrv::test::SandboxPath()), 1);
    TSafeFileStream::WriteFile(path, "x", 1);
    EXPECT_EQ(ReadWholeFile(path), "x");
    EXPECT_THROW(TSafeFileStream::WriteFile(qrv::test::SandboxPath(), "x", 1), EFCreateError);
    EXPECT_THROW(TSafeFileStream::WriteFile(qrv::test::SandboxFile("no/dir/f"), "x", 1), EFCreateError);
}
