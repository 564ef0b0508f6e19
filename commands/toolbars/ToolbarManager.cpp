#include "commands/toolbars/ToolbarManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "dialogs/CommandIds.h"
#include "commands/CommandManager.h"
#include "foundation/styles/StyleList.h"
#include "foundation/text/KeyCodes.h"
#include "commands/HotKeyManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "commands/toolbars/CommandBarComboBox.h"
#include "commands/toolbars/ToolbarImages.h"
#include "dialogs/ListGallery.h"
#include "dialogs/format/ColorPalForm.h"
#include "dialogs/styles/ListPreview.h"
#include "dialogs/tables/ColumnPresets.h"
#include "document/model/formatting/FormatBrush.h"
#include "document/layout/DocPreview.h"
#include "document/model/PageParams.h"
#include "document/layout/PaintSupport.h"
#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/formatting/SectionFormatChange.h"
#include "foundation/app/App.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/controls/ComboBoxHint.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/tables/MenuResources.h"
#include "foundation/text/DateTimeFormatInfo.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/text/LangManager.h"
#include "foundation/text/LayoutManager.h"
#include "foundation/styles/Style.h"
#include "foundation/graphics/ScreenScaling.h"
#include "panels/board/FormatSample.h"
#include "panels/board/StyleSample.h"
#include "panels/palette/FormatPalette.h"
#include "foundation/text/CodePages.h"
#include "panels/ClipboardManager.h"
#include "panels/clips/ClipLibrary.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/LocaleHook.h"
#include "platform/sys/Files.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PopupMenuWindow.h"
#include "platform/gui/User.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"

namespace {

using qrv::FillSolid;
using qrv::FrameSolid;
using qrv::PaletteColor;

constexpr const char* InvalidNumber = "The specified number is invalid.";
constexpr const char* OutOfRange = "The number must be between %s and %s.";
constexpr Integer cmHighlightColorButton = 704;
constexpr Integer cmFontColorColorButton = 705;
constexpr Integer cmDateButton = 3540;
constexpr Integer cmTimeButton = 3560;
constexpr Integer cmFirstDateFormatItem = 4260;
constexpr Integer cmUnderlineColorButton = 12150;
constexpr Integer cmCellShadingButton = 16180;
constexpr Integer cmUnderlineButton = 12160;
constexpr Integer cmLanguageButton = 12440;
constexpr Integer cmColumnsButton = 15600;
constexpr Integer cmPaletteButton = 702;
constexpr Integer cmKeyboardLayoutsButton = 3960;
// A keyboard-layout column starts anew (at a pair into the first layout)
// once it holds more than this many pairs.
constexpr int LayoutColumnLength = 25;
constexpr int PaletteItemNarrowest = 50;
constexpr Integer cmInsertQuickTable = 5200;
constexpr Integer cmQuickTablesButton = 15900;
constexpr Integer cmEditQuickTables = 5260;
// A quick table's preview, the caption band under it and the rows that
// fade at its bottom, at the screen's resolution (250, 100, 30 and 40
// pixels at 96 dpi).
struct TQuickTableSizes {
    int Width, Height, CaptionBand, Fade;
};
TQuickTableSizes QuickTableSizes() {
    return {ScaleToolbarPixels(250), ScaleToolbarPixels(100), ScaleToolbarPixels(30), ScaleToolbarPixels(40)};
}
// The colour scheme's entries the quick tables are drawn in.
constexpr int SchemeText = 0, SchemeSelection = 1, SchemePage = 3, SchemeDesk = 5, SchemePageFrame = 6;
constexpr int PaletteItemWidest = 300;
constexpr Integer cmBulletsButton = 9320;
constexpr Integer cmOutlineButton = 9322;
// The command manager's state bit that makes the list commands apply the
// gallery's choice whatever list the selection has.
constexpr Cardinal ApplyGalleryListBit = 0x200;
constexpr int TallGalleryRows = 12;
constexpr std::size_t RecentLanguagesShown = 8;
constexpr Integer SingleUnderline = 1;
// The underline gallery's styles, in its order.
constexpr Integer UnderlineGalleryStyles[] = {0, 2, 1, 3, 6, 4, 20, 7, 23, 39, 55, 9, 25, 10, 26, 11, 27, 43};

// The menu resource a button's drop-down shows.
struct TDropDownMenu {
    Integer Command;
    const char* Resource;
};
constexpr TDropDownMenu DropDownMenus[] = {
    {100, "NEW"},          {120, "OPEN"},           {200, "SAVEDOCAS"},     {300, "EMAIL"},
    {640, "SETTINGS"},     {850, "AUTOCORRECT"},    {1260, "FAVORITES"},    {3360, "PASTEOPTIONS"},
    {3485, "CLIPPYBANKCOLLECTSDATA"}, {3580, "SYMBOL"}, {3600, "INSPIC"},   {3620, "INSFILE"},
    {3740, "SELECT"},      {4040, "CASE"},          {8127, "SPLITSETTINGS"}, {9235, "SPACEBEFOREAFTER"},
    {12440, "LNGHIST"},    {15001, "PICLAYOUT"},    {15049, "REDUCEPICTUREQUALITY"}, {15640, "SECTBREAK"},
    {15670, "INSSECTBREAK"}, {15810, "FMTPALEDIT"}, {15940, "INSERTTABLEITEM"}, {15950, "TABLESELECT"},
    {16170, "CELLALIGN"},  {100000, "HELP"},        {101120, "WEB"},
};

AnsiString TrimRight(AnsiString text, const char* drop) {
    while (!text.empty() && std::strchr(drop, text.back()) != nullptr) text.pop_back();
    return text;
}

AnsiString Trim(const AnsiString& text) {
    std::size_t from = 0;
    while (from < text.size() && text[from] == ' ') ++from;
    return TrimRight(text.substr(from), " ");
}

std::unique_ptr<TMenuItem> NewMenuItem(const AnsiString& caption, Integer tag) {
    auto item = std::make_unique<TMenuItem>();
    item->Caption = caption;
    item->Tag = tag;
    return item;
}

// Below the paste options: one item per clipboard history entry, newest
// first (a click pastes that entry), and the command that empties the
// history; nothing while the history is empty.
void AppendClipboardHistory(TMenuItem& root) {
    const auto& history = GetClipboardManager().History();
    if (history.empty()) return;
    root.Add(NewMenuItem("-", 0));
    for (std::size_t n = 0; n < history.size(); ++n) {
        auto item = NewMenuItem(EscapeMenuCaption(WideToUtf8(history[n]->Caption)), static_cast<Integer>(n));
        item->OnClick = [](TMenuItem& sender) { GetClipboardManager().PasteHistoryItem(sender.Tag); };
        root.Add(std::move(item));
    }
    root.Add(NewMenuItem("-", 0));
    auto clear = NewMenuItem("Cl&ear Clipboard History", cmClearClipboardHistory);
    clear->OnClick = [](TMenuItem& sender) { GetCommandManager().HandleClick(sender.Tag, true); };
    root.Add(std::move(clear));
}

// The date (3540) or time (3560) formats of the document's language, each
// shown as the moment formatted with it (formats that read the same once);
// the language's default format is the menu's default item. A click
// inserts the date or time in that format.
void AppendDateTimeFormats(TMenuItem& root, Integer command) {
    const TDoc* doc = GetCommandTargetDoc();
    if (doc == nullptr) return;
    const Integer language = doc->GetCurrentLanguage();
    const TLangDateTimeFormatInfo formats = LanguageFormats(language);
    const bool dates = command == cmDateButton;
    const TDateTime moment = Now();
    const auto list = formats.GetFormatList(dates ? TLangDateTimeFormatInfo::flDates : TLangDateTimeFormatInfo::flTimes,
                                            true, moment);
    const Integer preferred = dates ? formats.DefaultDateFormat : formats.DefaultTimeFormat;
    for (Integer i = 0; i < list->Count(); ++i) {
        const auto index = static_cast<Integer>(IntFromObject(list->GetObject(i)));
        auto item = NewMenuItem(EscapeMenuCaption(FormatDateTimeForLanguage(list->Strings(i), language, moment)),
                                cmFirstDateFormatItem + index);
        item->Default = index == preferred;
        item->OnClick = [](TMenuItem& sender) { GetCommandManager().HandleClick(sender.Tag, true); };
        root.Add(std::move(item));
    }
}

// A gallery item's face: the highlight while it is hot, a frame round the
// checked one.
void PaintGalleryItem(TCanvas& canvas, const TMenuItem& item, const RECT& r, bool hot) {
    canvas.Brush.Color = GetSysColor(hot ? COLOR_HIGHLIGHT : COLOR_MENU);
    canvas.FillRect(r);
    if (item.Checked) {
        canvas.Brush.Color = GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        canvas.FrameRect(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
    }
    const COLORREF ink = GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    canvas.Brush.Color = ink;
    canvas.Font.Color = ink;
}

// The underline styles, each drawn as a sample line; the style of the
// selection (of the Format Brush in its mode) is checked. A click gives
// the selection (or the brush) that style.
void AppendUnderlineStyles(TMenuItem& root) {
    const TCommandManager& manager = GetCommandManager();
    const TDoc* doc = GetCommandTargetDoc();
    const Integer current = manager.FormatBrushActive() ? manager.FormatBrush.CharFormat[csUnderline]
                            : doc != nullptr             ? doc->CommonCharFormat[csUnderline]
                                                         : UndefinedAttr;
    for (const Integer style : UnderlineGalleryStyles) {
        auto item = NewMenuItem(AnsiString(), style);
        item->Checked = style == current;
        item->DrawWidth = ScaleToolbarPixels(100);
        item->DrawHeight = ScaleToolbarPixels(20);
        item->OnDrawItem = [](const TMenuItem& sender, HDC dc, const RECT& r, bool hot) {
            TCanvas canvas(dc);
            PaintGalleryItem(canvas, sender, r, hot);
            const int inset = ScaleToolbarPixels(6);
            DrawUnderlineSample(canvas, RECT{r.left + inset, r.top + 3, r.right - inset, r.bottom - 3}, sender.Tag, false);
        };
        item->OnClick = [](TMenuItem& sender) {
            const Integer chosen = sender.Tag;
            GetCommandManager().ExecuteWithData(cmUnderlineValue, &chosen);
        };
        root.Add(std::move(item));
    }
}

// Before the language menu's own items: the recent languages, most recent
// first (tag: minus the language); a click gives the selection that
// language. Without any, the menu's leading line goes.
void InsertRecentLanguages(TMenuItem& root) {
    const TLangManager& langs = GetLangManager();
    const std::vector<LANGID>& history = langs.History();
    const std::size_t count = std::min(history.size(), RecentLanguagesShown);
    for (std::size_t i = 0; i < count; ++i) {
        auto item = NewMenuItem(EscapeMenuCaption(langs.GetLanguageName(history[i])), -static_cast<Integer>(history[i]));
        item->OnClick = [](TMenuItem& sender) {
            if (TDoc* doc = GetCommandTargetDoc()) SetSelectionLanguage(*doc, static_cast<LANGID>(-sender.Tag));
        };
        root.Insert(static_cast<Integer>(i), std::move(item));
    }
    if (count == 0 && root.Count() > 0 && root.Item(0)->IsLine()) root.Item(0)->Visible = false;
}

// The columns gallery's layouts, in its order: the first column of four,
// then (from "2 columns") the second.
struct TColumnChoice {
    const char* Caption;
    int Count;    // equal columns; 0 for a ready pattern
    int Pattern;  // the pattern of ColumnPresets
};
constexpr TColumnChoice ColumnChoices[] = {
    {"1 column", 1, 0}, {"3 columns", 3, 0}, {"5 columns", 5, 0}, {"Left", 0, cpLeft},
    {"2 columns", 2, 0}, {"4 columns", 4, 0}, {"6 columns", 6, 0}, {"Right", 0, cpRight},
};
constexpr int ColumnThumbnailSide = 72;

TSectionFormat ColumnChoiceFormat(const TColumnChoice& choice, const TPageParams& page) {
    UpdateColumnPresets(page);
    if (choice.Count == 0) return ColumnPresets()[static_cast<std::size_t>(choice.Pattern)];
    TSectionFormat format = ColumnPresets()[cpOne];
    format.ColumnCount = choice.Count;
    format.EqualColumns = 1;
    return format;
}

// A page in its proportions (72 pixels on its longer side) with the
// columns of the layout drawn as lines of text, the caption in bold under it.
void PaintColumnChoice(TCanvas& canvas, const TMenuItem& item, const RECT& r, bool hot, const TPageParams& page) {
    PaintGalleryItem(canvas, item, r, hot);
    const COLORREF ink = canvas.Font.Color;
    const int side = ScaleToolbarPixels(ColumnThumbnailSide);
    const Integer longer = std::max<Integer>({page.PageWidth, page.PageHeight, 1});
    const int w = static_cast<int>(side * std::max<Integer>(page.PageWidth, 1) / longer);
    const int h = static_cast<int>(side * std::max<Integer>(page.PageHeight, 1) / longer);
    const int left = (r.left + r.right - w) / 2, top = r.top + ScaleToolbarPixels(4);
    canvas.Brush.Color = RGB(255, 255, 255);
    canvas.FillRect(RECT{left, top, left + w, top + h});
    canvas.Brush.Color = RGB(128, 128, 128);
    canvas.FrameRect(RECT{left, top, left + w, top + h});
    const auto across = [&](Integer twips) { return static_cast<int>(twips * w / std::max<Integer>(page.PageWidth, 1)); };
    const int textTop = top + static_cast<int>(page.TopMargin * h / std::max<Integer>(page.PageHeight, 1));
    const int textBottom = top + h - static_cast<int>(page.BottomMargin * h / std::max<Integer>(page.PageHeight, 1));
    const TSectionFormat format = ColumnChoiceFormat(ColumnChoices[item.Tag], page);
    const Integer count = std::max<Integer>(format.ColumnCount, 1);
    for (Integer c = 0; c < count; ++c) {
        TColumnRecord column;
        GetColumnExtent(format, page, c, column);
        const int x0 = left + across(page.LeftMargin + column.Start);
        const int x1 = std::max(x0 + 1, left + across(page.LeftMargin + column.Start + column.Width));
        for (int y = textTop; y + 1 < textBottom; y += 3) canvas.FillRect(RECT{x0, y, x1, y + 1});
    }
    canvas.Font.Color = ink;
    canvas.Font.Weight = FW_BOLD;
    canvas.Brush.Style = BS_NULL;
    const SIZE extent = canvas.TextExtent(item.Caption);
    canvas.TextOut((r.left + r.right - extent.cx) / 2, top + h + ScaleToolbarPixels(3), item.Caption);
}

// The columns gallery: eight layouts in two columns, each a page drawn
// with its columns. A click shows the document in the print layout and
// gives the selection's default part of it (the document, the section, the
// selected text ...) that layout.
void AppendColumnChoices(TMenuItem& root) {
    TDoc* doc = GetCommandTargetDoc();
    if (doc == nullptr) return;
    TPageParams page;
    doc->GetCaretPageParams(page);
    const int side = ScaleToolbarPixels(ColumnThumbnailSide);
    for (std::size_t i = 0; i < std::size(ColumnChoices); ++i) {
        auto item = NewMenuItem(ColumnChoices[i].Caption, static_cast<Integer>(i));
        item->BreakBefore = i == 4;
        item->DrawWidth = side + ScaleToolbarPixels(16);
        item->DrawHeight = side + ScaleToolbarPixels(26);
        item->OnDrawItem = [page](const TMenuItem& sender, HDC dc, const RECT& r, bool hot) {
            TCanvas canvas(dc);
            PaintColumnChoice(canvas, sender, r, hot, page);
        };
        item->OnClick = [](TMenuItem& sender) {
            TDoc* target = GetCommandTargetDoc();
            if (target == nullptr) return;
            target->SetViewMode(vmPrintLayout);
            TPageParams params;
            target->GetCaretPageParams(params);
            TSectionFormatChange change;
            change.Part = scSectionFormat;
            change.Format = ColumnChoiceFormat(ColumnChoices[sender.Tag], params);
            change.Format.BreakKind = 255;
            FitColumnWidthsToText(change.Format, params);
            TStringList choices;
            Byte applyTo = 255;
            target->GetApplyToChoices(1, choices, applyTo);
            target->ApplySectionFormat(applyTo, nullptr, change);
        };
        root.Add(std::move(item));
    }
}

// The height a tall gallery dropped from the control may take: the larger
// of the work area's parts below and above it; half the screen when it
// drops from no control.
int GallerySpace(const RECT* from) {
    if (from == nullptr) return GetSystemMetrics(SM_CYSCREEN) / 2;
    RECT work{};
    if (!GetWorkArea(work)) work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return std::max(work.bottom - from->bottom, from->top - work.top);
}

// The rows of each column of a tall gallery (the format palette, lists,
// quick tables): as many items as fit in the space beside the control it
// drops from, at most 12, spread evenly over the columns needed.
int TallGalleryRowsPerColumn(int count, int itemHeight, int space) {
    const int fitting = std::max(1, (space - 6) / std::max(itemHeight, 1));
    const int perColumn = std::min(TallGalleryRows, fitting);
    const int columns = std::max(1, (count + perColumn - 1) / perColumn);
    return (count + columns - 1) / columns;
}

// The list of the selection when it has one (not mixed), else nullptr;
// `none` tells whether it has no list at all.
const TAutoList* SelectionList(const TDoc& doc, bool& none) {
    const Integer handle = doc.CommonParFormat[psList];
    none = handle == 0;
    if (handle == 0 || handle == UndefinedAttr) return nullptr;
    return doc.Objects.FindAs<TAutoList>(static_cast<Cardinal>(handle));
}

// Whether a gallery entry is the selection's list for the gallery of the
// kind (0 bullets, 1 numbering, 2 outline): the same level by level, and
// for the simple kinds a level of that kind that is not mixed.
bool IsSelectionsList(const TDoc& doc, const TAutoList& entry, Integer kind) {
    bool none = false;
    const TAutoList* current = SelectionList(doc, none);
    if (current == nullptr || !current->SameAs(entry, 0)) return false;
    if (kind == 2) return true;
    const Integer level = doc.CommonParFormat[psListLevel];
    if (level == UndefinedAttr) return false;
    return kind == 0 ? current->IsLevelBullet(level) : current->IsLevelNumbered(level);
}

Integer& GalleryChoice(Integer kind) {
    return kind == 0 ? Options.Internal.DefBulList : kind == 1 ? Options.Internal.DefNumList : Options.Internal.DefOutlList;
}

// The bullets (9320), numbering (9321) and outline (9322) galleries: "no
// list" first, then the gallery's lists of the kind, each drawn as its
// preview in a cell framed blue while highlighted, its inner frames cyan
// for the selection's list; laid out in columns of at most 12. A click
// gives the selection that list (or takes its list away).
void AppendListChoices(TMenuItem& root, Integer command, int space) {
    TDoc* doc = GetCommandTargetDoc();
    if (doc == nullptr) return;
    LoadListGallery();
    const TListGallery& gallery = GetListGallery();
    if (gallery.Document() == nullptr) return;
    const Integer kind = command - cmBulletsButton;
    static constexpr SIZE cells[] = {{70, 50}, {90, 120}, {120, 200}};
    const SIZE cell{ScaleToolbarPixels(cells[kind].cx), ScaleToolbarPixels(cells[kind].cy)};
    const std::vector<TAutoList*>& entries = gallery.EntriesOfKind(kind);
    const int count = static_cast<int>(entries.size()) + 1;
    const int rows = TallGalleryRowsPerColumn(count, static_cast<int>(cell.cy), space);
    bool none = false;
    SelectionList(*doc, none);
    const TAutoList* preferred = gallery.DefaultEntry(kind);
    const Integer level = doc->CommonParFormat[psListLevel];
    for (int i = 0; i < count; ++i) {
        const TAutoList* list = i == 0 ? nullptr : entries[static_cast<std::size_t>(i - 1)];
        auto item = NewMenuItem(i == 0 ? AnsiString("(No list)") : AnsiString(), i - 1);
        item->BreakBefore = i > 0 && i % rows == 0;
        item->Checked = list == nullptr ? none : IsSelectionsList(*doc, *list, kind);
        item->DrawWidth = static_cast<int>(cell.cx);
        item->DrawHeight = static_cast<int>(cell.cy);
        const Integer shownLevel = kind == 2 && level != UndefinedAttr ? level : NoHighlightedLevel;
        item->OnDrawItem = [list, preferred, shownLevel](const TMenuItem& sender, HDC dc, const RECT& r, bool hot) {
            TCanvas canvas(dc);
            canvas.Brush.Color = hot ? RGB(0, 0, 255) : RGB(192, 192, 192);
            canvas.FrameRect(r);
            const COLORREF inner = sender.Checked ? RGB(0, 255, 255) : RGB(255, 255, 255);
            canvas.Brush.Color = inner;
            canvas.FrameRect(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
            canvas.FrameRect(RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2});
            const TListGallery& shown = GetListGallery();
            if (shown.Document() == nullptr) return;
            RenderListPreview(list, shownLevel, *shown.Document(), RGB(255, 255, 255), nullptr, nullptr,
                              list != nullptr && list == preferred ? lpDefaultMark : 0, AllFittingLevels,
                              RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}, dc);
        };
        item->OnClick = [kind, command](TMenuItem& sender) {
            TDoc* target = GetCommandTargetDoc();
            if (target == nullptr) return;
            if (sender.Tag < 0) {
                target->PerformOperation(otRemoveListFromSelection, {});
                return;
            }
            // The chosen entry is the gallery's choice of its kind for
            // the moment the command runs.
            TCommandManager& manager = GetCommandManager();
            Integer& choice = GalleryChoice(kind);
            const Integer savedChoice = choice;
            const Cardinal savedState = manager.State;
            choice = sender.Tag;
            manager.State |= ApplyGalleryListBit;
            manager.HandleClick(command, true);
            choice = savedChoice;
            manager.State = savedState;
        };
        root.Add(std::move(item));
    }
}

// The format palette's formats, each drawn as its sample (framed red while
// the Format Brush carries it); tag minus the format. A click lays the
// format on the selection, or without one (or with the brush on) loads it
// into the Format Brush.
void AppendPaletteFormats(TMenuItem& root, int space) {
    const TFormatPalette& palette = GetFormatPalette();
    const int height = ScaleByDpi(FormatSampleRowHeight);
    const int rows = TallGalleryRowsPerColumn(static_cast<int>(palette.Count()), height, space);
    HDC screen = GetDC(0);
    for (Integer n = 1; n <= palette.Count(); ++n) {
        const TStyle& format = palette.Item(n);
        auto item = NewMenuItem(AnsiString(), -n);
        item->BreakBefore = n > 1 && (n - 1) % rows == 0;
        item->DrawWidth = std::clamp(FormatSampleWidth(screen, format.CharFormat, format.DisplayName),
                                     ScaleByDpi(PaletteItemNarrowest), ScaleByDpi(PaletteItemWidest));
        item->DrawHeight = height;
        item->OnDrawItem = [](const TMenuItem& sender, HDC dc, const RECT& r, bool hot) {
            const TFormatPalette& shown = GetFormatPalette();
            const Integer index = -sender.Tag;
            if (index < 1 || index > shown.Count()) return;
            TCanvas canvas(dc);
            PaintGalleryItem(canvas, sender, r, hot);
            const TStyle& entry = shown.Item(index);
            DrawFormatSample(dc, r, entry.CharFormat, entry.DisplayName, hot);
            const TCommandManager& manager = GetCommandManager();
            if (manager.FormatBrushActive() && shown.IsLoadedInBrush(index, manager.FormatBrush))
                FrameBrushFormat(dc, r);
        };
        item->OnClick = [](TMenuItem& sender) {
            TDoc* doc = GetCommandTargetDoc();
            if (doc != nullptr && -sender.Tag <= GetFormatPalette().Count()) UsePaletteFormatByKey(*doc, -sender.Tag);
        };
        root.Add(std::move(item));
    }
    ReleaseDC(0, screen);
}

// Every ordered pair of the installed keyboard layouts ("from >>> to", tag
// to + 256 x from), grouped by the layout typed in; the pair from the
// current layout to the one before it is the default. A click converts the
// selection as if typed in the second layout rather than the first. Fewer
// than two layouts give nothing.
void AppendKeyboardLayoutPairs(TMenuItem& root) {
    // The program's manager; a test without the shared managers reads
    // the layouts itself.
    TLayoutManager ownLayouts;
    TLayoutManager& layouts = LayoutManager != nullptr ? *LayoutManager : ownLayouts;
    layouts.Refresh();
    const Integer count = layouts.Count();
    if (count < 2) return;
    const Integer active = layouts.ActiveIndex();
    const Integer previous = active == 0 ? count - 1 : active - 1;
    int inColumn = 0;
    for (Integer from = 0; from < count; ++from) {
        if (from > 0 && count > 2) {
            root.Add(NewMenuItem("-", 0));
            ++inColumn;
        }
        for (Integer to = 0; to < count; ++to) {
            if (to == from) continue;
            auto item = NewMenuItem(EscapeMenuCaption(Format("%s >>> %s", layouts.Layout(from).LanguageName,
                                                             layouts.Layout(to).LanguageName)),
                                    to + 256 * from);
            item->Default = from == active && to == previous;
            if (to == 0 && inColumn > LayoutColumnLength) {
                item->BreakBefore = true;
                inColumn = 0;
            }
            ++inColumn;
            item->OnClick = [](TMenuItem& sender) {
                TKeyboardLayoutCommandData data;
                data.LayoutKind = 2;
                data.SourceLayout = sender.Tag / 256;
                data.TargetLayout = sender.Tag % 256;
                GetCommandManager().ExecuteWithData(cmConvertLayoutValue, &data);
            };
            root.Add(std::move(item));
        }
    }
}

// The quick tables: the documents of the clip library's "Tables" folder
// with their last-write times of day, and a preview of each (the top of its
// content fading out at the bottom), made again when a name or time
// changed.
struct TQuickTable {
    AnsiString Name;
    Integer Time = 0;
    bool operator==(const TQuickTable& other) const { return Name == other.Name && Time == other.Time; }
};

struct TQuickTableCache {
    std::vector<TQuickTable> Tables;
    std::vector<std::unique_ptr<TBitmap>> Previews;  // null for a table that did not render
};

TQuickTableCache& QuickTableCache() {
    static TQuickTableCache cache;
    return cache;
}

AnsiString QuickTablesFolder() { return TClipLibrary::RootPath() + "Tables" + PathDelim; }

std::vector<TQuickTable> FindQuickTables() {
    std::vector<TQuickTable> found;
    for (const char* pattern : {"*.rtf", "*.doc", "*.docx"}) {
        TSearchRec rec;
        for (bool more = FindFirst(QuickTablesFolder() + pattern, 0, rec); more; more = FindNext(rec)) {
            const TSystemTime& t = rec.Time;
            const Integer time = ((Integer(t.Hour) * 60 + t.Minute) * 60 + t.Second) * 1000 + t.Milliseconds;
            if (std::none_of(found.begin(), found.end(), [&](const TQuickTable& q) { return q.Name == rec.Name; }))
                found.push_back({rec.Name, time});
        }
        FindClose(rec);
    }
    std::sort(found.begin(), found.end(),
              [](const TQuickTable& a, const TQuickTable& b) { return LocaleCompare(a.Name, b.Name, false) < 0; });
    return found;
}

COLORREF PixelAt(TBitmap& bitmap, int x, int y) {
    const auto* row = static_cast<const Byte*>(bitmap.ScanLine(y));
    return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
}

// The table painted at the width of the preview; the top of what it shows
// (5 pixels above its first inked row) copied 6 pixels down into a preview
// on the page colour, whose lowest 40 rows fade into that colour. Null
// when the file does not render.
std::unique_ptr<TBitmap> MakeQuickTablePreview(const AnsiString& file) {
    const TQuickTableSizes size = QuickTableSizes();
    TDocPreviewer previewer;
    if (!previewer.LoadDocument(file, 7)) return nullptr;
    TBitmap page;
    page.SetPixelFormat(TPixelFormat::pf32bit);
    page.SetSize(size.Width, GetSystemMetrics(SM_CYSCREEN));
    previewer.PaintToBitmap(page, true);
    const COLORREF background = PaletteColor(SchemePage), desk = PaletteColor(SchemeDesk);
    int top = -1;
    for (int y = 0; y < page.Height() && top < 0; ++y)
        for (int x = 0; x < page.Width(); ++x) {
            const COLORREF c = PixelAt(page, x, y);
            if (c != background && c != desk) {
                top = y;
                break;
            }
        }
    auto preview = std::make_unique<TBitmap>();
    preview->SetPixelFormat(TPixelFormat::pf32bit);
    preview->SetSize(size.Width, size.Height);
    HDC dc = preview->Canvas().Handle();
    FillSolid(dc, RECT{0, 0, size.Width, size.Height}, background);
    if (top < 0) return preview;
    const int from = std::max(0, top - 5);
    BitBlt(dc, 0, 6, size.Width, std::min(size.Height - 6, page.Height() - from), page.Canvas().Handle(), 0,
           from, SRCCOPY);
    const int br = GetRValue(background), bg = GetGValue(background), bb = GetBValue(background);
    for (int k = 0; k < size.Fade; ++k) {
        auto* row = static_cast<Byte*>(preview->ScanLine(size.Height - 1 - k));
        for (int x = 0; x < size.Width; ++x) {
            Byte* p = row + 4 * x;
            p[0] = static_cast<Byte>((p[0] * k + bb * (size.Fade - k)) / size.Fade);
            p[1] = static_cast<Byte>((p[1] * k + bg * (size.Fade - k)) / size.Fade);
            p[2] = static_cast<Byte>((p[2] * k + br * (size.Fade - k)) / size.Fade);
        }
    }
    return preview;
}

void PaintQuickTable(const TMenuItem& item, HDC dc, const RECT& r, bool hot, bool closed) {
    const TQuickTableSizes size = QuickTableSizes();
    const TQuickTableCache& cache = QuickTableCache();
    const auto index = static_cast<std::size_t>(item.Tag);
    const COLORREF background = PaletteColor(SchemePage);
    FillSolid(dc, r, background);
    if (index < cache.Previews.size() && cache.Previews[index])
        BitBlt(dc, r.left + 2, r.top + 2, size.Width, size.Height, cache.Previews[index]->Canvas().Handle(),
               0, 0, SRCCOPY);
    TCanvas canvas(dc);
    canvas.Font.Weight = FW_BOLD;
    canvas.Font.Color = PaletteColor(SchemeText);
    canvas.Brush.Style = BS_NULL;
    const SIZE extent = canvas.TextExtent(item.Caption);
    const int band = r.top + 2 + size.Height;
    canvas.TextOut((r.left + r.right - extent.cx) / 2, band + (size.CaptionBand - extent.cy) / 2, item.Caption);
    const COLORREF frame = hot ? PaletteColor(SchemeSelection) : background;
    FrameSolid(dc, r, frame);
    FrameSolid(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, frame);
    if (closed) FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, PaletteColor(SchemePageFrame));
}

// The quick tables, each its preview with its name under it (a click
// inserts it as a clip), then "Edit Quick Tables..." (the Clip Library on
// their folder), laid out in columns; when the columns would not fit
// across the screen, the last tables give way to "More...". Without any:
// "(Empty)".
void AppendQuickTables(TMenuItem& root, int space) {
    const TQuickTableSizes size = QuickTableSizes();
    TQuickTableCache& cache = QuickTableCache();
    const std::vector<TQuickTable> tables = FindQuickTables();
    if (tables.empty()) {
        cache = TQuickTableCache();
        return;
    }
    if (tables != cache.Tables) {
        cache.Tables = tables;
        cache.Previews.clear();
        for (const TQuickTable& table : tables) cache.Previews.push_back(MakeQuickTablePreview(QuickTablesFolder() + table.Name));
    }
    const int width = size.Width + 4, height = size.Height + size.CaptionBand + 4;
    int items = static_cast<int>(tables.size()) + 1;
    int rows = TallGalleryRowsPerColumn(items, height, space);
    const int fittingColumns = std::max(1, GetSystemMetrics(SM_CXSCREEN) / width);
    const bool cut = (items + rows - 1) / rows > fittingColumns;
    if (cut) {
        items = fittingColumns * rows - 1;
        rows = TallGalleryRowsPerColumn(items + 1, height, space);
    }
    const int shownTables = std::min(static_cast<int>(tables.size()), cut ? items : items - 1);
    for (int i = 0; i < shownTables; ++i) {
        const AnsiString& name = tables[static_cast<std::size_t>(i)].Name;
        auto item = NewMenuItem(EscapeMenuCaption(ClipDisplayName(name)), i);
        item->BreakBefore = i > 0 && i % rows == 0;
        item->DrawWidth = width;
        item->DrawHeight = height;
        const bool closed = (i + 1) % rows != 0;
        item->OnDrawItem = [closed](const TMenuItem& sender, HDC dc, const RECT& r, bool hot) {
            PaintQuickTable(sender, dc, r, hot, closed);
        };
        item->OnClick = [](TMenuItem& sender) {
            const TQuickTableCache& shown = QuickTableCache();
            const auto index = static_cast<std::size_t>(sender.Tag);
            if (index >= shown.Tables.size()) return;
            Options.ClipLib.RecentClip = QuickTablesFolder() + shown.Tables[index].Name;
            GetCommandManager().HandleClick(cmInsertQuickTable, true);
        };
        root.Add(std::move(item));
    }
    auto more = NewMenuItem(cut ? "More..." : "Edit Quick Tables...", cmEditQuickTables);
    more->Default = true;
    more->BreakBefore = shownTables > 0 && shownTables % rows == 0;
    more->OnClick = [](TMenuItem& sender) { GetCommandManager().HandleClick(sender.Tag, true); };
    root.Add(std::move(more));
}

void FocusDocument() {
    TDoc* doc = GetActiveDoc();
    if (doc != nullptr && doc->Window != nullptr && doc->Window->HandleAllocated()) doc->Window->SetFocus();
}

}  // namespace

TToolbarManager::TToolbarManager() = default;
TToolbarManager::~TToolbarManager() = default;

TToolbarSettings& TToolbarManager::ActiveSettings() {
    return Settings(Options.View.ToolbarStyle == 1 ? 1 : 0);
}

void TToolbarManager::LoadFromOptions() {
    const TOptionsHolder& holder = GetOptionsHolder();
    for (Byte style : {Byte(0), Byte(1)}) {
        TToolbarSettings& s = Settings(style);
        s.Reset();
        s.Decode(holder.ToolbarBlocks[style]);
    }
}

void TToolbarManager::StoreToOptions() const {
    TOptionsHolder& holder = GetOptionsHolder();
    holder.ToolbarBlocks[0] = bands_.Encode();
    holder.ToolbarBlocks[1] = classic_.Encode();
}

bool TToolbarManager::ParseZoom(const AnsiString& text, Integer& percent, AnsiString& message) {
    const AnsiString number = Trim(TrimRight(text, " %"));
    Integer value = 0;
    if (!TryStrToInt(number, value)) {
        message = InvalidNumber;
        return false;
    }
    if (value < 10 || value > 500) {
        message = Format(OutOfRange, AnsiString("10%"), AnsiString("500%"));
        return false;
    }
    percent = value;
    return true;
}

bool TToolbarManager::ParseFontSize(const AnsiString& text, Integer& halfPoints, AnsiString& message) {
    double points = 0;
    TFormatSettings settings = FormatSettings;
    settings.DecimalSeparator = '.';
    if (!TryStrToFloat(Trim(text), points, settings) || !std::isfinite(points)) {
        message = InvalidNumber;
        return false;
    }
    const double tenths = std::round(points * 10.0);
    const double half = std::round(tenths / 5.0);
    if (half < 2 || half > 2000) {
        message = Format(OutOfRange, AnsiString("1"), AnsiString("1000"));
        return false;
    }
    halfPoints = static_cast<Integer>(half);
    return true;
}

void TToolbarManager::ValueBoxClick(TCommandBarComboBox& box) {
    TCommandManager& manager = GetCommandManager();
    const AnsiString text = box.Text();
    const int item = box.ItemIndex() >= 0 && box.Item(box.ItemIndex()) == text ? box.ItemIndex() : -1;
    AnsiString message;
    switch (box.Tag) {
        case cmSetZoom: {
            TZoomCommandData data;
            Integer percent = 0;
            if (item >= 0 && box.Object(item) < 0) {
                data.Mode = static_cast<Byte>(-box.Object(item));
            } else if (item >= 0) {
                data.Percent = static_cast<Word>(box.Object(item));
            } else if (ParseZoom(text, percent, message)) {
                data.Percent = static_cast<Word>(percent);
            } else {
                ShowWarningMessage(message);
                return;
            }
            manager.ExecuteWithData(cmSetZoom, &data);
            break;
        }
        case cmStyleByName: manager.ExecuteWithData(cmStyleByName, &text); break;
        case cmOutlineLevelValue:
            if (item >= 0) {
                const auto level = static_cast<Integer>(box.Object(item));
                manager.ExecuteWithData(cmOutlineLevelValue, &level);
            }
            break;
        case cmFontNameValue: manager.ExecuteWithData(cmFontNameValue, &text); break;
        case cmFontSizeValue: {
            if (Trim(text).empty()) {
                if (manager.FormatBrushActive()) {
                    const Integer mixed = UndefinedAttr;
                    manager.ExecuteWithData(cmFontSizeValue, &mixed);
                }
                break;
            }
            Integer halfPoints = 0;
            if (!ParseFontSize(text, halfPoints, message)) {
                ShowWarningMessage(message);
                return;
            }
            manager.ExecuteWithData(cmFontSizeValue, &halfPoints);
            break;
        }
        default: break;
    }
    FocusDocument();
    RequestCommandUIUpdate();
}

void TToolbarManager::ValueBoxKeyPress(TCommandBarComboBox& box, char16_t& key) {
    if (box.DroppedDown()) {
        // Enter in the open list takes the item the text names (its close
        // runs the box); a typed text that names none, such as "150" in the
        // zoom box, closes the list and runs as typed.
        if (key != 13 || box.ItemIndex() >= 0) return;
        key = 0;
        box.SetDroppedDown(false);
        ValueBoxClick(box);
        return;
    }
    if (key == 13) {
        key = 0;
        ValueBoxClick(box);
    } else if (key == 27) {
        key = 0;
        FocusDocument();
        RequestCommandUIUpdate();
    }
}

void TToolbarManager::FillDropDownMenu(Integer command, TPopupMenu& menu, const RECT* from) {
    const char* resource = nullptr;
    for (const TDropDownMenu& m : DropDownMenus)
        if (m.Command == command) resource = m.Resource;
    TCommandManager& manager = GetCommandManager();
    if (resource != nullptr) {
        LoadMenuFromResource(menu, resource);
        manager.BindMenu(menu);
        manager.ButtonMenuUpdating = true;
        manager.UpdateMenu(menu, false);
        manager.ButtonMenuUpdating = false;
    }
    if (command == cmPaste) AppendClipboardHistory(menu.Items());
    if (command == cmAddToFavorites) manager.InsertFavorites(menu);
    if (command == cmDateButton || command == cmTimeButton) AppendDateTimeFormats(menu.Items(), command);
    if (command == cmUnderlineButton) AppendUnderlineStyles(menu.Items());
    if (command == cmLanguageButton) InsertRecentLanguages(menu.Items());
    if (command == cmColumnsButton) AppendColumnChoices(menu.Items());
    const int space = GallerySpace(from);
    if (command == cmPaletteButton) AppendPaletteFormats(menu.Items(), space);
    if (command == cmKeyboardLayoutsButton) AppendKeyboardLayoutPairs(menu.Items());
    if (command == cmQuickTablesButton) AppendQuickTables(menu.Items(), space);
    if (command >= cmBulletsButton && command <= cmOutlineButton) AppendListChoices(menu.Items(), command, space);
    if (menu.Items().Count() == 0) {
        auto empty = NewMenuItem(command == 3620 ? "(No history)" : "(Empty)", 0);
        empty->Enabled = false;
        menu.Items().Add(std::move(empty));
    }
}

void TToolbarManager::DropDown(Integer command, POINT screen, const RECT& exclude) {
    if (command == cmHighlightColorButton || command == cmFontColorColorButton || command == cmUnderlineColorButton ||
        command == cmCellShadingButton) {
        DropColorPalette(command, exclude);
        return;
    }
    TPopupMenu menu;
    FillDropDownMenu(command, menu, &exclude);
    TMenuItem* chosen = TrackPopupMenu(menu.Items(), screen, &exclude);
    if (chosen != nullptr && chosen->OnClick) chosen->OnClick(*chosen);
    FocusDocument();
    RequestCommandUIUpdate();
}

void TToolbarManager::DropColorPalette(Integer command, const RECT& exclude) {
    // A popup of its own for each drop-down: it goes with the drop-down,
    // never outliving the program's windows.
    const auto popup = std::make_unique<TColorPalForm>(nullptr);
    TColorPalForm& form = *popup;
    TColorPal& pal = form.Palette;
    const bool highlight = command == cmHighlightColorButton || command == cmCellShadingButton;
    // "(None)" shows the page colour, "Auto" the text colour.
    pal.ShowSpecial1 = true;
    pal.ShowSpecial2 = false;
    pal.SpecialColors[0] = kColorPalAuto;
    pal.SpecialCaptions[0] = highlight ? "(None)" : "Auto";
    pal.SpecialSwatches[0] = qrv::PaletteColor(highlight ? 3 : 0);
    pal.SelectedColor = static_cast<LongWord>(ToolColor(command));
    pal.CommandId = command;
    bool picked = false;
    pal.OnSelect = [&picked, &form](TColorPal&) {
        picked = true;
        form.HidePopup();
    };
    form.Popup(POINT{exclude.left, exclude.bottom}, exclude.top);
    while (form.Visible() && App != nullptr && !App->Terminated) App->HandleMessage();
    pal.OnSelect = nullptr;
    if (picked) PickToolColor(command, static_cast<Integer>(pal.SelectedColor));
    FocusDocument();
    RequestCommandUIUpdate();
}

void TToolbarManager::PickToolColor(Integer command, Integer color) {
    TCommandManager& manager = GetCommandManager();
    if (command == cmCellShadingButton) {
        manager.ExecuteWithData(cmCellShadingValue, &color);
        return;
    }
    if (command == cmUnderlineColorButton) {
        PickUnderlineColor(color);
        return;
    }
    const bool highlight = command == cmHighlightColorButton;
    if (manager.FormatBrushActive()) {
        manager.FormatBrush.CharFormat[highlight ? csHighlight : csColor] = color;
        return;
    }
    (highlight ? Options.Internal.HiliteCol : Options.Internal.FontCol) = color;
    // In the button's own paint mode the colour goes on the selection; else
    // the button's command applies it.
    const Byte paintMode = highlight ? mmHighlight : mmFontColor;
    if (manager.MouseMode != paintMode) {
        manager.Execute(command);
        return;
    }
    TDoc* doc = GetCommandTargetDoc();
    if (doc != nullptr && doc->HasSelection()) manager.Execute(highlight ? cmHighlight : cmFontColor);
}

void TToolbarManager::PickUnderlineColor(Integer color) {
    TCommandManager& manager = GetCommandManager();
    const auto automatic = static_cast<Integer>(kColorPalAuto);
    if (manager.FormatBrushActive()) {
        TCharFormat& brush = manager.FormatBrush.CharFormat;
        brush[csUnderlineColor] = color;
        // A coloured underline needs a line to show.
        if (color != automatic && (brush[csUnderline] == 0 || brush[csUnderline] == UndefinedAttr))
            brush[csUnderline] = SingleUnderline;
        return;
    }
    const TDoc* doc = GetCommandTargetDoc();
    const bool noLine = doc != nullptr && doc->CommonCharFormat[csUnderline] == 0;
    manager.ExecuteWithData(cmUnderlineColorValue, &color);
    if (noLine) manager.ExecuteWithData(cmUnderlineValue, &SingleUnderline);
}

Integer TToolbarManager::ToolColor(Integer command) const {
    const TCommandManager& manager = GetCommandManager();
    if (command == cmCellShadingButton) {
        TDoc* doc = GetCommandTargetDoc();
        return doc != nullptr ? SelectedCellsShading(*doc) : kNoCellShading;
    }
    if (command == cmUnderlineColorButton) {
        const TDoc* doc = GetCommandTargetDoc();
        if (manager.FormatBrushActive()) return manager.FormatBrush.CharFormat[csUnderlineColor];
        return doc != nullptr ? doc->CommonCharFormat[csUnderlineColor] : static_cast<Integer>(kColorPalAuto);
    }
    const bool highlight = command == 704;
    if (manager.FormatBrushActive())
        return manager.FormatBrush.CharFormat[highlight ? csHighlight : csColor];
    return static_cast<Integer>(highlight ? Options.Internal.HiliteCol : Options.Internal.FontCol);
}


namespace {

constexpr Integer FirstWrapItem = 15081, LastWrapItem = 15087;
constexpr Integer WrapHeadingItem = 150204;
constexpr Integer FirstPositionItem = 15097, LastPositionItem = 15105;
constexpr Integer FirstCellAlignItem = 16120, LastCellAlignItem = 16128;
// The thumbnails' sizes: a wrapping style's, a picture position's.
constexpr int WrapThumbnailSide = 36;
constexpr SIZE PositionThumbnailSize{40, 56};
constexpr COLORREF PictureInk = RGB(64, 96, 192);
constexpr COLORREF TextInk = RGB(128, 128, 128);
constexpr COLORREF CheckedFrame = RGB(255, 0, 0);

bool IsItemOf(Integer id, Integer first, Integer last) { return id >= first && id <= last; }

void FillBox(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
    FillSolid(dc, RECT{left, top, right, bottom}, color);
}

// The menu's wrapping styles by id (in line, square, top and bottom,
// behind, in front, tight, through) as the thumbnails number them.
int WrapThumbnailOf(Integer id) {
    static const int styles[LastWrapItem - FirstWrapItem + 1] = {0, 1, 4, 5, 6, 2, 3};
    return styles[id - FirstWrapItem];
}

void PaintPositionPicture(HDC dc, const RECT& box, Integer id) {
    DrawPicturePositionThumbnail(dc, box, static_cast<int>(id - FirstPositionItem));
}

// A cell alignment: a cell with three short lines of text at its top,
// middle or bottom (rows of three ids) and left, centre or right.
void PaintCellAlignPicture(HDC dc, const RECT& box, Integer id) {
    FillSolid(dc, box, RGB(255, 255, 255));
    FrameSolid(dc, box, TextInk);
    const int n = static_cast<int>(id - FirstCellAlignItem);
    const int vertical = n / 3, horizontal = n % 3;
    const int w = box.right - box.left - 6, h = box.bottom - box.top - 6;
    const int block = 3 * 3 - 1;
    const int top = box.top + 3 + vertical * (h - block) / 2;
    for (int k = 0; k < 3; ++k) {
        const int length = k == 1 ? w / 2 : 2 * w / 3;
        const int left = box.left + 3 + horizontal * (w - length) / 2;
        FillBox(dc, left, top + 3 * k, left + length, top + 3 * k + 2, PictureInk);
    }
}

// The checked item's picture framed red, else framed silver.
void FramePicture(HDC dc, const RECT& box, bool checked) {
    FrameSolid(dc, RECT{box.left - 1, box.top - 1, box.right + 1, box.bottom + 1}, checked ? CheckedFrame : RGB(192, 192, 192));
    if (checked) FrameSolid(dc, RECT{box.left - 2, box.top - 2, box.right + 2, box.bottom + 2}, CheckedFrame);
}

void PaintMenuFace(HDC dc, const RECT& r, bool hot) { FillSolid(dc, r, GetSysColor(hot ? COLOR_HIGHLIGHT : COLOR_MENU)); }

int MenuTextHeight() {
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, GetDialogFont());
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    return static_cast<int>(tm.tmHeight);
}

int MenuTextWidth(const AnsiString& text) {
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, GetDialogFont());
    TCanvas canvas(dc);
    const int width = static_cast<int>(canvas.TextExtent(text).cx);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    return width;
}

// The caption as shown: without its hot key, "&" marks dropped ("&&" is
// one "&").
AnsiString CaptionWithoutKey(const AnsiString& caption) {
    const AnsiString label = caption.substr(0, caption.find('\t'));
    AnsiString shown;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&' && i + 1 < label.size()) ++i;
        shown += label[i];
    }
    return shown;
}

void AttachWrapStyle(TMenuItem& item) {
    // The thumbnail in a 1-pixel frame.
    const int side = ScaleToolbarPixels(WrapThumbnailSide) + 2;
    item.DrawHeight = std::max(side, MenuTextHeight()) + 6;
    item.DrawWidth = MenuTextWidth(CaptionWithoutKey(item.Caption)) + item.DrawHeight + 10 + ScaleToolbarPixels(20);
    item.OnDrawItem = [side](const TMenuItem& sender, HDC dc, const RECT& r, bool hot) {
        PaintMenuFace(dc, r, hot);
        const int top = (r.top + r.bottom - side) / 2;
        const RECT box{r.left + 3, top, r.left + 3 + side, top + side};
        if (sender.Checked) FillSolid(dc, RECT{r.left, top - 3, box.right + 3, top + side + 3}, CheckedFrame);
        FrameSolid(dc, box, RGB(192, 192, 192));
        DrawWrapStyleThumbnail(dc, RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1},
                               WrapThumbnailOf(sender.Tag));
        HGDIOBJ old = SelectObject(dc, GetDialogFont());
        TCanvas canvas(dc);
        canvas.Brush.Style = BS_NULL;
        canvas.Font.Color = GetSysColor(!sender.Enabled ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        const AnsiString caption = CaptionWithoutKey(sender.Caption);
        const SIZE extent = canvas.TextExtent(caption);
        canvas.TextOut(box.right + 5, (r.top + r.bottom - extent.cy) / 2, caption);
        SelectObject(dc, old);
    };
}

void AttachWrapHeading(TMenuItem& item) {
    item.DrawHeight = 2 * MenuTextHeight();
    item.DrawWidth = MenuTextWidth("Wrapping style") + 20;
    item.OnDrawItem = [](const TMenuItem&, HDC dc, const RECT& r, bool) {
        PaintMenuFace(dc, r, false);
        FillSolid(dc, RECT{r.left, r.top, r.right, r.bottom - 3}, GetSysColor(COLOR_INACTIVECAPTION));
        TCanvas canvas(dc);
        canvas.Font.Weight = FW_BOLD;
        canvas.Font.Color = GetSysColor(COLOR_INACTIVECAPTIONTEXT);
        canvas.Brush.Style = BS_NULL;
        const SIZE extent = canvas.TextExtent("Wrapping style");
        canvas.TextOut(r.left + 10, (r.top + r.bottom - 3 - extent.cy) / 2, "Wrapping style");
    };
}

void AttachEtchedLine(TMenuItem& item) {
    item.DrawHeight = 10;
    item.DrawWidth = 1;
    item.OnDrawItem = [](const TMenuItem&, HDC dc, const RECT& r, bool) {
        PaintMenuFace(dc, r, false);
        TCanvas canvas(dc);
        DrawEtchedLine(canvas, r.left + 2, r.right - 2, (r.top + r.bottom) / 2 - 1);
    };
}

// A picture-only item: the picture with 3 pixels round it, framed red when
// checked.
void AttachPicture(TMenuItem& item, SIZE picture, void (*paint)(HDC, const RECT&, Integer)) {
    item.DrawWidth = static_cast<int>(picture.cx) + 6;
    item.DrawHeight = static_cast<int>(picture.cy) + 6;
    item.OnDrawItem = [paint, picture](const TMenuItem& sender, HDC dc, const RECT& r, bool hot) {
        PaintMenuFace(dc, r, hot);
        const int left = (r.left + r.right - picture.cx) / 2, top = (r.top + r.bottom - picture.cy) / 2;
        const RECT box{left, top, left + static_cast<int>(picture.cx), top + static_cast<int>(picture.cy)};
        paint(dc, box, sender.Tag);
        FramePicture(dc, box, sender.Checked);
        if (!sender.Enabled) {
            // A disabled item's picture is veiled in the menu's colour.
            for (int y = box.top; y < box.bottom; y += 2) FillSolid(dc, RECT{box.left, y, box.right, y + 1}, GetSysColor(COLOR_MENU));
        }
    };
}

}  // namespace

void AttachMenuItemPainters(TMenuItem& level) {
    bool wrapping = false;
    for (Integer i = 0; i < level.Count(); ++i) wrapping = wrapping || level.Item(i)->Tag == WrapHeadingItem;
    const SIZE position{ScaleToolbarPixels(PositionThumbnailSize.cx), ScaleToolbarPixels(PositionThumbnailSize.cy)};
    for (Integer i = 0; i < level.Count(); ++i) {
        TMenuItem& item = *level.Item(i);
        if (IsItemOf(item.Tag, FirstWrapItem, LastWrapItem)) {
            AttachWrapStyle(item);
        } else if (item.Tag == WrapHeadingItem) {
            AttachWrapHeading(item);
        } else if (wrapping && item.IsLine()) {
            AttachEtchedLine(item);
        } else if (IsItemOf(item.Tag, FirstPositionItem, LastPositionItem)) {
            AttachPicture(item, position, PaintPositionPicture);
        } else if (IsItemOf(item.Tag, FirstCellAlignItem, LastCellAlignItem)) {
            AttachPicture(item, SIZE{ScaleToolbarPixels(17), ScaleToolbarPixels(27)}, PaintCellAlignPicture);
        }
        // The positions and alignments stand in a grid of three columns.
        if (item.Tag == 15100 || item.Tag == 15103 || item.Tag == 16121 || item.Tag == 16122) item.BreakBefore = true;
    }
}

namespace {

// The style box's preview keeps the style's size within these (half-points,
// as the size box's does).
constexpr Integer SmallestStylePreview = 2;
constexpr Integer LargestStylePreview = 144;

// The font and size box previews: the text of the highlighted item and the
// font it is shown in.
struct TValueBoxPreview {
    WideString Text;
    AnsiString FontName;
    Integer Size = 0;  // half-points
    bool Bold = false, Italic = false, Underline = false;
};

// The key assigned to a font (kind 0) or size (kind 1), as " (Ctrl+...)".
AnsiString ValueHotKeySuffix(int kind, const AnsiString& param) {
    const Integer key = GetHotKeyManager().FindComplexHotKey(kind, param);
    return key != 0 ? Format(" (%s)", KeyCodeToText(key)) : AnsiString();
}

TValueBoxPreview ValueBoxPreviewOf(Integer command, const TComboBoxHint& hint, int index) {
    const TCommandManager& manager = GetCommandManager();
    const TDoc* doc = GetCommandTargetDoc();
    const TCharFormat& format = manager.FormatBrushActive() ? manager.FormatBrush.CharFormat
                                : doc != nullptr        ? doc->CommonCharFormat
                                                        : UndefinedCharFormat;
    constexpr Integer LeastFontPreview = 32, LargestSizePreview = 144;
    TValueBoxPreview preview;
    const AnsiString item = hint.Combo.Item(index);
    preview.Size = format[csSize];
    if (command == cmFontNameValue) {
        // The selected text (in one paragraph), the word the caret is
        // inside with formatting without a selection, else the font's name
        // and key.
        preview.FontName = item;
        if (doc != nullptr && doc->HasSelection() && doc->Selection->GetCount() == 1 &&
            doc->Selection->GetItem(0)->Start.Par == doc->Selection->GetItem(0)->End.Par)
            preview.Text = doc->GetRangeTextW(*doc->Selection->GetItem(0), 0);
        if (preview.Text.empty() && doc != nullptr && !doc->HasSelection() &&
            (Options.Edit.Flags & efFormatWithoutSelection) != 0) {
            const TTextPart word = doc->GetWordAt(doc->Caret);
            if (word.Par == doc->Caret.Par && doc->Caret.Offset > word.Start && doc->Caret.Offset < word.Start + word.Length)
                preview.Text = doc->GetTextW(word, 0);
        }
        if (preview.Text.empty()) {
            bool symbol = false;
            if (FontManager != nullptr)
                for (Integer i = 0; i < static_cast<Integer>(FontManager->FontTable().size()); ++i)
                    if (FontManager->Entry(i).GetName(FontManager->Families()) == item)
                        symbol = FontManager->Entry(i).Charset == 2;
            preview.Text = Utf8ToWide(item + (symbol ? AnsiString() : ValueHotKeySuffix(0, item)));
        }
        if (preview.Size == UndefinedAttr || preview.Size < LeastFontPreview + 2) preview.Size = LeastFontPreview;
    } else {
        const Integer halfPoints = static_cast<Integer>(hint.Combo.Object(index));
        preview.Text = Utf8ToWide(item + ValueHotKeySuffix(1, IntToStr(halfPoints)));
        const Integer font = format[csFont] != UndefinedAttr ? format[csFont] : DefaultCharFormat[csFont];
        if (FontManager != nullptr && font >= 0 && font < static_cast<Integer>(FontManager->FontTable().size()))
            preview.FontName = FontManager->Entry(font).GetName(FontManager->Families());
        preview.Size = std::min(halfPoints, LargestSizePreview);
    }
    preview.Bold = format[csBold] == 1;
    preview.Italic = format[csItalic] == 1;
    preview.Underline = format[csUnderline] != UndefinedAttr && format[csUnderline] > 0;
    return preview;
}

void SelectPreviewFont(TCanvas& canvas, const TValueBoxPreview& preview) {
    if (!preview.FontName.empty()) canvas.Font.Name = preview.FontName;
    canvas.Font.Height = HalfPointsToFontHeight(preview.Size);
    canvas.Font.Weight = preview.Bold ? FW_BOLD : FW_NORMAL;
    canvas.Font.Italic = preview.Italic;
    canvas.Font.Underline = preview.Underline;
}

// A font preview's text is cut from its end, "..." after it, until it fits
// between the hint's left edge and the screen's right edge, 20 pixels to
// spare.
WideString FittedPreviewText(TCanvas& canvas, const TComboBoxHint& hint, WideString text) {
    const int room = GetSystemMetrics(SM_CXSCREEN) - hint.Combo.ClientToScreen(POINT{hint.Combo.DropDownWidth(), 0}).x -
                     2 * ScaleToolbarPixels(20);
    if (canvas.TextExtentW(text).cx <= room) return text;
    while (!text.empty() && canvas.TextExtentW(text + u"...").cx > room) text.pop_back();
    return text + u"...";
}

}  // namespace

SIZE MeasureValueBoxHint(Integer command, TComboBoxHint& hint) {
    const int index = hint.Combo.CurSel();
    if (index < 0 || index >= hint.Combo.Count()) return SIZE{0, 0};
    const int spare = ScaleToolbarPixels(20);
    HDC dc = GetDC(0);
    SIZE wanted{0, 0};
    if (command == cmStyleByName) {
        const TDoc* doc = GetCommandTargetDoc();
        const Integer at = doc != nullptr && doc->Styles ? doc->Styles->IndexOfDisplayName(hint.Combo.Item(index)) : -1;
        if (at >= 0) {
            // The laid-out line from the page's left edge, 10 pixels in,
            // with as much to spare after it and round it.
            const std::unique_ptr<TDoc> sample =
                StyleSampleDocument(*doc, *doc->Styles->Get(at), SmallestStylePreview, LargestStylePreview);
            TStyleSampleLine line;
            if (MeasureStyleSample(*sample, line))
                wanted = SIZE{static_cast<std::int32_t>(line.TextRight + spare), static_cast<std::int32_t>(line.Height + spare)};
        }
    } else {
        TCanvas canvas(dc);
        const TValueBoxPreview preview = ValueBoxPreviewOf(command, hint, index);
        SelectPreviewFont(canvas, preview);
        const SIZE text = canvas.TextExtentW(
            command == cmFontNameValue ? FittedPreviewText(canvas, hint, preview.Text) : preview.Text);
        wanted = SIZE{text.cx + spare, command == cmFontNameValue ? text.cy + spare : 0};
    }
    ReleaseDC(0, dc);
    return wanted;
}

void PaintValueBoxHint(Integer command, TComboBoxHint& hint, HDC dc) {
    const RECT r{0, 0, hint.Width(), hint.Height()};
    FillSolid(dc, r, PaletteColor(SchemePage));
    const int index = hint.Combo.CurSel();
    if (index < 0 || index >= hint.Combo.Count()) return;
    if (command == cmStyleByName) {
        // The style under the pointer: its name and hot key laid out as the
        // first line of a paragraph in the style, 10 pixels right of the
        // line's indent, vertically centred.
        const TDoc* doc = GetCommandTargetDoc();
        const Integer at = doc != nullptr && doc->Styles ? doc->Styles->IndexOfDisplayName(hint.Combo.Item(index)) : -1;
        if (at < 0) return;
        const std::unique_ptr<TDoc> sample =
            StyleSampleDocument(*doc, *doc->Styles->Get(at), SmallestStylePreview, LargestStylePreview);
        PaintStyleSample(dc, *sample, ScaleToolbarPixels(10), r.top, r.bottom);
        return;
    }
    // The font or size under the pointer, centred, in the current bold,
    // italic and underline.
    TCanvas canvas(dc);
    const TValueBoxPreview preview = ValueBoxPreviewOf(command, hint, index);
    SelectPreviewFont(canvas, preview);
    canvas.Font.Color = PaletteColor(SchemeText);
    canvas.Brush.Style = BS_NULL;
    const WideString text = command == cmFontNameValue ? FittedPreviewText(canvas, hint, preview.Text) : preview.Text;
    const SIZE extent = canvas.TextExtentW(text);
    canvas.TextOutW((r.right - extent.cx) / 2, (r.bottom - extent.cy) / 2, text);
}

TToolbarManager& GetToolbarManager() {
    static TToolbarManager manager;
    return manager;
}

AnsiString ToolbarCommandText(Integer id) {
    switch (id) {
        case cmToolbarSeparator: return "(Separator)";
        case cmToolbarRowBreak: return "(Row break)";
        case cmSetZoom: return "Zoom";
        case cmStyleByName: return "Paragraph style";
        case cmOutlineLevelValue: return "Outline level";
        case cmFontNameValue: return "Font name";
        case cmFontSizeValue: return "Font size";
        default: return GetCommandManager().GetCommandHint(id, false, false, true);
    }
}
