#pragma once
// Shared set-up of the options tests: a program environment in the
// sandbox with chosen switches and screen, and options filled with values
// that differ from every default.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/settings/OptionsHolder.h"

namespace qrv::test {

struct TTestEnvironment {
    std::set<int> switches;
    std::map<int, std::string> values;
    std::vector<std::string> errors;
    int width = 1280;
    int height = 1024;
    bool portable = false;

    TOptionsEnvironment Make();
};

// Sets every catalogue field and every option object of the holder to a
// value that differs from its default and survives the load-time rules.
void FillWithNonDefaults(TOptionsHolder& holder);

// A holder that loaded nothing ("dls") and then had every option set away
// from its default: what the round-trip and damage tests save.
struct TFilledHolder {
    TFilledHolder();
    TFilledHolder(const TFilledHolder&) = delete;  // the environment is captured by address
    TFilledHolder& operator=(const TFilledHolder&) = delete;

    TTestEnvironment env;
    TOptions options;
    std::unique_ptr<TOptionsHolder> holder;
};

// Compares two holders field by field; `context` names the back end.
void ExpectSameOptions(TOptionsHolder& saved, TOptionsHolder& loaded, const std::string& context);

}  // namespace qrv::test
