// The Word DOC reader: the stories besides the main text (footnotes,
// endnotes, headers and footers), bookmarks and note references.

#include <algorithm>

#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "formats/import/doc/DocReader.h"
#include "formats/import/FieldImport.h"
#include "formats/import/ImportHelpers.h"
#include "formats/import/LoadContext.h"
#include "foundation/styles/FormatUtils.h"
#include "platform/text/CodePage.h"

namespace {

// A position of a story made absolute: the story's start and a position
// read from the file add without overflowing; a sum past any text stays
// past it.
Integer StoryPosition(Integer base, Integer offset) {
    return Integer(std::clamp<Int64>(Int64(base) + offset, 0, 0x3FFFFFFF));
}

// The CPs of a PLC whose entries carry dataSize bytes each: count + 1 of
// them (none when the block is too short).
std::vector<Integer> PlcCps(const std::vector<Byte>& plc, Integer dataSize, Integer& count) {
    count = plc.size() >= 4 ? Integer((plc.size() - 4) / std::size_t(4 + dataSize)) : 0;
    std::vector<Integer> cps;
    if (plc.size() < 4) return cps;
    for (Integer i = 0; i <= count; ++i) cps.push_back(Get32(plc, 4 * Int64(i)));
    return cps;
}

// Header and footer kinds in the order of the header story's entries.
constexpr Integer HeaderOrder[HeaderFooterCount] = {hfEvenHeader, hfOddHeader, hfEvenFooter, hfOddFooter, hfFirstHeader, hfFirstFooter};

// A paragraph that holds only its end mark.
bool IsBlankPar(const TPar* par) { return par->Codes.Size() == 1 && par->Codes.Data()[0] == ccParEnd; }

}  // namespace

// --- Stories ---------------------------------------------------------------------------

Integer TDocReader::StoryLength(Integer story) const {
    static const Integer word6[] = {0x34, 0x38, 0x3C, 0x44, 0x48, 0x4C, 0x50};
    static const Integer word97[] = {0x4C, 0x50, 0x54, 0x5C, 0x60, 0x64, 0x68};
    if (story < 0 || story > dsHeaderTextBoxes) return 0;
    return std::max<Integer>(0, Fib32(word6[story], word97[story]));
}

// The sum of the lengths of the stories before it.
Integer TDocReader::StoryStart(Integer story) const {
    Int64 start = 0;
    for (Integer s = 0; s < story; ++s) start += StoryLength(s);
    return Integer(std::min<Int64>(start, 0x3FFFFFFF));
}

std::vector<WideString> TDocReader::ReadStringTable(const std::vector<Byte>& sttb) const {
    std::vector<WideString> strings;
    if (sttb.size() < 2) return strings;
    const bool wide = word97_ && Get16(sttb, 0) == 0xFFFF;
    Integer count = 0x7FFFFFFF, extra = 0;
    std::size_t at = 0;
    if (wide) {
        count = Get16(sttb, 2);
        extra = Get16(sttb, 4);
        at = 6;
    } else if (word97_) {
        count = Get16(sttb, 0);
        extra = Get16(sttb, 2);
        at = 4;
    } else {
        at = 2;
    }
    for (Integer i = 0; i < count && at < sttb.size(); ++i) {
        WideString text;
        if (wide) {
            const std::size_t length = std::size_t(Get16(sttb, Int64(at)));
            at += 2;
            if (at + 2 * length > sttb.size()) break;
            for (std::size_t k = 0; k < length; ++k) text += WideChar(Get16(sttb, Int64(at + 2 * k)));
            at += 2 * length;
        } else {
            const std::size_t length = sttb[at++];
            if (at + length > sttb.size()) break;
            text = qrv::ToWide(AnsiString(reinterpret_cast<const char*>(sttb.data() + at), length), 1252);
            at += length;
        }
        at += std::size_t(extra);
        strings.push_back(std::move(text));
    }
    return strings;
}

// --- Events: bookmarks and note references ---------------------------------------------

void TDocReader::ReadEvents() {
    events_.clear();
    // The field tables of the main text, footnotes, headers, comments,
    // endnotes and (Word 97 only) the two text-box stories.
    static const Integer fieldTable6[] = {0xD8, 0xE8, 0xE0, 0xF0, 0x1E2};
    static const Integer fieldTable97[] = {0x11A, 0x12A, 0x122, 0x132, 0x21A, 0x262, 0x272};
    for (Integer story = dsMain; story <= dsHeaderTextBoxes; ++story) {
        if (word97_) TableBlock(0, fieldTable97[story], fieldTables_[story]);
        else if (story <= dsEndnotes) TableBlock(fieldTable6[story], 0, fieldTables_[story]);
    }
    std::vector<Byte> names, starts, ends;
    TableBlock(0x100, 0x142, names);
    TableBlock(0x108, 0x14A, starts);
    TableBlock(0x110, 0x152, ends);
    bookmarkNames_ = ReadStringTable(names);
    Integer startCount = 0, endCount = 0;
    const std::vector<Integer> startCps = PlcCps(starts, 4, startCount);
    const std::vector<Integer> endCps = PlcCps(ends, 0, endCount);
    bookmarkEndOf_.assign(std::size_t(startCount), -1);
    for (Integer i = 0; i < startCount && i < Integer(bookmarkNames_.size()); ++i) {
        const Integer ibkl = Get16(starts, 4 * (Int64(startCount) + 1) + 4 * Int64(i));
        if (ibkl >= endCount) continue;
        bookmarkEndOf_[std::size_t(i)] = ibkl;
        events_.push_back({startCps[std::size_t(i)], evBookmarkStart, i});
    }
    for (Integer j = 0; j < endCount; ++j) events_.push_back({endCps[std::size_t(j)], evBookmarkEnd, j});
    for (int k = 0; k < 2; ++k) {
        std::vector<Byte> refs;
        if (k == 0) TableBlock(0x68, 0xAA, refs);
        else TableBlock(0x1D2, 0x20A, refs);
        Integer count = 0;
        const std::vector<Integer> cps = PlcCps(refs, 2, count);
        noteAuto_[k].clear();
        noteRefs_[k].assign(std::size_t(count), nullptr);
        for (Integer i = 0; i < count; ++i) {
            noteAuto_[k].push_back(Get16(refs, 4 * (Int64(count) + 1) + 2 * Int64(i)));
            events_.push_back({cps[std::size_t(i)], Byte(k == 0 ? evFootnoteRef : evEndnoteRef), i});
        }
    }
    std::stable_sort(events_.begin(), events_.end(),
                     [](const TEvent& a, const TEvent& b) { return a.Cp != b.Cp ? a.Cp < b.Cp : a.Kind < b.Kind; });
}

bool TDocReader::FieldEntryAt(Integer cp, Byte& value) const {
    if (story_ < dsMain || story_ > dsHeaderTextBoxes) return false;
    const std::vector<Byte>& plc = fieldTables_[story_];
    Integer count = 0;
    const std::vector<Integer> cps = PlcCps(plc, 2, count);
    const Integer storyCp = cp - StoryStart(story_);
    for (Integer i = 0; i < count; ++i)
        if (cps[std::size_t(i)] == storyCp) {
            value = plc[4 * (std::size_t(count) + 1) + 2 * std::size_t(i) + 1];
            return true;
        }
    return false;
}

Byte TDocReader::FieldTypeAt(Integer cp) const {
    Byte type = AnyFieldType;
    return FieldEntryAt(cp, type) ? type : AnyFieldType;
}

// Everything due at or before cp, in order.
void TDocReader::ProcessEvents(Integer cp) {
    while (nextEvent_ < events_.size() && events_[nextEvent_].Cp <= cp) {
        const TEvent event = events_[nextEvent_++];
        switch (event.Kind) {
            case evBookmarkStart: BookmarkStart(event.Index); break;
            case evBookmarkEnd: BookmarkEnd(event.Index); break;
            case evFootnoteRef: NoteReference(false, event.Index); break;
            case evEndnoteRef: NoteReference(true, event.Index); break;
            default: break;
        }
    }
}

// Bookmarks of the main text and the notes (not of headers and footers).
void TDocReader::BookmarkStart(Integer index) {
    if (story_ == dsHeaders || index >= Integer(bookmarkNames_.size()) || bookmarkNames_[std::size_t(index)].empty()) return;
    if (story_ == dsMain && bookmarkNames_[std::size_t(index)] == u"_PictureBullets") {
        pictureBulletsEnd_ = bookmarkEndOf_[std::size_t(index)];
        return;
    }
    auto made = std::make_unique<TField>(fkBookmark, 0);
    made->Instruction = bookmarkNames_[std::size_t(index)];
    TField* bookmark = context_.Doc.AddField(std::move(made));
    AppendContentTag(context_.CurPar->Content, tcOpenObject, bookmark->Handle());
    context_.OpenObjects.push_back(bookmark);
    openBookmarks_.emplace_back(bookmark, bookmarkEndOf_[std::size_t(index)]);
}

// The bookmark waiting for end entry index closes: in the current
// paragraph when it has text or the bookmark began there, else at the end
// of the paragraph before.
void TDocReader::BookmarkEnd(Integer index) {
    if (index == pictureBulletsEnd_) {
        pictureBulletsEnd_ = -1;
        return;
    }
    const auto found = std::find_if(openBookmarks_.rbegin(), openBookmarks_.rend(),
                                    [&](const auto& open) { return open.second == index; });
    if (found == openBookmarks_.rend()) return;
    TField* bookmark = found->first;
    openBookmarks_.erase(std::next(found).base());
    auto& open = context_.OpenObjects;
    const auto at = std::find(open.rbegin(), open.rend(), bookmark);
    if (at == open.rend()) return;
    const bool here = context_.CurPar->Codes.Size() > 0 || IsObjectOpenedAtParStart(context_, bookmark);
    open.erase(std::next(at).base());
    TPar* before = here ? nullptr : PreviousPar();
    if (before == nullptr) {
        AppendContentTag(context_.CurPar->Content, tcCloseObject, bookmark->Handle());
        return;
    }
    TMemory tag;
    AppendContentTag(tag, tcCloseObject, bookmark->Handle());
    TMemory& content = before->Content;
    content.InsertData(tag.Data(), std::max<Integer>(0, content.Size() - ContentTagSize), tag.Size());
}

// A note reference of the main text opens here and spans one character;
// one in deleted text is left out with its note.
void TDocReader::NoteReference(bool endnote, Integer index) {
    if (story_ != dsMain || deleted_ || storyPars_ != nullptr) return;
    auto made = std::make_unique<TField>(fkNoteReference, 0);
    const int k = endnote ? 1 : 0;
    if (noteAuto_[k][std::size_t(index)] != 0) made->Flags |= ffAutoNumbered;
    made->NoteKind = endnote ? nkEndnote : nkFootnote;
    TField* reference = context_.Doc.AddField(std::move(made));
    AppendContentTag(context_.CurPar->Content, tcOpenObject, reference->Handle());
    noteRefs_[k][std::size_t(index)] = reference;
    referenceToClose_ = reference;
}

// --- Reading a story aside -------------------------------------------------------------

void TDocReader::NewPar() {
    if (storyPars_ == nullptr) {
        context_.AppendPar(DefaultParFormat);
        return;
    }
    TPar* par = AcquirePar(&context_.Doc);
    par->Format = DefaultParFormat;
    storyPars_->push_back(par);
    context_.CurPar = par;
}

TPar* TDocReader::PreviousPar() const {
    if (storyPars_ != nullptr) return storyPars_->size() >= 2 ? (*storyPars_)[storyPars_->size() - 2] : nullptr;
    const TDoc& doc = context_.Doc;
    return doc.ParCount() >= 2 ? doc.Par(doc.ParCount() - 2) : nullptr;
}

void TDocReader::ReadAside(Integer cpStart, Integer cpEnd, std::vector<TPar*>& pars) {
    TPar* const savedPar = context_.CurPar;
    std::vector<TField*> savedOpen = std::move(context_.OpenObjects);
    context_.OpenObjects.clear();
    std::vector<TFieldLevel> savedFields = std::move(fields_);
    fields_.clear();
    const bool savedTable = inTable_, savedRowEnd = rowEnd_;
    const Integer savedCells = cellsInRow_;
    storyPars_ = &pars;
    cellsInRow_ = 0;
    emitted_ = DefaultCharFormat;
    NewPar();
    try {
        ReadRange(cpStart, cpEnd);
        CloseOpenObjects(context_);
    } catch (...) {
        for (TPar* par : pars) ReleasePar(par);
        pars.clear();
        storyPars_ = nullptr;
        throw;
    }
    storyPars_ = nullptr;
    // The paragraph begun after the story's last mark.
    if (!pars.empty() && pars.back()->Codes.Size() == 0 && pars.size() > 1) {
        ReleasePar(pars.back());
        pars.pop_back();
    }
    // A story cut short still ends with a paragraph mark.
    if (!pars.empty()) {
        TPar* last = pars.back();
        const Byte code = last->Codes.Size() > 0 ? last->Codes.Data()[last->Codes.Size() - 1] : 0;
        if (code != ccParEnd && code != ccCellEnd && code != ccRowEnd) {
            if (last->Codes.Size() == 0) {
                last->Content.AppendByte(' ');
                last->Codes.AppendByte(' ');
            }
            AppendContentTag(last->Content, tcSpecialChar, ccParEnd);
            last->Codes.AppendByte(ccParEnd);
        }
    }
    context_.CurPar = savedPar;
    context_.OpenObjects = std::move(savedOpen);
    fields_ = std::move(savedFields);
    inTable_ = savedTable;
    rowEnd_ = savedRowEnd;
    cellsInRow_ = savedCells;
}

// Each note's text, from its entry in the note-text table to the next,
// enclosed by its note text object and linked with its reference.
void TDocReader::ReadNotes(bool endnote) {
    const int k = endnote ? 1 : 0;
    if (noteRefs_[k].empty()) return;
    std::vector<Byte> texts;
    if (endnote) TableBlock(0x1DA, 0x212, texts);
    else TableBlock(0x70, 0xB2, texts);
    const Integer story = endnote ? dsEndnotes : dsFootnotes;
    const Integer base = StoryStart(story), length = StoryLength(story);
    Integer count = 0;
    const std::vector<Integer> cps = PlcCps(texts, 0, count);
    story_ = story;
    TDoc& doc = context_.Doc;
    for (Integer j = 0; j < count && j < Integer(noteRefs_[k].size()); ++j) {
        TField* reference = noteRefs_[k][std::size_t(j)];
        if (reference == nullptr) continue;
        const Integer from = std::clamp<Integer>(cps[std::size_t(j)], 0, length);
        // The story's last character is the mark that ends every story.
        const Integer to = std::clamp<Integer>(cps[std::size_t(j) + 1], from, std::max<Integer>(length - 1, from));
        std::vector<TPar*> pars;
        ReadAside(StoryPosition(base, from), StoryPosition(base, to), pars);
        if (pars.empty() || (pars.size() == 1 && pars[0]->Codes.Size() == 0)) {
            for (TPar* par : pars) ReleasePar(par);
            pars.clear();
            TPar* blank = AcquirePar(&doc);
            blank->Format = DefaultParFormat;
            blank->Content.AppendByte(' ');
            blank->Codes.AppendByte(' ');
            AppendContentTag(blank->Content, tcSpecialChar, ccParEnd);
            blank->Codes.AppendByte(ccParEnd);
            pars.push_back(blank);
        }
        TField* note = doc.AddField(std::make_unique<TField>(fkNoteText, 0));
        note->NoteKind = endnote ? nkEndnote : nkFootnote;
        note->Reference = reference;
        reference->Note = note;
        EncloseStory(pars, *note);
        std::vector<TPar*>& target = endnote ? context_.EndnotePars : context_.FootnotePars;
        target.insert(target.end(), pars.begin(), pars.end());
    }
    story_ = dsMain;
}

// The header story: six entries of note separators, then six per section
// (even and odd header, even and odd footer, first-page header and
// footer); an entry whose story is empty leaves the slot free.
// Word 6/95 files list only the stories that exist; the table becomes six
// entries for the note separators and six per section, an empty story (the
// next entry's position) standing for each missing one. Which exist say the
// presence bits of the document properties and of each section.
std::vector<Integer> TDocReader::WidenWord6Headers(const std::vector<Integer>& cps) const {
    if (cps.empty()) return cps;
    std::vector<Integer> wide;
    std::size_t next = 0;
    const auto take = [&](Integer bits) {
        for (Integer kind = 0; kind < HeaderFooterCount; ++kind) {
            const Integer at = cps[std::min(next, cps.size() - 1)];
            wide.push_back(at);
            if ((bits & (1 << kind)) && next + 1 < cps.size()) ++next;
        }
    };
    std::vector<Byte> dop;
    TableBlock(0x150, 0x192, dop);
    take(dop.size() > 1 ? dop[1] & 0xE0 : 0);
    for (std::size_t section = 0; section < sectionSepx_.size(); ++section) take(Word6HeaderBits(section));
    wide.insert(wide.end(), cps.begin() + Int64(std::min(next, cps.size() - 1)), cps.end());
    return wide;
}

void TDocReader::ReadHeaders() {
    const Integer length = StoryLength(dsHeaders);
    if (length == 0) return;
    std::vector<Byte> plc;
    TableBlock(0xB0, 0xF2, plc);
    std::vector<Integer> cps;
    for (std::size_t at = 0; at + 4 <= plc.size(); at += 4) cps.push_back(std::clamp<Integer>(Get32(plc, Int64(at)), 0, length));
    TDoc& doc = context_.Doc;
    if (!word97_) cps = WidenWord6Headers(cps);
    if (cps.size() < 7) return;
    if (cps[1] - cps[0] == 2) doc.NoteSeparatorFlags &= ~1;
    if (cps.size() > 4 && cps[4] - cps[3] == 2) doc.NoteSeparatorFlags &= ~2;
    const Integer base = StoryStart(dsHeaders);
    story_ = dsHeaders;
    for (std::size_t i = 6; i + 1 < cps.size(); ++i) {
        const Integer section = Integer((i - 6) / HeaderFooterCount);
        if (section >= doc.Sections.Count()) break;
        if (cps[i + 1] <= cps[i]) continue;
        std::vector<TPar*> pars;
        ReadAside(StoryPosition(base, cps[i]), StoryPosition(base, cps[i + 1]), pars);
        // Each story ends with a mark of its own after its last paragraph.
        if (pars.size() > 1 && IsBlankPar(pars.back())) {
            ReleasePar(pars.back());
            pars.pop_back();
        }
        if (pars.empty()) continue;
        TField* object = doc.AddField(std::make_unique<TField>(fkHeaderFooter, 0));
        EncloseStory(pars, *object);
        doc.Sections.Get(section)->HeaderFooters[HeaderOrder[(i - 6) % HeaderFooterCount]] = object;
        context_.HeaderFooterPars.insert(context_.HeaderFooterPars.end(), pars.begin(), pars.end());
    }
    story_ = dsMain;
}

// --- Text boxes ------------------------------------------------------------------------

TDocReader::TTextBoxes::~TTextBoxes() {
    for (auto& boxes : Boxes)
        for (auto& box : boxes)
            for (TPar* par : box) ReleasePar(par);
}

// Each text box of a text-box story is the range between two entries of
// its table, read as a story of its own with its tables as paragraphs.
void TDocReader::ReadTextBoxes() {
    if (!word97_) return;
    for (const bool header : {false, true}) {
        const Integer story = header ? dsHeaderTextBoxes : dsTextBoxes;
        const Integer length = StoryLength(story);
        if (length == 0) continue;
        std::vector<Byte> plc;
        if (header) TableBlock(0x26A, 0x26A, plc);
        else TableBlock(0x25A, 0x25A, plc);
        Integer count = 0;
        const std::vector<Integer> cps = PlcCps(plc, 22, count);
        const Integer base = StoryStart(story);
        story_ = story;
        flatTables_ = true;
        for (Integer i = 0; i < count; ++i) {
            const Integer from = std::clamp<Integer>(cps[std::size_t(i)], 0, length);
            const Integer to = std::clamp<Integer>(cps[std::size_t(i) + 1], from, length);
            std::vector<TPar*>& pars = textBoxes_.Boxes[header ? 1 : 0].emplace_back();
            if (to > from) ReadAside(StoryPosition(base, from), StoryPosition(base, to), pars);
        }
        flatTables_ = false;
        story_ = dsMain;
    }
}

// Takes the paragraphs of the main text's text box out of the list (each
// box is taken or placed once); false when there are none.
bool TDocReader::TakeTextBox(Integer index, std::vector<TPar*>& pars) {
    auto& boxes = textBoxes_.Boxes[0];
    if (index < 0 || index >= Integer(boxes.size()) || boxes[std::size_t(index)].empty()) return false;
    pars = std::move(boxes[std::size_t(index)]);
    boxes[std::size_t(index)].clear();
    return true;
}

// A text box's paragraphs flow into the text at its drawn object: the
// first continues the anchoring paragraph, the rest follow it (in the
// anchor's table when it stands in one), and the anchoring paragraph's own
// rest follows them. Each box is placed once.
void TDocReader::PlaceTextBox(bool header, Integer index) {
    auto& boxes = textBoxes_.Boxes[header ? 1 : 0];
    if (index < 0 || index >= Integer(boxes.size()) || boxes[std::size_t(index)].empty()) return;
    std::vector<TPar*> pars = std::move(boxes[std::size_t(index)]);
    boxes[std::size_t(index)].clear();
    const Integer level = inTable_ ? 1 : 0;
    for (TPar* par : pars) par->Format[psTableLevel] = level;
    TPar* holder = context_.CurPar;
    ContinueWithTextBoxPar(*holder, pars.front());
    for (std::size_t i = 1; i < pars.size(); ++i) {
        TPar* par = pars[i];
        if (storyPars_ != nullptr) {
            storyPars_->push_back(par);
        } else {
            TDoc& doc = context_.Doc;
            par->Index = doc.ParCount();
            doc.Pars.Add(par);
        }
        context_.CurPar = par;
    }
    NewPar();
    emitted_ = DefaultCharFormat;
    FlushFormats();
}
