// The handler of the view commands (ids 6000 to 8999): what the screen
// shows (formatting marks, margin borders, rulers, scroll bars, the bars of
// the main window, the Control Board's pages and the document map's
// settings), zoom, the three view modes, header and footer editing, white
// space, spotlight and split view. Most commands change a view option and
// then re-arrange or repaint the windows that show it.

#include <algorithm>
#include <iterator>
#include <vector>

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Section.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "dialogs/windows/SpotlightFrm.h"
#include "dialogs/windows/ZoomFrm.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "panels/board/BoardDocState.h"
#include "panels/board/BoardPageTable.h"
#include "panels/board/ControlBoard.h"
#include "panels/board/DocMapPage.h"
#include "panels/board/DocMapItems.h"
#include "platform/gui/User.h"
#include "shell/mainwindow/ClippyBankWindow.h"
#include "shell/mainwindow/DocBar.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"

namespace {

// Bits of the view option "Flags".
constexpr Word SpecialSymbolsFlag = 0x0040;
constexpr Word FileExtensionsFlag = 0x0080;
constexpr Word SortButtonsFlag = 0x0400;
constexpr Word VerticalButtonsFlag = 0x0800;
constexpr Word DimInactivePaneFlag = 0x2000;
constexpr Word FollowLinksIntoNextPaneFlag = 0x4000;
// Bits of the view bars' scroll-bar switch.
constexpr Byte HorzScrollBarBit = 0x01;
constexpr Byte VertScrollBarBit = 0x02;
// The Control Board's pages, and the pages its disabled mask can hold.
constexpr Integer ControlBoardPages = 11;
constexpr Integer ControlBoardMaskPages = 16;
// The Control Board's places ("ControlBoardAlign").
constexpr Byte ControlBoardLeft = 3;
constexpr Byte ControlBoardRight = 4;
// The mouse tool that picks a new format from the document, and the
// command that ends a mouse tool.
constexpr Integer EndMouseToolCommand = 700;

// The slot of the same page kind on the other side (header <-> footer).
constexpr int OtherSide[HeaderFooterCount] = {hfEvenFooter, hfOddFooter, hfEvenHeader,
                                              hfOddHeader,  hfFirstFooter, hfFirstHeader};

void ToggleHeaderFooter(TCommandManager& manager, TDoc& doc) {
    if (Options.View.Flags & HideWhiteSpaceFlag) manager.Execute(cmToggleWhiteSpace);
    const Integer page = doc.GetParPage(doc.Caret.Par);
    doc.ToggleHeaderFooterEditing(nullptr, page < 0 ? 0 : page, nullptr);
}

// While a page's header is edited, edits its footer, and the reverse; a
// section without the other one uses the first section's.
void SwitchHeaderFooter(TDoc& doc) {
    if (!doc.EditedHeaderFooter) return;
    for (Integer i = 0; i < doc.Sections.Count(); ++i) {
        const TSection* s = doc.Sections[i];
        for (int hf = 0; hf < HeaderFooterCount; ++hf) {
            if (s->HeaderFooters[hf] != doc.EditedHeaderFooter) continue;
            TField* other = s->HeaderFooters[OtherSide[hf]];
            if (!other) other = doc.SectionIndex.First()->HeaderFooters[OtherSide[hf]];
            if (other) doc.SetEditedHeaderFooter(other, doc.EditedHeaderFooterPage);
            return;
        }
    }
}

// Header (or footer) editing moves to the nearest page before or after the
// edited one that shows another header (footer) object or belongs to
// another section; pages without one of their own are passed over.
void ShowNeighbourHeaderFooter(TDoc& doc, bool next) {
    TField* edited = doc.EditedHeaderFooter;
    const Integer page = doc.EditedHeaderFooterPage;
    if (next && !doc.PaginationComplete) doc.Paginate(0, 0x7FFFFFFF);
    if (!edited || page < 0 || page >= doc.Pages.Count()) return;
    const TPage* current = doc.Pages[page];
    const bool footer = current->FooterObject == edited;
    const Integer step = next ? 1 : -1;
    for (Integer p = page + step; p >= 0 && p < doc.Pages.Count(); p += step) {
        const TPage* other = doc.Pages[p];
        TField* object = footer ? other->FooterObject : other->HeaderObject;
        if (object && (object != edited || other->Section != current->Section)) {
            doc.SetEditedHeaderFooter(object, p);
            return;
        }
    }
}

// "Same as Previous": unlinking the edited header or footer from the
// previous section's needs no question; replacing one of the section's own
// by the previous section's asks first, since its text goes.
void SameAsPrevious(TDoc& doc) {
    constexpr Byte RemoveOwnHeaderQuestion = 20;
    if (!IsEditedHeaderFooterLinked(doc) &&
        ShowOptionalMessageDlg(OptionalMessageTable[RemoveOwnHeaderQuestion].Text, mtConfirmation,
                               RemoveOwnHeaderQuestion) != mrYes)
        return;
    doc.PerformOperation(otLinkHeadersToPrevious);
}

// The open documents, and the target when it is not among them.
template <typename F>
void ForEachDocument(TDoc* target, F&& action) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    for (Integer i = 0; i < dispatcher.Docs.Count(); ++i) action(*dispatcher.Docs[i]);
    if (target && dispatcher.Docs.IndexOf(target) < 0) action(*target);
}

// Every open document (and the target, when it is not among them) lays
// its pages out again up to the last one in view.
void ToggleWhiteSpace(TDoc* target) {
    Options.View.Flags ^= HideWhiteSpaceFlag;
    ForEachDocument(target, [](TDoc& doc) {
        const Integer lastVisible = doc.GetLastVisiblePage();
        doc.FreePages();
        doc.Paginate(0, lastVisible < 0 ? 1 : lastVisible + 1);
        doc.InvalidateWindow();
    });
}

// Every document window arranges its rulers, bars and panes again.
void RelayoutAll(TDoc* target) {
    ForEachDocument(target, [](TDoc& doc) {
        if (!doc.Window) return;
        doc.Window->Relayout();
        doc.InvalidateWindow();
    });
}

bool IsMaximized(const TDoc& doc) {
    return doc.Window && doc.Window->Maximized;
}

// The view bars the document shows: those of print preview or the normal
// ones.
TViewBars& CurrentBars(const TDoc& doc) {
    TOptionsHolder& holder = GetOptionsHolder();
    return doc.PrintPreview ? holder.PreviewBars : holder.ViewBars;
}

void RefreshDocBar() {
    if (TMainForm* main = GetMainForm(); main && main->DocBar()) main->DocBar()->Refresh();
}

void ArrangeMainWindow() {
    if (TMainForm* main = GetMainForm()) main->ArrangeControls();
}

void ToggleSpecialSymbols(TDoc& doc) {
    Options.View.Flags ^= SpecialSymbolsFlag;
    if (IsMaximized(doc)) doc.InvalidateWindow();
    else ForEachDocument(&doc, [](TDoc& each) { each.InvalidateWindow(); });
}

void ToggleMarginBorders(TDoc& doc) {
    Options.View.Flags ^= vfPageMarginBorders;
    if (IsMaximized(doc)) doc.InvalidateWindow();
    else RelayoutAll(&doc);
}

// The document map lets go of its list: the next refresh lays its rows out
// again for the shown levels and the font size.
void RelayoutDocMap() {
    if (TDocMap* map = BoardPageObject<TDocMap>(board::pgHeadings)) map->Forget();
}

// The Control Board's page p switched on or off; the board shows the page
// "ControlBoardTab" names at its next refresh.
void ToggleControlBoardPage(Integer page) {
    TViewOptions& view = Options.View;
    const Integer bit = page < ControlBoardMaskPages ? Integer(1) << page : 0;
    if ((view.DisabledControlBoardTabs & bit) != 0) {
        view.DisabledControlBoardTabs &= ~bit;
        view.ControlBoardTab = page;
        return;
    }
    view.DisabledControlBoardTabs |= bit;
    auto disabled = [&](Integer p) {
        return p >= 0 && p < ControlBoardMaskPages && (view.DisabledControlBoardTabs & (Integer(1) << p)) != 0;
    };
    if (!disabled(view.ControlBoardTab)) return;
    for (Integer p = 0; p < ControlBoardPages; ++p) {
        if (!disabled(p)) {
            view.ControlBoardTab = p;
            return;
        }
    }
}

void ToggleControlBoard(TCommandManager& manager, TDoc* doc) {
    Options.View.ControlBoard = !Options.View.ControlBoard;
    if (Options.View.ControlBoard) return;
    // Hidden: the document takes the focus, and picking a format from the
    // board ends.
    if (doc && doc->Window && doc->Window->HandleAllocated()) doc->Window->SetFocus();
    if (manager.MouseMode == mmPickFormat) manager.Execute(EndMouseToolCommand);
}

void SetZoom(TCommandManager& manager, Integer percent, Byte mode) {
    TZoomCommandData data;
    data.Percent = static_cast<Word>(std::clamp(percent, MinZoom, MaxZoom));
    data.Mode = mode;
    manager.ExecuteWithData(cmSetZoom, &data);
}

// The Spotlight Settings dialog on the program's settings. While it is open
// the windows show no spotlight: those in Spotlight mode are laid out and
// repainted as it opens (their paint comes while it shows) and again as it
// closes, with the settings then in force.
bool EditSpotlightSettings(TDoc* target) {
    const auto relayout = [](TDoc& doc) {
        if (!doc.SpotlightMode) return;
        doc.ArrangePages();
        doc.RequestSpotlightRecentre();
        doc.InvalidateWindow();
    };
    ForEachDocument(target, relayout);
    TViewOptions& view = Options.View;
    const bool ok = ShowSpotlightSettings(view.Spotlight, view.SpotlightHeight);
    ForEachDocument(target, relayout);
    return ok;
}

void ToggleSpotlight(TDoc& doc) {
    TViewOptions& view = Options.View;
    // The settings come first, once: cancelled, the spotlight stays off.
    if (view.Spotlight & sbFirstUse) {
        if (!EditSpotlightSettings(&doc)) return;
        // The keyboard goes back to the document, where the spotlight shows.
        if (doc.Window != nullptr) doc.Window->SetFocus();
    }
    doc.SpotlightMode = !doc.SpotlightMode;
    if (view.Spotlight & sbCentred) {
        doc.ArrangePages();
        if (doc.SpotlightMode) doc.RequestSpotlightRecentre();
        else doc.ScrollToY(doc.ScrollOrigin.y - doc.SpotlightMargin() / 2);
    }
    doc.InvalidateWindow();
}

// The two panes change places: the live pane keeps its view and size and
// moves to the other side of the bar.
void SwapSplitPanes(TDoc& doc) {
    TDocForm* window = doc.Window;
    if (!window || !window->Split) return;
    window->SecondPaneActive = !window->SecondPaneActive;
    doc.SplitPosition = 10000 - doc.SplitPosition;
    window->Relayout();
    doc.ArrangePages();
    window->PaneStale = true;
    doc.InvalidateWindow();
}

void SetSplitOrientation(TDoc& doc, bool sideBySide) {
    TDocForm* window = doc.Window;
    if (!window) return;
    window->SetSplit(window->Split, sideBySide);
    window->Relayout();
    doc.InvalidateWindow();
    GetOptionsHolder().SaveSplitViewFlag();
}

void SwitchSplitPane(TDoc& doc) {
    if (doc.Window) doc.Window->SwitchPane(false);
}

// The full-screen record: whether full screen is on, the main window's
// placement and the document windows' placements from before, and the
// pair that was shown side by side.
struct TFullScreenRecord {
    struct TPlacement {
        TDocForm* Window = nullptr;
        bool Maximized = false;
        RECT Bounds{};
    };
    bool On = false;
    TWindowState MainState = TWindowState::wsNormal;
    RECT MainBounds{};
    std::vector<TPlacement> Windows;
    TDoc* Pair[2] = {nullptr, nullptr};
};

TFullScreenRecord& FullScreen() {
    static TFullScreenRecord record;
    return record;
}

bool IsOpen(const TDoc* doc) {
    return doc && GetDocDispatcher().Docs.IndexOf(doc) >= 0;
}

// Entering saves the placements, ends side-by-side view for the change
// and shows the main window maximised with the active document window
// maximised in it (or the pair side by side again); leaving puts every
// placement back.
void ToggleFullScreen(TDoc* target) {
    PlayEventSound(seFullScreen);
    TFullScreenRecord& fs = FullScreen();
    TDocDispatcher& dispatcher = GetDocDispatcher();
    TMainForm* main = GetMainForm();
    fs.On = !fs.On;
    if (fs.On) {
        fs.Pair[0] = fs.Pair[1] = nullptr;
        if (dispatcher.IsSideBySide()) {
            fs.Pair[0] = dispatcher.SideBySide[0];
            fs.Pair[1] = dispatcher.SideBySide[1];
            dispatcher.ViewSideBySide(nullptr, nullptr);
        }
        fs.Windows.clear();
        for (Integer i = 0; i < dispatcher.Windows.Count(); ++i) {
            TDocForm* window = dispatcher.Windows[i];
            fs.Windows.push_back({window, window->Maximized,
                                  RECT{window->Left(), window->Top(), window->Left() + window->Width(),
                                       window->Top() + window->Height()}});
        }
        if (main) {
            fs.MainState = main->WindowState();
            fs.MainBounds = RECT{main->Left(), main->Top(), main->Left() + main->Width(), main->Top() + main->Height()};
            main->SetWindowState(TWindowState::wsMaximized);
            // Maximised is up to the desktop (which may have none): the
            // window covers the whole screen by itself.
            main->SetBounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        }
        if (fs.Pair[0]) dispatcher.ViewSideBySide(fs.Pair[0], fs.Pair[1]);
        else if (target && target->Window) target->Window->Maximized = true;
    } else {
        if (dispatcher.IsSideBySide()) dispatcher.ViewSideBySide(nullptr, nullptr);
        if (main) {
            main->SetWindowState(fs.MainState);
            const RECT& b = fs.MainBounds;
            if (fs.MainState == TWindowState::wsNormal && b.right > b.left)
                main->SetBounds(b.left, b.top, b.right - b.left, b.bottom - b.top);
        }
        for (const TFullScreenRecord::TPlacement& p : fs.Windows) {
            if (dispatcher.Windows.IndexOf(p.Window) < 0) continue;
            p.Window->Maximized = p.Maximized;
            if (!p.Maximized)
                p.Window->SetBounds(p.Bounds.left, p.Bounds.top, p.Bounds.right - p.Bounds.left,
                                    p.Bounds.bottom - p.Bounds.top);
        }
        fs.Windows.clear();
        if (IsOpen(fs.Pair[0]) && IsOpen(fs.Pair[1])) dispatcher.ViewSideBySide(fs.Pair[0], fs.Pair[1]);
        else if (IsOpen(target)) dispatcher.Activate(target);
        fs.Pair[0] = fs.Pair[1] = nullptr;
    }
    ArrangeMainWindow();
    RefreshDocBar();
    RelayoutAll(target);
}

// The commands that set or flip an option and need no document.
bool ExecuteOptionCommand(Integer id) {
    TViewOptions& view = Options.View;
    if (id >= 6070 && id <= 6072) {
        view.Toolbars = static_cast<Byte>(id - 6070);
        RefreshDocBar();
    } else if (id >= 6075 && id <= 6077) {
        view.ToolbarAlign = static_cast<Byte>(id - 6075);
    } else if (id == 6078 || id == 6079) {
        view.ToolbarStyle = static_cast<Byte>(id - 6078);
    } else if (id == 6100) {
        view.DocBar = !view.DocBar;
        ArrangeMainWindow();
    } else if (id >= 6120 && id <= 6124) {
        view.DocBarAlign = static_cast<Byte>(id - 6120);
        ArrangeMainWindow();
    } else if (id == 6131 || id == 6132) {
        view.Flags ^= id == 6131 ? FileExtensionsFlag : SortButtonsFlag;
        RefreshDocBar();
    } else if (id == 6133) {
        view.Flags ^= VerticalButtonsFlag;
        ArrangeMainWindow();
    } else if (id >= 6470 && id <= 6480) {
        ToggleControlBoardPage(id - 6470);
    } else if (id == 6505 || id == 6506) {
        view.ControlBoardAlign = id == 6505 ? ControlBoardLeft : ControlBoardRight;
    } else if (id == 6510) {
        view.Flags ^= vfBoardHoverPreviews;
    } else if (id >= 6520 && id <= 6528) {
        view.DocMapLevels = id - 6520;
        // Other rows: the map selections of every document go.
        ForEachDocument(nullptr, [](TDoc& doc) {
            if (doc.BoardState && BoardStateOf(doc).Headings) BoardStateOf(doc).Headings->ClearSelection();
        });
        RelayoutDocMap();
    } else if (id >= 6560 && id <= 6564) {
        view.DocMapFontSize = static_cast<Byte>(id - 6560);
        RelayoutDocMap();
    } else if (id == 8132) {
        view.Flags ^= FollowLinksIntoNextPaneFlag;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool IsEditedHeaderFooterLinked(TDoc& doc) {
    if (!doc.EditedHeaderFooter) return false;
    const TSection* section = doc.GetSectionOfPage(doc.EditedHeaderFooterPage);
    if (!section) return false;
    return std::find(std::begin(section->HeaderFooters), std::end(section->HeaderFooters), doc.EditedHeaderFooter) ==
           std::end(section->HeaderFooters);
}

bool IsFullScreen() {
    return FullScreen().On;
}

bool HiddenByFullScreen(Byte element) {
    return IsFullScreen() && (Options.View.FullScreenGui & element) == 0;
}

Integer SteppedZoom(Integer percent, bool zoomIn) {
    constexpr Integer Step = 10;
    return zoomIn ? std::min(MaxZoom, (percent / Step + 1) * Step)
                  : std::max(MinZoom, ((percent + Step - 1) / Step - 1) * Step);
}

void ExecuteViewCommand(TCommandManager& manager, Integer id) {
    TDoc* doc = GetCommandTargetDoc();
    if (ExecuteOptionCommand(id)) {
        RequestCommandUIUpdate();
        return;
    }
    if (id == 7000) {
        ToggleFullScreen(doc);
        RequestCommandUIUpdate();
        return;
    }
    if (id == 6500) {
        ToggleControlBoard(manager, doc);
        RequestCommandUIUpdate();
        return;
    }
    if (id == 6400) {
        ShowClippyBankWindow(!IsClippyBankWindowShown());
        RequestCommandUIUpdate();
        return;
    }
    if (!doc) return;
    if (ExecuteBoardPageCommand(*doc, id)) {
        RequestCommandUIUpdate();
        return;
    }
    switch (id) {
        case 6000: ToggleSpecialSymbols(*doc); break;
        case 6020: ToggleMarginBorders(*doc); break;
        case 6060:
        case 6065: {
            TViewBars& bars = CurrentBars(*doc);
            bool& ruler = id == 6060 ? bars.Ruler : bars.VerRuler;
            ruler = !ruler;
            RelayoutAll(doc);
            break;
        }
        case 6080:
        case 6081:
            CurrentBars(*doc).ScrollBars ^= id == 6080 ? HorzScrollBarBit : VertScrollBarBit;
            RelayoutAll(doc);
            break;
        case 6140: {
            TViewBars& bars = CurrentBars(*doc);
            bars.StatusBar = !bars.StatusBar;
            ArrangeMainWindow();
            break;
        }
        // Without a tool band the zoom box cannot take the focus.
        case 6160:
        case 6200: ShowZoomDialog(*doc); break;
        case 6170:
        case 6171:
        case 6172:
        case 6173: SetZoom(manager, doc->ZoomPercent, static_cast<Byte>(id - 6169)); break;
        case 6174: SetZoom(manager, 100, zmPercent); break;
        case 6195:
        case 6196: SetZoom(manager, SteppedZoom(doc->ZoomPercent, id == 6196), zmPercent); break;
        case cmHeaderFooter: ToggleHeaderFooter(manager, *doc); break;
        case cmSwitchHeaderFooter: SwitchHeaderFooter(*doc); break;
        case cmSameAsPrevious: SameAsPrevious(*doc); break;
        case 7400:
        case 7401: ShowNeighbourHeaderFooter(*doc, id == 7401); break;
        case 7410: manager.Execute(cmHeaderFooter); break;
        case 8050: doc->ScrollToNextSelectedPart(); break;
        case 8100: doc->SetViewMode(vmDraft); break;
        case 8101: doc->SetViewMode(vmPrintLayout); break;
        case 8102: doc->SetViewMode(vmDraftWrapped); break;
        case cmToggleWhiteSpace: ToggleWhiteSpace(doc); break;
        case 8120:
        case 8122: ToggleSpotlight(*doc); break;
        case 8121: EditSpotlightSettings(doc); break;
        case 8125:
        case 8128: doc->ToggleSplitView(); break;
        case 8126: SwapSplitPanes(*doc); break;
        case 8129:
        case 8130: SetSplitOrientation(*doc, id == 8130); break;
        case 8131:
            Options.View.Flags ^= DimInactivePaneFlag;
            RelayoutAll(doc);
            break;
        case 8133: SwitchSplitPane(*doc); break;
        default: break;
    }
    doc->UpdateUI();
}
