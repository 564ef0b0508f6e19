// The clip documents: the Rizuda Zida and the scratch copies of a
// selection. Content travels between documents as RTF in memory, written by
// the RTF writer and read by the paste, so that a copy keeps what a copy
// through the clipboard keeps.

#include "panels/ClippyBank.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "document/model/CompoundFragment.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/Document.h"
#include "foundation/styles/FormatRecords.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/paste/PasteData.h"
#include "document/model/Section.h"
#include "document/model/TemplateDoc.h"
#include "document/model/tables/TableEditing.h"
#include "document/model/DocSavingOptions.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/system/Memory.h"
#include "foundation/text/CodePages.h"
#include "platform/sys/Files.h"

namespace {

constexpr Byte ParagraphEndCode = 13;
// The kind of the operation that empties the bank: "delete text".
constexpr Byte okDeleteText = 20;

// The range of the main text; with the final paragraph mark or without it.
TDocRange MainText(TDoc& doc, bool withFinalMark) {
    const Integer last = std::max<Integer>(doc.StoryCounts[stMain] - 1, 0);
    const Integer length = doc.GetParLength(last);
    TDocRange range;
    MakeDocRange(0, 0, last, withFinalMark ? length : std::max<Integer>(length - 1, 0), range);
    return range;
}

bool LoadRtf(TDoc& doc, const TMemory& rtf) {
    AnsiString message;
    TDocOpeningOptions opening;
    opening.Source = dsMemory;
    opening.Format = fiRtf;
    opening.Data = rtf.Data();
    opening.DataSize = static_cast<Cardinal>(rtf.Size());
    return doc.Load(opening, SilentLoadPrompts(message));
}

// Pastes RTF at the document's caret, leaving its selection.
void PasteRtfAtCaret(TDoc& doc, const TMemory& rtf) {
    TPasteData data;
    data.Source = psRtfMemory;
    data.RtfData = &rtf;
    data.Flags = pfAtCaret | pfNotWholeWords;
    doc.PerformOperation(otPaste, {&data});
}

void TypeParagraphEnd(TDoc& doc) {
    TMemory text;
    text.AppendByte(ParagraphEndCode);
    Word flags = 0;
    doc.PerformOperation(otInsertTypedText, {&text, &flags});
}

void CaretToEnd(TDoc& doc) {
    const Integer last = doc.StoryCounts[stMain] - 1;
    const Integer offset = std::max<Integer>(doc.GetParLength(last) - 1, 0);
    doc.Select(last, offset, last, offset, 0);
    MakeDocPosition(last, offset, doc.Caret);
}

// Each range in turn, those of a multiple selection each in a paragraph of
// its own; every line of a column block, an empty one too, is one.
void GatherRanges(TDoc& source, TDoc& gathered) {
    const TCompoundFragment& selection = *source.Selection;
    const bool multiple = selection.GetCount() > 1;
    const bool block = selection.ColumnBlock && multiple;
    for (Integer i = 0; i < selection.GetCount(); ++i) {
        const TDocRange range = *selection.GetItem(i);
        if (block && i > 0) TypeParagraphEnd(gathered);
        if (IsDocRangeEmpty(range)) continue;
        // A table paragraph's own range alone ends a row: nothing to copy.
        if (range.Start.Par == range.End.Par && source.IsRowEndPar(range.Start.Par)) continue;
        if (multiple && !block && gathered.Caret.Offset > 0) TypeParagraphEnd(gathered);
        TMemory rtf;
        if (!WriteRangeRtf(source, range, rtf)) continue;
        PasteRtfAtCaret(gathered, rtf);
        CaretToEnd(gathered);
    }
}

// Whole columns: the table is copied whole, then the copy's cells that
// match no selected cell (by row and cell index) are deleted, so that only
// the selected columns are left.
void GatherColumns(TDoc& source, TDoc& gathered) {
    const Integer at = source.Selection->GetItem(0)->Start.Par;
    TDocRange table{};
    if (!source.GetTableRange(at, table)) return;
    const std::vector<TTableRowSpan> rows = GetTableRowSpans(source, at);
    std::set<std::pair<size_t, size_t>> selected;
    for (const TCellSpan& cell : GetSelectedCells(source))
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].Cells.size(); ++c)
                if (rows[r].Cells[c].First == cell.First) selected.insert({r, c});
    TDocRange whole;
    MakeDocRange(table.Start.Par, 0, table.End.Par, source.GetParLength(table.End.Par), whole);
    TMemory rtf;
    if (!WriteRangeRtf(source, whole, rtf)) return;
    PasteRtfAtCaret(gathered, rtf);
    const std::vector<TTableRowSpan> copy = GetContentRowSpans(gathered);
    TPooledFragment others;
    bool any = false;
    for (size_t r = 0; r < copy.size(); ++r) {
        for (size_t c = 0; c < copy[r].Cells.size(); ++c) {
            if (selected.count({r, c}) != 0) continue;
            const TCellSpan& cell = copy[r].Cells[c];
            TDocRange range;
            MakeDocRange(cell.First, 0, cell.Last, gathered.GetParLength(cell.Last), range);
            if (any) others->InsertItem(others->GetCount(), range);
            else *others->GetItem(0) = range;
            any = true;
        }
    }
    if (any) {
        gathered.Selection->Assign(*others);
        Byte mode = dtcShiftLeft;
        gathered.PerformOperation(otDeleteTableCells, {&mode});
    }
    CaretToEnd(gathered);
}

// The source's selected floating shapes, written alone at the places the
// layout gave them on their pages, anchored at the start of the gathered
// text.
void GatherShapes(TDoc& source, TDoc& gathered) {
    source.Paginate(0, 0x7FFFFFFF);
    TMemory rtf;
    TDocSavingOptions saving;
    saving.Target = svMemory;
    saving.Memory = &rtf;
    saving.Range = MainText(source, true);
    saving.Format = fiRtf;
    saving.Options = soCopy | soSelectedShapes;
    if (source.WriteDocument(saving) != 0 || rtf.Size() == 0) return;
    gathered.Select(0, 0, 0, 0, 0);
    MakeDocPosition(0, 0, gathered.Caret);
    PasteRtfAtCaret(gathered, rtf);
}

// The emptied bank's page setup, paragraph format and character format
// become the template's: its first section's, first paragraph's and first
// character's. The paragraph keeps the bank's styles, taking the
// template's style where the bank has one of that name, else the normal
// one, and no list.
void RestoreTemplateFormats(TDoc& doc, TDoc& model) {
    model.UpdateSectionRanges();
    doc.UpdateSectionRanges();
    const TDocRange all = MainText(doc, true);
    if (model.Sections.Count() > 0) {
        doc.ChangePageParams(model.Sections[0]->PageParams, all);
        doc.FormatSections(all, model.Sections[0]->Format);
    }
    if (model.StoryCounts[stMain] == 0) return;
    TParFormat parFormat = model.Par(0)->Format;
    const Integer style = parFormat[psStyle];
    const bool known = model.Styles && style >= 0 && style < model.Styles->Count();
    const Integer own = known && doc.Styles ? doc.Styles->IndexOfName(model.Styles->Get(style)->StoredName) : -1;
    parFormat[psStyle] = own >= 0 ? own : 0;
    for (const int slot : {psTabTable, psTableLevel, psCollapsed}) parFormat[slot] = UndefinedAttr;
    parFormat[psList] = 0;
    parFormat[psListLevel] = 0;
    doc.FormatParagraphs(nullptr, &all, parFormat);
    TCharFormat charFormat;
    model.GetCharFormatAtPos(0, 0, charFormat);
    doc.FormatFont(nullptr, &all, 0, charFormat);
}

}  // namespace

AnsiString GetClippyBankFileName() { return GetAppFolder(4) + "Rizuda Zida.rtf"; }

TClippyBank::TClippyBank(TDoc* source) {
    if (!source) {
        clipDoc_ = MakeFromTemplate();
    } else {
        clipDoc_ = std::make_unique<TDoc>(true);
        clipDoc_->InitNewDocument();
        const Integer at = source->HasSelection() ? source->Selection->GetItem(0)->Start.Par : source->Caret.Par;
        source->UpdateSectionRanges();
        if (TSection* section = source->GetSectionOfPar(at)) {
            TPageParams params = section->PageParams;
            TDocRange all = MainText(*clipDoc_, true);
            clipDoc_->PerformOperation(otChangePageParams, {&params, &all});
        }
    }
    Mark(*clipDoc_);
}

TClippyBank::~TClippyBank() = default;

std::unique_ptr<TDoc> TClippyBank::MakeFromTemplate() {
    auto doc = std::make_unique<TDoc>(true);
    TMemory rtf;
    {
        TTemplateDoc model = doc->OpenTemplate(ClippyBankTemplateName);
        if (model) WriteRangeRtf(*model.Doc, MainText(*model.Doc, true), rtf);
    }
    if (rtf.Size() == 0 || !LoadRtf(*doc, rtf)) {
        doc = std::make_unique<TDoc>(true);
        doc->InitNewDocument();
    }
    return doc;
}

void TClippyBank::Mark(TDoc& doc) {
    doc.FileName = GetClippyBankFileName();
    doc.FormatIndex = fiRtf;
    doc.SetFlag(sfUntitled, false);
    doc.SetModified(false);
}

std::unique_ptr<TClippyBank> TClippyBank::LoadClippyBank() {
    const AnsiString file = GetClippyBankFileName();
    if (FileExists(file)) {
        auto doc = std::make_unique<TDoc>(true);
        // Set before the load, which then keeps the caret the file stores.
        doc->SetFlag(sfRizudaZida, true);
        AnsiString message;
        TDocOpeningOptions opening;
        opening.Source = dsFile;
        opening.Format = fiDetect;
        opening.FileName = file;
        if (doc->Load(opening, SilentLoadPrompts(message))) {
            if (doc->StoryCounts[stMain] == 0 || doc->GetParLength(0) == 0) doc->InitNewDocument();
            Mark(*doc);
            return std::unique_ptr<TClippyBank>(new TClippyBank(std::move(doc)));
        }
    }
    auto bank = std::make_unique<TClippyBank>(nullptr);
    bank->ClipDoc().SetFlag(sfRizudaZida, true);
    return bank;
}

TClippyBank::TClippyBank(std::unique_ptr<TDoc> doc) : clipDoc_(std::move(doc)) {}

TDocRange TClippyBank::ContentRange() const { return MainText(*clipDoc_, false); }

bool TClippyBank::IsEmpty() const {
    return clipDoc_->StoryCounts[stMain] <= 1 && clipDoc_->GetParLength(0) <= 1;
}

bool TClippyBank::HasContent() const {
    if (!IsEmpty()) return true;
    return clipDoc_->Par(0)->Format[psList] != 0 || clipDoc_->BookmarkNames.Count() > 0 ||
           clipDoc_->Shapes.Count() > 0;
}

void TClippyBank::PrepareAppend() {
    CaretToEnd(*clipDoc_);
    const Integer last = clipDoc_->StoryCounts[stMain] - 1;
    appendAfterMark_ = clipDoc_->GetParLength(last) > 1;
    if (appendAfterMark_) TypeParagraphEnd(*clipDoc_);
}

bool TClippyBank::CaretAtEnd() const {
    const Integer last = clipDoc_->StoryCounts[stMain] - 1;
    return clipDoc_->Caret.Par == last && clipDoc_->Caret.Offset >= clipDoc_->GetParLength(last) - 1;
}

void TClippyBank::MoveCaretToEnd() { CaretToEnd(*clipDoc_); }

void TClippyBank::InsertParagraphEnd() { TypeParagraphEnd(*clipDoc_); }

void TClippyBank::ApplyNewDocumentStyle(bool plainText) {
    TCharFormat charFormat = UndefinedCharFormat;
    TParFormat parFormat = UndefinedParFormat;
    {
        // The template a new document of that format starts from.
        TDoc probe(true);
        probe.FormatIndex = plainText ? fiText : fiRtf;
        const TTemplateDoc model = probe.OpenTemplate(AnsiString());
        if (!model || !model.Doc->Styles || model.Doc->Styles->Count() == 0) return;
        model.Doc->Styles->Get(0)->GetEffectiveFormats(&charFormat, &parFormat, 0);
    }
    // Slots that name the template's own objects (its styles, lists and
    // tab tables) or the table structure stay as the bank has them.
    for (const int slot : {psStyle, psTabTable, psList, psListLevel, psTableLevel, psCollapsed})
        parFormat[slot] = UndefinedAttr;
    // The selection, else the caret's paragraph and typing format.
    TDocRange caret{clipDoc_->Caret, clipDoc_->Caret};
    TDocRange* range = clipDoc_->HasSelection() ? nullptr : &caret;
    Byte flags = 0;
    clipDoc_->PerformOperation(otFormatFont, {nullptr, range, &charFormat, &flags});
    clipDoc_->PerformOperation(otFormatParagraphs, {nullptr, range, &parFormat});
}

void TClippyBank::AppendSelection(TDoc& source) {
    const bool afterMark = appendAfterMark_;
    appendAfterMark_ = false;
    const bool text = source.HasSelection();
    const bool shapes = source.SelectedShapes.Count() > 0;
    if (!text && !shapes) return;
    // The ranges and the shapes are gathered in an intermediate document
    // first, so that the bank gets them in one paste.
    TDoc gathered(true);
    gathered.InitNewDocument();
    if (text) {
        const TCompoundFragment& selection = *source.Selection;
        if (source.IsCellSelection(selection) && source.GetTableSelectionKind() == 1) GatherColumns(source, gathered);
        else GatherRanges(source, gathered);
    }
    if (shapes) GatherShapes(source, gathered);
    // The final paragraph mark stays behind unless it is the one that
    // anchors the shapes.
    const TDocRange all = MainText(gathered, shapes && gathered.StoryCounts[stMain] == 1);
    TMemory rtf;
    if (IsDocRangeEmpty(all) || !WriteRangeRtf(gathered, all, rtf)) return;
    PasteRtfAtCaret(*clipDoc_, rtf);
    // The paragraph the append starts goes with it.
    if (afterMark) clipDoc_->ChainFollowUp();
    clipDoc_->SetModified(true);
}

std::unique_ptr<TDoc> TClippyBank::CopyOfSelection(TDoc& source) {
    TClippyBank bank(&source);
    bank.AppendSelection(source);
    return std::move(bank.clipDoc_);
}

void TClippyBank::PasteInto(TDoc& target) const {
    target.PerformOperation(otPasteClipBank, {clipDoc_.get()});
}

void TClippyBank::Empty() {
    if (!HasContent()) return;
    const std::unique_ptr<TDoc> model = MakeFromTemplate();
    TDoc& doc = *clipDoc_;
    // One step on the same document, which a shown window keeps showing
    // and which undo gives back.
    doc.RunOperation(okDeleteText, false, [&] {
        const TDocRange content = MainText(doc, false);
        if (!IsDocRangeEmpty(content)) doc.DeleteRanges(nullptr, content.Start, content.End, 0);
        RestoreTemplateFormats(doc, *model);
        TDocProps props = doc.Props;
        props.Title.clear();
        props.Subject.clear();
        props.Keywords.clear();
        props.Comments.clear();
        if (!props.Author.empty()) props.Author = Utf8ToWide(Options.General.UsrName);
        doc.ChangeDocProps(props);
    });
    if (doc.Flag(sfHeadless)) {
        // The step's post actions laid the text out; a bank without a
        // window keeps no pages or lines (the line pool may be gone before
        // the bank at exit).
        doc.FreePages();
        doc.ClearParLayouts();
    }
}

bool TClippyBank::Save() const {
    TDocSavingOptions saving;
    saving.Target = svFile;
    saving.Range = MainText(*clipDoc_, true);
    saving.Format = fiRtf;
    // Kept out of the recent files: the bank's own state is reset below.
    saving.Options = soCopy;
    if (clipDoc_->WriteDocument(saving) != 0) return false;
    clipDoc_->SetModified(false);
    return true;
}
