// The Rizuda Zida's commands: append or cut the selection to it, paste it,
// empty it, and switch its collection of clipboard data.

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "document/model/CompoundFragment.h"
#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "panels/ClipboardManager.h"
#include "panels/ClippyBank.h"

namespace {

// Runs one command by its id and returns whether the id belonged here; ExecuteEditCommand asks
// here first and goes on to other handlers only on false. It asks before its own test for a null
// document, so the cases that use the document test it themselves. A cut appends first, then goes
// back through the command manager to delete.
constexpr Integer cmAppendToClippyBank = 3440;
constexpr Integer cmCutToClippyBank = 3445;
constexpr Integer cmEmptyClippyBank = 3460;
constexpr Integer cmPasteClippyBank = 3480;
constexpr Integer cmClippyBankCollects = 3485;
constexpr Integer cmClippyBankCollectsText = 3486;
constexpr Integer cmDeleteSelection = 3200;
constexpr Integer cmDeleteTableSelection = 16150;
// Collect plain text instead of formatted data, in the "Edit" flags.
constexpr Integer efCollectPlainText = 0x200;

void AppendToClippyBank(TDoc& doc) {
    TClippyBank& bank = GetClipboardManager().GetClippyBank();
    bank.PrepareAppend();
    bank.AppendSelection(doc);
}

// The cut sounds once, when the selection went: neither the append's
// sound nor the deletion's.
void CutToClippyBank(TCommandManager& manager, TDoc& doc) {
    {
        // The mute ends with this block, before the cut's own sound is played below.
        const TSoundsMuted muted;
        AppendToClippyBank(doc);
        const bool cells = doc.HasSelection() && doc.IsCellSelection(*doc.Selection);
        // Read before the deletion changes the selection. A kind of 2 sends 16150; 0, or a kind
        // above 3, sends 3200.
        const Byte kind = cells ? doc.GetTableSelectionKind() : 0;
        manager.Execute(kind >= 1 && kind <= 3 ? cmDeleteTableSelection : cmDeleteSelection);
    }
    if (!doc.HasSelection()) PlayEventSound(seClippyBankCut);
}

}  // namespace

bool ExecuteClipBankCommand(TCommandManager& manager, TDoc* doc, Integer id) {
    TClipboardManager& clipboard = GetClipboardManager();
    switch (id) {
        case cmAppendToClippyBank:
            if (!doc) break;
            AppendToClippyBank(*doc);
            PlayEventSound(seClippyBankAppend);
            break;
        case cmCutToClippyBank:
            if (doc) CutToClippyBank(manager, *doc);
            break;
        case cmEmptyClippyBank:
            // The first test keeps GetClippyBank from being called when there is no bank; nothing
            // to empty also means no sound.
            if (!clipboard.HasClippyBank() || !clipboard.GetClippyBank().HasContent()) break;
            clipboard.GetClippyBank().Empty();
            PlayEventSound(seClippyBankClear);
            break;
        case cmPasteClippyBank:
            // The bank's own document is refused as a target, so the bank is not pasted into
            // itself.
            if (!doc || clipboard.IsClippyBankDoc(doc)) break;
            clipboard.GetClippyBank().PasteInto(*doc);
            PlayEventSound(seClippyBankPaste);
            break;
        case cmClippyBankCollects:
            clipboard.ClippyBankCollects = !clipboard.ClippyBankCollects;
            RequestCommandUIUpdate();
            break;
        // Flips one bit and keeps the others: 0x20 becomes 0x220, and 0x20 again the next time.
        case cmClippyBankCollectsText: Options.Edit.Flags ^= efCollectPlainText; break;
        default: return false;
    }
    return true;
}
