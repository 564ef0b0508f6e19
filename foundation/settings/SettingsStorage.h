#pragma once
// The settings store: sections of typed named values. TSettingsStorage is
// the interface and at the same time the null store (reads give their
// defaults, writes are dropped); TRegistryEx and TIniFile are the real back
// ends. Long strings, binary blocks and wide strings are built on the string
// values and behave the same in every back end.

#include <cstddef>
#include <vector>

#include "platform/rtl/SysTypes.h"

class TSettingsStorage {
public:
    TSettingsStorage() = default;
    virtual ~TSettingsStorage() = default;
    TSettingsStorage(const TSettingsStorage&) = delete;
    TSettingsStorage& operator=(const TSettingsStorage&) = delete;

    // Put in front of every section name given to OpenKey and KeyExists.
    AnsiString Prefix;

    virtual bool KeyExists(const AnsiString& name);
    // Selects the section that later reads and writes use.
    virtual void OpenKey(const AnsiString& name);
    virtual bool ReadBool(const AnsiString& name, bool def);
    // A missing or unreadable value gives the default as it is; a stored one
    // is clamped to minimum..maximum.
    virtual Integer ReadInteger(const AnsiString& name, Integer minimum, Integer maximum, Integer def);
    virtual AnsiString ReadString(const AnsiString& name, const AnsiString& def);
    virtual void WriteBool(const AnsiString& name, bool value);
    virtual void WriteInteger(const AnsiString& name, Integer value);
    virtual void WriteString(const AnsiString& name, const AnsiString& value);

    // Wide strings are stored as UTF-8.
    WideString ReadWideString(const AnsiString& name, const WideString& def);
    void WriteWideString(const AnsiString& name, const WideString& value);

    // A long string is a section of its own (Prefix + name) holding "Count"
    // and the parts "0", "1", ...; afterwards that section stays current.
    AnsiString ReadLongString(const AnsiString& name, const AnsiString& def);
    void WriteLongString(const AnsiString& name, const AnsiString& text);

    // Binary blocks are long strings of two lowercase hexadecimal digits per
    // byte. Reading stops at the first pair that is not hexadecimal and
    // returns only the bytes decoded before it.
    std::vector<Byte> ReadBinary(const AnsiString& name);
    void WriteBinary(const AnsiString& name, const void* data, std::size_t length);

    // The cut of a long string into parts of about 512 characters, none of
    // which ends with, or is followed by one that begins with, a space or a
    // control character.
    static std::vector<AnsiString> SplitLongString(const AnsiString& text);
};
