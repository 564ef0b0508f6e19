// The sound settings in the store, the scheme files, and which events the
// manager sounds with what, checked in the sandbox's shell log (where the
// sound output writes the sounds it would play).

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <fstream>
#include <string>

#include "foundation/settings/RegistryEx.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/sound/SoundScheme.h"
#include "foundation/sound/SoundSettings.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/gui/TestHooks.h"
#include "platform/registry/Registry.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"
#include "platform/sys/WaveFile.h"
#include "platform/sys/ShellOpen.h"
#include "tests/common/Sandbox.h"
#include "tests/common/SoundSamples.h"

using namespace qrv::test;

namespace {

// The stream is a temporary that closes at the end of its statement, so the file is complete
// before its path is returned. Binary mode keeps the wave and scheme bytes unchanged.
std::string WriteSample(const std::string& name, const std::string& bytes) {
    const std::string path = SandboxFile(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace

// Gives each test a fresh global sound manager, which PlayEventSound also goes through. Teardown
// frees it and drops modal answers that were queued but not used, so neither settings nor answers
// reach the next test.
class SoundManagerTest : public testing::Test {
protected:
    void SetUp() override { CreateSoundManager(); }
    void TearDown() override {
        FreeSoundManager();
        ClearModalAnswers();
    }
    // Usable only between SetUp and TearDown, since it dereferences the global manager.
    static TSoundManager& Manager() { return *GetSoundManager(); }
    // The manager on a scheme of long sounds (so that they still play while
    // the test goes on) for saving, opening and the misspelling.
    static void UseScheme() {
        const std::string wave = SilentWave(60000);
        Manager().Settings.SoundScheme = WriteSample(
            "test.qsn", SchemeFileBytes({{"SAVEDOC", wave}, {"OPENDOC", wave}, {"MISSPELLEDWORD", wave}}));
        Manager().LoadScheme();
    }
};

// Names match exactly: another case, a trailing space or an empty name gives -1. Letter keys count
// up from 12100, so Z is 12100 + 25, and digit keys count up from 12200.
TEST(SoundEvents, FindsIdsByTheirExactInternalNames) {
    EXPECT_EQ(FindEventId("START"), 200);
    EXPECT_EQ(FindEventId("AUTOSAVE"), 2065);
    EXPECT_EQ(FindEventId("WRITINGTARGET"), 15000);
    EXPECT_EQ(FindEventId("TYPE_KEY_A"), 12100);
    EXPECT_EQ(FindEventId("TYPE_KEY_Z"), 12125);
    EXPECT_EQ(FindEventId("TYPE_KEY_0"), 12200);
    EXPECT_EQ(FindEventId("TYPE_KEY_9"), 12209);
    EXPECT_EQ(FindEventId("MOUSE_DOUBLECLICK"), 13100);
    EXPECT_EQ(FindEventId("start"), -1);
    EXPECT_EQ(FindEventId("SAVEDOC "), -1);
    EXPECT_EQ(FindEventId(""), -1);
}

TEST(SoundSettings, KeepTheirChoicesInTheSoundsKeyAcrossRuns) {
    TSoundSettings settings;
    settings.SoundScheme = "/data/Basic.qsn";
    settings.SetDisabled(2300, true);
    settings.SetDisabled(12000, true);
    settings.SetOverride(2060, "/sounds/save.wav");
    settings.SetOverride(13000, "/sounds/click.wav");
    {
        TRegistryEx store;
        settings.Save(store);
        // Save works in keys of its own but must hand the store back with the prefix it came with,
        // here none.
        EXPECT_EQ(store.Prefix, "");
    }
    // Reads the keys without the settings class, which fixes the stored layout itself. A round
    // trip alone would also pass if Save and Load changed their names together.
    TRegistry raw;
    ASSERT_TRUE(raw.OpenKey("\\Software\\Quorvane Word Processor\\Sounds\\Overrides", false));
    // Overrides are numbered from 0: the event id is stored under the bare number and its file
    // under Wav and the same number. Event 13000 is the second, so its file is in Wav1.
    EXPECT_EQ(raw.ReadInteger("Count").value_or(-1), 2);
    EXPECT_EQ(raw.ReadInteger("0").value_or(-1), 2060);
    EXPECT_EQ(raw.ReadString("Wav1").value_or(""), "/sounds/click.wav");
    raw.CloseKey();
    ASSERT_TRUE(raw.OpenKey("\\Software\\Quorvane Word Processor\\Sounds\\General Settings", false));
    EXPECT_EQ(raw.ReadString("SoundScheme").value_or(""), "/data/Basic.qsn");
    raw.CloseKey();
    // An override without a file is not taken back.
    ASSERT_TRUE(raw.OpenKey("\\Software\\Quorvane Word Processor\\Sounds\\Overrides", false));
    // Raises the count to 3 and gives entry 2 an id but no Wav2. Load has to pass over that entry,
    // so that the result still equals the two overrides that were saved.
    raw.WriteInteger("Count", 3);
    raw.WriteInteger("2", 2040);
    raw.CloseKey();

    TSoundSettings read;
    TRegistryEx store;
    read.Load(store);
    EXPECT_EQ(read, settings);
}

// An event without a file of its own may borrow the one of its group. 13100 takes the file of
// 13000, and 12101, 12300 and 12450 take that of 12000. Event 12460 uses its own file, and 12470
// stays empty although its number is close by, so the groups are not plain number ranges.
TEST(SoundSettings, EventsShareTheFilesOfTheirGroup) {
    TSoundSettings settings;
    settings.SetOverride(13000, "click.wav");
    settings.SetOverride(12000, "key.wav");
    settings.SetOverride(12460, "overtype.wav");
    const struct {
        Integer Id;
        const char* File;
    } cases[] = {{13000, "click.wav"}, {13100, "click.wav"}, {12000, "key.wav"},       {12101, "key.wav"},
                 {12300, "key.wav"},   {12450, "key.wav"},   {12460, "overtype.wav"}, {12470, ""},
                 {2060, ""}};
    for (const auto& c : cases) EXPECT_EQ(settings.GetOverride(c.Id), c.File) << c.Id;
    // A new file replaces the event's old one; an empty name takes it away.
    settings.SetOverride(12000, "other.wav");
    EXPECT_EQ(settings.GetOverride(12101), "other.wav");
    settings.SetOverride(12000, "");
    EXPECT_EQ(settings.GetOverride(12101), "");
    // Setting an empty name removed the entry for 12000 instead of keeping a blank one, which
    // leaves those for 13000 and 12460.
    EXPECT_EQ(settings.Overrides.size(), 2u);
}

TEST(SoundScheme, GivesTheLastSoundOfAnEventAndPassesOverTheRest) {
    const std::string first = SilentWave(10);
    const std::string later = SilentWave(20);
    // SAVEDOC appears twice with waves of different length, so the bytes tell which one won. The
    // unknown event, the foreign element and the OPENDOC sound without a wave must not make the
    // scheme invalid.
    const std::string path = WriteSample(
        "two.qsn", SchemeFileBytes({{"SAVEDOC", first}, {"NO_SUCH_EVENT", first}, {"SAVEDOC", later}}) +
                       SchemeElement("OTHER", "ignored") + SchemeElement("SOUND", SchemeElement("EVENT", "OPENDOC")));
    TSoundScheme scheme(path);
    ASSERT_TRUE(scheme.Valid());
    EXPECT_TRUE(scheme.HasEvent(2060));
    // A sound without a wave belongs to no event.
    EXPECT_FALSE(scheme.HasEvent(2020));
    const TWaveBytes wave = scheme.GetEventWave(2060);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(std::string(wave->begin(), wave->end()), later);
    // Unpacked once and kept.
    EXPECT_EQ(scheme.GetEventWave(2060), wave);
    EXPECT_EQ(scheme.GetEventWave(2040), nullptr);

    // An empty file name stands for having no scheme, which is not the same as a broken one.
    EXPECT_TRUE(TSoundScheme(AnsiString()).Valid());
}

TEST(SoundScheme, IsFoundInTheDataFolderWhenItsFileIsGone) {
    const AnsiString data = GetAppFolder(4);
    // Opening a file for writing does not create its folder, so the data folder has to exist
    // first.
    ASSERT_TRUE(ForceDirectories(data));
    std::ofstream(data + "Moved.qsn", std::ios::binary) << SchemeFileBytes({{"SAVEDOC", SilentWave(10)}});
    // The path given leads to no file. Only its last part, Moved.qsn, matches the file in the data
    // folder, so the search there goes by the bare file name.
    TSoundScheme scheme(SandboxFile("gone/Moved.qsn"));
    EXPECT_TRUE(scheme.Valid());
    EXPECT_TRUE(scheme.HasEvent(2060));
}

// The scheme the build makes beside the programs, one folder above the
// test programs: a short PCM wave for each of its events.
TEST(SoundScheme, TheShippedSchemeHasAShortWaveForTheProgramsEvents) {
    // readlink does not terminate the text it writes, so the path is built from the returned
    // length. On failure that length is -1 and the path becomes empty.
    std::array<char, 4096> exe{};
    const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    const std::string path(exe.data(), n > 0 ? std::size_t(n) : 0);
    const std::string file = path.substr(0, path.find_last_of('/')) + "/../Basic.qsn";
    // The scheme is a product of the build, so a build without it skips the test and does not
    // fail.
    if (!FileExists(file)) GTEST_SKIP() << "no Basic.qsn was built";
    TSoundScheme scheme(file);
    ASSERT_TRUE(scheme.Valid());
    const Integer events[] = {seStart, seExit, seNewDoc, seOpenDoc, seCloseDoc, seSaveDoc, seAutoSave,
                              seMisspelledWord, seZarizAraz, seAutoCorrect, seCopy, sePaste, seCut, seUndo,
                              seRedo, seKeystroke, 2080, 2160, 15000};
    for (const Integer id : events) {
        // Adds the event id to failure messages, which would otherwise not say which round of the
        // loop failed.
        SCOPED_TRACE(id);
        ASSERT_TRUE(scheme.HasEvent(id));
        const TWaveBytes wave = scheme.GetEventWave(id);
        ASSERT_TRUE(wave);
        const TWaveLayout layout = ParseWave(wave->data(), wave->size());
        EXPECT_EQ(layout.FormatTag, WaveFormatPcm);
        EXPECT_GT(layout.DataSize, 0u);
        // The bounds are in milliseconds and exclude an empty stub as well as a sound of a second
        // or more.
        EXPECT_GT(layout.DurationMs(), 5u);
        EXPECT_LT(layout.DurationMs(), 1000u);
    }
    // Message boxes keep the desktop's own sounds.
    EXPECT_FALSE(scheme.HasEvent(1000));
}

// The user's file comes first, then the scheme, and a disabled event or a muted manager plays
// nothing. Of the seven calls only the first and the third reach the log.
TEST_F(SoundManagerTest, PlaysTheUsersFileElseTheSchemesSoundElseNothing) {
    UseScheme();
    const std::string own = WriteSample("own.wav", SilentWave(10));
    Manager().Settings.SetOverride(2060, own);
    // The scheme does have a sound for 2020, so silence here proves that an override whose file is
    // gone still keeps the scheme's sound away.
    Manager().Settings.SetOverride(2020, SandboxFile("deleted.wav"));
    PlayEventSound(2060);                                 // the user's file
    PlayEventSound(2020);                                 // a file that is gone: silence, not the scheme's
    PlayEventSound(2180);                                 // the scheme's
    PlayEventSound(2040);                                 // no sound anywhere
    Manager().Settings.SetDisabled(2180, true);
    PlayEventSound(2180);
    Manager().Mute();
    PlayEventSound(2060);
    Manager().Unmute();
    EXPECT_EQ(ReadShellLog(), (std::vector<AnsiString>{"sound " + own, "sound event 2180"}));

    EXPECT_TRUE(Manager().HasSound(2060));
    // HasSound goes by the settings and does not look for the file, so 2020 counts as having a
    // sound although playing it was silent. 2180 has none because it is disabled.
    EXPECT_TRUE(Manager().HasSound(2020));
    EXPECT_FALSE(Manager().HasSound(2180));
    EXPECT_FALSE(Manager().HasSound(2040));
}

// With neither an override nor a scheme, message box events fall back to the system sounds named
// in the registry. The logged numbers are the Windows icon flags, 16 for the hand and 48 for the
// exclamation. An ordinary event such as 2060 has no such fallback and logs nothing.
TEST_F(SoundManagerTest, MessageBoxEventsWithoutASoundBeep) {
    TRegistry r(HKEY_CURRENT_USER);
    ASSERT_TRUE(r.OpenKey("\\AppEvents\\Schemes\\Apps\\.Default\\Hand\\.Current", true));
    r.WriteString("", "stop.wav");
    r.CloseKey();
    ASSERT_TRUE(r.OpenKey("\\AppEvents\\Schemes\\Apps\\.Default\\Exclamation\\.Current", true));
    r.WriteString("", "ding.wav");
    r.CloseKey();
    PlayEventSound(1001);
    PlayEventSound(1003);  // no question sound: the exclamation
    PlayEventSound(2060);
    EXPECT_EQ(ReadShellLog(), (std::vector<AnsiString>{"beep 16", "beep 48"}));
}

TEST_F(SoundManagerTest, AtMostFiveSoundsOverlapButAMisspellingIsAlwaysHeard) {
    UseScheme();
    // The waves are long enough that none ends during the loop. The sixth save sound is dropped,
    // not queued, while the misspelling is let past the limit and brings the count to six.
    for (int i = 0; i < 6; ++i) PlayEventSound(2060);
    EXPECT_EQ(Manager().PlayingCount(), 5);
    PlayEventSound(2180);
    EXPECT_EQ(Manager().PlayingCount(), 6);
    std::vector<AnsiString> expected(5, "sound event 2060");
    expected.push_back("sound event 2180");
    EXPECT_EQ(ReadShellLog(), expected);
}

TEST_F(SoundManagerTest, ARepeatingKeyDoesNotStackItsSound) {
    const std::string wave = SilentWave(60000);
    // LoadScheme is not called here, yet the events sound from this scheme: the manager takes up
    // the name when it is first needed.
    Manager().Settings.SoundScheme = WriteSample("keys.qsn", SchemeFileBytes({{"COPY", wave}, {"AUTOSAVE", wave}}));
    PlayEventSound(2320);
    // The second argument marks a key that is held down. Such a call is passed over while the
    // event's sound still plays, whereas a fresh press may overlap it. Five calls therefore log
    // three sounds.
    PlayEventSound(2320, true);  // held: the copy sound still plays
    PlayEventSound(2320);        // pressed again
    PlayEventSound(2065);
    PlayEventSound(2065);        // the safeguard never stacks
    EXPECT_EQ(ReadShellLog(), (std::vector<AnsiString>{"sound event 2320", "sound event 2320", "sound event 2065"}));
}

// Each failed load shows two boxes and takes the queued answers in order: 1 is OK for the message,
// then 6 is Yes or 7 is No for the question. Yes leaves the scheme name in the settings, No clears
// it.
TEST_F(SoundManagerTest, ABrokenSchemeIsDroppedWhenTheUserSaysNo) {
    const std::string broken = WriteSample("broken.qsn", "not a scheme");
    Manager().Settings.SoundScheme = broken;
    QueueModalAnswer(1);  // "... is not a valid data plugin"
    QueueModalAnswer(6);  // keep it for a later attempt
    Manager().LoadScheme();
    EXPECT_EQ(Manager().Settings.SoundScheme, broken);
    QueueModalAnswer(1);
    QueueModalAnswer(7);
    Manager().LoadScheme();
    EXPECT_EQ(Manager().Settings.SoundScheme, "");
    // An empty queue shows that both attempts really asked both questions.
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_FALSE(Manager().HasSound(2060));
}

// Key clicks are on without any scheme or override, and disabling event 12000 is enough to turn
// them off.
TEST_F(SoundManagerTest, KeyClicksFollowTheKeystrokeEvent) {
    EXPECT_TRUE(Manager().KeySoundsEnabled());
    Manager().Settings.SetDisabled(12000, true);
    EXPECT_FALSE(Manager().KeySoundsEnabled());
}
