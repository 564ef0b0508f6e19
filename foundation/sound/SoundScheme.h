#pragma once
// A sound scheme: a data-plugin file (magic SoundSchemeMagic) whose
// top-level "SOUND" elements each hold an "EVENT" element (the event's
// internal name, SoundEvents.h) and a "WAVE" element (a zlib stream of a
// whole RIFF WAVE file). Other elements, and sounds of no known event or
// without a wave, are passed over. The file stays open while the scheme
// lives; each wave is unpacked when first asked for and kept.

#include <memory>
#include <vector>

#include "foundation/system/DataPlugin.h"
#include "platform/rtl/SysTypes.h"
#include "platform/sys/SoundOutput.h"

class TSoundScheme {
public:
    // An empty name gives an empty scheme that is valid. A name of no file
    // is looked for in the data folder; a file that cannot be opened (the
    // container tells the user) or read leaves the scheme invalid.
    explicit TSoundScheme(const AnsiString& fileName);

    bool Valid() const { return valid_; }
    bool HasEvent(Integer id) const;
    // The wave of the event (the scheme's last sound for it); null when
    // the scheme has none or its data does not unpack.
    TWaveBytes GetEventWave(Integer id);

private:
    struct TSample {
        Integer EventId = -1;
        const TDPElement* Wave = nullptr;
        TWaveBytes Unpacked;
    };
    // The index of the event's last sample, -1 for none.
    Integer IndexOfEvent(Integer id) const;
    void LoadSamples();

    TDataPlugin plugin_;
    std::vector<std::unique_ptr<TDPElementList>> soundLists_;
    std::vector<TSample> samples_;
    bool valid_ = false;
};
