// The DOCX writer's text: ranges of paragraphs with their properties, runs
// with theirs, special characters, fields, bookmarks, notes, section
// properties and the header and footer parts they refer to.

#include <algorithm>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/shapes/Shape.h"
#include "formats/export/docx/DOCX.h"
#include "formats/export/docx/DocxNames.h"
#include "formats/export/docx/DocxWriter.h"
#include "formats/export/WritingContext.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"
#include "foundation/tables/CodeTables.h"
#include "foundation/text/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/text/CodePage.h"

namespace {

// An on/off element: bare when on, "val" "0" when off.
void OnOff(TXML* parent, const char* tag, Integer value) {
    TXML* node = parent->AddWordChild(tag);
    // The explicit "0" is needed to switch off something that the style switches on; leaving the
    // element out would inherit it.
    if (value == 0) node->AddWordAttribute("val", "0");
}

// An empty result, for a missing font manager or a negative index, makes RunProps leave the font
// out.
AnsiString FontName(Integer index) {
    if (FontManager == nullptr || index < 0) return AnsiString();
    return FontManager->Entry(index).GetName(FontManager->Families());
}

// An underline colour is written with the underline's kind, which a
// difference record may have left out.
void KeepUnderlineKind(TCharFormat& difference, const TCharFormat& full) {
    // If the style has the same underline in another colour, only the colour is left in the
    // difference. RunProps writes "u" only when the kind is defined, so without the copy the
    // colour would be lost.
    if (difference[csUnderlineColor] != UndefinedAttr) difference[csUnderline] = full[csUnderline];
}

// Both arrays are indexed directly by the kind and leader of an unpacked tab stop, so their order
// has to follow the model's values.
const char* const kTabKinds[] = {"left", "center", "right", "decimal", "bar"};
const char* const kTabLeaders[] = {"none", "dot", "hyphen", "underscore"};

}  // namespace

// --- Ranges and paragraphs -------------------------------------------------------------

bool TDocxWriter::RangeReachesSectionEnd(const TSection& section) const {
    // The test uses the whole range being saved, not the range being written at the moment. In the
    // section's last paragraph, being one position short of the end is enough: with a length of
    // 10, end offsets from 9 count as reached.
    if (saveRange_.End.Par > section.LastPar) return true;
    return saveRange_.End.Par == section.LastPar && saveRange_.End.Offset >= doc_.GetParLength(section.LastPar) - 1;
}

void TDocxWriter::WriteRange(const TDocRange& range, TXML* owner, TXML* container) {
    // A range written inside another (a note, a header) keeps its own
    // state: the outer paragraph goes on afterwards.
    TXML* const savedOwner = relOwner_;
    // par_ is copied, while range_ can be moved because a fresh one replaces it below. The saved
    // paragraph state points into the outer paragraph, which its own WriteParagraph call is still
    // filling.
    const TParState savedPar = par_;
    TRangeState savedRange = std::move(range_);
    const TDocRange savedCurrent = curRange_;
    const Integer savedStyle = curStyle_;
    const bool savedFieldCode = inFieldCode_;
    const Integer savedDepth = tableDepth_;
    relOwner_ = owner;
    // With an empty list of pending objects, the inner text cannot close fields or bookmarks that
    // were opened in the outer text.
    range_ = TRangeState();
    curRange_ = range;
    inFieldCode_ = false;
    // A note may be referred to from inside a table cell; starting again at depth 0 lets the note
    // have tables of its own.
    tableDepth_ = 0;

    const Integer story = doc_.GetStoryOfPar(range.Start.Par);
    // Only the main story restarts the progress count, so notes and headers written in between
    // leave it alone.
    if (story == stMain) context_.ParagraphsWritten = 1;
    WriteParagraphs(range, container);
    // The properties of a last section that has no break character go directly into the body,
    // after all paragraphs. If the last paragraph does hold a break, WriteParagraph has already
    // put them into its "pPr", and writing them here would repeat them.
    if (story == stMain && container->Tag == "w:body" && range.End.Par >= 0 && range.End.Par < doc_.ParCount()) {
        TSection* section = doc_.GetSectionOfPar(range.End.Par);
        const TPar* last = doc_.Par(range.End.Par);
        if (section != nullptr && section->LastPar == range.End.Par &&
            range.End.Offset >= doc_.GetParLength(range.End.Par) && last->GetSectionBreak() == nullptr)
            SectionProps(*section, container);
    }

    // Everything saved above has to come back, or the caller's next text would go into the note or
    // header just written and its relationships to the wrong part.
    relOwner_ = savedOwner;
    par_ = savedPar;
    range_ = std::move(savedRange);
    curRange_ = savedCurrent;
    curStyle_ = savedStyle;
    inFieldCode_ = savedFieldCode;
    tableDepth_ = savedDepth;
}

void TDocxWriter::WriteParagraphs(const TDocRange& range, TXML* container) {
    // An end beyond the document is cut to the last paragraph that exists.
    const Integer last = std::min(range.End.Par, doc_.ParCount() - 1);
    for (Integer p = range.Start.Par; p <= last;) {
        if (context_.TablesFitted && tableDepth_ == 0 && doc_.Par(p)->Format[psTableLevel] > 0) {
            const Integer next = WriteTable(p, range, container);
            // WriteTable gives back p itself when no row begins there, for example when the range
            // starts in the middle of a row. The paragraph is then written below as plain text,
            // and the loop still advances.
            if (next > p) {
                p = next;
                continue;
            }
        }
        // Only the first and last paragraphs of the range are cut. For a range from paragraph 3,
        // offset 5, to paragraph 6, offset 2, paragraph 3 starts at 5, paragraphs 4 and 5 are
        // whole, and 6 ends at 2.
        const Integer start = p == range.Start.Par ? range.Start.Offset : 0;
        const Integer end = p == range.End.Par ? range.End.Offset : doc_.GetParLength(p);
        // The flag for the last paragraph comes from curRange_, not from range: when a table cell
        // is written, range is just that cell, and objects left open in it may still end in a
        // later one.
        WriteParagraph(p, start, end, p == curRange_.End.Par, container);
        if (doc_.GetStoryOfPar(p) == stMain) context_.StepProgress();
        ++p;
    }
}

void TDocxWriter::WriteParagraph(Integer index, Integer start, Integer end, bool last, TXML* container) {
    TPar* par = doc_.Par(index);
    // Both calls have to come before the length and the text are read, since the loops below index
    // Codes, UnicodeText and Content by the same character positions.
    par->NormalizeContent();
    par->BuildUnicodeText();
    const Integer length = par->Codes.Size();
    // A negative end stands for the whole paragraph.
    if (end < 0 || end > length) end = length;

    par_ = TParState();
    par_.Index = index;
    par_.Story = doc_.GetStoryOfPar(index);
    par_.Element = container->AddWordChild("p");
    // A style index that StyleAt does not know falls back to style 0, and the differences below
    // are then taken against that style.
    curStyle_ = StyleAt(par->Format[psStyle]) != nullptr ? par->Format[psStyle] : 0;
    TParFormat basePar;
    // The style's character format stays in par_.Base for the whole paragraph; CurrentRun writes
    // only what differs from it.
    BaseFormats(curStyle_, par_.Base, basePar);

    TParFormat own = par->Format;
    ClearParAttrsEqualTo(own, basePar);
    // The style goes back in after the comparison, which could have cleared it, because the
    // paragraph must still name its style. The table level goes out, since the "tbl" elements
    // around the paragraph express it.
    own[psStyle] = par->Format[psStyle];
    own[psTableLevel] = UndefinedAttr;
    // The properties are built apart from the paragraph, because the mark's run properties and a
    // section's properties are known only after the walk. They go in as the first child at the
    // end, where the format expects them.
    auto props = std::make_unique<TXML>("w:pPr");
    ParagraphProps(own, props.get());
    par_.Props = props.get();

    const TContentStream stream(par->Content);
    const auto* unicode = par->UnicodeText ? reinterpret_cast<const WideChar*>(par->UnicodeText->Data()) : nullptr;
    // The buffer's size is in bytes, and each unit takes two.
    const Integer unicodeCount = par->UnicodeText ? par->UnicodeText->Size() / 2 : 0;
    TContentItem item;
    // The format in effect at the start; from offset 0 the walk below
    // meets the tags before the first character itself.
    par_.Format = DefaultCharFormat;
    Integer at = 0;
    Integer charIndex = 0;
    // Walks to the start offset without writing, but applies the attribute tags on the way so that
    // the first run has the right format. Objects opened before the start are passed over;
    // CloseObject later ignores their ends because they were not recorded.
    while (start > 0 && stream.ItemAt(at, item)) {
        const bool isChar = !item.IsTag || (item.Code >= tcSpecialChar && item.Code <= tcShape);
        if (isChar) {
            const Integer count = item.IsTag ? 1 : item.Length;
            // The item that contains the start is entered partway. With start 5 and a text item of
            // 8 at position 0, at moves on by 5 and charIndex becomes 5, so the main walk reads
            // the remaining 3.
            if (charIndex + count > start) {
                if (!item.IsTag) {
                    at += start - charIndex;
                    charIndex = start;
                }
                break;
            }
            charIndex += count;
        } else if (item.Code <= tcLastAttribute) {
            par_.Format[item.Code] = static_cast<Integer>(item.Value);
        }
        at += item.Length;
    }

    // Objects whose end came after the last paragraph's mark.
    const std::vector<TField*> deferred = std::move(range_.Deferred);
    range_.Deferred.clear();
    // These ends are written before any of this paragraph's content, so their markers stand at its
    // beginning.
    for (TField* field : deferred) FinishObject(field);

    const TSection* pendingSection = nullptr;
    while (stream.ItemAt(at, item)) {
        // At the end offset the walk still takes closing tags, so that an object ending exactly
        // there gets its end marker; anything else stops it.
        if (charIndex >= end && !(item.IsTag && item.Code == tcCloseObject)) break;
        if (!item.IsTag) {
            // The last text item is cut to the end offset: with charIndex 6, end 10 and an item of
            // 9, only 4 characters are taken.
            const Integer n = std::min(item.Length, end - charIndex);
            WideString text;
            text.reserve(static_cast<std::size_t>(n));
            // Filler positions hold no character of their own and are left out of the text, yet
            // charIndex still counts them, since offsets refer to positions.
            for (Integer k = charIndex; k < charIndex + n && k < unicodeCount; ++k)
                if (unicode[k] != TrailByteFiller) text += unicode[k];
            AppendText(text);
            charIndex += n;
            at += n;
            continue;
        }
        const Integer value = static_cast<Integer>(item.Value);
        switch (item.Code) {
            case tcSpecialChar: SpecialChar(item.Value); break;
            case tcWideChar: AppendText(WideString(1, static_cast<char16_t>(item.Value))); break;
            case tcSectionBreak:
                // From here on CloseObject puts ends off to the next paragraph, because the mark
                // that ends this one has been passed.
                par_.Ended = true;
                pendingSection = doc_.Objects.FindAs<TSection>(item.Value);
                break;
            case tcCellEnd:
            case tcRowEnd: par_.Ended = true; break;
            case tcShape:
                if (const auto* shape = doc_.Objects.FindAs<TShape>(item.Value)) WriteShape(*shape);
                break;
            case tcOpenObject:
                if (auto* field = doc_.Objects.FindAs<TField>(item.Value)) {
                    // The tags right after the opening are read ahead, so that the run with the
                    // reference has the mark's format and not that of the text before it. The main
                    // walk meets the same tags again, finds the values already set and starts no
                    // new run.
                    if (field->Kind == fkNoteReference) {
                        // The mark's own formats come before the reference.
                        TContentItem next;
                        Integer ahead = at + item.Length;
                        while (stream.ItemAt(ahead, next) && next.IsTag && next.Code <= tcLastAttribute) {
                            par_.Format[next.Code] = static_cast<Integer>(next.Value);
                            ahead += next.Length;
                        }
                        par_.CurRun = nullptr;
                    }
                    OpenObject(field);
                }
                break;
            case tcCloseObject:
                if (auto* field = doc_.Objects.FindAs<TField>(item.Value)) CloseObject(field, last);
                break;
            default:
                // Only a real change of value ends the current run. Repeated tags with the same
                // value keep the text in one run.
                if (item.Code <= tcLastAttribute && par_.Format[item.Code] != value) {
                    par_.Format[item.Code] = value;
                    par_.CurRun = nullptr;
                }
                break;
        }
        // A tag in this group takes one character position, just as in the skipping walk above;
        // attribute and object tags take none. The two walks have to agree or the offsets would
        // drift apart.
        if (item.Code >= tcSpecialChar && item.Code <= tcShape) ++charIndex;
        at += item.Length;
    }
    // No later paragraph of the range can take the remaining ends, so they are all written here,
    // the most recently opened first. Deferred objects are also still in PendingEnds and are
    // finished by the same loop, so their list can simply be emptied.
    if (last) {
        while (!range_.PendingEnds.empty()) FinishObject(range_.PendingEnds.back());
        range_.Deferred.clear();
    }

    // The paragraph mark's run properties, then a section's properties.
    TCharFormat mark = par_.Format;
    // The mark takes the format in effect at the end of the walk, again reduced to its differences
    // from the style.
    ClearCharAttrsEqualTo(mark, par_.Base);
    KeepUnderlineKind(mark, par_.Format);
    mark[csCharStyle] = UndefinedAttr;
    // Run properties go in before the section's properties, which is the order the format asks for
    // inside "pPr".
    RunProps(mark, props.get());
    // The break ends its section: the paragraph carries that section's
    // properties.
    if (pendingSection != nullptr) SectionProps(*pendingSection, props.get());
    if (props->Count() > 0) par_.Element->InsertChild(0, std::move(props));
}

// --- Runs and text --------------------------------------------------------------------------

TXML* TDocxWriter::CurrentRun() {
    // One run collects text and elements until something sets CurRun to null: a format change, or
    // the start or end of most objects.
    if (par_.CurRun != nullptr) return par_.CurRun;
    TXML* run = par_.Element->AddWordChild("r");
    TCharFormat format = par_.Format;
    TCharFormat base = par_.Base;
    // Inside a note reference or a note's own mark, the run uses the character style kept for that
    // kind, if there is one.
    const int refKind = range_.InFootnoteRef ? 0 : range_.InEndnoteRef ? 1 : -1;
    if (refKind >= 0 && noteRefStyles_[refKind] >= 0) {
        const TCharFormat& style = refKind == 0 ? doc_.FootnoteRefFormat : doc_.EndnoteRefFormat;
        // The reference style's values are laid over the paragraph style's, so only what differs
        // from both is written. If the style already makes the mark superscript, the run does not
        // repeat "vertAlign".
        for (int slot = 0; slot < CharFormatSlotCount; ++slot)
            if (style[slot] != UndefinedAttr) base[slot] = style[slot];
        format[csCharStyle] = noteRefStyles_[refKind];
        // With no style in the base, the comparison below cannot clear the style just set.
        base[csCharStyle] = UndefinedAttr;
    } else {
        format[csCharStyle] = UndefinedAttr;
    }
    ClearCharAttrsEqualTo(format, base);
    KeepUnderlineKind(format, par_.Format);
    // A field's instruction is not shown as text, so its run goes without a font.
    if (inFieldCode_) format[csFont] = UndefinedAttr;
    RunProps(format, run);
    par_.CurRun = run;
    return run;
}

void TDocxWriter::AppendText(const WideString& text) {
    // Returning early keeps empty text from creating a run with nothing in it.
    if (text.empty()) return;
    TXML* run = CurrentRun();
    TXML* last = run->Count() > 0 ? run->Child(run->Count() - 1) : nullptr;
    // Text is added to the last "t" only if that is the run's last child. After a tab or a break a
    // new "t" begins, so "a", tab, "b" keeps its order.
    if (last == nullptr || last->Tag != "w:t") last = run->AddWordChild("t");
    last->Text += text;
}

void TDocxWriter::SpecialChar(Cardinal code) {
    // Asking for the current run at each call matters: the element joins the run with the format
    // now in effect, or starts one if the last run was closed.
    const auto element = [&](const char* tag) { return CurrentRun()->AddWordChild(tag); };
    switch (code) {
        case ccParEnd:
        case ccSectionBreak:
        case ccCellEnd:
        // End codes write nothing, as the surrounding elements already express them. They only
        // mark the paragraph as ended, which CloseObject checks.
        case ccRowEnd: par_.Ended = true; break;
        case ccColumnBreak: element("br")->AddWordAttribute("type", "column"); break;
        case ccLineBreak: element("br")->AddWordAttribute("type", "textWrapping"); break;
        case ccPageBreak: element("br")->AddWordAttribute("type", "page"); break;
        case ccTab: element("tab"); break;
        case ccNoBreakSpace: AppendText(u"\u00A0"); break;
        case ccNoBreakHyphen: element("noBreakHyphen"); break;
        case ccEmDash: AppendText(u"\u2014"); break;
        case ccEnDash: AppendText(u"\u2013"); break;
        case ccOptionalHyphen: element("softHyphen"); break;
        case ccAutoNoteMark:
            // The automatic number exists only inside a note's own text; in any other story the
            // character is dropped.
            if (par_.Story == stFootnotes) element("footnoteRef");
            else if (par_.Story == stEndnotes) element("endnoteRef");
            break;
        case ccEnSpace: AppendText(u"\u2002"); break;
        case ccEmSpace: AppendText(u"\u2003"); break;
        case ccQuarterEmSpace: AppendText(u"\u2005"); break;
        default: break;
    }
}

// --- Run and paragraph properties -------------------------------------------------------

void TDocxWriter::RunProps(const TCharFormat& f, TXML* parent) {
    bool any = false;
    // An "rPr" is created only when something is defined. A negative character style means none
    // and does not count.
    for (int slot = 0; slot < CharFormatSlotCount && !any; ++slot)
        any = f[slot] != UndefinedAttr && (slot != csCharStyle || f[slot] >= 0);
    if (!any) return;
    TXML* rPr = parent->AddWordChild("rPr");
    const auto defined = [&](int slot) { return f[slot] != UndefinedAttr; };
    // Only the two note reference styles are written by name. The children that follow keep the
    // order the format's schema sets for "rPr", so a new property has to be added at its proper
    // place in it.
    if (defined(csCharStyle) && (f[csCharStyle] == noteRefStyles_[0] || f[csCharStyle] == noteRefStyles_[1]) &&
        f[csCharStyle] >= 0)
        rPr->AddWordChild("rStyle")->AddWordAttribute("val", StyleId(f[csCharStyle]));
    if (defined(csFont)) {
        const AnsiString name = FontName(f[csFont]);
        if (!name.empty()) {
            TXML* fonts = rPr->AddWordChild("rFonts");
            // The name is converted from the system's ANSI code page, and the same font serves all
            // three character ranges.
            const WideString wide = qrv::ToWide(name, CP_ACP);
            fonts->AddAttributeW("w:ascii", wide);
            fonts->AddAttributeW("w:hAnsi", wide);
            fonts->AddAttributeW("w:eastAsia", wide);
        }
    }
    if (defined(csBold)) OnOff(rPr, "b", f[csBold]);
    if (defined(csItalic)) OnOff(rPr, "i", f[csItalic]);
    if (defined(csAllCaps)) OnOff(rPr, "caps", f[csAllCaps]);
    if (defined(csSmallCaps)) OnOff(rPr, "smallCaps", f[csSmallCaps]);
    if (defined(csStrike)) OnOff(rPr, "strike", f[csStrike]);
    if (defined(csDoubleStrike)) OnOff(rPr, "dstrike", f[csDoubleStrike]);
    if (defined(csOutline)) OnOff(rPr, "outline", f[csOutline]);
    if (defined(csShadow)) OnOff(rPr, "shadow", f[csShadow]);
    if (defined(csEmboss)) OnOff(rPr, "emboss", f[csEmboss]);
    if (defined(csEngrave)) OnOff(rPr, "imprint", f[csEngrave]);
    // Language 1024 is written as "noProof"; the "lang" element further down leaves it out for
    // that reason.
    if (defined(csLanguage) && f[csLanguage] == 1024) rPr->AddWordChild("noProof")->AddWordAttribute("val", "1");
    if (defined(csColor)) rPr->AddWordChild("color")->AddWordAttribute("val", DocxColorText(f[csColor]));
    if (defined(csSpacing)) rPr->AddWordChild("spacing")->AddWordAttribute("val", IntToStr(f[csSpacing]));
    if (defined(csScale)) rPr->AddWordChild("w")->AddWordAttribute("val", IntToStr(f[csScale]));
    if (defined(csKerning)) rPr->AddWordChild("kern")->AddWordAttribute("val", IntToStr(f[csKerning]));
    // The format measures the shift in half points, so an offset of 3 is written as 6. The size
    // below goes out unchanged, as it is already held in half points.
    if (defined(csOffset)) rPr->AddWordChild("position")->AddWordAttribute("val", IntToStr(f[csOffset] * 2));
    if (defined(csSize)) rPr->AddWordChild("sz")->AddWordAttribute("val", IntToStr(f[csSize]));
    bool shadedHighlight = false;
    if (defined(csHighlight)) {
        const Integer color = f[csHighlight];
        const Integer nearest = FindNearestBasicColor(static_cast<LongWord>(color), 0xFFFFFF);
        // "highlight" accepts only a fixed set of named colours, so a colour must match a basic
        // one exactly, or be automatic or white. Any other becomes shading, written after the
        // underline to keep the schema's order.
        const bool basic = color == AutoColor ||
                           (nearest > 0 && static_cast<Integer>(BasicColors[nearest]) == color) || color == 0xFFFFFF;
        if (basic) rPr->AddWordChild("highlight")->AddWordAttribute("val", DocxHiliteColorName(color));
        else shadedHighlight = true;
    }
    // The element needs its kind: a colour alone (in a style) is dropped.
    if (defined(csUnderline)) {
        TXML* u = rPr->AddWordChild("u");
        const AnsiString name = DocxUnderlineTypeName(f[csUnderline]);
        // A kind without a name in the format still gives a visible underline, a single one.
        u->AddWordAttribute("val", name.empty() ? AnsiString("single") : name);
        if (defined(csUnderlineColor)) u->AddWordAttribute("color", DocxColorText(f[csUnderlineColor]));
    }
    if (shadedHighlight) AddDocxShading(rPr, f[csHighlight]);
    if (defined(csScript)) {
        // Any value other than 1 or 2 writes "baseline", which cancels a superscript or subscript
        // that comes from the style.
        const char* value = f[csScript] == 1 ? "superscript" : f[csScript] == 2 ? "subscript" : "baseline";
        rPr->AddWordChild("vertAlign")->AddWordAttribute("val", value);
    }
    if (defined(csLanguage) && f[csLanguage] != 1024) {
        const AnsiString tag = LangIdToLanguageTag(static_cast<LANGID>(f[csLanguage]));
        // A language id that gives no tag writes no "lang", and the text keeps the inherited
        // language.
        if (!tag.empty()) rPr->AddWordChild("lang")->AddWordAttribute("val", tag);
    }
}

void TDocxWriter::Tabs(const TParFormat& f, TXML* pPr) {
    if (TabManager == nullptr) return;
    // Tab stops add up along the style chain in this format, so a stop that no longer applies has
    // to be cleared by name. The list is built from clear entries for inherited stops plus the
    // stops of its own that are not already inherited.
    const TTabTable* own = TabManager->Table(f[psTabTable]);
    struct TStop {
        Integer Position, Kind, Leader;
        bool Clear;
    };
    std::vector<TStop> stops;
    const auto unpack = [](Cardinal stop) {
        TStop s{0, 0, 0, false};
        UnpackTabStop(stop, s.Position, s.Kind, s.Leader);
        return s;
    };
    const TTabTable* inherited = nullptr;
    // For a style definition the stops of all its ancestors are cleared first, and then its own
    // table is written in full.
    if (writingStyles_) {
        std::vector<Integer> ancestors;
        if (doc_.Styles && curStyle_ >= 0) doc_.Styles->GetAncestors(curStyle_, ancestors);
        for (const Integer a : ancestors) {
            const TStyle* base = StyleAt(a);
            const TTabTable* tabs = base != nullptr ? TabManager->Table(base->ParFormat[psTabTable]) : nullptr;
            for (Integer i = 0; tabs != nullptr && i < tabs->Count(); ++i) {
                TStop s = unpack(tabs->Stop(i));
                s.Clear = true;
                // Two ancestors may have a stop at the same position, and one clear entry is
                // enough for both.
                if (std::none_of(stops.begin(), stops.end(), [&](const TStop& t) { return t.Position == s.Position; }))
                    stops.push_back(s);
            }
        }
    } else if (curStyle_ >= 0) {
        TCharFormat unusedChar;
        TParFormat basePar;
        BaseFormats(curStyle_, unusedChar, basePar);
        inherited = TabManager->Table(basePar[psTabTable]);
        for (Integer i = 0; inherited != nullptr && i < inherited->Count(); ++i) {
            TStop s = unpack(inherited->Stop(i));
            // A position that the paragraph uses itself needs no clear entry, because its own stop
            // replaces the inherited one. With inherited stops at 720 and 1440 and an own stop at
            // 720, only 1440 is cleared.
            if (own == nullptr || !own->HasTabAt(s.Position)) {
                s.Clear = true;
                stops.push_back(s);
            }
        }
    }
    for (Integer i = 0; own != nullptr && i < own->Count(); ++i) {
        const Cardinal stop = own->Stop(i);
        bool fromStyle = false;
        // The packed values are compared whole, so a stop at the same position with another kind
        // or leader counts as the paragraph's own and is written.
        for (Integer k = 0; inherited != nullptr && k < inherited->Count() && !fromStyle; ++k)
            fromStyle = inherited->Stop(k) == stop;
        if (!fromStyle) stops.push_back(unpack(stop));
    }
    // If the paragraph's stops equal the style's, nothing is left and no "tabs" element is
    // written.
    if (stops.empty()) return;
    // The sort has to be stable: in a style, a clear entry and a new stop may share a position,
    // and the clear entry, added first, must stay in front.
    std::stable_sort(stops.begin(), stops.end(), [](const TStop& a, const TStop& b) { return a.Position < b.Position; });
    TXML* tabs = pPr->AddWordChild("tabs");
    for (const TStop& s : stops) {
        TXML* tab = tabs->AddWordChild("tab");
        // The list kind has no name in the array and is written as a left tab; a kind out of range
        // also becomes "left".
        const Integer kind = s.Kind == tkList ? 0 : s.Kind;
        tab->AddWordAttribute("val", s.Clear ? "clear" : kTabKinds[kind >= 0 && kind <= 4 ? kind : 0]);
        if (!s.Clear && s.Leader > 0 && s.Leader <= 3) tab->AddWordAttribute("leader", kTabLeaders[s.Leader]);
        tab->AddWordAttribute("pos", IntToStr(s.Position));
    }
}

void TDocxWriter::ParagraphProps(const TParFormat& f, TXML* parent) {
    bool any = false;
    // Style 0 and the table level alone do not justify a "pPr": the first is the default and the
    // second is expressed by the table elements. While styles are being written, no style
    // reference counts.
    for (int slot = 0; slot < ParFormatSlotCount && !any; ++slot)
        any = f[slot] != UndefinedAttr && slot != psTableLevel && (slot != psStyle || (!writingStyles_ && f[slot] > 0));
    if (!any) return;
    // WriteParagraph hands in its own "pPr", which is filled directly; under any other parent the
    // element is created here, once it is known that something goes in.
    TXML* pPr = parent->Tag == "w:pPr" ? parent : parent->AddWordChild("pPr");
    const auto defined = [&](int slot) { return f[slot] != UndefinedAttr; };
    // As with the run properties, the elements below follow the schema's order for "pPr".
    if (defined(psStyle) && !writingStyles_ && f[psStyle] > 0 && StyleAt(f[psStyle]) != nullptr)
        pPr->AddWordChild("pStyle")->AddWordAttribute("val", StyleId(f[psStyle]));
    if (defined(psKeepWithNext)) OnOff(pPr, "keepNext", f[psKeepWithNext]);
    if (defined(psKeepTogether)) OnOff(pPr, "keepLines", f[psKeepTogether]);
    if (defined(psPageBreakBefore)) OnOff(pPr, "pageBreakBefore", f[psPageBreakBefore]);
    if (defined(psWidowControl)) OnOff(pPr, "widowControl", f[psWidowControl]);
    if (defined(psList) || defined(psListLevel)) {
        TXML* numPr = pPr->AddWordChild("numPr");
        // Level and list are independent: a paragraph that differs from its style only in level
        // writes "ilvl" without "numId".
        if (defined(psListLevel)) numPr->AddWordChild("ilvl")->AddWordAttribute("val", IntToStr(f[psListLevel]));
        // The model's list index is not the number used in the file; the record of used lists
        // translates it.
        const Integer number = defined(psList) ? context_.Used.ListNumber(doc_, f[psList]) : 0;
        if (defined(psList)) numPr->AddWordChild("numId")->AddWordAttribute("val", IntToStr(number));
    }
    if (defined(psNoLineNumbers)) OnOff(pPr, "suppressLineNumbers", f[psNoLineNumbers]);
    if (defined(psTabTable)) Tabs(f, pPr);
    if (defined(psNoHyphenation)) OnOff(pPr, "suppressAutoHyphens", f[psNoHyphenation]);
    if (defined(psSpaceBefore) || defined(psSpaceAfter) || defined(psLineSpacing)) {
        TXML* spacing = pPr->AddWordChild("spacing");
        const auto space = [&](int slot, const char* name, const char* autoName) {
            if (!defined(slot)) return;
            if (f[slot] == AutoParSpacing) {
                // Automatic spacing gets its flag together with a plain distance of 280 for
                // readers that ignore the flag. The flag "0" in the other branch switches off
                // automatic spacing that the style may have set.
                spacing->AddWordAttribute(name, "280");
                spacing->AddWordAttribute(autoName, "1");
            } else {
                spacing->AddWordAttribute(name, IntToStr(f[slot]));
                spacing->AddWordAttribute(autoName, "0");
            }
        };
        space(psSpaceBefore, "before", "beforeAutospacing");
        space(psSpaceAfter, "after", "afterAutospacing");
        if (defined(psLineSpacing)) {
            const Integer line = f[psLineSpacing];
            const Integer mode = defined(psLineSpacingMode) ? f[psLineSpacingMode] : 0;
            // Without a mode the sign selects the rule: -240 is written as 240 with "exact", 240
            // as "atLeast". With a mode, the value is a multiple of single spacing, where 240 is
            // one line, and goes out as "auto" unchanged.
            spacing->AddWordAttribute("line", IntToStr(mode != 0 || line >= 0 ? line : -line));
            spacing->AddWordAttribute("lineRule", mode != 0 ? "auto" : line < 0 ? "exact" : "atLeast");
        }
    }
    if (defined(psFirstIndent) || defined(psLeftIndent) || defined(psRightIndent)) {
        TXML* ind = pPr->AddWordChild("ind");
        if (defined(psLeftIndent)) ind->AddWordAttribute("left", IntToStr(f[psLeftIndent]));
        if (defined(psRightIndent)) ind->AddWordAttribute("right", IntToStr(f[psRightIndent]));
        if (defined(psFirstIndent)) {
            // The format has two attributes instead of a sign: -360 becomes a "hanging" of 360.
            if (f[psFirstIndent] < 0) ind->AddWordAttribute("hanging", IntToStr(-f[psFirstIndent]));
            else ind->AddWordAttribute("firstLine", IntToStr(f[psFirstIndent]));
        }
    }
    if (defined(psContextualSpacing)) OnOff(pPr, "contextualSpacing", f[psContextualSpacing]);
    if (defined(psAlignment)) {
        static const char* const kAlignments[] = {"left", "center", "right", "both"};
        const Integer a = f[psAlignment];
        pPr->AddWordChild("jc")->AddWordAttribute("val", kAlignments[a >= 0 && a <= 3 ? a : 0]);
    }
    if (defined(psOutlineLevel)) pPr->AddWordChild("outlineLvl")->AddWordAttribute("val", IntToStr(f[psOutlineLevel]));
    // Written only when set; unlike the on/off elements above, an off value leaves nothing in the
    // file.
    if (defined(psCollapsed) && f[psCollapsed] > 0) pPr->AddChild("w15:collapsed");
}

// --- Objects --------------------------------------------------------------------------------

void TDocxWriter::OpenObject(TField* field) {
    // Each object is recorded before its start is written. CloseObject and FinishObject act only
    // on recorded objects, which keeps starts and ends in pairs.
    range_.PendingEnds.push_back(field);
    switch (field->Kind) {
        case fkField: {
            par_.CurRun = nullptr;
            // The flag makes CurrentRun leave out the font. CurRun is reset before and after, so
            // the field's code shares no run with the text before it or with its result.
            inFieldCode_ = true;
            TXML* run = CurrentRun();
            TXML* begin = run->AddWordChild("fldChar");
            begin->AddWordAttribute("fldCharType", "begin");
            if (field->Flags & ffLockedResult) begin->AddWordAttribute("fldLock", "1");
            run->AddWordChild("instrText")->Text = u" " + field->Instruction + u" ";
            // An index entry field has no result, so it gets no separator; its end marker follows
            // later from FinishObject.
            if (field->FieldType != ftXE) run->AddWordChild("fldChar")->AddWordAttribute("fldCharType", "separate");
            inFieldCode_ = false;
            par_.CurRun = nullptr;
            break;
        }
        case fkBookmark:
            // FinishObject makes the same test, so a hidden bookmark writes neither a start nor an
            // end.
            if (field->IsVisibleBookmark()) {
                TXML* start = par_.Element->AddWordChild("bookmarkStart");
                start->AddWordAttribute("id", IntToStr(BookmarkId(field)));
                start->AddAttributeW("w:name", field->Instruction);
            }
            par_.CurRun = nullptr;
            break;
        case fkNoteReference: WriteNote(field); break;
        case fkNoteOwnMark:
            // While the flag is set, CurrentRun uses the reference style, so the note's own number
            // looks like the reference in the text. FinishObject clears it.
            if (par_.Story == stFootnotes) range_.InFootnoteRef = true;
            else if (par_.Story == stEndnotes) range_.InEndnoteRef = true;
            par_.CurRun = nullptr;
            break;
        case fkShapeAnchor:
            if (const auto* shape = doc_.Objects.FindAs<TShape>(field->AnchoredShape)) WriteShape(*shape);
            break;
        default: break;
    }
}

void TDocxWriter::CloseObject(TField* field, bool lastPar) {
    // The object was opened before the range's start, or has been finished already, and has no
    // start marker to match.
    if (std::find(range_.PendingEnds.begin(), range_.PendingEnds.end(), field) == range_.PendingEnds.end()) return;
    // The end stands behind the paragraph's mark, so it belongs at the start of the next
    // paragraph. The object stays in PendingEnds meanwhile. In the last paragraph there is no next
    // one, and the end is written at once.
    if (par_.Ended && !lastPar) {
        range_.Deferred.push_back(field);
        return;
    }
    FinishObject(field);
}

void TDocxWriter::FinishObject(TField* field) {
    const auto found = std::find(range_.PendingEnds.begin(), range_.PendingEnds.end(), field);
    // Objects reach this point from three places: their closing tag, the deferred list and the
    // final clean-up in WriteParagraph. Removing the object before writing makes sure its end
    // appears once.
    if (found == range_.PendingEnds.end()) return;
    range_.PendingEnds.erase(found);
    switch (field->Kind) {
        case fkField:
            par_.CurRun = nullptr;
            inFieldCode_ = true;
            // The end marker gets a run of its own, again without a font, so that text after the
            // field starts a new one.
            CurrentRun()->AddWordChild("fldChar")->AddWordAttribute("fldCharType", "end");
            inFieldCode_ = false;
            par_.CurRun = nullptr;
            break;
        case fkBookmark:
            if (field->IsVisibleBookmark())
                par_.Element->AddWordChild("bookmarkEnd")->AddWordAttribute("id", IntToStr(BookmarkId(field)));
            par_.CurRun = nullptr;
            break;
        case fkNoteReference:
        case fkNoteOwnMark:
            range_.InFootnoteRef = range_.InEndnoteRef = false;
            par_.CurRun = nullptr;
            break;
        default: break;
    }
}

Integer TDocxWriter::BookmarkId(const TField* field) {
    // The id is the bookmark's place in the list, so start and end get the same number: the first
    // bookmark asked for has 0, the next 1. Entries must not be removed or reordered, or later
    // ends would no longer match their starts.
    const auto found = std::find(bookmarkIds_.begin(), bookmarkIds_.end(), field);
    if (found != bookmarkIds_.end()) return static_cast<Integer>(found - bookmarkIds_.begin());
    bookmarkIds_.push_back(field);
    return static_cast<Integer>(bookmarkIds_.size()) - 1;
}

void TDocxWriter::WriteNote(TField* reference) {
    TField* note = reference->Note;
    // A note whose text refers to itself, directly or through another note, would be written
    // without end; a note already in progress is therefore passed over, and no reference is
    // written.
    if (note == nullptr || std::find(notesInProgress_.begin(), notesInProgress_.end(), note) != notesInProgress_.end())
        return;
    const bool endnote = note->NoteKind == nkEndnote;
    const int kind = endnote ? 1 : 0;
    TXML* part = NotePart(endnote);
    // Footnotes and endnotes are counted apart. The id is taken before the note's text is written,
    // so a note inside it gets a later one.
    const Integer id = noteIds_[kind]++;
    TXML* text = part->AddChild(endnote ? "w:endnote" : "w:footnote");
    text->AddWordAttribute("id", IntToStr(id));
    notesInProgress_.push_back(note);
    // The note's paragraphs whole, up to the last one's mark: what was typed
    // at the end of a note stands after its end marker.
    Integer first = -1, last = -1;
    if (doc_.GetNoteSpan(*note, first, last)) {
        TDocRange range;
        MakeDocPosition(first, 0, range.Start);
        MakeDocPosition(last, std::max<Integer>(0, doc_.GetParLength(last) - 1), range.End);
        WriteRange(range, part, text);
    }
    notesInProgress_.pop_back();
    // A note needs at least one paragraph, even if no text was found for it.
    if (text->Count() == 0) text->AddWordChild("p");

    // WriteRange has restored the outer paragraph, so the reference goes into the main text. It
    // starts a new run so that the reference style applies to it alone and not to the text before.
    par_.CurRun = nullptr;
    (endnote ? range_.InEndnoteRef : range_.InFootnoteRef) = true;
    TXML* mark = CurrentRun()->AddWordChild(endnote ? "endnoteReference" : "footnoteReference");
    // Without automatic numbering, the mark is the text that follows the reference, and the
    // attribute tells the reader to show no number of its own.
    if ((reference->Flags & ffAutoNumbered) == 0) mark->AddWordAttribute("customMarkFollows", "1");
    mark->AddWordAttribute("id", IntToStr(id));
}

// --- Sections, headers and footers --------------------------------------------------------

void TDocxWriter::NoteProps(const char* tag, const TNoteSettings& settings, TXML* sectPr) {
    TXML* props = sectPr->AddWordChild(tag);
    const bool endnote = AnsiString(tag) == "endnotePr";
    static const char* const kPositions[] = {"sectEnd", "pageBottom", "beneathText", "docEnd"};
    const Integer pos = settings.Position;
    // Endnotes can stand only at the end of the section or of the document; any other position is
    // left out for them.
    if (pos >= 0 && pos <= 3 && (!endnote || pos == npEndOfSection || pos == npEndOfDocument))
        props->AddWordChild("pos")->AddWordAttribute("val", kPositions[pos]);
    const char* format = "decimal";
    switch (settings.NumberFormat) {
        case nfUpperRoman: format = "upperRoman"; break;
        case nfLowerRoman: format = "lowerRoman"; break;
        case nfUpperLetter: format = "upperLetter"; break;
        case nfLowerLetter: format = "lowerLetter"; break;
        case nfSymbols: format = "chicago"; break;
        default: break;
    }
    props->AddWordChild("numFmt")->AddWordAttribute("val", format);
    props->AddWordChild("numStart")->AddWordAttribute("val", IntToStr(settings.StartNumber));
    static const char* const kRestarts[] = {"continuous", "eachSect", "eachPage"};
    // Numbering that restarts on each page exists for footnotes only, so for endnotes that value
    // is not written.
    if (settings.Restart <= nrEachPage && !(endnote && settings.Restart == nrEachPage))
        props->AddWordChild("numRestart")->AddWordAttribute("val", kRestarts[settings.Restart]);
}

void TDocxWriter::HeaderFooters(const TSection& section, TXML* sectPr) {
    // A save that stops before the section's end does not carry the section's headers and footers.
    if (!RangeReachesSectionEnd(section)) return;
    // Indexed by slot. The format calls the header of odd pages "default".
    static const char* const kTypes[HeaderFooterCount] = {"even", "default", "even", "default", "first", "first"};
    for (int slot = 0; slot < HeaderFooterCount; ++slot) {
        TField* object = section.HeaderFooters[slot];
        Integer first = 0, last = 0;
        if (object == nullptr || !doc_.GetHeaderFooterSpan(object, first, last)) continue;
        const bool empty = doc_.IsHeaderFooterEmpty(object);
        // A section without a reference inherits the header of the section before it. An empty one
        // may be left out only when the save starts in this section. If the section begins at
        // paragraph 10 and the save at 0, the empty header is written to stop the inheritance.
        if (empty && saveRange_.Start.Par >= section.FirstPar) continue;
        const bool footer = slot == hfEvenFooter || slot == hfOddFooter || slot == hfFirstFooter;
        // Headers and footers have separate counters that run on across sections, so part names do
        // not repeat.
        const Integer n = footer ? footerCounter_++ : headerCounter_++;
        const AnsiString name = Format(footer ? "footer%d.xml" : "header%d.xml", n);
        AddOverride("/word/" + name, footer ? "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"
                                            : "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml");
        // The part's name has to be the same in the content type, the relationship and the root
        // below. The reference in the section finds the part only through the relationship's id.
        const AnsiString id = AddRelationship(document_, footer ? docx::RelFooter : docx::RelHeader, name, false);
        TXML* reference = sectPr->AddWordChild(footer ? "footerReference" : "headerReference");
        reference->AddWordAttribute("type", kTypes[slot]);
        reference->AddAttribute("r:id", id);
        TXML* root = NewRoot("word/" + name, footer ? "w:ftr" : "w:hdr");
        DeclareNamespaces(root);
        root->Preserve = true;
        TDocRange range;
        MakeDocPosition(first, 0, range.Start);
        MakeDocPosition(last, doc_.GetParLength(last), range.End);
        // The part's root is owner and container at once, so that links and pictures in the header
        // are recorded for this part and not for the main document.
        WriteRange(range, root, root);
        if (root->Count() == 0) root->AddWordChild("p");
    }
}

void TDocxWriter::SectionProps(const TSection& s, TXML* parent) {
    TXML* sectPr = parent->AddWordChild("sectPr");
    // References to headers and footers come first in "sectPr"; the calls and elements after them
    // follow the schema's order too.
    HeaderFooters(s, sectPr);
    NoteProps("footnotePr", s.Footnotes, sectPr);
    NoteProps("endnotePr", s.Endnotes, sectPr);
    // The model keeps the kind of break with the section it ends, while the format describes how a
    // section begins. A continuous break after section 0 is therefore written as the type of
    // section 1. A new page is the default and needs no element.
    const TSection* previous = s.Index > 0 && s.Index <= doc_.Sections.Count() ? doc_.Sections.Get(s.Index - 1) : nullptr;
    if (previous != nullptr && previous->Format.BreakKind != sbNewPage) {
        static const char* const kKinds[] = {"continuous", "nextPage", "evenPage", "oddPage"};
        const Integer kind = previous->Format.BreakKind;
        if (kind >= 0 && kind <= 3) sectPr->AddWordChild("type")->AddWordAttribute("val", kKinds[kind]);
    }
    const TPageParams& p = s.PageParams;
    TXML* size = sectPr->AddWordChild("pgSz");
    size->AddWordAttribute("w", IntToStr(p.PageWidth));
    size->AddWordAttribute("h", IntToStr(p.PageHeight));
    if (p.Landscape) size->AddWordAttribute("orient", "landscape");
    TXML* margins = sectPr->AddWordChild("pgMar");
    margins->AddWordAttribute("top", IntToStr(p.TopMargin));
    margins->AddWordAttribute("right", IntToStr(p.RightMargin));
    margins->AddWordAttribute("bottom", IntToStr(p.BottomMargin));
    margins->AddWordAttribute("left", IntToStr(p.LeftMargin));
    margins->AddWordAttribute("header", IntToStr(p.HeaderDistance));
    margins->AddWordAttribute("footer", IntToStr(p.FooterDistance));
    margins->AddWordAttribute("gutter", "0");
    // A count of zero means that lines are not numbered, and the element is left out.
    if (p.LineNumberCountBy > 0) {
        TXML* numbers = sectPr->AddWordChild("lnNumType");
        numbers->AddWordAttribute("countBy", IntToStr(p.LineNumberCountBy));
        if (p.LineNumberDistance > 0) numbers->AddWordAttribute("distance", IntToStr(p.LineNumberDistance));
        // The format counts the start from zero: numbering that begins at 1 is written as 0.
        numbers->AddWordAttribute("start", IntToStr(p.LineNumberStart - 1));
        // A restart on each page is the format's default, so for the remaining value the attribute
        // is left out.
        if (p.LineNumberRestart == lnRestartEachSection) numbers->AddWordAttribute("restart", "newSection");
        else if (p.LineNumberRestart == lnContinuous) numbers->AddWordAttribute("restart", "continuous");
    }
    static const char* const kPageNumbers[] = {"decimal", "lowerLetter", "upperLetter", "lowerRoman", "upperRoman"};
    TXML* pages = sectPr->AddWordChild("pgNumType");
    pages->AddWordAttribute("fmt", kPageNumbers[s.PageNumberFormat <= pnUpperRoman ? s.PageNumberFormat : 0]);
    // Without "start" the page numbers go on from the section before.
    if (s.PageNumberStart != ContinuePageNumbers) pages->AddWordAttribute("start", IntToStr(s.PageNumberStart));
    const TSectionFormat& f = s.Format;
    // The clamp also bounds the loop over Columns below, and a count of zero is treated as one
    // column.
    const Integer count = std::clamp<Integer>(f.ColumnCount, 1, MaxSectionColumns);
    TXML* cols = sectPr->AddWordChild("cols");
    if (count > 1 && !f.EqualColumns) cols->AddWordAttribute("equalWidth", "0");
    if (f.LineBetween) cols->AddWordAttribute("sep", "1");
    cols->AddWordAttribute("space", IntToStr(f.ColumnSpacing));
    if (count > 1) {
        cols->AddWordAttribute("num", IntToStr(count));
        if (!f.EqualColumns) {
            for (Integer i = 0; i < count; ++i) {
                TXML* col = cols->AddWordChild("col");
                col->AddWordAttribute("w", IntToStr(f.Columns[i].Width));
                // The space belongs between columns, so the last one has none: three columns write
                // three widths and two spaces.
                if (i + 1 < count) col->AddWordAttribute("space", IntToStr(f.Columns[i].SpaceAfter));
            }
        }
    }
    if (p.NoEndnotes) sectPr->AddWordChild("noEndnote");
    // Readers use the first-page header and footer references only when this element is present.
    if (p.DifferentFirstPage) sectPr->AddWordChild("titlePg");
}
