/*
 * Serves a registry out of hive trees, one hive per root. An operation finds its hive with HiveOf,
 * turns key text into a list of names with Resolve where it takes a key, and walks that list from
 * the root inside a THive::Read or THive::Change callback. The current key is kept as such a list
 * and not as a pointer into the tree, so reads and writes look it up afresh and may find it gone.
 * Typed reads go through ReadRaw and typed writes through WriteValue; both need a key opened with
 * OpenKey first.
 */
#include "platform/registry/Registry.h"

#include <algorithm>
#include <cstring>

#include "platform/registry/Hive.h"
#include "platform/sys/SpecialFolders.h"

using qrv::THive;
using qrv::TRegKeyNode;
using qrv::TRegValueData;

namespace {

constexpr char kKeyDelim = '\\';
// The limit holds for one name between delimiters, not for the whole path.
constexpr size_t kMaxKeyName = 255;
constexpr size_t kMaxValueName = 16383;
// Hive files give every length 32 bits.
constexpr size_t kMaxValueData = 0x7FFFFFFF;

// Follows the names down from the root and gives null at the first one missing. An empty path
// gives the root itself, so the root counts as an existing key. The result points into the tree,
// so callers use it only within the hive callback that handed them the root.
const TRegKeyNode* Walk(const TRegKeyNode& root, const std::vector<AnsiString>& path) {
    const TRegKeyNode* key = &root;
    for (const AnsiString& name : path) {
        key = key->FindSubKey(name);
        if (key == nullptr) return nullptr;
    }
    return key;
}

// Shares the lookup of the const overload; the cast only gives back the write access the caller's
// root already had.
TRegKeyNode* Walk(TRegKeyNode& root, const std::vector<AnsiString>& path) {
    return const_cast<TRegKeyNode*>(Walk(static_cast<const TRegKeyNode&>(root), path));
}

// Null for a root that HiveFileName does not know; callers test for it before using the hive.
THive* HiveOf(HKEY root) {
    const AnsiString file = TRegistry::HiveFileName(root);
    return file.empty() ? nullptr : &THive::ForFile(file);
}

}  // namespace

TRegistry::TRegistry(HKEY rootKey) : root_(rootKey) {}

// The stored path belongs to the old root, so it is dropped, even when the same root is set again.
void TRegistry::SetRootKey(HKEY rootKey) {
    root_ = rootKey;
    current_.reset();
}

// The name also selects the hive in THive::ForFile. TRegistryBatch takes it from here too, so that
// a batch and the writes it collects meet at the same hive.
AnsiString TRegistry::HiveFileName(HKEY rootKey) {
    const char* name = nullptr;
    switch (rootKey) {
        case HKEY_CLASSES_ROOT: name = "HKEY_CLASSES_ROOT"; break;
        case HKEY_CURRENT_USER: name = "HKEY_CURRENT_USER"; break;
        case HKEY_LOCAL_MACHINE: name = "HKEY_LOCAL_MACHINE"; break;
        default: return AnsiString();
    }
    return GetUserConfigFolder() + "/Quorvane/" + name + ".hive";
}

// Splits key text into names, placed after the current path unless the text starts with the
// delimiter. With A\B current, C\D gives A, B, C, D, while \C gives C alone. Without a current key
// a relative path starts at the root. On false the path may already hold some names, so callers
// drop it.
bool TRegistry::Resolve(const AnsiString& key, TKeyPath& path) const {
    path.clear();
    if (key.empty() || key[0] != kKeyDelim) {
        if (current_) path = *current_;
    }
    size_t start = 0;
    while (start <= key.size()) {
        size_t end = key.find(kKeyDelim, start);
        if (end == AnsiString::npos) end = key.size();
        if (end > start) {
            if (end - start > kMaxKeyName) return false;
            path.push_back(key.substr(start, end - start));
        }
        start = end + 1;
    }
    return true;
}

// Looks for the key with a plain Read and turns to Change only when it is missing and may be
// created. The path becomes current only once the key is known to exist.
bool TRegistry::OpenKey(const AnsiString& key, bool canCreate) {
    TKeyPath path;
    THive* hive = HiveOf(root_);
    const bool valid = hive != nullptr && Resolve(key, path);
    // Cleared after Resolve, which needs the old current key for a relative path, but before the
    // checks, so that a failed open leaves none.
    current_.reset();
    if (!valid) return false;
    bool found = false;
    hive->Read([&](const TRegKeyNode& root) { found = Walk(root, path) != nullptr; });
    if (!found && canCreate) {
        // Starts again from the root because the tree may have changed since the Read. Only
        // missing names are added: with A present, A\B\C makes B and C. The callback answers true
        // only if it added something, so a path that exists by now gives false.
        found = hive->Change([&](TRegKeyNode& root) {
            TRegKeyNode* node = &root;
            bool made = false;
            for (const AnsiString& name : path) {
                TRegKeyNode* sub = node->FindSubKey(name);
                if (sub == nullptr) {
                    node->SubKeys.push_back(std::make_unique<TRegKeyNode>());
                    sub = node->SubKeys.back().get();
                    sub->Name = name;
                    made = true;
                }
                node = sub;
            }
            return made;
        });
        // Another process may have made it meanwhile.
        if (!found) hive->Read([&](const TRegKeyNode& root) { found = Walk(root, path) != nullptr; });
    }
    if (found) current_ = std::move(path);
    return found;
}

void TRegistry::CloseKey() { current_.reset(); }

AnsiString TRegistry::CurrentPath() const {
    AnsiString text;
    if (!current_) return text;
    for (const AnsiString& name : *current_) {
        // Resolve stores no empty names, so an empty text marks the first name, which gets no
        // delimiter.
        if (!text.empty()) text += kKeyDelim;
        text += name;
    }
    return text;
}

// An empty key asks about the current key, or about the root when none is open.
bool TRegistry::KeyExists(const AnsiString& key) const {
    TKeyPath path;
    THive* hive = HiveOf(root_);
    if (hive == nullptr || !Resolve(key, path)) return false;
    bool found = false;
    hive->Read([&](const TRegKeyNode& root) { found = Walk(root, path) != nullptr; });
    return found;
}

// Looks up the parent and erases the matching entry there; the sub-tree goes with the pointer that
// owns it. An empty key means the current one, and the root is refused. current_ keeps its path
// even when that key is deleted, and later lookups then find nothing there.
bool TRegistry::DeleteKey(const AnsiString& key) {
    TKeyPath path;
    THive* hive = HiveOf(root_);
    if (hive == nullptr || !Resolve(key, path) || path.empty()) return false;
    const AnsiString last = path.back();
    path.pop_back();
    return hive->Change([&](TRegKeyNode& root) {
        TRegKeyNode* parent = Walk(root, path);
        if (parent == nullptr) return false;
        auto& subs = parent->SubKeys;
        for (auto it = subs.begin(); it != subs.end(); ++it) {
            if (qrv::SameRegistryName((*it)->Name, last)) {
                // Erasing invalidates the iterator, so the loop is left at once.
                subs.erase(it);
                return true;
            }
        }
        return false;
    });
}

// An empty list can mean no sub-keys, no open key, or a key deleted since it was opened.
std::vector<AnsiString> TRegistry::GetKeyNames() const {
    std::vector<AnsiString> names;
    THive* hive = HiveOf(root_);
    if (hive == nullptr || !current_) return names;
    hive->Read([&](const TRegKeyNode& root) {
        if (const TRegKeyNode* key = Walk(root, *current_)) {
            for (const auto& sub : key->SubKeys) names.push_back(sub->Name);
        }
    });
    return names;
}

std::vector<AnsiString> TRegistry::GetValueNames() const {
    std::vector<AnsiString> names;
    THive* hive = HiveOf(root_);
    if (hive == nullptr || !current_) return names;
    hive->Read([&](const TRegKeyNode& root) {
        if (const TRegKeyNode* key = Walk(root, *current_)) {
            for (const TRegValueData& value : key->Values) names.push_back(value.Name);
        }
    });
    return names;
}

// Copies type and bytes out inside the callback, so the result does not depend on the tree
// afterwards. The type starts as REG_NONE and stays so when nothing is found, which GetDataType
// passes on.
std::optional<std::vector<Byte>> TRegistry::ReadRaw(const AnsiString& name, Cardinal& type) const {
    std::optional<std::vector<Byte>> data;
    type = REG_NONE;
    THive* hive = HiveOf(root_);
    if (hive == nullptr || !current_) return data;
    hive->Read([&](const TRegKeyNode& root) {
        const TRegKeyNode* key = Walk(root, *current_);
        const TRegValueData* value = key != nullptr ? key->FindValue(name) : nullptr;
        if (value != nullptr) {
            type = value->Type;
            data = value->Data;
        }
    });
    return data;
}

bool TRegistry::ValueExists(const AnsiString& name) const {
    Cardinal type = REG_NONE;
    // Tests for presence and not for size, so a value of zero bytes exists.
    return ReadRaw(name, type).has_value();
}

Cardinal TRegistry::GetDataType(const AnsiString& name) const {
    Cardinal type = REG_NONE;
    ReadRaw(name, type);
    return type;
}

std::optional<Integer> TRegistry::ReadInteger(const AnsiString& name) const {
    Cardinal type = REG_NONE;
    const auto data = ReadRaw(name, type);
    if (!data || type != REG_DWORD || data->size() != 4) return std::nullopt;
    const auto& b = *data;
    // The lowest byte comes first: 2C 01 00 00 gives 300. The bytes are widened to Cardinal before
    // shifting to keep the top bit out of signed arithmetic; FE FF FF FF comes out as -2.
    return static_cast<Integer>(static_cast<Cardinal>(b[0]) | static_cast<Cardinal>(b[1]) << 8 |
                                static_cast<Cardinal>(b[2]) << 16 | static_cast<Cardinal>(b[3]) << 24);
}

std::optional<AnsiString> TRegistry::ReadString(const AnsiString& name) const {
    Cardinal type = REG_NONE;
    const auto data = ReadRaw(name, type);
    if (!data || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    // WriteString stores no ending zero, so text without one is taken to the end of the data.
    const auto zero = std::find(data->begin(), data->end(), Byte(0));
    return AnsiString(data->begin(), zero);
}

std::optional<std::vector<Byte>> TRegistry::ReadBinaryData(const AnsiString& name) const {
    Cardinal type = REG_NONE;
    auto data = ReadRaw(name, type);
    // A missing value leaves REG_NONE in type, so this test covers it as well.
    if (type != REG_BINARY) data.reset();
    return data;
}

// Replaces the type and bytes of an existing value together, or adds a new value. Null data is
// allowed only with size 0, which WriteBinaryData checks before calling.
bool TRegistry::WriteValue(const AnsiString& name, Cardinal type, const Byte* data, size_t size) {
    THive* hive = HiveOf(root_);
    if (hive == nullptr || !current_ || name.size() > kMaxValueName || size > kMaxValueData) return false;
    return hive->Change([&](TRegKeyNode& root) {
        // A key that another process deleted stays deleted.
        TRegKeyNode* key = Walk(root, *current_);
        if (key == nullptr) return false;
        TRegValueData* value = key->FindValue(name);
        if (value == nullptr) {
            key->Values.emplace_back();
            value = &key->Values.back();
            // Only a new value takes its name from the caller; a later write in other letter case
            // keeps the stored spelling.
            value->Name = name;
        }
        value->Type = type;
        value->Data.assign(data, data + size);
        return true;
    });
}

bool TRegistry::WriteInteger(const AnsiString& name, Integer value) {
    const auto bits = static_cast<Cardinal>(value);
    // Lowest byte first, as ReadInteger expects: 300 is stored as 2C 01 00 00.
    const Byte data[4] = {static_cast<Byte>(bits), static_cast<Byte>(bits >> 8), static_cast<Byte>(bits >> 16),
                          static_cast<Byte>(bits >> 24)};
    return WriteValue(name, REG_DWORD, data, sizeof data);
}

// Zero bytes inside the text are stored too, but ReadString stops at the first.
bool TRegistry::WriteString(const AnsiString& name, const AnsiString& value) {
    return WriteValue(name, REG_SZ, reinterpret_cast<const Byte*>(value.data()), value.size());
}

bool TRegistry::WriteExpandString(const AnsiString& name, const AnsiString& value) {
    return WriteValue(name, REG_EXPAND_SZ, reinterpret_cast<const Byte*>(value.data()), value.size());
}

bool TRegistry::WriteBinaryData(const AnsiString& name, const void* data, size_t size) {
    if (data == nullptr && size > 0) return false;
    return WriteValue(name, REG_BINARY, static_cast<const Byte*>(data), size);
}

bool TRegistry::DeleteValue(const AnsiString& name) {
    THive* hive = HiveOf(root_);
    if (hive == nullptr || !current_) return false;
    return hive->Change([&](TRegKeyNode& root) {
        TRegKeyNode* key = Walk(root, *current_);
        if (key == nullptr) return false;
        for (auto it = key->Values.begin(); it != key->Values.end(); ++it) {
            if (qrv::SameRegistryName(it->Name, name)) {
                key->Values.erase(it);
                return true;
            }
        }
        return false;
    });
}
