// The main window's side of the Control Board: when it shows, where it is
// docked, and the services the board reaches the shell and the commands by.

#include <algorithm>

#include "dialogs/CommandRunner.h"
#include "dialogs/CommandServices.h"
#include "dialogs/FindReplaceWindow.h"
#include "dialogs/FntFormat.h"
#include "dialogs/HotKeyRunner.h"
#include "dialogs/ParFormat.h"
#include "dialogs/pages/LineNum.h"
#include "dialogs/pages/PageFrmt.h"
#include "dialogs/styles/ListPreview.h"
#include "dialogs/styles/StyleListEdit.h"
#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/structure/ListLevelIndents.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/tables/CommandPopup.h"
#include "language/LangPickers.h"
#include "language/SpellcheckManager.h"
#include "panels/board/BoardCommandBar.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/BoardShell.h"
#include "panels/board/ControlBoard.h"
#include "platform/gui/Menus.h"
#include "platform/gui/User.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/files/DocPreviewForm.h"
#include "shell/mainwindow/Main.h"

namespace {

// The help topics of the dialogs behind the Reveal page's links.
constexpr Integer FontDialogHelpTopic = 9000;
constexpr Integer ParagraphDialogHelpTopic = 10000;
constexpr Integer LanguageDialogHelpTopic = 16000;
// Ends a mouse tool such as picking a format from the board.
constexpr Integer EndMouseToolCommand = 700;


// The one value of Options.View.ControlBoardAlign that docks the board at the right;
// PlaceControlBoard takes every other value as the left.
constexpr Byte BoardOnTheRight = 4;

// Fills the shared TBoardShell with the callbacks through which the board reaches commands,
// documents and dialogs. Most look up the active document or command runner at each call, so
// nothing goes stale when the user switches documents. Four of them keep the form pointer itself,
// so they may be called only while that window exists.
void RegisterBoardServices(TMainForm* form) {
    TBoardShell& shell = BoardShell();
    shell.Execute = [](Integer id) { CommandRunner().Execute(id); };
    shell.IsEnabled = [](Integer id) { return CommandRunner().IsEnabled(id); };
    shell.RequestUIUpdate = [form] { form->RequestUIUpdate(); };
    shell.ArrangeMainWindow = [form] { form->ArrangeControls(); };
    shell.ActiveDoc = [] { return GetActiveDoc(); };
    // Copies the pointers, not the documents: a caller can walk the result while the dispatcher's
    // own list changes, but should not keep it past the closing of a document.
    const auto documents = [](const TList<TDoc>& list) {
        std::vector<TDoc*> docs;
        for (Integer i = 0; i < list.Count(); ++i) docs.push_back(list[i]);
        return docs;
    };
    shell.OpenDocuments = [documents] { return documents(GetDocDispatcher().Docs); };
    shell.SelectedDocuments = [documents] { return documents(GetDocDispatcher().SelectedDocuments); };
    // Without an active document the key is not processed and the answer is false. Only the low
    // byte of the key is passed on, with the shift state read at the moment of the call.
    shell.HotKey = [](WPARAM key) {
        return GetActiveDoc() != nullptr && HotKeyRunner().ProcessKey(CurrentShiftState(), static_cast<Byte>(key & 0xFF));
    };
    // SectionOnly belongs to the shared command runner, so it must hold for this one command only:
    // it is cleared on the normal way out and also before an exception is passed on, or later
    // commands would still run with it set. A negative dialogPage leaves the page choice as it
    // was.
    shell.ExecuteForSection = [](Integer id, int dialogPage) {
        if (dialogPage >= 0) SetPageSettingsPage(dialogPage);
        TCommandRunner& manager = CommandRunner();
        manager.SectionOnly = true;
        try {
            manager.Execute(id);
        } catch (...) {
            manager.SectionOnly = false;
            throw;
        }
        manager.SectionOnly = false;
    };
    // The dialog works on a copy of the numbering; params changes only when the dialog was
    // accepted, and the result tells the board which it was.
    shell.EditLineNumbers = [](TPageParams& params) {
        TLineNumbering numbering = TLineNumbering::Of(params);
        if (!ExecuteLineNumbersDialog(numbering)) return false;
        numbering.StoreIn(params);
        return true;
    };
    shell.ShowMenu = [](const char* name, POINT screen) {
        const TPopupMenu* menu = LoadPopupMenu(name);
        if (menu == nullptr) return;
        // An id of 0 means that no command was chosen, and nothing runs.
        if (const Integer id = ShowCommandPopup(screen, {&menu->Items()})) CommandRunner().HandleClick(id, true);
    };
    shell.PreviewDocument = [](TDoc& doc) { ShowDocumentPreview(doc); };
    // Hands out the runner's own brush, not a copy, and nullptr while no format brush is active.
    shell.ActiveFormatBrush = []() -> const TFormatBrush* {
        const TCommandRunner& manager = CommandRunner();
        return manager.FormatBrushActive() ? &manager.FormatBrush : nullptr;
    };
    shell.LoadPaletteFormat = [](Integer index) { LoadPaletteFormatIntoBrush(index); };
    shell.DrawListPreview = [](const TAutoList& list, const TDoc& doc, HDC dc, const RECT& rect, COLORREF back,
                               TListPreviewMetrics* metrics) {
        // Each level names the document's styles tied to it.
        TGenerateListPreviewOptions options;
        options.List = &list;
        // The test of doc.Styles sits in the loop condition, so a document without a style list
        // simply adds no names.
        for (Integer i = 0; doc.Styles && i < doc.Styles->Count(); ++i) {
            const TStyle* style = doc.Styles->Get(i);
            if (style == nullptr || style->ListHandle() != list.Handle()) continue;
            const Integer level = style->ParFormat[psListLevel];
            // A style tied to the list without a level of its own is named at level 0.
            options.StyleNames.push_back({style->DisplayName, level == UndefinedAttr ? 0 : level});
        }
        // The levels show the indents their paragraphs share, where they
        // share both.
        TAutoList shown;
        // The shared indents go into a copy, so drawing a preview leaves the document's list
        // unchanged.
        shown.Assign(list);
        TakeCommonLevelIndents(doc, list, shown);
        RenderListPreview(&shown, NoHighlightedLevel, doc, back, metrics, &options, 0, AllFittingLevels, rect, dc);
    };
    shell.RegisterListPreviewSource = [form](const TListPreviewSource& source) { form->RegisterListPreviewSource(source); };
    shell.UnregisterListPreviewSource = [form](TWinControl* control) { form->UnregisterListPreviewSource(control); };
    shell.EditFindFormat = [](Byte box, int part) { EditFindFormatPart(box, part); };
    shell.EditCharFormat = [](TDoc& doc, TCharFormat& format) {
        return ExecuteFontFormatDialog(format, ffmPlain, FontDialogHelpTopic, &doc);
    };
    shell.EditParFormat = [](TDoc& doc, TParFormat& format) {
        return ExecuteParFormatDialog(doc, format, doc.SelectionHasHeading() ? 2 : 0, ParagraphDialogHelpTopic);
    };
    shell.ChooseLanguage = [](Integer& language) {
        return ExecuteChooseLangDialog(language, clOfferNone, "Language", LanguageDialogHelpTopic);
    };
    shell.EditStyle = [](TDoc& doc, Integer style) { EditDocumentStyle(doc, style, false); };
    shell.DeleteStyles = [](TDoc& doc, const std::vector<AnsiString>& names) { DeleteDocumentStyles(doc, names); };
    shell.SetStyleFormats = [](TDoc& doc, Integer style, const TCharFormat* chars, const TParFormat* pars) {
        SetDocumentStyleFormats(doc, style, chars, pars);
    };
    shell.HasSpellchecker = [](Integer language) {
        return GetSpellcheckManager().HasSpellchecker(static_cast<LANGID>(language));
    };
    // Showing the find page hides the separate Find/Replace window. Showing any page but the
    // palette ends a format pick that is under way; the palette page lets it go on.
    shell.PageShowing = [](Byte page) {
        if (page == board::pgFind) {
            TFindReplaceWindow& window = GetFindReplaceWindow();
            if (window.Visible()) window.SetVisible(false);
        }
        TCommandRunner& runner = CommandRunner();
        if (page != board::pgPalette && runner.MouseMode == mmPickFormat) runner.Execute(EndMouseToolCommand);
    };
}

}  // namespace

bool TMainForm::ControlBoardWanted() const {
    const TDoc* doc = GetActiveDoc();
    if (!Options.View.ControlBoard || doc == nullptr || doc->PrintPreview) return false;
    if (CommandRunner().CustomizingToolbars) return false;
    if (FullScreenHides(fsControlBoard)) return false;
    // The low eleven bits each disable a tab, and the board is unwanted only when all are set:
    // 0x7FE leaves bit 0 clear, so the board still shows. Higher bits are ignored.
    return (Options.View.DisabledControlBoardTabs & 0x7FF) != 0x7FF;
}

// Takes the board's strip off the area and returns the rest. The board is made the first time it
// is wanted and afterwards only hidden, so board_ being set does not mean that it is visible.
RECT TMainForm::PlaceControlBoard(const RECT& area) {
    if (!ControlBoardWanted()) {
        if (board_ && board_->Visible()) {
            board_->Forget();
            board_->SetVisible(false);
        }
        return area;
    }
    if (!board_) {
        // The services are registered before the board is constructed, so they are already in
        // place for whatever its construction or first page calls.
        RegisterBoardServices(this);
        board_ = std::make_unique<TControlBoard>();
        board_->SetParent(this);
    }
    // The board never gets wider than the area: with 400 wanted and 300 available it takes 300 and
    // leaves the documents no width. An area whose right lies before its left counts as 0 wide.
    const int width = std::min<int>(TControlBoard::WantedWidth(GetSystemMetrics(SM_CXSCREEN)),
                                    std::max<int>(0, area.right - area.left));
    RECT rest = area;
    if (Options.View.ControlBoardAlign == BoardOnTheRight) {
        // With an area from 0 to 1000 and a width of 250, the documents keep 0 to 750 and the
        // board starts at 750; docked left, they keep 250 to 1000.
        rest.right = area.right - width;
        board_->SetBounds(rest.right, area.top, width, area.bottom - area.top);
    } else {
        rest.left = area.left + width;
        board_->SetBounds(area.left, area.top, width, area.bottom - area.top);
    }
    board_->SetVisible(true);
    return rest;
}

// Compares what the options and the active document ask for with what is on screen, and lays the
// window out again only on a difference, so an ordinary refresh just updates the board's page.
void TMainForm::UpdateControlBoard() {
    const bool wanted = ControlBoardWanted();
    const bool shown = board_ && board_->Visible();
    // Shown, hidden or moved to the other side: the layout changes.
    const bool onTheRight = shown && Client() && board_->Left() > Client()->Left();
    if (wanted != shown || (wanted && onTheRight != (Options.View.ControlBoardAlign == BoardOnTheRight)))
        ArrangeControls();
    // board_ is tested again because wanted alone does not prove that a board exists: it is made
    // during layout, in PlaceControlBoard.
    if (!wanted || !board_) return;
    if (TDoc* doc = GetActiveDoc()) board_->RefreshPage(*doc);
}
