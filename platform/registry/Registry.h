#pragma once
// The registry: keys with sub-keys and typed values below three roots, one
// hive file per root in the user's configuration folder ("Quorvane" below
// XDG_CONFIG_HOME or ~/.config; below the sandbox root in tests).
//
// Key paths use "\" between names; a path that begins with "\" starts at
// the root, any other is relative to the current key. Names compare with
// letter case ignored. The unnamed (default) value of a key has the empty
// name. Every write goes to the hive file at once (unless a TRegistryBatch
// collects it); other processes see it. Failures are answered by the
// result, never by an exception.

#include <optional>
#include <vector>

#include "platform/rtl/SysTypes.h"

using HKEY = Cardinal;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Value types.
constexpr Cardinal REG_NONE = 0;
constexpr Cardinal REG_SZ = 1;
constexpr Cardinal REG_EXPAND_SZ = 2;
constexpr Cardinal REG_BINARY = 3;
constexpr Cardinal REG_DWORD = 4;

class TRegistry {
public:
    explicit TRegistry(HKEY rootKey = HKEY_CURRENT_USER);

    HKEY RootKey() const { return root_; }
    // Changing the root closes the current key.
    void SetRootKey(HKEY rootKey);

    // Makes the key current, creating it (and its missing parents) when
    // canCreate is set. A failed open leaves no current key.
    bool OpenKey(const AnsiString& key, bool canCreate);
    void CloseKey();
    bool HasCurrentKey() const { return current_.has_value(); }
    // The current key's path from the root, its names joined by "\" as they
    // were asked for; empty when no key is open or the root is current.
    AnsiString CurrentPath() const;

    bool KeyExists(const AnsiString& key) const;
    // Deletes the key with all its sub-keys and values.
    bool DeleteKey(const AnsiString& key);

    // The names of the current key's sub-keys and values, in the order they
    // were made.
    std::vector<AnsiString> GetKeyNames() const;
    std::vector<AnsiString> GetValueNames() const;

    // The operations below act on the current key and fail without one.
    bool ValueExists(const AnsiString& name) const;
    // REG_NONE when the value does not exist.
    Cardinal GetDataType(const AnsiString& name) const;

    // Absent when the value is missing or of another type: ReadInteger wants
    // a REG_DWORD, ReadString a REG_SZ or REG_EXPAND_SZ (its text up to the
    // first zero byte), ReadBinaryData a REG_BINARY.
    std::optional<Integer> ReadInteger(const AnsiString& name) const;
    std::optional<AnsiString> ReadString(const AnsiString& name) const;
    std::optional<std::vector<Byte>> ReadBinaryData(const AnsiString& name) const;

    bool WriteInteger(const AnsiString& name, Integer value);
    bool WriteString(const AnsiString& name, const AnsiString& value);
    bool WriteExpandString(const AnsiString& name, const AnsiString& value);
    bool WriteBinaryData(const AnsiString& name, const void* data, size_t size);
    bool DeleteValue(const AnsiString& name);

    // The hive file that holds a root; empty for an unknown root.
    static AnsiString HiveFileName(HKEY rootKey);

private:
    using TKeyPath = std::vector<AnsiString>;

    bool Resolve(const AnsiString& key, TKeyPath& path) const;
    bool WriteValue(const AnsiString& name, Cardinal type, const Byte* data, size_t size);
    std::optional<std::vector<Byte>> ReadRaw(const AnsiString& name, Cardinal& type) const;

    HKEY root_;
    std::optional<TKeyPath> current_;
};
