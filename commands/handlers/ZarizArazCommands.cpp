// Zariz Araz (863): the typed words and phrases of the caret's language in
// the word-list editor, with the block of Zariz Araz options above and
// below its list; Add to Zariz Araz (864): the selected text becomes one of
// those words.

#include <algorithm>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "commands/handlers/ZarizArazControls.h"
#include "document/model/Document.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/forms/StrListEdit.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/text/LangManager.h"
#include "language/SpellLexicon.h"
#include "language/Spellchecker.h"
#include "language/SpellcheckManager.h"
#include "language/completion/WordCompletion.h"
#include "platform/gui/DialogFont.h"
#include "platform/rtl/Format.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"

namespace {

// Edit "Flags": Zariz Araz on; switched off together with checking as you
// type; words of password-protected documents are not collected.
constexpr Integer ZarizArazOnFlag = 0x1000;
constexpr Integer ZarizArazSwitchedOffFlag = 0x2000;
constexpr Integer ZarizArazExcludesProtectedFlag = 0x4000;
// Used both as the index into OptionalMessageTable and as the message id given to the dialog.
constexpr Byte ZarizArazWantsSpellMessage = 39;
constexpr Integer ZarizArazHelpTopic = 20010;
// The longest text a word or phrase of the lists may have.
constexpr Integer ZarizArazEntryLimit = 63;
constexpr LANGID NoLanguage = 1024;

// The language the commands work in: the selection's, else the language at
// its start (the caret without a selection).
LANGID ZarizArazLanguageOf(const TDoc& doc) {
    const Integer common = doc.CommonCharFormat[csLanguage];
    if (common != UndefinedAttr) return static_cast<LANGID>(common);
    const TDocPosition at = CommandPosition(doc);
    return doc.GetLanguageAt(at.Par, at.Offset);
}

// The spellchecker of the language, or nullptr after saying why there is
// none.
TSpellchecker* ZarizArazSpellcheckerOf(LANGID lang) {
    // A null result has already been explained to the user here, so callers just return without a
    // message of their own.
    TSpellchecker* checker = GetSpellcheckManager().GetSpellchecker(lang, true, false);
    if (checker != nullptr) return checker;
    if (lang == NoLanguage) {
        ShowMessageDlg("Zariz Araz is not available for text fragments marked with the \"<none>\" language.",
                       mtInformation, mbOK);
    } else {
        const AnsiString name = GetLangManager().GetLanguageName(lang);
        ShowMessageDlg(Format("Zariz Araz is not available for the \"%s\" language because you do not have a "
                              "spellchecker for this language. Please install a spellchecker for \"%s\" first.",
                              name.c_str(), name.c_str()),
                       mtInformation, mbOK);
    }
    return nullptr;
}

// Changes only the bits in the given flag; the other edit flags keep their values.
void SetEditFlag(Integer flag, bool on) {
    Options.Edit.Flags = on ? (Options.Edit.Flags | flag) : (Options.Edit.Flags & ~flag);
}

void MoveControl(TControl& control, int dy) {
    control.SetBounds(control.Left(), control.Top() + dy, control.Width(), control.Height());
}

}  // namespace

// Called back while RunZarizArazDialog opens the form, and does nothing unless that function has
// set both pointers. The block is first placed against the dialog's original layout, then
// everything is shifted down to make room for the top check box, and the form is enlarged last by
// the total height gained.
void TCommandManager::AddZarizArazControls(TStrLstEditForm& dialog) {
    if (ZarizArazControls == nullptr || ZarizArazSpellchecker == nullptr) return;
    TZarizArazControls& c = *ZarizArazControls;
    dialog.StrEdt.MaxLength = ZarizArazEntryLimit;
    const int left = dialog.StrLstBx.Left();
    // Leaves the same margin on the right as on the left: a client width of 400 with the list at
    // 10 gives 380.
    const int width = dialog.ClientRect().right - 2 * left;
    const int row = GetStdControlHeight();
    const int line = ScaleDesign(13);
    // Copied before the block's controls get their parent, so the loops over this list move only
    // what the dialog already had.
    const std::vector<TControl*> existing(dialog.Controls());

    // Below the list: the collect box, the exclusion indented under it and
    // the length with its labels. What lay below the list moves down.
    const int listBottom = dialog.StrLstBx.Top() + dialog.StrLstBx.Height();
    int y = listBottom + ScaleByDpi(7);
    c.CollectChkBx.SetBounds(left, y, width, row);
    y += row + ScaleByDpi(2);
    c.ExcludeChkBx.SetBounds(left + ScaleByDpi(20), y, width - ScaleByDpi(20), row);
    y += row + ScaleByDpi(6);
    const int labelWidth = ScaleDesign(172);
    c.LongerLbl.SetBounds(left, y, labelWidth, 2 * line);
    const int editHeight = ScaleDesign(21);
    // Lines the edit up with the lower of the label's two lines. With sizes unscaled, the label
    // spans y to y + 26 and the edit y + 8 to y + 29.
    const int editTop = y + 2 * line - editHeight + ScaleByDpi(3);
    const int editLeft = left + labelWidth + ScaleByDpi(4);
    c.LengthEdt.SetBounds(editLeft, editTop, ScaleDesign(36), editHeight);
    const int charactersLeft = editLeft + ScaleDesign(36) + ScaleDesign(17) + ScaleByDpi(4);
    const int charactersWidth = ScaleDesign(62);
    c.CharactersLbl.SetBounds(charactersLeft, editTop + (editHeight - line) / 2, charactersWidth, line);
    // The height inserted under the list. Unscaled and with a row of 17 it is 7 + 17 + 2 + 17 + 6
    // + 26 + 6 = 81.
    const int below = y + 2 * line + ScaleByDpi(6) - listBottom;
    // Must run before the general shift below, as listBottom is measured in the original layout.
    for (TControl* control : existing)
        if (control->Top() >= listBottom) MoveControl(*control, below);

    // Above everything: Zariz Araz on, first in the tab order.
    const int above = row + ScaleByDpi(6);
    // Controls under the list have now moved by both amounts, those above only by this one. The
    // block's own lower controls follow in the next loop, while the enabling box is placed
    // directly at its final position.
    for (TControl* control : existing) MoveControl(*control, above);
    c.EnableChkBx.SetBounds(left, ScaleByDpi(8), width, row);
    for (TControl* control : {static_cast<TControl*>(&c.CollectChkBx), static_cast<TControl*>(&c.ExcludeChkBx),
                              static_cast<TControl*>(&c.LongerLbl), static_cast<TControl*>(&c.LengthEdt),
                              static_cast<TControl*>(&c.CharactersLbl)})
        MoveControl(*control, above);

    c.EnableChkBx.SetCaption("E&nable Zariz Araz");
    c.CollectChkBx.SetCaption("&Collect words for Zariz Araz");
    c.ExcludeChkBx.SetCaption("Exclude &password-protected documents");
    c.EnableChkBx.CaptionFont = c.CollectChkBx.CaptionFont = GetBoldDialogFont();
    c.LongerLbl.SetCaption("Suggestions must be &longer\rthan the typed word by at least");
    // A label cannot take the focus, so its access key leads to the length edit.
    c.LongerLbl.FocusControl = &c.LengthEdt;
    c.CharactersLbl.SetCaption("character(s)");
    c.LengthEdt.SetNrOfDigitsAfterSeparator(0);
    // The same bounds are used when the stored length is clamped below; keep the two in step.
    c.LengthEdt.Min = 1;
    c.LengthEdt.Max = 20;
    c.LengthEdt.Increment = 1;
    for (TWinControl* control : {static_cast<TWinControl*>(&c.EnableChkBx), static_cast<TWinControl*>(&c.CollectChkBx),
                                 static_cast<TWinControl*>(&c.ExcludeChkBx), static_cast<TWinControl*>(&c.LengthEdt)})
        control->SetParent(&dialog);
    c.LongerLbl.SetParent(&dialog);
    c.CharactersLbl.SetParent(&dialog);
    c.LengthEdt.Loaded();
    c.EnableChkBx.SetTabOrder(0);

    // The values are filled in before the handlers are attached. Setting a check box runs its
    // click handler, which here could ask about spellchecking before the user has touched
    // anything.
    c.EnableChkBx.SetChecked((Options.Edit.Flags & ZarizArazOnFlag) != 0);
    c.CollectChkBx.SetChecked(ZarizArazSpellchecker->CollectsWords);
    c.ExcludeChkBx.SetChecked((Options.Edit.Flags & ZarizArazExcludesProtectedFlag) != 0);
    // A stored 0 is shown as 1 and a stored 35 as 20. The option itself is not changed until the
    // user edits the value.
    c.LengthEdt.SetValue(std::clamp<Integer>(Options.Edit.ZarizArazSuggAddedLength, 1, 20));
    // From here on, clicks and edits write straight to the options and the spellchecker.
    // RunZarizArazDialog holds the earlier values for a cancel.
    c.EnableChkBx.OnClick = [this](TCheckBox&) { ZarizArazEnableClick(); };
    c.CollectChkBx.OnClick = c.ExcludeChkBx.OnClick = [this](TCheckBox& sender) { ZarizArazOptionClick(sender); };
    c.LengthEdt.OnValueChanged = [](TValidationEdit& sender) {
        // While the typed value is invalid, the option keeps the last valid one.
        if (sender.IsValueValid()) Options.Edit.ZarizArazSuggAddedLength = sender.Value();
    };
    // No click has run yet, so the enabled states have to be derived from the initial checks here.
    UpdateZarizArazControls();

    // The dialog grows to hold the block, wider when the length's row
    // needs it, and stays centred; its buttons go to its new bottom.
    const int needed = charactersLeft + charactersWidth + left;
    const int wider = std::max(0, needed - static_cast<int>(dialog.ClientRect().right));
    const int taller = above + below;
    // Half of the growth is taken off the left and top: 100 more in height moves the top up by 50.
    dialog.SetBounds(dialog.Left() - wider / 2, dialog.Top() - taller / 2, dialog.Width() + wider,
                     dialog.Height() + taller);
    // These buttons keep their distance from the right edge.
    if (wider > 0)
        for (TControl* control : {static_cast<TControl*>(&dialog.AddBtn), static_cast<TControl*>(&dialog.DelBtn),
                                  static_cast<TControl*>(&dialog.DelAllBtn), static_cast<TControl*>(&dialog.LoadBtn),
                                  static_cast<TControl*>(&dialog.SaveBtn)})
            control->SetBounds(control->Left() + wider, control->Top(), control->Width(), control->Height());
    // Created only after the resize, since their place depends on the dialog's final size.
    dialog.Buttons->CreateButtons();
    dialog.Buttons->MoveToTabEnd();
}

// Without a block there is nothing to check, so the result is true.
bool TCommandManager::ValidateZarizArazControls() {
    return ZarizArazControls == nullptr || ZarizArazControls->LengthEdt.ReportInvalidValue();
}

// Zariz Araz can be switched on only along with checking as you type. If that is off, the user is
// asked first, and the flag is written only once the answer is known.
void TCommandManager::ZarizArazEnableClick() {
    if (ZarizArazControls == nullptr) return;
    TCheckBox& box = ZarizArazControls->EnableChkBx;
    if (box.Checked() && (Options.SpellFlags & SpellAsYouTypeFlag) == 0) {
        const Word answer = ShowOptionalMessageDlg(OptionalMessageTable[ZarizArazWantsSpellMessage].Text,
                                                   mtConfirmation, ZarizArazWantsSpellMessage);
        if (answer == mrYes) {
            // The option must be set before the recheck, and the windows are laid out again after
            // it.
            Options.SpellFlags |= SpellAsYouTypeFlag;
            GetSpellcheckManager().RecheckAllDocuments();
            for (TDoc* doc : GetDocDispatcher().Docs)
                if (doc->Window) doc->Window->Relayout();
            if (TMainForm* main = GetMainForm()) main->RequestUIUpdate();
        } else {
            // Runs this click again, unchecked.
            box.SetChecked(false);
            // The nested click has already cleared the flag and disabled the dependent controls,
            // so nothing is left to do.
            return;
        }
    }
    SetEditFlag(ZarizArazOnFlag, box.Checked());
    UpdateZarizArazControls();
}

// Serves two boxes, told apart by address. Collecting is a property of the one language's
// spellchecker, whereas the exclusion is an edit option shared by all languages.
void TCommandManager::ZarizArazOptionClick(TCheckBox& sender) {
    if (ZarizArazControls == nullptr) return;
    if (&sender == &ZarizArazControls->CollectChkBx) {
        if (ZarizArazSpellchecker != nullptr) ZarizArazSpellchecker->CollectsWords = sender.Checked();
    } else {
        SetEditFlag(ZarizArazExcludesProtectedFlag, sender.Checked());
    }
    UpdateZarizArazControls();
}

// Excluding documents matters only while words are collected, so that box needs both the others
// checked. The handlers call this after each change to keep the three states consistent.
void TCommandManager::UpdateZarizArazControls() {
    if (ZarizArazControls == nullptr) return;
    TZarizArazControls& c = *ZarizArazControls;
    const bool on = c.EnableChkBx.Checked();
    c.CollectChkBx.SetEnabled(on);
    c.LengthEdt.SetEnabled(on);
    c.ExcludeChkBx.SetEnabled(on && c.CollectChkBx.Checked());
}

// The words are edited in a copy and reach the lists only on OK. The options are the opposite:
// they change live while the dialog is open, so their old values are saved first and put back on
// cancel.
void RunZarizArazDialog(TCommandManager& manager, TDoc& doc) {
    TSpellchecker* checker = ZarizArazSpellcheckerOf(ZarizArazLanguageOf(doc));
    if (checker == nullptr) return;
    TZarizArazLists& lists = GetWordCompletion().ListsOf(*checker);
    const Integer flags = Options.Edit.Flags;
    const bool collects = checker->CollectsWords;
    const Integer length = Options.Edit.ZarizArazSuggAddedLength;

    TStringList words;
    for (const TZarizArazEntry& entry : lists.Words()) words.Add(entry.Text);
    // The block lives past the dialog, which lets go of it as it closes;
    // the manager sees it only while the dialog is open.
    TZarizArazControls controls;
    manager.ZarizArazSpellchecker = checker;
    manager.ZarizArazControls = &controls;
    // Clears the manager's pointers on every way out, exceptions included. It is declared after
    // the controls and therefore destroyed before them, so the manager never points to a block
    // that is gone.
    struct TForget {
        TCommandManager& Manager;
        ~TForget() {
            Manager.ZarizArazSpellchecker = nullptr;
            Manager.ZarizArazControls = nullptr;
        }
    } forget{manager};
    const AnsiString caption = Format("Zariz Araz - %s", GetLangManager().GetLanguageName(checker->Language).c_str());
    // The first callback adds the option block to the form, the second validates its length.
    const bool ok = ExecuteStrLstEditDialog(
        words, nullptr, caption, "Typed &words and phrases:", checker->Language, ZarizArazHelpTopic, false,
        [&manager](TStrLstEditForm& form) { manager.AddZarizArazControls(form); },
        [&manager] { return manager.ValidateZarizArazControls(); }, {});
    if (!ok) {
        // Only the two bits the block edits are put back. With 0x1000 saved and 0x4200 now, the
        // result is 0x1200: the unrelated 0x200 survives.
        const Integer kept = ZarizArazOnFlag | ZarizArazExcludesProtectedFlag;
        Options.Edit.Flags = (Options.Edit.Flags & ~kept) | (flags & kept);
        checker->CollectsWords = collects;
        Options.Edit.ZarizArazSuggAddedLength = length;
        return;
    }
    // Confirming the dialog makes the on or off state the user's own choice, so it no longer
    // counts as switched off along with spellchecking.
    Options.Edit.Flags &= ~ZarizArazSwitchedOffFlag;
    // Compared with the value at opening, so checking and unchecking the box again does not mark
    // the descriptor as changed.
    if (checker->CollectsWords != collects) checker->DescriptorChanged = true;
    std::vector<AnsiString> texts;
    texts.reserve(static_cast<std::size_t>(words.Count()));
    for (Integer i = 0; i < words.Count(); ++i) texts.push_back(words.Strings(i));
    lists.SetWords(texts);
}

// Handles each part of the selection as an entry of its own, from the last to the first. Only text
// containing capitals is looked up in the dictionary, to decide which case to store.
void AddSelectionToZarizAraz(TDoc& doc) {
    TSpellchecker* checker = ZarizArazSpellcheckerOf(ZarizArazLanguageOf(doc));
    if (checker == nullptr || !doc.Selection) return;
    TZarizArazLists& lists = GetWordCompletion().ListsOf(*checker);
    // The spellchecker's own language is used from here on, both for lower-casing and for the
    // lookup.
    const LANGID lang = checker->Language;
    // Lower-cases byte by byte by the language's rules. The text is taken by value, so the
    // caller's string stays as it was.
    auto lower = [lang](AnsiString text) {
        for (char& ch : text) ch = static_cast<char>(LexiconLowerByte(lang, static_cast<Byte>(ch)));
        return text;
    };
    for (Integer i = doc.Selection->GetCount() - 1; i >= 0; --i) {
        AnsiString text = doc.GetRangeTextPart(*doc.Selection->GetItem(i));
        // Drops leading spaces. For a text of nothing but spaces the search returns npos, which
        // the min turns into the full length, so the text becomes empty and is skipped below.
        text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
        // Measured after the spaces are gone: 63 characters pass, 64 end the command with the
        // message.
        if (static_cast<Integer>(text.size()) > ZarizArazEntryLimit) {
            ShowMessageDlg(Format("The string that you want to add to Zariz Araz is overlong. The maximum allowed is "
                                  "%d characters.",
                                  static_cast<int>(ZarizArazEntryLimit)),
                           mtInformation, mbOK);
            return;
        }
        if (text.empty() || lists.CountListedWord(text)) continue;
        const AnsiString small = lower(text);
        // Nothing to decide about capitals, so the dictionary is not asked.
        if (small == text) {
            lists.AddWord(text, 0);
            continue;
        }
        // Capitals stay where the dictionary has them: its form of the
        // text, the text as typed when the dictionary has it otherwise,
        // and in lower case a text the dictionary does not know.
        if (checker->CheckWord(text, true, nullptr, lang) != svCorrect) {
            lists.AddWord(small, 0);
            continue;
        }
        const AnsiString form = checker->GetPreferredCase(text);
        // If LONDON is typed and the dictionary's form is London, both lower to the same text and
        // London is added. If the form differs in more than case, the typed text is kept.
        lists.AddWord(lower(form) == small ? form : text, 0);
    }
    lists.Changed = true;
}
