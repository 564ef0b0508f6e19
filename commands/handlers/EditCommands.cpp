// The handler of the edit commands (ids 3000 to 5999): typing of breaks,
// section breaks and special characters, the deletion commands (Delete,
// Backspace, words and lines), the clipboard's cut, copy and paste, and
// undo and redo. The selection, paragraph and find commands of the range
// run in SelectionCommands.cpp, the insertion commands in
// InsertCommands.cpp, the structure commands in StructureCommands.cpp and
// the navigation commands in NavigationCommands.cpp.
// Typed characters and deletions are typing steps: the newest history
// entry is marked for the group-undo rule.

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "dialogs/ListGallery.h"
#include "dialogs/envelopes/ManageAddrBooks.h"
#include "document/layout/lines/Line.h"
#include "document/model/CompoundFragment.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/DocScopes.h"
#include "document/model/editing/EditingUtilities.h"
#include "document/model/undo/Operation.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/paste/PasteData.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "language/autocorrect/AutocorrectEngine.h"
#include "panels/ClipboardManager.h"
#include "platform/rtl/Exceptions.h"
#include "shell/docwindow/DocForm.h"

const char* const NoteEndMessage =
    "The last paragraph mark of a footnote/endnote cannot be deleted.\rTo remove a whole footnote/endnote, you must "
    "delete the corresponding footnote/endnote reference mark in the document main text. The note itself will be "
    "removed automatically.";

TDocPosition CommandPosition(const TDoc& doc) {
    if (doc.HasSelection()) return doc.Selection->GetItem(0)->Start;
    return doc.Caret;
}

namespace {

// Whether the key that ran the command is held and repeating (its window
// saw more than one key-down since the last key-up).
bool KeyRepeats(const TDoc& doc) { return doc.Window != nullptr && doc.Window->KeyDownCount > 1; }

constexpr Integer cmParagraphEnd = 3000;
constexpr Integer cmAddressBooks = 5105;
constexpr Integer cmPageBreak = 3002;
constexpr Integer cmLastSpecialChar = 3027;
constexpr Integer cmLastAnsiSpecialChar = 3024;
constexpr Integer cmColumnBreak = 3022;
constexpr Integer cmFirstSectionBreak = 3080;
constexpr Integer cmLastSectionBreak = 3083;
constexpr Integer cmDelete = 3200;
constexpr Integer cmDeletePrevWord = 3240;
constexpr Integer cmDeleteNextWord = 3260;
constexpr Integer cmDeleteLine = 3280;
constexpr Integer cmDeleteToLineStart = 3300;
constexpr Integer cmDeleteToLineEnd = 3320;
constexpr Integer cmUndo = 3840;
constexpr Integer cmRedo = 3860;
constexpr Integer cmUndoAll = 3880;
constexpr Integer cmRedoAll = 3900;

// The codes the break and special-character commands type, by id - 3000:
// the paragraph end, line break, page break and column break (entries 0,
// 1, 2 and 22) are content codes; the others 8-bit characters of the
// document's code page, the last three UTF-16 spaces.
constexpr Word SpecialChars[] = {13,  11,  12,  9,   169, 174, 153, 160, 16,  31,     133,    151,   150,   39,
                                 145, 146, 147, 148, 171, 187, 132, 147, 15,  167,    182,    0x2003, 0x2002, 0x2005};
static_assert(sizeof(SpecialChars) / sizeof(SpecialChars[0]) == cmLastSpecialChar - cmParagraphEnd + 1);

// "Join tables after a deletion" in the "Autocorrect" flags.
constexpr Word acJoinTables = 0x800;

Byte CodeAt(const TDoc& doc, const TDocPosition& pos) {
    const TMemory& codes = doc.Par(pos.Par)->Codes;
    return pos.Offset >= 0 && pos.Offset < codes.Size() ? codes.Data()[pos.Offset] : 0;
}

bool IsBlankCode(Byte c) {
    return c == ' ' || c == ccNoBreakSpace || c == ccEnSpace || c == ccEmSpace || c == ccQuarterEmSpace;
}

// Whether the range lies in one paragraph and holds nothing but blanks.
bool IsBlankRange(const TDoc& doc, const TDocRange& range) {
    if (range.Start.Par != range.End.Par) return false;
    for (TDocPosition pos = range.Start; pos.Offset < range.End.Offset; ++pos.Offset)
        if (!IsBlankCode(CodeAt(doc, pos))) return false;
    return true;
}

// Smart spacing mends the spaces around deleted words only: a piece of a
// word deleted would otherwise get a space at its place, and deleted
// blanks would come back.
Word SelectionSmartSpaceFlag(const TDoc& doc) {
    if (!(Options.Edit.Flags & efSmartSpaces)) return 0;
    bool blanks = true;
    for (Integer i = 0; i < doc.Selection->GetCount() && blanks; ++i)
        blanks = IsBlankRange(doc, *doc.Selection->GetItem(i));
    return blanks ? 0 : TDoc::dfSmartSpacingWholeWords;
}

Word RangeSmartSpaceFlag(const TDoc& doc, const TDocPosition& start, const TDocPosition& end) {
    if (!(Options.Edit.Flags & efSmartSpaces)) return 0;
    const TDocRange range{start, end};
    return doc.IsWholeWordRange(range) && !IsBlankRange(doc, range) ? TDoc::dfSmartSpacing : 0;
}

// A range that ends at the end of a non-table paragraph followed by a table
// keeps that paragraph's mark: its end moves back by one character.
void PullSelectionEndBeforeTable(TDoc& doc) {
    if (!doc.HasSelection()) return;
    const Integer count = doc.Selection->GetCount();
    const TDocRange last = *doc.Selection->GetItem(count - 1);
    const Integer par = last.End.Par - 1;
    if (last.End.Offset != 0 || par < 0 || par + 1 >= doc.ParCount()) return;
    if (doc.IsTablePar(par) || !doc.IsTablePar(par + 1)) return;
    if (CompareDocPositions(last.Start, TDocPosition{par, doc.GetParLength(par) - 1, 0, 0}) >= 0) return;
    doc.Select(last.Start.Par, last.Start.Offset, par, doc.GetParLength(par) - 1, slNoUIUpdate);
}

// Several ranges become the first one.
void ReduceToFirstRange(TDoc& doc) {
    if (!doc.HasSelection() || doc.Selection->GetCount() < 2) return;
    const TDocRange first = *doc.Selection->GetItem(0);
    doc.Select(first.Start.Par, first.Start.Offset, first.End.Par, first.End.Offset, slNoUIUpdate);
}

bool AtTableStart(const TDoc& doc) {
    const TDocPosition caret = doc.Caret;
    if (caret.Offset != 0 || !doc.IsTablePar(caret.Par)) return false;
    return caret.Par == doc.GetStoryFirstPar(doc.GetStoryOfPar(caret.Par)) || !doc.IsTablePar(caret.Par - 1);
}

// The history entry made by the last command, marked to undo together with
// the one before it.
void ChainToPrevious(TDoc& doc, Cardinal before) {
    if (doc.GetLastOperationId() != before && doc.UndoIndex >= 0) doc.UndoHistory[doc.UndoIndex]->Chained = 1;
}

// Splits the table at the caret first when the position is in a table;
// true when it did.
bool SplitTableFirst(TCommandManager& manager, TDoc& doc) {
    if (!doc.IsTablePar(CommandPosition(doc).Par)) return false;
    const Cardinal before = doc.GetLastOperationId();
    manager.Execute(cmSplitTable);
    return doc.GetLastOperationId() != before;
}

void TypeText(TDoc& doc, const TMemory& text) {
    Word flags = 0;
    doc.PerformOperation(otInsertTypedText, {const_cast<TMemory*>(&text), &flags});
}

// The character format a typed paragraph end carries into the new
// paragraph: the format at the selection's start, else the typing format.
// It is carried only when the typing ends at the paragraph's mark, so that
// the new paragraph is empty; a paragraph split in its middle keeps the
// formats of the text that moves down.
struct TCarriedFormat {
    bool Carries = false;
    TCharFormat Format{};
    Integer Style = 0;
};

TCarriedFormat CaptureCarriedFormat(TDoc& doc) {
    TCarriedFormat carried;
    const TDocPosition start = CommandPosition(doc);
    const TDocPosition end = doc.HasSelection() ? doc.Selection->GetItem(0)->End : doc.Caret;
    if (end.Offset < doc.GetParLength(end.Par) - 1) return carried;
    if (doc.HasSelection()) {
        doc.GetCharFormatAtPos(start, carried.Format);
    } else {
        doc.UpdateTypingFormat(doc.Caret, false);
        carried.Format = doc.TypingFormat;
    }
    carried.Style = doc.Par(start.Par)->Format[psStyle];
    carried.Carries = true;
    return carried;
}

// The new paragraph (the caret's, still of the style typing started in)
// takes the carried format, undone together with the paragraph end.
void ApplyCarriedFormat(TDoc& doc, const TCarriedFormat& carried) {
    const TDocPosition caret = doc.Caret;
    if (caret.Offset != 0 || doc.GetParLength(caret.Par) != 1) return;
    if (doc.Par(caret.Par)->Format[psStyle] != carried.Style) return;
    TDocRange mark;
    MakeDocRange(caret.Par, 0, caret.Par, 1, mark);
    TCharFormat format = carried.Format;
    Byte flags = 0;
    const Cardinal before = doc.GetLastOperationId();
    {
        struct TRestoreEditFlags {
            decltype(Options.Edit.Flags) Saved = Options.Edit.Flags;
            ~TRestoreEditFlags() { Options.Edit.Flags = Saved; }
        } restore;
        Options.Edit.Flags &= ~efFormatWithoutSelection;
        doc.PerformOperation(otFormatFont, {nullptr, &mark, &format, &flags});
    }
    ChainToPrevious(doc, before);
    doc.Deselect(slNoUIUpdate);
    doc.Caret = caret;
    doc.UpdateTypingFormat(caret, true);
}

// Paragraph end, line break, page break and column break.
void TypeBreak(TCommandManager& manager, TDoc& doc, Integer id) {
    if (id == cmParagraphEnd && !doc.HasSelection() && AtTableStart(doc)) {
        manager.Execute(cmSplitTable);
        return;
    }
    PullSelectionEndBeforeTable(doc);
    const bool pageOrColumn = id == cmPageBreak || id == cmColumnBreak;
    const bool split = pageOrColumn && SplitTableFirst(manager, doc);
    const bool severalRanges = doc.HasSelection() && doc.Selection->GetCount() > 1;
    ReduceToFirstRange(doc);
    TCarriedFormat carried;
    if (id == cmParagraphEnd) carried = CaptureCarriedFormat(doc);
    TMemory text;
    if (pageOrColumn && !severalRanges && CommandPosition(doc).Offset > 0) text.AppendByte(13);
    text.AppendByte(static_cast<Byte>(SpecialChars[id - cmParagraphEnd]));
    if (id == cmPageBreak) text.AppendByte(13);
    const Cardinal before = doc.GetLastOperationId();
    TypeText(doc, text);
    if (split) ChainToPrevious(doc, before);
    if (carried.Carries && doc.GetLastOperationId() != before) ApplyCarriedFormat(doc, carried);
    if (doc.GetLastOperationId() != before && GetSoundManager() && GetSoundManager()->KeySoundsEnabled())
        PlayEventSound(seLineBreakKey, KeyRepeats(doc));
    // The paragraph just ended is corrected as after any typed separator.
    if (id == cmParagraphEnd && doc.GetLastOperationId() != before && (Options.AutocorrectFlags & acAsYouType) != 0) {
        TAutocorrectEngine engine(doc, Options.AutocorrectFlags);
        // Typed bullets and numbers take the gallery's default lists.
        engine.DefaultList = LoadedDefaultList;
        if (engine.Typed('\r')) PlayEventSound(seAutoCorrect);
    }
}

// Any other special character: pasted as one character in the typing
// format, the typed-character mark set during the paste.
void TypeSpecialChar(TDoc& doc, Integer id) {
    TPasteData data;
    data.Source = psCharacter;
    data.CommandId = pmPaste;
    data.CharCode = SpecialChars[id - cmParagraphEnd];
    data.CharIsAnsi = id <= cmLastAnsiSpecialChar ? 1 : 0;
    const TStateFlagScope typed(doc, TDoc::sfTypedCharCode);
    const Cardinal before = doc.GetLastOperationId();
    doc.PerformOperation(otPaste, {&data});
    if (doc.GetLastOperationId() != before && doc.UndoIndex >= 0) doc.UndoHistory[doc.UndoIndex]->CharStep = 1;
}

// A form feed, a zero and the break kind type a section break.
void TypeSectionBreak(TCommandManager& manager, TDoc& doc, Integer id) {
    PullSelectionEndBeforeTable(doc);
    const bool split = SplitTableFirst(manager, doc);
    TMemory text;
    text.AppendByte(12);
    text.AppendByte(0);
    text.AppendByte(static_cast<Byte>(id - cmFirstSectionBreak));
    const Cardinal before = doc.GetLastOperationId();
    TypeText(doc, text);
    if (split) ChainToPrevious(doc, before);
}

// Deletes start..end (or the selection) as one step; a single character
// deleted by a key marks the history entry as a deleting typing step.
void DeleteStep(TDoc& doc, TDocPosition start, TDocPosition end, Word flags, bool single) {
    const Cardinal before = doc.GetLastOperationId();
    const Byte code = single ? CodeAt(doc, start) : 0;
    TCompoundFragment* selection = doc.HasSelection() ? doc.Selection : nullptr;
    doc.PerformOperation(otDeleteRanges, {selection, &start, &end, &flags});
    if (!single || doc.GetLastOperationId() == before || doc.UndoIndex < 0) return;
    TOperation* step = doc.UndoHistory[doc.UndoIndex];
    step->DeleteStep = 1;
    if (code == ' ' || code == 11) step->SeparatorStep = 1;
    else if (code > 32) step->CharStep = 1;
}

bool OnlyMark(const TDoc& doc, Integer par) { return doc.GetParLength(par) == 1; }

// Whether deleting the single selected range leaves two tables next to
// each other: it runs over whole paragraphs, not all of them table
// paragraphs, between a table paragraph before and one after.
bool SelectionDeletionJoinsTables(const TDoc& doc) {
    if (doc.Selection->GetCount() != 1) return false;
    const TDocRange r = *doc.Selection->GetItem(0);
    const Integer first = r.Start.Par;
    const Integer last = r.End.Offset == 0 && r.End.Par > first ? r.End.Par - 1 : r.End.Par;
    const Integer story = doc.GetStoryOfPar(first);
    if (r.Start.Offset != 0 || first <= doc.GetStoryFirstPar(story) || last >= doc.GetStoryLastPar(story))
        return false;
    if (r.End.Offset != 0 && r.End.Offset < doc.GetParLength(last) - 1) return false;
    if (!doc.IsTablePar(first - 1) || !doc.IsTablePar(last + 1)) return false;
    for (Integer p = first; p <= last; ++p)
        if (!doc.IsTablePar(p)) return true;
    return false;
}

// Delete and Backspace: true when the deletion leaves two tables next to
// each other. A single character goes alone, whatever the smart spacing
// option: joining two words by deleting their blank, or mending a typo
// inside a word, must not bring a space in.
bool Delete(TDoc& doc, bool forward) {
    if (doc.HasSelection()) {
        const bool joins = SelectionDeletionJoinsTables(doc);
        DeleteStep(doc, doc.Caret, doc.Caret,
                   static_cast<Word>(TDoc::dfReplaceMode | (forward ? TDoc::dfShapes : 0) | SelectionSmartSpaceFlag(doc)),
                   false);
        return joins;
    }
    const TDocPosition caret = doc.Caret;
    const Integer story = doc.GetStoryOfPar(caret.Par);
    TDocPosition start = caret, end = caret;
    bool joins = false;
    if (forward) {
        const bool lastPar = caret.Par >= doc.GetStoryLastPar(story);
        if (caret.Offset >= doc.GetParLength(caret.Par) - 1) {
            // A note's last paragraph mark stays, also before the next
            // note, and is explained; the story's last one stays.
            if (doc.IsAtNoteEnd(TDocPosition{caret.Par, doc.GetParLength(caret.Par) - 1})) {
                ShowInfoMessage(NoteEndMessage);
                return false;
            }
            if (lastPar) return false;
            MakeDocPosition(caret.Par + 1, 0, end);
        } else {
            MakeDocPosition(caret.Par, caret.Offset + 1, end);
            // A character outside the Basic Multilingual Plane goes whole.
            if (SplitsSurrogatePair(doc, end)) ++end.Offset;
        }
        // An empty paragraph between two tables.
        joins = caret.Offset == 0 && caret.Par > 0 && !lastPar && OnlyMark(doc, caret.Par) &&
                !doc.IsTablePar(caret.Par) && doc.IsTablePar(caret.Par - 1) && doc.IsTablePar(caret.Par + 1);
        DeleteStep(doc, start, end, TDoc::dfReplaceMode, true);
        return joins;
    }
    if (caret.Offset > 0) {
        MakeDocPosition(caret.Par, caret.Offset - 1, start);
        if (SplitsSurrogatePair(doc, start)) --start.Offset;
    } else {
        if (caret.Par <= doc.GetStoryFirstPar(story)) return false;
        MakeDocPosition(caret.Par - 1, doc.GetParLength(caret.Par - 1) - 1, start);
        // The previous note's last paragraph mark stays.
        if (doc.IsAtNoteEnd(start)) {
            ShowInfoMessage(NoteEndMessage);
            return false;
        }
        // At a table's start after an empty paragraph that follows a table.
        joins = caret.Par >= doc.GetStoryFirstPar(story) + 2 && doc.IsTablePar(caret.Par) &&
                OnlyMark(doc, caret.Par - 1) && !doc.IsTablePar(caret.Par - 1) && doc.IsTablePar(caret.Par - 2);
    }
    DeleteStep(doc, start, end, TDoc::dfListJoinFormat, true);
    return joins;
}

bool Backspace(TCommandManager& manager, TDoc& doc) {
    if (doc.HasSelection() && doc.IsCellSelection(*doc.Selection)) {
        manager.Execute(cmDeleteCells);
        return false;
    }
    return Delete(doc, false);
}

// After a deletion that left two tables next to each other, the rows of the
// lower one are aligned with the upper one's ("join tables after a
// deletion" of the autocorrect options), undone with the deletion.
void JoinTablesAtCaret(TDoc& doc) {
    if (!(Options.AutocorrectFlags & acJoinTables) || doc.HasSelection()) return;
    Integer par = doc.Caret.Par;
    if (doc.Caret.Offset != 0 || par <= 0 || !doc.IsTablePar(par) || !doc.IsTablePar(par - 1)) return;
    TDocRange row;
    if (!doc.GetRowRange(par, row) || row.Start.Par != par) return;
    const Cardinal before = doc.GetLastOperationId();
    doc.PerformOperation(otAdjustTableAt, {&par});
    ChainToPrevious(doc, before);
}

// The laid-out line that holds the position: its first character and its
// length; false when the paragraph has no lines.
bool LineAt(TDoc& doc, const TDocPosition& pos, Integer& start, Integer& length, bool& last) {
    doc.EnsureParLaidOut(pos.Par);
    const TPar* par = doc.Par(pos.Par);
    if (par->GetLineCount() == 0) return false;
    const Integer index = par->FindLineOfChar(pos.Offset, 0, false);
    if (index < 0 || index >= par->GetLineCount()) return false;
    const TLine* line = (*par->Lines)[index];
    start = line->FirstChar;
    length = line->CharCount;
    last = index == par->GetLineCount() - 1 || start + length >= par->Codes.Size();
    return true;
}

// Delete previous or next word, the line, or to the line's start or end.
void DeleteWordOrLine(TDoc& doc, Integer id) {
    const TDocPosition pos = CommandPosition(doc);
    TDocPosition start = pos, end = pos;
    if (id == cmDeletePrevWord) {
        start = doc.GetPrevWordStart(pos);
    } else if (id == cmDeleteNextWord) {
        end = doc.GetNextWordStart(pos);
    } else {
        Integer lineStart = 0, length = 0;
        bool last = false;
        if (!LineAt(doc, pos, lineStart, length, last)) return;
        Integer lineEnd = lineStart + length;
        const Byte endCode = lineEnd > 0 ? CodeAt(doc, TDocPosition{pos.Par, lineEnd - 1, 0, 0}) : 0;
        // The paragraph mark, and a line's own break, stay.
        if (last || endCode == ccLineBreak || endCode == ccPageBreak || endCode == ccColumnBreak) --lineEnd;
        if (id != cmDeleteToLineEnd) start.Offset = lineStart;
        if (id != cmDeleteToLineStart) end.Offset = lineEnd;
    }
    if (CompareDocPositions(start, end) >= 0) return;
    if (doc.HasSelection()) {
        doc.Deselect(slNoUIUpdate);
        doc.Caret = pos;
    }
    const Word replace = id == cmDeletePrevWord ? 0 : TDoc::dfReplaceMode;
    DeleteStep(doc, start, end, static_cast<Word>(replace | RangeSmartSpaceFlag(doc, start, end)), false);
}

// Copy and cut: the selection on the clipboard, then (cut) deleted as one
// step.
bool Copy(TDoc& doc) {
    try {
        return GetClipboardManager().CopySelection(doc);
    } catch (const Exception&) {
        ShowErrorMessage(
            "Error copying data to the clipboard. This error might be caused by lack of system resources.");
        return false;
    }
}

bool Cut(TCommandManager& manager, TDoc& doc) {
    const Byte kind = doc.HasSelection() ? doc.GetTableSelectionKind() : 255;
    if (!Copy(doc)) return false;
    if (kind < 1 || kind > 3) return Delete(doc, true);
    manager.Execute(cmDeleteCells);
    return false;
}

void Paste(TDoc& doc, Integer id) {
    TPasteData data;
    data.CommandId = id;
    if (GetClipboardManager().PastingHistoryItem) data.Source = psHistoryItem;
    doc.PerformOperation(otPaste, {&data});
}

}  // namespace

void ExecuteEditCommand(TCommandManager& manager, Integer id) {
    TDoc* doc = GetCommandTargetDoc();
    if (ExecuteClipBankCommand(manager, doc, id) || ExecuteClipLibraryCommand(manager, doc, id)) return;
    if (id == cmAddressBooks) {
        ShowAddressBooksDialog();
        return;
    }
    if (doc == nullptr) return;
    if (id != cmUndo && id != cmRedo && id != cmUndoAll && id != cmRedoAll) doc->EndOvertypeMulSelection();
    if (id >= cmParagraphEnd && id <= cmLastSpecialChar) {
        const Word code = SpecialChars[id - cmParagraphEnd];
        if (code == 13 || code == 11 || id == cmPageBreak || id == cmColumnBreak) TypeBreak(manager, *doc, id);
        else TypeSpecialChar(*doc, id);
        return;
    }
    if (id >= cmFirstSectionBreak && id <= cmLastSectionBreak) {
        TypeSectionBreak(manager, *doc, id);
        return;
    }
    bool joinTables = false;
    switch (id) {
        case cmDelete:
            joinTables = Delete(*doc, true);
            PlayEventSound(seDelete, KeyRepeats(*doc));
            break;
        case cmBackspace:
            joinTables = Backspace(manager, *doc);
            PlayEventSound(seDelete, KeyRepeats(*doc));
            break;
        case cmDeletePrevWord:
        case cmDeleteNextWord:
        case cmDeleteLine:
        case cmDeleteToLineStart:
        case cmDeleteToLineEnd:
            DeleteWordOrLine(*doc, id);
            PlayEventSound(seDelete, KeyRepeats(*doc));
            break;
        case cmCopy:
            Copy(*doc);
            PlayEventSound(seCopy, KeyRepeats(*doc));
            break;
        case cmCut:
            joinTables = Cut(manager, *doc);
            PlayEventSound(seCut);
            break;
        case cmPaste:
            // Copied table cells go into a table by the table mode Paste
            // stands for there (the menu item is named after it).
            Paste(*doc, manager.GetEffectivePasteCommand());
            PlayEventSound(sePaste, KeyRepeats(*doc));
            break;
        case pmPasteAsEnvironment:
        case pmPasteAsNewRows:
        case pmPasteAsNewColumns:
        case pmPasteCells:
        case pmPasteAsCellContents:
            Paste(*doc, id);
            PlayEventSound(sePaste, KeyRepeats(*doc));
            break;
        case cmUndo:
            if (doc->CanUndo()) {
                doc->Undo(true);
                PlayEventSound(seUndo);
            }
            break;
        case cmRedo:
            if (doc->CanRedo()) {
                doc->Redo();
                PlayEventSound(seRedo);
            }
            break;
        case cmUndoAll:
            if (doc->CanUndo()) doc->UndoAll();
            break;
        case cmRedoAll:
            if (doc->CanRedo()) doc->RedoAll();
            break;
        case cmSavePictureAs: doc->SavePictures(); break;
        default:
            if (!ExecuteBoardPageCommand(*doc, id) && !ExecuteSelectionCommand(manager, *doc, id) &&
                !ExecuteInsertCommand(manager, *doc, id) &&
                !ExecuteReferenceCommand(manager, *doc, id) && !ExecuteNavigationCommand(manager, *doc, id))
                ExecuteStructureCommand(*doc, id);
            break;
    }
    if (joinTables) JoinTablesAtCaret(*doc);
}
