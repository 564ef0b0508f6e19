// Files dropped on the program: on the main window they open, on a
// document window their contents or links to them go in at the caret.

#include <vector>

#include "dialogs/CommandRunner.h"
#include "document/model/Document.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/fields/FieldInstructions.h"
#include "document/model/paste/DocPaste.h"
#include "document/model/paste/PasteData.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/system/Memory.h"
#include "foundation/text/CodePages.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/DragDrop.h"
#include "shell/dispatcher/DocDisp.h"

namespace {

// Each file goes in as a hyperlink to it that shows its name, the links
// separated by single blanks, all of them one undo step. Names that would
// reach past the field's target (a quote) are left out.
void InsertDroppedFileLinks(TDoc& doc, const std::vector<AnsiString>& files) {
    bool inserted = false;
    for (const AnsiString& file : files) {
        if (file.find('"') != AnsiString::npos) continue;
        const Cardinal before = doc.GetLastOperationId();
        if (inserted) {
            TMemory blank;
            blank.AppendByte(' ');
            Word flags = 0;
            doc.PerformOperation(otInsertTypedText, {&blank, &flags});
            if (doc.GetLastOperationId() != before) doc.ChainFollowUp();
        }
        const Cardinal beforeLink = doc.GetLastOperationId();
        WideString instruction = BuildHyperlinkInstruction(file, AnsiString(), WideString());
        WideString display = Utf8ToWide(file);
        doc.PerformOperation(otInsertHyperlinkField, {&instruction, &display});
        if (doc.GetLastOperationId() == beforeLink) continue;
        if (inserted) doc.ChainFollowUp();
        inserted = true;
    }
}

// Each file's content goes in at the caret (a picture file as its picture),
// all of them one undo step.
void InsertDroppedFileContents(TDoc& doc, const std::vector<AnsiString>& files) {
    bool inserted = false;
    for (const AnsiString& file : files) {
        const Cardinal before = doc.GetLastOperationId();
        doc.PasteFile(file, fiDetect);
        if (doc.GetLastOperationId() == before) continue;
        if (inserted) doc.ChainFollowUp();
        inserted = true;
    }
}

}  // namespace

std::vector<AnsiString> TDocDispatcher::GetDroppedFileNames(const TDragData& data, TDropMode mode) {
    const TClipboardEntry* list = nullptr;
    for (const TClipboardEntry& e : data.Entries)
        if (e.Type == MimeUriList) {
            list = &e;
            break;
        }
    if (list == nullptr) return {};
    std::vector<AnsiString> names;
    for (const AnsiString& name : ParseUriList(list->Data)) {
        AnsiString dropped = DroppedFileName(name, mode == dmContents);
        if (!dropped.empty()) names.push_back(std::move(dropped));
    }
    return names;
}

void TDocDispatcher::OpenDroppedFiles(const TDragData& data, TDropMode mode) {
    const std::vector<AnsiString> files = GetDroppedFileNames(data, mode);
    if (mode == dmOpen) {
        for (const AnsiString& file : files) {
            if (!CanOpenMoreDocuments()) break;
            OpenFile(file);
        }
        return;
    }
    TDoc* target = CommandTargetOverride() != nullptr ? CommandTargetOverride() : ActiveDoc;
    if (target == nullptr) return;
    if (mode == dmLinks) InsertDroppedFileLinks(*target, files);
    else InsertDroppedFileContents(*target, files);
}
