// The RTF writer: the document's tables (fonts, colours, styles, lists),
// its information and settings, then the range's sections and paragraphs,
// with character and paragraph formats written against what the reader
// holds at each point.

#include "formats/export/rtf/RtfWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/Field.h"
#include "document/model/TableRow.h"
#include "formats/export/rtf/RTF.h"
#include "formats/export/SaveBuffer.h"
#include "formats/export/WritingContext.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/settings/OptionCatalogue.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "foundation/text/CharClasses.h"
#include "foundation/text/CodePages.h"
#include "foundation/tables/FileFormats.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MulDiv.h"

namespace {

// The 16 basic highlight colours (0x00BBGGRR).
constexpr Integer kBasicHighlights[16] = {
    0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF, 0xFFFFFF,
    0x800000, 0x808000, 0x008000, 0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0,
};

// Each kind the switch knows has its own RTF word and the gaps in the numbers are real. A kind
// without a case, such as 5, falls to the default word, so CharAttr can hand the result straight
// to Ctl without a null check.
const char* UnderlineWord(Integer kind) {
    switch (kind) {
        case 0: return "ulnone";
        case 1: return "ul";
        case 2: return "ulw";
        case 3: return "uldb";
        case 4: return "uld";
        case 6: return "ulth";
        case 7: return "uldash";
        case 9: return "uldashd";
        case 10: return "uldashdd";
        case 11: return "ulwave";
        case 20: return "ulthd";
        case 23: return "ulthdash";
        case 25: return "ulthdashd";
        case 26: return "ulthdashdd";
        case 27: return "ulhwave";
        case 39: return "ulldash";
        case 43: return "ululdbwave";
        default: return "ulthldash";
    }
}

// The type is an index into kWords, which runs from 0 to 27, so type 20 gives brdrwavy. The 255
// test comes first because that value means no border. The null entries 0, 1 and 4 and types past
// the table fall back to the single line brdrs, so the result is never null.
const char* BorderWord(Integer type) {
    static const char* const kWords[] = {
        nullptr,        nullptr,          "brdrth",       "brdrdb",        nullptr,      "brdrhair",
        "brdrdot",      "brdrdash",       "brdrdashd",    "brdrdashdd",    "brdrtriple", "brdrtnthsg",
        "brdrthtnsg",   "brdrtnthtnsg",   "brdrtnthmg",   "brdrthtnmg",    "brdrtnthtnmg", "brdrtnthlg",
        "brdrthtnlg",   "brdrtnthtnlg",   "brdrwavy",     "brdrwavydb",    "brdrdashsm", "brdrdashdotstr",
        "brdremboss",   "brdrengrave",    "brdroutset",   "brdrinset",
    };
    if (type == 255) return "brdrnone";
    if (type >= 0 && type < static_cast<Integer>(std::size(kWords)) && kWords[type] != nullptr) return kWords[type];
    return "brdrs";
}

// Note numbering codes with their suffix after the prefix word.
const char* NoteNumberSuffix(Integer format) {
    // Only the tail of the word is returned, because the same tails follow four prefixes: ar makes
    // ftnnar and aftnnar for the document, sftnnar and saftnnar for a section. A format without a
    // tail gives null, and the callers then write no word.
    switch (format) {
        case nfDecimal: return "ar";
        case nfUpperRoman: return "ruc";
        case nfLowerRoman: return "rlc";
        case nfUpperLetter: return "auc";
        case nfLowerLetter: return "alc";
        case nfSymbols: return "chi";
        default: return nullptr;
    }
}

// The last character code of a paragraph (its mark).
Byte ParEndCode(const TPar* par) {
    // A paragraph without codes counts as ending in a plain paragraph mark. Row and cell limits
    // are found by comparing this result with ccRowEnd and ccCellEnd, so an empty paragraph never
    // ends a cell or a row.
    return par->Codes.Size() > 0 ? par->Codes.Data()[par->Codes.Size() - 1] : Byte(ccParEnd);
}

// Writes one range of one document, through Run. Its central rule is that curChar_ and curPar_
// mirror what a reader holds after the bytes written so far. Format words are written as
// differences against them, so code that writes such a word, or opens or closes a group, must keep
// the mirror in step.
class TRtfWriter {
public:
    // The context, document and buffer are held by reference and must outlive the writer. The
    // option bits are copied once here, so a later change to the context's options is not seen
    // through options_.
    explicit TRtfWriter(TWritingContext& context)
        : c_(context), doc_(context.Doc), out_(context.Buffer), options_(context.Options.Options) {}

    void Run();

private:
    // --- Output primitives ---
    void Raw(const char* text) {
        // Raw adds no delimiter of its own. Text that follows a control word must therefore begin
        // with something that ends the word, such as a brace, a semicolon or a space, or it would
        // be read as part of the word.
        out_.PutBytes(text, static_cast<Integer>(std::strlen(text)));
        pending_ = false;
    }
    void Raw(const AnsiString& text) {
        out_.PutText(text);
        pending_ = false;
    }
    // A control word needs a delimiter only when plain text follows. Ctl records that debt in
    // pending_ and Space pays it later: \b before "abc" becomes "\b abc", while \b before \i stays
    // "\b\i" without a wasted space.
    void Ctl(const char* word) {
        out_.PutByte('\\');
        out_.PutBytes(word, static_cast<Integer>(std::strlen(word)));
        pending_ = true;
    }
    // The longest value, -2147483648, takes 11 characters and the terminator, so 16 are enough.
    // pending_ is left alone: after WordN the delimiter is still owed, now behind the digits.
    void Number(Integer n) {
        char digits[16];
        const int length = std::snprintf(digits, sizeof digits, "%d", n);
        out_.PutBytes(digits, length);
    }
    void WordN(const char* word, Integer n) {
        Ctl(word);
        Number(n);
    }
    // The bare word switches the attribute on and the word with 0 switches it off, so value 1 with
    // "b" gives \b and value 0 gives \b0. Any value other than 0 counts as on.
    void Toggle(const char* word, Integer value) {
        Ctl(word);
        if (value == 0) out_.PutByte('0');
    }
    // Called just before plain characters. The space it writes belongs to the control word and a
    // reader swallows it, so it must not be written when no word is open, or it would show up as
    // text.
    void Space() {
        if (pending_) out_.PutByte(' ');
        pending_ = false;
    }
    // The escape is a fixed four characters, a backslash, an apostrophe and two digits. It ends
    // the word before it and needs no delimiter after it, which is why the debt is cleared. The
    // array has no room for a terminator, so the length is passed.
    void HexEscape(Byte b) {
        char text[4];
        BytesToHexEscapes(&b, text, 1);
        out_.PutBytes(text, 4);
        pending_ = false;
    }
    // With raw set, bytes outside the plain and escaped classes go out as they are instead of as
    // hex escapes. Only the body text of Paragraph passes raw_ here; names, labels and document
    // information pass false.
    void Text8(const Byte* bytes, Integer length, bool raw);
    void Text8(const AnsiString& text) { Text8(reinterpret_cast<const Byte*>(text.data()), static_cast<Integer>(text.size()), false); }
    void WideText(const WideString& text);
    void Destination(const char* word, const AnsiString& text);
    void UnicodeDestination(const char* word, const WideString& text);
    void HexData(const Byte* bytes, Integer length);

    // --- Document parts ---
    void FontTable();
    void ColorTable();
    void Stylesheet();
    void StyleEntry(Integer index, const TStyle& style);
    void ListTable();
    void ListLevel(const TListLevel& level);
    // The picture bullets of the used lists, each once, in list and level
    // order: their place in the list-picture group is their number.
    void CollectListPictures();
    Integer ListPictureIndex(const TShape* shape) const;
    void Information();
    void DateGroup(const char* word, TDateTime time);
    void DocumentSettings();
    void Body();
    void Reset();
    void NoteSeparators();

    // --- Formats ---
    Integer ColorIndex(Integer color) const { return c_.Used.ColorIndex(color); }
    // Writes the words for one slot without looking at or updating curChar_. A caller that writes
    // into running text has to record the value itself, as CharFormatDiff and Paragraph do.
    void CharAttr(int slot, Integer value);
    void CharFormatDiff(const TCharFormat& target, TCharFormat& current, int firstSlot = 0);
    // The slot's value comes from format; against is what the reader holds and matters for
    // switching automatic spacing off. inStylesheet selects the form of the widow control words.
    void ParAttr(int slot, const TParFormat& format, const TParFormat& against, bool inStylesheet);
    void ParFormatDiff(const TParFormat& format, const TParFormat& against, bool inStylesheet);
    void ParProperties(const TParFormat& format);
    void TabStops(Integer table);

    // --- Sections and stories ---
    void SectionProperties(const TSection& section, bool first);
    void HeaderFooters(const TSection& section, bool first);
    void Story(const char* word, const TField* object, bool firstSection);
    void StoryGroup(const char* word, Integer first, Integer last);
    bool StoryEmpty(const TField* object) const;
    bool RangeReachesSectionEnd(const TSection& section) const;

    // --- Paragraphs ---
    void Paragraph(Integer index, Integer start, Integer end);
    void ParagraphLabel(const TPar& par, const TListLevel& level);
    void RowDefinition(Integer index);
    void Borders(const TTableBorder& border);
    bool UndoingGroupAhead(const TContentStream& stream, Integer at, Integer limit, TCharFormat& changed,
                           Integer& undoStart, Integer& undoEnd);
    void SpecialChar(Cardinal code);
    void SectionBreak(Integer index, Cardinal handle);
    void CellEnd(Integer index);
    void ObjectStart(TField* field, const TCharFormat& format);
    void ObjectEnd(TField* field);
    void PendingNote();
    void Picture(const TShape& shape);
    void FloatingShape(const TShape& shape);
    // In raw mode the paragraph end is a backslash and a CR, which delimits itself. Otherwise \par
    // leaves a delimiter pending, and the line end that Paragraph writes next settles it.
    void ParEnd() {
        if (raw_) {
            Raw("\\\r");
        } else {
            Ctl("par");
        }
    }
    bool WritesTables() const { return tablesAsTables_; }

    TWritingContext& c_;
    TDoc& doc_;
    TSaveBuffer& out_;
    Byte options_;
    // True while the last thing written is a control word whose delimiter is still owed. Code that
    // writes to out_ directly must clear it or call Space first.
    bool pending_ = false;
    // Stays false until Run has written the tables, information and settings, so those parts use
    // hex escapes and \par even when the body is raw.
    bool raw_ = false;
    // Set while ListTable runs. TabStops then marks each stop as a list tab, whatever its kind.
    bool inListTable_ = false;
    // Set while the result of a symbol field is being written: text, special characters and notes
    // inside it are dropped. The end of any field clears it.
    bool suppressText_ = false;
    // Decided once in Body. When false, the range lies inside one cell and its paragraphs go out
    // without row definitions and without \intbl.
    bool tablesAsTables_ = true;
    // The reference whose note has not been written yet. The note group has to follow the
    // reference mark, so ObjectStart parks the field here and Paragraph or ObjectEnd writes the
    // note after the mark.
    TField* pendingNote_ = nullptr;
    Integer charStyleBase_ = 0;  // \cs numbers: N default font, N+1 footnote, N+2 endnote reference
    // The character format the reader holds at this point of the stream. If it drifts from the
    // written words, CharFormatDiff leaves out changes the reader needs.
    TCharFormat curChar_{};
    TParFormat curPar_{};
    struct TSavedFormats {
        TCharFormat Char;
        TParFormat Par;
    };
    // A closing brace makes an RTF reader return to the formats it had at the opening one. The
    // mirror is pushed here around groups that change formats and taken back after the brace, so
    // pushes and pops must pair with the braces.
    std::vector<TSavedFormats> stack_;
    // Objects whose start has been written and whose end has not, in opening order. Body and
    // PendingNote close what is left from the back, so inner groups end before outer ones.
    std::vector<TField*> openObjects_;
    // Filled by CollectListPictures before the levels are written. The position in this vector is
    // the number that \levelpicture refers to, so its order must match the written pictures.
    std::vector<const TShape*> listPictures_;
    // The section whose page values were offered as the document-wide ones. Later sections are
    // compared with it. It is null when the range starts outside the main text.
    const TSection* startSection_ = nullptr;
};

// --- Output primitives -------------------------------------------------------------

void TRtfWriter::Text8(const Byte* bytes, Integer length, bool raw) {
    // The class table splits the bytes three ways: runs of class 1 are copied in one piece, class
    // 2 gets a backslash, and the rest is a hex escape or, in raw mode, the byte itself.
    Integer i = 0;
    while (i < length) {
        const Byte cls = RtfCharClasses[bytes[i]];
        if (cls == 1) {
            // The run length covers at least the byte just classified; the loop depends on that to
            // move forward.
            const Integer n = CountPlainChars(bytes + i, length - i);
            Space();
            out_.PutBytes(bytes + i, n);
            i += n;
        } else if (cls == 2) {
            // An escaped byte starts with a backslash, which ends any control word before it. So
            // no Space call is needed, and the debt is cleared.
            out_.PutByte('\\');
            out_.PutByte(bytes[i++]);
            pending_ = false;
        } else if (raw) {
            // A raw byte is ordinary text to the reader, so an owed delimiter must come first,
            // just as before a plain run.
            Space();
            out_.PutByte(bytes[i++]);
        } else {
            HexEscape(bytes[i++]);
        }
    }
}

void TRtfWriter::WideText(const WideString& text) {
    for (const char16_t ch : text) {
        if (ch == u'\\' || ch == u'{' || ch == u'}') {
            out_.PutByte('\\');
            out_.PutByte(static_cast<Byte>(ch));
            pending_ = false;
        } else if (ch == u'\t') {
            Ctl("tab");
        } else if (ch > 127) {
            WordN("u", static_cast<Integer>(ch));
            out_.PutByte('?');
            pending_ = false;
        } else {
            if (ch >= 32) Space();
            out_.PutByte(static_cast<Byte>(ch));
        }
    }
}

// An empty text writes no group at all, so an unset title leaves no trace. The delimiter is
// written explicitly: title and "Report" give {\title Report}.
void TRtfWriter::Destination(const char* word, const AnsiString& text) {
    if (text.empty()) return;
    Raw("{");
    Ctl(word);
    Raw(" ");
    Text8(text);
    Raw("}");
}

void TRtfWriter::UnicodeDestination(const char* word, const WideString& text) {
    if (text.empty()) return;
    const bool wide = std::any_of(text.begin(), text.end(), [](char16_t ch) { return ch > 127; });
    const AnsiString ansi = WideToAnsiCP(text, 1252);
    if (!wide) {
        Destination(word, ansi);
        return;
    }
    Raw("{");
    Ctl("upr");
    Raw("{");
    Ctl(word);
    Raw(" ");
    Text8(ansi);
    Raw("}{");
    Ctl("*");
    Ctl("ud");
    Raw("{");
    Ctl(word);
    Raw(" ");
    WideText(text);
    Raw("}}}");
}

// Hex digits straight into the file buffer in slices that fill its free
// room, so that a large picture needs no second copy of its bytes.
void TRtfWriter::HexData(const Byte* bytes, Integer length) {
    Space();
    char pair[2];
    // For a memory target the digits go out pair by pair. The slicing below relies on a file
    // buffer that can be flushed to make room.
    if (out_.ToMemory()) {
        for (Integer i = 0; i < length; ++i) {
            BytesToHex(bytes + i, pair, 1);
            out_.PutBytes(pair, 2);
        }
        return;
    }
    std::vector<char> slice;
    Integer done = 0;
    while (done < length) {
        // Each byte becomes two digits, so half the free room is the number of bytes that fit: 101
        // free characters take 50 bytes as 100 digits.
        Integer room = out_.FreeRoom() / 2;
        if (room == 0) {
            // With fewer than two characters free the slice would be empty and the loop would
            // never advance. The flush has to leave room for at least one pair.
            out_.Flush();
            room = out_.FreeRoom() / 2;
        }
        const Integer n = std::min(room, length - done);
        slice.resize(static_cast<std::size_t>(n) * 2);
        BytesToHex(bytes + done, slice.data(), n);
        out_.PutBytes(slice.data(), n * 2);
        done += n;
    }
}

// --- Tables of the document ------------------------------------------------------

void TRtfWriter::FontTable() {
    // The number after \f is the font's index in the font manager, the same index a character
    // format stores in csFont. Unused fonts are skipped without renumbering, so the table may have
    // gaps but CharAttr needs no translation.
    Raw("{");
    Ctl("fonttbl");
    for (Integer i = 0; i < static_cast<Integer>(c_.Used.Fonts.size()); ++i) {
        if (!c_.Used.FontUsed(i)) continue;
        // These values stand when there is no font manager: the entry still gets a name and
        // character set, so \f numbers in the text refer to something.
        AnsiString name = "Times New Roman";
        Integer charset = 0;
        Byte kind = 0;
        if (FontManager != nullptr) {
            const TRegFont& entry = FontManager->Entry(i);
            name = entry.GetName(FontManager->Families());
            charset = entry.Charset;
            kind = entry.PitchAndFamily;
            // Charset 1 is the Windows default charset and says nothing about the script. For a
            // mapped font the charset of the family it was mapped to is written instead; the index
            // is checked against the family list first.
            if (charset == 1 && entry.Mapped && entry.FamilyIndex >= 0 &&
                entry.FamilyIndex < static_cast<Integer>(FontManager->Families().size()))
                charset = FontManager->Families()[static_cast<std::size_t>(entry.FamilyIndex)]->Charset;
        }
        Raw("{");
        WordN("f", i);
        // The kind and pitch the font was read with, so that a reader
        // without the font replaces it by one of its kind.
        switch (kind & 0xF0) {
            case FF_ROMAN: Ctl("froman"); break;
            case FF_SWISS: Ctl("fswiss"); break;
            case FF_MODERN: Ctl("fmodern"); break;
            case FF_SCRIPT: Ctl("fscript"); break;
            case FF_DECORATIVE: Ctl("fdecor"); break;
            default: break;
        }
        WordN("fcharset", charset);
        // The low four bits hold the pitch and the high four the kind. A value of 0x12 therefore
        // gives \froman above and \fprq2 here. A default pitch of 0 writes no word.
        if ((kind & 0x0F) == FIXED_PITCH || (kind & 0x0F) == VARIABLE_PITCH) WordN("fprq", kind & 0x0F);
        Raw(" ");
        Text8(name);
        Raw(";}");
    }
    Raw("}");
}

void TRtfWriter::ColorTable() {
    Raw("{");
    Ctl("colortbl");
    // The lone semicolon is entry 0, the automatic colour, which has no components. The loop
    // starts at 1 for that reason, and list positions equal the numbers ColorIndex gives to \cf,
    // \highlight and the rest.
    Raw(";");
    for (std::size_t i = 1; i < c_.Used.Colors.size(); ++i) {
        // Red sits in the lowest byte: 0xFF0000 gives \red0\green0\blue255.
        const auto color = static_cast<Cardinal>(c_.Used.Colors[i]);
        WordN("red", static_cast<Integer>(color & 0xFF));
        WordN("green", static_cast<Integer>((color >> 8) & 0xFF));
        WordN("blue", static_cast<Integer>((color >> 16) & 0xFF));
        Raw(";");
    }
    Raw("}");
}

// Paragraph styles keep their list index as number. The character styles follow directly: with 20
// styles, \cs20 is the default paragraph font, \cs21 the footnote reference and \cs22 the endnote
// reference.
void TRtfWriter::Stylesheet() {
    Raw("{");
    Ctl("stylesheet");
    const Integer count = doc_.Styles ? doc_.Styles->Count() : 0;
    for (Integer i = 0; i < count; ++i) StyleEntry(i, *doc_.Styles->Get(i));
    // ObjectStart and ObjectEnd add to this number when they write note references, so the
    // stylesheet has to be written before the body.
    charStyleBase_ = count;
    Raw("{");
    Ctl("*");
    WordN("cs", count);
    Ctl("additive");
    Raw(" Default Paragraph Font;}");
    const TCharFormat* refs[2] = {&doc_.FootnoteRefFormat, &doc_.EndnoteRefFormat};
    const char* names[2] = {" Footnote Reference;}", " Endnote Reference;}"};
    for (int k = 0; k < 2; ++k) {
        Raw("{");
        Ctl("*");
        WordN("cs", count + 1 + k);
        Ctl("additive");
        WordN("sbasedon", count);
        // Both reference styles are additive, so only the slots they define are written and the
        // others come from the surrounding text.
        for (int slot = 0; slot < CharFormatSlotCount; ++slot)
            if ((*refs[k])[slot] != UndefinedAttr) CharAttr(slot, (*refs[k])[slot]);
        Raw(names[k]);
    }
    Raw("}");
}

void TRtfWriter::StyleEntry(Integer index, const TStyle& style) {
    Raw("{");
    // Style 0 gets no number, because an entry without one is style 0 to an RTF reader.
    if (index > 0) WordN("s", index);
    if (style.HotKey != 0) {
        Raw("{");
        Ctl("*");
        Ctl("keycode");
        Raw(" ");
        // The low byte holds the modifiers, 1 for Shift, 2 for Alt and 4 for Ctrl; the next byte
        // holds the key code.
        const Integer modifiers = style.HotKey & 0xFF;
        if (modifiers & 1) Ctl("shift");
        if (modifiers & 4) Ctl("ctrl");
        if (modifiers & 2) Ctl("alt");
        const Integer key = (style.HotKey >> 8) & 0xFF;
        // 0x70 to 0x87 are the Windows codes of F1 to F24, and subtracting 111 gives the number:
        // 0x70 is 112, so \fn1. Other keys are written as a character.
        if (key >= 0x70 && key <= 0x87) {
            WordN("fn", key - 111);
        } else {
            Raw(" ");
            const Byte b = static_cast<Byte>(key);
            Text8(&b, 1, false);
        }
        Raw("}");
    }
    if (style.BaseStyle >= 0) WordN("sbasedon", style.BaseStyle);
    // A style that names no successor is followed by itself.
    WordN("snext", style.NextStyle >= 0 ? style.NextStyle : index);
    TCharFormat charFormat;
    TParFormat parFormat;
    // RTF entries do not inherit through \sbasedon: a reader expects the full result in each
    // entry. So the effective formats are written here, reduced to what differs from the defaults.
    style.GetEffectiveFormats(&charFormat, &parFormat, 0);
    for (int slot = 0; slot < CharFormatSlotCount; ++slot)
        if (charFormat[slot] != UndefinedAttr && charFormat[slot] != DefaultCharFormat[slot]) CharAttr(slot, charFormat[slot]);
    // Level 9 is body text and needs no word, and a heading's level follows from its style. It
    // must go here, because ParAttr recognises a heading by psStyle, which the next line clears.
    if (parFormat[psOutlineLevel] == 9 || style.IsHeading()) parFormat[psOutlineLevel] = UndefinedAttr;
    parFormat[psStyle] = UndefinedAttr;
    for (int slot = 0; slot < ParFormatSlotCount; ++slot)
        if (parFormat[slot] == DefaultParFormat[slot]) parFormat[slot] = UndefinedAttr;
    ParFormatDiff(parFormat, DefaultParFormat, true);
    // The words before this group hold the effective format and cannot tell inherited values from
    // the style's own. This ignorable group repeats the attributes the style itself sets, taken
    // from its own formats instead of the merged ones.
    Raw("{");
    Ctl("*");
    Ctl("stloverrides");
    for (int slot = 0; slot < CharFormatSlotCount; ++slot)
        if (style.CharFormat[slot] != UndefinedAttr) CharAttr(slot, style.CharFormat[slot]);
    TParFormat own = style.ParFormat;
    // The style slot would put an \s word inside the definition of another style.
    own[psStyle] = UndefinedAttr;
    ParFormatDiff(own, DefaultParFormat, true);
    Raw("} ");
    AnsiString name = style.StoredName.empty() ? style.DisplayName : style.StoredName;
    if (style.UsesLowerCaseName())
        std::transform(name.begin(), name.end(), name.begin(), [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); });
    Text8(name);
    Raw(";}");
}

void TRtfWriter::CollectListPictures() {
    listPictures_.clear();
    for (Integer i = 0; i < doc_.Lists.Count(); ++i) {
        // A number of 0 marks a list that the written range does not use. The same test guards
        // both loops of ListTable, so a picture is never stored for a list that is left out.
        if (c_.Used.ListNumbers[static_cast<std::size_t>(i)] == 0) continue;
        const TAutoList& list = *doc_.Lists.Get(i);
        // A simple list has one level. ListTable limits its loop the same way, so pictures on
        // further levels are neither collected nor referred to.
        const int levels = list.SingleLevel ? 1 : ListLevelCount;
        for (int l = 0; l < levels; ++l) {
            const TShape* picture = list.Levels[l].PictureBullet;
            // Shapes are compared by address. A bullet shared by several levels is stored once and
            // keeps the number of its first use.
            if (picture != nullptr && ListPictureIndex(picture) < 0) listPictures_.push_back(picture);
        }
    }
}

// Gives -1 for a shape that was not collected; ListLevel then leaves \levelpicture out.
Integer TRtfWriter::ListPictureIndex(const TShape* shape) const {
    const auto found = std::find(listPictures_.begin(), listPictures_.end(), shape);
    return found == listPictures_.end() ? -1 : static_cast<Integer>(found - listPictures_.begin());
}

void TRtfWriter::ListTable() {
    // The flag must be down again before the body is written, or every ordinary tab stop there
    // would be marked as a list tab.
    inListTable_ = true;
    Raw("{");
    Ctl("*");
    Ctl("listtable");
    // ListLevel asks for picture numbers, so the collection must be complete before the first
    // level is written.
    CollectListPictures();
    if (!listPictures_.empty()) {
        Raw("{");
        Ctl("*");
        Ctl("listpicture");
        for (const TShape* picture : listPictures_) {
            Raw("{");
            Ctl("*");
            Ctl("shppict");
            Picture(*picture);
            Raw("}");
        }
        Raw("}");
    }
    for (Integer i = 0; i < doc_.Lists.Count(); ++i) {
        const Integer number = c_.Used.ListNumbers[static_cast<std::size_t>(i)];
        if (number == 0) continue;
        const TAutoList& list = *doc_.Lists.Get(i);
        Raw("{");
        Ctl("list");
        if (list.SingleLevel) Ctl("listsimple");
        const int levels = list.SingleLevel ? 1 : ListLevelCount;
        for (int l = 0; l < levels; ++l) ListLevel(list.Levels[l]);
        // The list with number 1 gets id 65536. The override table below repeats the same sum, and
        // that is how an override finds its list; both must change together.
        WordN("listid", 65535 + number);
        Raw("}");
    }
    Raw("}{");
    Ctl("*");
    Ctl("listoverridetable");
    // One override per used list, without changed levels. Paragraphs refer to the \ls number of
    // the override and not to the list id, so a list without an override could not be used by the
    // text.
    for (Integer i = 0; i < doc_.Lists.Count(); ++i) {
        const Integer number = c_.Used.ListNumbers[static_cast<std::size_t>(i)];
        if (number == 0) continue;
        Raw("{");
        Ctl("listoverride");
        WordN("listid", 65535 + number);
        WordN("listoverridecount", 0);
        WordN("ls", number);
        Raw("}");
    }
    Raw("}");
    inListTable_ = false;
}

// Serves both kinds of list. It writes the numbering first, then the character format and last the
// indents and tabs, compared with the paragraph defaults.
void TRtfWriter::ListLevel(const TListLevel& level) {
    Raw("{");
    Ctl("listlevel");
    WordN("levelstartat", level.Start);
    WordN("levelnfc", level.NumberFormat);
    if (level.PictureBullet != nullptr) {
        const Integer picture = ListPictureIndex(level.PictureBullet);
        if (picture >= 0) WordN("levelpicture", picture);
    }
    WordN("leveljc", level.Alignment);
    Raw("{");
    Ctl("leveltext");
    Raw(" ");
    const WideString& text = level.LevelText;
    // The level text begins with its length as one byte, so longer texts are counted as 255. For a
    // placeholder of level 0 and a dot the group reads \'02\'00. with a closing semicolon.
    HexEscape(static_cast<Byte>(std::min<std::size_t>(text.size(), 255)));
    Integer firstAt[ListLevelCount];
    std::fill(std::begin(firstAt), std::end(firstAt), 0);
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char16_t ch = text[k];
        // Codes below 32 are placeholders for the number of the level with that index. Their
        // position is noted from 1, so that 0 can mean not present: level 0, dot, level 1 gives
        // positions 1 and 3.
        if (ch < 32) {
            HexEscape(static_cast<Byte>(ch));
            if (ch < ListLevelCount && firstAt[ch] == 0) firstAt[ch] = static_cast<Integer>(k) + 1;
        } else if (ch == u'\\' || ch == u'{' || ch == u'}') {
            // The added backslash is not part of the text. Length and positions count the
            // characters of LevelText, not the bytes written.
            out_.PutByte('\\');
            out_.PutByte(static_cast<Byte>(ch));
            pending_ = false;
        } else if (ch <= 127) {
            Space();
            out_.PutByte(static_cast<Byte>(ch));
        } else {
            WordN("u", static_cast<Integer>(static_cast<int16_t>(ch)));
            Raw(" ?");
        }
    }
    Raw(";}{");
    Ctl("levelnumbers");
    // Positions go out in level order, not in text order, and a level that appears twice is listed
    // at its first place.
    for (Integer at : firstAt)
        if (at > 0) HexEscape(static_cast<Byte>(at));
    Raw(";}");
    WordN("levelfollow", level.Follower);
    if (level.LegalNumbering) Ctl("levellegal");
    if (level.NoRestart) Ctl("levelnorestart");
    for (int slot = 0; slot < CharFormatSlotCount; ++slot)
        if (level.CharFormat[slot] != UndefinedAttr) CharAttr(slot, level.CharFormat[slot]);
    TParFormat parFormat = level.ParFormat;
    MergeUndefinedParAttrs(parFormat, DefaultParFormat);
    ParFormatDiff(parFormat, DefaultParFormat, false);
    Raw("}");
}

void TRtfWriter::DateGroup(const char* word, TDateTime time) {
    // Zero stands for a time that was never set and leaves the group out. The milliseconds decoded
    // below are dropped, since seconds are the finest unit written.
    if (time == 0) return;
    Word y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDate(time, y, mo, d);
    DecodeTime(time, h, mi, s, ms);
    Raw("{");
    Ctl(word);
    WordN("yr", y);
    WordN("mo", mo);
    WordN("dy", d);
    WordN("hr", h);
    WordN("min", mi);
    WordN("sec", s);
    Raw("}");
}

void TRtfWriter::Information() {
    Raw("{");
    Ctl("*");
    Ctl("generator");
    Raw(" Quorvane Word Processor 4.0.2.2;}{");
    Ctl("info");
    const bool safeCopy = doc_.Flag(sfWritingSafeCopy);
    // A safe copy has a file name and format of its own, so the document's real name and format
    // are stored with it. Both groups are ignorable for readers that do not know them.
    if (safeCopy) {
        Raw("{");
        Ctl("*");
        Ctl("autosavedorigname");
        Raw(" ");
        Text8(c_.Options.OriginalName.empty() ? doc_.FileName : c_.Options.OriginalName);
        Raw("}{");
        Ctl("*");
        Ctl("autosavedorigfmt");
        Raw(" ");
        Text8(FormatName(doc_.FormatIndex));
        Raw("}");
    }
    const TDocProps& props = doc_.Props;
    // Dates and names that repeat another entry are left out: the last author when it equals the
    // author, the change time when it equals the creation time.
    if (props.LastAuthor != props.Author) UnicodeDestination("operator", props.LastAuthor);
    DateGroup("creatim", props.CreationTime);
    if (props.ModificationTime != props.CreationTime) DateGroup("revtim", props.ModificationTime);
    DateGroup("printim", props.PrintTime);
    UnicodeDestination("title", props.Title);
    UnicodeDestination("subject", props.Subject);
    UnicodeDestination("author", props.Author);
    UnicodeDestination("keywords", props.Keywords);
    UnicodeDestination("doccomm", props.Comments);
    // The Rizuda Zida is saved as a copy and still keeps its caret.
    const bool keepCaret = (Options.LoadSave.Flags & kLoadSaveKeepCaret) != 0 && (options_ & soCopy) == 0;
    if (safeCopy || keepCaret || doc_.Flag(sfRizudaZida)) {
        // While a header or footer is being edited the caret is inside that story, so the position
        // it had before is stored instead. Zero parts are omitted, which means a missing word
        // reads as 0.
        const TDocPosition& caret = doc_.EditedHeaderFooter != nullptr ? doc_.CaretBeforeHeaderFooter : doc_.Caret;
        if (caret.Par > 0) WordN("dskparnr", caret.Par);
        if (caret.Offset > 0) WordN("dskcharnr", caret.Offset);
    }
    if (c_.StoresWritingTarget()) {
        const TWritingTarget& target = doc_.WritingTarget;
        WordN("wrttargtype", target.Kind);
        WordN("wrttarg", target.Target);
        WordN("wrttargrelto", target.RelativeTo);
    }
    // The sentinel marks that no selection kind was given. It needs a value of its own because the
    // valid kinds are plain numbers.
    if (c_.Options.SavedSelection != NoSavedSelection) WordN("tblseltype", c_.Options.SavedSelection);
    Raw("}");
}

void TRtfWriter::DocumentSettings() {
    const Integer zoom = doc_.ZoomPercent;
    const Byte mode = doc_.ZoomMode;
    // Settings equal to the RTF defaults are not written: 100 percent here, 720 twips for the tab
    // interval and 360 for the hyphenation zone further down.
    if (zoom != 100) WordN("viewscale", zoom);
    if (mode == zmPageWidth) WordN("viewzk", 2);
    else if (mode == zmTextWidth) WordN("viewzk", 3);
    else if (mode == zmWholePage || mode == zmTwoPages) WordN("viewzk", 1);
    if (doc_.DefaultTabInterval != 720) WordN("deftab", doc_.DefaultTabInterval);
    Ctl("htmautsp");
    Ctl("useltbaln");
    Ctl("alntblind");
    // The document-wide note words are taken from the first section of the document, even when the
    // written range starts in a later one. SectionProperties writes the section's own words
    // besides.
    const TSection* first = doc_.Sections.Count() > 0 ? doc_.Sections.Get(0) : nullptr;
    if (first != nullptr) {
        const TNoteSettings& f = first->Footnotes;
        if (f.Position == npBottomOfPage) Ctl("ftnbj");
        else if (f.Position == npBeneathText) Ctl("ftntj");
        // The null test covers formats without an RTF word; the reader then uses its own default
        // numbering.
        if (const char* suffix = NoteNumberSuffix(f.NumberFormat)) Ctl(("ftnn" + AnsiString(suffix)).c_str());
        if (f.StartNumber != 1) WordN("ftnstart", f.StartNumber);
        if (f.Restart == nrEachSection) Ctl("ftnrestart");
        else if (f.Restart == nrEachPage) Ctl("ftnrstpg");
    }
    if (doc_.HyphenationOptions & 2) WordN("hyphauto", 1);
    // The two bits work in opposite directions: bit 2 switches automatic hyphenation on by a word,
    // while bit 1, capitals, is the RTF default and needs a word only when it is missing.
    if ((doc_.HyphenationOptions & 1) == 0) WordN("hyphcaps", 0);
    if (doc_.HyphenationZone != 360) WordN("hyphhotz", doc_.HyphenationZone);
    if (doc_.HyphenationLimit != 0) WordN("hyphconsec", doc_.HyphenationLimit);
    if (first != nullptr) {
        const TNoteSettings& e = first->Endnotes;
        if (e.Position == npEndOfSection) Ctl("aendnotes");
        else if (e.Position == npEndOfDocument) Ctl("aenddoc");
        if (const char* suffix = NoteNumberSuffix(e.NumberFormat)) Ctl(("aftnn" + AnsiString(suffix)).c_str());
        if (e.StartNumber != 1) WordN("aftnstart", e.StartNumber);
        if (e.Restart == nrEachSection) Ctl("aftnrestart");
    }
}

// --- Formats --------------------------------------------------------------------------

void TRtfWriter::CharAttr(int slot, Integer v) {
    // Some slots need more than one word, and some values are converted to RTF units. A slot
    // without a case writes nothing.
    switch (slot) {
        case csFont: WordN("f", v); break;
        case csSize: WordN("fs", v); break;
        case csBold: Toggle("b", v); break;
        case csItalic: Toggle("i", v); break;
        case csStrike: Toggle("strike", v); break;
        case csDoubleStrike: WordN("striked", v); break;
        case csUnderline: Ctl(UnderlineWord(v)); break;
        case csUnderlineColor: WordN("ulc", ColorIndex(v)); break;
        // The style slot produces no word. The \cs words in the text come from ObjectStart and
        // ObjectEnd for note references and marks.
        case csCharStyle: break;
        case csSmallCaps: Toggle("scaps", v); break;
        case csAllCaps: Toggle("caps", v); break;
        case csShadow: Toggle("shad", v); break;
        case csOutline: Toggle("outl", v); break;
        case csEmboss: Toggle("embo", v); break;
        case csEngrave: Toggle("impr", v); break;
        case csColor: WordN("cf", ColorIndex(v)); break;
        case csHighlight: {
            // Shading and its foreground are reset first, so a background left by earlier text
            // does not mix with the new one.
            WordN("chshdng", 0);
            WordN("chcfpat", 0);
            const bool basic = v == AutoColor || std::find(std::begin(kBasicHighlights), std::end(kBasicHighlights), v) !=
                                                     std::end(kBasicHighlights);
            // \highlight is limited to the basic colours, so 0x00FF00 or the automatic colour uses
            // it and clears \chcbpat. Any other colour, such as 0x123456, goes out as character
            // shading through \chcbpat.
            if (basic) {
                WordN("chcbpat", 0);
                WordN("highlight", ColorIndex(v));
            } else {
                WordN("chcbpat", ColorIndex(v));
            }
            break;
        }
        case csScript: Ctl(v == 1 ? "super" : v == 2 ? "sub" : "nosupersub"); break;
        case csScale: WordN("charscalex", v); break;
        case csSpacing:
            // The spacing is in twips. \expnd wants quarter points and \expndtw twips, so 20 twips
            // give \expnd4\expndtw20. The division drops the rest, 3 twips give \expnd0, and the
            // second word keeps the exact value.
            WordN("expnd", v * 4 / 20);
            WordN("expndtw", v);
            break;
        case csOffset:
            if (v < 0) WordN("dn", -2 * v);
            else WordN("up", 2 * v);
            break;
        case csKerning: WordN("kerning", v); break;
        case csLanguage: WordN("lang", v); break;
        default: break;
    }
}

// An undefined target slot means "no opinion" and leaves the reader's value. current is updated
// slot by slot, so after the call it again describes the reader; callers normally pass curChar_
// itself.
void TRtfWriter::CharFormatDiff(const TCharFormat& target, TCharFormat& current, int firstSlot) {
    for (int slot = firstSlot; slot < CharFormatSlotCount; ++slot) {
        if (target[slot] == UndefinedAttr || target[slot] == current[slot]) continue;
        CharAttr(slot, target[slot]);
        current[slot] = target[slot];
    }
}

void TRtfWriter::TabStops(Integer table) {
    // No tab manager or no such table writes nothing, which is also what a paragraph without tabs
    // of its own needs.
    const TTabTable* tabs = TabManager != nullptr ? TabManager->Table(table) : nullptr;
    if (tabs == nullptr) return;
    for (Integer i = 0; i < tabs->Count(); ++i) {
        Integer position = 0, kind = 0, leader = 0;
        UnpackTabStop(tabs->Stop(i), position, kind, leader);
        if (inListTable_) Ctl("jclisttab");
        // A bar tab has a word of its own that carries the position, so alignment, leader and \tx
        // do not apply.
        if (kind == tkBar) {
            WordN("tb", position);
            continue;
        }
        if (kind == tkCentre) Ctl("tqc");
        else if (kind == tkRight) Ctl("tqr");
        else if (kind == tkDecimal) Ctl("tqdec");
        else if (kind == tkList && !inListTable_) Ctl("jclisttab");
        // \tx finishes a stop, and the words before it describe that stop. Kind and leader must
        // therefore come first, as in \tqr\tldot\tx5040.
        if (leader == 1) Ctl("tldot");
        else if (leader == 2) Ctl("tlhyph");
        else if (leader == 3) Ctl("tlul");
        WordN("tx", position);
    }
}

void TRtfWriter::ParAttr(int slot, const TParFormat& f, const TParFormat& against, bool inStylesheet) {
    const Integer v = f[slot];
    switch (slot) {
        case psFirstIndent: WordN("fi", v); break;
        case psLeftIndent: WordN("li", v); break;
        case psLineSpacing:
            // \sl has no meaning without \slmult, so both go out together, and an undefined mode
            // counts as 0. The mode slot alone writes nothing.
            WordN("sl", v);
            WordN("slmult", f[psLineSpacingMode] == UndefinedAttr ? 0 : f[psLineSpacingMode]);
            break;
        case psLineSpacingMode: break;  // with the line spacing
        case psRightIndent: WordN("ri", v); break;
        case psAlignment:
            // A value outside 0 to 3 writes no word and the reader keeps its alignment.
            if (v >= 0 && v <= 3) Ctl(v == 0 ? "ql" : v == 1 ? "qc" : v == 2 ? "qr" : "qj");
            break;
        case psKeepWithNext: Ctl(v ? "keepn" : "keepnoff"); break;
        case psKeepTogether: Ctl(v ? "keep" : "keepoff"); break;
        case psPageBreakBefore: Ctl(v ? "pagebb" : "pagebboff"); break;
        case psWidowControl:
            if (inStylesheet) {
                Ctl(v ? "widctlpar" : "nowidctlpar");
            } else {
                Ctl("nowidctlpar");
                if (v) Ctl("widctlpar");
            }
            break;
        case psNoHyphenation:
            // The slot says "no hyphenation" and the RTF word says "hyphenate", so a set value
            // gives \hyphpar0 and a cleared one the bare word.
            if (v) WordN("hyphpar", 0);
            else Ctl("hyphpar");
            break;
        case psSpaceBefore:
        case psSpaceAfter: {
            const bool before = slot == psSpaceBefore;
            if (v == AutoParSpacing) {
                // Readers that do not know automatic spacing use the 280 twips, 14 points; the
                // others follow the word behind it.
                WordN(before ? "sb" : "sa", 280);
                WordN(before ? "sbauto" : "saauto", 1);
            } else {
                WordN(before ? "sb" : "sa", v);
                // A number alone would not end automatic spacing in the reader, so it is switched
                // off when that is what the reader held.
                if (against[slot] == AutoParSpacing) WordN(before ? "sbauto" : "saauto", 0);
            }
            break;
        }
        case psContextualSpacing: Toggle("contextualspace", v); break;
        case psNoLineNumbers: Toggle("noline", v); break;
        case psStyle: WordN("s", v); break;
        case psOutlineLevel: {
            const Integer style = f[psStyle];
            // The style index is checked before use, since the slot may be undefined or point past
            // the list. For a heading style the level is left to the style; other paragraphs state
            // it.
            const TStyle* s = doc_.Styles && style >= 0 && style < doc_.Styles->Count() ? doc_.Styles->Get(style) : nullptr;
            if (s == nullptr || !s->IsHeading()) WordN("outlinelevel", v);
            break;
        }
        case psTabTable: TabStops(v); break;
        case psList: {
            // A list that the range does not use, or no list at all, gives no number and no \ls.
            // The text then never refers to an override missing from the list tables.
            const Integer number = c_.Used.ListNumber(doc_, v);
            if (number > 0) WordN("ls", number);
            break;
        }
        case psListLevel: WordN("ilvl", v); break;
        case psTableLevel:
            if (WritesTables() && v > 0) Ctl("intbl");
            break;
        case psCollapsed:
            if (v > 0) Ctl("collapsedh");
            break;
        default: break;
    }
}

// Does not update the reader's state; ParProperties does that after the call. Line spacing is
// compared as a pair, so the same 240 with the mode changed from 0 to 1 still writes
// \sl240\slmult1.
void TRtfWriter::ParFormatDiff(const TParFormat& f, const TParFormat& against, bool inStylesheet) {
    for (int slot = 0; slot < ParFormatSlotCount; ++slot) {
        if (slot == psLineSpacingMode) continue;
        const bool differs = slot == psLineSpacing
                                 ? (f[psLineSpacing] != against[psLineSpacing] ||
                                    f[psLineSpacingMode] != against[psLineSpacingMode]) &&
                                       f[psLineSpacing] != UndefinedAttr
                                 : f[slot] != UndefinedAttr && f[slot] != against[slot];
        if (differs) ParAttr(slot, f, against, inStylesheet);
    }
}

// The paragraph's own words against the reader's state: only the
// differences, unless starting over from \pard is shorter or the only way
// to switch an attribute off.
void TRtfWriter::ParProperties(const TParFormat& f) {
    TParFormat target = f;
    // Done before the counting, so that the comparison, the written words and the remembered state
    // agree that there is no table here.
    if (!WritesTables()) target[psTableLevel] = 0;
    int fromCurrent = 0;
    int fromDefault = 0;
    // Each differing slot counts as one. With five differences from the reader's state and two
    // from the defaults, \pard and two attributes are shorter than five changes.
    for (int slot = 0; slot < ParFormatSlotCount; ++slot) {
        fromCurrent += target[slot] != curPar_[slot];
        fromDefault += target[slot] != DefaultParFormat[slot];
    }
    // Slots that pass from set to 0. ParAttr writes nothing for a list or table level of 0, for
    // example, so \pard is what ends them.
    const auto toZero = [&](int slot) { return curPar_[slot] != 0 && target[slot] == 0; };
    // The tab test is there because \tx adds stops and cannot take any away: a changed table needs
    // a fresh start unless the reader held -1, no table. The collapsed state likewise has no word
    // that ends it, so it forces a restart in the paragraph after it.
    const bool restart = fromCurrent > fromDefault || toZero(psList) || toZero(psKeepWithNext) ||
                         toZero(psKeepTogether) || toZero(psPageBreakBefore) || toZero(psContextualSpacing) ||
                         toZero(psTableLevel) || (curPar_[psNoLineNumbers] != 1 && target[psNoLineNumbers] == 1) ||
                         (curPar_[psOutlineLevel] != 9 && target[psOutlineLevel] == 9) ||
                         (curPar_[psTabTable] != target[psTabTable] && curPar_[psTabTable] != -1) ||
                         curPar_[psCollapsed] > 0;
    if (restart) {
        Ctl("pard");
        // \pard changes what the reader holds, so the mirror must follow before the difference is
        // taken.
        curPar_ = DefaultParFormat;
    }
    ParFormatDiff(target, curPar_, false);
    curPar_ = target;
}

// --- Sections and stories ---------------------------------------------------------

bool TRtfWriter::RangeReachesSectionEnd(const TSection& section) const {
    // The end may stop just before the last mark: in a last paragraph of length 10, mark included,
    // offset 9 is enough. The user then has all the text of the section, and its layout goes
    // along.
    const TDocRange& range = c_.Options.Range;
    if (range.End.Par > section.LastPar) return true;
    return range.End.Par == section.LastPar && range.End.Offset >= doc_.GetParLength(section.LastPar) - 1;
}

// The first section states its page in the document-wide words, later ones in section words.
void TRtfWriter::SectionProperties(const TSection& s, bool first) {
    const TPageParams& p = s.PageParams;
    // Later sections are compared with the first written one, not with the one before them,
    // because \sectd returns a reader to the document's values.
    const TPageParams& base = startSection_ != nullptr ? startSection_->PageParams : p;
    struct TPageWord {
        Integer TPageParams::*Field;
        const char* DocWord;
        const char* SectWord;
    };
    static const TPageWord kWords[] = {
        {&TPageParams::PageWidth, "paperw", "pgwsxn"},    {&TPageParams::PageHeight, "paperh", "pghsxn"},
        {&TPageParams::LeftMargin, "margl", "marglsxn"},  {&TPageParams::RightMargin, "margr", "margrsxn"},
        {&TPageParams::TopMargin, "margt", "margtsxn"},   {&TPageParams::BottomMargin, "margb", "margbsxn"},
    };
    for (const TPageWord& w : kWords) {
        const Integer v = p.*w.Field;
        // In the first section zero means not set and is skipped. Later a value is written when it
        // differs: with a document width of 12240, a section of 12240 writes nothing and one of
        // 15840 gives \pgwsxn15840.
        if (first ? v != 0 : v != base.*w.Field) WordN(first ? w.DocWord : w.SectWord, v);
    }
    if (p.Landscape) Ctl("lndscpsxn");
    if (first && p.MirrorMargins) Ctl("margmirror");
    if (p.HeaderDistance != 720) WordN("headery", p.HeaderDistance);
    if (p.FooterDistance != 720) WordN("footery", p.FooterDistance);
    if (first && p.DifferentOddEven) Ctl("facingp");
    if (p.DifferentFirstPage) Ctl("titlepg");
    if (!p.NoEndnotes) Ctl("endnhere");
    static const char* const kPageNumbers[] = {"pgndec", "pgnlcltr", "pgnucltr", "pgnlcrm", "pgnucrm"};
    Ctl(s.PageNumberFormat <= 4 ? kPageNumbers[s.PageNumberFormat] : "pgnlcltr");
    // One reserved start value means that numbering runs on from the section before. The other
    // branch restarts it and names the first number.
    if (s.PageNumberStart == ContinuePageNumbers) {
        Ctl("pgncont");
    } else {
        Ctl("pgnrestart");
        WordN("pgnstarts", s.PageNumberStart);
    }
    const TSectionFormat& f = s.Format;
    if (f.ColumnCount > 1) {
        WordN("cols", f.ColumnCount);
        if (f.ColumnSpacing != 720) WordN("colsx", f.ColumnSpacing);
        if (!f.EqualColumns) {
            // The column array has a fixed size, so the loop stops at its end even if the count is
            // larger. The last column has no space after it and gets no \colsr.
            for (Integer i = 0; i < f.ColumnCount && i < MaxSectionColumns; ++i) {
                WordN("colno", i + 1);
                WordN("colw", f.Columns[i].Width);
                if (i + 1 < f.ColumnCount) WordN("colsr", f.Columns[i].SpaceAfter);
            }
        }
        if (f.LineBetween) Ctl("linebetcol");
    }
    HeaderFooters(s, first);
    const TNoteSettings& fn = s.Footnotes;
    if (fn.Position == npBottomOfPage) Ctl("sftnbj");
    else if (fn.Position == npBeneathText) Ctl("sftntj");
    WordN("sftnstart", fn.StartNumber);
    Ctl(fn.Restart == nrContinuous ? "sftnrstcont" : fn.Restart == nrEachSection ? "sftnrestart" : "sftnrstpg");
    if (const char* suffix = NoteNumberSuffix(fn.NumberFormat)) Ctl(("sftnn" + AnsiString(suffix)).c_str());
    const TNoteSettings& en = s.Endnotes;
    WordN("saftnstart", en.StartNumber);
    if (en.Restart == nrContinuous) Ctl("saftnrstcont");
    else if (en.Restart == nrEachSection) Ctl("saftnrestart");
    if (const char* suffix = NoteNumberSuffix(en.NumberFormat)) Ctl(("saftnn" + AnsiString(suffix)).c_str());
    if (p.LineNumberCountBy > 0) {
        WordN("linemod", p.LineNumberCountBy);
        if (p.LineNumberDistance != 0) WordN("linex", p.LineNumberDistance);
        if (p.LineNumberStart > 1) WordN("linestarts", p.LineNumberStart);
        if (p.LineNumberRestart == lnRestartEachSection) Ctl("linerestart");
        else if (p.LineNumberRestart == lnContinuous) Ctl("linecont");
    }
    // Written under the same condition as the headers and footers: a section cut off by the end of
    // the range has neither.
    if (RangeReachesSectionEnd(s)) Ctl("sectfullsaved");
}

bool TRtfWriter::StoryEmpty(const TField* object) const {
    // A story without paragraphs of its own counts as empty. So does one that the document reports
    // as empty, unless the first paragraph carries flag 0x0001.
    Integer first = 0, last = 0;
    if (!doc_.GetHeaderFooterSpan(object, first, last)) return true;
    return doc_.IsHeaderFooterEmpty(object) && (doc_.Par(first)->Flags & 0x0001) == 0;
}

void TRtfWriter::HeaderFooters(const TSection& s, bool first) {
    // A range that ends inside the section takes only text; its headers and footers stay behind.
    if (!RangeReachesSectionEnd(s)) return;
    // Without an even story the odd one goes out under the plain word and serves all pages. With
    // one, the odd story uses the right-hand word and the even story the left-hand word. The
    // first-page story is independent of that choice.
    const auto one = [&](const char* plain, const char* odd, const char* even, const char* firstPage, int evenSlot,
                         int oddSlot, int firstSlot) {
        const TField* evenObject = s.HeaderFooters[evenSlot];
        // Empty stories are dropped only in the first section. In a later section an absent header
        // means that the previous one continues, so an empty one has to be written to replace it.
        if (evenObject == nullptr || (first && StoryEmpty(evenObject))) {
            Story(plain, s.HeaderFooters[oddSlot], first);
        } else {
            Story(odd, s.HeaderFooters[oddSlot], first);
            Story(even, evenObject, first);
        }
        Story(firstPage, s.HeaderFooters[firstSlot], first);
    };
    one("header", "headerr", "headerl", "headerf", hfEvenHeader, hfOddHeader, hfFirstHeader);
    one("footer", "footerr", "footerl", "footerf", hfEvenFooter, hfOddFooter, hfFirstFooter);
}

void TRtfWriter::Story(const char* word, const TField* object, bool firstSection) {
    if (object == nullptr) return;
    if (firstSection && StoryEmpty(object)) return;
    Integer first = 0, last = 0;
    if (!doc_.GetHeaderFooterSpan(object, first, last)) return;
    StoryGroup(word, first, last);
}

// A story's paragraphs in a group of their own, opened by the word; the
// formats in effect around it come back afterwards.
void TRtfWriter::StoryGroup(const char* word, Integer first, Integer last) {
    stack_.push_back({curChar_, curPar_});
    Raw("{");
    Ctl(word);
    // A new group inherits the formats around it. The story starts from the document's defaults
    // instead, so that its first paragraph is compared with a known state.
    Reset();
    for (Integer p = first; p <= last; ++p) Paragraph(p, 0, -1);
    Raw("}");
    // The brace just written has undone the story's formats in the reader, so the mirror goes back
    // too.
    curChar_ = stack_.back().Char;
    curPar_ = stack_.back().Par;
    stack_.pop_back();
}

// --- Body -----------------------------------------------------------------------------

void TRtfWriter::Reset() {
    Ctl("pard");
    Ctl("plain");
    // \plain gives the reader's own default font and size, which need not be the document's. They
    // must follow it at once, because curChar_ is set to the document's default format below.
    WordN("f", doc_.DefaultFormat[csFont]);
    WordN("fs", doc_.DefaultFormat[csSize]);
    curPar_ = DefaultParFormat;
    curChar_ = doc_.DefaultFormat;
}

void TRtfWriter::NoteSeparators() {
    const bool anyNotes = c_.HasFootnotes || c_.HasEndnotes;
    // Nothing is written when there are no notes and both separators are standard. A changed
    // separator is kept even in a document without notes.
    if (!anyNotes && (doc_.NoteSeparatorFlags & 3) == 3) return;
    static const char* const kWords[] = {"ftnsep", "ftnsepc", "aftnsep", "aftnsepc"};
    for (int k = 0; k < 4; ++k) {
        Raw("{");
        Ctl("*");
        Ctl(kWords[k]);
        Ctl("pard");
        Ctl("plain");
        // Bit 1 belongs to the two footnote groups and bit 2 to the two endnote groups. With the
        // bit clear the group holds just an empty paragraph, which replaces the line a reader
        // would draw by itself.
        const Byte bit = k < 2 ? 1 : 2;
        if (doc_.NoteSeparatorFlags & bit) Ctl(k % 2 == 0 ? "chftnsep" : "chftnsepc");
        ParEnd();
        Raw("}");
    }
}

void TRtfWriter::Body() {
    const TDocRange& range = c_.Options.Range;
    const bool inMain = doc_.GetStoryOfPar(range.Start.Par) == stMain;
    // Section lookup and the test for the section's end depend on the paragraph ranges, so these
    // are brought up to date first.
    doc_.UpdateSectionRanges();
    startSection_ = inMain ? doc_.GetSectionOfPar(range.Start.Par) : nullptr;
    // A range that stops inside its first section writes no page settings, so pasting a few words
    // does not carry the page layout along.
    if (startSection_ != nullptr && RangeReachesSectionEnd(*startSection_)) SectionProperties(*startSection_, true);
    WordN("fet", c_.HasEndnotes ? 1 : 0);
    NoteSeparators();
    // Comes after the section words and separator groups and fixes the state from which the first
    // paragraph is compared.
    Reset();
    // A range inside one table cell is written as plain paragraphs.
    if (range.Start.Par == range.End.Par || doc_.Par(range.Start.Par)->Format[psTableLevel] > 0) {
        bool oneCell = doc_.Par(range.Start.Par)->Format[psTableLevel] > 0;
        // Every paragraph before the last must end in a plain mark. A cell mark among them means
        // that the range crosses into another cell.
        for (Integer p = range.Start.Par; p < range.End.Par && oneCell; ++p)
            if (ParEndCode(doc_.Par(p)) != ccParEnd) oneCell = false;
        if (oneCell && ParEndCode(doc_.Par(range.End.Par)) == ccRowEnd) oneCell = false;
        // A range that takes in the last paragraph's mark is written as a table; one that stops
        // before it is plain text.
        if (oneCell && range.End.Offset >= doc_.GetParLength(range.End.Par)) oneCell = false;
        tablesAsTables_ = !oneCell;
    }
    if (range.Start.Par == range.End.Par) {
        // Only the first and last paragraphs can be cut. A range within one paragraph needs both
        // offsets in a single call.
        Paragraph(range.Start.Par, range.Start.Offset, range.End.Offset);
    } else {
        Paragraph(range.Start.Par, range.Start.Offset, -1);
        for (Integer p = range.Start.Par + 1; p < range.End.Par; ++p) {
            Paragraph(p, 0, -1);
            c_.StepProgress();
        }
        Paragraph(range.End.Par, 0, range.End.Offset);
    }
    // An object may open in the range and end behind it. Its groups still have to be closed here,
    // or the braces would not balance. ObjectEnd removes the entry, which ends the loop.
    while (!openObjects_.empty()) {
        TField* field = openObjects_.back();
        ObjectEnd(field);
    }
    // When the range stops before the mark, a file still needs an end for its last paragraph. In
    // memory the text stays open, so it can be inserted into a line.
    if (c_.ToFile() && range.End.Offset < doc_.GetParLength(range.End.Par)) ParEnd();
}

void TRtfWriter::Run() {
    // Notes and stories are written from the objects' positions.
    doc_.UpdateFieldIndex();
    // Raw output is off while the tables are written and is decided again just before the body.
    raw_ = false;
    curChar_ = doc_.DefaultFormat;
    curPar_ = DefaultParFormat;
    Raw("{");
    Ctl("rtf1");
    Ctl("ansi");
    // Selected shapes are written alone: no font, colour, style or list table, just the shapes and
    // a closing paragraph end.
    if (options_ & soSelectedShapes) {
        Ctl("shpsel");
        for (Integer i = 0; i < doc_.SelectedShapes.Count(); ++i) FloatingShape(*doc_.SelectedShapes.Get(i));
        Raw("\\\r");
        Raw("}");
        return;
    }
    WordN("deflang", doc_.DefaultFormat[csLanguage]);
    // RTF wants these tables before any text that refers to them. Two steps also prepare state for
    // the body: Stylesheet sets charStyleBase_ and ListTable numbers the picture bullets.
    FontTable();
    ColorTable();
    Stylesheet();
    ListTable();
    Information();
    DocumentSettings();
    // Raw bytes (8-bit characters as they are, paragraph ends as a
    // backslash and CR) only where nothing but this program reads the
    // stream back: the encrypted format and safe copies. A file saved as
    // RTF is read by other programs, which lose the word after a
    // backslash-CR and refuse or misread raw 8-bit bytes.
    raw_ = c_.ToFile() && !c_.Used.DoubleByteFonts &&
           (c_.Options.Format == fiEncrypted || doc_.Flag(sfWritingSafeCopy));
    Body();
    Raw("}");
    // What still sits in the buffer must go out; the last part of the document would be lost
    // otherwise.
    out_.Flush();
}

// --- Paragraphs --------------------------------------------------------------------------

// The range's first row may start in a later cell: the written cells keep
// their right edges, moved left by the edge of the cell before them.
void TRtfWriter::RowDefinition(Integer index) {
    const TTableRow* row = doc_.GetTableRow(index);
    if (row == nullptr) return;
    const TRowRecord& r = row->Record;
    // Walks back to the first paragraph of the row: it stops behind the previous row's end mark or
    // at a paragraph outside any table.
    Integer rowStart = index;
    while (rowStart > 0 && doc_.Par(rowStart - 1)->Format[psTableLevel] > 0 &&
           ParEndCode(doc_.Par(rowStart - 1)) != ccRowEnd)
        --rowStart;
    const TDocRange& range = c_.Options.Range;
    Integer firstCell = 0;
    // Tables in notes, headers and text boxes lie outside the range's paragraphs. The range's
    // limits say nothing about them, so their rows are written whole.
    const bool outside = index < range.Start.Par || index > range.End.Par;
    // Counts the cell marks between the row's start and this paragraph. Two marks before it mean
    // that the first written cell is number 2, counted from 0.
    if (!outside && index > rowStart)
        for (Integer p = rowStart; p < index; ++p) firstCell += ParEndCode(doc_.Par(p)) == ccCellEnd;
    Integer lastCell = r.UsedCells() - 1;
    Integer rowEnd = index;
    while (rowEnd < doc_.ParCount() && ParEndCode(doc_.Par(rowEnd)) != ccRowEnd) ++rowEnd;
    // The range ends inside the row, so the number of cell marks before its last paragraph is the
    // index of the last written cell. UsedCells stays the upper limit.
    if (!outside && rowEnd > range.End.Par) {
        Integer cell = 0;
        for (Integer p = rowStart; p < range.End.Par; ++p) cell += ParEndCode(doc_.Par(p)) == ccCellEnd;
        lastCell = std::min(lastCell, cell);
    }
    const bool whole = outside || (rowStart >= range.Start.Par && rowEnd <= range.End.Par);
    // With a left edge of -100 and right edges at 2000 and 4000, starting in the second cell gives
    // a shift of 2100. Its \cellx becomes 1900, the cell's own width of 2000 from the left edge.
    const Integer shift = firstCell > 0 ? r.Cells[firstCell - 1].Right - r.Left : 0;
    Ctl("trowd");
    if (r.HeaderRow) Ctl("trhdr");
    if (r.KeepTogether) Ctl("trkeep");
    if (r.Alignment == 1) Ctl("trqc");
    else if (r.Alignment == 2) Ctl("trqr");
    WordN("trgaph", r.Margins[tbLeft]);
    WordN("trleft", r.Left);
    if (r.Height != 0) WordN("trrh", r.Height);
    // Unit 2 is fiftieths of a percent. The preferred width describes the full row and would
    // stretch the cells of a partial one.
    if (whole && r.PreferredWidth > 0) {
        WordN("trftsWidth", 2);
        WordN("trwWidth", r.PreferredWidth);
    }
    if (r.BackColor != AutoColor && r.BackColor != 0) WordN("trcbpat", ColorIndex(r.BackColor));
    // Unit 3 stands for twips. A padding value has no effect in a reader without its unit word, so
    // they are written in pairs.
    WordN("trpaddfb", 3);
    WordN("trpaddb", r.Margins[tbBottom]);
    WordN("trpaddfl", 3);
    WordN("trpaddl", r.Margins[tbLeft]);
    WordN("trpaddfr", 3);
    WordN("trpaddr", r.Margins[tbRight]);
    WordN("trpaddft", 3);
    WordN("trpaddt", r.Margins[tbTop]);
    for (Integer i = firstCell; i <= lastCell; ++i) {
        const TTableCell& cell = r.Cells[i];
        if (cell.MergeFirst) Ctl("clvmgf");
        else if (cell.Merged) Ctl("clvmrg");
        if (cell.RelativeWidth) Ctl("clrltvwdth");
        static const char* const kSides[4] = {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"};
        // Translates the order of the words, top, left, bottom, right, into the indexes of the
        // cell's border array. The two arrays must be kept parallel.
        static const int kSideIndex[4] = {tbTop, tbLeft, tbBottom, tbRight};
        for (int k = 0; k < 4; ++k) {
            Ctl(kSides[k]);
            Borders(cell.Borders[kSideIndex[k]]);
        }
        // Only the paddings the cell sets: the others take the row's. The
        // left word carries the top padding and the top word the left one,
        // as other writers store them; the unit word goes with its side.
        static const struct {
            const char* Padding;
            const char* Unit;
            int Side;
        } kPaddings[4] = {{"clpadl", "clpadfl", tbTop},
                          {"clpadt", "clpadft", tbLeft},
                          {"clpadb", "clpadfb", tbBottom},
                          {"clpadr", "clpadfr", tbRight}};
        for (const auto& padding : kPaddings)
            if (cell.Margins[padding.Side] != UndefinedAttr) WordN(padding.Padding, cell.Margins[padding.Side]);
        for (const auto& padding : kPaddings)
            if (cell.Margins[padding.Side] != UndefinedAttr) WordN(padding.Unit, 3);
        if (cell.VerticalAlignment == 1) Ctl("clvertalc");
        else if (cell.VerticalAlignment == 2) Ctl("clvertalb");
        if (cell.BackColor != AutoColor && cell.BackColor != 0) WordN("clcbpat", ColorIndex(cell.BackColor));
        // \cellx ends the definition of a cell, so the merge, border, padding and colour words of
        // that cell have to stand before it.
        WordN("cellx", cell.Right - shift);
    }
}

void TRtfWriter::Borders(const TTableBorder& border) {
    Ctl(BorderWord(border.Style));
    // A border that is switched off has neither width nor colour. An automatic colour is expressed
    // below by leaving its word out.
    if (border.Style == 255) return;
    WordN("brdrw", border.Width);
    if (border.Color != AutoColor) WordN("brdrcf", ColorIndex(border.Color));
}

// Writes the finished number or bullet as text for readers that do not build lists themselves; the
// others skip \listtext and use \ls and \ilvl. Nothing is written when the paragraph has no label.
void TRtfWriter::ParagraphLabel(const TPar& par, const TListLevel& level) {
    const TPar* label = par.LabelPar;
    if (label == nullptr) return;
    stack_.push_back({curChar_, curPar_});
    Raw("{");
    Ctl("listtext");
    Reset();
    curPar_ = par.Format;
    if (!WritesTables()) curPar_[psTableLevel] = 0;
    const TContentStream stream(label->Content);
    TContentItem item;
    TCharFormat format = DefaultCharFormat;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        if (!item.IsTag) {
            // Attribute tags only collect in format, and the words are written when a character
            // needs them. Changes that are overruled before the next character cost nothing.
            CharFormatDiff(format, curChar_);
            Text8(stream.Data() + at, item.Length, false);
        } else if (item.Code <= tcLastAttribute) {
            format[item.Code] = static_cast<Integer>(item.Value);
        } else if (item.Code == tcSpecialChar && item.Value == ccTab) {
            CharFormatDiff(format, curChar_);
            Ctl("tab");
        } else if (item.Code == tcWideChar) {
            CharFormatDiff(format, curChar_);
            WordN("u", static_cast<Integer>(static_cast<int16_t>(item.Value)));
            Raw("?");
        } else if (item.Code == tcShape && !level.LevelText.empty()) {
            // A picture bullet: readers without pictures see the level's
            // own character.
            CharFormatDiff(format, curChar_);
            const char16_t ch = level.LevelText[0];
            if (ch >= 32 && ch < 128) {
                const Byte b = static_cast<Byte>(ch);
                Text8(&b, 1, false);
            } else {
                WordN("u", static_cast<Integer>(static_cast<int16_t>(ch)));
                Raw("?");
            }
        }
    }
    Raw("}");
    curChar_ = stack_.back().Char;
    curPar_ = stack_.back().Par;
    stack_.pop_back();
}

// True when the attribute tags at `at` are followed by text and then by a
// run that puts back exactly what they changed: they are written as a
// group. changed gets the format inside the group, undoStart..undoEnd the
// undoing run.
bool TRtfWriter::UndoingGroupAhead(const TContentStream& stream, Integer at, Integer limit, TCharFormat& changed,
                                   Integer& undoStart, Integer& undoEnd) {
    // Looks ahead without writing. For "bold on, word, bold off" it returns true and Paragraph
    // writes {\b word}, so the closing brace does the undoing. curChar_ is the format outside the
    // group and must match the reader when this is called.
    changed = curChar_;
    TContentItem item;
    bool changes[CharFormatSlotCount] = {};
    Integer pos = at;
    while (pos < limit && stream.ItemAt(pos, item) && item.IsTag && item.Code <= tcLastAttribute) {
        changed[item.Code] = static_cast<Integer>(item.Value);
        changes[item.Code] = true;
        pos += item.Length;
    }
    bool sawText = false;
    while (pos < limit && stream.ItemAt(pos, item)) {
        // Text, wide characters and special characters other than the paragraph mark may stand in
        // the group. Objects, pictures, breaks and cell marks end the search, so a group never
        // contains part of a field or a row.
        const bool text = !item.IsTag || (item.Code == tcWideChar) ||
                          (item.Code == tcSpecialChar && item.Value != ccParEnd);
        if (!text) break;
        sawText = true;
        pos += item.Length;
    }
    if (!sawText || pos >= limit || !stream.ItemAt(pos, item) || !item.IsTag || item.Code > tcLastAttribute)
        return false;
    undoStart = pos;
    TCharFormat after = changed;
    while (pos < limit && stream.ItemAt(pos, item) && item.IsTag && item.Code <= tcLastAttribute) {
        // An attribute that the first run did not touch would be a real change and not an undo,
        // and skipping it would lose it.
        if (!changes[item.Code]) return false;
        after[item.Code] = static_cast<Integer>(item.Value);
        pos += item.Length;
    }
    undoEnd = pos;
    // Every changed slot has to return to its outside value. Bold and italic on, then only bold
    // off, is not a group.
    for (int slot = 0; slot < CharFormatSlotCount; ++slot)
        if (changes[slot] && after[slot] != curChar_[slot]) return false;
    bool any = false;
    // At least one attribute must really change inside; otherwise the braces would enclose nothing
    // of use.
    for (int slot = 0; slot < CharFormatSlotCount; ++slot) any |= changes[slot] && changed[slot] != curChar_[slot];
    return any;
}

void TRtfWriter::SpecialChar(Cardinal code) {
    switch (code) {
        case ccParEnd: ParEnd(); break;
        case ccColumnBreak: Ctl("column"); break;
        case ccLineBreak: Ctl("line"); break;
        case ccPageBreak: Ctl("page"); break;
        case ccTab: Ctl("tab"); break;
        case ccNoBreakSpace: Raw("\\~"); break;
        case ccNoBreakHyphen: Raw("\\_"); break;
        case ccEmDash: Ctl("emdash"); break;
        case ccEnDash: Ctl("endash"); break;
        case ccOptionalHyphen: Raw("\\-"); break;
        case ccAutoNoteMark: Ctl("chftn"); break;
        case ccEnSpace: WordN("u", 8194); Raw("  "); break;
        case ccEmSpace: WordN("u", 8195); Raw("  "); break;
        case ccQuarterEmSpace: WordN("u", 8197); Raw("  "); break;
        default: break;
    }
}

void TRtfWriter::SectionBreak(Integer index, Cardinal handle) {
    Ctl("sect");
    Ctl("sectd");
    const TSection* next = index + 1 < doc_.ParCount() ? doc_.GetSectionOfPar(index + 1) : nullptr;
    // In the document a section's settings lie with the section, but RTF expects them at its
    // start. So the break that ends one section writes the properties of the next, provided that
    // one begins right behind it.
    if (next != nullptr && next->FirstPar == index + 1) SectionProperties(*next, false);
    const auto* ended = doc_.Objects.FindAs<TSection>(handle);
    if (ended != nullptr) {
        // The kind of break is taken from the section that ends, found by the handle in the break.
        // Other kinds get no word, since a new page is the RTF default.
        if (ended->Format.BreakKind == sbContinuous) Ctl("sbknone");
        else if (ended->Format.BreakKind == sbEvenPage) Ctl("sbkeven");
        else if (ended->Format.BreakKind == sbOddPage) Ctl("sbkodd");
    }
}

void TRtfWriter::CellEnd(Integer index) {
    Ctl("cell");
    // When the range ends in this cell, no row mark will follow and the row is closed here.
    // Callers that close it themselves set soNoRowClose.
    if (index != c_.Options.Range.End.Par || (options_ & soNoRowClose)) return;
    Ctl("row");
    // Leaves the table state, so that what follows does not continue the row. curPar_ is reset to
    // match.
    Ctl("pard");
    curPar_ = DefaultParFormat;
    if ((options_ & soNoParAfterRow) == 0) ParEnd();
}

void TRtfWriter::ObjectStart(TField* field, const TCharFormat& format) {
    // As the object is not recorded either, the matching ObjectEnd finds nothing and writes no
    // closing part.
    if (options_ & soNoMarkedObjects) return;
    openObjects_.push_back(field);
    switch (field->Kind) {
        case fkField: {
            // The format is settled before the groups open, so the saved state is what the reader
            // returns to when they close.
            CharFormatDiff(format, curChar_);
            stack_.push_back({curChar_, curPar_});
            Raw("{");
            Raw("{");
            Ctl("field");
            if (field->Flags & ffLockedResult) Ctl("fldlock");
            Raw("{");
            Ctl("*");
            Ctl("fldinst");
            Raw("{");
            WordN("f", format[csFont]);
            Raw("  ");
            WideText(field->Instruction);
            Raw(" }}{");
            Ctl("fldrslt");
            // Four groups are open from here on: an outer one, \field, \fldrslt and this one.
            // ObjectEnd closes them with four braces, and the result's text in between may span
            // paragraphs.
            Raw("{");
            WordN("f", format[csFont]);
            pending_ = true;
            // Readers draw the symbol from the instruction, so the stored result is not written as
            // text.
            if (field->FieldType == ftSYMBOL) suppressText_ = true;
            break;
        }
        case fkBookmark:
            // The same test stands in ObjectEnd, so a hidden bookmark gets neither a start nor an
            // end.
            if (field->Flags & ffHiddenBookmark) break;
            Raw("{");
            Ctl("*");
            Ctl("bkmkstart");
            Raw(" ");
            WideText(field->Instruction);
            Raw("}");
            break;
        case fkNoteReference:
            if (field->Note == nullptr) break;
            // Base plus 1 is the footnote reference style and base plus 2 the endnote one, as
            // Stylesheet numbered them.
            WordN("cs", charStyleBase_ + (field->Note->NoteKind == nkEndnote ? 2 : 1));
            pendingNote_ = field;
            break;
        case fkNoteOwnMark: {
            // The mark at the beginning of a note knows its kind from the story it stands in.
            // Elsewhere no style word is written.
            const Integer story = doc_.GetStoryOfPar(field->Range.Start.Par);
            if (story == stFootnotes) WordN("cs", charStyleBase_ + 1);
            else if (story == stEndnotes) WordN("cs", charStyleBase_ + 2);
            break;
        }
        case fkShapeAnchor: {
            const auto* shape = doc_.Objects.FindAs<TShape>(field->AnchoredShape);
            if (shape != nullptr) FloatingShape(*shape);
            break;
        }
        default: break;
    }
}

void TRtfWriter::ObjectEnd(TField* field) {
    const auto it = std::find(openObjects_.begin(), openObjects_.end(), field);
    // An end without a recorded start is ignored. That happens when the range begins inside an
    // object, and a closing brace would then be one too many.
    if (it == openObjects_.end()) return;
    openObjects_.erase(it);
    switch (field->Kind) {
        case fkField: {
            suppressText_ = false;
            Raw("}}}}");
            const TSavedFormats saved = stack_.back();
            stack_.pop_back();
            // The closed groups put the reader back to the formats at the
            // field's start.
            TCharFormat now = curChar_;
            // The reader is back at the saved format while the text that follows may need the one
            // reached inside the field. The difference between them is written at once.
            curChar_ = saved.Char;
            CharFormatDiff(now, curChar_);
            break;
        }
        case fkBookmark:
            if (field->Flags & ffHiddenBookmark) break;
            Raw("{");
            Ctl("*");
            Ctl("bkmkend");
            Raw(" ");
            WideText(field->Instruction);
            Raw("}");
            break;
        case fkNoteReference:
            // The note normally goes out behind its mark. If no character came, it is written here
            // at the latest, before the reference style ends.
            if (pendingNote_ == field) PendingNote();
            WordN("cs", charStyleBase_);
            break;
        case fkNoteOwnMark:
            if (doc_.GetStoryOfPar(field->Range.Start.Par) != stMain) WordN("cs", charStyleBase_);
            break;
        default: break;
    }
}

void TRtfWriter::PendingNote() {
    TField* reference = pendingNote_;
    // Cleared before the note's paragraphs are written, because Paragraph looks at this field
    // itself and would start the same note again.
    pendingNote_ = nullptr;
    if (reference == nullptr || suppressText_ || reference->Note == nullptr) return;
    const TField* note = reference->Note;
    stack_.push_back({curChar_, curPar_});
    // The objects open around the reference are set aside. The clean-up loop below must close
    // those of the note alone, or it would end a field that continues after the reference.
    const std::vector<TField*> outerObjects = std::move(openObjects_);
    openObjects_.clear();
    Raw("{");
    Ctl("footnote");
    if (note->NoteKind == nkEndnote) Ctl("ftnalt");
    Reset();
    Integer first = -1;
    Integer last = -1;
    doc_.GetNoteSpan(*note, first, last);
    // The last paragraph goes without its mark, since the group's end closes the note. If the span
    // is not found, first stays -1 and the group remains empty.
    for (Integer p = first; p >= 0 && p <= last; ++p) Paragraph(p, 0, p == last ? doc_.GetParLength(p) - 1 : -1);
    while (!openObjects_.empty()) ObjectEnd(openObjects_.back());
    Raw("}");
    openObjects_ = outerObjects;
    curChar_ = stack_.back().Char;
    curPar_ = stack_.back().Par;
    stack_.pop_back();
}

void TRtfWriter::Picture(const TShape& shape) {
    const TDocGraphic* graphic = shape.Graphic.get();
    if (graphic == nullptr || graphic->Kind == dgNone) return;
    const std::vector<Byte> bytes = graphic->ReadSourceBytes();
    // Both tests come before the first brace, so a picture without data leaves no half-written
    // group.
    if (bytes.empty()) return;
    Raw("{");
    Ctl("pict");
    if (shape.Props) {
        AnsiString props;
        shape.Props->SaveToRtf(props);
        if (!props.empty()) {
            Raw("{");
            Ctl("*");
            Ctl("picprop");
            Raw(props);
            Raw("}");
        }
    }
    if (graphic->Kind == dgJpeg) Ctl("jpegblip");
    else if (graphic->Kind == dgPng) Ctl("pngblip");
    else if (graphic->IsWinMetafile) WordN("wmetafile", 8);
    else Ctl("emfblip");
    const Integer w = shape.Props ? shape.Props->Width : 0;
    Integer h = shape.Props ? shape.Props->Height : 0;
    if (shape.IsHorizontalRule()) {
        // A horizontal rule has its height in a property. Values from 2 to 31680 twips, up to 22
        // inches, are taken and others replaced by 30.
        const Integer hr = shape.Props->GetProp(spHeightHR);
        h = hr >= 2 && hr <= 31680 ? hr : 30;
    }
    // \picw and \pich are in hundredths of a millimetre and the goal sizes in twips: 1440 twips,
    // one inch, become 2540.
    WordN("picw", MulDiv(w, 2540, 1440));
    WordN("pich", MulDiv(h, 2540, 1440));
    WordN("picwgoal", w);
    WordN("pichgoal", h);
    if (shape.Props) {
        // A picture fitted to the page has one percentage for both directions. Otherwise the two
        // scales are independent, and 100 is the default that needs no word.
        if (shape.Props->ZoomToFit && shape.Props->FitPercent != 0) {
            WordN("picscalex", shape.Props->FitPercent);
            WordN("picscaley", shape.Props->FitPercent);
        } else {
            if (shape.Props->ScaleX != 100) WordN("picscalex", shape.Props->ScaleX);
            if (shape.Props->ScaleY != 100) WordN("picscaley", shape.Props->ScaleY);
        }
        if (shape.Props->ZoomToFit) Ctl("zoomtofitpage");
    }
    Raw(" ");
    HexData(bytes.data(), static_cast<Integer>(bytes.size()));
    Raw("}");
}

// A floating shape: its rectangles, wrapping and stacking, then its
// properties with its picture ("pib", none for a drawing shape) and wrap
// polygon after the others.
void TRtfWriter::FloatingShape(const TShape& shape) {
    // Without properties there is neither position nor size, so nothing is written.
    if (!shape.Props) return;
    const TShapeProps& props = *shape.Props;
    Raw("{");
    Ctl("shp");
    Raw("{");
    Ctl("*");
    Ctl("shpinst");
    const RECT& r = props.PositionRect;
    // An undefined left edge marks the whole rectangle as unset. The shape then starts at 0, 0 and
    // takes its width and height as right and bottom edges.
    const bool positioned = r.left != UndefinedAttr;
    WordN("shpleft", positioned ? r.left : 0);
    WordN("shptop", positioned ? r.top : 0);
    WordN("shpright", positioned ? r.right : props.Width);
    WordN("shpbottom", positioned ? r.bottom : props.Height);
    const RECT& page = shape.PageRect;
    if (page.left != 0 || page.top != 0 || page.right != 0 || page.bottom != 0) {
        const Integer posH = props.GetProp(spPosH);
        const Integer posV = props.GetProp(spPosV);
        // For values 1 to 3 of the position property the page edges of that direction are left
        // out. The two directions are decided separately.
        if (posH < 1 || posH > 3) {
            WordN("shpleftpg", page.left);
            WordN("shprightpg", page.right);
        }
        if (posV < 1 || posV > 3) {
            WordN("shptoppg", page.top);
            WordN("shpbottompg", page.bottom);
        }
    }
    const bool inHeader = shape.AnchorPar != nullptr && doc_.GetStoryOfPar(shape.AnchorPar->Index) == stHeadersFooters;
    WordN("shpfhdr", inHeader ? 1 : 0);
    WordN("shpwr", props.WrapType);
    WordN("shpwrk", props.WrapSide);
    WordN("shpz", props.ZOrder);
    // Tells readers to take the reference of the position from the shape's properties and not from
    // the older words for it.
    Ctl("shpbxignore");
    Ctl("shpbyignore");
    for (Integer k = 0; k < props.PairCount(); ++k) {
        const Integer id = props.PairId(k);
        // These two are not plain numbers. The picture and the polygon get property groups of
        // their own below, in the form a reader expects.
        if (id == spPib || id == spWrapPolygonVertices) continue;
        const AnsiString name = GetShapePropName(id);
        Raw("{");
        Ctl("sp");
        if (!name.empty()) {
            Raw("{");
            Ctl("sn");
            Raw(" ");
            Text8(name);
            Raw("}");
        }
        Raw("{");
        Ctl("sv");
        Raw(" " + std::to_string(props.PairValue(k)) + "}}");
    }
    // The flips are kept in fields of their own and not among the property pairs. A missing entry
    // means not flipped.
    for (const auto& [flipped, name] : {std::pair{props.FlipH, "fFlipH"}, std::pair{props.FlipV, "fFlipV"}}) {
        if (!flipped) continue;
        Raw("{");
        Ctl("sp");
        Raw("{");
        Ctl("sn");
        Raw(" ");
        Text8(name);
        Raw("}{");
        Ctl("sv");
        Raw(" 1}}");
    }
    if (!shape.IsDrawingShape()) {
        Raw("{");
        Ctl("sp");
        Raw("{");
        Ctl("sn");
        Raw(" pib}{");
        Ctl("sv");
        Raw(" ");
        Picture(shape);
        Raw("}}");
    }
    if (props.HasWrapPolygon()) {
        // A vertex is two 4-byte integers, so 32 bytes hold four vertices.
        const Integer count = props.Polygon.Size() / 8;
        const auto coordinate = [&](Integer index) {
            Integer value = 0;
            // The copy avoids reading an integer through a byte pointer that may not be aligned
            // for it.
            std::memcpy(&value, props.Polygon.Data() + 4 * index, 4);
            return value;
        };
        Raw("{");
        Ctl("sp");
        Raw("{");
        Ctl("sn");
        Raw(" pWrapPolygonVertices}{");
        Ctl("sv");
        // The list starts with the size of an element, 8 bytes, and the number of elements. Four
        // vertices give " 8;5;" and five pairs.
        AnsiString vertices = " 8;" + std::to_string(count + 1);
        for (Integer i = 0; i <= count; ++i) {
            // The step past the last vertex repeats the first one and so closes the polygon; that
            // is the extra element counted above.
            const Integer v = i < count ? i : 0;
            vertices += ";(" + std::to_string(coordinate(2 * v)) + "," + std::to_string(coordinate(2 * v + 1)) + ")";
        }
        Raw(vertices + "}}");
    }
    // A shape that contains text has a story of its own, which is written like a header, within
    // the shape's group.
    if (Integer first = 0, last = 0; doc_.GetHeaderFooterSpan(shape.TextStoryObject(), first, last))
        StoryGroup("shptxt", first, last);
    Raw("}}");
}

// One paragraph from character start to end (-1: to its end, mark
// included; an end short of the mark leaves the mark out).
void TRtfWriter::Paragraph(Integer index, Integer start, Integer end) {
    TPar* par = doc_.Par(index);
    // Must run before the length is taken and the content is walked, as both use the paragraph's
    // data after it.
    par->NormalizeContent();
    const Integer length = par->Codes.Size();
    if (end < 0 || end > length) end = length;
    const bool fromStart = start == 0;
    // Shapes anchored to the paragraph go along only when all of it is written, mark included.
    const bool partial = start > 0 || end < length;
    const bool isTable = par->Format[psTableLevel] > 0;
    // A row is defined before its first written paragraph: at the start of the range, behind text
    // outside a table, or behind another row's end. Later cells of the row need no definition.
    if (WritesTables() && isTable && (index == c_.Options.Range.Start.Par ||
                                       (index > 0 && (doc_.Par(index - 1)->Format[psTableLevel] == 0 ||
                                                      ParEndCode(doc_.Par(index - 1)) == ccRowEnd))))
        RowDefinition(index);
    const TAutoList* list = doc_.Objects.FindAs<TAutoList>(static_cast<Cardinal>(par->Format[psList]));
    // The label belongs to the paragraph's beginning, so a range that starts further in has none.
    // A label paragraph gets no label of its own.
    if (fromStart && list != nullptr && (par->Flags & pfLabelPar) == 0) {
        // The stored level is brought into the valid range before it is used as an index; a simple
        // list has level 0 alone.
        const Integer level = list->SingleLevel ? 0 : std::clamp<Integer>(par->Format[psListLevel], 0, ListLevelCount - 1);
        ParagraphLabel(*par, list->Levels[level]);
    }
    ParProperties(list != nullptr ? WithHangingListTab(par->Format) : par->Format);

    const TContentStream stream(par->Content);
    TContentItem item;
    // The format in effect at the start, and the objects opened before it.
    TCharFormat format = DefaultCharFormat;
    Integer at = 0;
    Integer charIndex = 0;
    // This first walk writes no text. It moves to the start character and gathers the attribute
    // tags on the way, so that cut text still begins with its right format.
    while (stream.ItemAt(at, item)) {
        const bool isChar = !item.IsTag || (item.Code >= tcSpecialChar && item.Code <= tcShape);
        if (isChar) {
            const Integer count = item.IsTag ? 1 : item.Length;
            if (charIndex + count > start) {
                // The start lies inside a run of text. With the run beginning at character 5 and
                // the start at 8, three bytes are skipped.
                if (!item.IsTag && start > charIndex) {
                    at += start - charIndex;
                    charIndex = start;
                }
                break;
            }
            charIndex += count;
        } else if (item.Code <= tcLastAttribute) {
            format[item.Code] = static_cast<Integer>(item.Value);
        } else if (item.Code == tcOpenObject && start == 0) {
            auto* field = doc_.Objects.FindAs<TField>(item.Value);
            if (field != nullptr && !(partial && field->Kind == fkShapeAnchor)) ObjectStart(field, format);
        } else if (item.Code == tcCloseObject && start == 0) {
            // An object whose result ended with the paragraph before (a
            // table of contents) closes before this paragraph's text.
            if (auto* field = doc_.Objects.FindAs<TField>(item.Value)) ObjectEnd(field);
        }
        at += item.Length;
    }
    CharFormatDiff(format, curChar_);

    bool groupOpen = false;
    TCharFormat beforeGroup{};
    Integer groupUndoStart = -1, groupUndoEnd = -1;
    // True when a new attribute run may begin here. It keeps UndoingGroupAhead from being asked
    // again at the second tag of a run, where it would see only part of the change.
    bool afterText = true;
    while (stream.ItemAt(at, item)) {
        // The closing brace does what the tags of the undoing run would do, so the walk continues
        // behind them and the mirror returns to the state before the group.
        if (groupOpen && at == groupUndoStart) {
            Raw("}");
            curChar_ = beforeGroup;
            groupOpen = false;
            at = groupUndoEnd;
            afterText = false;
            continue;
        }
        const bool isChar = !item.IsTag || (item.Code >= tcSpecialChar && item.Code <= tcShape);
        // Past the last character only the end tags right after it count.
        if (charIndex >= end && !(item.IsTag && item.Code == tcCloseObject)) break;
        if (!item.IsTag) {
            // The last run may reach past the end of the range.
            const Integer n = std::min(item.Length, end - charIndex);
            if (!suppressText_) {
                if (pendingNote_ != nullptr) {
                    // The note belongs directly behind its mark, so one character is written, then
                    // the note, and the loop goes on with the rest of the run.
                    Text8(stream.Data() + at, 1, raw_);
                    PendingNote();
                    at += 1;
                    charIndex += 1;
                    afterText = true;
                    continue;
                }
                Text8(stream.Data() + at, n, raw_);
            }
            charIndex += n;
            at += n;
            afterText = true;
            continue;
        }
        const Integer value = static_cast<Integer>(item.Value);
        if (item.Code <= tcLastAttribute) {
            TCharFormat inside;
            if (afterText && !groupOpen && UndoingGroupAhead(stream, at, stream.Size(), inside, groupUndoStart, groupUndoEnd)) {
                beforeGroup = curChar_;
                Raw("{");
                Integer pos = at;
                while (stream.ItemAt(pos, item) && item.IsTag && item.Code <= tcLastAttribute) pos += item.Length;
                // Writes the combined effect of the whole attribute run, and the walk then jumps
                // to the text behind it. An attribute set twice in the run appears once.
                CharFormatDiff(inside, curChar_);
                groupOpen = true;
                at = pos;
                afterText = false;
                continue;
            }
            // A tag that repeats the reader's value writes nothing.
            if (value != curChar_[item.Code]) {
                CharAttr(item.Code, value);
                curChar_[item.Code] = value;
            }
            at += item.Length;
            afterText = false;
            continue;
        }
        afterText = true;
        switch (item.Code) {
            case tcSpecialChar:
                if (!suppressText_) SpecialChar(item.Value);
                break;
            case tcWideChar:
                if (!suppressText_) {
                    WordN("u", static_cast<Integer>(static_cast<int16_t>(item.Value)));
                    Raw("?");
                }
                break;
            case tcSectionBreak: SectionBreak(index, item.Value); break;
            case tcCellEnd: CellEnd(index); break;
            case tcRowEnd: Ctl("row"); break;
            case tcShape:
                if (const auto* shape = doc_.Objects.FindAs<TShape>(item.Value)) Picture(*shape);
                break;
            case tcOpenObject:
                if (auto* field = doc_.Objects.FindAs<TField>(item.Value)) {
                    // Here curChar_ already equals the format at this point, since the attribute
                    // tags before it have been written.
                    if (!(partial && field->Kind == fkShapeAnchor)) ObjectStart(field, curChar_);
                }
                afterText = false;
                break;
            case tcCloseObject:
                if (auto* field = doc_.Objects.FindAs<TField>(item.Value)) ObjectEnd(field);
                afterText = false;
                break;
            default: break;
        }
        if (isChar) {
            ++charIndex;
            // A reference mark can also be a special or wide character. It has just been written,
            // so the note can follow.
            if (pendingNote_ != nullptr && item.Code != tcOpenObject) PendingNote();
        }
        at += item.Length;
    }
    // The range ended inside a group, before its undoing run. The brace is still owed, and the
    // mirror goes back with it.
    if (groupOpen) {
        Raw("}");
        curChar_ = beforeGroup;
    }
    // RTF readers ignore these line ends; they keep the lines of the file short and also serve as
    // the delimiter of a preceding \par. Raw output does without them.
    if (!raw_) Raw("\r\n");
}

}  // namespace

// Returns 0 when the whole document was written and 2 for an abort, a library exception or lack of
// memory. Exceptions of other types pass through to the caller.
Byte WriteRtf(TWritingContext& context) {
    try {
        TRtfWriter writer(context);
        writer.Run();
        return 0;
    } catch (const EAbort&) {
        return 2;
    } catch (const Exception&) {
        return 2;
    } catch (const std::bad_alloc&) {
        return 2;
    }
}
