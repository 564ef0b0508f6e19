#include "commands/toolbars/ToolbarManager.h"

#include <cmath>
#include <memory>

#include "commands/CommandIds.h"
#include "commands/CommandManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "commands/toolbars/CommandBarComboBox.h"
#include "dialogs/format/ColorPalForm.h"
#include "document/layout/PaintSupport.h"
#include "document/model/Document.h"
#include "foundation/app/App.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/tables/MenuResources.h"
#include "foundation/text/CodePages.h"
#include "panels/ClipboardManager.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PopupMenuWindow.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "shell/DocDisp.h"
#include "shell/DocForm.h"

namespace {

constexpr const char* InvalidNumber = "The specified number is invalid.";
constexpr const char* OutOfRange = "The number must be between %s and %s.";
constexpr Integer cmHighlightColorButton = 704;
constexpr Integer cmFontColorColorButton = 705;
constexpr Integer cmClearClipboardHistory = 355;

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
    if (box.DroppedDown()) return;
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
    if (menu.Items().Count() == 0) {
        auto empty = NewMenuItem(command == 3620 ? "(No history)" : "(Empty)", 0);
        empty->Enabled = false;
        menu.Items().Add(std::move(empty));
    }
}

void TToolbarManager::DropDown(Integer command, POINT screen, const RECT& exclude) {
    if (command == cmHighlightColorButton || command == cmFontColorColorButton) {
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

Integer TToolbarManager::ToolColor(Integer command) const {
    const TCommandManager& manager = GetCommandManager();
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
