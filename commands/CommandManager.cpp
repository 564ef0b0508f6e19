#include "commands/CommandManager.h"

#include <algorithm>
#include <iterator>

#include "commands/HotKeyManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "commands/hotkeys/HotKeyForm.h"
#include "commands/hotkeys/HotKeysFrm.h"
#include "dialogs/HotKeyServices.h"
#include "dialogs/FntFormat.h"
#include "dialogs/format/ChooseLayout.h"
#include "dialogs/styles/EditStyleListFrm.h"
#include "dialogs/styles/ListFormatFrm.h"
#include "document/model/editing/TextConversion.h"
#include "document/model/Document.h"
#include "foundation/forms/CommandForm.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/ShellUtils.h"
#include "platform/sys/Ticks.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/files/ExOpenDialog.h"
#include "shell/favourites/Favorites.h"

namespace {

// An id lies in [start, start + width) when id - start, taken unsigned, is
// below the width; negative ids never match.
bool InRange(Integer id, Integer start, Integer width) {
    return static_cast<Cardinal>(id - start) < static_cast<Cardinal>(width);
}

constexpr Integer ValueCommandsStart = 200000;
// Value commands from here on change the text and count as writing time.
constexpr Integer TypingValueCommandsStart = 203000;
constexpr Integer ValueCommandsWidth = 18000;

// The commands whose formatting the Format Brush takes over while it is
// the mouse tool.
constexpr Integer FormatBrushCommands[] = {
    702,   9000,  9080,  9081,  9082,  9083,  9180,  9200,  9220,  9270,   9271,   9272,  9273,   9274,   12000,
    704,   705,   12120, 12140, 12160, 12161, 12162, 12163, 12164, 12165,  12166,  12167, 12168,  12169,  12170,
    12171, 12180, 12200, 12210, 12215, 12520, 12150, 212100, 212200, 12285, 209050, 212400, 212500};

// Commands that run other commands: only the outermost one is the user's
// action.
int CommandNesting = 0;

struct TCommandNesting {
    TCommandNesting() { ++CommandNesting; }
    ~TCommandNesting() { --CommandNesting; }
    TCommandNesting(const TCommandNesting&) = delete;
    TCommandNesting& operator=(const TCommandNesting&) = delete;
    bool Outermost() const { return CommandNesting == 1; }
};

}  // namespace

TCommandRangeIndex CommandRangeOf(Integer id) {
    for (int i = 0; i < CommandRangeCount; ++i) {
        if (InRange(id, CommandRanges[i].Start, CommandRanges[i].Width)) return TCommandRangeIndex(i);
    }
    return CommandRangeCount;
}

TCommandManager::TCommandManager() {
    // The font dialog's Copy and Paste share the format brush's record
    // with the copy and paste font-format commands.
    CopiedCharFormat = {&FormatBrush.CharFormat, &FormatBrushHoldsFormat};
    // The layout conversion asks for its two layouts in the dialog.
    ChooseKeyboardLayoutsHook = [](TDoc&, Integer& source, Integer& target) {
        return ExecuteLayoutConversionDialog(source, target);
    };
    // A bullet picture comes from the main window's picture dialog, one
    // file at a time; the dialog and the current folder are left as they
    // were.
    OpenBulletPictureHook = [](AnsiString& fileName, const AnsiString& initialDir) {
        TExOpenDialog& dialog = GetMainDialogs().OpenPicDlg;
        const AnsiString name = dialog.FileName;
        const bool several = dialog.AllowMultiSelect;
        dialog.FileName = fileName;
        dialog.InitialDir = initialDir;
        dialog.AllowMultiSelect = false;
        PushCurrentFolder();
        const bool chosen = dialog.Execute();
        PopCurrentFolder();
        if (chosen) fileName = dialog.FileName;
        dialog.FileName = name;
        dialog.AllowMultiSelect = several;
        return chosen;
    };
    THotKeyServices& keys = HotKeyServices();
    keys.FindSymbolHotKey = [](Integer code, const AnsiString& font) {
        return GetHotKeyManager().FindSymbolHotKey(code, font);
    };
    keys.SetSymbolHotKey = [](Integer code, const AnsiString& font, Integer key) {
        GetHotKeyManager().SetSymbolHotKey(code, font, key);
    };
    keys.FindComplexHotKey = [](int kind, const AnsiString& param) {
        return GetHotKeyManager().FindComplexHotKey(kind, param);
    };
    keys.KeyOwnerName = [](Integer key) { return GetHotKeyManager().KeyOwnerName(key); };
    keys.TakeKeyFromOwner = [](Integer key) {
        GetHotKeyManager().TakeKeyFromOwner(key);
        ShowNewHotKeysInMenus();
    };
    keys.ExecuteHotKeyDialog = ExecuteHotKeyDialog;
    Handlers[crFile] = ExecuteFileCommand;
    Handlers[crEdit] = ExecuteEditCommand;
    Handlers[crView] = ExecuteViewCommand;
    Handlers[crParagraph] = ExecuteParagraphCommand;
    Handlers[crCharacter] = ExecuteFontCommand;
    Handlers[crObjects] = ExecuteTableCommand;
    Handlers[crWindow] = ExecuteWindowCommand;
    Handlers[crHelp] = ExecuteHelpCommand;
    // The main window's clipboard messages become commands.
    TCommandForm::SetClipboardMessageHook([this](TMessage& message) {
        TCommandMessage m;
        m.Msg = message.Msg;
        if (!ExecuteClipboardMessage(m)) return false;
        message.Result = m.Result;
        return true;
    });
}

TCommandManager::~TCommandManager() {
    TCommandForm::SetClipboardMessageHook(nullptr);
    CopiedCharFormat = {};
    ChooseKeyboardLayoutsHook = nullptr;
    OpenBulletPictureHook = nullptr;
    HotKeyServices() = THotKeyServices();
}

bool TCommandManager::IsFormatBrushCommand(Integer id) {
    return std::find(std::begin(FormatBrushCommands), std::end(FormatBrushCommands), id) !=
           std::end(FormatBrushCommands);
}

TCommandManager& GetCommandManager() {
    static TCommandManager manager;
    return manager;
}

TDoc* GetCommandTargetDoc() {
    TDoc* pushed = CommandTargetOverride();
    return pushed ? pushed : GetActiveDoc();
}

void TCommandManager::BeginCommand(TDoc* doc) {
    // A command from a menu, a bar or a hot key ends the typing popups (an
    // Enter after it would take the completion still offered) and the
    // selection preview, whose shown range would otherwise be what the
    // command acts on.
    GetDocDispatcher().HideTypingPopups();
    if (doc != nullptr && doc->PreviewActive) doc->CancelSelectionPreview();
}

void TCommandManager::MarkActivity() {
    LastActivityTick = GetTickCount();
    ++ActivityCount;
}

void TCommandManager::Execute(Integer id) {
    const TCommandNesting nesting;
    BeginCommand(GetCommandTargetDoc());
    const TCommandRangeIndex range = CommandRangeOf(id);
    if (range != CommandRangeCount && Handlers[range] && IsEnabled(id)) {
        // Editing and formatting count as writing time.
        TDoc* doc = GetCommandTargetDoc();
        if (doc != nullptr && range >= crEdit && range <= crObjects && range != crView)
            doc->WritingTime.AddKeystroke(GetTickCount());
        Handlers[range](*this, id);
    }
    if (nesting.Outermost()) MarkActivity();
}

void TCommandManager::ExecuteWithData(Integer id, const void* data) {
    const TCommandNesting nesting;
    TDoc* doc = GetCommandTargetDoc();
    BeginCommand(doc);
    if (id == cmOpenLinkValue && data && IsEnabled(id)) {
        // A link opens without a document.
        OpenHyperlink(*static_cast<const AnsiString*>(data));
    } else if (id == cmAddFavoriteValue && data && IsEnabled(id)) {
        // A favourite is added without a document too (Organize Favorites).
        const auto& favorite = *static_cast<const TAddToFavorites_Options*>(data);
        AddFavorite(favorite.Target, favorite.Subfolder);
        State |= sbFavouritesChanged;
        RequestCommandUIUpdate();
    } else if (IsEnabled(id) && InRange(id, ValueCommandsStart, ValueCommandsWidth) && doc && data) {
        if (id >= TypingValueCommandsStart) doc->WritingTime.AddKeystroke(GetTickCount());
        ExecuteValueCommand(*doc, id, data);
    }
    if (nesting.Outermost()) MarkActivity();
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
