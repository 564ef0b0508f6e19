// The value commands of TCommandManager: the handlers of ids 200000 to
// 217999, which carry a data record besides their id.

#include <algorithm>
#include <memory>

#include "commands/CommandManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "dialogs/DialogEntryPoints.h"
#include "dialogs/format/EditTabFrm.h"
#include "document/model/AutoList.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "document/model/formatting/FormatStyleListInfo.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/editing/TextConversion.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/settings/Options.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "platform/rtl/Format.h"
#include "shell/dispatcher/DocDisp.h"

namespace {

constexpr Byte ApplyStyleKind = 7;
// Serves both as the index of the question's text in OptionalMessageTable and as the number given
// to the dialog that shows it, so the two uses have to stay in step.
constexpr Byte MissingStyleQuestion = 9;
constexpr Byte OutlineLevelKind = 5;

Integer ClampZoom(Integer percent) {
    return std::clamp(percent, MinZoom, MaxZoom);
}

}  // namespace

// The id alone decides what data points to, and the casts are unchecked: a caller must pass the
// record, number or string that belongs to the id, and never null for an id handled here.
void TCommandManager::ExecuteValueCommand(TDoc& doc, Integer id, const void* data) {
    // Runs before the dispatch, so the handlers of ids from 203000 up find the overtype selection
    // already ended; lower ids leave it alone.
    if (id >= 203000) doc.EndOvertypeMulSelection();
    switch (id) {
        case cmSetZoom: SetZoomCommand(doc, *static_cast<const TZoomCommandData*>(data)); break;
        case cmZoomStep: ZoomStepCommand(doc, *static_cast<const TZoomStepCommandData*>(data)); break;
        case cmGoToKindValue: ShowGoToDialogOnKind(static_cast<Byte>(*static_cast<const Integer*>(data))); break;
        case cmConvertLayoutValue: ConvertKeyboardLayout(doc, *static_cast<const TKeyboardLayoutCommandData*>(data)); break;
        case cmInsertPicturesValue: InsertPicturesFromFiles(doc, *static_cast<const AnsiString*>(data)); break;
        case cmCellShadingValue: ShadeSelectedCells(doc, *static_cast<const Integer*>(data)); break;
        case cmStyleByName: ApplyStyleByName(doc, *static_cast<const AnsiString*>(data)); break;
        case cmTabsDialog: TabsCommand(doc, *static_cast<const Integer*>(data)); break;
        case cmOutlineLevelValue: SetOutlineLevelCommand(doc, *static_cast<const Integer*>(data)); break;
        // These share one handler, which needs the id as well because the font name comes as a
        // string and the other four as an Integer.
        case cmFontNameValue:
        case cmFontSizeValue:
        case cmFontColorValue:
        case cmUnderlineValue:
        case cmUnderlineColorValue: SetCharacterValue(doc, id, data); break;
        default: break;
    }
}

// The parameters are locals passed by address, so they have to stay alive until PerformOperation
// returns.
void TCommandManager::ConvertKeyboardLayout(TDoc& doc, const TKeyboardLayoutCommandData& data) {
    TConvertTextParams params;
    params.LayoutKind = static_cast<Byte>(data.LayoutKind);
    params.SourceLayout = data.SourceLayout;
    params.TargetLayout = data.TargetLayout;
    Byte mode = cvmKeyboardLayout;
    Word flags = ctReselect;
    doc.PerformOperation(otConvertText, {doc.Selection, nullptr, &mode, &params, &flags});
}

// A mode other than 0 is a fit mode and data.Percent is then ignored; mode 0 takes the percentage,
// held between MinZoom and MaxZoom.
void TCommandManager::SetZoomCommand(TDoc& doc, const TZoomCommandData& data) {
    const Byte modeBefore = doc.ZoomMode;
    if (data.Mode != 0) {
        doc.SetZoomMode(data.Mode);
    } else {
        doc.SetZoomMode(0);
        doc.SetZoom(ClampZoom(data.Percent));
    }
    // A fit mode taken or left changes what the window shows beside the
    // text (rulers, scroll bars).
    if (doc.ZoomMode != modeBefore) doc.ArrangeWindowControls();
    // The two documents side by side keep one zoom: the other follows, and
    // the pair's zoom is remembered for the next time they are paired.
    TDocDispatcher& dispatcher = GetDocDispatcher();
    if (dispatcher.IsSideBySide() && (&doc == dispatcher.SideBySide[0] || &doc == dispatcher.SideBySide[1])) {
        const bool first = &doc == dispatcher.SideBySide[0];
        // False during the nested call made below for the other document, which stops the two from
        // setting each other's zoom without end.
        const bool synchronous = dispatcher.SyncScrolling && !syncingZoom_;
        TDoc* other = dispatcher.SideBySide[first ? 1 : 0];
        if (synchronous && other != nullptr) {
            // The destructor lowers the flag on every way out, an exception included; a flag left
            // raised would switch off the synchronous zoom for good.
            struct TSyncing {
                bool& flag;
                explicit TSyncing(bool& f) : flag(f) { flag = true; }
                ~TSyncing() { flag = false; }
            } syncing(syncingZoom_);
            // Carries what the document ended up with, not what was asked for, so a clamped
            // percentage reaches the other document already clamped.
            const TZoomCommandData follow{static_cast<Word>(doc.ZoomPercent), doc.ZoomMode};
            const TCommandTargetScope target(other);
            ExecuteWithData(cmSetZoom, &follow);
        }
        // With synchronous scrolling off, only the first document's zoom is remembered. With it
        // on, a change in the second document makes the nested call store the first one's values,
        // and this outer call then overwrites them with those of the document the user changed.
        if (first || synchronous) {
            Options.Internal.SideBySideZoom = doc.ZoomPercent;
            Options.Internal.SideBySideZoomKind = doc.ZoomMode;
        }
    }
    RequestCommandUIUpdate();
}

// Steps from the present percentage: 100 with a step of 10 gives 110 or 90, as far as the limits
// allow. At a limit nothing changes, and a fit mode stays on as well.
void TCommandManager::ZoomStepCommand(TDoc& doc, const TZoomStepCommandData& data) {
    const Integer current = doc.ZoomPercent;
    const Integer zoom = ClampZoom(data.ZoomIn ? current + data.Step : current - data.Step);
    if (zoom == current) return;
    const Byte modeBefore = doc.ZoomMode;
    // A step always ends in a plain percentage, so the fit mode is dropped before the zoom
    // changes; the old mode is kept to tell whether the window's controls need arranging.
    doc.ZoomMode = 0;
    doc.ChangeZoom(zoom, &data.Anchor);
    if (modeBefore != 0) doc.ArrangeWindowControls();
    RequestCommandUIUpdate();
}

// Finds the style by name, or makes it from the selection's formatting after asking, then either
// loads it into the format brush or applies it to the selection. The list of the document is not
// touched until the operation at the end, so refusing the question changes nothing.
void TCommandManager::ApplyStyleByName(TDoc& doc, const AnsiString& name) {
    const bool brush = FormatBrushActive();
    const Integer common = doc.CommonParFormat[psStyle];
    // A selection of mixed styles has no common one; -1 stands for that here and in the request.
    const Integer selectionStyle = common == UndefinedAttr ? -1 : common;
    auto info = std::make_unique<TFormatStyleListInfo>();
    info->Style = selectionStyle;
    AnsiString styleName;
    // An empty name goes on only with the brush active: styleName stays empty and the brush is
    // left holding no format. Without the brush it ends here, with a message only if the selection
    // has one common style.
    if (!brush || !name.empty()) {
        if (name.empty()) {
            if (selectionStyle != -1) ShowInfoMessage("Style name cannot be blank.");
            return;
        }
        // The name the user sees wins over the stored name when the two would lead to different
        // styles.
        Integer index = doc.Styles->IndexOfDisplayName(name);
        if (index < 0) index = doc.Styles->IndexOfName(name);
        if (index < 0) {
            const AnsiString question = Format(OptionalMessageTable[MissingStyleQuestion].Text, name);
            if (ShowOptionalMessageDlg(question, mtConfirmation, MissingStyleQuestion) != mrYes) return;
            // The new style goes into a copy of the list, which the operation below hands to the
            // document together with the style change.
            info->NewStyles = std::make_unique<TStyleList>(&doc);
            info->NewStyles->Assign(*doc.Styles);
            auto style = std::make_unique<TStyle>(info->NewStyles.get());
            style->StoredName = name;
            style->DisplayName = name;
            style->CharFormat = doc.CommonCharFormat;
            style->ParFormat = doc.CommonParFormat;
            // A list the selection shares with paragraphs outside it stays
            // theirs: the new style gets a copy of its own.
            const Integer list = doc.CommonParFormat[psList];
            const TAutoList* shared =
                list != UndefinedAttr && list != 0 ? doc.Objects.FindAs<TAutoList>(static_cast<Cardinal>(list)) : nullptr;
            if (shared != nullptr && !doc.IsWholeListSelected(shared, UndefinedAttr))
                style->ParFormat[psList] = static_cast<Integer>(AddListCopy(doc, *shared)->Handle());
            style->BaseStyle = selectionStyle;
            // The count before Add is the index the new style will have: with 12 styles it is 12.
            // The style thus names itself as the one that follows it.
            index = info->NewStyles->Count();
            style->NextStyle = index;
            info->NewStyles->Add(std::move(style));
            if (StyleManager) StyleManager->IdentifyBuiltInStyles(*info->NewStyles);
            styleName = name;
        } else {
            // The match may have been on the stored name, so the display name is taken from the
            // style and not from what was typed.
            styleName = doc.Styles->Get(index)->DisplayName;
        }
        info->Style = index;
    }
    if (brush) {
        // The brush lays the style on whatever is clicked next; the text
        // keeps its style now (a new style still joins the list).
        CopyParFormatToClipboard(UndefinedParFormat, styleName);
        FormatBrush.CharFormat = UndefinedCharFormat;
        FormatBrush.ParFormat = UndefinedParFormat;
        FormatBrush.StyleName = styleName;
        FormatBrush.Rows.clear();
        FormatBrush.Mode = 0;
        FormatBrushHoldsFormat = true;
        RefreshFormatBrushViews();
        info->Style = -1;
        // An existing style needs no change in the document, so no operation is started for the
        // brush alone.
        if (!info->NewStyles) return;
    }
    // The request is moved into the operation; info is empty afterwards and must not be used
    // again.
    doc.RunOperation(ApplyStyleKind, false,
                     [&] { doc.ChangeStyleList(doc.Selection, nullptr, std::move(info)); });
    if (StyleManager) StyleManager->IdentifyBuiltInStyles(*doc.Styles);
}

void TCommandManager::RefreshFormatBrushViews() {
    RequestCommandUIUpdate();
    RepaintFormatPaletteList();
}

// The brush holds either a style name or formatting of its own. Once an attribute is set the name
// is cleared; a brush with a name and nothing else defined is left as it is.
void TCommandManager::ValidateFormatBrush() {
    if (FormatBrush.StyleName.empty()) return;
    if (FormatBrush.CharFormat == UndefinedCharFormat && IsParFormatUndefined(FormatBrush.ParFormat)) return;
    FormatBrush.StyleName.clear();
    RefreshFormatBrushViews();
}

void TCommandManager::TabsCommand(TDoc& doc, Integer stopIndex) {
    if (TabManager == nullptr) return;
    const Integer common = doc.CommonParFormat[psTabTable];
    const bool mixed = common == UndefinedAttr;
    TTabsDialogData data;
    data.DefaultTabWidth = doc.DefaultTabInterval;
    // The dialog gets -1 for paragraphs whose tab stops differ; it is turned back into
    // UndefinedAttr below if it is still there after OK.
    data.TabTable = mixed ? -1 : common;
    const TTabsDialogData before = data;
    // Pressing OK without a change counts as a cancel, so it leaves no empty operation behind.
    if (!ExecuteTabsDialog(data, *TabManager, stopIndex, 0) || data == before) return;
    // Paragraphs with different stops keep theirs unless stops were set.
    TTabSettings settings{data.DefaultTabWidth, mixed && data.TabTable == -1 ? UndefinedAttr : data.TabTable};
    doc.PerformOperation(otFormatTabs, {&settings});
}

void TCommandManager::SetCharacterValue(TDoc& doc, Integer id, const void* data) {
    const bool brush = FormatBrushActive() && IsFormatBrushCommand(id);
    // With the brush the change builds on what the brush already holds, so a size can join a
    // colour set earlier. For the selection it starts with nothing defined, so the other
    // attributes stay as they are.
    TCharFormat change = brush ? FormatBrush.CharFormat : UndefinedCharFormat;
    if (id == cmFontNameValue) {
        // A font name (the first field of a complex-command parameter too).
        const AnsiString& name = *static_cast<const AnsiString*>(data);
        Integer index = brush ? (name.empty() ? UndefinedAttr : 0) : doc.CommonCharFormat[csFont];
        // A name that is not accepted leaves the font alone. For the selection the command ends
        // there; for the brush it goes on and stores the unchanged format.
        if (FontManager != nullptr && FontManager->ValidateFontName(index, name)) change[csFont] = index;
        else if (!brush) return;
    } else {
        // For colours and underlines -1 means no choice and sets nothing; a size is taken as it
        // comes.
        const Integer value = *static_cast<const Integer*>(data);
        switch (id) {
            case cmFontSizeValue: change[csSize] = value; break;
            case cmFontColorValue: if (value != -1) change[csColor] = value; break;
            case cmUnderlineValue: if (value != -1) change[csUnderline] = value; break;
            case cmUnderlineColorValue: if (value != -1) change[csUnderlineColor] = value; break;
            default: break;
        }
    }
    if (brush) {
        // Stored before the check, because ValidateFormatBrush looks at FormatBrush itself to
        // decide whether the style name has to go.
        FormatBrush.CharFormat = change;
        RequestCommandUIUpdate();
        ValidateFormatBrush();
        return;
    }
    // Takes out what the whole selection already has, so that choosing its present size does not
    // set it again.
    ClearCharAttrsEqualTo(change, doc.CommonCharFormat);
    Byte flags = 0;
    doc.PerformOperation(otFormatFont, {doc.Selection, nullptr, &change, &flags});
}

void TCommandManager::SetOutlineLevelCommand(TDoc& doc, Integer level) {
    // Levels run from 0 to 9; others are dropped before an operation begins.
    if (level < 0 || level > 9) return;
    doc.RunOperation(OutlineLevelKind, false, [&] {
        if (!doc.HasSelection()) {
            doc.SetOutlineLevel(doc.Caret.Par, doc.Caret.Par, level);
            return;
        }
        // All ranges of a multiple selection change inside the one operation; without a selection
        // it is the caret's paragraph.
        for (Integer i = 0; i < doc.Selection->GetCount(); ++i) {
            const TDocRange* range = doc.Selection->GetItem(i);
            doc.SetOutlineLevel(range->Start.Par, range->End.Par, level);
        }
    });
}
