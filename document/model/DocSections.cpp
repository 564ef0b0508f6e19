// TDoc: stories, section spans, header/footer stories and the document
// services (new-document names, templates, new-document set-up).

#include <algorithm>
#include <string>

#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/structure/Field.h"
#include "foundation/CharClasses.h"
#include "foundation/CodePages.h"
#include "foundation/FormatUtils.h"
#include "foundation/Options.h"
#include "foundation/OptionsHolder.h"
#include "foundation/StyleManager.h"
#include "platform/sys/Files.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

namespace {

const char* const applyToTexts[] = {"Whole document", "This point forward", "Selected text", "This section",
                                    "Selected sections"};

// The default extensions of the file formats by format index.
const char* const formatExtensions[] = {"rtf", "doc", "docx", "odt", "cod", "wri", "txt"};

Byte LastCode(const TPar& par) {
    return par.Codes.Size() > 0 ? par.Codes.Data()[par.Codes.Size() - 1] : 0;
}

// Finds the opening or closing tag of the object in a paragraph.
bool HasMarker(const TPar& par, Byte code, Cardinal handle) {
    const TContentStream stream(par.Content);
    TContentItem item;
    for (Integer offset = 0; stream.ItemAt(offset, item); offset += item.Length) {
        if (item.IsTag && item.Code == code && item.Value == handle) return true;
    }
    return false;
}

}  // namespace

Integer TDoc::GetStoryOfPar(Integer index) const {
    Integer first = 0;
    for (Integer story = 0; story < StoryCount; ++story) {
        if (index >= first && index < first + StoryCounts[story]) return story;
        first += StoryCounts[story];
    }
    return stHeadersFooters;
}

Integer TDoc::GetStoryFirstPar(Integer story) const {
    Integer first = 0;
    for (Integer s = 0; s < story; ++s) first += StoryCounts[s];
    return first;
}

Integer TDoc::GetStoryLastPar(Integer story) const {
    return GetStoryFirstPar(story) + StoryCounts[story] - 1;
}

bool TDoc::IsParDimmed(Integer index) const {
    if (PrintPreview || Flag(sfPreviewSample)) return false;
    const bool headerFooter = GetStoryOfPar(index) == stHeadersFooters;
    return EditedHeaderFooter ? !headerFooter : headerFooter;
}

bool TDoc::CompareSectionsByFirstPar(const TSection* a, const TSection* b) {
    return a->FirstPar < b->FirstPar;
}

void TDoc::UpdateSectionRanges() {
    if (!Flag(sfSectionRangesStale)) return;
    SetFlag(sfSectionRangesStale, false);
    const Integer mainCount = StoryCounts[stMain];
    if (Sections.Count() >= 2) {
        std::vector<const TSection*> reached;
        Integer count = 0;
        Integer first = 0;
        for (Integer i = 0; i < mainCount; ++i) {
            const TPar& par = *Pars[i];
            if (LastCode(par) != ccSectionBreak) continue;
            TDocObject* object = TContentStream(par.Content).GetSectionBreak(&Objects);
            if (!object || object->ObjectKind() != TDocObjectKind::Section) continue;
            auto* section = static_cast<TSection*>(object);
            section->Index = count++;
            section->FirstPar = first;
            section->LastPar = i;
            reached.push_back(section);
            first = i + 1;
        }
        // The last section is the one no break ends.
        TSection* last = Sections.Last();
        for (Integer i = 0; i < Sections.Count(); ++i) {
            if (std::find(reached.begin(), reached.end(), Sections[i]) == reached.end()) {
                last = Sections[i];
                break;
            }
        }
        last->Index = count;
        last->FirstPar = first;
        last->LastPar = mainCount - 1;
    } else {
        TSection* only = Sections.First();
        only->Index = 0;
        only->FirstPar = 0;
        only->LastPar = mainCount - 1;
    }
    SectionIndex.Clear();
    for (Integer i = 0; i < Sections.Count(); ++i) SectionIndex.Add(Sections[i]);
    SectionIndex.Sort(CompareSectionsByFirstPar);
    ComputePageExtents();
}

TSection* TDoc::GetSectionOfPar(Integer index) {
    UpdateSectionRanges();
    if (Flag(sfFitColumnWidths)) {
        SetFlag(sfFitColumnWidths, false);
        FitColumnWidthsToText();
    }
    const Integer lastMain = StoryCounts[stMain] - 1;
    const Integer story = GetStoryOfPar(index);
    if (story == stFootnotes) {
        index = ViewMode == vmPrintLayout ? GetNoteReferencePar(index) : lastMain;
    } else if (story == stEndnotes) {
        const bool atDocumentEnd = SectionIndex.First()->Endnotes.Position == npEndOfDocument;
        index = (atDocumentEnd || ViewMode != vmPrintLayout) ? lastMain : GetNoteReferencePar(index);
    } else if (story == stHeadersFooters && EditedHeaderFooter && EditedHeaderFooterPage >= 0 &&
               EditedHeaderFooterPage < Pages.Count()) {
        Integer first = 0;
        Integer last = 0;
        if (GetHeaderFooterSpan(EditedHeaderFooter, first, last) && index >= first && index <= last) {
            return GetSectionOfPage(EditedHeaderFooterPage);
        }
    }
    Integer low = 0;
    Integer high = SectionIndex.Count() - 1;
    while (low <= high) {
        const Integer middle = (low + high) / 2;
        TSection* s = SectionIndex[middle];
        if (index < s->FirstPar) {
            high = middle - 1;
        } else if (s->LastPar >= index) {
            return s;
        } else {
            low = middle + 1;
        }
    }
    return SectionIndex.Last();
}

TSection* TDoc::GetPageGroupSection(Integer index) {
    TSection* s = GetSectionOfPar(index);
    Integer at = SectionIndex.IndexOf(s);
    while (s->FirstPar != 0 && at > 0 && SectionIndex[at - 1]->Format.BreakKind == sbContinuous) {
        s = SectionIndex[--at];
    }
    return s;
}

TSection* TDoc::GetSectionOfPage(Integer page) const {
    if (Pages.Count() == 0) return SectionIndex.First();
    return GetPageBoxSection(std::min(page, Pages.Count() - 1));
}

void TDoc::GetPageExtents(TPageExtents& out) {
    UpdateSectionRanges();
    out = PageExtents;
}

void TDoc::GetCaretPageParams(TPageParams& out) {
    out = GetPageGroupSection(Caret.Par)->PageParams;
}

std::vector<TSection*> TDoc::GetSectionsInRange(const TDocRange& range) {
    std::vector<TSection*> sections{GetSectionOfPar(range.Start.Par)};
    Integer at = SectionIndex.IndexOf(sections.front());
    while (at + 1 < SectionIndex.Count() && SectionIndex[at + 1]->FirstPar <= range.End.Par) {
        sections.push_back(SectionIndex[++at]);
    }
    return sections;
}

std::vector<TSection*> TDoc::GetSectionsOfFragment(const TCompoundFragment& fragment) {
    std::vector<TSection*> sections;
    for (Integer i = 0; i < fragment.GetCount(); ++i) {
        for (TSection* s : GetSectionsInRange(*fragment.GetItem(i))) {
            if (std::find(sections.begin(), sections.end(), s) == sections.end()) sections.push_back(s);
        }
    }
    std::sort(sections.begin(), sections.end(), CompareSectionsByFirstPar);
    return sections;
}

void TDoc::ExpandRangeToPageGroups(const TDocRange& range, TDocRange& out) {
    out = range;
    out.Start.Par = GetPageGroupSection(range.Start.Par)->FirstPar;
    out.Start.Offset = 0;
    Integer at = SectionIndex.IndexOf(GetSectionOfPar(range.End.Par));
    while (SectionIndex[at]->Format.BreakKind == sbContinuous && at + 1 < SectionIndex.Count()) ++at;
    out.End.Par = SectionIndex[at]->LastPar;
    out.End.Offset = Pars[out.End.Par]->Codes.Size();
}

void TDoc::GetApplyToChoices(Byte kind, TStrings& strings, Byte& choice) {
    strings.Clear();
    const auto offer = [&strings](Byte n) {
        for (Integer i = 0; i < strings.Count(); ++i) {
            if (reinterpret_cast<std::intptr_t>(strings.GetObject(i)) == n) return;
        }
        strings.AddObject(applyToTexts[n], reinterpret_cast<void*>(static_cast<std::intptr_t>(n)));
    };
    UpdateSectionRanges();
    const bool severalSections = Sections.Count() > 1;
    const bool hasSelection = !Selection->IsEmpty();
    const Integer lastMain = StoryCounts[stMain] - 1;
    // The place before the last paragraph mark of the main text.
    const Integer lastMainEnd = Pars[lastMain]->Codes.Size() - 1;
    if (hasSelection) {
        const TDocRange& first = *Selection->GetItem(0);
        const Integer story = GetStoryOfPar(first.Start.Par);
        const bool inNotes = story == stFootnotes || story == stEndnotes;
        const auto offerText = [&] {
            if (!inNotes) offer(atSelectedText);
        };
        const auto offerSections = [&] {
            if (!inNotes) offer(atSelectedSections);
        };
        if (EditedHeaderFooter) {
            offer(atThisSection);
        } else if (Selection->GetCount() > 1) {
            if (kind == 1 || kind == 2) {
                if (severalSections) offerSections();
                offerText();
            }
        } else {
            const bool wholeMainText = first.Start.Par == 0 && first.Start.Offset == 0 &&
                                       first.End.Par >= lastMain && first.End.Offset >= lastMainEnd;
            if (severalSections) {
                if (GetSectionOfPar(first.Start.Par) == GetSectionOfPar(first.End.Par)) {
                    offerText();
                    offer(atThisSection);
                } else {
                    offerSections();
                    if (!wholeMainText) offerText();
                }
            } else if (!wholeMainText) {
                offerText();
            }
        }
        offer(atWholeDocument);
    } else {
        if (severalSections) offer(atThisSection);
        offer(atWholeDocument);
        const bool atStart = Caret.Par == 0 && Caret.Offset == 0;
        const bool atEnd = Caret.Par == lastMain && Caret.Offset >= lastMainEnd;
        if (!EditedHeaderFooter && !atStart && !atEnd) offer(atThisPointForward);
    }
    if (choice == 255 || (choice == atWholeDocument && (hasSelection || severalSections))) {
        choice = static_cast<Byte>(reinterpret_cast<std::intptr_t>(strings.GetObject(0)));
    }
}

bool TDoc::GetHeaderFooterSpan(const TField* object, Integer& first, Integer& last) const {
    if (!object || object->Handle() == 0) return false;
    const Integer storyFirst = GetStoryFirstPar(stHeadersFooters);
    const Integer storyEnd = storyFirst + StoryCounts[stHeadersFooters];
    for (Integer i = storyFirst; i < storyEnd; ++i) {
        if (!HasMarker(*Pars[i], tcOpenObject, object->Handle())) continue;
        first = i;
        for (Integer j = i; j < storyEnd; ++j) {
            if (HasMarker(*Pars[j], tcCloseObject, object->Handle())) {
                last = j;
                return true;
            }
        }
        last = storyEnd - 1;
        return true;
    }
    return false;
}

TField* TDoc::AddHeaderFooterStory(TSection* section, int hf) {
    if (section->HeaderFooters[hf]) return section->HeaderFooters[hf];
    const bool footer = hf == hfEvenFooter || hf == hfOddFooter || hf == hfFirstFooter;
    const Integer builtIn = footer ? bsFooter : bsHeader;
    Integer style = Styles->IndexOfBuiltIn(builtIn);
    if (style < 0 && StyleManager) {
        const TStyleList& defaults = StyleManager->DefaultStyles();
        TImportStylesInfo info(&defaults);
        info.Chosen = {defaults.IndexOfBuiltIn(builtIn)};
        if (info.Chosen[0] >= 0 && Styles->ImportStyles(info, false)) style = Styles->IndexOfBuiltIn(builtIn);
    }

    TField* object = AddField(std::make_unique<TField>(fkHeaderFooter, 0));
    const Cardinal handle = object->Handle();

    TPar* par = AcquirePar(this);
    par->Format = DefaultParFormat;
    if (style >= 0) par->Format[psStyle] = style;
    AppendContentTag(par->Content, tcOpenObject, handle);
    AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
    AppendContentTag(par->Content, tcCloseObject, handle);
    par->Codes.AppendByte(ccParEnd);
    par->Index = Pars.Count();
    Pars.Add(par);
    ++StoryCounts[stHeadersFooters];
    section->HeaderFooters[hf] = object;
    return object;
}

void TDoc::RemoveHeaderFooterStory(TSection* section, int hf) {
    TField* object = section->HeaderFooters[hf];
    if (!object) return;
    Integer first = 0;
    Integer last = -1;
    if (GetHeaderFooterSpan(object, first, last)) {
        for (Integer i = last; i >= first; --i) {
            ReleasePar(Pars[i]);
            Pars.Delete(i);
        }
        StoryCounts[stHeadersFooters] -= last - first + 1;
        for (Integer i = first; i < Pars.Count(); ++i) Pars[i]->Index = i;
    }
    if (EditedHeaderFooter == object) EditedHeaderFooter = nullptr;
    section->HeaderFooters[hf] = nullptr;
    FreeField(object);
}

void TDoc::ToggleHeaderFooterEditing(TField* object, Integer page, const TDocPosition* caret) {
    if (EditedHeaderFooter) {
        PushStateFlagOn(sfNoSelectionRepaint);
        CollapseSelectionAt(Caret);
        PopStateFlag();
        EditedHeaderFooter = nullptr;
        SpellCheckState = 5;
        CollapseSelectionAt(caret ? *caret : CaretBeforeHeaderFooter);
        InvalidateWindow();
        RequestUIUpdate();
        return;
    }
    CaretBeforeHeaderFooter = Caret;
    SetPrintPreview(false);
    SetViewMode(vmPrintLayout);
    UpdateSectionRanges();
    BeginSensitiveOperation();
    TSection* first = SectionIndex.First();
    for (int hf = 0; hf < HeaderFooterCount; ++hf) AddHeaderFooterStory(first, hf);
    EndSensitiveOperation();
    SetEditedHeaderFooter(object, page);
}

void TDoc::SetEditedHeaderFooter(TField* object, Integer page) {
    PushStateFlagOn(sfNoSelectionRepaint);
    PushStateFlagOn(sfStoreScrollOnly);
    CollapseSelectionAt(Caret);
    EditedHeaderFooter = object ? object : GetPageHeaderObject(page);
    EditedHeaderFooterPage = page;
    SpellCheckState = 5;
    RequestSpotlightRecentre();
    Integer firstPar = 0;
    Integer lastPar = 0;
    if (GetHeaderFooterSpan(EditedHeaderFooter, firstPar, lastPar)) {
        TDocPosition start;
        MakeDocPosition(firstPar, 0, start);
        CollapseSelectionAt(start);
    }
    PopStateFlags(2);
    InvalidateWindow();
}

void TDoc::CollapseSelectionAt(const TDocPosition& pos) {
    Caret = pos;
    Anchor = pos;
    Selection->SetSingleRange(pos.Par, pos.Offset, pos.Par, pos.Offset);
}

void TDoc::GetSelectionSectFormat(TSectionFormat& out) {
    if (Selection->IsEmpty()) {
        out = GetSectionOfPar(Caret.Par)->Format;
        return;
    }
    out = GetSectionOfPar(Selection->GetItem(0)->Start.Par)->Format;
    const auto merge = [&out](const TSectionFormat& f) {
        const bool sameColumns = out.ColumnCount == f.ColumnCount && out.ColumnSpacing == f.ColumnSpacing &&
                                 std::equal(std::begin(out.Columns), std::end(out.Columns), std::begin(f.Columns));
        if (!sameColumns) out.ColumnCount = UndefinedAttr;
        if (out.LineBetween != f.LineBetween) out.LineBetween = UndefinedAttr;
        if (out.EqualColumns != f.EqualColumns) out.EqualColumns = UndefinedAttr;
    };
    for (Integer i = 0; i < Selection->GetCount(); ++i) {
        const TDocRange& range = *Selection->GetItem(i);
        if (GetStoryOfPar(range.Start.Par) == stMain) {
            for (const TSection* s : GetSectionsInRange(range)) merge(s->Format);
        } else {
            merge(GetSectionOfPar(range.Start.Par)->Format);
        }
    }
}

AnsiString TDoc::MakeNewDocumentName() {
    const AnsiString folder = GetDefaultDocFolder(Options);
    const char* ext = FormatIndex < std::size(formatExtensions) ? formatExtensions[FormatIndex] : "rtf";
    Integer& counter = Options.Internal.NewDocIndex;
    for (Integer attempt = 1;; ++attempt) {
        if (counter < 1 || counter > 99) counter = 1;
        std::string digits = attempt >= 100 ? std::to_string(attempt) : std::to_string(counter);
        if (digits.size() < 2) digits.insert(0, "0");
        counter = counter % 99 + 1;
        const AnsiString path = folder + "Doc" + digits + "." + ext;
        // A name that an open document or a file already has would make
        // saving the new document overwrite it.
        if (!IsDocumentOpen(path) && !FileExists(path)) return path;
    }
}

bool TDoc::IsTemplateFile() const {
    return !Flag(sfUntitled) && IsTemplatePath(FileName);
}

void TDoc::InitNewDocument() {
    const WideString user = AnsiToWideCP(Options.General.UsrName, CP_ACP);
    Props.Author = user;
    Props.LastAuthor = user;
    Props.CreationTime = Now();
    Props.ModificationTime = Props.CreationTime;
    for (Byte n : std::initializer_list<Byte>{sfStoreScrollOnly, sfNoArrangeControls, sfNoZoomRepaint, sfNoWindowWork, sfNoScrollToCaret}) {
        SetFlag(n, true);
    }
    SetFlag(sfRecreateCaret, false);
    SetFlag(24, false);
    TPar& first = *Pars[0];
    if (first.Content.Size() == 0) {
        AppendContentTag(first.Content, csSize, 20);
        AppendContentTag(first.Content, tcSpecialChar, ccParEnd);
        first.Codes.Clear();
        first.Codes.AppendByte(ccParEnd);
    }
    ResetPagination();
    if (StyleManager) StyleManager->EnsureNormalStyle(*Styles);
    for (Byte n : std::initializer_list<Byte>{sfInitialised, sfRecreateCaret, 37, 6, sfUntitled, 53}) SetFlag(n, true);
    for (Byte n : std::initializer_list<Byte>{sfStoreScrollOnly, sfNoArrangeControls, sfNoZoomRepaint, sfNoWindowWork, sfNoScrollToCaret}) {
        SetFlag(n, false);
    }
}

void SanitizeTitleText(AnsiString& text, bool allowFileNameChars) {
    for (char& c : text) {
        const Byte b = static_cast<Byte>(c);
        if (b < 32 || (!allowFileNameChars && FileNameUnsafeChars[b])) c = ' ';
    }
    const auto notBlank = [](char c) { return static_cast<Byte>(c) > ' '; };
    const auto begin = std::find_if(text.begin(), text.end(), notBlank);
    const auto end = std::find_if(text.rbegin(), text.rend(), notBlank).base();
    text = begin < end ? AnsiString(begin, end) : AnsiString();
}

int CompareIndexEntryTexts(const WideString& a, const WideString& b) {
    std::size_t pa = 0;
    std::size_t pb = 0;
    for (;;) {
        const bool aEnded = pa > a.size();
        const bool bEnded = pb > b.size();
        if (aEnded || bEnded) return aEnded == bEnded ? 0 : (aEnded ? -1 : 1);
        const std::size_t ea = std::min(a.find(u':', pa), a.size());
        const std::size_t eb = std::min(b.find(u':', pb), b.size());
        const WideChar* sa = a.data() + pa;
        const WideChar* sb = b.data() + pb;
        const int la = static_cast<int>(ea - pa);
        const int lb = static_cast<int>(eb - pb);
        int r = CompareStringW(LOCALE_USER_DEFAULT, SORT_STRINGSORT | NORM_IGNORECASE, sa, la, sb, lb);
        if (r == CSTR_EQUAL) r = CompareStringW(LOCALE_USER_DEFAULT, SORT_STRINGSORT, sa, la, sb, lb);
        if (r != CSTR_EQUAL) return r == CSTR_LESS_THAN ? -1 : 1;
        pa = ea + 1;
        pb = eb + 1;
    }
}

bool CompareListItemKeys(const Cardinal* a, const Cardinal* b) { return a[1] < b[1]; }

AnsiString TDoc::GetTitleFromText(const AnsiString& defaultText, bool forTitle) const {
    WideString sentence;
    const Integer lastMain = GetStoryLastPar(stMain);
    for (Integer i = 0; i <= lastMain; ++i) {
        const TPar& par = *Pars[i];
        const Byte* codes = par.Codes.Data();
        Integer first = -1;
        for (Integer k = 0; k < par.Codes.Size() && first < 0; ++k) {
            if (codes[k] > ' ' || (codes[k] == ccWideChar && GetCharW(i, k) > u' ')) first = k;
        }
        if (first < 0) continue;
        TDocPosition pos;
        MakeDocPosition(i, first, pos);
        sentence = GetRangeTextW(GetSentenceAt(pos), gtBlanks);
        // Blanks and sentence punctuation at the end do not belong in a title.
        while (!sentence.empty() &&
               (sentence.back() <= u' ' || (sentence.back() < 256 && SentenceEndChars[sentence.back()]))) {
            sentence.pop_back();
        }
        break;
    }
    AnsiString text = WideToUtf8(sentence);
    SanitizeTitleText(text, forTitle);
    if (text.empty()) return defaultText;
    if (!forTitle) {
        WideString name = Utf8ToWide(text);
        if (name.size() > 100) {
            name.resize(100);
            // Never end on the first half of a surrogate pair.
            if (name.back() >= 0xD800 && name.back() < 0xDC00) name.pop_back();
        }
        text = WideToUtf8(name);
        SanitizeTitleText(text, false);
        const std::size_t dot = defaultText.find_last_of('.');
        const std::size_t slash = defaultText.find_last_of(PathDelim);
        if (dot != AnsiString::npos && (slash == AnsiString::npos || dot > slash)) text += defaultText.substr(dot);
    }
    return text;
}
