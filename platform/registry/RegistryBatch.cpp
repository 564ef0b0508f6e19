/*
 * Brackets a batch on the root's hive between constructor and destructor, doing nothing for an
 * unknown root.
 */
#include "platform/registry/RegistryBatch.h"

#include "platform/registry/Hive.h"

TRegistryBatch::TRegistryBatch(HKEY rootKey) : fileName_(TRegistry::HiveFileName(rootKey)) {
    if (!fileName_.empty()) qrv::THive::ForFile(fileName_).BeginBatch();
}

TRegistryBatch::~TRegistryBatch() {
    if (!fileName_.empty()) qrv::THive::ForFile(fileName_).EndBatch();
}
