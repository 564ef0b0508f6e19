// The HTML writer: the page frame (head, default paragraph style, body
// element, fragment marks), then the range's paragraphs with their runs of
// character formatting, links, anchors, notes, pictures and tables, then
// the footnotes and endnotes after a separator rule.

#include "formats/export/web/HtmlWriter.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "document/layout/lines/Line.h"
#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/model/LayoutUnits.h"
#include "document/model/TableRow.h"
#include "formats/export/web/EpubStyleSheet.h"
#include "formats/export/web/HTML.h"
#include "formats/export/SaveBuffer.h"
#include "formats/export/web/SymbolGlyphs.h"
#include "formats/export/web/WebPageExport.h"
#include "formats/export/WritingContext.h"
#include "formats/export/Zip.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/settings/Options.h"
#include "foundation/system/Memory.h"
#include "foundation/system/ShellUtils.h"
#include "foundation/text/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/fonts/Fonts.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/sys/Files.h"
#include "platform/sys/SpecialFolders.h"
#include "platform/text/CharSets.h"
#include "platform/text/Locale.h"

namespace {

// Turns a range of a document into one web page or one eBook chapter. WriteHtml lays the document
// out in draft view and runs a writer, which first scans the text for its commonest formats and
// numbers anchors and notes, then writes head, body and notes. Raw characters gather in text_,
// escaped text and inline markup in pending_, and PutPending wraps that run in the markup of cur_
// before Put sends it out. A change of format, or markup that stands outside the run, therefore
// needs FlushRun first. WriteStory and WriteTable share paragraphIndex_ and move it past what they
// wrote.
constexpr Integer kDefaultLinkColor = 0xFF0000;
// Stands in when the user's hyperlink format leaves the underline undefined, as the colour above
// does for an undefined colour.
constexpr Integer kDefaultLinkUnderline = 1;

AnsiString Number(Integer n) { return std::to_string(n); }

// The family type of a font (the high nibble of its pitch and family);
// fonts of one type count as one font when the default style is chosen.
Integer FontFamilyType(Integer fontIndex) {
    // Without a font manager the index is its own type, so two fonts are alike just when their
    // indices are.
    if (FontManager == nullptr) return fontIndex;
    const TRegFont& entry = FontManager->Entry(fontIndex);
    const auto& families = FontManager->Families();
    // A font without a family entry gets a negative type made from its id: id 7 gives -8. Family
    // types lie between 0 and 0xF0, so such a font is never taken for one of a family.
    if (!entry.Mapped || entry.FamilyIndex < 0 || entry.FamilyIndex >= static_cast<Integer>(families.size()))
        return -1 - entry.FontId;
    return families[static_cast<std::size_t>(entry.FamilyIndex)]->PitchAndFamily & 0xF0;
}

bool IsSymbolFont(Integer fontIndex) { return qrv::FontCharsetOfIndex(fontIndex) == SYMBOL_CHARSET; }

// A paragraph with no codes counts as ending in a plain paragraph mark, so a search for cell and
// row ends passes over it.
Byte LastCode(const TPar* par) {
    return par->Codes.Size() > 0 ? par->Codes.Data()[par->Codes.Size() - 1] : Byte(ccParEnd);
}

// Turns "\" into "/" and removes "." and ".." parts of an absolute path.
AnsiString NormalizePath(const AnsiString& path) {
    AnsiString slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    std::vector<AnsiString> parts;
    std::size_t start = 0;
    // The bound includes the size itself, so the part after the last slash is handled like the
    // others. With no slash left, find gives npos, min cuts it to the size, and start then passes
    // the size and ends the loop.
    while (start <= slashed.size()) {
        const std::size_t end = std::min(slashed.find('/', start), slashed.size());
        const AnsiString part = slashed.substr(start, end - start);
        if (part == "..") {
            // A ".." at the root is dropped: "/../a" gives "/a", while "/a/./b/../c" gives "/a/c".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    // Parts are joined with a slash in front of each, so a closing slash is lost: "/a/b/" gives
    // "/a/b". LinkTarget puts it back for links to folders.
    AnsiString out;
    for (const AnsiString& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
}

// path relative to folder (both absolute and normalised).
AnsiString RelativePath(const AnsiString& folder, const AnsiString& path) {
    // The closing slash makes the folder's last name a whole part, so "/doc" is not taken for the
    // start of "/docs/x".
    AnsiString base = folder;
    if (base.empty() || base.back() != '/') base += '/';
    std::size_t common = 0;
    // The common part moves on only at a slash, where both paths have finished the same folder
    // name. For "/a/b" and "/a/c/x.png" the base is "/a/b/" and the common part is "/a/", so
    // common is 3.
    for (std::size_t i = 0; i < base.size() && i < path.size() && base[i] == path[i]; ++i)
        if (base[i] == '/') common = i + 1;
    AnsiString out;
    // Each slash left in the base is one folder to climb out of. In the same example "b/" holds
    // one, which gives "../c/x.png".
    for (std::size_t i = common; i < base.size(); ++i)
        if (base[i] == '/') out += "../";
    return out + path.substr(common);
}

// eBook: a paragraph written as an item of an HTML list, the reader
// drawing its marker.
struct TEbookListItem {
    // Compared by address: two items belong together only when they point to the same list object.
    const TAutoList* List = nullptr;
    // Counted from 0, and also the item's index in openLists_ once OpenListItem has opened its
    // level.
    std::size_t Depth = 0;
    Integer NumberFormat = lnfDecimal;
    bool Bullet = false;
    // The number the paragraph has in the document. It decides whether an ordered list continues
    // and is not compared for bullets.
    Integer Number = 0;
    AnsiString MarkerType;  // its list-style-type
};

// eBook: one level of the lists open at the paragraph being written.
struct TOpenListLevel {
    // The list whose items stand at this level. A level opened just to reach a deeper one carries
    // the deeper item's list.
    const TAutoList* List = nullptr;
    Integer NumberFormat = lnfDecimal;
    bool Bullet = false;
    Integer Number = 0;  // of its latest item
};

// A symbol font's codes become the characters they show where the font
// layer knows them; other codes stay as they are, in the font.
WideChar SymbolCharacter(const AnsiString& face, Byte code) {
    // A result of 0 means that the font layer has no character for the code, and the code itself
    // is then used as the character.
    const WideChar ch = SymbolFontCodeToUnicode(face, code);
    return ch != 0 ? ch : static_cast<WideChar>(code);
}

// The characters a label shows, symbol fonts' codes as the characters
// they draw, without the follower; `symbol` tells whether a symbol font
// drew any of them.
WideString ShownLabelText(const TPar& label, bool& symbol) {
    WideString text;
    symbol = false;
    // The label is read from the default font on, and the font tags in its content change it from
    // there.
    Integer font = DefaultCharFormat[csFont];
    // Reads the font at the moment of the call, so it follows the font tags met in the loop below.
    const auto face = [&] {
        return FontManager != nullptr ? FontManager->Entry(font).GetName(FontManager->Families()) : AnsiString("Symbol");
    };
    const TContentStream stream(label.Content);
    TContentItem item;
    // Text items and tags both carry their own length, so adding it steps to the next item in
    // either case.
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        if (!item.IsTag) {
            const AnsiString bytes(reinterpret_cast<const char*>(stream.Data() + at), static_cast<std::size_t>(item.Length));
            symbol = symbol || IsSymbolFont(font);
            if (IsSymbolFont(font)) {
                for (const char byte : bytes) text += SymbolCharacter(face(), static_cast<Byte>(byte));
            } else {
                text += AnsiToWideCP(bytes, CodePageOfFont(font));
            }
        } else if (item.Code == csFont) {
            font = static_cast<Integer>(item.Value);
        } else if (item.Code == tcWideChar) {
            const auto ch = static_cast<WideChar>(item.Value);
            symbol = symbol || IsSymbolFont(font);
            // Symbol characters may come as the code plus 0xF000: 0xF0B7 is looked up as code
            // 0xB7. Characters outside that range, or in an ordinary font, are taken as they are.
            text += IsSymbolFont(font) && ch >= 0xF020 && ch <= 0xF0FF ? SymbolCharacter(face(), static_cast<Byte>(ch - 0xF000)) : ch;
        }
    }
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t' || text.back() == 0x00A0)) text.pop_back();
    // With the blanks, tabs and no-break spaces cut from its end, a label of "1." and a tab comes
    // back as "1.", and one made of blanks alone comes back empty.
    return text;
}

// The list-style-type whose marker looks like the label of the level, or
// empty when no reader's marker does: a bullet drawn as a disc, a circle
// or a square; a number in one of the counters CSS knows followed by a
// full stop and nothing else.
AnsiString ReaderMarkerType(const TAutoList& list, Integer level, const TPar& label) {
    const TListLevel& shown = list.UsedLevel(level);
    if (list.IsLevelBullet(level)) {
        // A picture bullet, or one character of a symbol font, is left to
        // the reader's own marker: its glyph is not text a reader can show.
        if (shown.PictureBullet != nullptr) return "disc";
        bool symbol = false;
        const WideString text = ShownLabelText(label, symbol);
        // A reader's bullet stands for a single character, so a label of two or more, or one that
        // shows nothing, has to be written as text.
        if (text.size() != 1) return AnsiString();
        switch (text[0]) {
            case 0x2022: case 0x25CF: case 0x00B7: case 0x2219: return "disc";
            case u'o': case 0x25CB: case 0x25E6: return "circle";
            case 0x25AA: case 0x25A0: case 0x25FC: case 0x25FE: return "square";
            default: break;
        }
        const Integer levelFont = shown.CharFormat[csFont];
        const bool privateUse = text[0] >= 0xF020 && text[0] <= 0xF0FF;
        // The character matched none of the shapes above. If a symbol font drew it, its code would
        // mean little as text, so a disc takes its place; an ordinary character, a hyphen say,
        // gives an empty result and stays a text label.
        if (symbol || privateUse || (levelFont != UndefinedAttr && IsSymbolFont(levelFont))) return "disc";
        return AnsiString();
    }
    // In a level's text a number is held as a character whose value is the level's index. At level
    // 2 the pattern is the character 2 and a full stop, so a label such as "1.1.1." with several
    // levels in it does not match and is written as text.
    const WideString pattern{static_cast<WideChar>(list.SingleLevel ? 0 : level), u'.'};
    if (shown.LevelText != pattern || !shown.TextBefore.empty() || !shown.TextAfter.empty()) return AnsiString();
    switch (shown.NumberFormat) {
        case lnfDecimal: return "decimal";
        case lnfUpperRoman: return "upper-roman";
        case lnfLowerRoman: return "lower-roman";
        case lnfUpperLetter: return "upper-alpha";
        case lnfLowerLetter: return "lower-alpha";
        case lnfDecimalLeadingZero: return "decimal-leading-zero";
        default: return AnsiString();
    }
}

// The marker hangs in the item's left indent: a smaller indent would put
// it off the page.
constexpr Integer kMarkerRoom = 240;

// Holds the state of one page: the body formats, the current run, the open link, the open lists
// and the table in hand. The context and the web settings are kept by reference and must outlive
// the writer. An object is meant for one Run, since the note numbers and body formats are worked
// out at its start.
class THtmlWriter {
public:
    THtmlWriter(TWritingContext& context, const TWebPageExport& web)
        : c_(context), doc_(context.Doc), out_(context.Buffer), web_(web) {
        const TCharFormat& link = Options.Edit.HyperlinkFormat;
        // RunOpening and OpenLink compare a link's text with these two values and write only what
        // differs from them.
        linkColor_ = link[csColor] != UndefinedAttr ? link[csColor] : kDefaultLinkColor;
        linkUnderline_ = link[csUnderline] != UndefinedAttr ? link[csUnderline] : kDefaultLinkUnderline;
    }

    void Run();

private:
    // Every piece of markup goes out through here, as XHTML when the page
    // is one.
    void Put(const char* text) { Put(AnsiString(text)); }
    // In XHTML each call is converted on its own, so a call must pass whole tags. A tag split over
    // two calls would reach HtmlToXhtml in halves.
    void Put(const AnsiString& text) { out_.PutText(web_.Xhtml ? HtmlToXhtml(text) : text); }
    // Markup written as it is (the XHTML prologue).
    void PutRaw(const char* text) { out_.PutBytes(text, static_cast<Integer>(std::char_traits<char>::length(text))); }
    // Skips the XHTML conversion, so the caller has to pass markup that is already well formed,
    // with its empty elements closed.
    void PutRaw(const AnsiString& text) { out_.PutBytes(text.data(), static_cast<Integer>(text.size())); }

    // --- Frame and default style ---
    void ComputeBodyStyle();
    // Adds one paragraph to the two tallies, whose keys are the slot values of a format.
    // noteNumbers holds the running footnote number at 0 and the endnote number at 1.
    void CountParagraph(Integer index, std::map<std::vector<Integer>, Integer>& parCounts,
                        std::map<std::vector<Integer>, Integer>& charCounts, Integer noteNumbers[2]);
    void WriteHead();
    void WriteBodyTag();
    TParFormat LaidOutFormat(const TPar& par, Integer index) const;

    // --- Body ---
    void WriteBody();
    void WriteStory(Integer first, Integer last);
    void WriteParagraphs(Integer last);
    void TextBoxTexts(Integer index);
    void WriteParagraph(Integer index);
    std::optional<TEbookListItem> EbookListItem(const TPar& par, Integer index) const;
    void OpenListItem(const TEbookListItem& item, Integer index);
    void CloseLists(std::size_t depth);
    void WriteStream(const TPar& par, bool label);
    void WriteSpecial(const TContentStream& stream, Integer at, Cardinal code, const TPar& par, Integer charIndex,
                      bool label);
    void WriteTab(const TPar& par, Integer charIndex, bool label);
    void AppendBytes(const Byte* bytes, Integer length);
    void AppendWide(WideChar ch);
    bool AppendGlyph(WideChar code);
    void AppendMarkup(const AnsiString& markup);
    void FlushText();
    void FlushCapitals();
    void PutPending();
    void FlushRun();
    void SetAttribute(Byte slot, Integer value);
    void FontChanged();
    void ApplyFollowingTags(const TContentStream& stream, Integer at);
    AnsiString CharFormatToHtml(const TCharFormat& format, bool cssOnly, AnsiString* closing) const;
    AnsiString RunOpening(const TCharFormat& full, AnsiString& closing) const;
    Integer ResolveTextColor(Integer color) const;

    // --- Objects ---
    void WriteObjectTag(TField& field, bool open);
    void OpenLink(TField& field);
    AnsiString LinkAddress(const TField& field) const;
    AnsiString LinkTarget(const AnsiString& target) const;
    AnsiString BookmarkAddress(const AnsiString& bookmark) const;
    // The anchor of a note's text or reference mark by its number: "a"
    // and the number in an eBook, as every anchor there, "_" and the
    // number on a web page.
    AnsiString NoteAnchor(Integer number) const { return (web_.Ebook ? "a" : "_") + Number(number); }
    AnsiString NoteNumberText(const TField& reference) const;
    const TField* NoteRefTarget(const AnsiString& bookmark) const;
    void WriteNoteNumber(const TField& reference);

    // --- Pictures ---
    void WriteShape(const TShape& shape, bool inCell);
    void WriteHorizontalRule(const TShape& shape);
    static AnsiString RuleDeclarations(const TShape& shape);
    // eBook: the horizontal rule that is all the paragraph shows, else
    // nullptr; such a paragraph is written as the rule element alone.
    const TShape* SoleRuleOf(const TPar& par) const;
    void WriteRuleParagraph(const TPar& par, Integer index, const TShape& rule);
    bool WritePictureFile(const TShape& shape, AnsiString& name);
    AnsiString PictureSource(const AnsiString& name) const;

    // --- Tables ---
    void WriteTable();
    AnsiString CellWidthCss(Integer width) const;
    AnsiString CellStyle(const AnsiString& css) const;
    Integer GridIndex(Integer edge) const;

    TWritingContext& c_;
    TDoc& doc_;
    TSaveBuffer& out_;
    const TWebPageExport& web_;
    Integer linkColor_ = kDefaultLinkColor;
    Integer linkUnderline_ = kDefaultLinkUnderline;

    // The commonest paragraph format of the document. Outside an eBook a paragraph's own style
    // holds just what differs from it.
    TParFormat bodyPar_{};
    // The commonest character format, with underline, strikes and highlight taken out. Runs of a
    // web page are written as differences from it.
    TCharFormat bodyChar_{};
    // eBook: the kind and format of the paragraph being written, as its
    // style sheet counted them.
    Integer sheetKind_ = 0;
    // Handed to the style sheet together with sheetKind_ for each run, because the class of a
    // character format is looked up relative to its paragraph.
    TParFormat sheetPar_ = DefaultParFormat;
    // The declarations of the "p" rule in the head. When empty, no style element is written.
    AnsiString bodyStyle_;

    // The format of the text now being gathered. Its colour is kept resolved, never as the
    // automatic value, so that comparisons with new tags hold.
    TCharFormat cur_{};
    // Follows the font in cur_ and is set in FontChanged; the bytes of the content are decoded
    // with it.
    Integer codePage_ = 1252;
    // The face of the current font when it is a symbol font, else empty.
    AnsiString symbolFont_;
    WideString text_;       // text of the current run not yet escaped
    // Written out with the format in cur_ at that moment, so it must be flushed before cur_
    // changes.
    AnsiString pending_;    // escaped text and markup of the current run
    // True at the start of a paragraph and after a break. HTML drops blanks there, so they are
    // written as no-break spaces until something else has been written.
    bool keepBlanks_ = true;
    // The field whose link element is open, or nullptr. It keeps a second link from opening inside
    // the first, and the close tag of this very field ends the element.
    TField* link_ = nullptr;
    bool inToc_ = false;
    // The font a SYMBOL field being written names (its text goes into a
    // span of that face), else empty.
    AnsiString symbolFieldFace_;
    // eBook: the font a SYMBOL field's text is written in, and the font
    // the stream gives the text around it (taken back at the field's
    // end); -1 outside such a field.
    Integer symbolFieldFont_ = -1;
    // Also takes over font tags met inside the field, so that the font in force at its end is the
    // right one.
    Integer fontOutsideSymbolField_ = -1;
    // The next paragraph to write. WriteStory, WriteParagraphs and WriteTable share it, and each
    // has to move it forward or the story would not end.
    Integer paragraphIndex_ = 0;
    // eBook: the lists open around the paragraph being written, outermost
    // first.
    std::vector<TOpenListLevel> openLists_;

    // The table being written: its grid, whether its widths are
    // percentages, and the shading of the cell being written.
    std::vector<Integer> grid_;
    bool percentTable_ = false;
    // The distance from the first to the last grid edge in twips, which is what percentage widths
    // are shares of.
    Integer totalWidth_ = 0;
    // The automatic value outside cells. ResolveTextColor reads it to pick a text colour for the
    // shading behind the text.
    Integer cellBack_ = AutoColor;
};

// --- Frame and default style ----------------------------------------------------------

void THtmlWriter::Run() {
    // Has to come first: it sets the body formats, the anchor numbers and the note numbers that
    // the later steps read.
    ComputeBodyStyle();
    if (web_.Ebook) {
        PutRaw(AnsiString("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
               "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
               "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"") + web_.Language + "\">\r\n");
    } else if (web_.Xhtml) {
        PutRaw("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
               "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
               "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n");
    } else {
        Put("<html>\r\n");
    }
    WriteHead();
    WriteBodyTag();
    if (web_.Fragment) Put("<!--StartFragment-->\r\n\r\n");
    WriteBody();
    if (web_.Fragment) Put("\r\n<!--EndFragment-->\r\n");
    Put("</body>\r\n</html>");
    if (c_.ToFile()) out_.Flush();
}

// A copy of the paragraph's format with the spacing the layout settled on. The automatic value
// never leaves here, so ParFormatToCss is not handed it as if it were a length.
TParFormat THtmlWriter::LaidOutFormat(const TPar& par, Integer index) const {
    TParFormat f = par.Format;
    const bool laidOut = par.Lines && par.Lines->Count() > 0;
    const bool storyStart = index == doc_.GetStoryFirstPar(doc_.GetStoryOfPar(index));
    if (laidOut) {
        // The laid-out values replace the format's own, since automatic spacing is decided during
        // layout. The story's first paragraph still gets 0 before it when its format asks for
        // automatic spacing.
        f[psSpaceBefore] = par.SpaceBefore;
        f[psSpaceAfter] = par.SpaceAfter;
    }
    // Automatic spacing that the layout has not decided counts as none.
    if (f[psSpaceBefore] == AutoParSpacing || (storyStart && par.Format[psSpaceBefore] == AutoParSpacing))
        f[psSpaceBefore] = 0;
    if (f[psSpaceAfter] == AutoParSpacing) f[psSpaceAfter] = 0;
    return f;
}

// Tallies one paragraph and its characters by format, and on the way numbers the automatic note
// references in the order they are met. ComputeBodyStyle must therefore call it once for each
// paragraph, in document order.
void THtmlWriter::CountParagraph(Integer index, std::map<std::vector<Integer>, Integer>& parCounts,
                                 std::map<std::vector<Integer>, Integer>& charCounts, Integer noteNumbers[2]) {
    TPar* par = doc_.Par(index);
    par->NormalizeContent();
    // A paragraph that is nothing but a row's end mark shows no text, so it would only distort the
    // tally.
    if ((par->Format[psTableLevel] > 0) && LastCode(par) == ccRowEnd && par->Codes.Size() <= 1) return;
    const TParFormat f = LaidOutFormat(*par, index);
    // Each paragraph counts once whatever its length, while the character formats are counted by
    // characters.
    ++parCounts[std::vector<Integer>(std::begin(f.Slot), std::end(f.Slot))];
    TCharFormat format = DefaultCharFormat;
    format[csColor] = ResolveTextColor(format[csColor]);
    Integer counted = 0;
    // Books the characters gathered so far under the format they were read in. It must run before
    // a slot changes, and once more after the loop for the last stretch.
    const auto book = [&]() {
        if (counted == 0) return;
        charCounts[std::vector<Integer>(std::begin(format.Slot), std::end(format.Slot))] += counted;
        counted = 0;
    };
    const TContentStream stream(par->Content);
    TContentItem item;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        if (!item.IsTag) {
            counted += item.Length;
            continue;
        }
        const auto value = static_cast<Integer>(item.Value);
        if (item.Code <= tcLastAttribute) {
            // A change to another font of the same type is ignored, so the characters go on
            // counting under the font met before it. Two serif fonts used in turn thus add up to
            // one entry rather than splitting the vote.
            if (item.Code == csFont && FontFamilyType(value) == FontFamilyType(format[csFont])) continue;
            book();
            format[item.Code] = item.Code == csColor ? ResolveTextColor(value) : value;
        } else if (item.Code == tcSpecialChar || item.Code == tcWideChar) {
            // The paragraph mark is there in every paragraph and is not text, so it is left out of
            // the count.
            if (item.Code != tcSpecialChar || item.Value != ccParEnd) ++counted;
        } else if (item.Code == tcOpenObject) {
            TField* field = doc_.Objects.FindAs<TField>(item.Value);
            if (field != nullptr && field->Kind == fkNoteReference && (field->Flags & ffAutoNumbered) != 0 &&
                field->Note != nullptr)
                field->ExportNoteNumber = ++noteNumbers[field->Note->NoteKind == nkEndnote ? 1 : 0];
        }
    }
    book();
}

void THtmlWriter::ComputeBodyStyle() {
    // The index is brought up to date before the fields are collected and numbered from it.
    doc_.UpdateFieldIndex();
    TDocRange all;
    doc_.GetDocumentRange(all);
    TList<TField> fields;
    doc_.GetFieldsInRange(all, fields);
    // Anchor numbers start from 1 and are given across the whole document, not just the range
    // being written, so a link and its target agree on a number even when they stand in different
    // chapters.
    for (Integer i = 0; i < fields.Count(); ++i) fields.Get(i)->AnchorNumber = i + 1;

    std::map<std::vector<Integer>, Integer> parCounts;
    std::map<std::vector<Integer>, Integer> charCounts;
    Integer noteNumbers[2] = {0, 0};
    // The count stops where the headers and footers begin, as their paragraphs are not written to
    // the page.
    const Integer notesEnd = doc_.GetStoryFirstPar(stHeadersFooters);
    for (Integer p = 0; p < notesEnd && p < doc_.ParCount(); ++p) CountParagraph(p, parCounts, charCounts, noteNumbers);

    const auto mostFrequent = [](const std::map<std::vector<Integer>, Integer>& counts) {
        const std::vector<Integer>* best = nullptr;
        Integer bestCount = -1;
        for (const auto& [key, count] : counts) {
            // The comparison is strict, so on a tie the entry that comes first in the map's order
            // wins and the same document gives the same page each time.
            if (count > bestCount) {
                best = &key;
                bestCount = count;
            }
        }
        return best;
    };
    bodyPar_ = DefaultParFormat;
    if (const auto* best = mostFrequent(parCounts)) std::copy(best->begin(), best->end(), bodyPar_.Slot);
    bodyChar_ = DefaultCharFormat;
    // The fallback when no character was counted: the default format with its automatic colour
    // resolved, as the counted formats have theirs.
    bodyChar_[csColor] = ResolveTextColor(AutoColor);
    if (const auto* best = mostFrequent(charCounts)) std::copy(best->begin(), best->end(), bodyChar_.Slot);
    // These cannot go into the paragraph rule: CharFormatToHtml has no declaration for underline
    // or strikes there, so they are left for the runs to write.
    bodyChar_[csUnderline] = 0;
    bodyChar_[csStrike] = 0;
    bodyChar_[csDoubleStrike] = 0;
    bodyChar_[csHighlight] = AutoColor;

    TParFormat parCss = bodyPar_;
    for (int slot = 0; slot < ParFormatSlotCount; ++slot) {
        // Spacing is stated even when it equals the default, because browsers give "p" margins of
        // their own that would show otherwise.
        if (slot == psSpaceBefore || slot == psSpaceAfter) continue;
        // The spacing value and its mode have a meaning only together, so both are dropped or both
        // are kept.
        const bool pair = slot == psLineSpacing || slot == psLineSpacingMode;
        const bool same = pair ? bodyPar_[psLineSpacing] == DefaultParFormat[psLineSpacing] &&
                                     bodyPar_[psLineSpacingMode] == DefaultParFormat[psLineSpacingMode]
                               : bodyPar_[slot] == DefaultParFormat[slot];
        if (same) parCss[slot] = UndefinedAttr;
    }
    TCharFormat charCss = bodyChar_;
    // Font and size are kept even at their defaults, as a browser's own may differ. The other
    // slots are dropped when they equal the default.
    for (int slot = 0; slot < CharFormatSlotCount; ++slot)
        if (slot != csFont && slot != csSize && charCss[slot] == DefaultCharFormat[slot]) charCss[slot] = UndefinedAttr;
    // The text colour goes into the rule only when the page has a background colour and smart
    // colours are on. Otherwise the reader's own text colour stands.
    const bool keepColor = web_.SmartColors && web_.BackColor != NoWebBackColor;
    if (!keepColor) charCss[csColor] = UndefinedAttr;
    // Neither part ends in a semicolon, so one is put between them when both have content.
    bodyStyle_ = ParFormatToCss(parCss);
    const AnsiString charPart = CharFormatToHtml(charCss, true, nullptr);
    if (!charPart.empty()) bodyStyle_ += (bodyStyle_.empty() ? "" : ";") + charPart;
}

void THtmlWriter::WriteHead() {
    // An eBook's chapter names its generator and the book's style sheet,
    // and is titled by its chapter.
    if (web_.Ebook) {
        // Written raw because it is XHTML already, with the empty elements closed by hand.
        PutRaw(AnsiString("<head>\r\n<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\"/>\r\n"
                          "<meta name=\"Generator\" content=\"") + EbookGenerator + "\"/>\r\n"
               "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\r\n<title>" +
               HtmlEscapeText(web_.CurrentTitle) + "</title>\r\n</head>\r\n");
        return;
    }
    Put(web_.Xhtml ? "<head>\r\n<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\">\r\n"
                   : "<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n");
    Put("<meta name=Generator content=\"Quorvane Word Processor 4.0.2.2, https://quorvane.example/\">\r\n");
    const TDocProps& props = doc_.Props;
    // XHTML requires a title element, empty or not.
    if (!props.Title.empty() || web_.Xhtml) Put("<title>" + HtmlEscapeText(props.Title) + "</title>\r\n");
    if (!props.Author.empty()) Put("<meta name=\"Author\" content=\"" + HtmlAttributeText(props.Author) + "\">\r\n");
    if (!props.Keywords.empty())
        Put("<meta name=\"keywords\" content=\"" + HtmlAttributeText(props.Keywords) + "\">\r\n");
    if (!bodyStyle_.empty()) Put((web_.Xhtml ? "<style type=\"text/css\">p{" : "<style>p{") + bodyStyle_ + "}</style>\r\n");
    Put("</head>\r\n");
}

// The element is put out whole: the XHTML form is made tag by tag.
void THtmlWriter::WriteBodyTag() {
    AnsiString tag = "<body";
    if (web_.BackColor != NoWebBackColor) tag += " bgcolor=" + ColorToHtml(web_.BackColor);
    if (!web_.BackPicture.empty() && !web_.BackPictureName.empty() && !web_.BaseFolder.empty() &&
        FileExists(web_.BackPicture)) {
        // Folder and name are joined with nothing between them, so the folder is expected to bring
        // its closing slash. The name may hold a subfolder, which is why the directories up to the
        // last slash are made first.
        const AnsiString target = web_.BaseFolder + web_.BackPictureName;
        ForceDirectories(target.substr(0, target.rfind('/')));
        // The attribute is added only once the copy has succeeded, so the page does not name a
        // picture that is not there.
        if (CopyFile(web_.BackPicture, target, false))
            tag += " background=\"" + HtmlAttributeText(HtmlPathForLink(PictureSource(web_.BackPictureName))) + "\"";
    }
    Put(tag + ">\r\n");
}

// --- Body -------------------------------------------------------------------------------

void THtmlWriter::WriteBody() {
    const TDocRange& range = c_.Options.Range;
    // The range may end past the last paragraph, so the end is held to the paragraphs there are.
    WriteStory(range.Start.Par, std::min(range.End.Par, doc_.ParCount() - 1));
    // An eBook's notes are chapters of their own.
    if (web_.Ebook) return;
    const bool wanted[2] = {c_.HasFootnotes, c_.HasEndnotes};
    const Integer stories[2] = {stFootnotes, stEndnotes};
    for (int k = 0; k < 2; ++k) {
        // A kind of note that the range does not use, or whose story is empty, gets neither the
        // separator rule nor any paragraphs.
        if (!wanted[k] || doc_.StoryCounts[stories[k]] == 0) continue;
        Put("<p>&nbsp;</p>\r\n<hr align=\"left\" size=\"1\" width=\"33%\">\r\n");
        WriteStory(doc_.GetStoryFirstPar(stories[k]), doc_.GetStoryLastPar(stories[k]));
    }
}

void THtmlWriter::WriteStory(Integer first, Integer last) {
    paragraphIndex_ = first;
    while (paragraphIndex_ <= last) {
        // WriteTable moves paragraphIndex_ past the table itself, so the loop continues without an
        // increment here.
        if (doc_.Par(paragraphIndex_)->Format[psTableLevel] > 0) {
            WriteTable();
            continue;
        }
        Integer end = paragraphIndex_;
        while (end < last && doc_.Par(end + 1)->Format[psTableLevel] == 0) ++end;
        // Takes the whole stretch up to the next table, so that lists can stay open from one
        // paragraph to the next and are closed before a table starts.
        WriteParagraphs(end);
    }
}

void THtmlWriter::WriteParagraphs(Integer last) {
    while (paragraphIndex_ <= last) {
        WriteParagraph(paragraphIndex_);
        TextBoxTexts(paragraphIndex_);
        ++paragraphIndex_;
    }
    // Lists do not run on into a table or another story: whatever is still open ends with the
    // stretch.
    CloseLists(0);
}

// A page has no floating boxes of text: the text of the text boxes
// anchored in a paragraph follows it.
void THtmlWriter::TextBoxTexts(Integer index) {
    const TPar* par = doc_.Par(index);
    // Text boxes anchored in table paragraphs are left out here.
    if (!par->AnchoredObjects || par->Format[psTableLevel] != 0) return;
    for (const TShape* shape : *par->AnchoredObjects) {
        Integer first = 0, last = 0;
        if (!doc_.GetHeaderFooterSpan(shape->TextStoryObject(), first, last)) continue;
        // Paragraphs of the box are written directly by their index, and paragraphIndex_ stays at
        // the paragraph that holds the anchor.
        for (Integer q = first; q <= last; ++q) WriteParagraph(q);
    }
}

// A body paragraph of a list whose marker a reader draws alike, and whose
// number (a reader counts from 1 in each list element) is the one it
// shows: the first of its list element or the next after the item before.
std::optional<TEbookListItem> THtmlWriter::EbookListItem(const TPar& par, Integer index) const {
    const TAutoList* list = par.GetList();
    if ((par.Flags & pfLabelPar) != 0 || list == nullptr || par.LabelPar == nullptr) return std::nullopt;
    // Kind 0 is the one taken for lists. With an indent under 240 twips, which is 12pt, the
    // reader's marker would have no room, so the label is written as text instead.
    if (TEpubStyleSheet::KindOf(doc_, index) != 0 || par.Format[psLeftIndent] < kMarkerRoom) return std::nullopt;
    TEbookListItem item;
    item.List = list;
    // A list of a single level is always depth 0, and a level outside the valid range is brought
    // to its nearest end.
    item.Depth = static_cast<std::size_t>(std::clamp<Integer>(list->SingleLevel ? 0 : par.ListLevelInUse, 0, ListLevelCount - 1));
    const Integer level = static_cast<Integer>(item.Depth);
    item.MarkerType = ReaderMarkerType(*list, level, *par.LabelPar);
    if (item.MarkerType.empty()) return std::nullopt;
    item.NumberFormat = list->UsedLevel(level).NumberFormat;
    item.Bullet = list->IsLevelBullet(level);
    item.Number = par.ListNumber;
    // Bullets and items numbered 1 can always open a list. With item 4 as the latest of its level,
    // 5 continues it, while 7 gives no list item and becomes a paragraph with its label as text.
    if (!item.Bullet && item.Number != 1) {
        const bool continues = item.Depth < openLists_.size() && openLists_[item.Depth].List == list &&
                               openLists_[item.Depth].NumberFormat == item.NumberFormat &&
                               item.Number == openLists_[item.Depth].Number + 1;
        if (!continues) return std::nullopt;
    }
    return item;
}

// Brings the open lists into line with the item and writes its opening tag; WriteParagraph writes
// the closing one. The item must have passed EbookListItem, which has checked that the reader will
// count to the right number.
void THtmlWriter::OpenListItem(const TEbookListItem& item, Integer index) {
    if (item.Depth < openLists_.size()) {
        const TOpenListLevel& open = openLists_[item.Depth];
        const bool continues = open.List == item.List && open.NumberFormat == item.NumberFormat &&
                               (item.Bullet || item.Number == open.Number + 1);
        // When the item continues its level, just the deeper lists are closed. Otherwise
        // everything is, and the loop below builds the levels anew, so that the count starts from
        // 1.
        CloseLists(continues ? item.Depth + 1 : 0);
    }
    // Opens as many levels as the item needs. An item of depth 2 with nothing open gives a list,
    // an unmarked item holding a list, and another unmarked item holding the list it stands in.
    while (openLists_.size() <= item.Depth) {
        // A deeper list stands in an item of its own that shows no marker.
        if (!openLists_.empty()) Put("<li class=\"linone\">");
        Put(item.Bullet ? "<ul>\r\n" : "<ol>\r\n");
        openLists_.push_back({item.List, item.NumberFormat, item.Bullet, 0});
    }
    // Stored for the next item, whose number is checked against it.
    openLists_[item.Depth].Number = item.Number;
    Put("<li class=\"" + web_.StyleSheet->ListItemClass(item.MarkerType, TEpubStyleSheet::CountedParFormat(doc_, index)) + "\">");
}

// Leaves the outermost `depth` levels open; 0 closes them all.
void THtmlWriter::CloseLists(std::size_t depth) {
    while (openLists_.size() > depth) {
        // The closing tag depends on the kind of list, so it is chosen before the level is
        // removed.
        Put(openLists_.back().Bullet ? "</ul>" : "</ol>");
        openLists_.pop_back();
        // A list that stood inside another was put in an unmarked item of its own, and that item
        // ends together with it.
        Put(openLists_.empty() ? "\r\n" : "</li>\r\n");
    }
}

// Writes one paragraph from its opening tag to its closing one: anchors, floating objects, label,
// then the content. It leaves paragraphIndex_ alone, so the caller moves on. No link or run is
// open when it returns.
void THtmlWriter::WriteParagraph(Integer index) {
    TPar* par = doc_.Par(index);
    par->NormalizeContent();
    inToc_ = false;
    // An eBook's headings are heading elements: readers build their
    // navigation and styles from them.
    const Integer outline = par->Format[psOutlineLevel];
    const AnsiString heading = web_.Ebook && par->Format[psTableLevel] == 0 && outline >= 0 && outline < 9
                                   ? "h" + Number(outline + 1) : AnsiString("p");
    const TEpubStyleSheet* sheet = web_.Ebook ? web_.StyleSheet : nullptr;
    std::optional<TEbookListItem> listItem;
    if (sheet != nullptr && !Options.LoadSave.EbookForceManualLists) listItem = EbookListItem(*par, index);
    // A paragraph that is not a list item cannot stand between list items, so the open lists end
    // before its tag.
    if (!listItem) CloseLists(0);
    if (sheet != nullptr) {
        // Such a paragraph becomes a rule element on its own, and the method returns before any
        // paragraph tag is written.
        if (const TShape* rule = SoleRuleOf(*par)) {
            WriteRuleParagraph(*par, index, *rule);
            c_.StepProgress();
            return;
        }
    }
    const AnsiString element = listItem ? AnsiString("li") : heading;
    if (listItem) {
        sheetKind_ = 0;
        sheetPar_ = par->Format;
        OpenListItem(*listItem, index);
    } else if (sheet != nullptr) {
        // The book's style sheet names the paragraph's format.
        sheetKind_ = TEpubStyleSheet::KindOf(doc_, index);
        sheetPar_ = par->Format;
        const TParFormat counted = TEpubStyleSheet::CountedParFormat(doc_, index);
        // Formats counted when the style sheet was made have a class. For others the same
        // declarations go into the element itself.
        if (const auto name = sheet->ParClass(sheetKind_, counted)) {
            Put("<" + element + " class=\"" + *name + "\">");
        } else {
            const AnsiString css = sheet->InlineParCss(sheetKind_, counted);
            Put(css.empty() ? "<" + element + ">" : "<" + element + " style=\"" + HtmlAttributeText(css) + "\">");
        }
    } else {
        TParFormat f = LaidOutFormat(*par, index);
        // What the "p" rule in the head already says is removed, so a paragraph in the commonest
        // format gets a bare tag.
        ClearParAttrsEqualTo(f, bodyPar_);
        const AnsiString css = ParFormatToCss(f);
        Put(css.empty() ? "<" + element + ">" : "<" + element + " style=\"" + HtmlAttributeText(css) + "\">");
    }
    if (web_.Ebook && web_.NavTargets.count(index) != 0) Put("<a id=\"ncx" + Number(index) + "\"></a>");
    text_.clear();
    pending_.clear();
    symbolFieldFace_.clear();
    symbolFieldFont_ = -1;
    // Floating objects come right after the opening tag, before the text they are anchored in, so
    // that the text can flow around them.
    if (par->AnchoredObjects) {
        for (Integer i = 0; i < par->AnchoredObjects->Count(); ++i) WriteShape(*par->AnchoredObjects->Get(i), false);
    }
    // An HTML list item's marker is the reader's: its label is not written.
    const bool list = !listItem && (par->Flags & pfLabelPar) == 0 && par->GetList() != nullptr && par->LabelPar != nullptr;
    // True when the label has to be written as text: the paragraph has one, is not itself a label,
    // and is not an HTML list item.
    if (list) {
        // The label takes the formatting of the paragraph's first character.
        cur_ = DefaultCharFormat;
        // Reads the attribute tags at the very start and stops at the first character or other
        // item, which leaves cur_ as the format of the first character.
        const TContentStream stream(par->Content);
        TContentItem item;
        for (Integer at = 0; stream.ItemAt(at, item) && item.IsTag && item.Code <= tcLastAttribute; at += item.Length)
            cur_[item.Code] = static_cast<Integer>(item.Value);
        cur_[csColor] = ResolveTextColor(cur_[csColor]);
        FontChanged();
        keepBlanks_ = true;
        WriteStream(*par->LabelPar, true);
        FlushRun();
    }
    // The label has left its own format in cur_, so the content starts afresh from the default
    // format, which its tags build on.
    cur_ = DefaultCharFormat;
    cur_[csColor] = ResolveTextColor(cur_[csColor]);
    FontChanged();
    keepBlanks_ = true;
    WriteStream(*par, false);
    FlushRun();
    // An element with nothing in it would collapse to no height, so a paragraph of just its mark
    // gets a no-break space in its own font and size. One with a written label has content
    // already.
    if (!list && par->Codes.Size() <= 1) {
        TCharFormat end = cur_;
        // Takes the underline off, or the blank would show as a short line. The style sheet looks
        // up full formats and so needs the value 0, while a web page writes differences and needs
        // the slot undefined.
        end[csUnderline] = web_.Ebook && web_.StyleSheet ? 0 : UndefinedAttr;
        AnsiString closing;
        const AnsiString opening = RunOpening(end, closing);
        Put(opening + "&nbsp;" + closing);
    }
    // With link_ cleared, the field's close tag in a later paragraph matches nothing and writes no
    // second closing tag.
    if (link_ != nullptr) {
        // Links do not cross paragraphs: the rest of a longer one is text.
        Put("</a>");
        link_ = nullptr;
    }
    Put("</" + element + ">\r\n");
    c_.StepProgress();
}

// Walks the content item by item: text is gathered, tags change the format or write objects. It
// ends with the last run still waiting in text_ and pending_, so the caller must call FlushRun.
void THtmlWriter::WriteStream(const TPar& par, bool label) {
    const TContentStream stream(par.Content);
    TContentItem item;
    // Counts characters as the layout does, apart from `at`, which counts bytes. WriteTab needs
    // the former to find the tab in its line.
    Integer charIndex = 0;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
            if (!item.IsTag) {
            AppendBytes(stream.Data() + at, item.Length);
            charIndex += item.Length;
            continue;
        }
        const auto value = static_cast<Integer>(item.Value);
        if (item.Code <= tcLastAttribute) {
            // The font a SYMBOL field names holds for all of its text.
            if (item.Code == csFont && symbolFieldFont_ >= 0) {
                fontOutsideSymbolField_ = value;
                continue;
            }
            // Compared in resolved form, since cur_ holds resolved colours. A tag that changes
            // nothing is passed over, so it does not split the run into two spans.
            if (cur_[item.Code] == (item.Code == csColor ? ResolveTextColor(value) : value)) continue;
            FlushRun();
            SetAttribute(item.Code, value);
            continue;
        }
        switch (item.Code) {
            case tcSpecialChar: WriteSpecial(stream, at, item.Value, par, charIndex, label); break;
            case tcWideChar: AppendWide(static_cast<WideChar>(item.Value)); break;
            case tcShape:
                if (const auto* shape = doc_.Objects.FindAs<TShape>(item.Value))
                    WriteShape(*shape, par.Format[psTableLevel] > 0);
                break;
            case tcOpenObject:
            case tcCloseObject:
                // Labels are written without fields, links or anchors.
                if (label) break;
                // The markup of the object goes straight out, so the text before it has to be out
                // first, and in its old format.
                FlushRun();
                ApplyFollowingTags(stream, at);
                if (auto* field = doc_.Objects.FindAs<TField>(item.Value)) WriteObjectTag(*field, item.Code == tcOpenObject);
                break;
            default: break;
        }
        // Special characters, wide characters and shapes each take one character position.
        // Attribute and object tags take none.
        if (item.Code >= tcSpecialChar && item.Code <= tcShape) ++charIndex;
    }
}

void THtmlWriter::WriteSpecial(const TContentStream& stream, Integer at, Cardinal code, const TPar& par,
                               Integer charIndex, bool label) {
    switch (code) {
        case ccColumnBreak:
        case ccLineBreak:
        case ccPageBreak: {
            AppendMarkup("<br>");
            TContentItem next;
            Integer pos = at + ContentTagSize;
            // Looks past attribute and object tags for the next thing that shows, since they may
            // stand between two breaks.
            while (stream.ItemAt(pos, next) && next.IsTag && (next.Code <= tcLastAttribute || next.Code >= tcOpenObject))
                pos += next.Length;
            const bool breakNext = stream.ItemAt(pos, next) && next.IsTag && next.Code == tcSpecialChar &&
                                   (next.Value == ccColumnBreak || next.Value == ccLineBreak || next.Value == ccPageBreak);
            // Two breaks in a row become a break, a no-break space and a break, so the empty line
            // between them has content.
            if (breakNext) AppendMarkup("&nbsp;");
            // Blanks after a break stand at the start of a line, where HTML would drop them.
            keepBlanks_ = true;
            break;
        }
        case ccTab: WriteTab(par, charIndex, label); break;
        case ccNoBreakSpace: AppendMarkup("&nbsp;"); break;
        case ccNoBreakHyphen: AppendMarkup("&#8209;"); break;
        case ccEmDash: AppendMarkup("&#8212;"); break;
        case ccEnDash: AppendMarkup("&#8211;"); break;
        case ccOptionalHyphen: AppendMarkup("&shy;"); break;
        case ccEnSpace: AppendMarkup("&#8194;"); break;
        case ccEmSpace: AppendMarkup("&#8195;"); break;
        case ccQuarterEmSpace: AppendMarkup("&#8197;"); break;
        default: break;
    }
}

// A tab is as wide as the layout made it: its leader's dots, hyphens or
// underscores, or no-break spaces, fill that width in the current font.
// A tab that was not laid out, and a label's, is one no-break space.
void THtmlWriter::WriteTab(const TPar& par, Integer charIndex, bool label) {
    Integer count = 1;
    const char leader = label ? 0 : LaidOutTabLeader(par, charIndex);
    if (!label && par.Lines && par.Lines->Count() > 0) {
        const Integer lineIndex = par.FindLineOfChar(charIndex, 0, false);
        const TLine* line = lineIndex >= 0 && lineIndex < par.Lines->Count() ? par.Lines->Get(lineIndex) : nullptr;
        // The tab's position within its line, or -1 when no line was found, which leaves the count
        // at one.
        const Integer n = line != nullptr ? charIndex - line->FirstChar : -1;
        if (n >= 0 && n < line->CharCount && static_cast<std::size_t>(n + 1) < line->Positions.size()) {
            // The distance between the tab's start and that of the next character is the width the
            // layout gave it, so the entry after the tab's own has to exist.
            const Integer units = line->Positions[static_cast<std::size_t>(n + 1)] - line->Positions[static_cast<std::size_t>(n)];
            // Lines are measured with fonts sized in layout units.
            TCharFormat measured = cur_;
            measured[csSize] = ToLayoutUnitsX(cur_[csSize] > 0 ? cur_[csSize] : 24, nullptr);
            const TSharedFont* font = doc_.SelectFormatFont(measured, 0);
            // One filling character's width: the leader's own when there is one, else that of a
            // blank, which a no-break space stands for.
            Integer one = font != nullptr ? font->Widths[static_cast<Byte>(leader != 0 ? leader : ' ')] : 0;
            // Without the font's width a blank is a quarter of the font size.
            if (one <= 0) one = qrv::TwipsToLayout(std::max<Integer>(1, (cur_[csSize] > 0 ? cur_[csSize] : 24) * 5 / 2), &doc_);
            // A tab 1500 units wide filled with characters of 60 gives 25 of them. A very narrow
            // tab still gets one, and the limit of 400 keeps an odd width from flooding the page.
            count = std::clamp<Integer>(units / std::max<Integer>(1, one), 1, 400);
        }
    }
    AnsiString fill;
    for (Integer i = 0; i < count; ++i) fill += leader != 0 ? AnsiString(1, leader) : AnsiString("&nbsp;");
    AppendMarkup(fill);
}

// Decodes a stretch of text bytes into text_, or for an eBook's symbol font into pictures.
// Ordinary fonts go through the code page of the current font, symbol fonts through their own
// table byte by byte.
void THtmlWriter::AppendBytes(const Byte* bytes, Integer length) {
    // eBook: a symbol font's codes are pictures of what they show.
    if (!symbolFont_.empty() && web_.Ebook && web_.SymbolGlyphs != nullptr) {
        // A code without a picture falls back to the character it shows. The order holds because
        // AppendGlyph moves the waiting text to pending_ before it adds its picture.
        for (Integer i = 0; i < length; ++i)
            if (!AppendGlyph(static_cast<WideChar>(0xF000 + bytes[i]))) text_ += SymbolCharacter(symbolFont_, bytes[i]);
        keepBlanks_ = false;
        return;
    }
    WideString text;
    if (symbolFont_.empty()) {
        text = AnsiToWideCP(AnsiString(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)), codePage_);
    } else {
        for (Integer i = 0; i < length; ++i) text += SymbolCharacter(symbolFont_, bytes[i]);
    }
    if (keepBlanks_) {
        // Leading blanks alone are changed, up to the first other character; later ones are left
        // to HtmlEscapeText.
        for (WideChar& ch : text) {
            if (ch != u' ') break;
            ch = 0x00A0;
        }
    }
    // Text made of nothing but blanks also ends the state, as its blanks are no-break spaces by
    // now and hold their place.
    if (!text.empty()) keepBlanks_ = false;
    text_ += text;
}

void THtmlWriter::AppendWide(WideChar ch) {
    // eBook: a symbol font's character (its code, or the code plus 0xF000)
    // is a picture of what it shows.
    const bool symbolCode = (ch >= 0x20 && ch <= 0xFF) || (ch >= 0xF020 && ch <= 0xF0FF);
    // The low byte is the code in both forms, so 0xB7 and 0xF0B7 ask for the same picture. If
    // there is none, the character goes on as text below.
    if (!symbolFont_.empty() && web_.Ebook && web_.SymbolGlyphs != nullptr && symbolCode &&
        AppendGlyph(static_cast<WideChar>(0xF000 | (ch & 0xFF)))) {
        keepBlanks_ = false;
        return;
    }
    if (!symbolFont_.empty() && ch >= 0xF020 && ch <= 0xF0FF) ch = SymbolCharacter(symbolFont_, static_cast<Byte>(ch - 0xF000));
    text_ += keepBlanks_ && ch == u' ' ? WideChar(0x00A0) : ch;
    // Unlike a stretch of bytes, a single blank leaves the state as it was, so a row of blanks
    // arriving one at a time is kept whole.
    if (ch != u' ') keepBlanks_ = false;
}

// eBook: the picture of a symbol font's character (code plus 0xF000) in the
// current format, inside the run; false when the character has no extent.
bool THtmlWriter::AppendGlyph(WideChar code) {
    // The glyph depends on the current format as well as the code, so cur_ must be up to date when
    // this is called.
    const AnsiString name = web_.SymbolGlyphs->GlyphFile(cur_, code);
    if (name.empty()) return false;
    AppendMarkup("<img src=\"" + HtmlAttributeText(HtmlPathForLink(PictureSource(name))) + "\" alt=\"" +
                 HtmlAttributeText(name.substr(name.find_last_of('/') + 1)) + "\">");
    return true;
}

void THtmlWriter::AppendMarkup(const AnsiString& markup) {
    // Text gathered before the markup is escaped and moved first. Markup added to text_ itself
    // would be escaped and shown as text.
    FlushText();
    pending_ += markup;
}

void THtmlWriter::FlushText() {
    if (text_.empty()) return;
    // Capitals are turned into real capital letters for eBooks with a style sheet. FlushCapitals
    // takes over text_ and empties it.
    if (web_.Ebook && web_.StyleSheet && (cur_[csSmallCaps] > 0 || cur_[csAllCaps] > 0)) return FlushCapitals();
    const AnsiString escaped = HtmlEscapeText(text_);
    text_.clear();
    // XHTML 1.1 has no face attribute: an eBook keeps the text alone.
    if (symbolFieldFace_.empty() || web_.Ebook) pending_ += escaped;
    else pending_ += "<span face=\"" + HtmlAttributeText(symbolFieldFace_) + "\">" + escaped + "</span>";
}

// eBook readers are not told of capitals: the text is written in
// capitals, and the lower-case letters of small capitals in capitals of
// a smaller size, each such piece a run of its own.
void THtmlWriter::FlushCapitals() {
    WideString text;
    // Swapped out before anything is written, so text_ is empty when the pieces go out.
    text.swap(text_);
    const LCID locale = cur_[csLanguage] > 0 ? LCID(cur_[csLanguage]) : 1033;
    // Small capitals need a known size to shrink. Without them, for all capitals, `lower` is false
    // for each character and the whole text is one piece.
    const bool small = cur_[csSmallCaps] > 0 && cur_[csSize] > 0;
    // A letter counts as lower case when upper-casing changes it, so digits, blanks and
    // punctuation stay at full size.
    const auto lower = [&](WideChar c) { return small && qrv::LocaleUpperCase(locale, std::u16string_view(&c, 1))[0] != c; };
    for (std::size_t i = 0; i < text.size();) {
        const bool piece = lower(text[i]);
        std::size_t end = i;
        while (end < text.size() && lower(text[end]) == piece) ++end;
        const AnsiString escaped =
            HtmlEscapeText(qrv::LocaleUpperCase(locale, std::u16string_view(text).substr(i, end - i)));
        if (piece) {
            // What came before must go out in the normal size first. With "Abc", "A" is added to
            // pending_ and flushed here, then "BC" follows as a run of its own in the smaller
            // size.
            PutPending();
            TCharFormat smaller = cur_;
            smaller[csSize] = SmallCapsSize(cur_[csSize]);
            AnsiString closing;
            Put(RunOpening(smaller, closing) + escaped + closing);
        } else {
            pending_ += escaped;
        }
        i = end;
    }
}

// Sends out everything gathered so far in the format of cur_. Call it before cur_ changes and
// before markup that must not stand inside the run's span.
void THtmlWriter::FlushRun() {
    FlushText();
    PutPending();
}

void THtmlWriter::PutPending() {
    // Nothing waiting means no span at all, so flushing twice in a row leaves no empty elements
    // behind.
    if (pending_.empty()) return;
    AnsiString closing;
    const AnsiString opening = RunOpening(cur_, closing);
    Put(opening);
    Put(pending_);
    Put(closing);
    pending_.clear();
}

// Changes the current format without flushing, so the caller has to flush what belongs to the old
// one. A new font also brings a new code page.
void THtmlWriter::SetAttribute(Byte slot, Integer value) {
    cur_[slot] = slot == csColor ? ResolveTextColor(value) : value;
    if (slot == csFont) FontChanged();
}

void THtmlWriter::FontChanged() {
    // Cleared first, so that going from a symbol font to an ordinary one takes the text back to
    // the code page.
    symbolFont_.clear();
    codePage_ = CodePageOfFont(cur_[csFont]);
    if (IsSymbolFont(cur_[csFont]))
        symbolFont_ = FontManager != nullptr ? FontManager->Entry(cur_[csFont]).GetName(FontManager->Families()) : AnsiString("Symbol");
}

// The attribute tags right after the run of object tags at `at` take
// effect first, so that a link element is written with its text's format.
void THtmlWriter::ApplyFollowingTags(const TContentStream& stream, Integer at) {
    TContentItem item;
    Integer pos = at;
    // `at` is the object tag being handled. Others may follow it directly, and the attributes
    // after the last of them belong to the text they all enclose.
    while (stream.ItemAt(pos, item) && item.IsTag && (item.Code == tcOpenObject || item.Code == tcCloseObject))
        pos += item.Length;
    while (stream.ItemAt(pos, item) && item.IsTag && item.Code <= tcLastAttribute) {
        // WriteStream meets these tags again later. The values then equal those in cur_, so they
        // do not break up the run.
        SetAttribute(item.Code, static_cast<Integer>(item.Value));
        pos += item.Length;
    }
}

// Gives automatic text a definite colour: black adapted to the cell's shading, else to the page's
// background, else plain black. A colour set by the user passes through unchanged.
Integer THtmlWriter::ResolveTextColor(Integer color) const {
    if (color != AutoColor) return color;
    if (cellBack_ != AutoColor) return static_cast<Integer>(AdaptColorToBackground(0, static_cast<COLORREF>(cellBack_)));
    if (web_.BackColor != NoWebBackColor)
        return static_cast<Integer>(AdaptColorToBackground(0, static_cast<COLORREF>(web_.BackColor)));
    return 0;
}

// The markup around a run of the format: in an eBook the class its style
// sheet gives the format (its inline declarations when the sheet did not
// count it), else the differences from the body format.
AnsiString THtmlWriter::RunOpening(const TCharFormat& full, AnsiString& closing) const {
    // Opening and closing belong together: when no markup is needed both come back empty.
    closing.clear();
    if (const TEpubStyleSheet* sheet = web_.Ebook ? web_.StyleSheet : nullptr) {
        AnsiString attribute;
        // A class that is found but has an empty name means that the format needs no span. One not
        // found at all gets its declarations inline.
        if (const auto name = sheet->CharClass(sheetKind_, full, sheetPar_)) {
            if (!name->empty()) attribute = "class=\"" + *name + "\"";
        } else if (const AnsiString css = sheet->InlineCharCss(sheetKind_, full, sheetPar_); !css.empty()) {
            attribute = "style=\"" + HtmlAttributeText(css) + "\"";
        }
        if (attribute.empty()) return AnsiString();
        closing = "</span>";
        return "<span " + attribute + ">";
    }
    // Works on a copy with the slots equal to the body format undefined, so plain text of the page
    // gets no markup.
    TCharFormat format = full;
    ClearCharAttrsEqualTo(format, bodyChar_);
    // Inside a link the link's own look already supplies these two, so they are written only when
    // they differ from it.
    if (link_ != nullptr) {
        if (format[csColor] == linkColor_) format[csColor] = UndefinedAttr;
        if (format[csUnderline] == linkUnderline_) format[csUnderline] = UndefinedAttr;
    }
    return CharFormatToHtml(format, false, &closing);
}

// Turns the defined slots into markup. With cssOnly the result is declarations for a rule, bold
// and italic included; otherwise it is opening tags, with the closing ones in `closing`. Undefined
// slots write nothing.
AnsiString THtmlWriter::CharFormatToHtml(const TCharFormat& given, bool cssOnly, AnsiString* closing) const {
    TCharFormat f = given;
    const auto defined = [&](int slot) { return f[slot] != UndefinedAttr; };
    // CSS of the run has no counterpart here for shadow, so shadowed text is shown bold. A shadow
    // switched off where bold is undefined is written as normal weight, to undo the same rule.
    if (defined(csShadow) && f[csShadow] == 1) f[csBold] = 1;
    else if (defined(csShadow) && f[csShadow] == 0 && !defined(csBold)) f[csBold] = 0;
    // The automatic colour makes the colour declaration below drop out, so raised and engraved
    // text takes the colour around it.
    if ((defined(csEmboss) && f[csEmboss]) || (defined(csEngrave) && f[csEngrave])) f[csColor] = AutoColor;

    AnsiString css;
    if (defined(csFont) && !web_.NoFontFamilies) css += "font-family:" + CssFontName(f[csFont]) + ";";
    // Sizes are in half-points: 21 becomes "10.5pt".
    if (defined(csSize) && f[csSize] > 0) css += "font-size:" + DecimalText(f[csSize], 2, 1) + "pt;";
    // Off has to be stated in CSS, since no element can switch off bold that the paragraph rule
    // sets. On is left to the "b" element below unless only CSS is wanted; italic works the same
    // way.
    if (defined(csBold)) {
        if (f[csBold] == 0) css += "font-weight:normal;";
        else if (cssOnly) css += "font-weight:bold;";
    }
    if (defined(csItalic)) {
        if (f[csItalic] == 0) css += "font-style:normal;";
        else if (cssOnly) css += "font-style:italic;";
    }
    if (defined(csSmallCaps)) css += f[csSmallCaps] ? "font-variant:small-caps;" : "font-variant:normal;";
    if (defined(csAllCaps)) css += f[csAllCaps] ? "text-transform:uppercase;" : "text-transform:none;";
    if (defined(csColor) && f[csColor] != AutoColor) css += "color:" + ColorToHtml(f[csColor]) + ";";
    if (defined(csHighlight))
        css += f[csHighlight] == AutoColor ? AnsiString("background:transparent;") : "background:" + ColorToHtml(f[csHighlight]) + ";";
    // For a run, super- and subscript become elements further down, so here just the return to the
    // baseline is written.
    if (defined(csScript) && (cssOnly || f[csScript] == 0))
        css += f[csScript] == 1 ? "vertical-align:super;" : f[csScript] == 2 ? "vertical-align:sub;" : "vertical-align:baseline;";
    if (defined(csSpacing)) css += "letter-spacing:" + TwipsToCssPoints(f[csSpacing]) + ";";
    if (defined(csOffset)) {
        if (f[csOffset] == 0) css += "vertical-align:baseline;";
        else if (cssOnly) css += "vertical-align:" + TwipsToCssPoints(f[csOffset] * 20) + ";";
    }
    // Each declaration ends in a semicolon; the last is cut off so that the caller can join
    // further parts.
    if (!css.empty()) css.pop_back();
    if (cssOnly) return css;

    AnsiString opening;
    AnsiString close;
    if (!css.empty()) {
        opening = "<span style=\"" + HtmlAttributeText(css) + "\">";
        close = "</span>";
    }
    // Tags are added at the end of the opening and at the start of the closing, which keeps the
    // nesting right: bold then italic closes italic first.
    const auto element = [&](const char* name) {
        opening += AnsiString("<") + name + ">";
        close = AnsiString("</") + name + ">" + close;
    };
    const auto set = [&](int slot) { return defined(slot) && f[slot] != 0; };
    if (set(csBold)) element("b");
    if (set(csItalic)) element("i");
    // XHTML 1.1 has neither "s" nor "u": an eBook styles a span.
    const auto decoration = [&](const char* name, const char* css) {
        if (!web_.Ebook) element(name);
        else {
            opening += AnsiString("<span style=\"text-decoration:") + css + "\">";
            close = "</span>" + close;
        }
    };
    if (set(csStrike)) decoration("s", "line-through");
    if (set(csDoubleStrike)) decoration("s", "line-through");
    if (set(csUnderline)) decoration("u", "underline");
    if (set(csScript) && (f[csScript] == 1 || f[csScript] == 2)) {
        element(f[csScript] == 1 ? "sup" : "sub");
        const Integer size = defined(csSize) && f[csSize] > 0 ? f[csSize] : bodyChar_[csSize];
        // Four fifths of the size: 24 half-points are 12pt, and 24 * 8 / 20 gives 9.6pt. If the
        // run's own size is undefined because it equals the body's, the body size is used.
        opening += "<span style=\"font-size:" + DecimalText(static_cast<Int64>(size) * 8, 20, 1) + "pt;\">";
        close = "</span>" + close;
    }
    if (set(csOffset)) element(f[csOffset] > 0 ? "sup" : "sub");
    if (closing != nullptr) *closing = close;
    return opening;
}

// --- Objects ------------------------------------------------------------------------------

void THtmlWriter::WriteObjectTag(TField& field, bool open) {
    switch (field.Kind) {
        case fkField:
            if (open) {
                if (field.FieldType == ftTOC) inToc_ = true;
                else if (field.FieldType == ftSYMBOL) {
                    Integer code = 0;
                    ParseSymbolInstruction(WideToUtf8(field.Instruction), code, symbolFieldFace_);
                    // An eBook writes the field's text in the font it names
                    // (a symbol font's characters as their pictures).
                    const Integer font = web_.Ebook && FontManager != nullptr && !symbolFieldFace_.empty() && symbolFieldFont_ < 0
                                             ? FontManager->GetFontIndex(symbolFieldFace_, AnyCharset, false)
                                             : -1;
                    if (font >= 0) {
                        FlushRun();
                        // Saved before the change below, and put back when the field closes.
                        fontOutsideSymbolField_ = cur_[csFont];
                        symbolFieldFont_ = font;
                        SetAttribute(csFont, font);
                    }
                } else if (field.FieldType == ftHYPERLINK || field.FieldType == ftPAGEREF || field.FieldType == ftNOTEREF) {
                    // Links do not nest in HTML. A field inside an open link adds its text to that
                    // link, and its close tag is ignored because link_ points to the outer field.
                    if (link_ == nullptr) OpenLink(field);
                }
            } else if (&field == link_) {
                // The last run belongs inside the link, so it goes out before the closing tag.
                FlushRun();
                Put("</a>");
                link_ = nullptr;
            } else if (field.FieldType == ftSYMBOL) {
                // FlushText looks at the field's face, so waiting text is moved on before the face
                // is cleared.
                FlushText();
                symbolFieldFace_.clear();
                if (symbolFieldFont_ >= 0) {
                    // The run still has the field's font, so it goes out before the outer font
                    // comes back.
                    FlushRun();
                    symbolFieldFont_ = -1;
                    SetAttribute(csFont, fontOutsideSymbolField_);
                }
            }
            break;
        case fkBookmark:
            if (!open || (field.Flags & ffHiddenBookmark) != 0) break;
            {
                // Bookmark names need not be XML names: an eBook numbers them.
                const AnsiString id = web_.Ebook ? "a" + Number(field.AnchorNumber) : HtmlAttributeText(field.Instruction);
                // An anchor element may not stand inside a link, so there a span carries the id.
                Put(link_ != nullptr ? "<span id=\"" + id + "\"></span>" : "<a id=\"" + id + "\"></a>");
            }
            break;
        case fkNoteText:
            if (!open) break;
            Put(link_ != nullptr ? "<span id=\"" + NoteAnchor(field.AnchorNumber) + "\"></span>"
                                 : "<a id=\"" + NoteAnchor(field.AnchorNumber) + "\"></a>");
            break;
        case fkNoteReference:
            if (!open) {
                if (&field == link_) {
                    if (web_.Ebook && web_.NoteBrackets) text_ += u'}';
                    FlushRun();
                    Put("</a>");
                    link_ = nullptr;
                }
                break;
            }
            // The reference gets an anchor for the way back from the note, and a link to the
            // note's text. Within another link there is room for the anchor alone.
            if (link_ != nullptr) {
                Put("<span id=\"" + NoteAnchor(field.AnchorNumber) + "\"></span>");
            } else {
                Put("<a id=\"" + NoteAnchor(field.AnchorNumber) + "\"></a>");
                if (field.Note != nullptr)
                    Put("<a href=\"" + web_.ChapterFileOf(field.Note->Range.Start.Par) + "#" +
                        NoteAnchor(field.Note->AnchorNumber) + "\">");
            }
            // An automatic number is made here and its link closed at once. A mark of the user's
            // own is text in the content, so that link stays open until the field's close tag.
            if ((field.Flags & ffAutoNumbered) != 0) {
                WriteNoteNumber(field);
                if (link_ == nullptr && field.Note != nullptr) Put("</a>");
            } else if (link_ == nullptr && field.Note != nullptr) {
                // Marks the element as open, so that the mark's text falls inside it and the close
                // tag ends it.
                link_ = &field;
                if (web_.Ebook && web_.NoteBrackets) text_ += u'{';
            }
            break;
        case fkNoteOwnMark: {
            // Climbs from the mark through its enclosing fields to the note's text, and from there
            // to the reference in the document that the link leads back to.
            const TField* note = field.Parent;
            while (note != nullptr && note->Kind != fkNoteText) note = note->Parent;
            const TField* reference = note != nullptr ? note->Reference : nullptr;
            if (!open) {
                if (&field == link_) {
                    if (web_.Ebook && web_.NoteBrackets) text_ += u'}';
                    FlushRun();
                    Put("</a>");
                    link_ = nullptr;
                }
                break;
            }
            if (reference == nullptr) break;
            // Remembered before anything is written: the closing tag below may be written only
            // when the opening one was.
            const bool outside = link_ == nullptr;
            if (outside)
                Put("<a href=\"" + web_.ChapterFileOf(reference->Range.Start.Par) + "#" +
                    NoteAnchor(reference->AnchorNumber) + "\">");
            if ((reference->Flags & ffAutoNumbered) != 0) {
                // The number comes from the reference, so the note and its mark in the text show
                // the same one.
                WriteNoteNumber(*reference);
                if (outside) Put("</a>");
            } else if (outside) {
                link_ = &field;
                if (web_.Ebook && web_.NoteBrackets) text_ += u'{';
            }
            break;
        }
        default: break;
    }
}

void THtmlWriter::WriteNoteNumber(const TField& reference) {
    const bool brackets = web_.Ebook && web_.NoteBrackets;
    // The number is a note mark's text, in code page 1252 (the symbols).
    text_ += NoteMarkTextToWide((brackets ? "{" : "") + NoteNumberText(reference) + (brackets ? "}" : ""));
    keepBlanks_ = false;
    // Sent out at once, so that a closing tag the caller writes next comes after the number.
    FlushRun();
}

// Writes the opening tag of a link with the style in which its text differs from the usual link
// look. Needs cur_ to hold the format of the link's text already, which ApplyFollowingTags sees
// to.
void THtmlWriter::OpenLink(TField& field) {
    const AnsiString address = LinkAddress(field);
    // Without an address a page or note reference is left as plain text. A hyperlink still gets
    // its element, without href, which can carry the screen tip.
    if (address.empty() && field.FieldType != ftHYPERLINK) return;
    link_ = &field;
    TCharFormat format = cur_;
    if (inToc_) {
        format[csColor] = linkColor_;
        format[csUnderline] = linkUnderline_;
    }
    AnsiString tag = "<a";
    if (!address.empty()) tag += " href=\"" + HtmlAttributeText(HtmlPathForLink(address)) + "\"";
    if (field.FieldType == ftHYPERLINK) {
        AnsiString target, bookmark;
        WideString tip;
        ParseHyperlinkInstruction(field.Instruction, target, bookmark, tip);
        if (!tip.empty()) tag += " title=\"" + HtmlAttributeText(tip) + "\"";
    }
    const bool underline = format[csUnderline] != 0 && format[csUnderline] != UndefinedAttr;
    const bool strike = (format[csStrike] != 0 && format[csStrike] != UndefinedAttr) ||
                        (format[csDoubleStrike] != 0 && format[csDoubleStrike] != UndefinedAttr);
    AnsiString style;
    if (format[csColor] != linkColor_) style += "color:" + ColorToHtml(format[csColor]) + ";";
    if (format[csUnderline] != linkUnderline_ || strike) {
        const char* decoration = !underline && !strike ? "none"
                                 : strike && !underline ? "line-through"
                                 : format[csUnderline] == 1 && !strike ? "underline"
                                                                       : "underline line-through";
        style += AnsiString("text-decoration:") + decoration;
    }
    if (!style.empty()) tag += " style=\"" + style + "\"";
    Put(tag + ">");
}

// Returns an empty text when there is nothing to link to, and OpenLink then writes no href. The
// field must be a hyperlink, a page reference or a note reference; whatever is not one of the
// first two is parsed as the last.
AnsiString THtmlWriter::LinkAddress(const TField& field) const {
    if (field.FieldType == ftHYPERLINK) {
        AnsiString target, bookmark;
        WideString tip;
        ParseHyperlinkInstruction(field.Instruction, target, bookmark, tip);
        // Just the first four characters are lowered, for the comparison alone; the target keeps
        // its own letter case.
        AnsiString lower = target.substr(0, 4);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); });
        if (lower == "www.") target = "http://" + target;
        // A bookmark on its own points into this document. With a target as well, it becomes the
        // part after "#" in that target.
        if (target.empty() && !bookmark.empty()) return BookmarkAddress(bookmark);
        if (!bookmark.empty()) target += "#" + bookmark;
        return target.empty() ? target : LinkTarget(target);
    }
    if (field.FieldType == ftPAGEREF) {
        bool hyperlink = false, relative = false;
        AnsiString bookmark;
        ParsePageRefInstruction(field.Instruction, hyperlink, relative, bookmark);
        // A page reference is a link only when its instruction asks for one.
        return hyperlink && !bookmark.empty() ? BookmarkAddress(bookmark) : AnsiString();
    }
    bool hyperlink = false, likeMark = false;
    AnsiString bookmark;
    ParseNoteRefInstruction(WideToUtf8(field.Instruction), hyperlink, likeMark, bookmark);
    if (!hyperlink || bookmark.empty()) return AnsiString();
    // The bookmark of a note reference surrounds a reference mark. When one is found the link goes
    // to the text of the note, otherwise to the bookmark itself.
    const TField* reference = NoteRefTarget(bookmark);
    if (reference != nullptr && reference->Note != nullptr)
        return web_.ChapterFileOf(reference->Note->Range.Start.Par) + "#" + NoteAnchor(reference->Note->AnchorNumber);
    return BookmarkAddress(bookmark);
}

// A link to a bookmark: in an eBook the chapter file that holds it goes in
// front (none for a bookmark the book does not hold: no link).
AnsiString THtmlWriter::BookmarkAddress(const AnsiString& bookmark) const {
    if (!web_.Ebook) return "#" + bookmark;
    const auto found = web_.BookmarkFiles.find(bookmark);
    if (found == web_.BookmarkFiles.end()) return AnsiString();
    // An eBook's anchors carry numbers instead of names, so the bookmark is looked up by name for
    // its number, the one ComputeBodyStyle gave it. Within the same chapter file the address is
    // just the part from "#" on.
    for (Integer i = 0; i < doc_.Fields.Count(); ++i) {
        const TField* f = doc_.Fields.Get(i);
        if (f->IsVisibleBookmark() && WideToUtf8(f->Instruction) == bookmark)
            return (found->second == web_.CurrentFile ? AnsiString() : found->second) + "#a" + Number(f->AnchorNumber);
    }
    return AnsiString();
}

// The note reference mark inside the bookmark of that name.
const TField* THtmlWriter::NoteRefTarget(const AnsiString& bookmark) const {
    const TField* mark = nullptr;
    for (Integer i = 0; i < doc_.Fields.Count() && mark == nullptr; ++i) {
        const TField* f = doc_.Fields.Get(i);
        if (f->IsVisibleBookmark() && WideToUtf8(f->Instruction) == bookmark) mark = f;
    }
    if (mark == nullptr) return nullptr;
    // Positions are ordered by paragraph first and by offset within the same paragraph.
    const auto before = [](const TDocPosition& a, const TDocPosition& b) {
        return a.Par < b.Par || (a.Par == b.Par && a.Offset < b.Offset);
    };
    for (Integer i = 0; i < doc_.Fields.Count(); ++i) {
        const TField* f = doc_.Fields.Get(i);
        // The start counts as inside and the end does not, so a mark that begins right after the
        // bookmark is not taken.
        if (f->Kind == fkNoteReference && !before(f->Range.Start, mark->Range.Start) && before(f->Range.Start, mark->Range.End))
            return f;
    }
    return nullptr;
}

AnsiString THtmlWriter::LinkTarget(const AnsiString& target) const {
    if (target.empty() || target[0] == '#') return target;
    if (LooksLikeURL(target)) return AddHttpPrefix(target);
    // An eBook holds no files of the disk: such a link is text.
    if (web_.Ebook) return AnsiString();
    // A file: relative to the page's folder when it lies below it.
    AnsiString folder = web_.BaseFolder;
    // Without a base folder the document's own folder is used, and for a name without a slash the
    // current directory.
    if (folder.empty()) {
        const std::size_t slash = doc_.FileName.find_last_of('/');
        folder = slash == AnsiString::npos ? GetCurrentDirectory() + "/" : doc_.FileName.substr(0, slash + 1);
    }
    AnsiString path = target;
    std::replace(path.begin(), path.end(), '\\', '/');
    // A path without a leading slash is taken from the folder. Double slashes that arise from
    // joining are removed by NormalizePath.
    if (path.empty() || path[0] != '/') path = folder + "/" + path;
    const AnsiString relative = RelativePath(NormalizePath(folder), NormalizePath(path));
    // Normalising has removed the slash that marks a folder, so it is added again when the target
    // had one.
    return path.back() == '/' && relative.back() != '/' ? relative + "/" : relative;
}

AnsiString THtmlWriter::NoteNumberText(const TField& reference) const {
    if (web_.Ebook && !web_.ContinuousNotes && !reference.MarkText.empty()) return reference.MarkText;
    // The number format is that of the document's first section, for the whole document.
    const TSection* section = doc_.ParCount() > 0 ? doc_.GetSectionOfPar(0) : nullptr;
    const bool endnote = reference.Note != nullptr && reference.Note->NoteKind == nkEndnote;
    const Integer format = section == nullptr ? 0 : endnote ? section->Endnotes.NumberFormat : section->Footnotes.NumberFormat;
    return FormatNoteNumber(reference.ExportNoteNumber, format);
}

// --- Pictures ------------------------------------------------------------------------------

AnsiString THtmlWriter::PictureSource(const AnsiString& name) const {
    // A fragment is read away from its page, so relative names would lead nowhere and the full
    // path is given instead.
    return web_.Fragment ? "file://" + web_.BaseFolder + name : name;
}

// Stores the picture under the base folder and says whether the page may refer to it. `name` goes
// in as the wanted name and may come back as that of an earlier file with the same content, so the
// caller must use it afterwards.
bool THtmlWriter::WritePictureFile(const TShape& shape, AnsiString& name) {
    TDocGraphic* graphic = shape.Graphic.get();
    // Without a base folder there is no place for files, and the picture is left out.
    if (graphic == nullptr || graphic->Kind == dgNone || web_.BaseFolder.empty()) return false;
    // A metafile is saved as its PNG drawing.
    std::vector<Byte> bytes;
    if (graphic->Kind == dgMetafile) {
        bytes = graphic->BuildPngData();
        // The PNG data is in a vector of its own by now, so unloading the graphic does not touch
        // it.
        UnloadIfOverBudget(*graphic);
    } else {
        bytes = graphic->ReadSourceBytes();
    }
    if (bytes.empty()) return false;
    if (web_.WrittenPictures != nullptr) {
        // A picture the book holds already is referred to by that file's name.
        auto& same = (*web_.WrittenPictures)[{bytes.size(), ZipCrc32(0, bytes.data(), bytes.size())}];
        for (const AnsiString& earlier : same) {
            // This very file has been written before, so nothing is read or written again.
            if (earlier == name) return true;
            TMemory stored;
            stored.LoadFromFile(web_.BaseFolder + earlier);
            if (std::size_t(stored.Size()) == bytes.size() && std::equal(bytes.begin(), bytes.end(), stored.Data())) {
                name = earlier;
                return true;
            }
        }
        same.push_back(name);
    }
    // Directories come first, since the name may hold a subfolder that does not exist yet.
    const AnsiString target = web_.BaseFolder + name;
    ForceDirectories(target.substr(0, target.rfind('/')));
    TSafeFileStream::WriteFile(target, bytes.data(), bytes.size());
    return true;
}

AnsiString THtmlWriter::RuleDeclarations(const TShape& shape) {
    const TShapeProps& props = *shape.Props;
    const Integer pct = props.GetProp(spPctHR);
    AnsiString width;
    // The percentage is in tenths: 500 gives a width of 50% and margins of (100 - 50) / 2 = 25% on
    // each side. A value outside 10 to 1000 is passed over in favour of the width in twips.
    if (pct != UndefinedAttr && pct >= 10 && pct <= 1000) {
        const Integer margin = std::max<Integer>(0, (100 - pct / 10) / 2);
        width = Number(pct / 10) + "%;margin-left:" + Number(margin) + "%;margin-right:" + Number(margin) + "%";
    } else {
        const Integer dx = props.GetProp(spWidthHR);
        width = dx == UndefinedAttr || dx < 1 ? AnsiString("100%") : TwipsToCssPoints(dx);
    }
    AnsiString align;
    const Integer alignment = props.GetProp(spAlignHR);
    // Alignment 1 is centred and adds nothing. For the others a margin of 0 follows the two
    // percentage margins, and in CSS the later declaration wins, so the rule moves to its side.
    if (alignment != 1) {
        const bool right = alignment == 2;
        align = AnsiString(";text-align:") + (alignment == 0 || alignment == UndefinedAttr ? "left" : right ? "right" : "justify") +
                (right ? ";margin-right:0" : ";margin-left:0");
    }
    Integer height = props.GetProp(spHeightHR);
    // A height that is missing or out of range becomes 30 twips, a line of 1.5pt.
    if (height == UndefinedAttr || height < 2 || height > 31680) height = 30;
    const Integer fill = props.GetProp(spFillColor);
    return "width:" + width + ";height:" + TwipsToCssPoints(height) + ";background:" +
           ColorToHtml(fill == UndefinedAttr ? 0x808080 : fill) + ";border:0" + align;
}

void THtmlWriter::WriteHorizontalRule(const TShape& shape) {
    // XHTML 1.1 allows no rule inside a paragraph: an eBook draws a block.
    if (web_.Ebook) {
        const AnsiString css = "display:block;" + RuleDeclarations(shape);
        AppendMarkup(web_.StyleSheet ? "<span class=\"" + web_.StyleSheet->RuleClass(css) + "\"></span>"
                                     : "<span style=\"" + HtmlAttributeText(css) + "\"></span>");
        return;
    }
    // Added to the run rather than written at once, so it keeps its place among the text.
    AppendMarkup("<hr style=\"" + RuleDeclarations(shape) + "\">");
}

const TShape* THtmlWriter::SoleRuleOf(const TPar& par) const {
    const TShape* rule = nullptr;
    const TContentStream stream(par.Content);
    TContentItem item;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        // Any text at all means that the paragraph shows more than the rule.
        if (!item.IsTag) return nullptr;
        // Formats, fields and the paragraph mark show nothing themselves, so they do not count
        // against a paragraph with one rule.
        if (item.Code <= tcLastAttribute || item.Code == tcOpenObject || item.Code == tcCloseObject) continue;
        if (item.Code == tcSpecialChar && item.Value == ccParEnd) continue;
        const auto* shape = item.Code == tcShape ? doc_.Objects.FindAs<TShape>(item.Value) : nullptr;
        // A second rule, any other kind of shape and any other special character end the search:
        // the paragraph is then written the usual way.
        if (rule != nullptr || shape == nullptr || !shape->Props || !shape->IsHorizontalRule()) return nullptr;
        rule = shape;
    }
    return rule;
}

// Needs the book's style sheet, which the caller has checked. Bookmarks and navigation targets get
// empty blocks in front, so links to them still arrive.
void THtmlWriter::WriteRuleParagraph(const TPar& par, Integer index, const TShape& rule) {
    // The rule has no content to hold anchors: they stand before it.
    if (web_.NavTargets.count(index) != 0) Put("<div id=\"ncx" + Number(index) + "\"></div>");
    const TContentStream stream(par.Content);
    TContentItem item;
    for (Integer at = 0; stream.ItemAt(at, item); at += item.Length) {
        if (!item.IsTag || item.Code != tcOpenObject) continue;
        const auto* field = doc_.Objects.FindAs<TField>(item.Value);
        if (field != nullptr && field->IsVisibleBookmark()) Put("<div id=\"a" + Number(field->AnchorNumber) + "\"></div>");
    }
    AnsiString css = RuleDeclarations(rule);
    const TParFormat counted = TEpubStyleSheet::CountedParFormat(doc_, index);
    // No paragraph element is written here, so the paragraph's spacing moves into the margins of
    // the rule.
    if (counted[psSpaceBefore] > 0) css += ";margin-top:" + TwipsToCssPoints(counted[psSpaceBefore]);
    if (counted[psSpaceAfter] > 0) css += ";margin-bottom:" + TwipsToCssPoints(counted[psSpaceAfter]);
    Put("<hr class=\"" + web_.StyleSheet->RuleClass(css) + "\"/>\r\n");
}

// Writes a picture and its size, or passes a horizontal rule on. inCell is set for shapes met in
// the text of a table cell, where a picture may be fitted to the cell.
void THtmlWriter::WriteShape(const TShape& shape, bool inCell) {
    if (!shape.Props) return;
    if (shape.IsHorizontalRule()) {
        WriteHorizontalRule(shape);
        return;
    }
    AnsiString name = web_.PictureName(&shape);
    // When the file cannot be supplied no tag is written either. WritePictureFile may change the
    // name, so the tag below is built after it.
    if (name.empty() || !WritePictureFile(shape, name)) return;
    // The picture's tag goes straight out, so the text before it must be out already.
    FlushRun();
    AnsiString tag = (web_.Ebook ? AnsiString("<img src=\"") : AnsiString("<img border=\"0\" src=\"")) +
                     HtmlAttributeText(HtmlPathForLink(PictureSource(name))) + "\"";
    // XHTML 1.1 requires a text for every picture: an eBook names its file.
    if (web_.Ebook) tag += " alt=\"" + HtmlAttributeText(name.substr(name.find_last_of('/') + 1)) + "\"";
    const TShapeProps& props = *shape.Props;
    // Twips to pixels at 96 to the inch, cut to whole ones: 1440 gives 96 and 700 gives 46. The
    // product is taken in 64 bits so that large sizes do not overflow.
    const auto pixels = [](Integer twips) { return Number(static_cast<Integer>(static_cast<Int64>(twips) * 96 / 1440)); };
    Integer scaleX = 100, scaleY = 100;
    shape.GetScalePercent(scaleX, scaleY);
    const Integer naturalWidth = static_cast<Integer>(static_cast<Int64>(props.Width) * scaleX / 100);
    const Integer naturalHeight = static_cast<Integer>(static_cast<Int64>(props.Height) * scaleY / 100);
    if (props.WrapType != wtInline) {
        // These distances are in EMU and are brought to twips first. One that is not set counts as
        // 0.
        const auto emu = [](Integer value) { return value == UndefinedAttr ? AnsiString("0") : TwipsToCssPoints(value / EmuPerTwip); };
        const Integer posH = props.GetProp(spPosH);
        const bool right = posH == 3;
        AnsiString style;
        AnsiString marginLeft = "0", marginRight = "0";
        // Text above and below only: the picture is a block, and automatic margins place it.
        // Position 1 keeps it left, 3 right, and any other value leaves both margins automatic,
        // which centres it.
        if (props.WrapType == wtTopBottom) {
            style = "display:block";
            marginLeft = posH == 1 ? "0" : "auto";
            marginRight = right ? "0" : "auto";
        } else {
            style = AnsiString("float:") + (right ? "right" : "left");
            // Only the side facing the text gets the wrap distance; the outer one stays at 0.
            if (right) marginLeft = emu(props.GetProp(spWrapDistLeft));
            else marginRight = emu(props.GetProp(spWrapDistRight));
        }
        // The four values follow the CSS order top, right, bottom, left.
        style += ";margin:" + emu(props.GetProp(spWrapDistTop)) + " " + marginRight + " " +
                 emu(props.GetProp(spWrapDistBottom)) + " " + marginLeft;
        const RECT& r = props.PositionRect;
        // The laid-out rectangle gives the size when it is set and not empty. Otherwise the scaled
        // size of the picture is used.
        const bool placed = r.left != UndefinedAttr && r.right > r.left && r.bottom > r.top;
        tag += " style=\"" + style + "\" width=\"" + pixels(placed ? r.right - r.left : naturalWidth) + "\" height=\"" +
               pixels(placed ? r.bottom - r.top : naturalHeight) + "\">";
    } else if (inCell && props.ZoomToFit) {
        tag += " style=\"width:100%;max-height:100%\">";
    } else {
        tag += " width=\"" + pixels(naturalWidth) + "\" height=\"" + pixels(naturalHeight) + "\">";
    }
    Put(tag);
}

// --- Tables -------------------------------------------------------------------------------

Integer THtmlWriter::GridIndex(Integer edge) const {
    // Edges closer than the tolerance count as one column line, so rows that differ by a hair do
    // not add columns. -1 means that the grid has no such edge.
    for (std::size_t i = 0; i < grid_.size(); ++i)
        if (std::abs(grid_[i] - edge) < TableEdgeTolerance) return static_cast<Integer>(i);
    return -1;
}

// A cell's declarations: in an eBook a class of the book's style sheet.
AnsiString THtmlWriter::CellStyle(const AnsiString& css) const {
    if (web_.Ebook && web_.StyleSheet) return " class=\"" + web_.StyleSheet->CellClass(css) + "\"";
    return " style=\"" + HtmlAttributeText(css) + "\"";
}

AnsiString THtmlWriter::CellWidthCss(Integer width) const {
    // A share of the table's width: 1500 of 4500 twips gives "33.33%". Tables without a preferred
    // width get points.
    if (percentTable_ && totalWidth_ > 0) return "width:" + DecimalText(static_cast<Int64>(width) * 100, totalWidth_, 2) + "%;";
    return "width:" + TwipsToCssPoints(width) + ";";
}

// Collects the rows and their cells from the end marks, joins the edges of all rows into one grid,
// works out row spans, and then writes row by row with column spans taken from the grid.
void THtmlWriter::WriteTable() {
    const Integer first = paragraphIndex_;
    TDocRange range;
    std::vector<TTableRow*> listed;
    if (!doc_.GetTableRowList(first, range, listed)) {
        WriteParagraph(first);
        // Moves on by one paragraph, or WriteStory would come back to the same one for ever.
        ++paragraphIndex_;
        return;
    }
    // The rows as written: each row's object and its cells' paragraph spans.
    struct TRowSpan {
        const TTableRow* Row = nullptr;
        std::vector<std::pair<Integer, Integer>> Cells;
    };
    // The last entry is always the row being filled; each row end closes it and opens the next.
    std::vector<TRowSpan> rows(1);
    Integer cellStart = range.Start.Par;
    for (Integer p = range.Start.Par; p <= range.End.Par; ++p) {
        const TPar* par = doc_.Par(p);
        const Byte code = LastCode(par);
        if (code == ccCellEnd) {
            rows.back().Cells.emplace_back(cellStart, p);
            cellStart = p + 1;
        } else if (code == ccRowEnd) {
            // Content since the last cell end, or text in front of the row mark, makes one more
            // cell. A bare row mark adds none.
            if (par->Codes.Size() > 1 || cellStart < p) rows.back().Cells.emplace_back(cellStart, p);
            rows.back().Row = doc_.GetTableRow(p);
            rows.emplace_back();
            cellStart = p + 1;
        }
    }
    // The entry left open after the loop. If it has cells, the range ended before the row's mark,
    // and it borrows the record of the row above; if it has none it is dropped.
    if (rows.back().Row == nullptr) {
        if (!rows.back().Cells.empty() && rows.size() > 1) rows.back().Row = rows[rows.size() - 2].Row;
        if (rows.back().Row == nullptr) rows.pop_back();
    }
    std::erase_if(rows, [](const TRowSpan& r) { return r.Row == nullptr; });
    // Without a single row record there is no table to draw, so its paragraphs are written one
    // below the other.
    if (rows.empty()) {
        while (paragraphIndex_ <= range.End.Par) WriteParagraph(paragraphIndex_++);
        return;
    }

    grid_.clear();
    for (const TRowSpan& r : rows) {
        const TRowRecord& record = r.Row->Record;
        std::vector<Integer> edges{record.Left};
        for (Integer c = 0; c < record.UsedCells(); ++c) edges.push_back(record.Cells[c].Right);
        for (Integer edge : edges)
            if (GridIndex(edge) < 0) grid_.push_back(edge);
        // Sorted after each row, so that an index is the column's number from the left when all
        // rows are in.
        std::sort(grid_.begin(), grid_.end());
    }
    totalWidth_ = grid_.back() - grid_.front();

    // Row spans of merge starts: the following rows, one after the other,
    // that continue the merge at the same edge.
    std::vector<std::vector<Integer>> spans(rows.size());
    bool heightCells = false;
    for (std::size_t r = rows.size(); r-- > 0;) {
        const TRowRecord& record = rows[r].Row->Record;
        spans[r].assign(static_cast<std::size_t>(record.UsedCells()), 1);
        for (Integer c = 0; c < record.UsedCells(); ++c) {
            // Only cells that start a vertical merge look at the rows below; the rest keep a span
            // of 1.
            if (!record.Cells[c].MergeFirst) continue;
            const Integer left = GridIndex(record.CellLeft(c));
            for (std::size_t next = r + 1; next < rows.size(); ++next) {
                const TRowRecord& below = rows[next].Row->Record;
                bool continues = false;
                for (Integer k = 0; k < below.UsedCells() && !continues; ++k)
                    continues = below.Cells[k].IsContinuation() && GridIndex(below.CellLeft(k)) == left;
                // The merge ends at the first row without a continuation at this left edge. A
                // start followed by two continuing rows gets a span of 3.
                if (!continues) break;
                ++spans[r][static_cast<std::size_t>(c)];
                // A row reached by a merge that has a height of its own turns on the extra
                // zero-width cell, written at the end of each row to carry that height.
                if (below.Height != 0) heightCells = true;
            }
        }
    }
    // The first row with a cell for each grid column can state the widths for the whole table. If
    // none has, this stays at the number of rows, and an empty row with the widths is added at the
    // end.
    std::size_t widthRow = rows.size();
    for (std::size_t r = 0; r < rows.size() && widthRow == rows.size(); ++r)
        if (static_cast<std::size_t>(rows[r].Row->Record.UsedCells()) + 1 == grid_.size()) widthRow = r;

    const TRowRecord& head = rows.front().Row->Record;
    // The preferred width of the first row is taken for the whole table.
    percentTable_ = head.PreferredWidth > 0;
    AnsiString style = "border-spacing:0;border-collapse:collapse;";
    if (head.Alignment == 0 && grid_.front() != 0) style += "margin-left:" + TwipsToCssPoints(grid_.front()) + ";";
    // The preferred width is in fiftieths of a percent: 2500 gives 50%.
    style += "width:" + (percentTable_ ? DecimalText(head.PreferredWidth, 50, 2) + "%" : TwipsToCssPoints(totalWidth_));
    if (head.Alignment == 1) style += ";margin-left:auto;margin-right:auto";
    else if (head.Alignment == 2) style += ";margin-left:auto;margin-right:0";
    Put("<table style=\"" + style + "\">\r\n");

    const auto columnsWidth = [&](Integer from, Integer to) { return CellWidthCss(grid_[static_cast<std::size_t>(to)] - grid_[static_cast<std::size_t>(from)]); };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const TRowRecord& record = rows[r].Row->Record;
        const Integer height = std::abs(record.Height);
        Put(height != 0 ? "<tr style=\"height:" + TwipsToCssPoints(height) + "\">\r\n" : AnsiString("<tr>\r\n"));
        // A row that starts further right than the table gets an empty cell without borders in
        // front. With grid edges 0, 1000 and 3000, a row from 1000 gets one of a single column,
        // 50pt wide.
        const Integer startColumn = std::max<Integer>(0, GridIndex(record.Left));
        if (startColumn > 0)
            Put("<td colspan=\"" + Number(startColumn) + "\"" + CellStyle(columnsWidth(0, startColumn) + "border:none") + "></td>\r\n");
        Integer endColumn = startColumn;
        for (Integer c = 0; c < record.UsedCells(); ++c) {
            const TTableCell& cell = record.Cells[c];
            const bool hasParagraphs = static_cast<std::size_t>(c) < rows[r].Cells.size();
            const Integer leftColumn = std::max<Integer>(0, GridIndex(record.CellLeft(c)));
            // A cell so narrow that both its edges fall on one grid line would span no column, so
            // it takes at least one.
            const Integer rightColumn = std::max<Integer>(leftColumn + 1, GridIndex(cell.Right));
            endColumn = rightColumn;
            // A continued cell is covered by the row span of the one above and gets no element.
            // endColumn is set before this, so the row still counts as reaching that far.
            if (cell.IsContinuation()) continue;
            AnsiString td = "<td";
            td += cell.VerticalAlignment == 0 ? " valign=\"top\"" : cell.VerticalAlignment == 1 ? " valign=\"middle\"" : " valign=\"bottom\"";
            if (cell.MergeFirst) td += " rowspan=\"" + Number(spans[r][static_cast<std::size_t>(c)]) + "\"";
            if (rightColumn - leftColumn > 1) td += " colspan=\"" + Number(rightColumn - leftColumn) + "\"";
            AnsiString css;
            if (r == widthRow) css += CellWidthCss(cell.Right - record.CellLeft(c));
            Integer pad[4];
            for (int k = 0; k < 4; ++k) pad[k] = record.CellPadding(cell, k);
            if (pad[0] == pad[1] && pad[1] == pad[2] && pad[2] == pad[3]) {
                css += "padding:" + TwipsToCssPoints(pad[0]) + ";";
            } else {
                css += "padding-left:" + TwipsToCssPoints(pad[tbLeft]) + ";padding-right:" + TwipsToCssPoints(pad[tbRight]) +
                       ";padding-top:" + TwipsToCssPoints(pad[tbTop]) + ";padding-bottom:" + TwipsToCssPoints(pad[tbBottom]) + ";";
            }
            // The shading behind the text: the cell's own or else the row's. It decides the colour
            // of automatic text, while only the cell's own colour is written as a background.
            const Integer back = cell.BackColor != AutoColor ? cell.BackColor : record.BackColor;
            if (cell.BackColor != AutoColor) css += "background:" + ColorToHtml(cell.BackColor) + ";";
            const TTableBorder* b = cell.Borders;
            const auto same = [](const TTableBorder& x, const TTableBorder& y) {
                return x.Width == y.Width && x.Style == y.Style && x.Color == y.Color;
            };
            // Four equal borders fit in one declaration; otherwise each side gets its own.
            if (same(b[tbLeft], b[tbRight]) && same(b[tbRight], b[tbTop]) && same(b[tbTop], b[tbBottom])) {
                css += BorderToCss(b[tbLeft], "border");
            } else {
                css += BorderToCss(b[tbLeft], "border-left") + BorderToCss(b[tbRight], "border-right") +
                       BorderToCss(b[tbTop], "border-top") + BorderToCss(b[tbBottom], "border-bottom");
            }
            Put(td + CellStyle(css) + ">\r\n");
            if (hasParagraphs) {
                // Set just while the cell's paragraphs are written, so that automatic text suits
                // its shading, and put back for the text after it.
                cellBack_ = back;
                const auto [from, to] = rows[r].Cells[static_cast<std::size_t>(c)];
                for (Integer p = from; p <= to; ++p) WriteParagraph(p);
                cellBack_ = AutoColor;
            }
            Put("</td>\r\n");
        }
        const Integer lastColumn = static_cast<Integer>(grid_.size()) - 1;
        // The counterpart of the cell in front: a row that ends before the table's right edge is
        // filled up without borders.
        if (endColumn < lastColumn)
            Put("<td colspan=\"" + Number(lastColumn - endColumn) + "\"" +
                CellStyle(columnsWidth(endColumn, lastColumn) + "border:none") + "></td>\r\n");
        if (heightCells) Put("<td" + CellStyle("width:0;height:" + TwipsToCssPoints(height) + ";border:none") + "></td>\r\n");
        Put("</tr>\r\n");
    }
    // With no row to state the column widths, a last row of height 0 does so, with one empty cell
    // for each grid column.
    if (widthRow == rows.size()) {
        Put("<tr style=\"height:0;border:none\">\r\n");
        for (std::size_t k = 0; k + 1 < grid_.size(); ++k)
            Put("<td" + CellStyle(CellWidthCss(grid_[k + 1] - grid_[k]) + "border:none") + "></td>\r\n");
        if (heightCells) Put("<td" + CellStyle("width:0;border:none") + "></td>\r\n");
        Put("</tr>\r\n");
    }
    Put("</table>\r\n");
    // Past the whole table, including the case where the range began before the paragraph asked
    // for, so the story goes on after it.
    paragraphIndex_ = range.End.Par + 1;
}

// Switches a print-layout document to the draft view for the write (the
// page is one long column) and lays it out whole; a document the user has
// open (one of the dispatcher's) gets its view back afterwards.
class TWebLayoutScope {
public:
    // Lists are numbered before the layout, because the labels take part in it. The layout in turn
    // comes before the writing, which reads tab widths and settled spacing from the lines.
    explicit TWebLayoutScope(TDoc& doc) : doc_(doc), switched_(doc.ViewMode == vmPrintLayout) {
        if (NeedsListNumbers()) doc_.RenumberLists();
        if (switched_) doc_.BeginTempViewMode(vmDraft);
        doc_.PaginateAll();
    }
    ~TWebLayoutScope() {
        // Only a view that was switched is put back, also when the write ends with an exception.
        if (switched_) doc_.EndTempViewMode(doc_.IsAmongOpenDocuments());
    }
    TWebLayoutScope(const TWebLayoutScope&) = delete;
    TWebLayoutScope& operator=(const TWebLayoutScope&) = delete;

private:
    // The labels are written as text: a document read but never shown has
    // not numbered its lists yet.
    bool NeedsListNumbers() const {
        if (doc_.Lists.Count() == 0) return false;
        // Numbers out of date are reason enough; the paragraphs need not be looked at.
        if (doc_.Flag(sfListsStale)) return true;
        for (Integer p = 0; p < doc_.ParCount(); ++p) {
            const TPar* par = doc_.Par(p);
            // One paragraph with a list but without a label shows that the numbering has not been
            // done.
            if (par->Format[psList] != 0 && par->LabelPar == nullptr && par->GetList() != nullptr) return true;
        }
        return false;
    }

    TDoc& doc_;
    bool switched_;
};

}  // namespace

// Returns 0 when the page was written and 2 when it was not. The exceptions caught below do not
// reach the driver.
Byte WriteHtml(TWritingContext& context) {
    try {
        // An export in progress brings its own settings, which are used as they are. Otherwise
        // `own` serves, filled in only for a write to a file.
        const TWebPageExport* active = ActiveWebPageExport();
        TWebPageExport own;
        if (active == nullptr && context.ToFile()) {
            own.BackColor = NoWebBackColor;
            own.Xhtml = IsXhtmlFileName(context.Doc.FileName);
            own.Prepare(context.Doc, context.Doc.FileName, Options.SaveAsWeb.SepFolder);
        }
        // Created before the writer, so it is destroyed after it. On an exception the view is back
        // before a handler below shows its message.
        const TWebLayoutScope layout(context.Doc);
        THtmlWriter writer(context, active != nullptr ? *active : own);
        writer.Run();
        return 0;
    } catch (const EAbort&) {
        // Caught ahead of the general case, so an abort ends the write without a message.
        return 2;
    } catch (const Exception& e) {
        // A picture file that cannot be written, say: the reason is shown
        // here, the driver only learns of the failure.
        ShowErrorMessage(e.what());
        return 2;
    } catch (const std::bad_alloc&) {
        return 2;
    }
}
