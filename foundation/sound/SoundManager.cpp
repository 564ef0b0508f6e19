/*
 * Owns the single sound manager and carries an event from its id to a started playback.
 * PlayEventSound sets the repeat guard and calls PlayEvent, which applies the mute count and the
 * settings, picks a file, a scheme wave or a beep, and hands files and waves to Play. Play
 * enforces the guard and the limit on overlapping sounds. The scheme is opened on first need, not
 * at construction, and playing_ keeps each asynchronous playback until a later call finds it
 * finished.
 */
#include "foundation/sound/SoundManager.h"

#include <algorithm>

#include "foundation/app/CommandLine.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/Memory.h"
#include "foundation/system/ShellUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/sys/Files.h"

namespace {

std::unique_ptr<TSoundManager> soundManager;

// More sounds than this at once are dropped, except those of the events
// that must be heard.
constexpr std::size_t MaxOverlappingSounds = 5;
// These ids pass the limit in Play only; the mute count and the disabled list still silence them
// in PlayEvent.
constexpr Integer AlwaysHeardEvents[] = {seAutoSave, seMisspelledWord, seZarizAraz, seAutoCorrect,
                                         seEndOfLineWarning};

bool AlwaysHeard(Integer id) {
    return std::find(std::begin(AlwaysHeardEvents), std::end(AlwaysHeardEvents), id) != std::end(AlwaysHeardEvents);
}

// The message-box beeps of the events 1000 to 1003.
constexpr Cardinal MessageBeeps[] = {0x30, 0x10, 0x40, 0x20};

// The file's bytes; none when it cannot be read or is too large to be
// an event sound.
std::vector<Byte> ReadWaveFile(const AnsiString& fileName) {
    // 64 << 20 is 67,108,864 bytes. The size is checked first so that a huge file is never loaded
    // into memory.
    constexpr Int64 MaxWaveFileSize = 64 << 20;
    const Int64 size = GetFileSize(fileName);
    if (size <= 0 || size > MaxWaveFileSize) return {};
    // The file can still fail to load after its size was read; the exception ends here as an empty
    // result instead of reaching the code that asked for a sound.
    try {
        TMemory file;
        file.LoadFromFile(fileName);
        return std::vector<Byte>(file.Data(), file.Data() + file.Size());
    } catch (const Exception&) {
        return {};
    }
}

}  // namespace

TSoundManager::TSoundManager() {
    // With the switch given, Settings keeps its initial state: no scheme name, no disabled events
    // and no overrides.
    if (!HasSwitch(swDontLoadSettings)) Settings.Load(GetOptionsHolder().GetStorage());
}

TSoundManager::~TSoundManager() {
    playing_.clear();
    Unload();
}

// The next call that goes through EnsureScheme opens the scheme named in the settings at that
// time.
void TSoundManager::Unload() { scheme_.reset(); }

void TSoundManager::LoadScheme() {
    Unload();
    // The message below may set off events of its own. PlayEvent tests the mute count before it
    // calls EnsureScheme, so such an event cannot enter LoadScheme again while scheme_ is still
    // null.
    Mute();
    auto scheme = std::make_unique<TSoundScheme>(Settings.SoundScheme);
    if (!scheme->Valid()) {
        const Word answer = ShowMessageDlg(
            Format("File \"%s\" is corrupted, or is not a valid data plugin.\rDo you wish to retain this data plugin "
                   "and make another attempt later?",
                   Settings.SoundScheme.c_str()),
            mtWarning, mbYes | mbNo);
        if (answer == 7) Settings.SoundScheme.clear();
        // Whatever the answer, an empty scheme stands in. It is always valid, so scheme_ is set
        // from here on and the question does not come back with every event.
        scheme = std::make_unique<TSoundScheme>(AnsiString());
    }
    scheme_ = std::move(scheme);
    Unmute();
}

void TSoundManager::EnsureScheme() {
    if (!scheme_) LoadScheme();
}

TWaveBytes TSoundManager::SchemeWave(Integer id) {
    EnsureScheme();
    return scheme_->GetEventWave(id);
}

void TSoundManager::PlayEvent(Integer id) {
    // These tests come first so that a silenced event does not even open the scheme file.
    if (mute_ > 0 || Settings.IsDisabled(id) || HasSwitch(swShutDown)) return;
    EnsureScheme();
    const AnsiString file = Settings.GetOverride(id);
    if (!file.empty()) {
        // A file that is gone plays nothing, not the scheme's sound.
        if (FileExists(file)) Play(file, nullptr, id);
        return;
    }
    if (TWaveBytes wave = scheme_->GetEventWave(id)) {
        Play(AnsiString(), std::move(wave), id);
        return;
    }
    // The four ids are consecutive and index the beeps: 1002 - 1000 = 2 picks 0x40.
    if (id >= seWarningMsg && id <= seConfirmationMsg) SchemeMessageBeep(MessageBeeps[id - seWarningMsg]);
}

bool TSoundManager::HasSound(Integer id) {
    EnsureScheme();
    if (Settings.IsDisabled(id)) return false;
    // The mute count is not consulted, so the answer stays the same inside a TSoundsMuted block.
    return !Settings.GetOverride(id).empty() || scheme_->HasEvent(id);
}

bool TSoundManager::KeySoundsEnabled() const { return !Settings.IsDisabled(seKeystroke); }

void TSoundManager::DropFinished() {
    std::erase_if(playing_, [](const TPlaying& entry) { return !entry.Sound->Playing(); });
}

Integer TSoundManager::PlayingCount() {
    DropFinished();
    return static_cast<Integer>(playing_.size());
}

bool TSoundManager::Play(const AnsiString& fileName, TWaveBytes data, Integer eventId) {
    if (!fileName.empty()) {
        if (!FileExists(fileName)) return false;
        data = std::make_shared<const std::vector<Byte>>(ReadWaveFile(fileName));
    }
    // Finished sounds must go first, or they would count against the limit and hold back a guarded
    // repeat.
    DropFinished();
    const Integer guard = RepeatGuardId;
    // The guard is used up here even if this sound is then dropped, so it cannot affect a later
    // event.
    RepeatGuardId = 0;
    // A guarded repeat reports success although nothing new starts.
    if (guard != 0 && std::any_of(playing_.begin(), playing_.end(),
                                  [guard](const TPlaying& entry) { return entry.EventId == guard; }))
        return true;
    if (playing_.size() >= MaxOverlappingSounds && !AlwaysHeard(eventId)) return false;
    const AnsiString label = fileName.empty() ? "event " + IntToStr(eventId) : fileName;
    std::unique_ptr<TSoundPlayback> sound = TSoundPlayback::Start(std::move(data), label);
    if (!sound) return false;
    // A synchronous sound never enters playing_; its playback is destroyed on return, after it has
    // been heard.
    if (!Asynchronous) {
        sound->WaitUntilPlayed();
        return true;
    }
    playing_.push_back({std::move(sound), eventId});
    return true;
}

void CreateSoundManager() { soundManager = std::make_unique<TSoundManager>(); }

void SaveSoundSettings(TSettingsStorage& store) {
    // Without a manager nothing is written, and the stored settings stay as they were.
    if (soundManager) soundManager->Settings.Save(store);
}

void FreeSoundManager() { soundManager.reset(); }

TSoundManager* GetSoundManager() { return soundManager.get(); }

void PlayEventSound(Integer id, bool keyRepeats) {
    TSoundManager* manager = GetSoundManager();
    if (!manager) return;
    const bool guarded = id == seDelete || id == seCopy || id == sePaste || id == seLineBreakKey;
    // The guard must be set before PlayEvent, since Play reads it. The first press of a held
    // Delete key plays unguarded; its repeats set 2300 and are skipped while that sound lasts.
    if ((guarded && keyRepeats) || id == seAutoSave) manager->RepeatGuardId = id;
    manager->PlayEvent(id);
}
