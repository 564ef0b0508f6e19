/*
 * Loads, saves and answers questions about the user's sound choices. Load and Save first put a
 * TSoundsKey on the stack, which points the store's prefix at the sounds key, and then open three
 * sections in turn, each holding the values accessed after it. The lookups work on the vectors in
 * memory and never touch the store.
 */
#include "foundation/sound/SoundSettings.h"

#include <algorithm>
#include <string>

#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/SettingsStorage.h"
#include "foundation/sound/SoundEvents.h"

namespace {

constexpr Integer MaxStoredInteger = 0x7FFFFFFF;

// Sets the store's prefix to the sounds key for its lifetime.
class TSoundsKey {
public:
    // The old prefix is copied in the initializer list, before the body overwrites it.
    explicit TSoundsKey(TSettingsStorage& store) : store_(store), prefix_(store.Prefix) {
        store.Prefix.assign(TOptionsHolder::RootPath).append("Sounds\\");
    }
    // Runs on an exception too. Only the prefix is restored; the section opened last stays
    // current.
    ~TSoundsKey() { store_.Prefix = prefix_; }
    TSoundsKey(const TSoundsKey&) = delete;
    TSoundsKey& operator=(const TSoundsKey&) = delete;

private:
    TSettingsStorage& store_;
    AnsiString prefix_;
};

// The id whose file an event uses.
Integer SharedOverrideId(Integer id) {
    if (id == seMouseDoubleClick) return seMouseClick;
    // 12101 maps to 12000, and so does 12450, while 12460, 12470 and 12500 keep files of their
    // own.
    if (id >= seKeystroke && id <= seKeyGroupLast) return seKeystroke;
    return id;
}

}  // namespace

void TSoundSettings::Load(TSettingsStorage& store) {
    // Must stand before the first OpenKey, which applies the prefix at the moment of the call.
    TSoundsKey key(store);
    store.OpenKey("General Settings");
    SoundScheme = store.ReadString("SoundScheme", AnsiString());
    store.OpenKey("Disabled Events");
    DisabledEvents.clear();
    const Integer disabled = store.ReadInteger("Count", 0, MaxStoredInteger, 0);
    for (Integer i = 0; i < disabled; ++i)
        DisabledEvents.push_back(store.ReadInteger(std::to_string(i), 0, MaxStoredInteger, -1));
    store.OpenKey("Overrides");
    Overrides.clear();
    const Integer overrides = store.ReadInteger("Count", 0, MaxStoredInteger, 0);
    for (Integer i = 0; i < overrides; ++i) {
        TSoundOverride entry;
        entry.EventId = store.ReadInteger(std::to_string(i), 0, MaxStoredInteger, -1);
        entry.FileName = store.ReadString("Wav" + std::to_string(i), AnsiString());
        // Entries without a file are dropped, so the next Save numbers the rest anew: of indexes
        // 0, 1 and 2 with "Wav1" empty, two remain and are stored as 0 and 1.
        if (!entry.FileName.empty()) Overrides.push_back(entry);
    }
}

void TSoundSettings::Save(TSettingsStorage& store) const {
    TSoundsKey key(store);
    store.OpenKey("General Settings");
    store.WriteString("SoundScheme", SoundScheme);
    store.OpenKey("Disabled Events");
    // Values past the new count are not deleted; Load stops at the count and does not see them.
    store.WriteInteger("Count", static_cast<Integer>(DisabledEvents.size()));
    for (std::size_t i = 0; i < DisabledEvents.size(); ++i) store.WriteInteger(std::to_string(i), DisabledEvents[i]);
    store.OpenKey("Overrides");
    store.WriteInteger("Count", static_cast<Integer>(Overrides.size()));
    for (std::size_t i = 0; i < Overrides.size(); ++i) {
        store.WriteInteger(std::to_string(i), Overrides[i].EventId);
        store.WriteString("Wav" + std::to_string(i), Overrides[i].FileName);
    }
}

bool TSoundSettings::IsDisabled(Integer id) const {
    return std::find(DisabledEvents.begin(), DisabledEvents.end(), id) != DisabledEvents.end();
}

void TSoundSettings::SetDisabled(Integer id, bool disabled) {
    // Erasing first keeps the id from appearing twice. Disabling it again moves it to the end, and
    // the defaulted comparison of settings takes order into account.
    std::erase(DisabledEvents, id);
    if (disabled) DisabledEvents.push_back(id);
}

AnsiString TSoundSettings::GetOverride(Integer id) const {
    // Only the file is shared: IsDisabled compares the event's own id, so a single key can be
    // silent while the others use the common file.
    const Integer shared = SharedOverrideId(id);
    for (const TSoundOverride& entry : Overrides)
        if (entry.EventId == shared) return entry.FileName;
    return AnsiString();
}

void TSoundSettings::SetOverride(Integer id, const AnsiString& fileName) {
    // Removing the old entry first leaves one entry per id, which matters because GetOverride
    // returns the first match. To change the file the key clicks share, pass 12000.
    std::erase_if(Overrides, [id](const TSoundOverride& entry) { return entry.EventId == id; });
    if (!fileName.empty()) Overrides.push_back({id, fileName});
}
