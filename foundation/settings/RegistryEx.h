#pragma once
// The registry back end of the settings store, below the current user's
// root. Writes go through at once; there is nothing to save.

#include "foundation/settings/SettingsStorage.h"
#include "platform/registry/Registry.h"

class TRegistryEx : public TSettingsStorage {
public:
    TRegistryEx();

    // True when Prefix + name can be opened.
    bool KeyExists(const AnsiString& name) override;
    // Prefix + name becomes the current key, created when missing; a path
    // that begins with "\" starts at the root, any other is relative to the
    // current key.
    void OpenKey(const AnsiString& name) override;
    bool ReadBool(const AnsiString& name, bool def) override;
    Integer ReadInteger(const AnsiString& name, Integer minimum, Integer maximum, Integer def) override;
    AnsiString ReadString(const AnsiString& name, const AnsiString& def) override;
    void WriteBool(const AnsiString& name, bool value) override;
    void WriteInteger(const AnsiString& name, Integer value) override;
    void WriteString(const AnsiString& name, const AnsiString& value) override;

    // Removes a value of the current key (the recently-used lists clear
    // their old entries with it).
    void DeleteValue(const AnsiString& name);

private:
    TRegistry registry_;
};
