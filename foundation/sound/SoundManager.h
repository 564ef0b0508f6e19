#pragma once
// The sound service: decides whether an event sounds and what it plays.
// An event plays the file the user gave it, else its sound in the current
// scheme, else (the four message-box events) the system beep; disabled
// events, a mute count above 0 and the "sd" switch keep everything silent.
// The sounds play through the platform's sound output (SoundOutput.h), at
// most five at once except the events that must be heard.
//
// One manager exists from CreateSoundManager (early at start-up) to
// FreeSoundManager (late at shutdown); PlayEventSound does nothing outside
// that span. Main thread only.

#include <memory>
#include <vector>

#include "foundation/sound/SoundScheme.h"
#include "foundation/sound/SoundSettings.h"
#include "platform/rtl/SysTypes.h"
#include "platform/sys/SoundOutput.h"

class TSettingsStorage;

class TSoundManager {
public:
    // Reads the settings from the store unless the "dls" switch is given.
    TSoundManager();
    ~TSoundManager();
    TSoundManager(const TSoundManager&) = delete;
    TSoundManager& operator=(const TSoundManager&) = delete;

    TSoundSettings Settings;
    // Off while a sound must be heard to its end before the call returns
    // (the exit sound at shutdown).
    bool Asynchronous = true;
    // While set, a sound of this event that still plays is not started
    // again (a held key does not stack its click); cleared by every sound
    // that starts.
    Integer RepeatGuardId = 0;

    // Closes the scheme and opens the one of the settings; a scheme file
    // that cannot be read is reported, and the user may keep it for a
    // later run or drop it from the settings.
    void LoadScheme();
    void Unload();
    void Mute() { ++mute_; }
    void Unmute() { --mute_; }

    void PlayEvent(Integer id);
    // Whether the event would play a sound of its own (a file or the
    // scheme's).
    bool HasSound(Integer id);
    // The scheme's wave for the event, loading the scheme when needed.
    TWaveBytes SchemeWave(Integer id);
    // Whether key clicks are wanted at all (the keystroke event enabled).
    bool KeySoundsEnabled() const;
    // Plays a wave file (a name given) or wave bytes for the event; true
    // when the sound started (synchronous: when it played).
    bool Play(const AnsiString& fileName, TWaveBytes data, Integer eventId);
    // The number of sounds still playing.
    Integer PlayingCount();

private:
    struct TPlaying {
        std::unique_ptr<TSoundPlayback> Sound;
        Integer EventId = 0;
    };
    void EnsureScheme();
    void DropFinished();

    std::unique_ptr<TSoundScheme> scheme_;
    std::vector<TPlaying> playing_;
    Integer mute_ = 0;
};

// The manager, null outside its span.
TSoundManager* GetSoundManager();

// While it lives the manager plays nothing: the inner steps of a command
// or capture that sounds once for the whole.
class TSoundsMuted {
public:
    TSoundsMuted() : manager_(GetSoundManager()) {
        if (manager_ != nullptr) manager_->Mute();
    }
    ~TSoundsMuted() {
        if (manager_ != nullptr) manager_->Unmute();
    }
    TSoundsMuted(const TSoundsMuted&) = delete;
    TSoundsMuted& operator=(const TSoundsMuted&) = delete;

private:
    TSoundManager* manager_;
};

void CreateSoundManager();
void FreeSoundManager();
// Writes the manager's settings (one of the options holder's Savers).
void SaveSoundSettings(TSettingsStorage& store);

// Plays the event's sound through the manager when one exists. The
// deletion, copy, paste and line-break events guard against stacking
// while their key repeats (keyRepeats), the safeguard always.
void PlayEventSound(Integer id, bool keyRepeats = false);
