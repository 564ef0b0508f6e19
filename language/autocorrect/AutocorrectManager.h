#pragma once
// TAutocorrectManager: the program's autocorrect data, one
// TAutocorrectLangOptions per primary language, built on first use and
// kept for the run.

#include <memory>
#include <vector>

#include "language/autocorrect/AutocorrectLangOptions.h"
#include "platform/rtl/SysTypes.h"

class TAutocorrectManager {
public:
    // The language's data (the id is cut to its primary language).
    TAutocorrectLangOptions& GetLangOptions(Integer language);

private:
    std::vector<std::unique_ptr<TAutocorrectLangOptions>> languages_;
};

// The manager, created on first use.
TAutocorrectManager& GetAutocorrectManager();
