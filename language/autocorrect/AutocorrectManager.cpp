#include "language/autocorrect/AutocorrectManager.h"

#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/SettingsStorage.h"
#include "platform/registry/RegistryBatch.h"

namespace {

// The highest primary language id a settings key can name.
constexpr Integer LastLanguageId = 146;

}  // namespace

TAutocorrectLangOptions& TAutocorrectManager::GetLangOptions(Integer language) {
    const Integer primary = language & 0x3FF;
    for (auto it = languages_.rbegin(); it != languages_.rend(); ++it)
        if ((*it)->Language == primary) return **it;
    auto options = std::make_unique<TAutocorrectLangOptions>(primary);
    {
        // Reading makes the language's keys that the store lacks (a new
        // user's): the settings file is written once for all of them, not
        // once a key, each write waiting for the disk.
        const TRegistryBatch batch;
        options->LoadFromStorage(GetOptionsHolder().GetStorage());
    }
    languages_.push_back(std::move(options));
    return *languages_.back();
}

void TAutocorrectManager::SaveAll(TSettingsStorage& store) {
    TOptionsHolder& holder = GetOptionsHolder();
    if (holder.TransferringAll()) {
        for (Integer id = 0; id <= LastLanguageId; ++id) {
            TSettingsStorage& source = holder.GetStorage();
            if (source.KeyExists("Autocorrect\\" + std::to_string(id))) GetLangOptions(id);
        }
    }
    const AnsiString prefix = store.Prefix;
    for (const auto& options : languages_) {
        options->SaveToStorage(store);
        store.Prefix = prefix;
    }
}

TAutocorrectManager& GetAutocorrectManager() {
    static TAutocorrectManager manager;
    return manager;
}

void SaveAutocorrectSettings(TSettingsStorage& store) { GetAutocorrectManager().SaveAll(store); }
