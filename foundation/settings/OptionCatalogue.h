#pragma once
// The catalogue of the settings: every section and key with its type, the
// range and default used when reading, and the field of the options that
// holds it. TOptionsHolder reads and writes the plain keys through this
// table; keys of type Custom are lists, packed values and placements that
// the holder handles itself.

#include <cstddef>
#include <span>

#include "platform/rtl/SysTypes.h"

class TOptionsHolder;

enum class TOptionType : Byte {
    Integer,     // ReadInteger with the range and default
    Flags,       // a flags word: missing gives the default word, a stored
                 // one is cut to the field's width
    Bool,
    String,
    Lines,       // a string whose line breaks are stored as "||"
    WideString,  // stored as UTF-8
    Path,        // stored in portable form
    FormatName,  // a document format index stored by its name ("RTF", ...);
                 // unknown or unsaveable formats read as 0 (RTF)
    LongString,  // a section of its own below the key's section
    Custom,
};

// The default of an integer key whose value the settings may not hold
// (a window place never stored): the holder then leaves it unset.
constexpr Integer OptionNotSet = static_cast<Integer>(0x80000000u);

// Defaults and ranges that depend on the running program.
enum class TOptionDynamic : Byte {
    None,
    DocumentsFolder,   // data folder + "Documents" + delimiter
    Today,             // today's day index
    Measurement,       // 0 with a metric locale, else 1
    UserName,
    DocBarWidth,       // min(170, screen width / 4); maximum screen width / 3
    SpotlightHeight,   // 72 pixels scaled to the screen
    ViewFlags,         // 0x3326 on wide screens, else 0x2326
    StatusBarPanels,   // the command line's status-bar default
};

// A field of the options, seen through its width.
class TOptionField {
public:
    enum Kind : Byte { fInt8, fUInt8, fUInt16, fInt32, fBool, fString, fWideString, fNone };

    TOptionField() = default;
    TOptionField(signed char& f) : ptr_(&f), kind_(fInt8) {}
    TOptionField(Byte& f) : ptr_(&f), kind_(fUInt8) {}
    TOptionField(Word& f) : ptr_(&f), kind_(fUInt16) {}
    TOptionField(Integer& f) : ptr_(&f), kind_(fInt32) {}
    TOptionField(bool& f) : ptr_(&f), kind_(fBool) {}
    TOptionField(AnsiString& f) : ptr_(&f), kind_(fString) {}
    TOptionField(WideString& f) : ptr_(&f), kind_(fWideString) {}

    Kind FieldKind() const { return kind_; }
    // Integer and Boolean fields; a value is cut to the field's width.
    Integer GetInt() const;
    void SetInt(Integer value) const;
    AnsiString& Text() const { return *static_cast<AnsiString*>(ptr_); }
    WideString& Wide() const { return *static_cast<WideString*>(ptr_); }

private:
    void* ptr_ = nullptr;
    Kind kind_ = fNone;
};

struct TOptionKey {
    const char* Section;  // below the root path; "" is the root itself
    const char* Name;
    TOptionType Type;
    Integer Min;
    Integer Max;
    Integer Default;
    const char* DefaultText;
    TOptionDynamic Dynamic;
    TOptionField (*Field)(TOptionsHolder&);  // nullptr for Custom keys
};

// Every key, sections in the order of the options record, keys in the
// order in which they are written.
std::span<const TOptionKey> OptionCatalogue();
const TOptionKey* FindOptionKey(const AnsiString& section, const AnsiString& name);

// The default and range of a key for the running program.
Integer OptionDefault(const TOptionKey& key, const TOptionsHolder& holder);
AnsiString OptionDefaultText(const TOptionKey& key, const TOptionsHolder& holder);
Integer OptionMaximum(const TOptionKey& key, const TOptionsHolder& holder);
