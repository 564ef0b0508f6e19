/*
 * Builds a sorted text report of the keys in use and shows it in a two-column list. ReportLines
 * gathers the lines from the hot-key manager and the command manager, the constructor loads them
 * into the list box, and CopyToClipboard reads them back from there, so the clipboard gets what
 * the list shows. A TAB joins the key text to its owner in each line; collecting, drawing and
 * copying all rely on that one format. The report is a snapshot taken when the form is built.
 */
#include "commands/hotkeys/AssignedHotKeysForm.h"

#include <algorithm>
#include <memory>

#include "commands/CommandManager.h"
#include "commands/HotKeyManager.h"
#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Clipboard.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/NumberText.h"
#include "platform/text/CodePage.h"

namespace {

constexpr int CommandCategories = 31;
// In design units, used both for the "Commands:" label and, through ScaleDesign, for the owner
// text of a row, so that the heading stands over its column.
constexpr int OwnerColumn = 170;
constexpr unsigned WindowsAnsiCodePage = 1252;

}  // namespace

std::vector<TAssignedHotKeysForm::TReportLine> TAssignedHotKeysForm::ReportLines() {
    THotKeyManager& keys = GetHotKeyManager();
    TCommandManager& commands = GetCommandManager();
    std::vector<TReportLine> lines;
    // Drops a line whose text is already there, so a command listed in two categories shows once
    // for each of its keys. The first copy wins, along with its bold flag.
    const auto add = [&lines](const AnsiString& line, bool userKey = false) {
        if (std::none_of(lines.begin(), lines.end(), [&](const TReportLine& l) { return l.Text == line; }))
            lines.push_back(TReportLine{line, userKey});
    };
    for (int category = 0; category < CommandCategories && category < CommandCategoryCount(); ++category) {
        for (Integer command : CommandCategoryIds(category)) {
            const std::vector<Integer> defaults = keys.GetDefaultKeys(command);
            for (Integer key : keys.GetKeysOfCommand(command)) {
                // A key counts as the user's when it is missing from the command's defaults: with
                // defaults {A, B} and current keys {B, C}, only C is marked.
                const bool own = std::find(defaults.begin(), defaults.end(), key) == defaults.end();
                add(KeyCodeToText(key) + "\t" + commands.GetCommandHint(command, false, false, true), own);
            }
        }
    }
    for (const std::vector<AnsiString>& kind : keys.ComplexHotKeys) {
        for (const AnsiString& line : kind) {
            const size_t tab = line.find('\t');
            if (tab == AnsiString::npos) continue;
            // The number after the TAB is the key code; text that is no number becomes 0 and the
            // line is skipped.
            const Integer key = static_cast<Integer>(StrToInt64Def(line.substr(tab + 1), 0));
            if (key != 0) add(KeyCodeToText(key) + "\t" + keys.KeyOwnerName(key));
        }
    }
    for (const AnsiString& line : keys.SymbolHotKeys) {
        // The last TAB is taken here, not the first as above, so TABs earlier in a symbol's line
        // do not disturb the reading of its key.
        const size_t tab = line.rfind('\t');
        if (tab == AnsiString::npos) continue;
        const Integer key = static_cast<Integer>(StrToInt64Def(line.substr(tab + 1), 0));
        if (key != 0 && keys.FindSymbolByKey(key).Index >= 0) add(KeyCodeToText(key) + "\t" + keys.KeyOwnerName(key));
    }
    // The key text leads the line, so this orders by key first and by owner after it, ignoring
    // case.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const TReportLine& a, const TReportLine& b) { return CompareText(a.Text, b.Text) < 0; });
    return lines;
}

TAssignedHotKeysForm::TAssignedHotKeysForm() : TStdDlgForm(528, 362) {
    SetCaption("Assigned Hot Keys");
    const auto place = [this](TControl& c, int x, int y, int w, int h) { PlaceDesigned(c, *this, x, y, w, h); };
    place(KeysLbl, 8, 8, 150, 16);
    KeysLbl.SetCaption("Hot keys:");
    place(CommandsLbl, 8 + OwnerColumn, 8, 300, 16);
    CommandsLbl.SetCaption("Commands:");
    place(LstBx, 8, 24, 512, 290);
    LstBx.ItemHeight = 15;
    // The row's object carries the bold flag, which OnDrawItem reads back.
    for (const TReportLine& line : ReportLines()) LstBx.AddItem(line.Text, line.UserKey ? 1 : 0);
    LstBx.OnDrawItem = [](TListBox& sender, HDC dc, int index, const RECT& rect, bool) {
        TCanvas canvas(dc);
        canvas.Brush.Style = BS_NULL;
        canvas.Font.Color = GetTextColor(dc);
        if (sender.Object(index) != 0) canvas.Font.Weight = FW_BOLD;
        const AnsiString& line = sender.Item(index);
        const size_t tab = line.find('\t');
        // Without a TAB, substr takes the whole line and the owner column is left undrawn.
        canvas.TextRect(rect, rect.left + 2, rect.top, line.substr(0, tab));
        if (tab == AnsiString::npos) return;
        const RECT owner{rect.left + ScaleDesign(OwnerColumn), rect.top, rect.right, rect.bottom};
        canvas.TextRect(owner, owner.left, rect.top, line.substr(tab + 1));
    };
    place(A, 8, 324, 130, 25);
    A.SetCaption("&Copy To Clipboard");
    A.OnClick = [this](TButton&) { CopyToClipboard(); };
    place(B, 440, 324, 80, 25);
    B.SetCaption("Close");
    B.OnClick = [this](TButton&) { ModalResult = 2; };
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2,
              Width(), Height());
}

void TAssignedHotKeysForm::CopyToClipboard() const {
    AnsiString text;
    // The TAB stays in the copied text, so pasting into a table or a sheet keeps the two columns.
    // The last line ends with a line break too.
    for (int i = 0; i < LstBx.Count(); ++i) text += LstBx.Item(i) + "\r\n";
    WriteClipboardText(qrv::ToWide(text, WindowsAnsiCodePage));
}

void ShowAssignedHotKeys() {
    auto form = std::make_unique<TAssignedHotKeysForm>();
    form->ShowModal();
}
