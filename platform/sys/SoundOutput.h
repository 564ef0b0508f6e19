#pragma once
// Short sounds played on the desktop's sound server (PulseAudio, or the
// pulse service of PipeWire) through its simple playback API. Each sound
// plays on a worker thread of its own, so sounds overlap; the wave's bytes
// are shared with the caller, not copied (a scheme's waves stay where the
// scheme keeps them).
//
// With no sound server, or a wave that is not PCM, A-law, mu-law or float
// data, nothing is heard and nothing is said. Once the server could not be
// reached, no later sound of the run tries again.
//
// While a sandbox root is set nothing is sounded: each sound that would
// play is written to the shell log as "sound " + its label, and counts as
// playing for as long as its data lasts.

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/rtl/SysTypes.h"
#include "platform/sys/WaveFile.h"

using TWaveBytes = std::shared_ptr<const std::vector<Byte>>;

class TSoundPlayback {
public:
    // Starts the wave; null when it holds nothing playable or the sound
    // server is known to be missing. The label names the sound in the
    // shell log.
    static std::unique_ptr<TSoundPlayback> Start(TWaveBytes wave, const AnsiString& label);
    // Stops the sound and waits for its worker.
    ~TSoundPlayback();
    TSoundPlayback(const TSoundPlayback&) = delete;
    TSoundPlayback& operator=(const TSoundPlayback&) = delete;

    // True until the sound has played out or was stopped.
    bool Playing() const;
    void Stop();
    // Waits until the sound has played out.
    void WaitUntilPlayed();

private:
    TSoundPlayback(TWaveBytes wave, const TWaveLayout& layout);
    void Play();

    TWaveBytes wave_;
    TWaveLayout layout_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> playing_{true};
    // In a sandbox: the tick at which the sound counts as played out.
    LongWord sandboxEnd_ = 0;
    std::thread worker_;
};

// Whether a wave's format is one the sound server takes.
bool IsPlayableWave(const TWaveLayout& layout);
