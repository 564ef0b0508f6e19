#pragma once
// Collects the registry writes of this process to one root while it
// lives and writes them to the hive file once, when the last batch of
// that root ends. Saving many values then costs one file write instead of
// one each. Other processes see the changes when the batch ends; their
// writes to the root wait until then, so nothing is lost either way.

#include "platform/registry/Registry.h"

class TRegistryBatch {
public:
    explicit TRegistryBatch(HKEY rootKey = HKEY_CURRENT_USER);
    ~TRegistryBatch();
    TRegistryBatch(const TRegistryBatch&) = delete;
    TRegistryBatch& operator=(const TRegistryBatch&) = delete;

private:
    AnsiString fileName_;  // the hive of the root when the batch began
};
