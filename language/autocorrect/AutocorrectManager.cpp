#include "language/autocorrect/AutocorrectManager.h"

TAutocorrectLangOptions& TAutocorrectManager::GetLangOptions(Integer language) {
    const Integer primary = language & 0x3FF;
    for (auto it = languages_.rbegin(); it != languages_.rend(); ++it)
        if ((*it)->Language == primary) return **it;
    languages_.push_back(std::make_unique<TAutocorrectLangOptions>(primary));
    return *languages_.back();
}

TAutocorrectManager& GetAutocorrectManager() {
    static TAutocorrectManager manager;
    return manager;
}
