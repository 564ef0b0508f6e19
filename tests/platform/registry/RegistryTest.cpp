/*
 * Runs the registry accessor against real hive files in the test sandbox. A test opens or creates
 * a key, writes through one TRegistry, and reads back through the same accessor, a second one or a
 * forked child. Processes share nothing but the hive file, so the fork tests show that writes
 * reach it, that writers do not overwrite each other and that a reader finds a complete file.
 * Several tests expect keys or the file itself to be absent at first, so they need to start
 * without a hive left by another test.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/registry/Hive.h"
#include "platform/registry/Registry.h"
#include "platform/sys/SpecialFolders.h"
#include "tests/common/Sandbox.h"

using qrv::test::SandboxFile;

namespace {

// Runs body in a child process and waits for it; the child's exit code
// (0 when body returns true).
int InChild(const std::function<bool()>& body) {
    const pid_t pid = fork();
    // _exit ends the child without running the exit handlers or flushing the buffers it inherited
    // from the test program. A failed expectation inside body would be lost with the child, so
    // body reports through its result.
    if (pid == 0) _exit(body() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives -1, so callers that expect 0 also notice a crash.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Registry, ValuesKeepTheirTypeAndData) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane Word Processor\\Test", true));
    const Byte blob[] = {0, 1, 0xFE, 0xFF};
    ASSERT_TRUE(reg.WriteInteger("Positive", 123456));
    ASSERT_TRUE(reg.WriteInteger("Negative", -5));
    ASSERT_TRUE(reg.WriteString("Text", "Hello, world"));
    ASSERT_TRUE(reg.WriteString("Empty", ""));
    ASSERT_TRUE(reg.WriteString("", "the default value"));
    // The ten characters are five of text, a zero and four more. Reading gives back just the part
    // before the zero.
    ASSERT_TRUE(reg.WriteString("Cut", AnsiString("up to\0here", 10)));
    ASSERT_TRUE(reg.WriteExpandString("Expand", "%HOME%/x"));
    ASSERT_TRUE(reg.WriteBinaryData("Blob", blob, sizeof blob));
    ASSERT_TRUE(reg.WriteBinaryData("NoBytes", nullptr, 0));

    // A second accessor reads what the first wrote.
    TRegistry other;
    ASSERT_TRUE(other.OpenKey("\\Software\\Quorvane Word Processor\\Test", false));
    EXPECT_EQ(other.ReadInteger("Positive"), 123456);
    // The sign has to survive storage as a REG_DWORD.
    EXPECT_EQ(other.ReadInteger("Negative"), -5);
    EXPECT_EQ(other.ReadString("Text"), "Hello, world");
    EXPECT_EQ(other.ReadString("Empty"), "");
    EXPECT_EQ(other.ReadString(""), "the default value");
    EXPECT_EQ(other.ReadString("Cut"), "up to");
    EXPECT_EQ(other.ReadString("Expand"), "%HOME%/x");
    EXPECT_EQ(other.ReadBinaryData("Blob"), std::vector<Byte>(blob, blob + sizeof blob));
    EXPECT_EQ(other.ReadBinaryData("NoBytes"), std::vector<Byte>());

    // A missing value answers REG_NONE, so the type query needs no ValueExists call before it.
    struct TypeCase {
        const char* name;
        Cardinal type;
    } types[] = {{"Positive", REG_DWORD}, {"Text", REG_SZ},      {"", REG_SZ},
                 {"Expand", REG_EXPAND_SZ}, {"Blob", REG_BINARY}, {"Missing", REG_NONE}};
    for (const TypeCase& c : types) EXPECT_EQ(other.GetDataType(c.name), c.type) << c.name;

    // Overwriting may change the type.
    ASSERT_TRUE(reg.WriteString("Positive", "now a text"));
    // The second accessor opened its key before this overwrite and sees the new text without
    // opening it again. The integer read then gives no value, since the type is now a string.
    EXPECT_EQ(other.ReadString("Positive"), "now a text");
    EXPECT_FALSE(other.ReadInteger("Positive").has_value());
}

// Reads return an optional, and a value of another type counts as absent. Nothing is converted:
// the text "12" does not read as the number 12, nor the number 12 as text or bytes.
TEST(Registry, MissingOrMistypedValuesReadAsAbsent) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Absent", true));
    ASSERT_TRUE(reg.WriteString("Text", "12"));
    ASSERT_TRUE(reg.WriteInteger("Number", 12));
    EXPECT_FALSE(reg.ValueExists("Missing"));
    EXPECT_FALSE(reg.ReadInteger("Missing").has_value());
    EXPECT_FALSE(reg.ReadString("Missing").has_value());
    EXPECT_FALSE(reg.ReadBinaryData("Missing").has_value());
    EXPECT_FALSE(reg.ReadInteger("Text").has_value());
    EXPECT_FALSE(reg.ReadString("Number").has_value());
    EXPECT_FALSE(reg.ReadBinaryData("Number").has_value());
    EXPECT_FALSE(reg.ValueExists(""));
}

TEST(Registry, OpeningWithCreateMakesTheKeyAndItsParents) {
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists("\\Software\\Quorvane Word Processor"));
    // Without the create flag a missing key makes the open fail, and the accessor still has no
    // current key.
    EXPECT_FALSE(reg.OpenKey("\\Software\\Quorvane Word Processor\\General", false));
    EXPECT_FALSE(reg.HasCurrentKey());
    // Nothing is written by looking.
    EXPECT_FALSE(std::filesystem::exists(TRegistry::HiveFileName(HKEY_CURRENT_USER)));

    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane Word Processor\\General", true));
    EXPECT_TRUE(reg.HasCurrentKey());
    // The current path is kept without the leading delimiter that marked it as absolute.
    EXPECT_EQ(reg.CurrentPath(), "Software\\Quorvane Word Processor\\General");
    EXPECT_TRUE(reg.KeyExists("\\Software\\Quorvane Word Processor\\General"));
    EXPECT_TRUE(reg.KeyExists("\\Software\\Quorvane Word Processor"));

    // Without a current key there is nothing to write to.
    reg.CloseKey();
    EXPECT_FALSE(reg.WriteInteger("X", 1));
    EXPECT_FALSE(reg.ValueExists("X"));
}

TEST(Registry, RelativeAndAbsolutePaths) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane Word Processor", true));
    ASSERT_TRUE(reg.OpenKey("Toolbars\\Main", true));  // below the current key
    // A path without a leading delimiter continues from the current key; one with it starts at the
    // root of the hive.
    EXPECT_EQ(reg.CurrentPath(), "Software\\Quorvane Word Processor\\Toolbars\\Main");
    EXPECT_TRUE(reg.KeyExists("\\Software\\Quorvane Word Processor\\Toolbars"));
    EXPECT_FALSE(reg.KeyExists("\\Toolbars"));
    // The current key is now Main, so this looks for Main\Toolbars, which does not exist. The
    // absolute form two lines above finds the key.
    EXPECT_FALSE(reg.KeyExists("Toolbars"));
    ASSERT_TRUE(reg.OpenKey("\\Software", false));
    EXPECT_TRUE(reg.KeyExists("Quorvane Word Processor\\Toolbars\\Main"));
    // Empty names between delimiters are skipped.
    EXPECT_TRUE(reg.KeyExists("\\\\Software\\\\Quorvane Word Processor\\"));
    // A key name of 256 characters is refused even when creation is asked for.
    EXPECT_FALSE(reg.OpenKey(AnsiString(256, 'k'), true));
}

TEST(Registry, NamesIgnoreLetterCase) {
    TRegistry reg;
    // The name Ärger makes the comparison fold a letter outside ASCII too, which a plain byte-wise
    // tolower in the C locale would miss.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane Word Processor\\Ärger", true));
    ASSERT_TRUE(reg.WriteString("DocsToKeep", "8"));
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {
        {"\\SOFTWARE\\quorvane word processor\\ärger", "docstokeep"},
        {"\\software\\Quorvane Word PROCESSOR\\ÄRGER", "DOCSTOKEEP"},
    };
    for (const Case& c : cases) {
        TRegistry other;
        ASSERT_TRUE(other.OpenKey(c.key, false)) << c.key;
        EXPECT_EQ(other.ReadString(c.value), "8");
    }
    // A write under another case replaces the value and keeps its name.
    ASSERT_TRUE(reg.WriteString("DOCSTOKEEP", "9"));
    EXPECT_EQ(reg.GetValueNames(), std::vector<AnsiString>{"DocsToKeep"});
    EXPECT_EQ(reg.ReadString("DocsToKeep"), "9");
    // Opening under another case creates nothing new.
    ASSERT_TRUE(reg.OpenKey("\\software", true));
    // The key keeps the spelling it was created with, whatever case later opens use.
    EXPECT_EQ(reg.GetKeyNames(), std::vector<AnsiString>{"Quorvane Word Processor"});
}

TEST(Registry, ListsSubKeysAndValues) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\List\\B", true));
    ASSERT_TRUE(reg.OpenKey("\\List\\A", true));
    ASSERT_TRUE(reg.OpenKey("\\List", false));
    ASSERT_TRUE(reg.WriteInteger("Count", 2));
    ASSERT_TRUE(reg.WriteString("", "default"));
    // Names come back in the order of creation, B before A, and are not sorted.
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<AnsiString>{"B", "A"}));
    EXPECT_EQ(reg.GetValueNames(), (std::vector<AnsiString>{"Count", ""}));
    // A relative open from List moves the accessor into A, which has neither sub-keys nor values
    // of its own.
    ASSERT_TRUE(reg.OpenKey("A", false));
    EXPECT_TRUE(reg.GetKeyNames().empty());
    EXPECT_TRUE(reg.GetValueNames().empty());
}

TEST(Registry, DeletingValuesAndKeys) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Top\\Middle\\Bottom", true));
    ASSERT_TRUE(reg.WriteInteger("Deep", 1));
    ASSERT_TRUE(reg.OpenKey("\\Top\\Sibling", true));
    ASSERT_TRUE(reg.WriteInteger("Keep", 2));
    ASSERT_TRUE(reg.WriteInteger("Drop", 3));

    // Deletion ignores letter case as lookups do. A second delete of the same value returns false,
    // so the result tells whether something was removed.
    EXPECT_TRUE(reg.DeleteValue("drop"));
    EXPECT_FALSE(reg.ValueExists("Drop"));
    EXPECT_FALSE(reg.DeleteValue("Drop"));
    EXPECT_EQ(reg.ReadInteger("Keep"), 2);

    // Deleting a key takes its sub-keys with it: Bottom goes along with Middle, while Sibling
    // stays.
    EXPECT_TRUE(reg.DeleteKey("\\Top\\Middle"));
    EXPECT_FALSE(reg.KeyExists("\\Top\\Middle\\Bottom"));
    EXPECT_FALSE(reg.KeyExists("\\Top\\Middle"));
    EXPECT_TRUE(reg.KeyExists("\\Top\\Sibling"));
    EXPECT_FALSE(reg.DeleteKey("\\Top\\Middle"));
    // The root of a hive cannot be deleted.
    EXPECT_FALSE(reg.DeleteKey("\\"));

    // A key made again under the old name starts empty.
    ASSERT_TRUE(reg.OpenKey("\\Top\\Middle", true));
    EXPECT_TRUE(reg.GetKeyNames().empty());

    // Writing into a key deleted meanwhile fails instead of reviving it.
    TRegistry other;
    // The first accessor still has \Top\Middle as its current key while the second removes the
    // whole branch. The write must look the key up again and fail, or the deleted branch would
    // come back.
    ASSERT_TRUE(other.DeleteKey("\\Top"));
    EXPECT_FALSE(reg.WriteInteger("Late", 1));
    EXPECT_FALSE(reg.KeyExists("\\Top"));
}

TEST(Registry, RootsAreSeparateHives) {
    struct Root {
        HKEY key;
        const char* value;
    } roots[] = {{HKEY_CURRENT_USER, "user"}, {HKEY_LOCAL_MACHINE, "machine"}, {HKEY_CLASSES_ROOT, "classes"}};
    // The same path gets a different value under each root. Reading starts after the last write,
    // so roots that shared a hive would show up as a value overwritten by a later one.
    for (const Root& r : roots) {
        TRegistry reg(r.key);
        ASSERT_TRUE(reg.OpenKey("\\Shared\\Name", true));
        ASSERT_TRUE(reg.WriteString("Root", r.value));
    }
    for (const Root& r : roots) {
        TRegistry reg;
        // Here the root is chosen after construction, so this route is tested beside the
        // constructor argument used above.
        reg.SetRootKey(r.key);
        ASSERT_TRUE(reg.OpenKey("\\Shared\\Name", false));
        EXPECT_EQ(reg.ReadString("Root"), r.value);
        EXPECT_TRUE(std::filesystem::exists(TRegistry::HiveFileName(r.key)));
    }
    // A root key number without a hive cannot be opened, even with the create flag.
    TRegistry unknown(0x80000005u);
    EXPECT_FALSE(unknown.OpenKey("\\Shared", true));
    EXPECT_EQ(TRegistry::HiveFileName(0x80000005u), "");
    EXPECT_EQ(TRegistry::HiveFileName(HKEY_CURRENT_USER),
              SandboxFile("home/.config/Quorvane/HKEY_CURRENT_USER.hive"));
}

TEST(Registry, AnotherProcessSeesWritesAtOnce) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane Word Processor\\Install", true));
    // This lookup makes the parent consult the registry before the child writes. The later reads
    // then show that it does not go on answering from what it saw here.
    EXPECT_FALSE(reg.ValueExists("MAINDIR"));
    // The child has its own copy of the parent's memory, so its writes can reach the parent only
    // through the hive file.
    ASSERT_EQ(InChild([] {
                  TRegistry child;
                  return child.OpenKey("\\Software\\Quorvane Word Processor\\Install", false) &&
                         child.WriteString("MAINDIR", "/opt/Quorvane") && child.WriteInteger("INSTALLTOALL", 1);
              }),
              0);
    // The key that was open before the child wrote shows the new values.
    EXPECT_EQ(reg.ReadString("MAINDIR"), "/opt/Quorvane");
    EXPECT_EQ(reg.ReadInteger("INSTALLTOALL"), 1);
    // And a change made here is seen by the next child.
    ASSERT_TRUE(reg.WriteInteger("LAUNCH", 0));
    EXPECT_EQ(InChild([] {
                  TRegistry child;
                  return child.OpenKey("\\Software\\Quorvane Word Processor\\Install", false) &&
                         child.ReadInteger("LAUNCH") == 0 && child.ReadString("MAINDIR") == "/opt/Quorvane";
              }),
              0);
}

// Three children write 40 values each to the same key, 120 in total. A writer that started from an
// outdated copy of the hive would wipe out names added by the others, and the count would fall
// short.
TEST(Registry, ConcurrentWritersLoseNothing) {
    constexpr int kWriters = 3, kValues = 40;
    TRegistry reg;
    // The key is created before the forks, so the children can open it without the create flag.
    ASSERT_TRUE(reg.OpenKey("\\Race", true));
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = fork();
        if (pid == 0) {
            TRegistry child;
            bool ok = child.OpenKey("\\Race", false);
            for (int i = 0; i < kValues && ok; ++i) {
                ok = child.WriteInteger("W" + std::to_string(w) + "_" + std::to_string(i), i);
            }
            // The child has to leave here, or it would go on with the loop and fork children of
            // its own.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    // Waits for each writer before counting, since the values are complete only when the last one
    // has finished.
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(reg.GetValueNames().size(), static_cast<size_t>(kWriters * kValues));
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kValues; ++i) {
            EXPECT_EQ(reg.ReadInteger("W" + std::to_string(w) + "_" + std::to_string(i)), i);
        }
    }
}

// The child writes values without end and sends one byte through the pipe after each write that
// returned. The parent kills it at an arbitrary moment and then expects each value that was
// confirmed this way.
TEST(Registry, KilledWriterLeavesEveryCompletedValue) {
    constexpr size_t kValueSize = 4000;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        TRegistry child;
        if (!child.OpenKey("\\Killed", true)) _exit(1);
        for (int i = 0;; ++i) {
            // The fill letter follows the index, so contents that end up under the wrong name are
            // noticed: V1 holds 4000 times b, and V27 does too, as 27 % 26 is 1.
            if (!child.WriteString("V" + std::to_string(i), AnsiString(kValueSize, static_cast<char>('a' + i % 26)))) _exit(1);
            const char done = 1;
            if (write(ready[1], &done, 1) != 1) _exit(1);
        }
    }
    // The parent must close its own writing end. Otherwise the second read loop would never see
    // the end of the pipe after the child's death and would wait forever.
    close(ready[1]);
    int confirmed = 0;
    char done = 0;
    while (confirmed < 25 && read(ready[0], &done, 1) == 1) ++confirmed;
    kill(pid, SIGKILL);
    // Writes confirmed before the kill landed; the pipe may hold more.
    while (read(ready[0], &done, 1) == 1) ++confirmed;
    close(ready[0]);
    waitpid(pid, nullptr, 0);
    // Fewer than 25 confirmations mean that the child stopped by itself because a write failed.
    ASSERT_EQ(confirmed >= 25, true);

    // Decodes the file directly, because TRegistry treats a damaged hive as empty and would not
    // tell the two apart.
    std::ifstream file(TRegistry::HiveFileName(HKEY_CURRENT_USER), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    qrv::TRegKeyNode root;
    ASSERT_TRUE(qrv::THive::Decode(reinterpret_cast<const Byte*>(bytes.data()), bytes.size(), root));

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Killed", false));
    // Checks confirmed values only. The write under way when the signal arrived may or may not
    // have reached the file.
    for (int i = 0; i < confirmed; ++i) {
        EXPECT_EQ(reg.ReadString("V" + std::to_string(i)), AnsiString(kValueSize, static_cast<char>('a' + i % 26))) << i;
    }
}

TEST(Registry, ReadersNeverSeeAHalfWrittenHive) {
    const AnsiString file = TRegistry::HiveFileName(HKEY_CURRENT_USER);
    const pid_t pid = fork();
    if (pid == 0) {
        TRegistry child;
        bool ok = child.OpenKey("\\Busy", true);
        for (int i = 0; i < 150 && ok; ++i) ok = child.WriteString("V" + std::to_string(i), AnsiString(2000, 'v'));
        _exit(ok ? 0 : 1);
    }
    int looks = 0, damaged = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so the loop keeps reading the
    // file until the writer ends, and the last call also reaps it.
    for (int status = 0; waitpid(pid, &status, WNOHANG) == 0; ++looks) {
        std::ifstream in(file, std::ios::binary);
        // Before the first write there is no file yet, which does not count as damage.
        if (!in) continue;
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        qrv::TRegKeyNode root;
        // The file is read here without taking any lock. It therefore has to decode at each
        // moment, not just between two writes.
        if (!qrv::THive::Decode(reinterpret_cast<const Byte*>(bytes.data()), bytes.size(), root)) ++damaged;
    }
    EXPECT_GT(looks, 0);
    EXPECT_EQ(damaged, 0);
}

TEST(Registry, DamagedHiveReadsAsEmptyAndIsReportedOnce) {
    const AnsiString file = TRegistry::HiveFileName(HKEY_CURRENT_USER);
    ASSERT_TRUE(ForceDirectories(file.substr(0, file.rfind('/'))));
    // The text begins with the right magic, so the file is refused by the checks that follow it.
    // The temporary stream closes at the end of this statement, before the registry looks at the
    // file.
    std::ofstream(file, std::ios::binary) << "QRVHIVE1 this is not a hive";
    testing::internal::CaptureStderr();
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists("\\Software"));
    EXPECT_FALSE(reg.OpenKey("\\Software", false));
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("damaged"), std::string::npos);
    // The first and the last occurrence are the same, so the word was printed once although two
    // lookups met the damaged file.
    EXPECT_EQ(reported.find("damaged"), reported.rfind("damaged"));

    // The next write replaces it with a sound hive.
    ASSERT_TRUE(reg.OpenKey("\\Software", true));
    ASSERT_TRUE(reg.WriteInteger("Fresh", 1));
    TRegistry other;
    ASSERT_TRUE(other.OpenKey("\\Software", false));
    EXPECT_EQ(other.ReadInteger("Fresh"), 1);
}

TEST(Registry, SandboxedProcessWritesNothingOutsideItsRoot) {
    // A child whose home and XDG folders point at a watched folder, as a
    // user's real ones would, and whose sandbox root is set.
    const std::string watched = SandboxFile("real-home");
    const std::string root = SandboxFile("root");
    ASSERT_TRUE(ForceDirectories(watched));
    ASSERT_TRUE(ForceDirectories(root));
    ASSERT_EQ(InChild([&] {
                  // The variables are set in the child, so the environment of the test program
                  // stays as it was.
                  setenv("HOME", watched.c_str(), 1);
                  setenv("XDG_CONFIG_HOME", (watched + "/.config").c_str(), 1);
                  setenv("XDG_DATA_HOME", (watched + "/.local/share").c_str(), 1);
                  setenv("TMPDIR", watched.c_str(), 1);
                  setenv("QRV_PLATFORM_ROOT", root.c_str(), 1);
                  bool ok = true;
                  for (HKEY key : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT}) {
                      TRegistry reg(key);
                      ok = ok && reg.OpenKey("\\Software\\Quorvane Word Processor", true) && reg.WriteInteger("X", 1);
                  }
                  for (Integer kind : {CSIDL_APPDATA, CSIDL_COMMON_APPDATA, CSIDL_PERSONAL, CSIDL_DESKTOPDIRECTORY,
                                       CSIDL_PROGRAMS, CSIDL_FONTS, CSIDL_PROGRAM_FILES}) {
                      // The create flag makes each folder lookup leave a directory on disk, which
                      // would show up in the watched folder if the sandbox root were ignored.
                      ok = ok && !GetSpecialFolderPath(kind | CSIDL_FLAG_CREATE).empty();
                  }
                  std::ofstream(GetTempDirectory() + "/probe") << "x";
                  return ok;
              }),
              0);
    // Not even an empty directory may appear here. The two checks below show that the files were
    // written under the sandbox root instead.
    EXPECT_TRUE(std::filesystem::is_empty(watched));
    EXPECT_TRUE(std::filesystem::exists(root + "/home/.config/Quorvane/HKEY_CURRENT_USER.hive"));
    EXPECT_TRUE(std::filesystem::exists(root + "/tmp/probe"));
}
