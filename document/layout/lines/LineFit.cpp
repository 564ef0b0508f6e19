// Line fitting: TLine::Fill takes items from a paragraph's content stream
// until the line is full, recording the x of every item boundary in layout
// units, and leaves the span after the last item taken.
//
// A line may break after a break-after character (tab, dashes, optional
// hyphen, the special spaces, space, "-"). When an item does not fit, the
// line goes back to the last such point; a line without one is cut before
// the item, and the first item of a line is always taken. Spaces that do
// not fit hang past the width. Beside floating shapes the fit test asks the
// wrap context whether the segment, with the band's height so far, meets
// an exclusion rectangle.

#include <algorithm>
#include <cstring>
#include <vector>

#include "document/layout/lines/HyphenationService.h"
#include "document/layout/lines/Line.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/fonts/Kerning.h"
#include "foundation/graphics/DrawUtils.h"
#include "document/model/LayoutUnits.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/styles/TabManager.h"
#include "foundation/text/CharClasses.h"
#include "platform/fonts/InfoContext.h"
#include "platform/rtl/MulDiv.h"
#include "platform/rtl/NumberText.h"
#include "platform/text/CharSets.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

namespace qrv {
// Asked for widths by character alone, with no font passed, so a font must have been selected
// before (SelectIfDirty) for the answer to mean anything.
TInfoContext& MeasuringContext();
}

namespace {

// Stored in the wrap context's X when no start further right in the band can help, because the
// trouble lies in a segment already filled.
constexpr Integer NoNextX = 0x7FFFFFFF;

// The shown character of the marks.
constexpr Byte ParEndMarkChar = 0xB6;
constexpr Byte CellEndMarkChar = 0xA4;

// No-break space, no-break hyphen, wide characters and shapes are not listed, so a line does not
// go back to a point after one of them.
bool IsBreakAfter(Byte code) {
    switch (code) {
        case ccTab:
        case ccEmDash:
        case ccEnDash:
        case ccOptionalHyphen:
        case ccEnSpace:
        case ccEmSpace:
        case ccQuarterEmSpace:
        case ' ':
        case '-':
            return true;
        default:
            return false;
    }
}

// Whitespace adds no height to a line and may hang past its width. The no-break space counts here
// although it is no break opportunity.
bool IsWhitespace(Byte code) {
    return code == ccTab || code == ccNoBreakSpace || code == ccEnSpace || code == ccEmSpace ||
           code == ccQuarterEmSpace || code == ' ';
}

// Case mapping of the Western code page for capitals and small capitals.
bool IsLowerCase(Byte c) {
    // 0xDF counts as lower case though ToUpperCase leaves it as it is: in small capitals it is
    // measured at the reduced size with its own shape. 0xF7, the division sign, lies among the
    // letters and is left out.
    return (c >= 'a' && c <= 'z') || (c >= 0xDF && c != 0xF7) || c == 0x9A || c == 0x9C || c == 0x9E;
}

// Most pairs lie 32 apart, so 0xE9 becomes 0xC9. 0xF7 must be skipped, or the division sign would
// turn into the multiplication sign. 0xFF and the three codes near 0x9A have their capitals
// elsewhere: 0x9A becomes 0x8A.
Byte ToUpperCase(Byte c) {
    if (c >= 'a' && c <= 'z') return static_cast<Byte>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<Byte>(c - 32);
    if (c == 0xFF) return 0x9F;
    if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<Byte>(c - 16);
    return c;
}

// Added means the item is on the line. With Ended the line was closed before the item, with
// RolledBack at an earlier point. In both these cases the line is finished and the span advanced,
// so the fill must stop at once.
enum class TAdd { Added, Ended, RolledBack };

// The document's hyphenation option bits.
constexpr Integer HyphenateCapitals = 1;
constexpr Integer HyphenateAutomatically = 2;
// Longer words are never divided.
constexpr Integer MaxHyphenatedLength = 48;
// The language of text that is not proofed.
constexpr Word NoProofingLanguage = 1024;

bool IsHyphenationApostrophe(WideChar c) { return c == u'\'' || c == u'`' || c == 0x2018 || c == 0x2019; }

// Shortens a word to what its hyphenation is looked up as and answers how
// many of its characters, from its start, may be divided. Where an
// apostrophe joins elided words it stays inside. English drops "'s"
// ("dog's" is divided as "dog") and reads a closing "n'" as "ng"
// ("somethin'" as "something"); a closing apostrophe is dropped.
Integer TrimHyphenationLookup(WideString& text, Word language, bool elision) {
    const Integer n = static_cast<Integer>(text.size());
    if (elision || n < 2) return n;
    // The low ten bits of a Windows language identifier are its primary language and 9 is English,
    // so 1033 (0x409) and 2057 (0x809) both match.
    const bool english = (language & 0x3FF) == 9;
    const WideChar last = text.back();
    const WideChar before = text[text.size() - 2];
    // The length test keeps a bare "'s" from becoming an empty word. "dog's" is looked up as "dog"
    // and answers 3.
    if (english && n > 2 && (last == u's' || last == u'S') && IsHyphenationApostrophe(before)) {
        text.resize(text.size() - 2);
        return n - 2;
    }
    if (!IsHyphenationApostrophe(last)) return n;
    if (english && (before == u'n' || before == u'N')) {
        // The letter takes the apostrophe's place, so the text keeps its length while the answer
        // is one less: "somethin'" is looked up with nine letters, of which eight may be divided.
        text.back() = before == u'N' ? u'G' : u'g';
        return n - 1;
    }
    text.pop_back();
    return n - 1;
}

// One fill. The running character format outlives it (RunningCharFormat).
class TFill {
public:
    // The line must have its paragraph, which is read at once; the document may be null, and the
    // methods check for that. The format is held by reference, so what the tags change here is
    // what the next fill starts with.
    TFill(TLine& line, TContentSpan& span, TWrapContext* wrap)
        : line_(line), span_(span), wrap_(wrap), par_(*line.Par), doc_(line.Par->Owner),
          fmt_(qrv::RunningCharFormat()) {}

    void Run();

private:
    // Items.
    bool Char8(Byte c);
    // Like the other item methods that answer bool, true means go on with the next item; false
    // means the line is finished and the span already advanced.
    bool WideChar(LongWord value);
    bool FormatTag(Byte code, LongWord value);
    bool Special(Byte code);
    bool EndMark(Byte code);
    bool Break(Byte code);
    bool Tab(Byte* tag);
    bool Shape(LongWord value);
    void OpenObject(LongWord value);
    void CloseObject(LongWord value);
    AnsiString NoteMarkText() const;
    TAdd AddItem(Byte code, Integer width, Integer ascent, Integer textAscent, Integer descent, Integer kern,
                 Integer bytes);
    void Add(Byte code, Integer width, Integer ascent, Integer textAscent, Integer descent, Integer kern,
             Integer bytes);
    void AppendFixed(Integer width, Integer bytes);

    // Line ends.
    void EndBeforeItem();
    void RollBack();
    void Finish();
    void FinishLine();
    void Exhausted();
    void ResolvePendingTab();
    void AddEndHyphenWidth();
    // Automatic hyphenation: ends the line inside the word that overflowed,
    // at its last hyphenation point that fits with the hyphen; false when
    // the word is not to be divided there.
    bool EndAtHyphenationPoint();
    Integer HyphenatedLinesBefore() const;
    // The right edge (twips) a line ending inside a word may reach: the
    // line's width, or beside floating shapes the band's right edge.
    Integer HyphenationRight() const;
    // Whether the line may end at endTwips (the hyphen included): within
    // the right edge and, beside shapes, clear of every shape past the part
    // of the band the fill has taken.
    bool HyphenatedEndFits(Integer endTwips) const;

    // Fonts and state.
    void SelectIfDirty();
    // Selecting is put off until something is measured, so several format tags in a row cost one
    // font selection.
    void MarkDirty() { dirty_ = true; }
    void SaveBreakState();
    Integer StartX() const;
    bool FitsBesideShapes(const Integer* endTwips, Integer ascent, Integer descent, Integer textAscent);
    bool UsesWideMeasuring() const;
    Integer CharWidth(Byte c) const;
    Integer ToUnitsY(Integer pixels) const { return ToLayoutUnitsY(pixels, doc_); }
    // In zoomed measuring AddItem skips the fit test, so the width does not end a line; only
    // breaks, stand-alone items and the end of the span do.
    bool Measuring() const { return doc_ != nullptr && doc_->ZoomedMeasuring; }

    TLine& line_;
    TContentSpan& span_;
    TWrapContext* wrap_;
    TPar& par_;
    TDoc* doc_;
    TCharFormat& fmt_;

    // The first font gives the line's ascent and descent, the second the character widths. They
    // are kept apart because Char8 swaps the measuring font alone for the capitals of
    // small-capital text.
    TSharedFont* font_ = nullptr;
    TSharedFont* measureFont_ = nullptr;
    Integer fontAscent_ = 0;
    Integer fontDescent_ = 0;
    bool dirty_ = true;

    // The state at the last break opportunity.
    Integer lastBreak_ = 0;
    // Bytes from the span's start through the last break-after character. It stays 0 until there
    // is one, so rolling back then leaves the span where it was.
    Integer breakStreamLength_ = 0;
    // The format at the break is copied only when a tag is about to change it. While this is
    // false, the running format still is the one at the break.
    bool formatSaved_ = false;
    TCharFormat breakFormat_{};
    Integer breakAscent_ = 0, breakDescent_ = 0, breakTextAscent_ = 0;
    TField* breakFootnote_ = nullptr;
    TField* breakEndnote_ = nullptr;

    // Heights of the font at the last whitespace, mark or break. FinishLine falls back on them
    // when nothing else gave the line a height.
    Integer wsAscent_ = 0;
    Integer wsDescent_ = 0;

    // A centre, right or decimal tab whose following text is still being collected. Its item has
    // no width until ResolvePendingTab knows how long that text is.
    bool tabPending_ = false;
    Integer tabItem_ = 0;
    Integer tabDistance_ = 0;
    Integer tabKind_ = tkLeft;

    // Offset of the next item from the span's start. The span itself does not move until the line
    // ends, so offsets and break points share one origin.
    Integer pos_ = 0;
    // Whitespace has run past the width. The next other item that does not fit ends the line
    // before itself, without going back to a break point.
    bool hanging_ = false;
    // The line's first item was taken although it does not fit, so the next item that does not fit
    // ends the line.
    bool forced_ = false;
    // A SYMBOL field's font is in force for one character. Font tags met meanwhile go to
    // deferredFont_, which comes back once that character is measured.
    bool symbolOverride_ = false;
    Integer deferredFont_ = 0;
    // The last failed fit test beside shapes met a shape (not the right
    // limit).
    bool missedAtShape_ = false;
    // The item being added is a horizontal rule or a fitted picture.
    bool standAlone_ = false;
    // Since the last break opportunity: the stream length after each
    // character, and whether a tag came between them.
    std::vector<Integer> wordEnds_;
    // A tag between the characters may change the format or insert an object, so
    // EndAtHyphenationPoint leaves such a word whole. Tags before the word's first character do
    // not count.
    bool tagInWord_ = false;
};

// Without a document the heights stay 0 and no font is chosen; when no font comes back the earlier
// heights stay.
void TFill::SelectIfDirty() {
    if (!dirty_) return;
    dirty_ = false;
    if (doc_ == nullptr) return;
    font_ = doc_->SelectFormatFont(fmt_, sffKerning | sffScriptFont | sffSmallCaps);
    measureFont_ = FontManager != nullptr ? FontManager->CurrentFont() : nullptr;
    if (font_ != nullptr) {
        fontAscent_ = font_->LineAscent;
        fontDescent_ = font_->LineDescent;
    }
}

// Must be called before the running format is changed. Tags ahead of the first item need no copy:
// a line rolled back to nothing leaves them in the span, and they set the same values when read
// again.
void TFill::SaveBreakState() {
    if (formatSaved_ || line_.CharCount == 0) return;
    breakFormat_ = fmt_;
    formatSaved_ = true;
}

Integer TFill::StartX() const {
    Integer segmentLeft = 0;
    if (wrap_ != nullptr && !wrap_->Segments.empty()) {
        segmentLeft = qrv::TwipsToLayout(wrap_->Segments.back().left, doc_);
        // Indent and list label belong to the first segment of a band; later ones start right at
        // their own left edge.
        if (wrap_->Segments.size() > 1) return segmentLeft;
    }
    Integer x = par_.GetLineIndent(line_.FirstChar);
    if (wrap_ != nullptr) x = std::max(x, segmentLeft);
    const TPar* label = par_.LabelPar;
    if (label != nullptr && label->Codes.Size() > 0 && label->Lines && label->Lines->Count() > 0 &&
        par_.OnlyBreaksBefore(line_.FirstChar)) {
        const Byte first = line_.FirstChar < par_.Codes.Size() ? par_.Codes.Data()[line_.FirstChar] : 0;
        // A line that opens with a column or page break leaves the label's room to the line after
        // the break, where the text starts.
        if (first != ccColumnBreak && first != ccPageBreak) {
            const TLine* last = label->Lines->Last();
            Integer w = last->EndX() - last->Positions[0] - label->LabelShift;
            // A LayoutZoom of 1600 keeps the label's width, 800 turns 300 units into 150. The
            // product is taken in 64 bits so that it cannot overflow.
            if (Measuring()) w = static_cast<Integer>(static_cast<Int64>(w) * doc_->LayoutZoom / 1600);
            x += w;
        }
    }
    return x;
}

// A byte stands for different characters in different character sets, so fonts other than Western
// and symbol ones are measured by the Unicode character instead of the width table.
bool TFill::UsesWideMeasuring() const {
    if (measureFont_ == nullptr) return false;
    const Integer set = measureFont_->Metrics.tmCharSet;
    return set != ANSI_CHARSET && set != SYMBOL_CHARSET;
}

Integer TFill::CharWidth(Byte c) const {
    if (measureFont_ == nullptr) return 0;
    if (!UsesWideMeasuring()) return measureFont_->Widths[c];
    Integer page = CharsetToCodePage(measureFont_->Metrics.tmCharSet);
    if (page < 1250) page = 1252;
    char source = static_cast<char>(c);
    ::WideChar wide = 0;
    // A byte that does not convert to exactly one character, such as the first half of a
    // double-byte one, falls back to the table.
    if (MultiByteToWideChar(static_cast<unsigned>(page), 0, &source, 1, &wide, 1) != 1) {
        return measureFont_->Widths[c];
    }
    ABC abc;
    if (!qrv::MeasuringContext().GetCharABCWidthsW(wide, abc)) return 0;
    // The advance is the sum of the three parts; the outer two may be negative where a glyph
    // overhangs.
    return abc.abcA + static_cast<Integer>(abc.abcB) + abc.abcC;
}

// Tests whether the current segment, stretched to the given end (to the right limit when null) and
// as tall as the band becomes with the item, stays clear of the shapes. On success the segments
// keep their new size. On failure they do not, and X tells where the next segment could start, or
// NoNextX.
bool TFill::FitsBesideShapes(const Integer* endTwips, Integer ascent, Integer descent, Integer textAscent) {
    TWrapContext& w = *wrap_;
    missedAtShape_ = false;
    RECT& current = w.Segments.back();
    const Integer x = endTwips != nullptr ? *endTwips : w.Right;
    w.SegmentWidth = x - current.left;
    // Once the band has a height, running past the right limit is an ordinary full line. In a band
    // without one the test goes on, so that an item wider than the band still has a chance.
    if (x > w.Right && w.RowHeight > 0) {
        w.X = w.Right;
        return false;
    }
    ascent = std::max(ascent, line_.Ascent);
    descent = std::max(descent, line_.Descent);
    textAscent = std::max(textAscent, line_.TextAscent);
    // The label stands on the same row, so a label taller than the text needs its room clear of
    // the shapes too.
    if (line_.ShowsListLabel()) {
        const TLine* label = par_.LabelPar->Lines->Last();
        ascent = std::max(ascent, label->Ascent);
        textAscent = std::max(textAscent, label->TextAscent);
    }
    Integer height = qrv::ApplyLineSpacing(par_, qrv::LayoutToTwips(ascent + descent, doc_),
                                           qrv::LayoutToTwips(textAscent + descent, doc_));
    height += line_.GetSpaceBefore();
    // The band's height grows only, and keeps the growth even when the item is then refused.
    w.RowHeight = std::max(w.RowHeight, height);

    // The rectangles are stretched for the test only; this copy puts them back when it fails.
    const std::vector<RECT> saved = w.Segments;
    current.right = std::max({current.right, x, current.left + 1});
    for (RECT& s : w.Segments) s.bottom = s.top + w.RowHeight;
    // Earlier segments are filled already. If the taller band pushes one of them into a shape,
    // moving right would not cure it, hence NoNextX.
    for (std::size_t i = 0; i + 1 < w.Segments.size(); ++i) {
        for (const RECT& r : w.Exclusions) {
            if (!RectsOverlap(w.Segments[i], r)) continue;
            w.Segments = saved;
            w.X = NoNextX;
            return false;
        }
    }
    RECT probe = w.Segments.back();
    // An item reaching past the right limit is tested over the whole band from the column's left,
    // so it is accepted only where no shape stands beside it.
    if (x > w.Right) probe.left = 0;
    bool hit = false;
    for (const RECT& r : w.Exclusions) {
        if (!RectsOverlap(probe, r)) continue;
        hit = true;
        w.X = r.right;
        break;
    }
    if (!hit) return true;
    // Past every shape that a one-twip strip at the next x meets.
    for (bool moved = true; moved;) {
        moved = false;
        // Shapes may touch or overlap: with one from 1000 to 2000 and another from 1900 to 3000, X
        // goes to 2000, still meets the second and ends at 3000. The height of at least 1 gives an
        // unfilled band something to meet.
        const RECT strip{w.X, probe.top, w.X + 1, probe.top + std::max(w.RowHeight, 1)};
        for (const RECT& r : w.Exclusions) {
            if (RectsOverlap(strip, r)) {
                w.X = r.right;
                moved = true;
            }
        }
    }
    w.Segments = saved;
    missedAtShape_ = true;
    return false;
}

// Puts the item on the line without any test. When it is a break-after character, everything
// RollBack needs is recorded after the item is counted, so that the character stays on the line.
void TFill::Add(Byte code, Integer width, Integer ascent, Integer textAscent, Integer descent, Integer kern,
                Integer bytes) {
    if (IsWhitespace(code)) {
        wsAscent_ = fontAscent_;
        wsDescent_ = fontDescent_;
    }
    // Kerning moves the end of the item before: with that at 500, a kern of -8 and a width of 120,
    // the entries become 492 and 612. It must come before EndX is read for the new item.
    line_.Positions[static_cast<std::size_t>(line_.CharCount)] += kern;
    // An optional hyphen is invisible inside a line and gets its width from AddEndHyphenWidth only
    // at a line's end. A negative width, as strong condensing can give, counts as 0.
    if (width < 0 || code == ccOptionalHyphen) width = 0;
    line_.AppendPosition(line_.EndX() + width);
    line_.Ascent = std::max(line_.Ascent, ascent);
    line_.TextAscent = std::max(line_.TextAscent, textAscent);
    line_.Descent = std::max(line_.Descent, descent);
    ++line_.CharCount;
    pos_ += bytes;
    wordEnds_.push_back(pos_);
    if (IsBreakAfter(code)) {
        wordEnds_.clear();
        tagInWord_ = false;
        lastBreak_ = line_.CharCount;
        breakFootnote_ = line_.FootnoteMark;
        breakEndnote_ = line_.EndnoteMark;
        breakAscent_ = line_.Ascent;
        breakDescent_ = line_.Descent;
        breakTextAscent_ = line_.TextAscent;
        formatSaved_ = false;
        breakStreamLength_ = pos_;
    }
}

// Items that never take part in the fit test (marks and breaks).
void TFill::AppendFixed(Integer width, Integer bytes) {
    line_.AppendPosition(line_.EndX() + width);
    ++line_.CharCount;
    pos_ += bytes;
}

// The order of the tests matters: stand-alone items first, then whitespace that may hang, shapes,
// hyphenation, cutting before the item, and going back to the last break. Only a first item on a
// line without shapes is taken in spite of not fitting.
TAdd TFill::AddItem(Byte code, Integer width, Integer ascent, Integer textAscent, Integer descent, Integer kern,
                    Integer bytes) {
    const bool whitespace = IsWhitespace(code);
    if (whitespace) {
        // Spaces in a large font must not make the line taller. Their font's heights are kept by
        // Add for lines that hold nothing else.
        ascent = textAscent = descent = 0;
    } else if (fmt_[csOffset] != 0 && !(par_.Format[psLineSpacingMode] == 0 && par_.Format[psLineSpacing] < 0)) {
        // The offset is in points of 20 twips. Raised text needs more room above and less below:
        // an offset worth 64 units takes ascent 200 and descent 50 to 264 and 0.
        const Integer offset = qrv::TwipsToLayout(fmt_[csOffset] * 20, doc_);
        ascent = std::max(0, ascent + offset);
        descent = std::max(0, descent - offset);
    }
    bool fits = true;
    if (!Measuring()) {
        const Integer end = line_.EndX() + width + kern;
        if (wrap_ != nullptr) {
            const Integer endTwips = qrv::LayoutToTwips(end, doc_);
            fits = FitsBesideShapes(&endTwips, ascent, descent, textAscent);
        } else {
            fits = qrv::LayoutToTwips(end, doc_) <= line_.Width;
        }
    }
    // After a rule whatever comes through here goes to the next line, even a space. End marks do
    // not come through here, so the paragraph's mark stays beside the rule.
    if ((line_.Flags & lfHorizontalRule) != 0) {
        EndBeforeItem();
        return TAdd::Ended;
    }
    if (fits) {
        // Rules and fitted pictures stand alone on their lines.
        if (line_.CharCount > 0 && (standAlone_ || (line_.Flags & lfFittedPicture) != 0)) {
            EndBeforeItem();
            return TAdd::Ended;
        }
        Add(code, width, ascent, textAscent, descent, kern, bytes);
        return TAdd::Added;
    }
    if (whitespace) {
        // The first tab past the width hangs like a space; one that follows hanging whitespace
        // starts the next line.
        if (code == ccTab && hanging_) {
            EndBeforeItem();
            return TAdd::Ended;
        }
        hanging_ = true;
        Add(code, width, ascent, textAscent, descent, kern, bytes);
        return TAdd::Added;
    }
    // The words since the last break go on beyond the shape. Without a break point the segment is
    // left empty and the span unchanged.
    if (wrap_ != nullptr && missedAtShape_) {
        RollBack();
        return TAdd::RolledBack;
    }
    // Tried only when the overflowing word began within the width; after hanging whitespace the
    // line simply ends before it.
    if (!hanging_ && !forced_ && EndAtHyphenationPoint()) return TAdd::RolledBack;
    if (hanging_ || forced_ || (line_.CharCount > 0 && lastBreak_ == 0)) {
        EndBeforeItem();
        return TAdd::Ended;
    }
    if (wrap_ != nullptr || lastBreak_ > 0) {
        RollBack();
        return TAdd::RolledBack;
    }
    // Taking the item is what guarantees progress: otherwise a line narrower than one character
    // would stay empty and the next fill would meet the same item.
    forced_ = true;
    Add(code, width, ascent, textAscent, descent, kern, bytes);
    return TAdd::Added;
}

// The item has not been added, so the offset still points at it. Format tags read just before it
// stay with this line, and the running format already has them.
void TFill::EndBeforeItem() {
    line_.StreamLength = pos_;
    Finish();
}

// Count, note marks and heights return to the last break before the hyphen is measured, since
// AddEndHyphenWidth looks at the last item left and needs the font in force there.
void TFill::RollBack() {
    line_.CharCount = lastBreak_;
    line_.FootnoteMark = breakFootnote_;
    line_.EndnoteMark = breakEndnote_;
    line_.Ascent = breakAscent_;
    line_.Descent = breakDescent_;
    line_.TextAscent = breakTextAscent_;
    if (formatSaved_) {
        fmt_ = breakFormat_;
        MarkDirty();
    }
    if (tabPending_ && tabItem_ >= lastBreak_) tabPending_ = false;
    line_.StreamLength = breakStreamLength_;
    AddEndHyphenWidth();
    Finish();
}

// The pending tab is resolved while the count is final. The span must be advanced before
// FinishLine, which may step it back.
void TFill::Finish() {
    ResolvePendingTab();
    span_.Ptr += line_.StreamLength;
    span_.Left -= line_.StreamLength;
    FinishLine();
}

// The content ran out before the line was full, so the line takes all that is left of the span,
// trailing tags included.
void TFill::Exhausted() {
    ResolvePendingTab();
    AddEndHyphenWidth();
    line_.StreamLength = span_.Left;
    span_.Ptr += span_.Left;
    span_.Left = 0;
    FinishLine();
}

void TFill::FinishLine() {
    // Only whitespace, marks or breaks stand on the line. Run sets the fallback from the starting
    // font, so a line without anything has a height as well.
    if (line_.Ascent + line_.Descent == 0) {
        line_.Ascent = line_.TextAscent = wsAscent_;
        line_.Descent = wsDescent_;
    }
    if (wrap_ == nullptr || line_.CharCount == 0 || Measuring()) return;
    MarkDirty();
    SelectIfDirty();
    const Integer start = qrv::LayoutToTwips(line_.Positions[0], doc_);
    // Marks and fallback heights never went through the fit test, so the height may be known only
    // now. If the band then meets a shape, the line gives back all it took and is left empty.
    if (!FitsBesideShapes(&start, 0, 0, 0)) {
        span_.Ptr -= line_.StreamLength;
        span_.Left += line_.StreamLength;
        line_.StreamLength = 0;
        line_.CharCount = 0;
    }
}

// The tab was stored without width; now that its text is known, the text is pushed toward the
// stop. Text too long for the distance is not moved and starts where the tab starts.
void TFill::ResolvePendingTab() {
    if (!tabPending_) return;
    tabPending_ = false;
    Integer* p = line_.Positions.data();
    const Integer start = p[tabItem_];
    const Integer text = line_.EndX() - start;
    Integer shift = 0;
    switch (tabKind_) {
        case tkCentre:
            // With the stop 800 units away and 300 units of text the shift is 650: the text lies
            // from 650 to 950 and its middle is on the stop.
            if (text < 2 * tabDistance_) shift = static_cast<Integer>(static_cast<Cardinal>(2 * tabDistance_ - text) >> 1);
            break;
        case tkDecimal: {
            const Byte separator = static_cast<Byte>(FormatSettings.DecimalSeparator);
            Integer found = -1;
            for (Integer k = tabItem_ + 1; k < line_.CharCount; ++k) {
                if (line_.CodeAt(k) == separator) {
                    found = k;
                    break;
                }
            }
            if (found >= 0) {
                // The left edge of the first separator comes to the stop: 200 units of digits
                // before it and a distance of 800 give a shift of 600. Text without a separator is
                // set as at a right tab.
                shift = tabDistance_ - (p[found] - start);
                break;
            }
            [[fallthrough]];
        }
        case tkRight:
            if (text < tabDistance_) shift = tabDistance_ - text;
            break;
        default:
            break;
    }
    if (shift <= 0) return;
    // Starts at the tab's end, so the shift becomes the tab's own width and the text after it
    // moves as a whole.
    for (Integer k = tabItem_ + 1; k <= line_.CharCount; ++k) p[k] += shift;
}

// Makes room for the hyphen shown at the line's end, after an automatic division or an optional
// hyphen. Each call adds the width again, so a line end calls it once.
void TFill::AddEndHyphenWidth() {
    if (line_.CharCount == 0) return;
    const bool hyphenated = (line_.Flags & lfHyphenated) != 0;
    if (!hyphenated && line_.CodeAt(line_.CharCount - 1) != ccOptionalHyphen) return;
    SelectIfDirty();
    line_.Positions[static_cast<std::size_t>(line_.CharCount)] += CharWidth('-');
}

Integer TFill::HyphenatedLinesBefore() const {
    Integer count = 0;
    for (Integer i = line_.LineIndex - 1; i >= 0 && i < par_.Lines->Count(); --i) {
        if ((par_.Lines->Get(i)->Flags & lfHyphenated) == 0) break;
        ++count;
    }
    return count;
}

Integer TFill::HyphenationRight() const { return wrap_ != nullptr ? wrap_->Right : line_.Width; }

bool TFill::HyphenatedEndFits(Integer endTwips) const {
    if (endTwips > HyphenationRight()) return false;
    if (wrap_ == nullptr || wrap_->Segments.empty()) return true;
    const RECT& current = wrap_->Segments.back();
    if (endTwips <= current.right) return true;
    // The band up to the segment's right edge has passed the fit test, so only the strip beyond it
    // is checked: from 3000 to 3080 if the hyphen ends at 3080.
    const RECT strip{current.right, current.top, endTwips, current.top + std::max<Integer>(wrap_->RowHeight, 1)};
    for (const RECT& r : wrap_->Exclusions)
        if (RectsOverlap(strip, r)) return false;
    return true;
}

// The overflowing character is not on the line yet, so the word is read from the paragraph, past
// the line's end too. Its division points are mapped back to items of the line, and the last that
// fits ends it.
bool TFill::EndAtHyphenationPoint() {
    // Beside shapes the word ran past the band's right edge: one that ran
    // into a shape has moved past it whole (AddItem).
    if (doc_ == nullptr || HyphenateWordService == nullptr || tagInWord_ || tabPending_) return false;
    if ((doc_->HyphenationOptions & HyphenateAutomatically) == 0 || par_.Format[psNoHyphenation] != 0) return false;
    const Integer added = line_.CharCount - lastBreak_;
    // With one recorded end for each item since the break, an item's index leads straight to its
    // stream length. A mark or break added without such an end makes the sizes differ.
    if (added < 2 || static_cast<Integer>(wordEnds_.size()) != added) return false;
    if (doc_->HyphenationLimit > 0 && par_.Lines != nullptr && HyphenatedLinesBefore() >= doc_->HyphenationLimit)
        return false;
    // Ended before the word, the line would leave no more than the
    // hyphenation zone empty at its end: the word goes whole to the next.
    if (doc_->HyphenationZone > 0 &&
        HyphenationRight() - qrv::LayoutToTwips(line_.Positions[static_cast<std::size_t>(lastBreak_)], doc_) <=
            doc_->HyphenationZone)
        return false;
    // The language of the word's first character (the fill keeps no
    // language of its own: its tags change nothing of the fit).
    const Integer par = par_.Index;
    const Word language = doc_->GetLanguageAt(par, line_.FirstChar + lastBreak_ + 1);
    if (language == NoProofingLanguage) return false;
    // Text without a language has its capitals judged by the rules of US English (1033).
    const LCID locale = language != 0 ? language : 1033;
    const bool elision = IsElisionLanguage(language);
    const Integer lineEnd = line_.FirstChar + line_.CharCount;
    TDocPosition at;
    MakeDocPosition(par, line_.FirstChar + lastBreak_, at);
    const TTextPart word = doc_->GetWordAt(at, elision);
    // The word must lie in this paragraph and begin on this line, or there is nothing here to
    // divide.
    if (word.Par != par || word.Length < 2 || word.Length > MaxHyphenatedLength || word.Start >= lineEnd) return false;
    // Addresses and paths stay whole, and so do words the user divided.
    if (doc_->GetLinkAt(at).Length > 0) return false;
    const Byte* codes = par_.Codes.Data();
    for (Integer k = word.Start; k < word.Start + word.Length; ++k)
        if (codes[k] < 32 && codes[k] != ccWideChar) return false;
    // Plain ASCII words are read straight from the codes; others through the
    // document, which knows their fonts' character sets.
    WideString text;
    bool ascii = true;
    for (Integer k = word.Start; k < word.Start + word.Length && ascii; ++k) ascii = codes[k] < 0x80;
    if (ascii) {
        text.assign(codes + word.Start, codes + word.Start + word.Length);
    } else {
        text = doc_->GetTextW(word, 0);
    }
    // Division points are character counts, so they can be used as item counts only while text and
    // items match one to one.
    if (static_cast<Integer>(text.size()) != word.Length) return false;
    const Integer letters = TrimHyphenationLookup(text, language, elision);
    // A word counts as capitals only if lowering changes it; otherwise one made of digits alone
    // would count too.
    if ((doc_->HyphenationOptions & HyphenateCapitals) == 0 &&
        qrv::LocaleUpperCase(locale, text) == text && qrv::LocaleLowerCase(locale, text) != text)
        return false;
    std::vector<Integer> breaks;
    if (!HyphenateWordService(language, text, breaks)) return false;
    SelectIfDirty();
    const Integer hyphen = CharWidth('-');
    // From the last point back, so that as much of the word as possible stays on this line.
    for (auto it = breaks.rbegin(); it != breaks.rend(); ++it) {
        // A point at or after the divisible part would leave only a dropped ending such as "'s"
        // for the next line.
        if (*it >= letters) continue;
        // From a position in the paragraph to an item count: with the line starting at 100, the
        // word at 140 and a point after 4 letters, the cut is 44. With the last break at 40 the
        // stream length is then entry 3 of wordEnds_.
        const Integer cut = word.Start - line_.FirstChar + *it;
        if (cut <= lastBreak_ || cut > line_.CharCount) continue;
        const Integer end = qrv::LayoutToTwips(line_.Positions[static_cast<std::size_t>(cut)] + hyphen, doc_);
        if (!HyphenatedEndFits(end)) continue;
        // The band's segment reaches to the hyphen.
        if (wrap_ != nullptr && !wrap_->Segments.empty())
            wrap_->Segments.back().right = std::max<Integer>(wrap_->Segments.back().right, end);
        line_.CharCount = cut;
        line_.StreamLength = wordEnds_[static_cast<std::size_t>(cut - lastBreak_ - 1)];
        // Set before AddEndHyphenWidth, which adds the hyphen because of it. Format and note marks
        // need no restoring, as no tag came inside the word.
        line_.Flags |= lfHyphenated;
        AddEndHyphenWidth();
        Finish();
        return true;
    }
    return false;
}

bool TFill::Char8(Byte c) {
    SelectIfDirty();
    Byte measured = c;
    // Both kinds of capitals are measured by the capital's shape, while the item keeps the code
    // that was typed.
    const bool caps = fmt_[csAllCaps] != 0 || fmt_[csSmallCaps] != 0;
    if (caps) measured = ToUpperCase(c);
    Integer kern = 0;
    // Kerning applies from the threshold size up, and a threshold of 0 turns it off. A previous
    // item with a code below 0x20 is a special one and forms no pair.
    if (line_.CharCount > 0 && fmt_[csKerning] > 0 && fmt_[csSize] >= fmt_[csKerning] && KerningManager != nullptr) {
        Byte previous = line_.CodeAt(line_.CharCount - 1);
        if (caps) previous = ToUpperCase(previous);
        if (previous >= 0x20) kern = TKerningPairs::GetKernAmount(KerningManager->Current(), previous, measured);
    }
    const Integer spacing = fmt_[csSpacing] != 0 ? qrv::TwipsToLayout(fmt_[csSpacing], doc_) : 0;
    TSharedFont* keptMeasureFont = measureFont_;
    if (fmt_[csSmallCaps] != 0 && !IsLowerCase(c) && doc_ != nullptr) {
        // Capitals of small-capital text keep the full size.
        doc_->SelectFormatFont(fmt_, sffScriptFont);
        measureFont_ = FontManager->CurrentFont();
        // The font manager's current font is now the full-size one, so the next item has to select
        // again.
        MarkDirty();
    }
    const Integer width = CharWidth(measured) + spacing;
    measureFont_ = keptMeasureFont;
    // The symbol has been measured, so the text's own font returns. Marking it dirty does not
    // touch the heights yet, and the item still goes in with those of the symbol font.
    if (symbolOverride_) {
        symbolOverride_ = false;
        fmt_[csFont] = deferredFont_;
        MarkDirty();
    }
    return AddItem(c, width, fontAscent_, fontAscent_, fontDescent_, kern, 1) == TAdd::Added;
}

// Measured one by one without kerning; a character whose widths cannot be had takes no room of its
// own.
bool TFill::WideChar(LongWord value) {
    SelectIfDirty();
    if (symbolOverride_) {
        symbolOverride_ = false;
        fmt_[csFont] = deferredFont_;
        MarkDirty();
    }
    ABC abc;
    Integer width = 0;
    if (measureFont_ != nullptr && qrv::MeasuringContext().GetCharABCWidthsW(static_cast<::WideChar>(value), abc)) {
        width = abc.abcA + static_cast<Integer>(abc.abcB) + abc.abcC;
    }
    if (fmt_[csSpacing] != 0) width += qrv::TwipsToLayout(fmt_[csSpacing], doc_);
    return AddItem(ccWideChar, width, fontAscent_, fontAscent_, fontDescent_, 0, ContentTagSize) == TAdd::Added;
}

// Each change first saves the format at the last break. A tag only moves the offset on: it is no
// item and gets no position.
bool TFill::FormatTag(Byte code, LongWord value) {
    const Integer v = static_cast<Integer>(value);
    switch (code) {
        case csFont:
            if (symbolOverride_) {
                deferredFont_ = v;
                break;
            }
            SaveBreakState();
            fmt_[csFont] = v;
            MarkDirty();
            break;
        case csSize:
        case csKerning:
            SaveBreakState();
            // Positive values are kept in layout units, which makes size and kerning threshold
            // comparable in Char8. Zero and negative values stay as they are.
            fmt_[code] = v > 0 ? ToLayoutUnitsX(v, doc_) : v;
            MarkDirty();
            break;
        case csColor:
            SaveBreakState();
            // Colour has no influence on widths or heights, so the selected font stays valid.
            fmt_[code] = v;
            break;
        case csHighlight:
            SaveBreakState();
            fmt_[code] = v;
            MarkDirty();
            if (v != AutoColor) line_.Flags |= lfHighlighted;
            break;
        case csCharStyle:
        case csLanguage:
            break;
        default:
            SaveBreakState();
            fmt_[code] = v;
            MarkDirty();
            break;
    }
    pos_ += ContentTagSize;
    return true;
}

// End marks skip the fit test, so a full line still takes its mark instead of starting a new line
// for it. Their font's heights serve an otherwise empty paragraph.
bool TFill::EndMark(Byte code) {
    ResolvePendingTab();
    SelectIfDirty();
    AppendFixed(CharWidth(code == ccParEnd ? ParEndMarkChar : CellEndMarkChar), ContentTagSize);
    wsAscent_ = fontAscent_;
    wsDescent_ = fontDescent_;
    return true;
}

bool TFill::Break(Byte code) {
    const bool printLayout = doc_ == nullptr || doc_->ViewMode == vmPrintLayout;
    bool atEnd = false;
    // The break is the last item but one, with only the end mark after it. The mark then stays on
    // this line, unless the paragraph closes its story.
    if (code == ccPageBreak && printLayout && line_.FirstChar + line_.CharCount == par_.Codes.Size() - 2 &&
        doc_ != nullptr && par_.Index != doc_->GetStoryLastPar(doc_->GetStoryOfPar(par_.Index))) {
        atEnd = true;
        line_.Flags |= lfPageBreakAtEnd;
    }
    ResolvePendingTab();
    AddEndHyphenWidth();
    if (!printLayout && code != ccLineBreak && line_.CharCount > 0) {
        // In the draft views the break stands on a line of its own.
        EndBeforeItem();
        return false;
    }
    SelectIfDirty();
    // A line break is 11 pixels wide. The other breaks take at least 150, and in two of the
    // alignments as much as is left of the line: 6000 units if it ends at 3000 of 9000.
    Integer width = ToUnitsY(11);
    if (code != ccLineBreak) {
        width = ToUnitsY(150);
        const Integer alignment = par_.Format[psAlignment];
        if ((alignment == 0 || alignment == 3) && !atEnd) {
            width = std::max(width, qrv::TwipsToLayout(line_.Width, doc_) - line_.EndX());
        }
    }
    AppendFixed(width, ContentTagSize);
    MarkDirty();
    SelectIfDirty();
    wsAscent_ = fontAscent_;
    wsDescent_ = fontDescent_;
    if (atEnd) return true;
    // The objects that close right after the break belong to this line.
    while (pos_ + ContentTagSize <= span_.Left && span_.Ptr[pos_] == 0 && span_.Ptr[pos_ + 1] == tcCloseObject) {
        CloseObject(ContentTagValue(span_.Ptr + pos_));
        pos_ += ContentTagSize;
    }
    // The line ends after the break here without Finish, so the span has to be moved before
    // FinishLine, which may take the whole line back.
    line_.StreamLength = pos_;
    span_.Ptr += pos_;
    span_.Left -= pos_;
    FinishLine();
    if (wrap_ != nullptr && line_.CharCount > 0) {
        const Integer end = qrv::LayoutToTwips(line_.EndX(), doc_);
        // The break ends the text in this band, so no further segment is to start beside the
        // shapes.
        if (FitsBesideShapes(&end, line_.Ascent, line_.Descent, line_.TextAscent)) wrap_->X = wrap_->Right;
    }
    return false;
}

bool TFill::Tab(Byte* tag) {
    ResolvePendingTab();
    SelectIfDirty();
    const Integer x = qrv::LayoutToTwips(line_.EndX() + 1, doc_);
    // A stop right at the present position serves text but not a second tab, which would get no
    // width. With a distance of 720 and x at 1440, the fallback below gives 1440 after text and
    // 2160 after a tab.
    const bool inclusive = line_.CharCount > 0 && line_.CodeAt(line_.CharCount - 1) != ccTab;
    Cardinal stop = 0;
    if (TabManager != nullptr) {
        stop = TabManager->NextTabStop(x, inclusive);
    } else {
        stop = MakeTabStop((inclusive ? (x + DefaultTabDistance - 1) : x + DefaultTabDistance) / DefaultTabDistance *
                               DefaultTabDistance,
                           tkLeft, 0);
    }
    Integer position, kind, leader;
    UnpackTabStop(stop, position, kind, leader);
    const Integer left = par_.Format[psLeftIndent];
    if (line_.LineIndex == 0 && par_.Format[psFirstIndent] < 0 && x < left) {
        // A hanging first line tabs to the left indent, unless one of the
        // paragraph's own stops comes first.
        const TTabTable* own = TabManager != nullptr ? TabManager->Table(par_.Format[psTabTable]) : nullptr;
        const bool ownStop = own != nullptr && position <= left && own->HasTabAt(position);
        if (!ownStop) {
            position = left;
            kind = tkLeft;
            leader = 0;
        }
    }
    if ((par_.Flags & pfLabelPar) != 0) kind = tkLeft;
    // The kind goes into the low four bits, the leader into the high ones. It is written before
    // the fit test; if the tab moves to the next line, that line's fill writes it again.
    tag[2] = static_cast<Byte>(kind + 16 * leader);
    const Integer start = line_.EndX();
    const Integer distance = qrv::TwipsToLayout(position, doc_) - start;
    const Integer item = line_.CharCount;
    // Only a left tab has its width now. The others go in with none, and their distance is kept
    // until the text after them is known.
    const TAdd added = AddItem(ccTab, kind == tkLeft ? distance : 0, 0, 0, 0, 0, ContentTagSize);
    // When the tab was not added the line is already finished, so it must not be left pending.
    if (added != TAdd::Added) return false;
    if (kind != tkLeft) {
        tabPending_ = true;
        tabItem_ = item;
        tabDistance_ = distance;
        tabKind_ = kind;
    }
    return true;
}

bool TFill::Special(Byte code) {
    SelectIfDirty();
    Integer width = 0;
    // The em is the font's height without its internal leading; the fixed spaces are parts of it.
    const Integer em = font_ != nullptr ? font_->Metrics.tmHeight - font_->Metrics.tmInternalLeading : 0;
    switch (code) {
        case ccNoBreakSpace: width = CharWidth(' '); break;
        case ccNoBreakHyphen:
        // The full width goes into the fit test, so a line breaks at an optional hyphen only where
        // the hyphen has room. Add then stores it as 0.
        case ccOptionalHyphen: width = CharWidth('-'); break;
        case ccEmDash: width = CharWidth(0x97); break;
        case ccEnDash: width = CharWidth(0x96); break;
        case ccEnSpace: width = em / 2; break;
        case ccEmSpace: width = em; break;
        case ccQuarterEmSpace: width = em / 4; break;
        // The mark is one item however many characters its number has, so their widths are added
        // up. Without a text the room of a "?" is kept.
        case ccAutoNoteMark: {
            const AnsiString text = NoteMarkText();
            if (text.empty()) width = CharWidth('?');
            for (char c : text) width += CharWidth(static_cast<Byte>(c));
            break;
        }
        default: break;
    }
    if (fmt_[csSpacing] != 0) width += qrv::TwipsToLayout(fmt_[csSpacing], doc_);
    return AddItem(code, width, fontAscent_, fontAscent_, fontDescent_, 0, ContentTagSize) == TAdd::Added;
}

// An inline shape: its size at its scale; horizontal rules take the width
// left on the line, pictures marked to fit the page are scaled to the line
// and the page's text height.
bool TFill::Shape(LongWord value) {
    SelectIfDirty();
    SaveBreakState();
    TShape* shape = doc_ != nullptr ? doc_->Objects.FindAs<TShape>(value) : nullptr;
    if (shape == nullptr || !shape->Props) {
        // A shape that cannot be found still becomes an item without width, which keeps items and
        // content codes in step.
        return AddItem(ccShape, 0, fontAscent_, fontAscent_, 0, 0, ContentTagSize) == TAdd::Added;
    }
    TShapeProps& props = *shape->Props;
    const bool rule = shape->IsHorizontalRule();
    bool fitted = false;
    Integer scaleX = 100, scaleY = 100;
    if (rule && !Measuring()) {
        const Integer available = std::max(0, line_.Width - qrv::LayoutToTwips(line_.EndX(), doc_));
        const Integer percent = props.GetProp(spPctHR);
        const Integer absolute = props.GetProp(spWidthHR);
        Integer width = available;
        // The share is in tenths of a percent: 500 of 9000 twips gives 4500. Without a valid share
        // an absolute width from a hundredth of the room up to all of it counts, so 50 of 9000 is
        // ignored and the rule takes the full 9000.
        if (percent >= 10 && percent <= 1000) width = MulDiv(available, percent, 1000);
        else if (absolute >= available / 100 && absolute <= available) width = absolute;
        Integer height = props.GetProp(spHeightHR);
        if (height < 2 || height > 31680) height = 30;
        props.Width = width;
        props.Height = height + 100;
        props.ScaleX = props.ScaleY = 100;
    } else if (rule) {
        // Zoomed measuring keeps the rule's size from the fit.
    } else if (props.ZoomToFit && props.Width > 0 && props.Height > 0) {
        Integer height = 0;
        if (TSection* section = doc_->GetPageGroupSection(par_.Index)) {
            const TPageParams& page = section->PageParams;
            height = page.PageHeight - page.TopMargin - page.BottomMargin;
        }
        // The tighter side decides: a picture of 12000 by 6000 on a line of 9000 and a text height
        // of 13000 gives 75 and about 217, so 75. Small pictures are enlarged the same way.
        const Integer percent = std::max(0, std::min(MulDiv(line_.Width, 100, props.Width), MulDiv(height, 100, props.Height)));
        props.FitPercent = percent;
        scaleX = scaleY = percent;
        fitted = true;
    } else {
        shape->GetScalePercent(scaleX, scaleY);
    }
    const Integer height = MulDiv(TwipsToPixels(ToLayoutUnitsX(props.Height, doc_)), scaleY, 100);
    const Integer width = MulDiv(qrv::TwipsToLayout(props.Width, doc_), scaleX, 100);
    standAlone_ = rule || fitted;
    // The shape stands on the baseline with no descent. The text ascent stays the font's, so
    // multiple line spacing can tell text from picture.
    const TAdd added = AddItem(ccShape, width, height, fontAscent_, 0, 0, ContentTagSize);
    standAlone_ = false;
    if (added != TAdd::Added) return false;
    // The flags are set only after the shape was added: a refused shape belongs to the next line,
    // and the finished one must not be marked with it.
    if (fitted) line_.Flags |= lfFittedPicture;
    if (rule) {
        line_.Ascent = line_.TextAscent = height;
        line_.Descent = 0;
        line_.Flags |= lfHorizontalRule;
    }
    return true;
}

// Only SYMBOL fields that name a font matter to the fit. The text's font is put aside after the
// break state is saved, so going back to an earlier break restores the real font.
void TFill::OpenObject(LongWord value) {
    if (doc_ == nullptr || FontManager == nullptr) return;
    const TField* field = doc_->Objects.FindAs<TField>(value);
    if (field == nullptr || field->Kind != fkField || field->FieldType != ftSYMBOL) return;
    // The font a SYMBOL field names measures its character.
    const Integer font = SymbolFieldFont(*field);
    if (font < 0) return;
    deferredFont_ = fmt_[csFont];
    SaveBreakState();
    fmt_[csFont] = font;
    MarkDirty();
    symbolOverride_ = true;
}

// A later reference in the same line replaces an earlier one of its kind. One without a note
// counts as a footnote.
void TFill::CloseObject(LongWord value) {
    if (doc_ == nullptr) return;
    TField* field = doc_->Objects.FindAs<TField>(value);
    if (field == nullptr || field->Kind != fkNoteReference) return;
    if (field->Note != nullptr && field->Note->NoteKind == nkEndnote) line_.EndnoteMark = field;
    else line_.FootnoteMark = field;
}

AnsiString TFill::NoteMarkText() const {
    return doc_ == nullptr ? AnsiString() : AutoNoteMarkText(*doc_, span_.Ptr, pos_);
}


// Reads the span item by item until an item method reports the line finished or the content ends.
// The running format is taken as the line before left it, so the lines of a paragraph have to be
// filled in order.
void TFill::Run() {
    line_.CharCount = 0;
    line_.StreamLength = 0;
    line_.ZoomKey = NoZoomKey;
    if (line_.Positions.size() < 80) line_.GrowPositions(320);
    // Segments of a band share their height, so a later one starts with the heights of the segment
    // before.
    const bool laterSegment = wrap_ != nullptr && wrap_->Segments.size() > 1 && line_.LineIndex > 0;
    if (laterSegment) {
        const TLine* previous = par_.Lines->Get(line_.LineIndex - 1);
        line_.Ascent = previous->Ascent;
        line_.Descent = previous->Descent;
        line_.TextAscent = previous->TextAscent;
    } else {
        line_.Ascent = line_.Descent = line_.TextAscent = 0;
    }
    // Break values start as the line does, so a roll-back without any break point returns to
    // exactly this state.
    breakAscent_ = line_.Ascent;
    breakDescent_ = line_.Descent;
    breakTextAscent_ = line_.TextAscent;
    breakFootnote_ = line_.FootnoteMark;
    breakEndnote_ = line_.EndnoteMark;
    MarkDirty();
    SelectIfDirty();
    wsAscent_ = fontAscent_;
    wsDescent_ = fontDescent_;
    line_.Positions[0] = StartX();
    if (fmt_[csHighlight] != AutoColor) line_.Flags |= lfHighlighted;

    while (pos_ < span_.Left) {
        Byte* at = span_.Ptr + pos_;
        // A zero byte opens a tag; a remainder too short for a whole tag is read byte by byte, so
        // nothing past the span is touched.
        if (*at != 0 || span_.Left - pos_ < ContentTagSize) {
            if (!Char8(*at)) return;
            continue;
        }
        const Byte code = at[1];
        const LongWord value = ContentTagValue(at);
        // Set before the tag is handled, so an overflowing wide character or special item after
        // the word's first item already rules out dividing it.
        if (line_.CharCount > lastBreak_) tagInWord_ = true;
        bool goOn = true;
        // For these tags the code is also the index of the value in the running format.
        if (code <= tcLastAttribute) {
            goOn = FormatTag(code, value);
        } else if (code == tcSpecialChar) {
            const Byte c = static_cast<Byte>(value & 0xFF);
            switch (c) {
                case ccParEnd:
                case ccCellEnd:
                case ccRowEnd: goOn = EndMark(c); break;
                case ccSectionBreak:
                case ccColumnBreak:
                case ccLineBreak:
                case ccPageBreak: goOn = Break(c); break;
                case ccTab: goOn = Tab(at); break;
                default: goOn = Special(c); break;
            }
        } else if (code == tcWideChar) {
            goOn = WideChar(value);
        } else if (code == tcSectionBreak) {
            line_.Flags |= lfSectionBreak;
            goOn = Break(ccSectionBreak);
        } else if (code == tcCellEnd) {
            goOn = EndMark(ccCellEnd);
        } else if (code == tcRowEnd) {
            goOn = EndMark(ccRowEnd);
        } else if (code == tcShape) {
            goOn = Shape(value);
        } else if (code == tcOpenObject) {
            OpenObject(value);
            pos_ += ContentTagSize;
        } else if (code == tcCloseObject) {
            CloseObject(value);
            pos_ += ContentTagSize;
        } else {
            // Other tags are stepped over and give no item.
            pos_ += ContentTagSize;
        }
        if (!goOn) return;
    }
    Exhausted();
}

}  // namespace

AnsiString AutoNoteMarkText(const TDoc& doc, const Byte* content, Integer at) {
    // Steps back tag by tag, recognising one by its zero first byte and a last byte of 1, and
    // stops at ordinary text. The nearest object that can give a mark decides; others are passed
    // over.
    for (Integer p = at; p >= ContentTagSize && content[p - 1] == 1 && content[p - ContentTagSize] == 0;
         p -= ContentTagSize) {
        const Byte* tag = content + p - ContentTagSize;
        if (tag[1] != tcOpenObject) continue;
        const TField* field = doc.Objects.FindAs<TField>(ContentTagValue(tag));
        if (field == nullptr) continue;
        if (field->Kind == fkNoteReference) return field->MarkText;
        // A mark right at the start of a note's text is the note's own.
        if (field->Kind == fkNoteText && field->Reference != nullptr) return field->Reference->MarkText;
        if (field->Kind == fkNoteOwnMark) {
            // The own mark may be nested in other fields, so the parents are climbed until the
            // note's text is reached.
            const TField* note = field->Parent;
            while (note != nullptr && note->Kind != fkNoteText) note = note->Parent;
            if (note != nullptr && note->Reference != nullptr) return note->Reference->MarkText;
        }
    }
    return {};
}

void TLine::Fill(TContentSpan& span, TWrapContext* wrap) {
    TFill fill(*this, span, wrap);
    fill.Run();
}

// Writes the entry after the current end; the count is raised by the caller afterwards, and EndX
// moves only then.
void TLine::AppendPosition(Integer x) {
    const std::size_t index = static_cast<std::size_t>(CharCount) + 1;
    // With 80 entries in use, the request for entry 80 is 324 bytes, which GrowPositions rounds up
    // to 352, or 88 entries.
    if (index >= Positions.size()) GrowPositions(static_cast<Integer>((index + 1) * sizeof(Integer)));
    Positions[index] = x;
}

void TLine::GrowPositions(Integer bytes) {
    Integer capacity = 256;
    while (capacity < bytes) capacity += 32;
    // The array is not made smaller, and growing it keeps the entries already stored.
    if (static_cast<Integer>(Positions.size() * sizeof(Integer)) >= capacity) return;
    Positions.resize(static_cast<std::size_t>(capacity) / sizeof(Integer));
}

Integer SymbolFieldFont(const TField& field) {
    if (FontManager == nullptr || field.Kind != fkField || field.FieldType != ftSYMBOL) return -1;
    const WideString& text = field.Instruction;
    const std::size_t at = text.find(u"\\f");
    if (at == WideString::npos) return -1;
    // The name may be quoted and then contain spaces; without quotes it ends at the next space. If
    // the closing quote or space is missing, the rest of the instruction is taken.
    std::size_t begin = text.find_first_not_of(u' ', at + 2);
    if (begin == WideString::npos) return -1;
    std::size_t end;
    if (text[begin] == u'"') {
        ++begin;
        end = text.find(u'"', begin);
    } else {
        end = text.find(u' ', begin);
    }
    if (end == WideString::npos) end = text.size();
    AnsiString name;
    // The name is looked up in single bytes, so characters from 0x100 up become "?".
    for (std::size_t i = begin; i < end; ++i) name.push_back(static_cast<char>(text[i] < 0x100 ? text[i] : '?'));
    if (name.empty()) return -1;
    return FontManager->GetFontIndex(name, AnyCharset, false);
}
