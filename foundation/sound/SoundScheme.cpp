/*
 * Reads a sound scheme from a data plugin and hands out the wave for an event id. The constructor
 * opens the container and LoadSamples turns its sounds into samples that only point at the packed
 * data. GetEventWave unpacks a sample on first request and keeps the result in it.
 */
#include "foundation/sound/SoundScheme.h"

#include "foundation/settings/PackedDocLists.h"
#include "foundation/sound/SoundEvents.h"

namespace {

// No scheme wave unpacks to more than this.
constexpr std::size_t MaxWaveSize = 64u << 20;

}  // namespace

TSoundScheme::TSoundScheme(const AnsiString& fileName) {
    if (fileName.empty()) {
        valid_ = true;
        return;
    }
    if (!plugin_.Open(ResolveDataPluginFileName(fileName), SoundSchemeMagic)) return;
    try {
        LoadSamples();
        valid_ = true;
    } catch (const Exception&) {
        // GetEventWave does not look at valid_, so emptying the samples is what keeps a half-read
        // scheme from playing.
        samples_.clear();
    }
}

void TSoundScheme::LoadSamples() {
    const TDPElementList& top = *plugin_.Elements();
    for (Integer i = 0; i < top.Count(); ++i) {
        const TDPElement& sound = top[i];
        if (sound.Name != "SOUND") continue;
        auto children = std::make_unique<TDPElementList>(sound.DataStart, sound.DataEnd, plugin_);
        TSample sample;
        const Integer id = FindEventId(children->ReadElementText("EVENT", AnsiString()));
        if (id >= 0) {
            sample.Wave = children->FindElement("WAVE");
            // The id is set only together with a wave, so a sample found by a known id has a
            // pointer to read from.
            if (sample.Wave) sample.EventId = id;
        }
        samples_.push_back(sample);
        // sample.Wave points into this list, so the list must live as long as the sample. Holding
        // it by unique_ptr keeps its address when the vector grows.
        soundLists_.push_back(std::move(children));
    }
}

Integer TSoundScheme::IndexOfEvent(Integer id) const {
    // Searching backwards lets the last sound win. The cast to a signed type makes an empty list
    // start at -1 and skip the loop.
    for (Integer i = static_cast<Integer>(samples_.size()) - 1; i >= 0; --i)
        if (samples_[static_cast<std::size_t>(i)].EventId == id) return i;
    return -1;
}

bool TSoundScheme::HasEvent(Integer id) const { return valid_ && IndexOfEvent(id) >= 0; }

TWaveBytes TSoundScheme::GetEventWave(Integer id) {
    const Integer index = IndexOfEvent(id);
    if (index < 0) return nullptr;
    TSample& sample = samples_[static_cast<std::size_t>(index)];
    if (!sample.Unpacked) {
        std::vector<Byte> packed(sample.Wave->DataSize());
        // Trims the buffer to the bytes really read; a negative result counts as 0.
        if (!packed.empty()) packed.resize(static_cast<std::size_t>(std::max<Integer>(sample.Wave->ReadData(packed.data()), 0)));
        auto wave = std::make_shared<std::vector<Byte>>();
        // A failure is not remembered, so the next request tries again.
        if (!qrv::Inflate(packed, *wave, MaxWaveSize)) return nullptr;
        sample.Unpacked = std::move(wave);
    }
    return sample.Unpacked;
}
