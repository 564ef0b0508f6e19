#include "platform/sys/SoundOutput.h"

#include <pulse/simple.h>

#include <algorithm>
#include <cstdio>

#include "platform/sys/DynamicLibrary.h"
#include "platform/sys/Sandbox.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/Ticks.h"

namespace {

// Set when the sound server could not be reached: the rest of the run
// stays silent instead of waiting for it at every sound.
std::atomic<bool> serverMissing{false};

// The sound server's simple playback library, loaded at the first sound
// that plays: a run that sounds nothing (the converter, the tests, a user
// without a sound scheme) does not load it and its own libraries at start.
constexpr const char* PulseLibraryName = "libpulse-simple.so.0";

// The functions of the library a sound calls; null when the library or
// one of them is missing.
struct TPulseCalls {
    std::unique_ptr<TDynamicLibrary> Library;
    decltype(&pa_simple_new) New = nullptr;
    decltype(&pa_simple_write) Write = nullptr;
    decltype(&pa_simple_drain) Drain = nullptr;
    decltype(&pa_simple_flush) Flush = nullptr;
    decltype(&pa_simple_free) Free = nullptr;
};

TPulseCalls LoadPulse() {
    TPulseCalls calls;
    calls.Library = TDynamicLibrary::Load(PulseLibraryName);
    AnsiString why = calls.Library ? AnsiString() : TDynamicLibrary::LoadError();
    if (calls.Library) {
        calls.New = calls.Library->Function<decltype(calls.New)>("pa_simple_new");
        calls.Write = calls.Library->Function<decltype(calls.Write)>("pa_simple_write");
        calls.Drain = calls.Library->Function<decltype(calls.Drain)>("pa_simple_drain");
        calls.Flush = calls.Library->Function<decltype(calls.Flush)>("pa_simple_flush");
        calls.Free = calls.Library->Function<decltype(calls.Free)>("pa_simple_free");
        if (!calls.New || !calls.Write || !calls.Drain || !calls.Flush || !calls.Free) {
            why = "it lacks the playback functions";
            calls = TPulseCalls();
        }
    }
    if (!calls.Library)
        std::fprintf(stderr, "Sounds are off: the sound library %s could not be loaded (%s).\n", PulseLibraryName,
                     why.c_str());
    return calls;
}

// Loaded once, by the first sound (on its worker); the reason it is
// missing is told once on the error output.
const TPulseCalls* Pulse() {
    static const TPulseCalls calls = LoadPulse();
    return calls.Library ? &calls : nullptr;
}

// The sample format of the server for the wave; PA_SAMPLE_INVALID when it
// has none.
pa_sample_format_t SampleFormat(const TWaveLayout& wave) {
    switch (wave.FormatTag) {
        case WaveFormatPcm:
            switch (wave.BitsPerSample) {
                case 8: return PA_SAMPLE_U8;
                case 16: return PA_SAMPLE_S16LE;
                case 24: return PA_SAMPLE_S24LE;
                case 32: return PA_SAMPLE_S32LE;
                default: return PA_SAMPLE_INVALID;
            }
        case WaveFormatFloat: return wave.BitsPerSample == 32 ? PA_SAMPLE_FLOAT32LE : PA_SAMPLE_INVALID;
        case WaveFormatALaw: return wave.BitsPerSample == 8 ? PA_SAMPLE_ALAW : PA_SAMPLE_INVALID;
        case WaveFormatMuLaw: return wave.BitsPerSample == 8 ? PA_SAMPLE_ULAW : PA_SAMPLE_INVALID;
        default: return PA_SAMPLE_INVALID;
    }
}

pa_sample_spec SampleSpec(const TWaveLayout& wave) {
    pa_sample_spec spec{};
    spec.format = SampleFormat(wave);
    spec.rate = wave.SamplesPerSec;
    spec.channels = static_cast<std::uint8_t>(std::min<Word>(wave.Channels, 255));
    return spec;
}

// The connection of one sound, closed by its destructor.
class TPulseStream {
public:
    TPulseStream(const TPulseCalls& calls, const pa_sample_spec& spec) : calls_(calls) {
        int error = 0;
        stream_ = calls_.New(nullptr, "Quorvane Word Processor", PA_STREAM_PLAYBACK, nullptr, "Event sound",
                                &spec, nullptr, nullptr, &error);
    }
    ~TPulseStream() {
        if (stream_) calls_.Free(stream_);
    }
    TPulseStream(const TPulseStream&) = delete;
    TPulseStream& operator=(const TPulseStream&) = delete;

    pa_simple* Get() const { return stream_; }

private:
    const TPulseCalls& calls_;
    pa_simple* stream_ = nullptr;
};

}  // namespace

// The server's own test of a sample specification (pa_sample_spec_valid,
// which lives in the larger client library): a known format, a rate and a
// channel count within its bounds.
bool IsPlayableWave(const TWaveLayout& layout) {
    const pa_sample_spec spec = SampleSpec(layout);
    return layout.DataSize > 0 && spec.format != PA_SAMPLE_INVALID && spec.rate > 0 && spec.rate <= PA_RATE_MAX &&
           spec.channels > 0 && spec.channels <= PA_CHANNELS_MAX;
}

std::unique_ptr<TSoundPlayback> TSoundPlayback::Start(TWaveBytes wave, const AnsiString& label) {
    if (!wave) return nullptr;
    const TWaveLayout layout = ParseWave(wave->data(), wave->size());
    if (!IsPlayableWave(layout)) return nullptr;
    if (InSandbox()) {
        AppendToShellLog("sound " + label);
        std::unique_ptr<TSoundPlayback> sound(new TSoundPlayback(std::move(wave), layout));
        sound->sandboxEnd_ = GetTickCount() + std::max<LongWord>(layout.DurationMs(), 1);
        return sound;
    }
    if (serverMissing) return nullptr;
    std::unique_ptr<TSoundPlayback> sound(new TSoundPlayback(std::move(wave), layout));
    sound->worker_ = std::thread([raw = sound.get()] { raw->Play(); });
    return sound;
}

TSoundPlayback::TSoundPlayback(TWaveBytes wave, const TWaveLayout& layout)
    : wave_(std::move(wave)), layout_(layout) {}

TSoundPlayback::~TSoundPlayback() {
    Stop();
    if (worker_.joinable()) worker_.join();
}

bool TSoundPlayback::Playing() const {
    if (!playing_) return false;
    if (sandboxEnd_ != 0) return static_cast<Integer>(GetTickCount() - sandboxEnd_) < 0;
    return true;
}

void TSoundPlayback::Stop() {
    stop_ = true;
    if (sandboxEnd_ != 0) playing_ = false;
}

void TSoundPlayback::WaitUntilPlayed() {
    if (sandboxEnd_ != 0) {
        playing_ = false;
        return;
    }
    if (worker_.joinable()) worker_.join();
}

void TSoundPlayback::Play() {
    const TPulseCalls* calls = Pulse();
    if (calls == nullptr) {
        serverMissing = true;
        playing_ = false;
        return;
    }
    TPulseStream stream(*calls, SampleSpec(layout_));
    if (!stream.Get()) {
        serverMissing = true;
        playing_ = false;
        return;
    }
    // Written in pieces of about 50 ms, so that a stop is heard soon.
    const std::size_t block = std::max<std::size_t>(layout_.BlockAlign, 1);
    const std::size_t piece = std::max<std::size_t>(layout_.AvgBytesPerSec / 20 / block * block, block);
    const Byte* data = wave_->data() + layout_.DataOffset;
    std::size_t left = layout_.DataSize / block * block;
    int error = 0;
    while (left > 0 && !stop_) {
        const std::size_t count = std::min(piece, left);
        if (calls->Write(stream.Get(), data, count, &error) < 0) break;
        data += count;
        left -= count;
    }
    if (stop_)
        calls->Flush(stream.Get(), &error);
    else
        calls->Drain(stream.Get(), &error);
    playing_ = false;
}
