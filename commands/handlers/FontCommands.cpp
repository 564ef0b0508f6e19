// The handler of the character commands (ids 12000 to 14999): the toggles
// of bold, italic, the underline styles, strike-through, capitals and
// shadow, and super- and subscript. Each builds a change record whose
// slots start unchanged and applies it to the selection in one operation,
// or, while the Format Brush is the mouse tool, stores it in the brush.

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "document/model/Document.h"
#include "document/model/OperationTypes.h"

namespace {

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

}  // namespace

void ExecuteFontCommand(TCommandManager& manager, Integer id) {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc) return;
    doc->EndOvertypeMulSelection();
    const bool brush = manager.FormatBrushActive() && TCommandManager::IsFormatBrushCommand(id);
    const TCharFormat& reference = brush ? manager.FormatBrush.CharFormat : doc->CommonCharFormat;
    TCharFormat change = brush ? manager.FormatBrush.CharFormat : UndefinedCharFormat;
    Byte flags = 0;

    if (const int slot = ToggleSlotOf(id); slot >= 0) {
        Toggle(id, slot, brush, reference, change);
    } else if (id == cmSuperscript || id == cmSubscript) {
        ToggleScript(id == cmSuperscript ? 1 : 2, brush, reference, change);
    } else {
        return;
    }

    if (brush) {
        manager.FormatBrush.CharFormat = change;
        RequestCommandUIUpdate();
        return;
    }
    ClearCharAttrsEqualTo(change, doc->CommonCharFormat);
    doc->PerformOperation(otFormatFont, {doc->Selection, nullptr, &change, &flags});
    RequestCommandUIUpdate();
}
