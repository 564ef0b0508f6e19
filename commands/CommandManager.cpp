#include "commands/CommandManager.h"

#include "document/model/Document.h"
#include "platform/sys/Ticks.h"
#include "shell/DocDisp.h"

namespace {

// An id lies in [start, start + width) when id - start, taken unsigned, is
// below the width; negative ids never match.
bool InRange(Integer id, Integer start, Integer width) {
    return static_cast<Cardinal>(id - start) < static_cast<Cardinal>(width);
}

// The ranges of plain commands that have a handler: file and program,
// edit and insert, view, paragraph, character, picture/section/table,
// window and help commands.
struct TCommandRange {
    Integer Start;
    Integer Width;
};
constexpr TCommandRange PlainRanges[] = {{100, 2900},   {3000, 3000},  {6000, 3000},  {9000, 3000},
                                         {12000, 3000}, {15000, 3000}, {90000, 3000}, {100000, 3000}};

constexpr Integer ValueCommandsStart = 200000;
constexpr Integer ValueCommandsWidth = 18000;

bool IsPlainCommand(Integer id) {
    for (const TCommandRange& r : PlainRanges) {
        if (InRange(id, r.Start, r.Width)) return true;
    }
    return false;
}

TDoc* CommandTargetOverride = nullptr;
std::vector<TDoc*> CommandTargetStack;

}  // namespace

TCommandManager& GetCommandManager() {
    static TCommandManager manager;
    return manager;
}

TDoc* GetCommandTargetDoc() {
    return CommandTargetOverride ? CommandTargetOverride : GetActiveDoc();
}

void PushCommandTargetDoc(TDoc* doc) {
    CommandTargetStack.push_back(CommandTargetOverride);
    CommandTargetOverride = doc;
}

void PopCommandTargetDoc() {
    if (CommandTargetStack.empty()) {
        CommandTargetOverride = nullptr;
        return;
    }
    CommandTargetOverride = CommandTargetStack.back();
    CommandTargetStack.pop_back();
}

bool TCommandManager::IsEnabled(Integer) const {
    return !CustomizingToolbars;
}

void TCommandManager::BeginCommand(TDoc*) {
    // The typing popups and the selection preview end here once they exist.
}

void TCommandManager::MarkActivity() {
    LastActivityTick = GetTickCount();
    ++ActivityCount;
}

void TCommandManager::Execute(Integer id) {
    TDoc* doc = GetCommandTargetDoc();
    BeginCommand(doc);
    // Until the handlers of the ranges exist, the document takes the
    // commands it knows itself.
    if (IsEnabled(id) && IsPlainCommand(id) && doc) doc->RunCommand(id);
    MarkActivity();
}

void TCommandManager::ExecuteWithData(Integer id, const void* data) {
    TDoc* doc = GetCommandTargetDoc();
    BeginCommand(doc);
    if (IsEnabled(id) && InRange(id, ValueCommandsStart, ValueCommandsWidth) && doc && data) {
        ExecuteValueCommand(*doc, id, data);
    }
    MarkActivity();
}

void TCommandManager::HandleClick(Integer tag, bool fromPopup) {
    if (fromPopup) State |= sbFromPopupMenu;
    struct TClearPopupBit {
        Cardinal& state;
        ~TClearPopupBit() { state &= ~sbFromPopupMenu; }
    } clear{State};
    Execute(tag);
}

bool TCommandManager::ExecuteClipboardMessage(TCommandMessage& message) {
    Integer id = 0;
    switch (message.Msg) {
        case WmCut: id = cmCut; break;
        case WmCopy: id = cmCopy; break;
        case WmPaste: id = cmPaste; break;
        case WmClear: id = cmClear; break;
        default: return false;
    }
    Execute(id);
    message.Result = 1;
    return true;
}
