// The handler of the character commands (ids 12000 to 14999): the font
// dialog, copying and pasting the character format, the toggles of bold,
// italic, the underline styles, strike-through, capitals and shadow, super-
// and subscript, size, spacing and offset steps, scaling, resetting the
// character format, the language, highlight and font colour. Most build a
// change record whose slots start unchanged and apply it to the selection
// in one operation, or, while the Format Brush is the mouse tool, store it
// in the brush; the steps and the reset run operations of their own.

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "commands/toolbars/ProgramToolbars.h"
#include "dialogs/CommandIds.h"
#include "dialogs/FntFormat.h"
#include "dialogs/format/ScaleFont.h"
#include "dialogs/spelling/DefLangForm.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/text/LangManager.h"
#include "language/LangPickers.h"

namespace {

// History names of the operations these commands run (the operation
// kinds of Operation.h).
constexpr Byte HighlightKind = 11;

constexpr Byte FontColorKind = 12;
constexpr Byte ChangeLanguageKind = 39;
// Steps of a character attribute: half-points of the size (2000 goes to the
// next standard size; 2000 + p scales by p percent), twips of spacing,
// points of offset.
constexpr Integer SizeStep = 2;
constexpr Integer NextStandardSize = 2000;
constexpr Integer SpacingStep = 2;
constexpr Integer OffsetStep = 1;
// Help topics of the font dialog and the Format Brush.
constexpr Integer FontHelpTopic = 9000;
constexpr Integer FormatBrushHelpTopic = 9100;

bool IsUnderlineCommand(Integer id) {
    return id >= cmUnderline && id <= 12169;
}

// The underline style each underline command sets.
Integer UnderlineStyleOf(Integer id) {
    constexpr Integer Styles[] = {1, 2, 3, 4, 7, 9, 11, 39, 43, 27};
    return Styles[id - cmUnderline];
}

// The slot a toggle command switches; -1 for other ids.
int ToggleSlotOf(Integer id) {
    if (IsUnderlineCommand(id)) return csUnderline;
    switch (id) {
        case cmBold: return csBold;
        case cmItalic: return csItalic;
        case cmStrikeout: return csStrike;
        case cmDoubleStrikeout: return csDoubleStrike;
        case cmSmallCaps: return csSmallCaps;
        case cmAllCaps: return csAllCaps;
        case cmTextShadow: return csShadow;
        default: return -1;
    }
}

// Switching one of a pair on switches its partner off in the same change.
void SwitchOffPartner(Integer id, TCharFormat& change) {
    switch (id) {
        case cmStrikeout: change[csDoubleStrike] = 0; break;
        case cmDoubleStrikeout: change[csStrike] = 0; break;
        case cmSmallCaps: change[csAllCaps] = 0; break;
        case cmAllCaps: change[csSmallCaps] = 0; break;
        case cmTextShadow: change[csEmboss] = change[csEngrave] = 0; break;
        default: break;
    }
}

// A mixed reference switches the attribute on; with the Format Brush a
// reference that is off makes the brush stop carrying it; otherwise the
// attribute flips (an underline command sets its style or removes it when
// the text already has that style).
void Toggle(Integer id, int slot, bool brush, const TCharFormat& reference, TCharFormat& change) {
    const Integer ref = reference[slot];
    const bool underline = IsUnderlineCommand(id);
    if (ref == UndefinedAttr) {
        change[slot] = underline ? UnderlineStyleOf(id) : 1;
    } else if (brush && ref == 0) {
        change[slot] = UndefinedAttr;
    } else if (underline) {
        change[slot] = ref == UnderlineStyleOf(id) ? 0 : UnderlineStyleOf(id);
    } else {
        change[slot] = (ref & 0x7F) ^ 1;
    }
    if (change[slot] == 1) SwitchOffPartner(id, change);
}

// Superscript (1) and subscript (2): on unless the reference already has
// the script; with the Format Brush off (0) becomes unchanged and the
// script itself becomes off.
void ToggleScript(Integer script, bool brush, const TCharFormat& reference, TCharFormat& change) {
    const Integer ref = reference[csScript];
    if (brush) {
        if (ref == 0) change[csScript] = UndefinedAttr;
        else if (ref == script) change[csScript] = 0;
        else change[csScript] = script;
    } else {
        change[csScript] = ref == script ? 0 : script;
    }
}

// The slot and step of the commands that step one attribute of each run
// of the selection; false for other ids.
bool StepOf(Integer id, Integer& slot, Integer& step) {
    switch (id) {
        case cmShrinkFont: slot = csSize, step = -SizeStep; return true;
        case cmGrowFont: slot = csSize, step = SizeStep; return true;
        case cmShrinkFontPredefined: slot = csSize, step = -NextStandardSize; return true;
        case cmGrowFontPredefined: slot = csSize, step = NextStandardSize; return true;
        case cmCompressText: slot = csSpacing, step = -SpacingStep; return true;
        case cmExpandText: slot = csSpacing, step = SpacingStep; return true;
        case cmOffsetUp: slot = csOffset, step = OffsetStep; return true;
        case cmOffsetDown: slot = csOffset, step = -OffsetStep; return true;
        default: return false;
    }
}

void StepAttribute(TDoc& doc, Integer slot, Integer step) {
    doc.PerformOperation(otStepFontAttribute, {&slot, &step});
}

// The colour a colour tool applies: its colour, or automatic (none) when
// the selection already carries that colour.
Integer ToolColor(const TDoc& doc, int slot, Integer color) {
    return doc.HasSelection() && doc.CommonCharFormat[slot] == color ? AutoColor : color;
}

// Formats the selection with what the change record sets, under the
// history name given (255: the operation's own).
void ApplyChange(TDoc& doc, TCharFormat& change, Byte flags, Byte kind) {
    ClearCharAttrsEqualTo(change, doc.CommonCharFormat);
    doc.NextOperationKind = kind;
    doc.PerformOperation(otFormatFont, {doc.Selection, nullptr, &change, &flags});
    // A change that recorded nothing leaves the name unused.
    doc.NextOperationKind = 255;
}

void ChooseLanguage(TDoc& doc) {
    Integer language = doc.CommonCharFormat[csLanguage];
    if (!ExecuteChooseLangDialog(language, clOfferNone, "Language", LanguageHelpTopic)) return;
    TCharFormat change = UndefinedCharFormat;
    change[csLanguage] = language;
    ApplyChange(doc, change, 0, ChangeLanguageKind);
}

}  // namespace

void SetSelectionLanguage(TDoc& doc, LANGID lang) {
    TCharFormat change = UndefinedCharFormat;
    change[csLanguage] = lang;
    ApplyChange(doc, change, 0, ChangeLanguageKind);
    GetLangManager().AddToHistory(lang);
    RequestCommandUIUpdate();
}

void ExecuteFontCommand(TCommandManager& manager, Integer id) {
    TDoc* doc = GetCommandTargetDoc();
    if (id == cmClearRecentLanguages) {
        GetLangManager().ClearHistory();
        RequestCommandUIUpdate();
        return;
    }
    if (id == cmOpenFontBox || id == cmOpenFontSizeBox) {
        // Ctrl+Shift+F and Ctrl+Shift+P: the typed name or size goes into the
        // band's box, not into the document.
        FocusToolbarBox(id == cmOpenFontBox ? cmFontNameValue : cmFontSizeValue);
        return;
    }
    if (!doc) return;
    doc->EndOvertypeMulSelection();
    const bool brush = manager.FormatBrushActive() && TCommandManager::IsFormatBrushCommand(id);
    const TCharFormat& reference = brush ? manager.FormatBrush.CharFormat : doc->CommonCharFormat;
    TCharFormat change = brush ? manager.FormatBrush.CharFormat : UndefinedCharFormat;
    Byte flags = 0;
    Byte kind = 255;
    Integer slot = 0;
    Integer step = 0;

    if (const int toggled = ToggleSlotOf(id); toggled >= 0) {
        Toggle(id, toggled, brush, reference, change);
    } else if (StepOf(id, slot, step)) {
        StepAttribute(*doc, slot, step);
        RequestCommandUIUpdate();
        return;
    } else {
        switch (id) {
            case cmFontFormat:
                change = reference;
                if (!ExecuteFontFormatDialog(change, brush ? ffUndefinedAllowed : Byte(ffmPlain),
                                             brush ? FormatBrushHelpTopic : FontHelpTopic, doc))
                    return;
                break;
            case cmCopyFontFormat:
                manager.FormatBrush.CharFormat = doc->CommonCharFormat;
                manager.FormatBrushHoldsFormat = true;
                RequestCommandUIUpdate();
                return;
            case cmPasteFontFormat: change = manager.FormatBrush.CharFormat; break;
            case cmSuperscript:
            case cmSubscript: ToggleScript(id == cmSuperscript ? 1 : 2, brush, reference, change); break;
            case cmScaleFont: {
                Integer percent = 100;
                if (!ExecuteFontScalingDialog(percent)) return;
                StepAttribute(*doc, csSize, NextStandardSize + percent);
                RequestCommandUIUpdate();
                return;
            }
            case cmShrinkPageCount:
                if (doc->EditedHeaderFooter) manager.Execute(cmHeaderFooter);
                doc->PerformOperation(otShrinkOnePage);
                RequestCommandUIUpdate();
                return;
            case cmResetFontFormat: {
                Byte characters = 1;
                doc->PerformOperation(otReapplyStyleFormats, {doc->Selection, nullptr, &characters});
                RequestCommandUIUpdate();
                return;
            }
            case cmLanguage:
                ChooseLanguage(*doc);
                RequestCommandUIUpdate();
                return;
            case cmDefaultLanguage:
                ShowDefaultLanguageDialog(*doc);
                RequestCommandUIUpdate();
                return;
            case cmHighlight:
                change[csHighlight] = ToolColor(*doc, csHighlight, Options.Internal.HiliteCol);
                // The tool leaves the text it marked unselected.
                flags = fnNoReselect;
                kind = HighlightKind;
                break;
            case cmFontColor:
                change[csColor] = ToolColor(*doc, csColor, Options.Internal.FontCol);
                if (!doc->HasSelection()) flags = fnNoReselect;
                kind = FontColorKind;
                break;
            default:
                // The other ids (the underline colour button, the font and
                // size boxes without a tool band, the find and replace
                // patterns without the Find/Replace form) change nothing.
                RequestCommandUIUpdate();
                return;
        }
    }

    if (brush) {
        manager.FormatBrush.CharFormat = change;
        RequestCommandUIUpdate();
        manager.ValidateFormatBrush();
        return;
    }
    ApplyChange(*doc, change, flags, kind);
    RequestCommandUIUpdate();
    switch (ToggleSlotOf(id)) {
        case csBold: PlayEventSound(seBold); break;
        case csItalic: PlayEventSound(seItalic); break;
        case csUnderline: PlayEventSound(seUnderline); break;
        default: break;
    }
}
