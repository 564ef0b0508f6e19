/*
 * Connects the layers by filling hooks that lower units call: function pointers, lambdas, and
 * makers of the menu bar, toolbars and board bars. The lambdas capture nothing and ask for the
 * managers, the main window or the target document when they are called, so they follow whatever
 * is current at that moment. Many of them meet in the State bits of the command manager, which one
 * service sets and another part reads later. The two install functions do not call each other, so
 * a program that needs both sets of services has to call both.
 */
#include "commands/ProgramServices.h"

#include "commands/CommandManager.h"
#include "commands/HotKeyManager.h"
#include "commands/ProgramDocShell.h"
#include "commands/ProgramMenu.h"
#include "commands/handlers/CommandHandlers.h"
#include "commands/toolbars/BoardPageBar.h"
#include "commands/toolbars/DialogPictureBar.h"
#include "commands/toolbars/PersonalizeForm.h"
#include "commands/toolbars/ProgramToolbars.h"
#include "commands/toolbars/ToolbarImages.h"
#include "commands/toolbars/ToolbarManager.h"
#include "dialogs/CommandIds.h"
#include "dialogs/CommandRunner.h"
#include "dialogs/CommandServices.h"
#include "dialogs/DialogEntryPoints.h"
#include "dialogs/HotKeyRunner.h"
#include "document/layout/lines/HyphenationService.h"
#include "document/layout/printing/PrintCommands.h"
#include "document/model/Document.h"
#include "document/model/selection/SelectionCopy.h"
#include "find/FindServices.h"
#include "formats/export/encryption/Encrypt.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/text/LangManager.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/graphics/ToolbarImage.h"
#include "language/SpellcheckManager.h"
#include "foundation/tables/CommandPopup.h"
#include "language/hyphenation/HyphManager.h"
#include "panels/ClippyBank.h"
#include "panels/board/BoardShell.h"
#include "platform/text/Locale.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"
#include "shell/mainwindow/MainWindowBars.h"

void InstallOutputServices() {
    qrv::InitTextLayer();
    InstallHyphenation();
}

void InstallProgramServices() {
    InstallEntropyPool();
    SetDocShell(std::make_unique<TProgramDocShell>());
    SetCommandRunner([]() -> TCommandRunner& { return GetCommandManager(); });
    // Binding gives the items their hot-key texts and click handlers; the update then runs on the
    // same, already bound menu.
    SetCommandPopupUpdate([](TPopupMenu& menu) {
        TCommandManager& manager = GetCommandManager();
        manager.BindMenu(menu);
        manager.UpdateMenu(menu, false);
    });
    SetHotKeyRunner([]() -> THotKeyRunner& { return GetHotKeyManager(); });
    // Printing sends these two back through the document, so they reach the command manager with
    // that document as the target and not whichever one is current.
    PrintCommands.ToggleWhiteSpace = [](TDoc& doc) { doc.RunCommand(cmToggleWhiteSpace); };
    PrintCommands.Envelopes = [](TDoc& doc) { doc.RunCommand(cmEnvelopes); };
    ManualHyphenationDialog = &ExecuteManualHyphenationDialog;
    SelectionCopyService = &TClippyBank::CopyOfSelection;
    ToolbarImageService = &CopyToolbarImage;
    ToolbarImageSizeService = &ToolbarImageSizeWithin;
    // The language lists mark the languages a spellchecker serves.
    GetLangManager().HasSpellchecker = [](Cardinal lang) {
        // The range test comes before the cast because LANGID has 16 bits: 0x10409 would be cut to
        // 0x0409 and answer for a different language.
        return lang <= 0xFFFF && GetSpellcheckManager().HasSpellchecker(static_cast<LANGID>(lang));
    };
    TFindServices& find = FindServices();
    find.TargetDoc = [] { return GetCommandTargetDoc(); };
    // Only the searching bit changes; the other bits of State belong to other services and have to
    // survive.
    find.MarkSearching = [](bool running) {
        if (running) {
            GetCommandManager().State |= TCommandManager::sbSearching;
        } else {
            GetCommandManager().State &= ~TCommandManager::sbSearching;
        }
    };
    find.Browsing = [] { return (GetCommandManager().State & TCommandManager::sbBrowsing) != 0; };
    find.ShowDialog = &ShowFindReplaceDialog;
    find.RestartHighlights = [] { GetDocDispatcher().RestartFindHighlights(); };
    TCommandServices& commands = CommandServices();
    commands.TargetDoc = [] { return GetCommandTargetDoc(); };
    commands.RequestUIUpdate = [] { RequestCommandUIUpdate(); };
    // This only marks the change. TProgramMenu::Refresh tests the bit later and rebuilds the
    // history parts of the menu then.
    commands.MarkRecentChanged = [] { GetCommandManager().State |= TCommandManager::sbRecentChanged; };
    commands.HotKeyText = [](Integer id) { return GetCommandManager().GetHotKeyText(id); };
    // Without a main window the source is dropped and not kept for later, so a source has to be
    // registered after the window exists.
    commands.RegisterListPreviewSource = [](const TListPreviewSource& source) {
        if (TMainForm* main = GetMainForm()) main->RegisterListPreviewSource(source);
    };
    commands.UnregisterListPreviewSource = [](TWinControl* control) {
        if (TMainForm* main = GetMainForm()) main->UnregisterListPreviewSource(control);
    };
    TMainWindowBarMakers& bars = MainWindowBarMakers();
    // ProgramMenuOf casts a window's menu bar to TProgramMenu without a check, so this maker must
    // go on returning that class or one derived from it.
    bars.MenuBar = []() -> std::unique_ptr<TMainMenuBar> { return std::make_unique<TProgramMenu>(); };
    bars.Toolbars = []() -> std::unique_ptr<TMainToolbars> { return std::make_unique<TProgramToolbars>(); };
    BoardShell().MakeCommandBar = []() -> std::unique_ptr<TBoardCommandBar> {
        return std::make_unique<TBoardPageBar>();
    };
    // The sizes are computed anew at each call from the active toolbar settings and the screen's
    // resolution, so a changed setting shows at the next call.
    BoardShell().BarButtonMetrics = [] {
        const TToolbarSettings& settings = GetToolbarManager().ActiveSettings();
        const TToolbarMetrics m = ComputeToolbarMetrics(settings.ButtonSize, settings.CompactSpacing, ScreenPixelsPerInch());
        return std::pair<int, int>{m.ButtonSize, m.Spacing};
    };
    commands.MakePictureBar = [](const std::vector<TPictureButtonBar::TItem>& items, int spacing) {
        return std::unique_ptr<TPictureButtonBar>(std::make_unique<TDialogPictureBar>(items, spacing));
    };
    commands.Personalize = [](bool afterFirstStart) { RunQuickPersonalization(afterFirstStart); };
    commands.PaintFontPreview = [](TComboBoxHint& hint, HDC dc) { PaintValueBoxHint(cmFontNameValue, hint, dc); };
    commands.HiddenByFullScreen = &HiddenByFullScreen;
    commands.FullScreenOn = &IsFullScreen;
    // The manager is passed along because showing a page may first have to execute the command
    // that opens the board.
    commands.ShowControlBoardOnPage = [](Byte page) { return ShowControlBoardOnPage(GetCommandManager(), page); };
    commands.SteppedZoom = &SteppedZoom;
    commands.SetSelectionLanguage = &SetSelectionLanguage;
    commands.AddWordToUserDictionary = &AddWordToUserDictionary;
    commands.EditUserDictionaryOfWord = &EditUserDictionaryOfWord;
    commands.LoadFormatIntoBrush = &LoadFormatIntoBrush;
    // Without a target document, or with one that has no window, there is no caret to draw or
    // erase and the call does nothing.
    commands.InactiveCaret = [](bool draw) {
        TDoc* doc = GetCommandTargetDoc();
        if (doc == nullptr || doc->Window == nullptr) return;
        if (draw) {
            doc->Window->DrawInactiveCaret();
        } else {
            doc->Window->EraseInactiveCaret();
        }
    };
}
