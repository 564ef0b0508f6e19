#pragma once
// The format palette: named formats (each a partial character and
// paragraph format: only the attributes it sets) that the person applies
// to the selection or loads into the Format Brush. The formats are the
// styles 1..n of a private headless document (style 0, "Normal", is never
// shown). The palette is kept in the settings as that document's RTF
// ("FormatPalette" under the program's root key) once it differs from the
// built-in one (resource "FMTPALETTE"), and as an empty value otherwise.

#include <memory>

#include "foundation/styles/FormatRecords.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TSettingsStorage;
class TStyle;
struct TFormatBrush;

// The longest format name.
constexpr std::size_t FormatNameLimit = 255;

class TFormatPalette {
public:
    TFormatPalette();
    ~TFormatPalette();
    TFormatPalette(const TFormatPalette&) = delete;
    TFormatPalette& operator=(const TFormatPalette&) = delete;

    // The stored palette, else (none stored, or one that does not read)
    // the built-in one.
    void Load(TSettingsStorage& store);
    // Replaces the palette by the RTF document; false (an empty palette)
    // when it does not read.
    bool LoadFromRtf(const AnsiString& text);
    // The built-in palette; Customised is cleared.
    void LoadDefaults();
    // What "FormatPalette" holds: the RTF when customised, else empty.
    AnsiString SettingText() const;
    void SaveToStorage(TSettingsStorage& store) const;

    // The formats 1..Count().
    Integer Count() const;
    TStyle& Item(Integer index) const;
    // A new format "Format %d" (the smallest number not taken), with the
    // character format (all undefined for nullptr) and no paragraph
    // format; its index.
    Integer AddFormat(const TCharFormat* format);
    // Why the name cannot be the format's (index; 0 for a new one), or an
    // empty text: blank, longer than 255 characters, or another format's
    // name in any case.
    AnsiString NameProblem(const AnsiString& name, Integer index) const;
    void Rename(Integer index, const AnsiString& name);
    void DeleteFormat(Integer index);
    // Moves the format one place up (-1) or down (+1); false at the ends.
    bool MoveFormat(Integer index, int step);

    // The format as the Format Brush carries it: its character format and
    // its paragraph format without style and list slots.
    TFormatBrush BrushOf(Integer index) const;
    // The format (1..) with the hot key, 0 when none has it.
    Integer FindByHotKey(Integer code) const;
    // Whether the brush carries exactly that format.
    bool IsLoadedInBrush(Integer index, const TFormatBrush& brush) const;

    // The document whose styles the formats are (its page settings serve
    // the Paragraph Format dialog).
    TDoc& Doc() const { return *doc_; }

    // The palette differs from the built-in one.
    bool Customised = false;

private:
    std::unique_ptr<TDoc> doc_;
};

// The program's palette, loaded from the settings on first use; its
// settings text is saved with the options from then on.
TFormatPalette& GetFormatPalette();
