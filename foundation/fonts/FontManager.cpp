/*
 * Keeps a table of the fonts documents ask for, binds each entry to an installed family or leaves
 * it unbound, and makes and caches the device fonts for character formats. The manager's
 * constructor enumerates the families, binds the table and registers the TrueType faces; later
 * look-ups add entries as needed, and SelectFont creates fonts through BuildLogFont. Family
 * indices are positions in a sorted list, so each new enumeration must be followed by a new
 * binding. Separate functions read font data directly, for the characters a font covers and for
 * the family names in installed font files.
 */
#include "foundation/fonts/FontManager.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>

#include "foundation/fonts/Kerning.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/styles/FormatRecords.h"
#include "foundation/tables/ResConst.h"
#include "platform/fonts/FontTables.h"
#include "platform/rtl/LocaleHook.h"
#include "platform/rtl/MulDiv.h"
#include "platform/sys/EntropyFeed.h"
#include "platform/text/CharSets.h"
#include "platform/rtl/TextCompare.h"
#include "platform/text/CodePage.h"

// Read by FontHasChar, which answers false while it is null. The destructor resets it when it
// points to the manager being destroyed.
TFontManager* FontManager = nullptr;

namespace {

// The name without its last word: characters are dropped from the end
// until the last one left is a space (or one is left), then one more.
AnsiString WithoutLastWord(AnsiString name) {
    while (name.size() > 1 && name.back() != ' ') name.pop_back();
    // Removes the space itself: "Arial Bold" gives "Arial". A one-word name is down to its first
    // letter here and ends up empty, which callers take as no shorter name.
    if (!name.empty()) name.pop_back();
    return name;
}

// Font names that stand in for one another, in row order.
const char* const kSubstitutions[][2] = {
    {"Arial", "Helvetica"}, {"Arial Narrow", "Helvetica-Narrow"}, {"Avant Garde", "Century Gothic"},
    {"AvantGarde", "Avant Garde"}, {"Book Antiqua", "Palatino"}, {"Bookman", "Bookman Old Style"},
    {"Bookman Old Style", "Bookman"}, {"Century Gothic", "AvantGarde"},
    {"Century Schoolbook", "NewCenturySchlbk"}, {"CG Times", "CG Times (W1)"},
    {"CG Times (W1)", "Times New Roman"}, {"CGTimes_Scale", "CG Times"}, {"Chicago", "Arial"},
    {"Courier 10cpi", "Roman 10cpi"}, {"Courier 12cpi", "Roman 12cpi"}, {"Courier 5cpi", "Roman 5cpi"},
    {"Courier 6cpi", "Roman 6cpi"}, {"Courier New", "Courier"}, {"Courier PS", "Roman PS"},
    {"Courier", "Courier New"}, {"CourierPC", "MS LineDraw"}, {"Elite", "Roman 12cpi"},
    {"EliteD", "Roman 6cpi"}, {"Garamond MT", "Garamond"}, {"Geneva", "Arial"},
    {"Gothic", "Century Gothic"}, {"Helv", "Helvetica"}, {"Helvetica", "Arial"},
    {"Helvetica Narrow", "Arial Narrow"}, {"Helvetica-Narrow", "Helvetica Narrow"},
    {"HGGothicE-PRO", "HGPGothicE"}, {"Kafisma", "Arial"}, {"Letter Gothic", "Courier New"},
    {"Linedraw", "Courier New"}, {"London", "Old English Text MT"}, {"Los Angeles", "Onyx"},
    {"Meiryo", "MS Gothic"}, {"Monaco", "Courier New"}, {"Monotype Corsiva", "ZapfChancery"},
    {"Monotype Sorts", "ZapfDingbats"}, {"MS LineDraw", "Courier New"}, {"MT Symbol", "Symbol"},
    {"New Century Schlbk", "Century Schoolbook"}, {"New York", "Times New Roman"},
    {"NewCenturySchlbk", "New Century Schlbk"}, {"NLQ", "Roman 10cpi"}, {"NLQDblHigh", "NLQII 10cpi"},
    {"Palatino", "Book Antiqua"}, {"Pica", "Roman 10cpi"}, {"PicaD", "Roman 5cpi"}, {"PS", "Roman PS"},
    {"PSD", "Roman PX"}, {"PSNLQ", "Courier PS"}, {"Roman 10cpi", "Courier 10cpi"},
    {"Roman 12cpi", "Courier 12cpi"}, {"Roman 5cpi", "Courier 5cpi"}, {"Roman 6cpi", "Courier 6cpi"},
    {"Roman PS", "Courier PS"}, {"StarSymbol", "OpenSymbol"}, {"Times", "Times Roman"},
    {"Times New Roman", "Times"}, {"Times Roman", "Times New Roman"},
    {"TimesNewRoman", "Times New Roman"}, {"Tms Rmn", "Times Roman"}, {"Univers", "Univers (W1)"},
    {"Univers (W1)", "Arial"}, {"Univers_Scale", "Univers"}, {"Zapf Chancery", "Monotype Corsiva"},
    {"Zapf Dingbats", "Monotype Sorts"}, {"ZapfChancery", "Zapf Chancery"},
    {"ZapfDingbats", "Zapf Dingbats"}};

// The substitution names sorted for case-insensitive look-up, each with its
// row number.
const std::vector<std::pair<std::string_view, int>>& SubstitutionIndex() {
    // Built once, on first use. The views point at string literals, so they stay valid for the
    // whole run.
    static const std::vector<std::pair<std::string_view, int>> index = [] {
        std::vector<std::pair<std::string_view, int>> list;
        int row = 0;
        for (const auto& pair : kSubstitutions) list.emplace_back(pair[0], row++);
        // The rows above are not in CompareText order, which the binary search in FindSubstitute
        // needs. A stable sort keeps equal names in row order.
        std::stable_sort(list.begin(), list.end(),
                         [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
        return list;
    }();
    return index;
}

// Takes a single step through the table and returns null when the name has no row; GetSubstitute
// follows the chain.
const char* FindSubstitute(std::string_view name) {
    const auto& index = SubstitutionIndex();
    auto it = std::lower_bound(index.begin(), index.end(), name,
                               [](const auto& e, std::string_view n) { return CompareText(e.first, n) < 0; });
    if (it == index.end() || !SameText(it->first, name)) return nullptr;
    return kSubstitutions[it->second][1];
}

constexpr bool kWindowsXPOrLater = true;

}  // namespace

// ---------------------------------------------------------------------------

AnsiString TRegFont::GetName(const std::vector<std::unique_ptr<TFontFamily>>& families) const {
    // A bound entry answers with the installed family's own spelling, an unbound one with the name
    // that was asked for.
    if (Mapped && FamilyIndex >= 0 && FamilyIndex < Integer(families.size()))
        return families[std::size_t(FamilyIndex)]->FaceName;
    return RequestedName;
}

void TRegFont::Assign(const TRegFont& other) { *this = other; }

bool SharedFontMatches(const TFormatKey& key, TFormatSlots format, Integer cachedHeight,
                       Integer requestedHeight) {
    // Slot 1 is left out of the comparison, and the heights come as separate arguments, because a
    // cached key holds the pixel height there instead of the format's own value.
    if (key[0] != format[0] || cachedHeight != requestedHeight) return false;
    for (int slot = 2; slot <= 6; ++slot)
        if (key[std::size_t(slot)] != format[std::size_t(slot)]) return false;
    return key[18] == format[18];
}

// ---------------------------------------------------------------------------

TSharedFont::TSharedFont(TFontManager& manager, TFormatSlots format, bool noRecord, TInfoContext& dc,
                         Integer pixelHeight) {
    std::copy(format.begin(), format.end(), Key.begin());
    // BuildLogFont copies slot 1 into the font height, so the pixel height has to be in place
    // before it is called.
    Key[1] = pixelHeight;
    const TRegFont& entry = manager.Entry(Key[0]);
    const TFontFamily* family =
        entry.Mapped ? manager.Families()[std::size_t(entry.FamilyIndex)].get() : nullptr;
    AnsiString asked = family != nullptr ? family->FaceName : entry.RequestedName;
    // True when the family is installed or the substitution table leads to one that is. It decides
    // below whether a fixed face or another character set is tried.
    bool resolvable = family != nullptr || !manager.GetSubstitute(entry.RequestedName, true).empty();

    LOGFONT lf = manager.BuildLogFont(Key);
    if (family != nullptr && (family->Charset == SHIFTJIS_CHARSET || family->Charset == GB2312_CHARSET ||
                              family->Charset == CHINESEBIG5_CHARSET)) {
        // These East Asian families are asked for in the default character set and without the
        // font's own underline and strike-out.
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfUnderline = 0;
        lf.lfStrikeOut = 0;
    }
    Recreate(lf, dc);
    Integer scale = Key[18];
    if (scale != 100) {
        // The font is first made at its natural width, because the scaled width comes from its
        // average: 8 pixels at 150 percent give 12. At least 1 is kept, since a width of 0 would
        // ask for the natural width again.
        lf.lfWidth = std::max(1, MulDiv(Metrics.tmAveCharWidth, scale, 100));
        Recreate(lf, dc);
    }

    AnsiString used = dc.GetTextFace();
    if (used.size() > 32) used.resize(32);
    if (SameText(used, asked)) {
        // The face bears the asked name, but that name is neither an installed family nor leads to
        // one, so the font is made again with a fixed face.
        if (!resolvable) {
            lf.lfFaceName = kWindowsXPOrLater ? "Arial Unicode MS" : "Arial";
            Recreate(lf, dc);
        }
    } else {
        // A face that stands in for a missing one in the asked character
        // set (the platform's metric-compatible faces, which borrow the
        // characters they lack) keeps that set: the run's bytes are in its
        // code page, and any character set would read them as another.
        bool retry = (lf.lfCharSet != ANSI_CHARSET && lf.lfCharSet != DEFAULT_CHARSET && !resolvable &&
                      Metrics.tmCharSet != lf.lfCharSet) ||
                     (lf.lfCharSet == ANSI_CHARSET && family != nullptr && family->Charset != SYMBOL_CHARSET);
        // The second attempt drops the character set and leaves the choice to the name. A
        // replacement is recorded below only if the face still differs after that, or if no second
        // attempt was made.
        if (retry) {
            lf.lfCharSet = DEFAULT_CHARSET;
            Recreate(lf, dc);
            used = dc.GetTextFace();
        }
        if (!noRecord && (!retry || !SameText(used, lf.lfFaceName)))
            manager.RecordReplacement(lf.lfFaceName, used);
    }

    Integer external = Metrics.tmExternalLeading;
    // The external leading is split so that no pixel is lost: 5 becomes 2 above and 3 below.
    LineAscent = Metrics.tmAscent + external / 2;
    LineDescent = Metrics.tmDescent + (external - external / 2);

    // If the widths cannot be had in one call, they are fetched one character at a time, and a
    // character that fails again gets width 0.
    if (!dc.GetCharWidth32(0, 255, Widths.data())) {
        for (int c = 255; c >= 0; --c) {
            Integer w = 0;
            Widths[std::size_t(c)] = dc.GetCharWidth32(Cardinal(c), Cardinal(c), &w) ? w : 0;
        }
    }
}

TSharedFont::~TSharedFont() { DeleteFont(Font); }

// The new font is selected before the previous one is deleted, as GDI does not allow deleting a
// font that is still selected into a device context. If the metrics cannot be read they are all
// reset, so no values of the previous font remain.
void TSharedFont::Recreate(const LOGFONT& lf, TInfoContext& dc) {
    HFONT previous = Font;
    Font = CreateFontIndirect(lf);
    FeedEntropy(Byte(Font));
    dc.SelectFont(Font);
    if (previous != 0) DeleteFont(previous);
    if (!dc.GetTextMetrics(Metrics)) Metrics = TEXTMETRIC();
}

Integer TSharedFont::TextWidth(const AnsiString& text) const {
    Integer width = 0;
    // The cast to Byte is needed because char can be signed: a character such as 0xE9 would
    // otherwise be a negative index.
    for (char c : text) width += Widths[Byte(c)];
    return width;
}

// ---------------------------------------------------------------------------

TFontManager::TFontManager(Integer defaultCharset, const AnsiString& portableFolder)
    : defaultCharset_(defaultCharset) {
    // The private font files have to be added before EnumFamilies runs, or their families would be
    // missing from the list.
    if (!portableFolder.empty()) {
        namespace fs = std::filesystem;
        for (const char* extension : {".otf", ".ttc", ".ttf"}) {
            std::vector<AnsiString> found;
            std::error_code ec;
            // Errors go into ec instead of being thrown; a folder that cannot be read just ends
            // the scan.
            for (fs::recursive_directory_iterator it(portableFolder, ec), end; !ec && it != end; it.increment(ec)) {
                if (!it->is_regular_file(ec)) continue;
                AnsiString ext = it->path().extension().string();
                if (SameText(ext, extension)) found.push_back(it->path().string());
            }
            // Directory order is unspecified, so sorting gives the files a fixed order of
            // registration within each extension.
            std::sort(found.begin(), found.end());
            for (const AnsiString& file : found)
                if (AddFontResourceEx(file, FR_PRIVATE) > 0) privateFontFiles_.push_back(file);
        }
        if (!privateFontFiles_.empty()) BroadcastFontChange();
    }
    EnumFamilies();
    // Times New Roman is registered before the table is bound, so that it
    // is entry 0: the font of the default character format.
    timesIndex_ = GetFontIndex("Times New Roman", defaultCharset_, false);
    MapFontsToFamilies();
    RegisterAllFonts();
    // The table only grows at its end, so an index handed out once keeps its meaning, also after
    // Refresh.
    arialIndex_ = GetFontIndex("Arial", defaultCharset_, false);
    timesIndex_ = GetFontIndex("Times New Roman", defaultCharset_, false);
    symbolIndex_ = GetFontIndex("Symbol", DEFAULT_CHARSET, false);
}

TFontManager::~TFontManager() {
    if (FontManager == this) FontManager = nullptr;
    // Cached fonts may come from the private files, so they are deleted before those files are
    // removed.
    fontCache_.clear();
    for (const AnsiString& file : privateFontFiles_) RemoveFontResourceEx(file, FR_PRIVATE);
    if (!privateFontFiles_.empty()) BroadcastFontChange();
}

// An index outside the table gives the Times New Roman entry, or an empty entry while the table
// has none, so callers need no range check. Each entry is its own heap object, so the reference
// stays good when the table grows.
const TRegFont& TFontManager::Entry(Integer index) const {
    if (index >= 0 && index < Integer(fontTable_.size())) return *fontTable_[std::size_t(index)];
    Integer fallback = timesIndex_ >= 0 ? timesIndex_ : 0;
    static const TRegFont empty;
    return fontTable_.empty() ? empty : *fontTable_[std::size_t(fallback)];
}

// Every FamilyIndex in the font table refers to the order built here. After a new enumeration
// MapFontsToFamilies must run before an entry is used.
void TFontManager::EnumFamilies() {
    families_.clear();
    AnsiString last;
    bool haveLast = false;
    EnumFontFamiliesEx("", DEFAULT_CHARSET, [&](const TEnumFontRecord& record) {
        // Fonts without the vector bit, that is raster fonts, are left out. Returning 1 goes on
        // with the enumeration.
        if ((record.Metrics.tmPitchAndFamily & TMPF_VECTOR) == 0) return 1;
        const AnsiString& name = record.LogFont.lfFaceName;
        // A family can be reported once per character set in a row; the first record that is kept
        // decides the family's Charset. Names starting with '@' are the variants for vertical
        // writing and are not listed.
        if ((haveLast && name == last) || record.LogFont.lfCharSet == OEM_CHARSET) return 1;
        if (!name.empty() && name[0] != '@')
            families_.push_back(std::make_unique<TFontFamily>(name, record.LogFont.lfCharSet,
                                                              record.LogFont.lfPitchAndFamily));
        last = name;
        haveLast = true;
        return 1;
    });
    // FindFamilySorted searches this list by halves and relies on this order.
    std::stable_sort(families_.begin(), families_.end(), [](const auto& a, const auto& b) {
        return CompareText(a->FaceName, b->FaceName) < 0;
    });
}

// Binds in three passes: entries whose name is a family's, then an entry whose name without its
// last word is one, then a new entry for each family that still has none. What is left in work at
// the end is marked as unbound.
void TFontManager::MapFontsToFamilies() {
    std::vector<TRegFont*> work;
    for (auto& entry : fontTable_) work.push_back(entry.get());
    auto bind = [&](TRegFont* entry, Integer family) {
        entry->Mapped = true;
        entry->FamilyIndex = family;
        work.erase(std::find(work.begin(), work.end(), entry));
        families_[std::size_t(family)]->HasEntry = true;
    };
    for (Integer f = 0; f < Integer(families_.size()); ++f) {
        // The hits are gathered first, since bind erases from work and would upset a loop over it.
        std::vector<TRegFont*> matching;
        for (TRegFont* entry : work)
            if (SameText(entry->RequestedName, families_[std::size_t(f)]->FaceName)) matching.push_back(entry);
        for (TRegFont* entry : matching) bind(entry, f);
    }
    // Runs from the newest entry back and stops at the first hit, so one call binds at most one
    // entry this way. The iterator must not be used after bind, which has erased from work.
    for (auto it = work.rbegin(); it != work.rend(); ++it) {
        AnsiString shortName = WithoutLastWord((*it)->RequestedName);
        Integer family = FindFamily(shortName);
        if (family >= 0) {
            bind(*it, family);
            break;
        }
    }
    for (Integer f = 0; f < Integer(families_.size()); ++f) {
        TFontFamily& family = *families_[std::size_t(f)];
        if (family.HasEntry) continue;
        auto entry = std::make_unique<TRegFont>();
        entry->Mapped = true;
        entry->FamilyIndex = f;
        entry->FontId = nextFontId_++;
        entry->RequestedName = family.FaceName;
        entry->Charset = family.Charset;
        entry->OutCharset = family.Charset;
        fontTable_.push_back(std::move(entry));
        family.HasEntry = true;
    }
    for (TRegFont* entry : work) {
        entry->Mapped = false;
        entry->FamilyIndex = -1;
    }
}

void TFontManager::RegisterAllFonts() {
    // The faces are collected first and registered once the enumeration is over. A face and
    // character set already in the table add nothing.
    std::vector<std::pair<AnsiString, Integer>> faces;
    EnumFontFamiliesEx("", DEFAULT_CHARSET, [&](const TEnumFontRecord& record) {
        if (record.FontType & TRUETYPE_FONTTYPE)
            faces.emplace_back(record.LogFont.lfFaceName, record.LogFont.lfCharSet);
        return 1;
    });
    for (const auto& [face, charset] : faces) GetFontIndex(face, charset, true);
}

Integer TFontManager::FindFamilySorted(const AnsiString& name) const {
    auto it = std::lower_bound(families_.begin(), families_.end(), name, [](const auto& f, const AnsiString& n) {
        return CompareText(f->FaceName, n) < 0;
    });
    if (it == families_.end() || !SameText((*it)->FaceName, name)) return -1;
    return Integer(it - families_.begin());
}

Integer TFontManager::GetFontIndex(const AnsiString& name, Integer charset, bool prefixMatch, Byte pitchAndFamily) {
    const Integer index = FindOrAddFontIndex(name, charset, prefixMatch);
    // A pitch of 0 means unknown: it is not passed on, and only entries that still have 0 are
    // filled in, so the first known value stays.
    if (pitchAndFamily != 0 && index >= 0 && index < Integer(fontTable_.size())) {
        // Every entry of the font (its other character sets too) learns it.
        const Integer id = fontTable_[std::size_t(index)]->FontId;
        for (auto& entry : fontTable_)
            if (entry->FontId == id && entry->PitchAndFamily == 0) entry->PitchAndFamily = pitchAndFamily;
    }
    return index;
}

// Entries are told apart by font and character set, and entries of one font share a FontId. The
// search returns an exact match at once; otherwise it notes the id of an entry of the same font,
// so that the new entry for this character set joins it.
Integer TFontManager::FindOrAddFontIndex(const AnsiString& name, Integer charset, bool prefixMatch) {
    Integer family = FindFamilySorted(name);
    if (family < 0 && prefixMatch) {
        AnsiString shortName = WithoutLastWord(name);
        // With prefixMatch, "Arial Bold" falls back to the family "Arial" when it is no family
        // itself. A new entry still keeps the full name.
        if (!shortName.empty()) family = FindFamilySorted(shortName);
    }
    Integer id = -1;
    if (family >= 0) {
        // Any character set will do here, so the first entry of that very name wins; if there is
        // none, the search goes on in the default set.
        if (charset == AnyCharset) {
            for (std::size_t i = 0; i < fontTable_.size(); ++i)
                if (fontTable_[i]->FamilyIndex == family && SameText(fontTable_[i]->RequestedName, name))
                    return Integer(i);
            charset = defaultCharset_;
        }
        for (Integer i = Integer(fontTable_.size()) - 1; i >= 0; --i) {
            const TRegFont& entry = *fontTable_[std::size_t(i)];
            if (entry.FamilyIndex != family) continue;
            if (entry.Charset == charset) return i;
            id = entry.FontId;
        }
    } else {
        // An unknown font asked in any set is kept in the default set: an
        // entry must name a real set for the font description.
        if (charset == AnyCharset) charset = defaultCharset_;
        for (std::size_t i = 0; i < fontTable_.size(); ++i) {
            const TRegFont& entry = *fontTable_[i];
            if (entry.FamilyIndex != -1 || !SameText(entry.RequestedName, name)) continue;
            if (entry.Charset == charset) return Integer(i);
            id = entry.FontId;
        }
    }
    bool mapped = family >= 0;
    // A symbol family is entered in the symbol set whatever was asked, and another family asked in
    // the symbol set goes to the default one. The look-up starts again because an entry for that
    // set may already exist.
    if (mapped && families_[std::size_t(family)]->Charset == SYMBOL_CHARSET && charset != SYMBOL_CHARSET)
        return GetFontIndex(name, SYMBOL_CHARSET, false);
    if (mapped && charset == SYMBOL_CHARSET && families_[std::size_t(family)]->Charset != SYMBOL_CHARSET)
        return GetFontIndex(name, defaultCharset_, false);
    auto entry = std::make_unique<TRegFont>();
    // An id of -1 means that no entry of this font was found, so a new font begins.
    entry->FontId = id >= 0 ? id : nextFontId_++;
    entry->RequestedName = name;
    entry->FamilyIndex = family;
    entry->Mapped = mapped;
    entry->Charset = charset;
    entry->OutCharset = charset;
    fontTable_.push_back(std::move(entry));
    return Integer(fontTable_.size()) - 1;
}

Integer TFontManager::FindFamily(const AnsiString& name) const {
    for (Integer i = Integer(families_.size()) - 1; i >= 0; --i)
        if (SameText(families_[std::size_t(i)]->FaceName, name)) return i;
    return -1;
}

Integer TFontManager::FindFontIndexByName(const AnsiString& name) const {
    for (std::size_t i = 0; i < fontTable_.size(); ++i)
        if (SameText(fontTable_[i]->RequestedName, name)) return Integer(i);
    return -1;
}

Integer TFontManager::GetFontIndexForCharset(Integer fontId, Integer charset) {
    // The search below can start here, as no earlier entry has this FontId. An unknown id gives
    // -1.
    std::size_t first = 0;
    while (first < fontTable_.size() && fontTable_[first]->FontId != fontId) ++first;
    if (first == fontTable_.size()) return -1;
    const TRegFont& base = *fontTable_[first];
    if (base.Mapped) {
        bool symbol = families_[std::size_t(base.FamilyIndex)]->Charset == SYMBOL_CHARSET;
        // If only one of the family and the request is symbol, the family's own set is taken, so a
        // symbol font is never entered under a text set or the other way round.
        if (symbol != (charset == SYMBOL_CHARSET)) charset = families_[std::size_t(base.FamilyIndex)]->Charset;
    }
    for (std::size_t i = first; i < fontTable_.size(); ++i)
        if (fontTable_[i]->FontId == fontId && fontTable_[i]->Charset == charset) return Integer(i);
    auto entry = std::make_unique<TRegFont>();
    // The copy takes over the name, the binding, the pitch and the FontId; only the character sets
    // differ from the base entry.
    entry->Assign(base);
    entry->Charset = charset;
    entry->OutCharset = charset;
    fontTable_.push_back(std::move(entry));
    return Integer(fontTable_.size()) - 1;
}

bool TFontManager::ValidateFontName(Integer& index, const AnsiString& name) {
    constexpr Integer kSeveral = static_cast<Integer>(0x80000000u);
    // A blank name is accepted only together with kSeveral, and then index stays unchanged.
    if (index != kSeveral && name.empty()) {
        ShowInfoMessage("Font name cannot be blank.");
        return false;
    }
    if (!name.empty() && FindFontIndexByName(name) == -1) {
        // The message text must contain "%s", because replace throws when find has returned npos.
        AnsiString text = OptionalMessageTable[10].Text;
        text.replace(text.find("%s"), 2, name);
        if (ShowOptionalMessageDlg(text, mtConfirmation, 10) == 7) return false;
    }
    if (index != kSeveral || !name.empty())
        index = GetFontIndex(name, index == kSeveral ? 0 : Entry(index).Charset, true);
    return true;
}

AnsiString TFontManager::GetSubstitute(const AnsiString& name, bool tableOnly) const {
    AnsiString result = name;
    // The table has cycles: "Courier" leads to "Courier New" and back. A name met twice ends the
    // search with no result instead of looping for ever.
    std::vector<AnsiString> visited{name};
    for (;;) {
        const char* substitute = FindSubstitute(result);
        if (substitute == nullptr) {
            result.clear();
            break;
        }
        result = substitute;
        if (std::any_of(visited.begin(), visited.end(), [&](const AnsiString& v) { return SameText(v, result); })) {
            result.clear();
            break;
        }
        // Stops at the first installed name: "Helv" gives "Helvetica" if that is installed,
        // otherwise the next step tries "Arial".
        if (FindFamily(result) >= 0) break;
        visited.push_back(result);
    }
    if (tableOnly || !result.empty()) return result;
    // Where the table does not help, the face the system gave earlier for this name is used, and
    // failing that the name itself. With tableOnly the caller gets an empty text instead.
    for (std::size_t i = 0; i < replacedNames_.size(); ++i)
        if (SameText(replacedNames_[i], name)) return usedFaces_[i];
    return name;
}

void TFontManager::RecordReplacement(const AnsiString& asked, const AnsiString& used) {
    // The two lists run in parallel, so they must grow and be cleared together; GetSubstitute uses
    // the first record of a name.
    replacedNames_.push_back(asked);
    usedFaces_.push_back(used);
}

// To be called when the installed fonts have changed. The binding must follow the enumeration, and
// current_ is reset because it points into the cache that is cleared next. Pointers returned by
// SelectFont before this call are no longer valid.
void TFontManager::Refresh() {
    EnumFamilies();
    MapFontsToFamilies();
    current_ = nullptr;
    currentDC_ = nullptr;
    fontCache_.clear();
    replacedNames_.clear();
    usedFaces_.clear();
    if (KerningManager != nullptr) KerningManager->Clear();
}

// Tries the current font, then the cache, and makes a new font last. The cache owns the result,
// which stays valid until Refresh or the manager's end.
TSharedFont* TFontManager::SelectFont(TFormatSlots format, Integer pixelHeight, bool noRecord, bool select,
                                      TInfoContext& dc) {
    if (current_ != nullptr && SharedFontMatches(current_->Key, format, current_->Key[1], pixelHeight)) {
        // The font is selected again only when the device context is another one, which spares a
        // call for runs in the same format.
        if (select && currentDC_ != &dc) {
            dc.SelectFont(current_->Font);
            currentDC_ = &dc;
        }
    } else {
        TSharedFont* found = nullptr;
        for (const auto& cached : fontCache_) {
            if (cached.get() != current_ && SharedFontMatches(cached->Key, format, cached->Key[1], pixelHeight)) {
                found = cached.get();
                break;
            }
        }
        if (found != nullptr) {
            current_ = found;
            if (select) {
                dc.SelectFont(found->Font);
                currentDC_ = &dc;
            } else {
                // The found font is in no device context yet; null makes the next call with select
                // put it there.
                currentDC_ = nullptr;
            }
        } else {
            fontCache_.insert(fontCache_.begin(),
                              std::make_unique<TSharedFont>(*this, format, noRecord, dc, pixelHeight));
            current_ = fontCache_.front().get();
            // The constructor has already selected the new font into dc to measure it, so this
            // holds even when select is false.
            currentDC_ = &dc;
        }
    }
    ++current_->UseCount;
    return current_;
}

void TFontManager::FillFontNames(TStrings& list, bool favouritesOnly) const {
    list.Clear();
    // Marks the families already added, so a favourite named twice is listed once and does not
    // come again among the rest.
    std::vector<bool> listed(families_.size());
    for (const AnsiString& favourite : FavouriteFonts) {
        Integer family = FindFamily(favourite);
        if (family < 0 || listed[std::size_t(family)]) continue;
        listed[std::size_t(family)] = true;
        // The object of each row is the family's index, not a font table index, so it becomes
        // stale with the next enumeration.
        list.AddObject(families_[std::size_t(family)]->FaceName, reinterpret_cast<void*>(std::intptr_t(family)));
    }
    if (favouritesOnly) return;
    for (std::size_t f = 0; f < families_.size(); ++f)
        if (!listed[f]) list.AddObject(families_[f]->FaceName, reinterpret_cast<void*>(std::intptr_t(f)));
}

void TFontManager::SortByUsage() {
    // Puts the fonts used most at the front, where SelectFont's search meets them first. Only the
    // owning pointers move, so current_ stays valid.
    std::stable_sort(fontCache_.begin(), fontCache_.end(),
                     [](const auto& a, const auto& b) { return a->UseCount > b->UseCount; });
}

LOGFONT TFontManager::BuildLogFont(TFormatSlots format) const {
    const TRegFont& entry = Entry(format[0]);
    LOGFONT lf;
    // Slot 1 is taken as it is, so the caller must have put the pixel height there.
    lf.lfHeight = format[1];
    // 0 gives the normal weight 400 and 1 gives bold, 700.
    lf.lfWeight = 400 + 300 * format[2];
    lf.lfItalic = Byte(format[3]);
    lf.lfUnderline = Byte(format[6]);
    lf.lfStrikeOut = Byte(format[4]);
    lf.lfCharSet = Byte(entry.OutCharset);
    lf.lfPitchAndFamily = entry.PitchAndFamily;
    lf.lfFaceName = entry.Mapped ? families_[std::size_t(entry.FamilyIndex)]->FaceName
                                 : GetSubstitute(entry.RequestedName, false);
    // A LOGFONT face name has room for 32 characters including the closing zero.
    if (lf.lfFaceName.size() > 31) lf.lfFaceName.resize(31);
    return lf;
}

// ---------------------------------------------------------------------------

Byte PanoseFontKind(const AnsiString& hex) {
    // Ten bytes in hexadecimal are expected; another length or a character that is no hex digit
    // gives 0, no known kind.
    if (hex.size() != 20) return 0;
    std::array<Byte, 10> digits{};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        Integer value = 0;
        for (std::size_t k = 2 * i; k < 2 * i + 2; ++k) {
            const char c = hex[k];
            const Integer digit = c >= '0' && c <= '9'   ? c - '0'
                                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : -1;
            if (digit < 0) return 0;
            value = value * 16 + digit;
        }
        digits[i] = Byte(value);
    }
    // Family type, serif style and proportion (9: monospaced).
    const Byte type = digits[0], serif = digits[1], proportion = digits[3];
    if (type == 3) return FF_SCRIPT | VARIABLE_PITCH;
    if (type == 4 || type == 5) return FF_DECORATIVE | VARIABLE_PITCH;
    if (type != 2) return 0;
    // Proportion is tested before serif style, so a monospaced face is FF_MODERN with or without
    // serifs. Otherwise "02" followed by "0B" has serif style 11 and gives FF_SWISS, while a serif
    // style of 0 or 1 gives 0.
    if (proportion == 9) return FF_MODERN | FIXED_PITCH;
    if (serif >= 2 && serif <= 10) return FF_ROMAN | VARIABLE_PITCH;
    if (serif >= 11) return FF_SWISS | VARIABLE_PITCH;
    return 0;
}

// Lists the codes spanned by the segments of the font's character map, without looking up the
// glyph of each code. hasMap tells whether a map was read or the fallback range was used.
void GetFontCharacters(TInfoContext& dc, std::vector<Integer>& list, bool& hasMap) {
    list.clear();
    hasMap = false;
    std::vector<std::pair<Integer, Integer>> segments;  // start, end
    const LongWord tag = qrv::MakeTableTag('c', 'm', 'a', 'p');
    // The call without a buffer returns only the table's size.
    LongWord size = dc.GetFontData(tag, 0, nullptr, 0);
    if (size != GDI_ERROR && size >= 4) {
        std::vector<Byte> cmap(size);
        dc.GetFontData(tag, 0, cmap.data(), size);
        auto u16 = [&](std::size_t at) -> Integer {
            // Reads big-endian and gives -1 past the end of the table, which the checks below
            // treat as a missing value.
            return at + 2 <= cmap.size() ? Integer((cmap[at] << 8) | cmap[at + 1]) : -1;
        };
        auto u32 = [&](std::size_t at) -> std::int64_t {
            return at + 4 <= cmap.size() ? (std::int64_t(u16(at)) << 16) | u16(at + 2) : -1;
        };
        Integer records = u16(2);
        for (Integer i = 0; i < records; ++i) {
            std::size_t rec = 4 + 8 * std::size_t(i);
            Integer platform = u16(rec), encoding = u16(rec + 2);
            std::int64_t offset = u32(rec + 4);
            if (platform < 0 || encoding < 0 || offset < 0) break;
            // Only the Windows platform's symbol (0) and Unicode (1) maps are considered, and the
            // first one found ends the search, readable or not.
            if (platform != 3 || (encoding != 0 && encoding != 1)) continue;
            std::size_t sub = std::size_t(offset);
            if (u16(sub) == 4) {
                Integer segX2 = u16(sub + 6);
                // In format 4 the end codes start at byte 14, and two bytes of padding separate
                // them from the start codes. With four segments segX2 is 8, so the start codes
                // begin at 16 + 8 = 24.
                std::size_t ends = sub + 14, starts = sub + 16 + std::size_t(std::max(0, segX2));
                if (segX2 > 0 && starts + std::size_t(segX2) <= cmap.size()) {
                    for (Integer s = 0; s < segX2 / 2; ++s)
                        segments.emplace_back(u16(starts + 2 * std::size_t(s)), u16(ends + 2 * std::size_t(s)));
                    hasMap = true;
                }
            }
            break;
        }
    }
    // The second pair plays the part of a real map's closing segment, since the loop below leaves
    // out the last one.
    if (!hasMap) segments = {{0, 255}, {0xFFFF, 0xFFFF}};
    for (std::size_t s = 0; s + 1 < segments.size(); ++s) {
        auto [start, end] = segments[s];
        if ((start < 32 && end < 32) || end == 0xFFFF) continue;
        // Control characters are dropped by starting at 32; codes 128 to 160 and the soft hyphen,
        // 173, are left out as well.
        for (Integer code = std::max(32, start); code <= end; ++code)
            if ((code < 128 || code > 160) && code != 173) list.push_back(code);
    }
}

namespace {

// The pixel height at which a font's character map is read.
constexpr Integer CoverageFontHeight = 16;

// The characters each font covers, sorted; built on first use. A font is
// known by the face name and character set its description asks for, which
// decide the font the system gives: a font table entry's address would not
// do, as a font manager made later can put another font at a freed address.
using TCoverageKey = std::pair<AnsiString, Integer>;
std::map<TCoverageKey, std::vector<Integer>>& CoverageCache() {
    static std::map<TCoverageKey, std::vector<Integer>> cache;
    return cache;
}

}  // namespace

bool FontHasChar(Integer fontIndex, WideChar ch) {
    if (!FontManager || fontIndex < 0) return false;
    const TRegFont& entry = FontManager->Entry(fontIndex);
    auto& cache = CoverageCache();
    TCoverageKey key{entry.GetName(FontManager->Families()), entry.OutCharset};
    auto found = cache.find(key);
    if (found == cache.end()) {
        // The fields not set here come from the default character format, so the answer depends on
        // the font alone and not on bold or italic in the text.
        TCharFormat format = DefaultCharFormat;
        format[csFont] = fontIndex;
        format[csSize] = CoverageFontHeight;
        std::vector<Integer> list;
        bool hasMap = false;
        HFONT font = CreateFontIndirect(FontManager->BuildLogFont(TFormatSlots(format.Slot)));
        if (font) {
            TInfoContext dc;
            dc.SelectFont(font);
            GetFontCharacters(dc, list, hasMap);
            // The font is taken out of the device context first, so that it can be deleted.
            dc.SelectFont(0);
            DeleteFont(font);
        }
        // The binary search below needs the order. The list is kept even when it is empty, so a
        // font is read only once.
        std::sort(list.begin(), list.end());
        found = cache.emplace(std::move(key), std::move(list)).first;
    }
    return std::binary_search(found->second.begin(), found->second.end(), Integer(ch));
}

namespace {

// Reads the family names and style bits of the font at `offset` in a font
// file's bytes; every read is checked against the file's size.
void ReadFontFile(const std::vector<Byte>& file, std::size_t offset, const AnsiString& path,
                  std::vector<TFontFileName>& names, std::vector<TFontFileEntry>& files) {
    // The length is compared with what remains after at, not added to it, so a huge value from the
    // file cannot wrap around and pass.
    auto has = [&](std::size_t at, std::size_t len) { return at <= file.size() && len <= file.size() - at; };
    auto u16 = [&](std::size_t at) -> std::uint32_t { return has(at, 2) ? (file[at] << 8) | file[at + 1] : 0; };
    auto u32 = [&](std::size_t at) -> std::uint32_t { return (u16(at) << 16) | u16(at + 2); };
    if (!has(offset, 12)) return;
    std::uint32_t tables = u16(offset + 4);
    auto findTable = [&](const char* tag, std::size_t& at, std::size_t& length) {
        // Table entries follow the 12-byte header, 16 bytes each, with the offset at byte 8 and
        // the length at byte 12. The search runs from the last entry to the first, and a table
        // reaching past the end of the file counts as not found.
        for (std::uint32_t i = tables; i-- > 0;) {
            std::size_t entry = offset + 12 + 16 * std::size_t(i);
            if (!has(entry, 16)) continue;
            if (std::equal(tag, tag + 4, file.begin() + std::ptrdiff_t(entry))) {
                at = u32(entry + 8);
                length = u32(entry + 12);
                return has(at, length);
            }
        }
        return false;
    };
    std::size_t nameAt = 0, nameLength = 0;
    if (!findTable("name", nameAt, nameLength) || nameLength < 6) return;
    std::uint32_t count = u16(nameAt + 2);
    std::size_t strings = nameAt + u16(nameAt + 4);
    std::vector<AnsiString> local;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t rec = nameAt + 6 + 12 * std::size_t(i);
        if (rec + 12 > nameAt + nameLength) break;
        // Name id 1 is the family name; the other names in the table are skipped.
        if (u16(rec + 6) != 1) continue;
        std::uint32_t platform = u16(rec), length = u16(rec + 8);
        std::size_t at = strings + u16(rec + 10);
        if (!has(at, length)) continue;
        AnsiString name;
        // Unicode and Windows names are UTF-16 big-endian; Macintosh names
        // are 8-bit text in the record's own encoding.
        if (platform == 0 || platform == 3) {
            WideString wide;
            for (std::size_t k = 0; k + 1 < length; k += 2) {
                char16_t c = char16_t(u16(at + k));
                if (c == 0) break;
                wide += c;
            }
            qrv::EncodeUtf8(wide, name);
        } else {
            for (std::size_t k = 0; k < length && file[at + k] != 0; ++k) name += char(file[at + k]);
        }
        // The same family name often comes once per platform and language, and is kept once.
        if (!name.empty() && std::find(local.begin(), local.end(), name) == local.end()) local.push_back(name);
    }
    if (local.empty()) return;
    Integer style = 0;
    std::size_t headAt = 0, headLength = 0;
    // The style flags are at byte 44 of the table. Bit 0 is bold and bit 1 italic, so the style is
    // 0 to 3; without a usable table it stays 0.
    if (findTable("head", headAt, headLength) && headLength >= 46) style = Integer(u16(headAt + 44) & 3);
    for (std::size_t i = local.size(); i-- > 0;) {
        // The index is taken before the push below, so it is that of the entry about to be added.
        // Each name gets a file entry of its own.
        names.push_back({local[i], Integer(files.size())});
        files.push_back({path, style});
    }
}

}  // namespace

// Builds a sorted list of family names in which every family has an entry for each of the four
// styles. Names refer to files by index, so the two lists belong together and files may only grow
// at its end.
void IndexInstalledFontFiles(std::vector<TFontFileName>& names, std::vector<TFontFileEntry>& files) {
    names.clear();
    files.clear();
    std::vector<AnsiString> paths;
    // One file can be installed under several names; each path is read once.
    for (const TInstalledFontFile& f : GetInstalledFontFiles())
        if (std::find(paths.begin(), paths.end(), f.Path) == paths.end()) paths.push_back(f.Path);
    for (const AnsiString& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::vector<Byte> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (file.size() < 12) continue;
        auto u32 = [&](std::size_t at) -> std::uint32_t {
            return at + 4 <= file.size()
                       ? (std::uint32_t(file[at]) << 24) | (file[at + 1] << 16) | (file[at + 2] << 8) | file[at + 3]
                       : 0;
        };
        auto single = [&](std::size_t at) { return u32(at) == 0x00010000 || u32(at) == 0x4F54544F; };  // "OTTO"
        if (single(0)) {
            ReadFontFile(file, 0, path, names, files);
        } else if (u32(0) == 0x74746366) {  // "ttcf"
            // A collection has its number of fonts at byte 8 and their offsets from byte 12, four
            // bytes each. The loop also stops at the end of the file, whatever number is given.
            std::uint32_t fonts = u32(8);
            for (std::uint32_t i = 0; i < fonts && 12 + 4 * std::size_t(i) + 4 <= file.size(); ++i) {
                std::size_t at = u32(12 + 4 * std::size_t(i));
                if (single(at)) ReadFontFile(file, at, path, names, files);
            }
        }
    }
    std::stable_sort(names.begin(), names.end(), [](const TFontFileName& a, const TFontFileName& b) {
        return LocaleCompare(a.Name, b.Name, false) < 0;
    });
    // The groups of equal names are handled from last to first, so names inserted after one group
    // do not shift the groups still to come.
    std::size_t end = names.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && LocaleCompare(names[start - 1].Name, names[end - 1].Name, false) == 0) --start;
        bool present[4] = {};
        Integer lowest = -1;
        for (std::size_t i = start; i < end; ++i) {
            Integer style = files[std::size_t(names[i].File)].Style;
            present[style] = true;
            // The lowest style present supplies the file for the missing ones: a family with
            // styles 0 and 1 gets 2 and 3 with the path of style 0.
            if (lowest < 0 || style < files[std::size_t(lowest)].Style) lowest = names[i].File;
        }
        std::size_t insertAt = end;
        // Copies are needed, since the insertions below move the elements of both lists.
        AnsiString name = names[end - 1].Name;
        AnsiString path = files[std::size_t(lowest)].Path;
        for (Integer style = 0; style < 4; ++style) {
            if (present[style]) continue;
            names.insert(names.begin() + std::ptrdiff_t(insertAt++), {name, Integer(files.size())});
            files.push_back({path, style});
        }
        end = start;
    }
}

// Covers the private use area of the basic plane only, not the supplementary private planes.
bool IsPrivateUseChar(LongWord code) { return code >= 0xE000 && code <= 0xF8FF; }

// Binary search, so UnicodeSubsets must be in ascending order without overlaps. A code in a gap
// between ranges gives the lowest Integer, not -1, and callers have to test for that value.
Integer FindUnicodeRange(LongWord code) {
    int low = 0;
    int high = UnicodeSubsetCount - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        if (code < UnicodeSubsets[mid].First) high = mid - 1;
        else if (code > UnicodeSubsets[mid].Last) low = mid + 1;
        else return mid;
    }
    return static_cast<Integer>(0x80000000u);
}
