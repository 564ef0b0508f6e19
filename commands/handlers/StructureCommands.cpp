// The commands of the edit range that act on the document's structure:
// following hyperlinks and their history, showing link targets, tables of
// contents, indexes, footnotes and endnotes. Footnote & Endnote and the
// note options run the note dialog, a new or modified table of contents
// and a new or edited hyperlink their dialogs. The dialogs that would ask for options
// first are not all there yet: the other commands run with the options
// kept from the last use ("Internal\TOC") and an index instruction without
// switches; a new index entry is marked as the Mark Index Entry dialog's
// entry point answers.

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "dialogs/DialogEntryPoints.h"
#include "dialogs/fields/HyperlinkFrm.h"
#include "dialogs/fields/IndexFrm.h"
#include "dialogs/fields/TOC.h"
#include "dialogs/fields/XEForm.h"
#include "dialogs/pages/Footnotes.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Section.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/model/formatting/SectionFormatChange.h"
#include "document/model/TemplateDoc.h"
#include "document/model/fields/TocRequest.h"
#include "document/model/fields/InsertNoteOptions.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "document/model/DocOpeningOptions.h"
#include "foundation/styles/Style.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TextCompare.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/files/ExOpenDialog.h"

namespace {

constexpr Integer cmInsertHyperlink = 4540;
constexpr Integer cmEditHyperlink = 4541;
constexpr Integer cmOpenHyperlink = 4545;
constexpr Integer cmHyperlinkBack = 4546;
constexpr Integer cmHyperlinkForward = 4547;
constexpr Integer cmDeactivateHyperlink = 4560;
constexpr Integer cmHyperlinkToUrl = 4561;
constexpr Integer cmTableOfContents = 4600;
constexpr Integer cmModifyTableOfContents = 4601;
constexpr Integer cmUpdateTableOfContents = 4620;
constexpr Integer cmUpdateTocPageNumbers = 4630;
constexpr Integer cmDeactivateTableOfContents = 4650;
constexpr Integer cmUpdateFields = 5000;
constexpr Integer cmFootnoteAndEndnote = 5050;
constexpr Integer cmInsertFootnote = 5051;
constexpr Integer cmInsertEndnote = 5052;
constexpr Integer cmConvertToFootnote = 5057;
constexpr Integer cmConvertToEndnote = 5058;
constexpr Integer cmSwapNotes = 5059;
constexpr Integer cmNoteOptions = 5074;
constexpr Integer cmIndex = 5295;
constexpr Integer cmModifyIndex = 5330;
constexpr Integer cmUpdateIndex = 5331;
constexpr Integer cmNewIndexEntry = 5300;
constexpr Integer cmNewIndexEntryAlias = 5301;
constexpr Integer cmIndexAutoMark = 5303;
constexpr Integer cmSortIndexEntriesByName = 5315;
constexpr Integer cmSortIndexEntriesByLocation = 5316;

// "Internal" flag: index entries are listed alphabetically.
constexpr Integer ifIndexEntriesByName = 0x40000;

// The built-in style the line of a first-level heading takes in a table of
// contents.
constexpr Integer Toc1Style = 19;

// The templates of the templates folder, named relative to it and in the
// locale's order, whose styles include the first-level line style: those
// the Table Of Contents dialog offers to take its line formats from.
std::vector<AnsiString> TocTemplates(TDoc& doc) {
    namespace fs = std::filesystem;
    const fs::path folder(GetDocDispatcher().GetTemplatesFolder());
    std::vector<AnsiString> names;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const AnsiString name = it->path().lexically_relative(folder).generic_string();
        const TTemplateDoc named = doc.OpenTemplate(name);
        if (named && !named.FellBack && named.Doc->Styles->IndexOfBuiltIn(Toc1Style) >= 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const AnsiString& a, const AnsiString& b) { return CompareText(a, b) < 0; });
    return names;
}

TTocRequest TocRequest(bool update) {
    TTocRequest request;
    request.Options = Options.Internal.Toc;
    if (request.Options.Levels < 1 || request.Options.Levels > 9) request.Options.Levels = 3;
    request.Update = update;
    return request;
}

// Modify Properties of the table of contents at the selection: the dialog
// opens on the options its instruction gives and, on OK, builds it again
// in its place. The remembered options stay as they were, but for where
// the formats come from, which keeps the dialog's choice.
void ModifyTableOfContents(TDoc& doc) {
    doc.CollectSelectionFields(AnyFieldType);
    if (doc.SelectionFieldLists[sflTOCs].Empty()) return;
    TField* toc = doc.SelectionFieldLists[sflTOCs].First();
    const TGenerateTOC_Options remembered = Options.Internal.Toc;
    ParseTOCInstruction(toc->Instruction, Options.Internal.Toc);
    if (ExecuteTOCDialog(&doc, TocTemplates(doc))) {
        // The table is rebuilt where it starts, whatever else is selected.
        const TDocRange range = doc.GetFieldRange(toc);
        doc.Deselect(0);
        doc.Caret = range.Start;
        TTocRequest request = TocRequest(false);
        doc.PerformOperation(otBuildTableOfContents, {&request});
    }
    const AnsiString chosenTemplate = Options.Internal.Toc.Template;
    Options.Internal.Toc = remembered;
    Options.Internal.Toc.Template = chosenTemplate;
}

void InsertNote(TDoc& doc, Byte story) {
    TInsertNote_Options options;
    options.Story = story;
    doc.PerformOperation(otInsertNote, {&options});
}

// The Footnote & Endnote dialog on the settings of the caret's section:
// Insert and Apply apply what changed to the scope chosen and keep the kind
// for the next time; Insert then inserts a note of that kind. In the
// section mode (nmSection) OK applies to the caret's section alone.
void NoteDialog(TDoc& doc, Byte mode) {
    doc.UpdateSectionRanges();
    const TSection* section = doc.GetSectionOfPar(std::clamp<Integer>(doc.Caret.Par, 0, doc.ParCount() - 1));
    TSectionFormatChange change;
    change.Part = scNotes;
    change.Footnotes = section->Footnotes;
    change.Endnotes = section->Endnotes;
    TNoteDialogData data;
    data.Note.Story = Options.Internal.NoteKind == 2 ? stEndnotes : stFootnotes;
    data.FootnoteMarkFormat = change.FootnoteMarkFormat = doc.FootnoteRefFormat;
    data.EndnoteMarkFormat = change.EndnoteMarkFormat = doc.EndnoteRefFormat;
    Byte applyTo = atWholeDocument;
    const Byte answer = ExecuteFootnoteDialog(doc, change.Footnotes, change.Endnotes, mode, data, applyTo);
    if (mode == nmSection) applyTo = atThisSection;
    if (answer == ndCancel) return;
    Options.Internal.NoteKind = data.Note.Story == stEndnotes ? 2 : 1;
    const bool changed = !(change.Footnotes == section->Footnotes) || !(change.Endnotes == section->Endnotes) ||
                         !(data.FootnoteMarkFormat == doc.FootnoteRefFormat) ||
                         !(data.EndnoteMarkFormat == doc.EndnoteRefFormat);
    if (changed) {
        change.FootnoteMarkFormat = data.FootnoteMarkFormat;
        change.EndnoteMarkFormat = data.EndnoteMarkFormat;
        doc.ApplySectionFormat(applyTo, nullptr, change);
    }
    if (answer == ndInsert) doc.PerformOperation(otInsertNote, {&data.Note});
}

// The selected notes of a list (footnotes, endnotes, both), converted.
void ConvertNotes(TDoc& doc, Integer list) {
    doc.CollectSelectionFields(AnyFieldType);
    std::vector<TField*> notes;
    for (TField* note : doc.SelectionFieldLists[list]) notes.push_back(note);
    if (!notes.empty()) doc.PerformOperation(otConvertNotes, {&notes});
}

// The document's first index in text order; nullptr when it has none.
TField* FirstIndexOf(TDoc& doc) {
    doc.UpdateFieldIndex();
    for (TField* f : doc.ObjectList)
        if (f->Kind == fkField && f->FieldType == ftINDEX) return f;
    return nullptr;
}

// Insert > Index away from the document's index: the index is selected and
// the user says whether to modify it (true, the index given back), to make
// a new one (true, nullptr) or neither (false); but for Yes the caret and
// selection go back to where they were.
bool ChooseIndexToBuild(TDoc& doc, TField*& index) {
    index = nullptr;
    TField* existing = FirstIndexOf(doc);
    if (!existing) return true;
    TPooledFragment savedSelection;
    savedSelection->Assign(*doc.Selection);
    const TDocPosition savedCaret = doc.Caret;
    const TDocRange range = doc.GetFieldRange(existing);
    doc.Select(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset, 0);
    const Word answer = ShowMessageDlg(
        "This document already contains an index.\r\rClick \"Yes\" to modify the selected index.\r\rClick \"No\" "
        "to create a new index.",
        mtConfirmation, mbYes | mbNo | mbCancel);
    if (answer == MessageDlgButtonResult(0)) {
        index = existing;
        return true;
    }
    doc.Selection->Assign(*savedSelection);
    doc.SelectionChanged();
    doc.Caret = savedCaret;
    return answer == MessageDlgButtonResult(1);
}

// Builds the index at the caret again or a new one; asking first, the
// Index dialog opens on the index at the caret, or else on the instruction
// of the last new index, which it then becomes. A new index asked for
// where the document has one already offers to modify that one instead.
void BuildIndex(TDoc& doc, bool ask, bool newIndex) {
    TField* index = doc.FindFieldAtCaret(nullptr, ftINDEX);
    if (!index && newIndex && !ChooseIndexToBuild(doc, index)) return;
    WideString instruction = index ? index->Instruction : WideString(u"INDEX");
    if (ask) {
        if (!index && !Options.Internal.IndexInstr.empty()) instruction = Options.Internal.IndexInstr;
        const TSection* section = doc.GetSectionOfPar(doc.Caret.Par);
        const Integer columns = section ? section->Format.ColumnCount : 1;
        if (!ExecuteIndexDialog(instruction, !doc.IsTablePar(doc.Caret.Par), columns)) return;
        if (!index) Options.Internal.IndexInstr = instruction;
    }
    doc.PerformOperation(otBuildIndex, {&instruction});
}

// The text without the blanks (and control codes) around it.
WideString WithoutBlanksAround(WideString text) {
    const auto blank = [](char16_t c) { return c <= u' ' || c == u'\x00A0'; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    std::size_t first = 0;
    while (first < text.size() && blank(text[first])) ++first;
    return text.substr(first);
}

// The text an index entry is made for: the selected text when it lies in
// one paragraph, else the word at the caret; without the blanks around it.
WideString IndexEntryText(const TDoc& doc) {
    if (doc.HasSelection() && doc.Selection->GetCount() == 1 &&
        doc.Selection->GetItem(0)->Start.Par == doc.Selection->GetItem(0)->End.Par)
        return WithoutBlanksAround(doc.GetRangeTextW(*doc.Selection->GetItem(0), 0));
    return WithoutBlanksAround(doc.GetTextW(doc.GetWordAt(doc.Caret), 0));
}

// The instruction of an index entry for the text.
WideString IndexEntryInstruction(const WideString& text) { return u"XE \"" + EscapeFieldArgument(text) + u"\""; }

// The rows of a concordance: the first table of the main text whose first
// row has two cells gives, for each of its rows of two cells that both
// hold text, the text to mark and the entry's text. False when no table
// has two cells in its first row.
bool ReadConcordance(const TDoc& doc, std::vector<std::pair<WideString, WideString>>& rows) {
    const Integer last = doc.GetStoryLastPar(stMain);
    for (Integer par = 0; par <= last; ++par) {
        TDocRange table;
        if (!doc.GetTableRange(par, table)) continue;
        std::vector<std::vector<WideString>> cells(1);
        for (Integer p = table.Start.Par; p <= std::min(table.End.Par, last);) {
            if (doc.IsRowEndPar(p)) {
                cells.emplace_back();
                ++p;
                continue;
            }
            TDocRange cell;
            if (!doc.GetCellRange(p, cell)) break;
            TDocRange text;
            MakeDocRange(cell.Start.Par, 0, cell.End.Par, doc.GetParLength(cell.End.Par) - 1, text);
            cells.back().push_back(WithoutBlanksAround(doc.GetRangeTextW(text, 0)));
            p = cell.End.Par + 1;
        }
        par = table.End.Par;
        if (cells.front().size() != 2) continue;
        for (const std::vector<WideString>& row : cells)
            if (row.size() == 2 && !row[0].empty() && !row[1].empty()) rows.emplace_back(row[0], row[1]);
        return true;
    }
    return false;
}

// Index AutoMark: every occurrence of each text of a concordance file's
// two-column table (an open document of that name, else the file read)
// gets an index entry for the text beside it, as one step.
void AutoMarkIndexEntries(TDoc& doc) {
    TExOpenDialog& dialog = GetMainDialogs().OpenDocDlg;
    const bool multiple = dialog.AllowMultiSelect;
    dialog.AllowMultiSelect = false;
    const bool chosen = dialog.Execute();
    dialog.AllowMultiSelect = multiple;
    if (!chosen) return;
    const AnsiString file = dialog.FileName;
    TDoc scratch(true);
    const TDoc* concordance = GetDocDispatcher().FindDocByFileName(file, true);
    if (concordance == nullptr) {
        TDocOpeningOptions opening;
        opening.FileName = file;
        opening.Format = fiDetect;
        if (!scratch.Load(opening)) return;
        concordance = &scratch;
    }
    std::vector<std::pair<WideString, WideString>> rows;
    if (!ReadConcordance(*concordance, rows)) {
        ShowInfoMessage(Format("The \"%s\" document doesn't contain a two-column table.", file));
        return;
    }
    std::vector<WideString> texts, instructions;
    for (const auto& [text, entry] : rows) {
        if (std::find(texts.begin(), texts.end(), text) != texts.end()) continue;
        texts.push_back(text);
        instructions.push_back(IndexEntryInstruction(entry));
    }
    doc.UpdateIndexEntryList();
    const Integer before = doc.IndexEntryList.Count();
    doc.PerformOperation(otMarkIndexEntries, {&texts, &instructions});
    doc.UpdateIndexEntryList();
    ShowInfoMessage(Format("New entries added: %d", doc.IndexEntryList.Count() - before));
    RequestCommandUIUpdate();
}

// New index entry: an XE field for the text at the caret, or for every
// occurrence of it.
void NewIndexEntry(TDoc& doc) {
    const WideString text = IndexEntryText(doc);
    WideString instruction = IndexEntryInstruction(text);
    const Integer answer = ExecuteMarkIndexEntryDialog(doc, instruction, 0);
    if (answer == xeMark) {
        doc.PerformOperation(otMarkIndexEntry, {&instruction});
        doc.UpdateIndexEntryList();
        RequestCommandUIUpdate();
    } else if (answer == xeMarkAll && !text.empty()) {
        doc.UpdateIndexEntryList();
        const Integer before = doc.IndexEntryList.Count();
        std::vector<WideString> texts{text}, instructions{instruction};
        doc.PerformOperation(otMarkIndexEntries, {&texts, &instructions});
        doc.UpdateIndexEntryList();
        ShowInfoMessage(Format("New entries added: %d", doc.IndexEntryList.Count() - before));
    }
}

// The order the index entries are listed in; every open document lists
// them again.
void SortIndexEntries(bool byName) {
    if (byName) Options.Internal.Flags |= ifIndexEntriesByName;
    else Options.Internal.Flags &= ~ifIndexEntriesByName;
    for (TDoc* doc : GetDocDispatcher().Docs) doc->IndexEntryListValid = false;
    RequestCommandUIUpdate();
}

void UpdateTocPageNumbers(TDoc& doc) {
    TDocRange range;
    if (!doc.FindFieldAtCaret(&range, ftTOC)) return;
    TFieldTypeSet types{ftPAGEREF};
    doc.PerformOperation(otUpdateFields, {nullptr, &range, &types});
}

void UpdateFieldsOfSelection(TDoc& doc) {
    TDocRange range;
    if (doc.HasSelection()) doc.Selection->GetExtent(range);
    else doc.GetDocumentRange(range);
    doc.UpdateAllFields(nullptr, &range);
}

}  // namespace

bool ExecuteStructureCommand(TDoc& doc, Integer id) {
    switch (id) {
        case cmInsertHyperlink:
        case cmEditHyperlink: ExecuteHyperlinkDialog(doc); return true;
        case cmOpenHyperlink:
            if (TField* link = doc.FindFieldAtCaret(nullptr, ftHYPERLINK)) doc.FollowHyperlink(link);
            return true;
        case cmHyperlinkBack: doc.HistoryBack(); return true;
        case cmHyperlinkForward: doc.HistoryForward(); return true;
        case cmDeactivateHyperlink: doc.PerformOperation(otDeactivateHyperlinks); return true;
        case cmHyperlinkToUrl: doc.PerformOperation(otConvertHyperlinksToUrl); return true;
        case cmTableOfContents:
        case cmUpdateTableOfContents: {
            if (id == cmTableOfContents && !ExecuteTOCDialog(&doc, TocTemplates(doc))) return true;
            TTocRequest request = TocRequest(id == cmUpdateTableOfContents);
            doc.PerformOperation(otBuildTableOfContents, {&request});
            return true;
        }
        case cmModifyTableOfContents: ModifyTableOfContents(doc); return true;
        case cmUpdateTocPageNumbers: UpdateTocPageNumbers(doc); return true;
        case cmDeactivateTableOfContents: doc.PerformOperation(otDeactivateTableOfContents); return true;
        case cmUpdateFields: UpdateFieldsOfSelection(doc); return true;
        case cmFootnoteAndEndnote: NoteDialog(doc, GetCommandManager().SectionOnly ? nmSection : nmInsert); return true;
        case cmNoteOptions: NoteDialog(doc, GetCommandManager().SectionOnly ? nmSection : nmOptions); return true;
        case cmInsertFootnote: InsertNote(doc, stFootnotes); return true;
        case cmInsertEndnote: InsertNote(doc, stEndnotes); return true;
        case cmConvertToFootnote: ConvertNotes(doc, sflEndnotes); return true;
        case cmConvertToEndnote: ConvertNotes(doc, sflFootnotes); return true;
        case cmSwapNotes: ConvertNotes(doc, sflNotes); return true;
        case cmIndex:
        case cmModifyIndex: BuildIndex(doc, true, id == cmIndex); return true;
        case cmUpdateIndex: BuildIndex(doc, false, false); return true;
        case cmNewIndexEntry:
        case cmNewIndexEntryAlias: NewIndexEntry(doc); return true;
        case cmIndexAutoMark: AutoMarkIndexEntries(doc); return true;
        case cmSortIndexEntriesByName:
        case cmSortIndexEntriesByLocation: SortIndexEntries(id == cmSortIndexEntriesByName); return true;
        default: return false;
    }
}
