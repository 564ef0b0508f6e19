/*
 * Runs the dialog that assigns, removes and restores the keys of commands and of values such as
 * fonts and colours. Choosing a category refills the command list, choosing a row there refills
 * the key lists, and every refill ends in UpdateButtons, so the selection flows from left to
 * right. Edits go at once to the shared hot-key manager, after which ShowKeys reads the state
 * back. CustomizeHotKeys frames the whole: it copies the manager's state before the form exists
 * and puts the copies back unless the dialog ends with OK.
 */
#include "commands/hotkeys/HotKeysFrm.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "commands/CommandManager.h"
#include "commands/HotKeyManager.h"
#include "commands/ProgramMenu.h"
#include "commands/hotkeys/AssignedHotKeysForm.h"
#include "commands/hotkeys/ChooseHotKeyFrm.h"
#include "commands/hotkeys/HotKeyForm.h"
#include "commands/toolbars/ToolbarImages.h"
#include "foundation/styles/FormatRecords.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/forms/FormEx.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/graphics/ColorManager.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"
#include "shell/mainwindow/Main.h"

namespace {

// One past the last real category, 30; it serves both as the loop limit and as the object of the
// "All Commands" row.
constexpr int AllCommandsCategory = 31;
// The categories the dialog leaves out: "Custom 1" to "Custom 3" and the
// document bar.
constexpr int FirstCustomCategory = 7;
constexpr int LastCustomCategory = 9;
constexpr int DocumentBarCategory = 30;
// Bits 0 to 29 are set, one for each category, so category 30, the document bar, stays out of "All
// Commands".
constexpr Cardinal AllCommandCategoriesMask = 0x3FFFFFFF;
constexpr Integer FirstValueCommand = 200000;
// The command Windows knows as a system-wide hot key; its key cannot be a
// chord.
constexpr Integer GlobalHotKeyCommand = 845;
// The rows of the command list, and the height of a font's sample there.
constexpr int CommandItemHeight = 30;
constexpr int FontSampleHeight = 18;
// A command's toolbar picture before its name.
constexpr int CommandPictureSize = 20;

// The position in this array is the value kind that the hot-key manager's complex-key calls take,
// so the order must not change.
constexpr std::array<const char*, THotKeyManager::ComplexKindCount> ValueCategories = {
    "Fonts", "Font Sizes", "Font Colors", "Highlight Colors"};

bool Contains(const std::vector<Integer>& keys, Integer code) {
    return std::find(keys.begin(), keys.end(), code) != keys.end();
}

// The "(None)" row carries 0 and is no key. Callers must go by the vector, not by the box's count,
// to know whether there are keys.
void FillKeyList(TListBox& box, const std::vector<Integer>& keys) {
    box.Clear();
    for (Integer key : keys) box.AddItem(KeyCodeToText(key), key);
    if (keys.empty()) box.AddItem("(None)", 0);
}

// The text cut to fit the width, ending in "..." (the separators before
// the cut dropped) when it does not fit.
AnsiString FittedItemText(TCanvas& canvas, const AnsiString& text, int width) {
    if (canvas.TextWidth(text) <= width) return text;
    AnsiString cut = text;
    // Cuts at least one character per round and measures again. When "Bold, I" is still too wide,
    // the cut gives "Bold, ", the separators go, and "Bold..." is measured. If nothing fits, "..."
    // alone is returned.
    while (!cut.empty()) {
        cut.pop_back();
        while (!cut.empty() && (cut.back() == ' ' || cut.back() == ',' || cut.back() == ':' || cut.back() == '-'))
            cut.pop_back();
        if (canvas.TextWidth(cut + "...") <= width) break;
    }
    return cut + "...";
}

AnsiString SizeItemText(Integer halfPoints) {
    AnsiString size = IntToStr(halfPoints / 2);
    if (halfPoints % 2) size += AnsiString(1, FormatSettings.DecimalSeparator) + "5";
    return Format("%s pt", size);
}

}  // namespace

THotKeysFrm::THotKeysFrm() : TStdDlgForm(505, 395) {
    SetCaption("Hot Keys");
    SetHelpTopic(21900);
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(CatLbl, 8, 8, 150, 16);
    CatLbl.SetCaption("&Categories:");
    CatLbl.FocusControl = &CatLstBx;
    place(CatLstBx, 8, 24, 150, 322);
    place(CmdLbl, 166, 8, 160, 16);
    CmdLbl.SetCaption("C&ommands:");
    CmdLbl.FocusControl = &CmdLstBx;
    place(CmdLstBx, 166, 24, 160, 322);
    place(AssignedLbl, 334, 8, 163, 16);
    AssignedLbl.SetCaption("Assigned &hot keys:");
    AssignedLbl.FocusControl = &AssignedLstBx;
    place(AssignedLstBx, 334, 24, 163, 58);
    place(RmvBtn, 334, 86, 75, 23);
    RmvBtn.SetCaption("&Remove");
    place(NewLbl, 334, 118, 163, 16);
    NewLbl.SetCaption("&New hot key:");
    NewLbl.FocusControl = &HotKey;
    place(HotKey, 334, 134, 132, 21);
    HotKey.NoKeyText = "";
    HotKey.SetHotKey(0);
    place(ChooseBtn, 470, 133, 27, 23);
    ChooseBtn.SetCaption("...");
    ChooseBtn.Hint = "Choose from the list of unused hot keys";
    place(AssignBtn, 334, 160, 75, 23);
    AssignBtn.SetCaption("&Assign");
    place(OriginalLbl, 334, 194, 163, 16);
    OriginalLbl.SetCaption("Original hot keys:");
    place(OriginalLstBx, 334, 210, 163, 46);
    // For display only: the original keys cannot be selected.
    OriginalLstBx.SetEnabled(false);
    place(RestoreBtn, 334, 260, 163, 23);
    RestoreBtn.SetCaption("Restore Original Hot &Keys");
    place(RestoreAllBtn, 334, 292, 163, 23);
    RestoreAllBtn.SetCaption("Restore A&ll...");
    place(ShowAllBtn, 334, 322, 163, 23);
    ShowAllBtn.SetCaption("&Show All Assigned Hot Keys...");

    for (int c = 0; c < CommandCategoryCount() && c < AllCommandsCategory; ++c) {
        if ((c >= FirstCustomCategory && c <= LastCustomCategory) || c == DocumentBarCategory) continue;
        AnsiString name = CommandCategoryName(c);
        // Category names may hold a carriage return, which would not suit a one-line row.
        std::replace(name.begin(), name.end(), '\r', ' ');
        CatLstBx.AddItem(name, c);
    }
    CatLstBx.AddItem("All Commands", AllCommandsCategory);
    // Kinds 0 to 3 become -1 to -4. Starting at -1 keeps kind 0 apart from category 0.
    for (int kind = 0; kind < THotKeyManager::ComplexKindCount; ++kind)
        CatLstBx.AddItem(ValueCategories[kind], -1 - kind);

    CmdLstBx.ItemHeight = ScaleDesign(CommandItemHeight);
    CmdLstBx.OnDrawItem = [this](TListBox& sender, HDC dc, int index, const RECT& rect, bool) {
        DrawItem(sender, dc, index, rect);
    };
    CatLstBx.OnClick = [this](TListBox&) { CategoryChosen(); };
    CmdLstBx.OnClick = [this](TListBox&) { CommandChosen(); };
    AssignedLstBx.OnClick = [this](TListBox&) { UpdateButtons(); };
    HotKey.OnHotKeyChange = [this](THotKey&) { UpdateButtons(); };
    ChooseBtn.OnClick = [this](TButton&) {
        Integer chosen = 0;
        if (ChooseFreeHotKey(chosen, true)) HotKey.SetHotKey(chosen);
        HotKey.SetFocus();
    };
    AssignBtn.OnClick = [this](TButton&) { Assign(); };
    RmvBtn.OnClick = [this](TButton&) { RemoveKey(); };
    RestoreBtn.OnClick = [this](TButton&) { RestoreOriginal(); };
    RestoreAllBtn.OnClick = [this](TButton&) { RestoreAll(); };
    ShowAllBtn.OnClick = [](TButton&) { ShowAssignedHotKeys(); };
    // Comes after the lists are filled and the handlers set; the explicit CategoryChosen call then
    // fills the dependent lists and sets the buttons.
    CatLstBx.SetItemIndex(0);
    CategoryChosen();
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

int THotKeysFrm::ValueKind() const {
    const int row = CatLstBx.ItemIndex();
    const auto category = row < 0 ? 0 : static_cast<int>(CatLstBx.Object(row));
    // Undoes the coding of the category rows: -3 gives -1 + 3 = 2, the font colours. Real
    // categories, and no row at all, give -1.
    return category < 0 ? -1 - category : -1;
}

Integer THotKeysFrm::ChosenCommand() const {
    const int row = CmdLstBx.ItemIndex();
    // Rows in a value category carry no command id, so their object must not be read as one.
    if (row < 0 || ValueKind() >= 0) return -1;
    return static_cast<Integer>(CmdLstBx.Object(row));
}

AnsiString THotKeysFrm::ChosenValue() const {
    const int row = CmdLstBx.ItemIndex();
    if (row < 0 || ValueKind() < 0 || row >= static_cast<int>(values_.size())) return {};
    // Works only while values_ has one entry for each row of the command list, in the same order;
    // CategoryChosen adds to both together.
    return values_[static_cast<size_t>(row)];
}

AnsiString THotKeysFrm::ChosenCaption() const {
    const int kind = ValueKind();
    if (kind < 0) return GetCommandManager().GetCommandHint(ChosenCommand(), false, false, true);
    TVarCommandParam param;
    param.Text = ChosenValue();
    // A font is identified by its name alone; sizes and colours are passed as a number as well.
    if (kind > 0) param.Value = StrToIntDef(param.Text, 0);
    return GetCommandManager().GetComplexCommandCaption(static_cast<Byte>(kind), param);
}

void THotKeysFrm::CategoryChosen() {
    CmdLstBx.Clear();
    // Cleared together with the list, and left empty for command categories, whose rows carry
    // their id instead.
    values_.clear();
    const int row = CatLstBx.ItemIndex();
    const auto category = row < 0 ? 0 : static_cast<int>(CatLstBx.Object(row));
    const int kind = ValueKind();
    if (kind < 0) {
        TStringList commands;
        // AddCategoryCommands takes a bit mask: category 5 becomes 1 << 5 = 32.
        const Cardinal mask = category == AllCommandsCategory ? AllCommandCategoriesMask : (1u << category);
        GetCommandManager().AddCategoryCommands(commands, mask);
        std::vector<std::pair<AnsiString, Integer>> rows;
        for (Integer i = 0; i < commands.Count(); ++i) {
            const auto id = static_cast<Integer>(IntFromObject(commands.GetObject(i)));
            // Ids from 200000 up are left out of the list.
            if (id < FirstValueCommand) rows.emplace_back(commands[i], id);
        }
        // Only the combined list is sorted by name; a single category keeps the order in which the
        // command manager gives its commands.
        if (category == AllCommandsCategory)
            std::stable_sort(rows.begin(), rows.end(),
                             [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
        for (const auto& [hint, id] : rows) CmdLstBx.AddItem(hint, id);
    } else if (kind == 0) {
        TStringList fonts;
        // Without a font manager the list stays empty and is disabled below.
        if (FontManager) FontManager->FillFontNames(fonts, FavouriteFontsOnly());
        for (Integer i = 0; i < fonts.Count(); ++i) {
            CmdLstBx.AddItem(fonts[i]);
            values_.push_back(fonts[i]);
        }
    } else if (kind == 1) {
        for (Integer size : GetOptionsHolder().FontSizeList()) {
            CmdLstBx.AddItem(SizeItemText(size));
            // The row shows points, while the stored value stays in half points, the form in which
            // the key is looked up.
            values_.push_back(IntToStr(size));
        }
    } else {
        // The first row stands for AutoColor under a name that depends on the kind. The palette
        // loop then starts at 1, so palette entry 0 gets no row.
        CmdLstBx.AddItem(kind == 2 ? "Auto" : "(None)");
        values_.push_back(IntToStr(static_cast<Cardinal>(AutoColor)));
        const std::vector<LongWord>& palette = GetOptionsHolder().Palette;
        for (size_t i = 1; i < palette.size(); ++i) {
            CmdLstBx.AddItem(TColorManager::GetColorName(palette[i]));
            values_.push_back(IntToStr(static_cast<Cardinal>(palette[i])));
        }
    }
    CmdLstBx.SetEnabled(CmdLstBx.Count() > 0);
    // With an empty list the index is -1, which the Chosen... methods and CanAssign treat as no
    // choice.
    CmdLstBx.SetItemIndex(CmdLstBx.Count() > 0 ? 0 : -1);
    CommandChosen();
}

void THotKeysFrm::CommandChosen() {
    // Drops a key typed for the previous row, so it cannot be assigned to the new one by mistake.
    HotKey.SetHotKey(0);
    ShowKeys();
}

void THotKeysFrm::ShowKeys() {
    THotKeyManager& keys = GetHotKeyManager();
    const int kind = ValueKind();
    std::vector<Integer> assigned;
    std::vector<Integer> original;
    if (kind >= 0) {
        // A value has at most one key, and 0 means none; a command may have several.
        const Integer key = CmdLstBx.ItemIndex() < 0 ? 0 : keys.FindComplexHotKey(kind, ChosenValue());
        if (key != 0) assigned.push_back(key);
    } else if (ChosenCommand() >= 0) {
        assigned = keys.GetKeysOfCommand(ChosenCommand());
        original = keys.GetDefaultKeys(ChosenCommand());
    }
    FillKeyList(AssignedLstBx, assigned);
    AssignedLstBx.SetEnabled(!assigned.empty());
    AssignedLstBx.SetItemIndex(assigned.empty() ? -1 : 0);
    FillKeyList(OriginalLstBx, original);
    // Values have no original keys, so even the "(None)" row that FillKeyList has just added is
    // taken out.
    if (kind >= 0) OriginalLstBx.Clear();
    // For a value, restoring means deleting its key, so having one is enough. For a command the
    // vectors are compared in order, so the same keys in another order also enable the button.
    RestoreBtn.SetEnabled(kind >= 0 ? !assigned.empty() : assigned != original);
    UpdateButtons();
}

void THotKeysFrm::DrawItem(TListBox& box, HDC dc, int index, const RECT& rect) {
    TCanvas canvas(dc);
    canvas.Brush.Style = BS_NULL;
    // Takes the text colour already set in the device context, so the text, and the swatch frame
    // below, follow the state of the row.
    canvas.Font.Color = GetTextColor(dc);
    const AnsiString& text = box.Item(index);
    const int kind = ValueKind();
    const int pad = ScaleDesign(4);
    int left = rect.left + pad;
    if (kind >= 2 && static_cast<size_t>(index) < values_.size()) {
        // A swatch of the colour ("Auto" and "(None)" in the text colour's
        // frame only).
        const int side = rect.bottom - rect.top - 2 * ScaleDesign(7);
        const RECT swatch{left, rect.top + ScaleDesign(7), left + side, rect.top + ScaleDesign(7) + side};
        // Parsed as 64 bits because an unsigned 32-bit colour value may not fit a signed 32-bit
        // integer.
        const auto color = static_cast<Cardinal>(StrToInt64Def(values_[static_cast<size_t>(index)], 0));
        if (color != static_cast<Cardinal>(AutoColor)) {
            canvas.Brush.Style = BS_SOLID;
            canvas.Brush.Color = static_cast<COLORREF>(color);
            canvas.FillRect(swatch);
        }
        // The frame is drawn with the brush, which therefore takes the text colour for a moment;
        // it is set back to null before the text is drawn.
        canvas.Brush.Style = BS_SOLID;
        canvas.Brush.Color = GetTextColor(dc);
        canvas.FrameRect(swatch);
        canvas.Brush.Style = BS_NULL;
        left = swatch.right + pad;
    }
    if (kind < 0) {
        // The command's toolbar picture; names of commands without one
        // line up with the others.
        const int side = ScaleDesign(CommandPictureSize);
        TBitmap picture;
        if (CopyToolbarImage(static_cast<Integer>(box.Object(index)), side, picture))
            canvas.Draw(left, (rect.top + rect.bottom - side) / 2, picture);
        left += side + pad;
    }
    const int width = rect.right - left - pad;
    // A font row is split in two: with a width of 200, the name gets 100 and the sample the other
    // 100.
    const int textWidth = kind == 0 ? width / 2 : width;
    const AnsiString shown = FittedItemText(canvas, text, textWidth);
    canvas.TextOut(left, (rect.top + rect.bottom - canvas.TextHeight(shown)) / 2, shown);
    if (kind != 0) return;
    // A sample of the font at the right.
    canvas.Font.Name = text;
    // In GDI a negative height asks for the height of the characters, not of the whole cell.
    canvas.Font.Height = -ScaleDesign(FontSampleHeight);
    const AnsiString sample = FittedItemText(canvas, text, width - textWidth);
    // Measured after the font is switched, so that the sample ends at the right edge in its own
    // typeface.
    canvas.TextOut(rect.right - pad - canvas.TextWidth(sample), (rect.top + rect.bottom - canvas.TextHeight(sample)) / 2,
                   sample);
}

bool THotKeysFrm::CanAssign() const {
    const Integer code = HotKey.HotKey();
    // While the box is still Waiting() its key is not final and must not be assigned.
    if (code == 0 || HotKey.Waiting() || CmdLstBx.ItemIndex() < 0) return false;
    const int kind = ValueKind();
    // A key that the chosen row already has is turned down, for values and commands alike, so that
    // AcceptKeyForOwner never asks to take a key from its present holder.
    if (kind >= 0) return GetHotKeyManager().FindComplexHotKey(kind, ChosenValue()) != code;
    return ChosenCommand() >= 0 && !Contains(GetHotKeyManager().GetKeysOfCommand(ChosenCommand()), code);
}

void THotKeysFrm::UpdateButtons() {
    AssignBtn.SetEnabled(CanAssign());
    // The list is disabled when it shows only "(None)", so that row cannot be removed as if it
    // were a key.
    RmvBtn.SetEnabled(AssignedLstBx.Enabled() && AssignedLstBx.ItemIndex() >= 0);
}

void THotKeysFrm::Assign() {
    if (!CanAssign()) return;
    const Integer code = HotKey.HotKey();
    const AnsiString caption = ChosenCaption();
    // Anything above the low 16 bits marks a chord. This test comes before AcceptKeyForOwner, so a
    // refused chord is not first taken from its owner.
    if (ChosenCommand() == GlobalHotKeyCommand && (code >> 16) != 0) {
        ShowWarningMessage(Format("The \"%s\" operation cannot be associated with\ra hot key containing any of the "
                                  "following components:\r\r%s\r%s\r%s",
                                  caption, KeyCodeToText(MakeKeyCode(hkCtrl, 'K')),
                                  KeyCodeToText(MakeKeyCode(hkCtrl | hkShift, 'K')),
                                  KeyCodeToText(MakeKeyCode(hkAlt | hkShift, 'K'))));
        HotKey.SetFocus();
        return;
    }
    // Has to precede the storing below: on Yes it frees the key from its old owner, and on No
    // nothing has changed yet.
    if (!AcceptKeyForOwner(code, caption)) {
        HotKey.SetFocus();
        return;
    }
    THotKeyManager& keys = GetHotKeyManager();
    const int kind = ValueKind();
    if (kind >= 0) {
        // The old key goes first, since a value keeps just one. A command, in contrast, gets the
        // new key in addition to those it has.
        keys.DeleteComplexHotKey(kind, ChosenValue());
        keys.AddComplexHotKey(kind, ChosenValue(), code);
    } else {
        keys.AddKeyToCommand(ChosenCommand(), code);
    }
    HotKey.SetHotKey(0);
    ShowKeys();
    HotKey.SetFocus();
}

void THotKeysFrm::RemoveKey() {
    if (ValueKind() >= 0) {
        // With a single key and no defaults, removing and restoring come to the same for a value:
        // the key is deleted.
        RestoreOriginal();
        return;
    }
    const int row = AssignedLstBx.ItemIndex();
    if (row < 0 || ChosenCommand() < 0) return;
    GetHotKeyManager().RemoveKeyFromCommand(ChosenCommand(), static_cast<Integer>(AssignedLstBx.Object(row)));
    ShowKeys();
}

void THotKeysFrm::RestoreOriginal() {
    THotKeyManager& keys = GetHotKeyManager();
    const int kind = ValueKind();
    if (kind >= 0) {
        keys.DeleteComplexHotKey(kind, ChosenValue());
    } else if (const Integer command = ChosenCommand(); command >= 0) {
        // A default key another command took now goes back.
        for (Integer key : keys.GetDefaultKeys(command)) {
            // If the user gave this command's default key to another command, that command loses
            // it here, before the override is dropped; otherwise both would claim the key.
            const Integer owner = keys.FindCommandByKey(key);
            if (owner >= 0 && owner != command) keys.RemoveKeyFromCommand(owner, key);
        }
        keys.RemoveOverride(command);
    }
    ShowKeys();
}

void THotKeysFrm::RestoreAll() {
    if (ShowMessageDlg("Do you want to restore the original hot keys of Quorvane?", mtConfirmation, mbYes | mbNo) !=
        IDYES)
        return;
    // Cancel still undoes this, because CustomizeHotKeys holds copies of the earlier state.
    GetHotKeyManager().RestoreAll();
    ShowKeys();
}

void THotKeysFrm::DlgButtonClick(TControl& sender) {
    TStdDlgForm::DlgButtonClick(sender);
    // CanAssign is true here only when a usable key was entered but not assigned, and OK would
    // silently lose it.
    if (ModalResult != 1 || !CanAssign()) return;
    const AnsiString question =
        Format("Are you sure that you want to close this dialog without assigning the \"%s\" hot key to the \"%s\" "
               "command?",
               KeyCodeToText(HotKey.HotKey()), ChosenCaption());
    // Any answer but Yes keeps the dialog open, with the key still in the box.
    if (ShowMessageDlg(question, mtConfirmation, mbYes | mbNo) != IDYES) ModalResult = 0;
}

void ShowNewHotKeysInMenus() {
    TMainForm* main = GetMainForm();
    TProgramMenu* menu = ProgramMenuOf(main);
    if (menu == nullptr) return;
    GetCommandManager().BindMenu(menu->Menu());
    main->RequestUIUpdate();
}

void CustomizeHotKeys() {
    THotKeyManager& keys = GetHotKeyManager();
    // The dialog's key boxes take the system-wide keys too; the keys as
    // they are after it are registered again.
    keys.UnregisterGlobalHotKeys();
    // Copies, not references, taken before the form is built, because the dialog changes the
    // manager directly.
    const std::vector<Byte> overrides = keys.Overrides();
    const auto complex = keys.ComplexHotKeys;
    const auto symbols = keys.SymbolHotKeys;
    auto form = std::make_unique<THotKeysFrm>();
    if (form->ShowModal() == 1) {
        ShowNewHotKeysInMenus();
    } else {
        // All three parts are put back together, since taking a key for one owner may have changed
        // another kind of owner.
        keys.LoadOverrides(overrides);
        keys.ComplexHotKeys = complex;
        keys.SymbolHotKeys = symbols;
    }
    // Runs after OK and Cancel alike, and after the restoring above, so that the keys finally in
    // force are registered. Registration needs a window handle, hence the check.
    if (TMainForm* main = GetMainForm(); main != nullptr && main->HandleAllocated())
        keys.RegisterGlobalHotKeys(main->Handle());
}
