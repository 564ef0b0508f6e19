#pragma once
// The program-wide font table and the cache of created fonts.
//
// Documents refer to fonts by their index in the font table (slot 0 of a
// character format). Entries are never removed while the program runs, so
// stored indexes stay valid; entries are bound to installed families, and
// re-bound when the installed fonts change. Fonts that are not installed
// stay in the table unbound and are drawn through the substitution rules.
//
// Character formats are passed as their 23 slots.

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "platform/fonts/Fonts.h"
#include "platform/fonts/InfoContext.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

// The slots of a character format (TCharFormat::Slot).
using TFormatSlots = std::span<const Integer, 23>;
using TFormatKey = std::array<Integer, 23>;

constexpr Integer AnyCharset = static_cast<Integer>(0x80000000u);

// One installed family.
class TFontFamily {
public:
    TFontFamily(const AnsiString& faceName, Integer charset, Integer pitchAndFamily)
        : FaceName(faceName), Charset(charset), PitchAndFamily(pitchAndFamily) {}

    AnsiString FaceName;
    Integer Charset;         // the first non-OEM set the family was listed under
    Integer PitchAndFamily;
    bool HasEntry = false;   // a font-table entry is bound to it
};

// One entry of the font table.
class TRegFont {
public:
    bool Mapped = false;
    Integer FamilyIndex = -1;
    Integer FontId = 0;      // shared by the entries of one font in other sets
    AnsiString RequestedName;
    Integer Charset = 0;     // the set asked for
    Integer OutCharset = 0;  // the set put into the font description
    // The kind and pitch the document states for the font (the FF_ and
    // _PITCH values of a font description; 0 when it states none): what
    // a font that is not installed is replaced by.
    Byte PitchAndFamily = 0;

    // The family's face name when mapped, else the requested name.
    AnsiString GetName(const std::vector<std::unique_ptr<TFontFamily>>& families) const;
    void Assign(const TRegFont& other);
};

class TFontManager;

// One created font with its metrics and the widths of the 8-bit codes.
class TSharedFont {
public:
    TSharedFont(TFontManager& manager, TFormatSlots format, bool noRecord, TInfoContext& dc,
                Integer pixelHeight);
    ~TSharedFont();
    TSharedFont(const TSharedFont&) = delete;
    TSharedFont& operator=(const TSharedFont&) = delete;

    // Sum of the cached widths of the bytes.
    Integer TextWidth(const AnsiString& text) const;

    HFONT Font = 0;
    TFormatKey Key{};        // slot 1 holds the pixel height
    TEXTMETRIC Metrics;
    Integer LineAscent = 0;  // ascent + half the external leading
    Integer LineDescent = 0; // descent + the rest of it
    std::array<Integer, 256> Widths{};
    Integer UseCount = 0;

private:
    void Recreate(const LOGFONT& lf, TInfoContext& dc);
};

// True when the font index, the height, the style slots 2 to 6 and the
// horizontal scale are equal.
bool SharedFontMatches(const TFormatKey& key, TFormatSlots format, Integer cachedHeight,
                       Integer requestedHeight);

class TFontManager {
public:
    // `defaultCharset` is the character set of the user's language;
    // `portableFolder`, when not empty, is searched for font files that the
    // program adds for itself while it runs (portable mode).
    explicit TFontManager(Integer defaultCharset, const AnsiString& portableFolder = AnsiString());
    ~TFontManager();
    TFontManager(const TFontManager&) = delete;
    TFontManager& operator=(const TFontManager&) = delete;

    void EnumFamilies();
    void MapFontsToFamilies();
    void RegisterAllFonts();
    // The entry of a name in a character set, made when there is none.
    // `pitchAndFamily` is the kind the document states for the font; an
    // entry that knows none takes it.
    Integer GetFontIndex(const AnsiString& name, Integer charset, bool prefixMatch, Byte pitchAndFamily = 0);
    Integer FindFamily(const AnsiString& name) const;
    Integer FindFontIndexByName(const AnsiString& name) const;
    Integer GetFontIndexForCharset(Integer fontId, Integer charset);
    AnsiString GetSubstitute(const AnsiString& name, bool tableOnly) const;
    // Checks a font name typed in a dialog. The index is 0x80000000 when
    // the selection holds several fonts; otherwise a blank name is refused.
    // A name that is not installed is accepted only when the user says so
    // (optional message 10). On success the index becomes the name's entry
    // in the character set of the old entry.
    bool ValidateFontName(Integer& index, const AnsiString& name);
    // The reaction to a change of the installed fonts.
    void Refresh();
    // Makes the cached font of a format and pixel height current (creating
    // it when needed) and returns it.
    TSharedFont* SelectFont(TFormatSlots format, Integer pixelHeight, bool noRecord, bool select,
                            TInfoContext& dc);
    void SortByUsage();
    // The favourite fonts that are installed, then (unless only favourites
    // are wanted, the option of the general flags) every other family in
    // family order; each entry's object is its family index.
    void FillFontNames(TStrings& list, bool favouritesOnly) const;

    // The description of a format's font; slot 1 holds the pixel height.
    LOGFONT BuildLogFont(TFormatSlots format) const;

    const std::vector<std::unique_ptr<TFontFamily>>& Families() const { return families_; }
    const std::vector<std::unique_ptr<TRegFont>>& FontTable() const { return fontTable_; }
    const std::vector<std::unique_ptr<TSharedFont>>& FontCache() const { return fontCache_; }
    // The entry of an index; indexes outside the table read as the default
    // font (Times New Roman), so a damaged document never reaches past it.
    const TRegFont& Entry(Integer index) const;
    Integer DefaultCharset() const { return defaultCharset_; }
    Integer ArialIndex() const { return arialIndex_; }
    Integer TimesNewRomanIndex() const { return timesIndex_; }
    Integer SymbolIndex() const { return symbolIndex_; }
    TSharedFont* CurrentFont() const { return current_; }
    const std::vector<AnsiString>& ReplacedNames() const { return replacedNames_; }
    const std::vector<AnsiString>& UsedFaces() const { return usedFaces_; }
    const std::vector<AnsiString>& PrivateFontFiles() const { return privateFontFiles_; }
    std::vector<AnsiString> FavouriteFonts;

private:
    friend class TSharedFont;

    Integer FindFamilySorted(const AnsiString& name) const;
    Integer FindOrAddFontIndex(const AnsiString& name, Integer charset, bool prefixMatch);
    void RecordReplacement(const AnsiString& asked, const AnsiString& used);

    std::vector<AnsiString> privateFontFiles_;
    std::vector<std::unique_ptr<TSharedFont>> fontCache_;
    std::vector<AnsiString> replacedNames_;
    std::vector<AnsiString> usedFaces_;
    Integer nextFontId_ = 0;
    Integer arialIndex_ = -1;
    Integer timesIndex_ = -1;
    Integer symbolIndex_ = -1;
    std::vector<std::unique_ptr<TFontFamily>> families_;
    std::vector<std::unique_ptr<TRegFont>> fontTable_;
    Integer defaultCharset_;
    TSharedFont* current_ = nullptr;
    TInfoContext* currentDC_ = nullptr;
};

// The program's font manager while it exists (owned by whoever created it).
extern TFontManager* FontManager;

// The characters the selected font covers, from its Unicode character map
// (codes 32 and above, without 128..160 and 173); `hasMap` tells whether
// the map was read (without one: the 8-bit range).
void GetFontCharacters(TInfoContext& dc, std::vector<Integer>& list, bool& hasMap);

// Whether the font of a font table index has a glyph for the character
// (from its character map, read once per face name and character set).
bool FontHasChar(Integer fontIndex, WideChar ch);

// The installed font files by family and style, for export with fonts.
struct TFontFileName {
    AnsiString Name;
    Integer File = 0;   // index into the file list
};
struct TFontFileEntry {
    AnsiString Path;
    Integer Style = 0;  // bit 0 bold, bit 1 italic
};
// Every family ends with all four styles; a missing style borrows the file
// of the family's plainest style. The names are sorted.
void IndexInstalledFontFiles(std::vector<TFontFileName>& names, std::vector<TFontFileEntry>& files);

// The kind and pitch of a font (FF_ and _PITCH values) from its PANOSE
// classification written as 20 hexadecimal digits: roman or swiss by the
// serif style, modern for a monospaced face, script and decorative by the
// family type; 0 when the text is no classification or names no kind.
Byte PanoseFontKind(const AnsiString& hex);

// True for the private use area U+E000 .. U+F8FF.
bool IsPrivateUseChar(LongWord code);

// The index of the Unicode block (UnicodeSubsets of ResConst.h) that holds
// the code point; 0x80000000 below the first block, between two blocks and
// above the last.
Integer FindUnicodeRange(LongWord code);
