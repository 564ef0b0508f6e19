/*
 * Maps the settings store's typed calls onto one registry object under the current user's root;
 * OpenKey applies Prefix and picks the key, and the later reads and writes act on that key by bare
 * value name.
 */
#include "foundation/settings/RegistryEx.h"

TRegistryEx::TRegistryEx() : registry_(HKEY_CURRENT_USER) {}

bool TRegistryEx::KeyExists(const AnsiString& name) { return registry_.KeyExists(Prefix + name); }

void TRegistryEx::OpenKey(const AnsiString& name) {
    // Closing after a failed open keeps later calls from working on the section that was open
    // before.
    if (!registry_.OpenKey(Prefix + name, true)) registry_.CloseKey();
}

bool TRegistryEx::ReadBool(const AnsiString& name, bool def) {
    const auto value = registry_.ReadInteger(name);
    return value ? *value != 0 : def;
}

Integer TRegistryEx::ReadInteger(const AnsiString& name, Integer minimum, Integer maximum, Integer def) {
    const auto value = registry_.ReadInteger(name);
    // The default is returned before the clamp and may lie outside the range: with 0 to 10 and a
    // default of -1, a missing value gives -1 and a stored 50 gives 10.
    if (!value) return def;
    if (*value < minimum) return minimum;
    if (*value > maximum) return maximum;
    return *value;
}

AnsiString TRegistryEx::ReadString(const AnsiString& name, const AnsiString& def) {
    const auto value = registry_.ReadString(name);
    return value ? *value : def;
}

void TRegistryEx::WriteBool(const AnsiString& name, bool value) { registry_.WriteInteger(name, value ? 1 : 0); }

void TRegistryEx::WriteInteger(const AnsiString& name, Integer value) { registry_.WriteInteger(name, value); }

void TRegistryEx::WriteString(const AnsiString& name, const AnsiString& value) {
    registry_.WriteString(name, value);
}

void TRegistryEx::DeleteValue(const AnsiString& name) { registry_.DeleteValue(name); }
