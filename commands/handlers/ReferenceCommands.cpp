// The commands of the edit range that work on the marked objects of the
// selection: select, copy, convert to text and delete its hyperlinks,
// tables of contents, fields and indexes; select and delete its notes'
// reference marks or texts; update fields; lock the selection; and the
// commands that run others (copy and paste all formatting, save the
// selection as a document or a clip).

#include <algorithm>
#include <vector>

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/fields/Field.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "panels/clips/ClipLibrary.h"
#include "panels/ClipboardManager.h"
#include "panels/board/SelectionPage.h"

std::vector<TField*> SelectedFields(TDoc& doc, Byte type) {
    std::vector<TField*> out;
    if (doc.HasSelection()) {
        TList<TField> found;
        doc.CollectFieldsInFragments(*doc.Selection, fkField, found, type == AnyFieldType ? -1 : type);
        for (TField* f : found) {
            const bool other = f->FieldType == ftTOC || f->FieldType == ftINDEX || f->FieldType == ftHYPERLINK;
            if (type != AnyFieldType || !other) out.push_back(f);
        }
    } else if (TField* f = doc.FindFieldAtCaret(nullptr, type)) {
        out.push_back(f);
    }
    return out;
}

namespace {

constexpr Integer cmCopyAllFormatting = 3510;
constexpr Integer cmPasteAllFormatting = 3511;
constexpr Integer cmSaveSelectionAs = 3680;
constexpr Integer cmSelectHyperlink = 4550;
constexpr Integer cmCopyHyperlink = 4555;
constexpr Integer cmDeleteHyperlink = 4565;
constexpr Integer cmSelectToc = 4640;
constexpr Integer cmCopyToc = 4645;
constexpr Integer cmDeleteToc = 4655;
constexpr Integer cmUpdateField = 4900;
constexpr Integer cmSelectField = 4910;
constexpr Integer cmCopyField = 4915;
constexpr Integer cmFieldToText = 4920;
constexpr Integer cmDeleteField = 4925;
constexpr Integer cmDeleteNotes = 5062;
constexpr Integer cmDeleteFootnotes = 5063;
constexpr Integer cmDeleteEndnotes = 5064;
constexpr Integer cmSelectFootnoteReference = 5080;
constexpr Integer cmSelectEndnoteReference = 5081;
constexpr Integer cmSelectFootnote = 5085;
constexpr Integer cmSelectEndnote = 5086;
constexpr Integer cmAddSelectionToClipLibrary = 5250;
constexpr Integer cmSelectIndex = 5332;
constexpr Integer cmCopyIndex = 5333;
constexpr Integer cmIndexToText = 5334;
constexpr Integer cmDeleteIndex = 5335;
constexpr Integer cmLockSelection = 5350;
constexpr Integer cmIncludeInLockedSelection = 5351;
constexpr Integer cmExcludeFromLockedSelection = 5352;
constexpr Integer cmDeleteLockedFragment = 5353;
constexpr Integer cmCopyLockedFragment = 5354;
constexpr Integer cmReselectLockedFragment = 5355;
constexpr Integer cmEditHeaderFooter = 7200;
constexpr Integer cmCopyParagraphFormat = 9020;
constexpr Integer cmPasteParagraphFormat = 9040;

// The operation sub-kind under which a conversion to text that precedes a
// deletion is named.
constexpr Byte DeletionSubKind = 20;
// Command-manager state while a selection is saved or added as a clip.
constexpr Cardinal sbSavingSelection = 0x2000;

using TObjects = std::vector<TField*>;

TObjects ListedObjects(TDoc& doc, Integer list) {
    doc.CollectSelectionFields(AnyFieldType);
    TObjects out;
    for (TField* f : doc.SelectionFieldLists[list]) out.push_back(f);
    return out;
}

// The reference marks of the note texts.
TObjects ReferenceMarks(TDoc& doc, const TObjects& notes) {
    doc.UpdateFieldIndex();
    TObjects out;
    for (TField* f : doc.ObjectList)
        if (f->Kind == fkNoteReference && std::find(notes.begin(), notes.end(), f->Note) != notes.end())
            out.push_back(f);
    return out;
}

// The selection becomes the objects' ranges in text order; the caret goes
// to the first unless it lies in the selection already.
void SelectMarkedObjects(TDoc& doc, const TObjects& objects) {
    if (objects.empty()) return;
    std::vector<TDocRange> ranges;
    for (TField* f : objects) ranges.push_back(doc.GetFieldRange(f));
    std::sort(ranges.begin(), ranges.end(),
              [](const TDocRange& a, const TDocRange& b) { return CompareDocPositions(a.Start, b.Start) < 0; });
    TPooledFragment fragment;
    for (const TDocRange& r : ranges) fragment->InsertItem(fragment->GetCount(), r);
    doc.NormalizeFragment(*fragment);
    doc.Selection->Assign(*fragment);
    doc.SelectionChanged();
    if (!doc.IsInSelection(doc.Caret)) doc.Caret = ranges.front().Start;
    RequestCommandUIUpdate();
}

// Selects the objects, copies them and puts the selection back.
void CopyMarkedObjects(TCommandManager& manager, TDoc& doc, const TObjects& objects) {
    if (objects.empty()) return;
    TPooledFragment saved;
    saved->Assign(*doc.Selection);
    const TDocPosition caret = doc.Caret;
    SelectMarkedObjects(doc, objects);
    manager.Execute(cmCopy);
    doc.Selection->Assign(*saved);
    doc.SelectionChanged();
    doc.Caret = caret;
}

// The selection is the objects' range in the main text or a note; a note's
// last paragraph mark cannot go.
bool SelectionTakesNoteEnd(const TDoc& doc) {
    for (Integer i = 0; i < doc.Selection->GetCount(); ++i) {
        const TDocRange& r = *doc.Selection->GetItem(i);
        const Integer story = doc.GetStoryOfPar(r.End.Par);
        if (story != stFootnotes && story != stEndnotes) continue;
        if (r.End.Par == doc.GetStoryLastPar(story) && r.End.Offset >= doc.GetParLength(r.End.Par)) return true;
    }
    return false;
}

// The selection deleted as one step.
void DeleteSelectionText(TDoc& doc) {
    TDocPosition start = doc.Caret, end = doc.Caret;
    Word flags = 0;
    doc.PerformOperation(otDeleteRanges, {doc.Selection, &start, &end, &flags});
}

// Selects the objects and deletes them with their text: the markers go
// first (named as a deletion), then the text, undone together.
void DeleteMarkedObjects(TDoc& doc, const TObjects& objects) {
    if (objects.empty()) return;
    SelectMarkedObjects(doc, objects);
    if (SelectionTakesNoteEnd(doc)) {
        ShowInfoMessage(NoteEndMessage);
        return;
    }
    TList<TField> fields;
    for (TField* f : objects) fields.Add(f);
    doc.NextOperationKind = DeletionSubKind;
    doc.PerformOperation(otRemoveFields, {&fields});
    const Cardinal before = doc.GetLastOperationId();
    DeleteSelectionText(doc);
    ChainIfRecorded(doc, before);
}

void ConvertToText(TDoc& doc, const TObjects& objects) {
    if (objects.empty()) return;
    TList<TField> fields;
    for (TField* f : objects) fields.Add(f);
    doc.PerformOperation(otRemoveFields, {&fields});
}

// Updates the first selected field's kind over the selection, or over
// that field when nothing is selected.
void UpdateField(TDoc& doc) {
    const TObjects fields = SelectedFields(doc, AnyFieldType);
    if (fields.empty()) return;
    TFieldTypeSet types{fields.front()->FieldType};
    TDocRange range = doc.GetFieldRange(fields.front());
    if (doc.HasSelection()) doc.Selection->GetExtent(range);
    doc.PerformOperation(otUpdateFields, {nullptr, &range, &types});
}

// Selects the notes' reference marks (or texts) and, for the deletions,
// deletes them.
void NoteSelection(TDoc& doc, Integer id) {
    const bool endnotes = id == cmDeleteEndnotes || id == cmSelectEndnoteReference || id == cmSelectEndnote;
    const Integer list = id == cmDeleteNotes ? sflNotes : endnotes ? sflEndnotes : sflFootnotes;
    const TObjects notes = ListedObjects(doc, list);
    const bool texts = id == cmSelectFootnote || id == cmSelectEndnote;
    const TObjects objects = texts ? notes : ReferenceMarks(doc, notes);
    if (objects.empty()) return;
    SelectMarkedObjects(doc, objects);
    if (id < cmDeleteNotes || id > cmDeleteEndnotes) return;
    DeleteSelectionText(doc);
}

// Runs two commands; when both made history entries, they undo as one.
void RunPair(TCommandManager& manager, TDoc& doc, Integer first, Integer second) {
    manager.Execute(first);
    const Cardinal before = doc.GetLastOperationId();
    manager.Execute(second);
    ChainIfRecorded(doc, before);
}

void SaveSelection(TCommandManager& manager, TDoc& doc, bool toClipLibrary) {
    manager.State |= sbSavingSelection;
    manager.ClipboardTableShape = doc.HasSelection() && doc.IsCellSelection(*doc.Selection)
                                      ? doc.GetTableSelectionKind()
                                      : 255;
    if (toClipLibrary) {
        // A table goes to the quick tables unless another folder is chosen.
        if (manager.ClipboardTableShape != 255) Options.ClipLib.AddTextClipRecentFolder = "Tables";
        doc.AddToClipLibrary();
        MarkClipLibraryChanged();
        RequestCommandUIUpdate();
    } else {
        doc.SaveSelectionAs();
    }
    manager.State &= ~sbSavingSelection;
}

// The commands on the locked fragments highlighted in the Selection page:
// unlock them, delete them (as Backspace deletes a selection), copy them
// keeping the selection, or select them again with the caret at the first.
// Unlocking and deleting change the page's rows, so no row stays
// highlighted after them.
void LockedFragmentCommand(TCommandManager& manager, TDoc& doc, Integer id) {
    const TObjects fragments = HighlightedLockedFragments(doc);
    if (fragments.empty()) return;
    switch (id) {
        case cmExcludeFromLockedSelection: {
            TList<TField> unlock;
            for (TField* f : fragments) unlock.Add(f);
            doc.PerformOperation(otLockSelection, {&unlock});
            HighlightedLockRows(doc).clear();
            return;
        }
        case cmDeleteLockedFragment:
            SelectMarkedObjects(doc, fragments);
            manager.Execute(cmBackspace);
            HighlightedLockRows(doc).clear();
            return;
        case cmCopyLockedFragment: CopyMarkedObjects(manager, doc, fragments); break;
        default: {
            if (doc.EditedHeaderFooter) manager.Execute(cmEditHeaderFooter);
            SelectMarkedObjects(doc, fragments);
            doc.Caret = doc.Selection->GetItem(0)->Start;
            doc.ScrollCaretIntoView(0);
            break;
        }
    }
    doc.InvalidateWindow();
    RequestCommandUIUpdate();
}

}  // namespace


bool ExecuteReferenceCommand(TCommandManager& manager, TDoc& doc, Integer id) {
    switch (id) {
        case cmCopyAllFormatting: RunPair(manager, doc, cmCopyParagraphFormat, cmCopyFontFormat); return true;
        case cmPasteAllFormatting: RunPair(manager, doc, cmPasteParagraphFormat, cmPasteFontFormat); return true;
        case cmSaveSelectionAs:
        case cmAddSelectionToClipLibrary: SaveSelection(manager, doc, id == cmAddSelectionToClipLibrary); return true;
        case cmSelectHyperlink: SelectMarkedObjects(doc, ListedObjects(doc, sflHyperlinks)); return true;
        case cmCopyHyperlink: CopyMarkedObjects(manager, doc, ListedObjects(doc, sflHyperlinks)); return true;
        case cmDeleteHyperlink: DeleteMarkedObjects(doc, ListedObjects(doc, sflHyperlinks)); return true;
        case cmSelectToc: SelectMarkedObjects(doc, ListedObjects(doc, sflTOCs)); return true;
        case cmCopyToc: CopyMarkedObjects(manager, doc, ListedObjects(doc, sflTOCs)); return true;
        case cmDeleteToc: DeleteMarkedObjects(doc, ListedObjects(doc, sflTOCs)); return true;
        case cmUpdateField: UpdateField(doc); return true;
        case cmSelectField: SelectMarkedObjects(doc, SelectedFields(doc, AnyFieldType)); return true;
        case cmCopyField: CopyMarkedObjects(manager, doc, SelectedFields(doc, AnyFieldType)); return true;
        case cmFieldToText: ConvertToText(doc, SelectedFields(doc, AnyFieldType)); return true;
        case cmDeleteField: DeleteMarkedObjects(doc, SelectedFields(doc, AnyFieldType)); return true;
        case cmSelectIndex: SelectMarkedObjects(doc, ListedObjects(doc, sflIndexes)); return true;
        case cmCopyIndex: CopyMarkedObjects(manager, doc, ListedObjects(doc, sflIndexes)); return true;
        case cmIndexToText: ConvertToText(doc, ListedObjects(doc, sflIndexes)); return true;
        case cmDeleteIndex: DeleteMarkedObjects(doc, ListedObjects(doc, sflIndexes)); return true;
        case cmDeleteNotes:
        case cmDeleteFootnotes:
        case cmDeleteEndnotes:
        case cmSelectFootnoteReference:
        case cmSelectEndnoteReference:
        case cmSelectFootnote:
        case cmSelectEndnote: NoteSelection(doc, id); return true;
        case cmLockSelection:
        case cmIncludeInLockedSelection: {
            // Locking again with locked fragments present hands them over to
            // be unlocked; a copy, since the operation changes the list.
            TList<TField> locked;
            if (id == cmLockSelection)
                for (TField* f : doc.LockMarkerList) locked.Add(f);
            doc.PerformOperation(otLockSelection, {locked.Count() > 0 ? &locked : nullptr});
            return true;
        }
        case cmExcludeFromLockedSelection:
        case cmDeleteLockedFragment:
        case cmCopyLockedFragment:
        case cmReselectLockedFragment: LockedFragmentCommand(manager, doc, id); return true;
        default: return false;
    }
}
