// TLine::Paint: one laid-out line on a device context at the document's
// zoom: highlight and field shading, the selection's rectangles (collected
// into the document's selection region), the text in runs at the line's
// zoomed advances with its effects, strike-through and underlines, tab
// leaders and bar tabs, inline pictures, formatting marks (break labels,
// bookmark and index-entry brackets) and spelling marks, all grey or
// lightened when the line's story is not the one being edited; and what a
// line shows in the margin (line numbers, the squares of kept paragraphs,
// a heading's collapse button).

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/layout/PaintSupport.h"
#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/Shape.h"
#include "document/model/fields/Field.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/graphics/ScreenScaling.h"
#include "document/model/LayoutUnits.h"
#include "document/model/Section.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "platform/gui/GdiText.h"
#include "platform/text/CharSets.h"

namespace {

constexpr COLORREF Grey = 0xC0C0C0;
constexpr COLORREF DarkGrey = 0x808080;

// One stretch of underlined characters.
struct TUnderlineSegment {
    Integer First = 0;  // character indexes in the line
    Integer Last = 0;
    Integer Baseline = 0;
    Integer Ascent = 0;
    TCharFormat Format{};
    COLORREF TextColor = 0;
};

// Fields whose result is not shaded: a symbol is a character, a link shows
// as a link, an index entry shows nothing.
const TFieldTypeSet UnshadedFields{ftSYMBOL, ftHYPERLINK, ftXE};

// How far left of its box a line's margin marks reach (twips).
constexpr Integer MarginReach = 1440;

// Built-in style ids.
constexpr Integer NormalStyleId = 0;
constexpr Integer LineNumberStyleId = 40;

// The document's style of a built-in id, or nullptr when it has none.
const TStyle* FindBuiltInStyle(const TDoc& doc, Integer id) {
    if (!doc.Styles) return nullptr;
    for (Integer i = 0; i < doc.Styles->Count(); ++i)
        if (doc.Styles->Get(i)->BuiltInId == id) return doc.Styles->Get(i);
    return nullptr;
}

// The Normal style's character format (the default one without it).
TCharFormat NormalCharFormat(const TDoc& doc) {
    TCharFormat format = DefaultCharFormat;
    if (const TStyle* normal = FindBuiltInStyle(doc, NormalStyleId)) normal->GetEffectiveFormats(&format, nullptr, 0);
    return format;
}

// Line numbers: the "Line Number" style over the Normal style.
TCharFormat LineNumberCharFormat(const TDoc& doc) {
    TCharFormat format = NormalCharFormat(doc);
    if (const TStyle* style = FindBuiltInStyle(doc, LineNumberStyleId)) {
        TCharFormat own = UndefinedCharFormat;
        style->GetEffectiveFormats(&own, nullptr, efOwnOnly);
        MergeCharFormat(format, own);
    }
    return format;
}

// The Unicode character of a mark drawn from the code page's byte.
WideChar MarkCharacter(Byte glyph) { return glyph == 0x95 ? WideChar(0x2022) : WideChar(glyph); }

bool IsHeavy(Integer style) { return style == 20 || style == 23 || style == 25 || style == 26 || style == 55; }

// The state of the line being painted.
class TLinePainter {
public:
    TLinePainter(TLine& line, HDC dc, Integer x, Integer y, COLORREF background)
        : line_(line), doc_(*line.Doc()), dc_(dc), x_(x), y_(y), options_(qrv::PaintOptions()), shading_(background) {}

    void Run();
    void PaintMarginMarks();

private:
    Integer CharX(Integer n) { return x_ + doc_.ApplyZoom(line_.GetCharX(n)); }
    // Formatting marks in the palette's mark colour; grey on a dimmed line.
    COLORREF MarkColor() const { return dimmed_ ? Grey : qrv::PaletteColor(2); }
    Integer ZoomedUnits(Integer units) const { return doc_.ApplyZoom(FromLayoutUnitsY(units, &doc_)); }
    bool Marks() const { return (Options.View.Flags & qrv::SpecialSymbolsFlag) != 0 && !doc_.Printing; }
    // The formatting marks show and so do these kinds of them (ss* bits).
    bool Shown(Byte symbols) const { return Marks() && (Options.View.SpecSymbTypes & symbols) != 0; }
    bool Visible() const;
    // Where the line's lead begins: its list label, else its first character.
    Integer LeadStart();
    bool InCell() const {
        for (const TBox* b = line_.Box; b != nullptr; b = b->Parent)
            if (b->Kind == bkCellBox) return true;
        return false;
    }
    // The rows of the line's text: below the space before, as tall as the
    // text (at most the line).
    Integer TextBandTop() const { return y_ + spaceBefore_; }
    Integer TextBandBottom() const {
        return std::min(y_ + height_, TextBandTop() + ZoomedUnits(line_.Ascent + line_.Descent));
    }
    void LoadStartFormat() {
        doc_.GetLineCharFormat(line_.StartFormat, format_);
        color_ = TextColor();
    }
    COLORREF TextColor() const;
    void SelectFont(const TCharFormat& format, bool reduced);
    void PaintListLabel();
    void PaintHighlights();
    void PaintFieldShading();
    void PaintLineNumber();
    void PaintParagraphSquare();
    void PaintCollapseButton();
    void PaintSelection();
    void PaintItems();
    void FlushRun(Integer end);
    void DrawText(Integer first, Integer count, Integer top, COLORREF color);
    void DrawMark(Integer index, const char* glyph, COLORREF color);
    void PaintBreakLabel(Integer index, Byte code);
    void PaintLineBreakMark(Integer index, COLORREF color);
    void PaintOptionalHyphenMark(Integer index, COLORREF color);
    void PaintObjectMarker(Integer index, Byte code, Cardinal handle);
    void PaintBracket(Integer x, bool start, bool cross);
    void PaintBarTabs();
    void PaintTab(Integer index);
    void PaintInlineShape(Integer index, Cardinal handle);
    void PaintUnderlines();
    void DrawUnderline(const TUnderlineSegment& s, Integer x1, Integer x2);
    void PaintSpellingMarks();
    Integer TextTop(const TEXTMETRIC& metrics, const TCharFormat& format) const;

    TLine& line_;
    TDoc& doc_;
    HDC dc_;
    Integer x_;
    Integer y_;
    const qrv::TPaintOptions& options_;
    Integer height_ = 0;
    Integer spaceBefore_ = 0;
    COLORREF shading_ = AutoColor;
    // The line's paragraph lies outside the story being edited: its text,
    // marks and shading are drawn grey or lightened.
    bool dimmed_ = false;
    TCharFormat format_{};
    COLORREF color_ = 0;
    // The pending run: bytes of the code array, or UTF-16 units.
    Integer runFirst_ = -1;
    std::vector<WideChar> wide_;
    bool wideRun_ = false;
    // The run is drawn in capitals (small caps' lower-case stretches).
    bool upper_ = false;
    TEXTMETRIC metrics_{};
    std::vector<TUnderlineSegment> underlines_;
    // A SYMBOL field's font draws the next character; the font the text
    // goes on with afterwards.
    bool symbolFont_ = false;
    Integer fontAfterSymbol_ = 0;
};

// Readable on what the text stands on: its highlight, else the cell's
// shading, else the page.
COLORREF TLinePainter::TextColor() const {
    // Dimmed text is grey, a darker one on a highlight of that grey.
    if (dimmed_) return static_cast<COLORREF>(format_[csHighlight]) == Grey ? DarkGrey : Grey;
    const COLORREF color =
        format_[csColor] == AutoColor ? qrv::PaletteColor(0) : static_cast<COLORREF>(format_[csColor]);
    COLORREF background = shading_;
    const auto highlight = static_cast<COLORREF>(format_[csHighlight]);
    if (highlight != static_cast<COLORREF>(AutoColor) && highlight != 0) background = highlight;
    // On the page's own background the colour is adjusted only while the
    // on-screen contrast is to be optimised ("SmrtClrs"); on a highlight or
    // a shading of the text's own it always is.
    const bool onPage = background == static_cast<COLORREF>(AutoColor);
    if (onPage && !Options.SmartColors) return color;
    return qrv::AdjustColorToBackground(color, onPage ? qrv::PaletteColor(3) : background);
}

void TLinePainter::SelectFont(const TCharFormat& format, bool reduced) {
    TCharFormat f = format;
    Integer size = f[csSize];
    if (reduced) size = size * 80 / 100;
    if (f[csScript] != 0) size = size * 65 / 100;
    f[csSize] = std::max<Integer>(size, 2);
    TSharedFont* font = doc_.SelectFormatFont(f, sffZoomedHeight);
    if (font == nullptr) return;
    SelectObject(dc_, font->Font);
    metrics_ = font->Metrics;
}

Integer TLinePainter::TextTop(const TEXTMETRIC& metrics, const TCharFormat& format) const {
    Integer top = y_ + spaceBefore_ + ZoomedUnits(line_.Ascent) - metrics.tmAscent;
    const TPar& par = *line_.Par;
    if (par.Format[psLineSpacingMode] != 0 && par.Format[psLineSpacing] < 240 && par.Format[psLineSpacing] > 0)
        top -= ZoomedUnits(line_.TextAscent) * (240 - par.Format[psLineSpacing]) / 240;
    if (format[csScript] == 1) top -= metrics.tmAscent * 100 / 65 - metrics.tmAscent;
    else if (format[csScript] == 2) top += metrics.tmDescent * 100 / 65;
    if (format[csOffset] != 0) top -= doc_.TwipsToPixelsY(format[csOffset] * 20);
    return top;
}

bool TLinePainter::Visible() const {
    if (doc_.Printing || !doc_.PaintActive) return true;
    const RECT box = doc_.UpdateRect;
    const Integer width = line_.Box ? line_.Box->PixelRect.right - line_.Box->PixelRect.left : 0;
    // The update region is in the DC's pixels.
    const RECT mine{x_ - 5, y_ - 5, x_ + width + 10, y_ + height_ + 5};
    RECT common{};
    return IntersectRect(common, box, mine);
}

void TLinePainter::Run() {
    height_ = line_.GetPixelHeight();
    dimmed_ = doc_.IsParDimmed(line_.Par->Index);
    spaceBefore_ = doc_.TwipsToPixelsY(line_.GetSpaceBefore());
    if (!Visible()) return;
    line_.UpdateZoomWidths();
    if (line_.ShowsListLabel()) PaintListLabel();
    LoadStartFormat();
    if (line_.Flags & lfHighlighted) PaintHighlights();
    PaintFieldShading();
    if (!doc_.Printing && doc_.PaintActive) {
        // The selection, then each further highlight layer swapped in as
        // the selection.
        PaintSelection();
        if (doc_.Selection != nullptr && doc_.OccurrencesShown()) {
            doc_.SwapOccurrenceLayer();
            PaintSelection();
            doc_.SwapOccurrenceLayer();
        }
        if (doc_.Selection != nullptr && doc_.PreviewActive) {
            doc_.SwapPreviewLayer();
            PaintSelection();
            doc_.SwapPreviewLayer();
        }
        if (doc_.Selection != nullptr && doc_.FindHighlightShown) {
            doc_.SwapFindLayer();
            PaintSelection();
            doc_.SwapFindLayer();
        }
        if (doc_.Selection != nullptr && doc_.HasLockedRangesToPaint()) {
            doc_.SwapLockedRanges();
            PaintSelection();
            doc_.SwapLockedRanges();
        }
    }
    LoadStartFormat();
    SetBkMode(dc_, TRANSPARENT);
    PaintItems();
    // The page paints the margin's marks; a cell's lines keep theirs inside
    // the cell.
    if (InCell()) PaintParagraphSquare();
    PaintBarTabs();
    PaintUnderlines();
    // The preview shows the page as it prints: without the proofing marks.
    if (!doc_.Printing && !doc_.PrintPreview) PaintSpellingMarks();
}

void TLinePainter::PaintMarginMarks() {
    height_ = line_.GetPixelHeight();
    dimmed_ = doc_.IsParDimmed(line_.Par->Index);
    spaceBefore_ = doc_.TwipsToPixelsY(line_.GetSpaceBefore());
    // The margin left of the line reaches into the update region too.
    const Integer x = x_;
    x_ -= doc_.TwipsToPixelsX(MarginReach);
    const bool visible = Visible();
    x_ = x;
    if (!visible) return;
    line_.UpdateZoomWidths();
    PaintLineNumber();
    PaintParagraphSquare();
    PaintCollapseButton();
}

// Fields stand on grey as the view option says: always (not in print
// preview) or while the formatting marks show; never on paper.
void TLinePainter::PaintFieldShading() {
    if (doc_.Printing || doc_.Fields.Count() == 0 || (line_.Par->Flags & pfLabelPar)) return;
    const Byte mode = Options.View.FldShading;
    if (!(mode == fsAlways && !doc_.PrintPreview) && !(mode == fsWithMarks && Marks())) return;
    // A stale field index is rebuilt by normalizing the paragraphs' content,
    // which the laid-out lines point into: not while painting them.
    if (doc_.Flag(sfFieldIndexStale)) return;
    const Integer par = line_.Par->Index;
    TDocRange range;
    MakeDocRange(par, line_.FirstChar, par, line_.FirstChar + line_.CharCount, range);
    TList<TField> fields;
    doc_.GetFieldsInRange(range, fields);
    COLORREF color = dimmed_ ? qrv::LightenColor(Grey) : Grey;
    if (shading_ != static_cast<COLORREF>(AutoColor)) color = qrv::AdjustColorToBackground(color, shading_);
    for (const TField* field : fields) {
        if (field->Kind != fkField || UnshadedFields.Contains(field->FieldType)) continue;
        // The candidates are found by their starts: some end before the line.
        if (field->Range.End.Par < par || field->Range.Start.Par > par) continue;
        const Integer a = field->Range.Start.Par < par ? 0 : field->Range.Start.Offset - line_.FirstChar;
        const Integer b = field->Range.End.Par > par ? line_.CharCount : field->Range.End.Offset - line_.FirstChar;
        const Integer first = std::clamp<Integer>(a, 0, line_.CharCount);
        const Integer last = std::clamp<Integer>(b, 0, line_.CharCount);
        if (last > first) qrv::FillSolid(dc_, RECT{CharX(first), TextBandTop(), CharX(last), TextBandBottom()}, color);
    }
}

// Every n-th number of the section's numbering, right-aligned at the
// section's distance left of the text, on the line's baseline.
void TLinePainter::PaintLineNumber() {
    if (line_.LineNumber <= 0) return;
    const TSection* section = doc_.GetSectionOfPar(line_.Par->Index);
    if (section == nullptr) return;
    const TPageParams& p = section->PageParams;
    if (p.LineNumberCountBy <= 0 || line_.LineNumber % p.LineNumberCountBy != 0) return;
    const Integer distance = p.LineNumberDistance > 0 ? p.LineNumberDistance : section->Format.ColumnCount >= 2 ? 180 : 360;
    format_ = LineNumberCharFormat(doc_);
    SelectFont(format_, false);
    const AnsiString text = std::to_string(line_.LineNumber);
    SIZE size{};
    GetTextExtentPoint32(dc_, text.data(), static_cast<int>(text.size()), size);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, TextColor());
    ExtTextOut(dc_, x_ - doc_.TwipsToPixelsX(distance) - size.cx, TextTop(metrics_, format_), 0, nullptr, text.data(),
               static_cast<int>(text.size()), nullptr);
}

// The mark of a paragraph kept with the next, kept together, breaking the
// page before or without line numbers: a square left of its first line.
void TLinePainter::PaintParagraphSquare() {
    const TPar& par = *line_.Par;
    if (!Marks() || (par.Flags & pfLabelPar) || line_.LineIndex != 0) return;
    if (par.Format[psKeepWithNext] == 0 && par.Format[psKeepTogether] == 0 && par.Format[psPageBreakBefore] == 0 &&
        par.Format[psNoLineNumbers] == 0)
        return;
    const Integer side = std::max<Integer>(1, doc_.TwipsToPixelsY(60));
    const Integer start = LeadStart();
    // Into the margin, or in a cell no nearer its edge than a third of the
    // side (2 pixels at least).
    const Integer reach = InCell() ? x_ - (line_.Box != nullptr ? line_.Box->PixelInsets.left : 0) +
                                         std::max<Integer>(2, side / 3)
                                   : x_ - doc_.TwipsToPixelsX(MarginReach);
    const Integer left = std::max(start - 2 * side, reach);
    const Integer top = (TextBandTop() + TextBandBottom() - side) / 2;
    qrv::FillSolid(dc_, RECT{left, top, left + side, top + side}, MarkColor());
}

// A heading with text to fold away shows a box left of its first line while
// the mouse is over it, and always while it is collapsed: a minus, or a
// plus for a collapsed heading. Not on paper, nor while a header or footer
// is edited.
void TLinePainter::PaintCollapseButton() {
    const TPar& par = *line_.Par;
    if (doc_.Printing || !options_.CollapseButtons || doc_.EditedHeaderFooter != nullptr) return;
    if ((par.Flags & pfLabelPar) || line_.LineIndex != 0 || doc_.GetStoryOfPar(par.Index) != stMain) return;
    const bool collapsed = par.Format[psCollapsed] != 0;
    if ((!collapsed && &par != doc_.HoverHeading) || !doc_.HasCollapsibleBody(par.Index)) return;
    const Integer side = ScaleToScreen(qrv::CollapseButtonSize);
    const Integer left = LeadStart() - 2 * side;
    const Integer top = (TextBandTop() + TextBandBottom() - side) / 2;
    const RECT box{left, top, left + side, top + side};
    const COLORREF window = qrv::PaletteColor(3);
    const COLORREF red = qrv::AdjustColorToBackground(RGB(255, 0, 0), window);
    qrv::FillSolid(dc_, box, window);
    qrv::FrameSolid(dc_, box, red);
    const Integer middleX = left + side / 2, middleY = top + side / 2;
    qrv::FillSolid(dc_, RECT{left + 2, middleY, left + side - 2, middleY + 1}, red);
    if (collapsed) qrv::FillSolid(dc_, RECT{middleX, top + 2, middleX + 1, top + side - 2}, red);
}

Integer TLinePainter::LeadStart() {
    Integer start = CharX(0);
    if (line_.ShowsListLabel()) {
        TLine& label = *line_.Par->LabelPar->Lines->Last();
        label.UpdateZoomWidths();
        start -= doc_.ApplyZoom(label.GetCharX(label.CharCount)) - doc_.ApplyZoom(label.GetCharX(0));
    }
    return start;
}

// The label paragraph's last line shares this line's place and metrics and
// ends where this line's first character starts.
void TLinePainter::PaintListLabel() {
    TPar& labelPar = *line_.Par->LabelPar;
    TLine& label = *labelPar.Lines->Last();
    label.Box = line_.Box;
    label.BoxIndex = line_.BoxIndex;
    label.Row = line_.Row;
    label.Ascent = line_.Ascent;
    label.TextAscent = line_.TextAscent;
    label.Descent = line_.Descent;
    label.Height = line_.Height;
    label.Top = line_.Top;
    if (line_.GetSpaceBefore() > 0) label.Flags |= lfLabelSpaceBefore;
    label.UpdateZoomWidths();
    const Integer width = doc_.ApplyZoom(label.GetCharX(label.CharCount)) - doc_.ApplyZoom(label.GetCharX(0));
    const Integer x = CharX(0) - width - doc_.ApplyZoom(label.GetCharX(0));
    label.Paint(dc_, x, y_);
    // A selection from the paragraph's start takes the label in.
    if (!doc_.Printing && doc_.PaintActive && doc_.Selection != nullptr) {
        TDocPosition start;
        MakeDocPosition(line_.Par->Index, 0, start);
        for (Integer i = 0; i < doc_.Selection->GetCount(); ++i) {
            const TDocRange& r = *doc_.Selection->GetItem(i);
            if (!IsDocRangeEmpty(r) && CompareDocPositions(r.Start, start) <= 0 && CompareDocPositions(r.End, start) > 0) {
                doc_.AddSelectionRect(RECT{CharX(0) - width, y_, CharX(0), y_ + height_});
                break;
            }
        }
    }
}

void TLinePainter::PaintHighlights() {
    if (line_.Par->Flags & pfLabelPar) return;
    const Byte* data = line_.Par->Content.Data() + line_.StreamStart;
    const TContentStream stream(data, line_.StreamLength);
    TContentItem item;
    Integer index = 0;
    Integer runStart = -1;
    COLORREF color = static_cast<COLORREF>(format_[csHighlight]);
    auto flush = [&](Integer end) {
        if (runStart < 0 || end <= runStart || color == static_cast<COLORREF>(AutoColor) || color == 0) return;
        const RECT r{CharX(runStart), y_ + spaceBefore_, CharX(end), y_ + height_};
        qrv::FillSolid(dc_, r, dimmed_ ? qrv::LightenColor(color) : color);
    };
    runStart = 0;
    for (Integer offset = 0; stream.ItemAt(offset, item); offset += item.Length) {
        if (!item.IsTag) {
            index += item.Length;
            continue;
        }
        if (item.Code == csHighlight) {
            flush(index);
            color = item.Value;
            runStart = index;
        } else if (((CharacterTags >> item.Code) & 1) != 0) {
            ++index;
        }
    }
    flush(index);
}

void TLinePainter::PaintSelection() {
    // A label's selection is its owner line's to show (PaintListLabel).
    if (line_.Par->Flags & pfLabelPar) return;
    if (doc_.Selection == nullptr || doc_.Selection->GetCount() == 0) return;
    if (doc_.Selection->GetCount() == 1 && IsDocRangeEmpty(*doc_.Selection->GetItem(0))) return;
    if (line_.HoldsSelectedShape()) return;
    Integer first = 0, last = 0;
    if (!line_.FindSelectionRanges(first, last)) return;
    const Integer par = line_.Par->Index;
    for (Integer i = first; i <= last; ++i) {
        const TDocRange& r = *doc_.Selection->GetItem(i);
        Integer a = r.Start.Par < par ? 0 : r.Start.Offset - line_.FirstChar;
        Integer b = r.End.Par > par ? line_.CharCount : r.End.Offset - line_.FirstChar;
        a = std::clamp<Integer>(a, 0, line_.CharCount);
        b = std::clamp<Integer>(b, 0, line_.CharCount);
        if (b <= a) continue;
        Integer left = CharX(a);
        Integer right = std::max(CharX(b), left + 2);
        doc_.AddSelectionRect(RECT{left, y_, right, y_ + height_});
    }
}

void TLinePainter::DrawText(Integer first, Integer count, Integer top, COLORREF color) {
    if (count <= 0) return;
    const Integer x = CharX(first);
    SetTextColor(dc_, color);
    const Integer* advances = line_.Widths.data() + first;
    if (wideRun_) {
        ExtTextOutW(dc_, x, top, 0, nullptr, wide_.data(), static_cast<int>(wide_.size()), advances);
        return;
    }
    std::vector<char> text(static_cast<std::size_t>(count));
    const Byte* codes = line_.Par->Codes.Data() + line_.FirstChar + first;
    for (Integer i = 0; i < count; ++i) {
        Byte c = codes[i];
        if (c < 0x20) c = ' ';
        if (c == ' ' && Shown(ssSpaces)) c = 0xB7;
        if ((upper_ || format_[csAllCaps] != 0) && c >= 'a' && c <= 'z') c = static_cast<Byte>(c - 32);
        text[static_cast<std::size_t>(i)] = static_cast<char>(c);
    }
    ExtTextOut(dc_, x, top, 0, nullptr, text.data(), static_cast<int>(count), advances);
}

void TLinePainter::FlushRun(Integer end) {
    if (runFirst_ < 0) return;
    const Integer first = runFirst_;
    const Integer count = end - first;
    runFirst_ = -1;
    if (count <= 0) {
        wide_.clear();
        return;
    }
    SelectFont(format_, false);
    const Integer top = TextTop(metrics_, format_);
    const Integer ascent = metrics_.tmAscent;
    const COLORREF color = color_;
    // Effects.
    if (format_[csShadow] != 0) {
        const Integer d = std::max<Integer>(1, ascent * 4 / 100);
        const Integer x = x_;
        x_ += d;
        DrawText(first, count, top + d, Grey);
        x_ = x;
    }
    if (format_[csOutline] != 0) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0) continue;
                const Integer x = x_;
                x_ += dx;
                DrawText(first, count, top + dy, color);
                x_ = x;
            }
        DrawText(first, count, top, qrv::PaletteColor(3));
    } else if (format_[csEmboss] != 0 || format_[csEngrave] != 0) {
        DrawText(first, count, top, DarkGrey);
        const Integer d = std::max<Integer>(1, ascent * 2 / 100);
        const Integer x = x_;
        x_ += format_[csEmboss] != 0 ? -d : d;
        DrawText(first, count, top, color);
        x_ = x;
    } else if (format_[csSmallCaps] != 0 && !wideRun_) {
        // Lower-case stretches upper-cased in the reduced font.
        const Byte* codes = line_.Par->Codes.Data() + line_.FirstChar;
        Integer i = first;
        while (i < end) {
            const bool lower = codes[i] >= 'a' && codes[i] <= 'z';
            Integer j = i + 1;
            while (j < end && (codes[j] >= 'a' && codes[j] <= 'z') == lower) ++j;
            SelectFont(format_, lower);
            upper_ = lower;
            DrawText(i, j - i, TextTop(metrics_, format_), color);
            upper_ = false;
            i = j;
        }
        SelectFont(format_, false);
    } else {
        DrawText(first, count, top, color);
    }
    // The hyphen of a line ending at a hyphenation point, in the room the
    // line's end keeps for it after the last character.
    if ((line_.Flags & lfHyphenated) && end >= line_.CharCount) {
        SIZE hyphen{};
        GetTextExtentPoint32(dc_, "-", 1, hyphen);
        SetTextColor(dc_, color);
        const Integer x = std::max<Integer>(CharX(line_.CharCount - 1), CharX(line_.CharCount) - hyphen.cx);
        ExtTextOut(dc_, x, top, 0, nullptr, "-", 1, nullptr);
    }
    // Strike-through; not over the paragraph's end mark.
    Integer strikeEnd = end;
    if (line_.IsParLastLine() && strikeEnd >= line_.CharCount) strikeEnd = line_.CharCount - 1;
    if ((format_[csStrike] != 0 || format_[csDoubleStrike] != 0) && strikeEnd > first) {
        const Integer bar = std::max<Integer>(1, ascent * 7 / 100);
        const Integer left = CharX(first), right = CharX(strikeEnd);
        if (format_[csDoubleStrike] != 0) {
            const Integer t = top + ascent * 60 / 100;
            qrv::FillSolid(dc_, RECT{left, t, right, t + bar}, color);
            const Integer t2 = t + bar + std::max<Integer>(1, ascent * 7 / 100);
            qrv::FillSolid(dc_, RECT{left, t2, right, t2 + bar}, color);
        } else {
            const Integer t = top + ascent * 70 / 100;
            qrv::FillSolid(dc_, RECT{left, t, right, t + bar}, color);
        }
    }
    if (format_[csUnderline] != 0) {
        Integer last = end - 1;
        if (line_.IsParLastLine() && last >= line_.CharCount - 1) last = line_.CharCount - 2;
        if (last >= first) {
            TUnderlineSegment s;
            s.First = first;
            s.Last = last;
            s.Baseline = top + ascent;
            s.Ascent = ascent;
            s.Format = format_;
            s.TextColor = color;
            underlines_.push_back(s);
        }
    }
    wide_.clear();
}

// A mark character the running font lacks (a symbol font's byte is
// another picture) is drawn in the Normal style's font.
void TLinePainter::DrawMark(Integer index, const char* glyph, COLORREF color) {
    const std::size_t length = std::strlen(glyph);
    const Byte first = static_cast<Byte>(glyph[0]);
    TCharFormat format = format_;
    if (length == 1 && first >= 0x80 &&
        (qrv::FontCharsetOfIndex(format[csFont]) == SYMBOL_CHARSET || !FontHasChar(format[csFont], MarkCharacter(first))))
        format[csFont] = NormalCharFormat(doc_)[csFont];
    SelectFont(format, false);
    SetTextColor(dc_, color);
    ExtTextOut(dc_, CharX(index), TextTop(metrics_, format), 0, nullptr, glyph, static_cast<int>(length), nullptr);
}

// "Page Break", "Column Break" or the section break's kind in 8-point text
// centred in the break's room, with dotted lines beside it: one of dots for
// a page break, one of dashes for a column break, two for a section break.
void TLinePainter::PaintBreakLabel(Integer index, Byte code) {
    const char* text = "Page Break";
    if (code == ccColumnBreak) {
        text = "Column Break";
    } else if (code == ccSectionBreak) {
        const TDocObject* object = line_.Par->GetSectionBreak();
        const Integer kind = object != nullptr && object->ObjectKind() == TDocObjectKind::Section
                                 ? static_cast<const TSection*>(object)->Format.BreakKind
                                 : sbNewPage;
        text = kind == sbContinuous ? "Section Break (Continuous)"
               : kind == sbEvenPage ? "Section Break (Even Page)"
               : kind == sbOddPage  ? "Section Break (Odd Page)"
                                    : "Section Break (Next Page)";
    }
    TCharFormat format = DefaultCharFormat;
    format[csSize] = 16;
    SelectFont(format, false);
    const int length = static_cast<int>(std::strlen(text));
    SIZE size{};
    GetTextExtentPoint32(dc_, text, length, size);
    const Integer left = CharX(index);
    const Integer right = std::max(CharX(index + 1), left + size.cx + 30);
    const Integer textLeft = (left + right - size.cx) / 2;
    const COLORREF color = MarkColor();
    const Integer textTop = (TextBandTop() + TextBandBottom() - metrics_.tmHeight) / 2;
    SetTextColor(dc_, color);
    ExtTextOut(dc_, textLeft, textTop, 0, nullptr, text, length, nullptr);
    const Integer mid = textTop + metrics_.tmHeight / 2;
    const Integer originX = doc_.Printing ? 0 : -doc_.PaintOrigin.x;
    auto dotted = [&](Integer from, Integer to, Integer y) {
        if (to - from < 4) return;
        if (code == ccPageBreak) {
            qrv::DottedHorz(dc_, static_cast<int>(from), static_cast<int>(to), static_cast<int>(y), color,
                            static_cast<int>(originX));
            return;
        }
        // Dashes of 3 pixels, 2 apart, aligned to the scroll origin.
        for (Integer x = from - ((from - originX) % 5 + 5) % 5; x < to; x += 5)
            qrv::FillSolid(dc_, RECT{std::max(x, from), y, std::min(x + 3, to), y + 1}, color);
    };
    const std::pair<Integer, Integer> sides[] = {{left + 2, textLeft - 4}, {textLeft + size.cx + 4, right - 2}};
    for (const auto& [from, to] : sides) {
        if (code == ccSectionBreak) {
            dotted(from, to, mid - 1);
            dotted(from, to, mid + 2);
        } else {
            dotted(from, to, mid);
        }
    }
}

// A line break: a return arrow in a cell 11 pixels wide from the
// character's left, centred on the text: a base line of 9 pixels with a
// riser of 1 x 4 up at its right, and at its left a head of a 2 x 3 and a
// 2 x 5 column pointing back.
void TLinePainter::PaintLineBreakMark(Integer index, COLORREF color) {
    const Integer left = CharX(index) + 1;
    const Integer base = (TextBandTop() + TextBandBottom()) / 2;
    qrv::FillSolid(dc_, RECT{left, base, left + 9, base + 1}, color);
    qrv::FillSolid(dc_, RECT{left + 8, base - 3, left + 9, base + 1}, color);
    qrv::FillSolid(dc_, RECT{left, base - 1, left + 2, base + 2}, color);
    qrv::FillSolid(dc_, RECT{left + 2, base - 2, left + 4, base + 3}, color);
}

// An optional hyphen: a bar down the middle of the character from 2 pixels
// below the text's top, 4 pixels shorter than the text, with 3-pixel ticks
// at its top right and its bottom left.
void TLinePainter::PaintOptionalHyphenMark(Integer index, COLORREF color) {
    const Integer middle = (CharX(index) + CharX(index + 1)) / 2;
    const Integer top = TextBandTop() + 2;
    const Integer bottom = std::max(top + 1, TextBandBottom() - 2);
    qrv::FillSolid(dc_, RECT{middle, top, middle + 1, bottom}, color);
    qrv::FillSolid(dc_, RECT{middle + 1, top, middle + 4, top + 1}, color);
    qrv::FillSolid(dc_, RECT{middle - 3, bottom - 1, middle, bottom}, color);
}

// Object markers: the brackets of bookmarks and index entries while their
// marks show, and the font a SYMBOL field names for its character.
void TLinePainter::PaintObjectMarker(Integer index, Byte code, Cardinal handle) {
    const TField* field = doc_.Objects.FindAs<TField>(handle);
    if (field == nullptr) return;
    const bool start = code == tcOpenObject;
    if (field->IsVisibleBookmark() && Shown(ssBookmarks)) {
        FlushRun(index);
        PaintBracket(CharX(index), start, false);
    } else if (field->Kind == fkField && field->FieldType == ftXE && Shown(ssIndexEntries)) {
        FlushRun(index);
        PaintBracket(CharX(index), start, start);
    } else if (start && field->Kind == fkField && field->FieldType == ftSYMBOL) {
        const Integer font = SymbolFieldFont(*field);
        if (font < 0) return;
        FlushRun(index);
        fontAfterSymbol_ = format_[csFont];
        format_[csFont] = font;
        symbolFont_ = true;
    }
}

// "[" of 5 pixels at a start, its mirror at an end, in 2-pixel strokes over
// the text's height; an index entry's start carries a small cross.
void TLinePainter::PaintBracket(Integer x, bool start, bool cross) {
    const COLORREF color = MarkColor();
    const Integer top = TextBandTop(), bottom = std::max(TextBandBottom(), top + 6);
    const Integer stem = start ? x : x - 2;
    const Integer armLeft = start ? x : x - 5;
    qrv::FillSolid(dc_, RECT{stem, top, stem + 2, bottom}, color);
    qrv::FillSolid(dc_, RECT{armLeft, top, armLeft + 5, top + 2}, color);
    qrv::FillSolid(dc_, RECT{armLeft, bottom - 2, armLeft + 5, bottom}, color);
    if (cross) {
        const Integer cx = x + 5, cy = (top + bottom) / 2;
        qrv::FillSolid(dc_, RECT{cx - 2, cy, cx + 3, cy + 1}, color);
        qrv::FillSolid(dc_, RECT{cx, cy - 2, cx + 1, cy + 3}, color);
    }
}

// Bar tabs of the paragraph's tab table: inverted strips of 20 twips over
// the line's height (not in labels, not on later segments beside shapes).
void TLinePainter::PaintBarTabs() {
    const TPar& par = *line_.Par;
    if (TabManager == nullptr || (par.Flags & pfLabelPar) || par.Format[psTabTable] < 0) return;
    if ((line_.Flags & lfSegment) && !(line_.Flags & lfFirstSegment)) return;
    const TTabTable* table = TabManager->Table(par.Format[psTabTable]);
    if (table == nullptr) return;
    const Integer width = std::max<Integer>(1, doc_.TwipsToPixelsX(20));
    const Integer zoom = std::max(doc_.LayoutZoom, 1);
    for (const Cardinal stop : table->Stops()) {
        if (TabStopKind(stop) != tkBar) continue;
        const Int64 units = static_cast<Int64>(qrv::TwipsToLayout(TabStopPosition(stop), &doc_)) * zoom;
        const Integer x = x_ + static_cast<Integer>((units + 800) / 1600);
        InvertRect(dc_, RECT{x, y_, x + width, y_ + height_});
    }
}

void TLinePainter::PaintTab(Integer index) {
    const Integer left = CharX(index), right = CharX(index + 1);
    SelectFont(format_, false);
    const Integer top = TextTop(metrics_, format_);
    const char glyph = LaidOutTabLeader(*line_.Par, line_.FirstChar + index);
    if (glyph != 0 && right > left) {
        SIZE one{};
        GetTextExtentPoint32(dc_, &glyph, 1, one);
        if (one.cx > 0) {
            const Integer start = left + one.cx / 2;
            const Integer count = (right - start) / one.cx;
            if (count > 0) {
                std::string text(static_cast<std::size_t>(count), glyph);
                SetTextColor(dc_, color_);
                ExtTextOut(dc_, right - count * one.cx, top, 0, nullptr, text.data(), static_cast<int>(count), nullptr);
            }
        }
    }
    if (Shown(ssTabs)) {
        const Integer mid = y_ + spaceBefore_ + ZoomedUnits(line_.Ascent) - metrics_.tmAscent / 3;
        const COLORREF c = MarkColor();
        const Integer shaftRight = std::min<Integer>(right - 1, left + 13);
        qrv::FillSolid(dc_, RECT{shaftRight - 12, mid, shaftRight, mid + 1}, c);
        qrv::FillSolid(dc_, RECT{shaftRight - 4, mid - 2, shaftRight - 2, mid + 3}, c);
        qrv::FillSolid(dc_, RECT{shaftRight - 2, mid - 1, shaftRight, mid + 2}, c);
    }
    if (format_[csUnderline] != 0) {
        TUnderlineSegment s;
        s.First = s.Last = index;
        s.Baseline = top + metrics_.tmAscent;
        s.Ascent = metrics_.tmAscent;
        s.Format = format_;
        s.TextColor = color_;
        underlines_.push_back(s);
    }
}

// An inline picture fills its item's width and stands on the baseline,
// raised or lowered by the character's vertical offset, as tall as its
// scaled height.
void TLinePainter::PaintInlineShape(Integer index, Cardinal handle) {
    TShape* shape = doc_.Objects.FindAs<TShape>(handle);
    if (shape == nullptr || !shape->Graphic || !shape->Props) return;
    Integer scaleX = 100, scaleY = 100;
    shape->GetScalePercent(scaleX, scaleY);
    const Integer height = doc_.ScaledTwipsToPixelsY(shape->Props->Height, scaleY);
    const Integer left = CharX(index), right = CharX(index + 1);
    if (right <= left || height <= 0) return;
    Integer bottom = y_ + spaceBefore_ + ZoomedUnits(line_.Ascent);
    if (format_[csOffset] != 0) bottom -= doc_.TwipsToPixelsY(format_[csOffset] * 20);
    TPictureRequest request;
    request.DC = dc_;
    request.Rect = RECT{left, bottom - height, right, bottom};
    request.Background = shading_ == static_cast<COLORREF>(AutoColor) ? qrv::PaletteColor(3) : shading_;
    if (doc_.Printing) {
        request.Flags |= prPrinting;
    } else if (line_.HoldsSelectedShape() && doc_.Selection->GetItem(0)->Start.Offset == line_.FirstChar + index) {
        request.Flags |= prSelected;
    }
    if (dimmed_) request.Flags |= prDimmed;
    shape->Graphic->Paint(request);
}

void TLinePainter::PaintItems() {
    const Byte* data = line_.Par->Content.Data() + line_.StreamStart;
    const TContentStream stream(data, line_.StreamLength);
    TContentItem item;
    Integer index = 0;
    const COLORREF markColor = MarkColor();
    for (Integer offset = 0; stream.ItemAt(offset, item); offset += item.Length) {
        if (!item.IsTag) {
            if (runFirst_ >= 0 && wideRun_) FlushRun(index);
            if (runFirst_ < 0) {
                runFirst_ = index;
                wideRun_ = false;
            }
            if (symbolFont_) {
                // The symbol's character alone in the field's font.
                FlushRun(index + 1);
                symbolFont_ = false;
                format_[csFont] = fontAfterSymbol_;
                color_ = TextColor();
                if (item.Length > 1) runFirst_ = index + 1;
            }
            index += item.Length;
            continue;
        }
        const Byte code = item.Code;
        if (code == csFont && symbolFont_) {
            fontAfterSymbol_ = static_cast<Integer>(item.Value);
            continue;
        }
        if (code <= tcLastAttribute) {
            FlushRun(index);
            format_[code] = static_cast<Integer>(item.Value);
            color_ = TextColor();
            continue;
        }
        if (code == tcOpenObject || code == tcCloseObject) {
            PaintObjectMarker(index, code, item.Value);
            continue;
        }
        if (code == tcWideChar) {
            if (symbolFont_) {
                // As fitting measures it: a UTF-16 character keeps the
                // running font.
                FlushRun(index);
                symbolFont_ = false;
                format_[csFont] = fontAfterSymbol_;
            }
            if (runFirst_ >= 0 && !wideRun_) FlushRun(index);
            if (runFirst_ < 0) {
                runFirst_ = index;
                wideRun_ = true;
            }
            WideChar w = static_cast<WideChar>(item.Value);
            if (w == ' ' && Shown(ssSpaces)) w = 0xB7;
            wide_.push_back(w);
            ++index;
            continue;
        }
        if (((CharacterTags >> code) & 1) == 0) continue;  // object markers
        FlushRun(index);
        const Byte c = line_.CodeAt(index);
        switch (c) {
            case ccTab: PaintTab(index); break;
            case ccShape: PaintInlineShape(index, item.Value); break;
            case ccParEnd:
            case ccCellEnd:
            case ccRowEnd:
                if (Shown(ssParagraphEnds)) DrawMark(index, c == ccParEnd ? "\xB6" : "\xA4", markColor);
                break;
            case ccNoBreakSpace:
                if (Marks()) DrawMark(index, "\xB0", markColor);
                break;
            case ccNoBreakHyphen: DrawMark(index, "-", color_); break;
            case ccEmDash: DrawMark(index, "\x97", color_); break;
            case ccEnDash: DrawMark(index, "\x96", color_); break;
            case ccAutoNoteMark: {
                const AnsiString text =
                    AutoNoteMarkText(doc_, line_.Par->Content.Data(), line_.StreamStart + offset);
                DrawMark(index, text.empty() ? "?" : text.c_str(), color_);
                // With note frames shown, a dotted frame round the number.
                if (Shown(ssNoteMarks)) {
                    const RECT r{CharX(index), TextBandTop(), CharX(index + 1) - 1, TextBandBottom() - 1};
                    const int originX = doc_.Printing ? 0 : static_cast<int>(-doc_.PaintOrigin.x);
                    const int originY = doc_.Printing ? 0 : static_cast<int>(-doc_.PaintOrigin.y);
                    qrv::DottedHorz(dc_, r.left, r.right, r.top, markColor, originX);
                    qrv::DottedHorz(dc_, r.left, r.right, r.bottom, markColor, originX);
                    qrv::DottedVert(dc_, r.left, r.top, r.bottom, markColor, originY);
                    qrv::DottedVert(dc_, r.right, r.top, r.bottom, markColor, originY);
                }
                break;
            }
            case ccOptionalHyphen:
                if (index == line_.CharCount - 1 && line_.Widths.size() > static_cast<std::size_t>(index) &&
                    line_.Widths[static_cast<std::size_t>(index)] > 0)
                    DrawMark(index, "-", color_);
                else if (Shown(ssOptionalHyphens)) PaintOptionalHyphenMark(index, markColor);
                break;
            case ccEnSpace:
            case ccEmSpace:
            case ccQuarterEmSpace:
                if (Shown(ssSpaces)) DrawMark(index, "\x95", markColor);
                break;
            case ccLineBreak:
                if (Marks()) PaintLineBreakMark(index, markColor);
                break;
            case ccSectionBreak:
            case ccColumnBreak:
            case ccPageBreak:
                if (Marks()) PaintBreakLabel(index, c);
                break;
            default: break;
        }
        ++index;
    }
    FlushRun(index);
}

void TLinePainter::DrawUnderline(const TUnderlineSegment& s, Integer x1, Integer x2) {
    const Integer style = s.Format[csUnderline];
    const Integer a = std::max<Integer>(s.Ascent, 1);
    const bool bold = s.Format[csBold] != 0;
    const COLORREF color = s.Format[csUnderlineColor] == AutoColor || s.Format[csUnderlineColor] == 0
                               ? s.TextColor
                               : static_cast<COLORREF>(s.Format[csUnderlineColor]);
    auto bar = [&](Integer top, Integer thick, Integer from, Integer to) {
        qrv::FillSolid(dc_, RECT{from, s.Baseline + top, to, s.Baseline + top + thick}, color);
    };
    const Integer originX = doc_.Printing ? 0 : -doc_.PaintOrigin.x;
    auto pattern = [&](Integer top, Integer thick, const std::vector<Integer>& dashes) {
        // dashes: on, off, on, off ... lengths repeating from the scroll origin.
        Integer period = 0;
        for (Integer d : dashes) period += d;
        if (period <= 0) return;
        Integer start = x1 - ((x1 - originX) % period + period) % period;
        for (Integer x = start; x < x2;) {
            for (std::size_t k = 0; k < dashes.size() && x < x2; ++k) {
                if (k % 2 == 0) bar(top, thick, std::max(x, x1), std::min(x + dashes[k], x2));
                x += dashes[k];
            }
        }
    };
    const bool heavy = IsHeavy(style);
    const Integer patternThick = heavy ? std::max<Integer>(2, a * (bold ? 13 : 11) / 100)
                                       : std::max<Integer>(1, a * (bold ? 9 : 7) / 100);
    const Integer patternTop = std::max<Integer>(1, a * (heavy ? 8 : 12) / 100);
    switch (style) {
        case 3: {
            const Integer t = std::max<Integer>(1, a * 68 / 1000);
            const Integer thick = std::max<Integer>(1, a * (bold ? 53 : 33) / 1000);
            bar(t, thick, x1, x2);
            bar(t + std::max<Integer>(2, a * (bold ? 163 : 155) / 1000), thick, x1, x2);
            break;
        }
        case 4:
        case 20: {
            const Integer dot = std::max<Integer>(2, a * 4 / 100);
            pattern(patternTop, patternThick, {dot, dot});
            break;
        }
        case 6: bar(std::max<Integer>(1, a * 7 / 100), std::max<Integer>(2, a * 12 / 100), x1, x2); break;
        case 7:
        case 23: pattern(patternTop, patternThick, {std::max<Integer>(7, a * 60 / 100), std::max<Integer>(2, a * 15 / 100)}); break;
        case 39:
        case 55:
            pattern(patternTop, patternThick, {std::max<Integer>(18, a * 130 / 100), std::max<Integer>(5, a * 35 / 100)});
            break;
        case 9:
        case 25: {
            const Integer dash = std::max<Integer>(7, a * 60 / 100), gap = std::max<Integer>(2, a * 15 / 100);
            const Integer dot = std::max<Integer>(2, a * 12 / 100);
            pattern(patternTop, patternThick, {dash, gap, dot, gap});
            break;
        }
        case 10:
        case 26: {
            const Integer dash = std::max<Integer>(7, a * 60 / 100), gap = std::max<Integer>(2, a * 15 / 100);
            const Integer dot = std::max<Integer>(2, a * 12 / 100);
            pattern(patternTop, patternThick, {dash, gap, dot, gap, dot, gap});
            break;
        }
        case 11:
        case 27:
        case 43: {
            const bool dbl = style == 43;
            const Integer top = std::max<Integer>(1, a * (dbl ? 10 : 12) / 100);
            const Integer amp = std::max<Integer>(1, a * (dbl ? 4 : 6) / 100);
            Integer period = std::max<Integer>(4, a * (dbl ? 20 : 18) / 100);
            period += period % 2;
            const Integer stroke = style == 27 ? std::max<Integer>(2, a * 5 / 100) : std::max<Integer>(1, a * 3 / 100);
            auto wave = [&](Integer baseTop) {
                for (Integer x = x1; x < x2; ++x) {
                    const Integer phase = ((x - originX) % period + period) % period;
                    const Integer half = period / 2;
                    const Integer up = phase < half ? phase : period - phase;
                    const Integer dy = amp - 2 * amp * up / std::max<Integer>(half, 1);
                    bar(baseTop + dy, stroke, x, x + 1);
                }
            };
            wave(top);
            if (dbl) wave(top + std::max<Integer>(2, a * 10 / 100));
            break;
        }
        default: bar(std::max<Integer>(1, a * 12 / 100), std::max<Integer>(1, a * (bold ? 11 : 7) / 100), x1, x2); break;
    }
}

void TLinePainter::PaintUnderlines() {
    // Neighbouring segments of one kind join, taking the lowest baseline.
    std::vector<TUnderlineSegment> merged;
    for (const TUnderlineSegment& s : underlines_) {
        if (!merged.empty()) {
            TUnderlineSegment& m = merged.back();
            if (m.Last + 1 == s.First && m.Format[csUnderline] == s.Format[csUnderline] &&
                m.Format[csUnderlineColor] == s.Format[csUnderlineColor] && m.TextColor == s.TextColor &&
                m.Format[csScript] == s.Format[csScript] && m.Format[csOffset] == s.Format[csOffset]) {
                m.Last = s.Last;
                if (s.Ascent > m.Ascent) {
                    m.Ascent = s.Ascent;
                    m.Baseline = s.Baseline;
                }
                if (s.Format[csBold] == 0) m.Format[csBold] = 0;
                continue;
            }
        }
        merged.push_back(s);
    }
    for (TUnderlineSegment& s : merged) {
        if (s.Format[csUnderline] == 2) {
            // Words only: each stretch without spaces and control codes.
            Integer i = s.First;
            while (i <= s.Last) {
                while (i <= s.Last && (line_.CodeAt(i) == ' ' || line_.CodeAt(i) < 0x20)) ++i;
                const Integer start = i;
                while (i <= s.Last && line_.CodeAt(i) != ' ' && line_.CodeAt(i) >= 0x20) ++i;
                if (i > start) {
                    TUnderlineSegment single = s;
                    single.Format[csUnderline] = 1;
                    DrawUnderline(single, CharX(start), CharX(i));
                }
            }
            continue;
        }
        DrawUnderline(s, CharX(s.First), CharX(s.Last + 1));
    }
    underlines_.clear();
}

void TLinePainter::PaintSpellingMarks() {
    if (!options_.SpellingMarks) return;
    const TPar& par = *line_.Par;
    if (par.MarkCount == 0 || par.SpellGeneration == 0) return;
    const Integer baseline = y_ + spaceBefore_ + ZoomedUnits(line_.Ascent);
    const Integer originX = -doc_.PaintOrigin.x;
    for (Integer k = 0; k < par.MarkCount; ++k) {
        const TSpellMark mark = par.GetSpellMark(k);
        const Integer a = std::max(mark.Start, line_.FirstChar) - line_.FirstChar;
        const Integer b = std::min(mark.End, line_.FirstChar + line_.CharCount) - line_.FirstChar;
        if (b <= a) continue;
        const COLORREF color = static_cast<COLORREF>(mark.Color);
        for (Integer x = CharX(a); x < CharX(b); ++x) {
            const Integer phase = ((x - originX) % 4 + 4) % 4;
            SetPixel(dc_, x, baseline + 2 + (phase < 2 ? 0 : 1), color);
        }
    }
}

}  // namespace

void TLine::Paint(HDC dc, Integer x, Integer y, COLORREF background) {
    if (Par == nullptr || Doc() == nullptr || CharCount <= 0) return;
    TLinePainter(*this, dc, x, y, background).Run();
}

void TLine::PaintMarginMarks(HDC dc, Integer x, Integer y) {
    if (Par == nullptr || Doc() == nullptr || CharCount <= 0) return;
    if (LineNumber <= 0 && (LineIndex != 0 || !MarginMarksShown(*Doc()))) return;
    TLinePainter(*this, dc, x, y, static_cast<COLORREF>(AutoColor)).PaintMarginMarks();
}

bool TLine::MarginMarksShown(const TDoc& doc) {
    if ((Options.View.Flags & qrv::SpecialSymbolsFlag) != 0 && !doc.Printing) return true;
    // A heading's collapse button.
    if (!doc.Printing && qrv::PaintOptions().CollapseButtons &&
        (doc.HoverHeading != nullptr || !doc.CollapsedBlocks.empty()))
        return true;
    for (Integer i = 0; i < doc.Sections.Count(); ++i)
        if (doc.Sections[i]->PageParams.LineNumberCountBy > 0) return true;
    return false;
}
