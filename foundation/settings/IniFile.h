#pragma once
// The ini-file back end of the settings store: section header lines
// "[name]" and value lines "name=value", parsed and written by this unit.
// A store is either read (the whole file is parsed when it is created) or
// written (lines are collected and the file is replaced whole), never both.

#include <map>
#include <memory>
#include <vector>

#include "foundation/settings/SettingsStorage.h"

class TIniFile : public TSettingsStorage {
public:
    static constexpr Byte ModeRead = 0;
    static constexpr Byte ModeWrite = 1;

    // Read mode parses the file now; a missing or unreadable file reads as
    // an empty one.
    TIniFile(const AnsiString& fileName, Byte mode);
    // Write mode saves what has not been saved yet. A destructor cannot
    // report, so callers that must know whether the file was written call
    // Save first.
    ~TIniFile() override;

    const AnsiString& FileName() const { return fileName_; }
    Byte Mode() const { return mode_; }

    // Write mode: replaces the file with the collected lines (ended by
    // CR LF) through a temporary file in the same folder that is flushed and
    // renamed over it. Returns an empty text on success, else the message to
    // show; the old file is then left as it was.
    AnsiString Save();

    bool KeyExists(const AnsiString& name) override;
    void OpenKey(const AnsiString& name) override;
    bool ReadBool(const AnsiString& name, bool def) override;
    Integer ReadInteger(const AnsiString& name, Integer minimum, Integer maximum, Integer def) override;
    AnsiString ReadString(const AnsiString& name, const AnsiString& def) override;
    void WriteBool(const AnsiString& name, bool value) override;
    void WriteInteger(const AnsiString& name, Integer value) override;
    void WriteString(const AnsiString& name, const AnsiString& value) override;

private:
    // Section and value names compare without regard to case, by the
    // locale comparison.
    struct TNameLess {
        bool operator()(const AnsiString& a, const AnsiString& b) const;
    };
    // One section: its values by name.
    struct TIniFileGroup {
        std::map<AnsiString, AnsiString, TNameLess> values;
    };

    void Parse(const AnsiString& content);
    const AnsiString* FindValue(const AnsiString& name) const;

    AnsiString fileName_;
    Byte mode_;
    std::map<AnsiString, std::unique_ptr<TIniFileGroup>, TNameLess> groups_;
    std::vector<AnsiString> lines_;
    TIniFileGroup* current_ = nullptr;
    bool saved_ = false;
};
