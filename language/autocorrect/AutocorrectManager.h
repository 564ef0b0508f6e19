#pragma once
// TAutocorrectManager: the program's autocorrect data, one
// TAutocorrectLangOptions per primary language, built on first use from
// the shipped lists and the user's side in the program's settings, and
// kept for the run.

#include <memory>
#include <vector>

#include "language/autocorrect/AutocorrectLangOptions.h"
#include "platform/rtl/SysTypes.h"

class TSettingsStorage;

class TAutocorrectManager {
public:
    // The language's data (the id is cut to its primary language).
    TAutocorrectLangOptions& GetLangOptions(Integer language);
    // Writes every language met in this run to the store; when the
    // options holder carries all settings over, first every language the
    // settings hold, so that those not met are copied too.
    void SaveAll(TSettingsStorage& store);

private:
    std::vector<std::unique_ptr<TAutocorrectLangOptions>> languages_;
};

// The manager, created on first use.
TAutocorrectManager& GetAutocorrectManager();
// The options holder's saver of the autocorrect data.
void SaveAutocorrectSettings(TSettingsStorage& store);
