#include "commands/toolbars/ToolbarManager.h"

#include <cmath>
#include <memory>

#include "commands/CommandIds.h"
#include "commands/CommandManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "commands/toolbars/CommandBarComboBox.h"
#include "commands/toolbars/ToolbarImages.h"
#include "dialogs/ListGallery.h"
#include "dialogs/format/ColorPalForm.h"
#include "dialogs/styles/ListPreview.h"
#include "dialogs/tables/ColumnPresets.h"
#include "document/layout/PageParams.h"
#include "document/layout/PaintSupport.h"
#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/OperationTypes.h"
#include "document/model/SectionFormatChange.h"
#include "foundation/app/App.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/tables/MenuResources.h"
#include "foundation/text/DateTimeFormatInfo.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/text/LangManager.h"
#include "foundation/text/CodePages.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PopupMenuWindow.h"
#include "platform/gui/User.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "shell/DocDisp.h"
#include "shell/DocForm.h"

namespace {

constexpr const char* InvalidNumber = "The specified number is invalid.";
constexpr const char* OutOfRange = "The number must be between %s and %s.";
constexpr Integer cmHighlightColorButton = 704;
constexpr Integer cmFontColorColorButton = 705;
constexpr Integer cmClearClipboardHistory = 355;
constexpr Integer cmDateButton = 3540;
constexpr Integer cmTimeButton = 3560;
constexpr Integer cmFirstDateFormatItem = 4260;
constexpr Integer cmUnderlineColorButton = 12150;
constexpr Integer cmUnderlineButton = 12160;
constexpr Integer cmLanguageButton = 12440;
constexpr Integer cmColumnsButton = 15600;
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
void AppendListChoices(TMenuItem& root, Integer command) {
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
    const int fitting = std::max(1, (GetSystemMetrics(SM_CYSCREEN) / 2 - 6) / static_cast<int>(cell.cy));
    const int columns = (count + std::min(TallGalleryRows, fitting) - 1) / std::min(TallGalleryRows, fitting);
    const int rows = (count + columns - 1) / columns;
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

void TToolbarManager::FillDropDownMenu(Integer command, TPopupMenu& menu) {
    const char* resource = nullptr;
    for (const TDropDownMenu& m : DropDownMenus)
        if (m.Command == command) resource = m.Resource;
    TCommandManager& manager = GetCommandManager();
    if (resource != nullptr) {
        LoadMenuFromResource(menu, resource);
        manager.BindMenu(menu);
        manager.UpdateMenu(menu, false);
    }
    if (command == cmPaste) AppendClipboardHistory(menu.Items());
    if (command == cmAddToFavorites) manager.InsertFavorites(menu);
    if (command == cmDateButton || command == cmTimeButton) AppendDateTimeFormats(menu.Items(), command);
    if (command == cmUnderlineButton) AppendUnderlineStyles(menu.Items());
    if (command == cmLanguageButton) InsertRecentLanguages(menu.Items());
    if (command == cmColumnsButton) AppendColumnChoices(menu.Items());
    if (command >= cmBulletsButton && command <= cmOutlineButton) AppendListChoices(menu.Items(), command);
    if (menu.Items().Count() == 0) {
        auto empty = NewMenuItem(command == 3620 ? "(No history)" : "(Empty)", 0);
        empty->Enabled = false;
        menu.Items().Add(std::move(empty));
    }
}

void TToolbarManager::DropDown(Integer command, POINT screen, const RECT& exclude) {
    if (command == cmHighlightColorButton || command == cmFontColorColorButton || command == cmUnderlineColorButton) {
        DropColorPalette(command, exclude);
        return;
    }
    TPopupMenu menu;
    FillDropDownMenu(command, menu);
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
    const bool highlight = command == cmHighlightColorButton;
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
