// The handler of the edit commands (ids 3000 to 5999) the typing keys run:
// Enter, line break, Tab and the nonbreaking space typed as text, Delete
// and Backspace, undo and redo, and the clipboard's cut, copy and paste;
// the structure commands of the range go on to their own handler. Typed
// characters and deletions are typing steps: the newest history entry is
// marked for the group-undo rule.

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/Operation.h"
#include "document/model/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/PasteData.h"
#include "foundation/forms/MessageDlg.h"
#include "panels/ClipboardManager.h"
#include "platform/rtl/Exceptions.h"

namespace {

constexpr Integer cmParagraphEnd = 3000;
constexpr Integer cmLineBreak = 3001;
constexpr Integer cmTab = 3003;
constexpr Integer cmNonbreakingSpace = 3007;
constexpr Integer cmDelete = 3200;
constexpr Integer cmBackspace = 3220;
constexpr Integer cmUndo = 3840;
constexpr Integer cmRedo = 3860;

// The codes the break and special-character commands type, by id - 3000.
constexpr Byte SpecialChars[] = {13, 11, 12, 9, 169, 174, 153, 160};

Byte CodeAt(const TDoc& doc, const TDocPosition& pos) {
    const TMemory& codes = doc.Par(pos.Par)->Codes;
    return pos.Offset >= 0 && pos.Offset < codes.Size() ? codes.Data()[pos.Offset] : 0;
}

void TypeCode(TDoc& doc, Byte code) {
    TMemory text;
    text.AppendByte(code);
    Word flags = 0;
    doc.PerformOperation(otInsertTypedText, {&text, &flags});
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

void Delete(TDoc& doc, bool forward) {
    if (doc.HasSelection()) {
        DeleteStep(doc, doc.Caret, doc.Caret, static_cast<Word>(TDoc::dfReplaceMode | (forward ? TDoc::dfShapes : 0)),
                   false);
        return;
    }
    const TDocPosition caret = doc.Caret;
    const Integer story = doc.GetStoryOfPar(caret.Par);
    TDocPosition start = caret, end = caret;
    if (forward) {
        const bool lastPar = caret.Par >= doc.GetStoryLastPar(story);
        if (caret.Offset >= doc.GetParLength(caret.Par) - 1) {
            // The story's last paragraph mark stays.
            if (lastPar) return;
            MakeDocPosition(caret.Par + 1, 0, end);
        } else {
            MakeDocPosition(caret.Par, caret.Offset + 1, end);
        }
        DeleteStep(doc, start, end, TDoc::dfReplaceMode, true);
        return;
    }
    if (caret.Offset > 0) {
        MakeDocPosition(caret.Par, caret.Offset - 1, start);
    } else {
        if (caret.Par <= doc.GetStoryFirstPar(story)) return;
        MakeDocPosition(caret.Par - 1, doc.GetParLength(caret.Par - 1) - 1, start);
    }
    DeleteStep(doc, start, end, TDoc::dfListJoinFormat, true);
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

void Paste(TDoc& doc, Integer id) {
    TPasteData data;
    data.CommandId = id;
    if (GetClipboardManager().PastingHistoryItem) data.Source = psHistoryItem;
    doc.PerformOperation(otPaste, {&data});
}

}  // namespace

void ExecuteEditCommand(TCommandManager& manager, Integer id) {
    TDoc* doc = GetCommandTargetDoc();
    if (ExecuteClipBankCommand(manager, doc, id)) return;
    if (doc == nullptr) return;
    switch (id) {
        case cmParagraphEnd:
        case cmLineBreak:
        case cmTab:
        case cmNonbreakingSpace: TypeCode(*doc, SpecialChars[id - cmParagraphEnd]); break;
        case cmDelete: Delete(*doc, true); break;
        case cmBackspace: Delete(*doc, false); break;
        case cmCopy: Copy(*doc); break;
        case cmCut:
            if (Copy(*doc)) Delete(*doc, true);
            break;
        case cmPaste:
        case pmPasteAsEnvironment:
        case pmPasteAsNewRows:
        case pmPasteAsNewColumns:
        case pmPasteCells:
        case pmPasteAsCellContents: Paste(*doc, id); break;
        case cmUndo:
            if (doc->CanUndo()) doc->Undo(true);
            break;
        case cmRedo:
            if (doc->CanRedo()) doc->Redo();
            break;
        default: ExecuteStructureCommand(*doc, id); break;
    }
}
