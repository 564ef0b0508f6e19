#pragma once
// The user's sound choices: the scheme file, the events that never sound,
// and the wave files that replace single events' sounds. They live in the
// settings store's "Sounds" key below the program's root ("General
// Settings" "SoundScheme"; "Disabled Events" and "Overrides", each with
// "Count" and one value per index, the overrides' files as "Wav" + index).

#include <vector>

#include "platform/rtl/SysTypes.h"

class TSettingsStorage;

struct TSoundOverride {
    Integer EventId = 0;
    AnsiString FileName;

    bool operator==(const TSoundOverride&) const = default;
};

class TSoundSettings {
public:
    AnsiString SoundScheme;
    std::vector<Integer> DisabledEvents;
    std::vector<TSoundOverride> Overrides;

    // Read and written with the store's prefix set to the program's root;
    // the prefix is put back afterwards.
    void Load(TSettingsStorage& store);
    void Save(TSettingsStorage& store) const;

    bool IsDisabled(Integer id) const;
    void SetDisabled(Integer id, bool disabled);
    // The file that replaces the event's sound, empty for none. The double
    // click shares the mouse click's file and every id from 12000 to 12450
    // the keystroke's.
    AnsiString GetOverride(Integer id) const;
    // Gives the event (its own id, not the shared one) the file, or takes
    // its file away with an empty name.
    void SetOverride(Integer id, const AnsiString& fileName);

    bool operator==(const TSoundSettings&) const = default;
};
