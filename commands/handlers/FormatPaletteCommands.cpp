// The format palette's commands on the format highlighted on the Control
// Board's Format Palette page: 15800 add a format, 15813 rename it
// ("Format Name"), 15811/15812 edit its character or paragraph format in
// the Font Format and Paragraph Format dialogs, 15814 give it a hot key, 15820 delete it (asked first), 15825 restore the
// default palette (asked first), 15830 load it into the Format Brush (or
// switch the brush off), 15835 apply it to the selection.

#include "commands/handlers/CommandHandlers.h"

#include "dialogs/CommandIds.h"
#include "commands/CommandManager.h"
#include "commands/hotkeys/HotKeyForm.h"
#include "dialogs/FntFormat.h"
#include "dialogs/ParFormat.h"
#include "document/model/Document.h"
#include "document/model/formatting/FormatBrush.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/forms/StrEdit.h"
#include "foundation/styles/Style.h"
#include "panels/board/ControlBoard.h"
#include "panels/board/BoardListBox.h"
#include "panels/board/FormatPalPage.h"
#include "panels/palette/FormatPalette.h"
#include "platform/rtl/Format.h"
#include "shell/docwindow/DocForm.h"

namespace {

constexpr Integer cmAddPaletteFormat = 15800;
constexpr Integer cmEditPaletteFont = 15811;
constexpr Integer cmEditPaletteParagraph = 15812;
constexpr Integer cmRenamePaletteFormat = 15813;
constexpr Integer cmPaletteFormatHotKey = 15814;
constexpr Integer PaletteFontHelpTopic = 9100;
constexpr Integer PaletteParagraphHelpTopic = 10100;
// Paragraph Format: undefined values allowed.
constexpr Byte PaletteParagraphMode = 1;
constexpr Integer cmDeletePaletteFormat = 15820;
constexpr Integer cmRestorePalette = 15825;
constexpr Integer cmLoadPaletteFormat = 15830;
constexpr Integer cmApplyPaletteFormat = 15835;
constexpr Integer cmEditingTool = 700;
constexpr Word PaletteAnswerYes = 6;

TFormatPalManager* PalettePage() { return BoardPageObject<TFormatPalManager>(board::pgPalette); }

Integer HighlightedFormat() {
    TFormatPalManager* page = PalettePage();
    return page ? page->Highlighted() : 0;
}

void Refill(Integer highlight) {
    if (TFormatPalManager* page = PalettePage()) {
        page->SelectedIndex = highlight;
        page->Refill();
    }
    RequestCommandUIUpdate();
}

void RenameFormat(Integer index) {
    TFormatPalette& palette = GetFormatPalette();
    if (index < 1 || index > palette.Count()) return;
    AnsiString name = palette.Item(index).DisplayName;
    const auto valid = [&palette, index](const AnsiString& text) {
        const AnsiString problem = palette.NameProblem(text, index);
        if (problem.empty()) return true;
        ShowInfoMessage(problem);
        return false;
    };
    if (!ExecuteStrEditDialog(name, "Format Name", valid)) return;
    palette.Rename(index, name);
    Refill(index);
}

// The Font Format or Paragraph Format dialog on the format's own record,
// undefined values allowed; OK changes the format and repaints the list.
void EditFormat(Integer index, bool paragraph) {
    TFormatPalette& palette = GetFormatPalette();
    if (index < 1 || index > palette.Count()) return;
    TStyle& item = palette.Item(index);
    if (paragraph) {
        TParFormat format = item.ParFormat;
        if (!ExecuteParFormatDialog(palette.Doc(), format, PaletteParagraphMode, PaletteParagraphHelpTopic)) return;
        item.ParFormat = format;
    } else {
        TCharFormat format = item.CharFormat;
        if (!ExecuteFontFormatDialog(format, ffUndefinedAllowed, PaletteFontHelpTopic)) return;
        item.CharFormat = format;
    }
    palette.Customised = true;
    Refill(index);
}

// The "Hot Key" dialog for the format; the dialog asks before it takes a
// key another owner has.
void ChangeHotKey(Integer index) {
    TFormatPalette& palette = GetFormatPalette();
    if (index < 1 || index > palette.Count()) return;
    TStyle& item = palette.Item(index);
    Integer key = item.HotKey;
    if (!ExecuteHotKeyDialog(key, Format("Format Palette item (%s)", item.DisplayName), true)) return;
    item.HotKey = key;
    palette.Customised = true;
    Refill(index);
}

void DeleteFormat(Integer index) {
    TFormatPalette& palette = GetFormatPalette();
    if (index < 1 || index > palette.Count()) return;
    if (ShowMessageDlg("Are you sure that you want to delete the highlighted format?", mtConfirmation, 0x3) !=
        PaletteAnswerYes)
        return;
    palette.DeleteFormat(index);
    Refill(std::min(index, palette.Count()));
}

void RestorePalette() {
    if (ShowMessageDlg("Are you sure that you want to restore the default Format Palette?", mtConfirmation, 0x3) !=
        PaletteAnswerYes)
        return;
    GetFormatPalette().LoadDefaults();
    Refill(1);
}

void FocusPaletteTarget(TDoc* doc) {
    if (doc && doc->Window && doc->Window->HandleAllocated()) doc->Window->SetFocus();
}

// The format on the selection, as the Format Brush lays its formats: the
// paragraph format without its style and list slots.
void ApplyFormat(TDoc& doc, Integer index) {
    TFormatPalette& palette = GetFormatPalette();
    if (index < 1 || index > palette.Count()) return;
    TFormatBrush brush = palette.BrushOf(index);
    doc.PerformOperation(otApplyFormatBrush, {&brush});
    FocusPaletteTarget(&doc);
}

// The Format Brush switched on with the format (each click in the text
// then lays it on); with the brush already on, the brush goes off.
void LoadFormat(TDoc* doc, Integer index) {
    TCommandManager& manager = GetCommandManager();
    if (manager.FormatBrushActive()) {
        manager.Execute(cmEditingTool);
        return;
    }
    if (index < 1 || index > GetFormatPalette().Count()) return;
    manager.MouseMode = mmFormatBrush;
    LoadFormatIntoBrush(index);
    FocusPaletteTarget(doc);
}

}  // namespace

bool ExecuteFormatPaletteCommand(TDoc* doc, Integer id) {
    switch (id) {
        case cmAddPaletteFormat: Refill(GetFormatPalette().AddFormat(nullptr)); return true;
        case cmEditPaletteFont:
        case cmEditPaletteParagraph: EditFormat(HighlightedFormat(), id == cmEditPaletteParagraph); return true;
        case cmRenamePaletteFormat: RenameFormat(HighlightedFormat()); return true;
        case cmPaletteFormatHotKey: ChangeHotKey(HighlightedFormat()); return true;
        case cmDeletePaletteFormat: DeleteFormat(HighlightedFormat()); return true;
        case cmRestorePalette: RestorePalette(); return true;
        case cmLoadPaletteFormat: LoadFormat(doc, HighlightedFormat()); return true;
        case cmApplyPaletteFormat:
            if (doc) ApplyFormat(*doc, HighlightedFormat());
            return true;
        default: return false;
    }
}

void LoadFormatIntoBrush(Integer index) {
    TCommandManager& manager = GetCommandManager();
    manager.FormatBrush = GetFormatPalette().BrushOf(index);
    manager.FormatBrushHoldsFormat = true;
    RequestCommandUIUpdate();
}

void RepaintFormatPaletteList() {
    if (TFormatPalManager* page = PalettePage()) page->List().Invalidate();
}

void UsePaletteFormatByKey(TDoc& doc, Integer index) {
    TCommandManager& manager = GetCommandManager();
    if (doc.HasSelection() && !manager.FormatBrushActive()) {
        ApplyFormat(doc, index);
        return;
    }
    manager.MouseMode = mmFormatBrush;
    LoadFormatIntoBrush(index);
}

bool FormatPaletteCommandEnabled(Integer id) {
    if (id == cmRestorePalette) return GetFormatPalette().Customised;
    return HighlightedFormat() > 0;
}
