// The tools commands of the file range: word count, the Options dialog,
// the mouse tools of the toolbar (with what the Format Brush picks up),
// the spelling switches and Zariz Araz.

#include <algorithm>

#include "dialogs/CommandIds.h"
#include "commands/CommandManager.h"
#include "commands/handlers/CommandHandlers.h"
#include "commands/hotkeys/HotKeysFrm.h"
#include "commands/toolbars/CustomizeToolbarsForm.h"
#include "commands/toolbars/PersonalizeForm.h"
#include "dialogs/ListGallery.h"
#include "dialogs/envelopes/EnvelopeForm.h"
#include "dialogs/spelling/SpellcheckForm.h"
#include "dialogs/writing/AutocorrectConfirmForm.h"
#include "dialogs/writing/AutocorrectOptionsForm.h"
#include "dialogs/writing/HyphenationOptionsForm.h"
#include "dialogs/writing/OverusedWordsForm.h"
#include "document/layout/PaintSupport.h"
#include "document/model/editing/DocContentOperations.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "document/model/Par.h"
#include "document/model/tables/TableEditing.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/styles/FormatUtils.h"
#include "language/LangPickers.h"
#include "language/SpellcheckManager.h"
#include "language/autocorrect/AutocorrectDocument.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/text/Locale.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"
#include "shell/ShellDialogs.h"
#include "shell/files/SpellcheckDownload.h"
#include "shell/settings/AssociateForm.h"
#include "shell/settings/DocFmtAssocForm.h"
#include "shell/settings/FactorySettingsForm.h"
#include "shell/settings/InstallToForm.h"
#include "shell/settings/SoundSettingsForm.h"
#include "shell/statusbar/CustomizeStatusBarForm.h"

namespace {

// The switch in ExecuteToolsCommand uses most of these ids as case labels, so those must differ
// from one another. None of the case ids may lie between 700 and 706, because that range is tested
// before the switch and taken as a mouse tool.
constexpr Integer cmWordCount = 600;
constexpr Integer cmSpellcheck = 800;
constexpr Integer cmSpellcheckWordDialog = 822;
constexpr Integer cmOptions = 640;
constexpr Integer cmPersonalize = 620;
constexpr Integer cmCustomizeToolbars = 645;
constexpr Integer cmCustomizeToolbarsFromDocBar = 646;
constexpr Integer cmDocTemplates = 643;
constexpr Integer cmCustomizeStatusBar = 644;
constexpr Integer cmCustomizeHotKeys = 642;
constexpr Integer cmFactorySettings = 647;
constexpr Integer cmSoundSettings = 641;
constexpr Integer cmFileAssociations = 650;
constexpr Integer cmInstallTo = 660;
// A tool's id minus this value becomes the mouse mode, so 704 gives 4 and 705 gives 5. The result
// is compared with the mm constants, so ids and constants must keep the same order and spacing.
constexpr Integer cmMouseToolFirst = 700;
constexpr Integer cmAutocorrect = 850;
constexpr Integer cmAutocorrectOptions = 860;
constexpr Integer cmSpecialSymbols = 6000;
constexpr Integer cmHyphenation = 870;
constexpr Integer cmToggleAutoHyphenation = 875;
constexpr Integer cmOverusedWords = 890;
constexpr Integer cmZarizAraz = 863;
constexpr Integer cmAddToZarizAraz = 864;
constexpr Integer cmMouseToolLast = 706;
constexpr Integer cmHighlightTool = 704;
constexpr Integer cmFontColorTool = 705;
constexpr Integer cmSpellAsYouType = 825;
constexpr Integer cmUnderlineMisspellings = 828;
constexpr Integer cmSpellcheckOptions = 831;
constexpr Integer cmApplyHighlight = 12500;
constexpr Integer cmApplyFontColor = 12520;

// The Options dialog's Spellcheck page; -1 opens the page shown last.
constexpr Integer SpellcheckPage = 5;
constexpr Integer LastOptionsPage = -1;

// Spellcheck "Flags2": underlining misspellings.
constexpr Word UnderlineMisspellingsFlag = 0x100;
// Edit "Flags": Zariz Araz on; switched off together with checking as you
// type.
constexpr Integer ZarizArazFlag = 0x1000;
constexpr Integer ZarizArazOffWithSpellFlag = 0x2000;
// Both message numbers serve twice: as the row of OptionalMessageTable that holds the text and as
// the number handed to ShowOptionalMessageDlg. The two uses have to stay in step.
constexpr Byte ZarizArazNeedsSpellMessage = 40;
constexpr Byte ZarizArazAgainMessage = 41;

// The spelling flags belong to the program and not to one document, so a change has to reach the
// windows of the other open documents too. Documents without a window are skipped.
void RepaintAllWindows() {
    for (TDoc* doc : GetDocDispatcher().Docs) {
        if (doc->Window) doc->Window->InvalidateView();
    }
}

// What the Format Brush picks up at the caret: the character and the
// paragraph format (the paragraph format also into the paragraph-format
// clipboard); without a selected paragraph end only the character format
// is laid on later. Selected table cells give their rows' records too.
void PickUpFormatBrush(TCommandManager& manager, TDoc& doc) {
    TCharFormat chars;
    doc.GetCharFormatAtPos(doc.Caret, chars);
    manager.FormatBrush.CharFormat = chars;
    manager.FormatBrushHoldsFormat = true;
    // The caret's paragraph is capped at the last one: with 3 paragraphs, an index of 3 reads
    // paragraph 2. The document must therefore hold at least one paragraph.
    const TParFormat& par = doc.Par(std::min(doc.Caret.Par, doc.ParCount() - 1))->Format;
    CopyParFormatToClipboard(par, AnsiString());
    bool crossesParagraphEnd = false;
    if (doc.Selection) {
        for (Integer i = 0; i < doc.Selection->GetCount(); ++i) {
            const TDocRange& r = *doc.Selection->GetItem(i);
            // One range is enough to count as reaching a paragraph end. It does so by spanning two
            // paragraphs or by ending at or beyond the paragraph's length: where GetParLength
            // gives 10, an end offset of 10 counts and 9 does not.
            if (r.Start.Par != r.End.Par || r.End.Offset >= doc.GetParLength(r.End.Par)) crossesParagraphEnd = true;
        }
    }
    manager.FormatBrush.ParFormat = crossesParagraphEnd ? par : UndefinedParFormat;
    manager.FormatBrush.Rows = CopySelectedCellRows(doc);
    // Rows must be filled before this line, which tests it. Without rows the mode is 0; otherwise
    // it is the table selection kind without its top bit, so 0x82 becomes 2.
    manager.FormatBrush.Mode = manager.FormatBrush.Rows.empty() ? 0 : Byte(doc.GetTableSelectionKind() & 0x7F);
}

// Choosing the tool that is already on returns to mmEditing; choosing another one replaces the
// current tool. The mode changes even without a document, which is needed only for picking up a
// format or colouring a selection.
void SelectMouseTool(TCommandManager& manager, TDoc* doc, Integer id) {
    const Byte tool = static_cast<Byte>(id - cmMouseToolFirst);
    // With the Format Brush on, Highlight and Font color take their colour
    // out of the brush instead of replacing it.
    if (manager.FormatBrushActive() && (id == cmHighlightTool || id == cmFontColorTool)) {
        // Returning here leaves MouseMode alone, so the brush stays on with one attribute cleared
        // and the rest of its format kept. Falling through would switch to the colour tool and end
        // the brush.
        manager.FormatBrush.CharFormat[id == cmHighlightTool ? csHighlight : csColor] = UndefinedAttr;
        return;
    }
    manager.MouseMode = manager.MouseMode == tool ? Byte(mmEditing) : tool;
    if (!doc) return;
    // The test reads the mode after the switch, so turning the brush off does not pick up a format
    // again.
    if (manager.MouseMode == mmFormatBrush) PickUpFormatBrush(manager, *doc);
    // With text selected, the two colour tools act at once. The brush is left out because the
    // selection is where its format has just come from.
    if (doc->HasSelection() && (manager.MouseMode == mmHighlight || manager.MouseMode == mmFontColor))
        ApplyMouseToolToSelection(manager);
}

// Switching checking as you type off also switches Zariz Araz off (after
// asking); switching it on again offers Zariz Araz back when it went off
// that way. False when the user kept it on.
bool ToggleSpellAsYouType() {
    // The state from before the flip is kept, because the second question further down depends on
    // it after SpellFlags has changed.
    const bool on = (Options.SpellFlags & SpellAsYouTypeFlag) != 0;
    if (on && (Options.Edit.Flags & ZarizArazFlag) != 0) {
        const Word answer = ShowOptionalMessageDlg(OptionalMessageTable[ZarizArazNeedsSpellMessage].Text,
                                                   mtConfirmation, ZarizArazNeedsSpellMessage);
        // The refusal returns before either option is touched, so checking as you type and Zariz
        // Araz both stay on.
        if (answer != mrYes) return false;
        // The two bits change together: flags of 0x1001 become 0x2001, which records that Zariz
        // Araz was on until now.
        Options.Edit.Flags = (Options.Edit.Flags & ~ZarizArazFlag) | ZarizArazOffWithSpellFlag;
    }
    Options.SpellFlags ^= SpellAsYouTypeFlag;
    RepaintAllWindows();
    // Both bits are compared, so the offer is made for 0x2000 alone. With 0x3000 Zariz Araz is
    // already on, and with 0 it did not go off through this switch.
    if (!on && (Options.Edit.Flags & (ZarizArazFlag | ZarizArazOffWithSpellFlag)) == ZarizArazOffWithSpellFlag) {
        const Word answer = ShowOptionalMessageDlg(OptionalMessageTable[ZarizArazAgainMessage].Text, mtConfirmation,
                                                   ZarizArazAgainMessage);
        // An answer other than Yes leaves the mark set, so the next time checking is switched on
        // the question is reached again.
        if (answer == mrYes) Options.Edit.Flags = (Options.Edit.Flags | ZarizArazFlag) & ~ZarizArazOffWithSpellFlag;
    }
    return true;
}

}  // namespace

// The work goes through the manager's commands, and the target document is looked up here again,
// so callers need not pass one. Modes other than the three listed leave the selection as it is.
void ApplyMouseToolToSelection(TCommandManager& manager) {
    TDoc* doc = GetCommandTargetDoc();
    if (!doc || !doc->HasSelection()) return;
    switch (manager.MouseMode) {
        case mmFormatBrush: manager.Execute(cmApplyFormatBrush); break;
        case mmHighlight: manager.Execute(cmApplyHighlight); break;
        case mmFontColor: manager.Execute(cmApplyFontColor); break;
        default: break;
    }
}

void ApplyFormatBrushToSelection(TCommandManager& manager, TDoc& doc) {
    // This is a copy, not a reference, since the operation may move doc.Caret. The caret is set
    // back afterwards only if its paragraph or offset differs.
    const TDocPosition caret = doc.Caret;
    doc.PerformOperation(otApplyFormatBrush, {&manager.FormatBrush});
    if (doc.Caret.Par != caret.Par || doc.Caret.Offset != caret.Offset) doc.SetCaret(caret, 0);
    PlayEventSound(seFormatBrush);
}

// True means that the id was dealt with, not that something happened: word count without a
// document still returns true.
bool ExecuteToolsCommand(TCommandManager& manager, Integer id) {
    TDoc* doc = GetCommandTargetDoc();
    if (id >= cmMouseToolFirst && id <= cmMouseToolLast) {
        SelectMouseTool(manager, doc, id);
        return true;
    }
    switch (id) {
        case cmWordCount:
            if (doc) ShowDocumentStatistics(*doc);
            return true;
        case cmEnvelopes: {
            TEnvelopeDialogContext context;
            context.Document = doc;
            // The envelope dialog gets its new document by running the ordinary command and then
            // asking for the command target again, so the answer is whichever document is the
            // target by then.
            context.NewDocument = [&manager] {
                manager.Execute(cmNewDocument);
                return GetCommandTargetDoc();
            };
            ShowEnvelopesDialog(context);
            return true;
        }
        case cmOptions: {
            const TOptionsEditorResult result = RunOptionsEditor(LastOptionsPage);
            if (result.FontListsChanged) RebuildToolbars();
            // Full-screen mode shows the new set of elements at once.
            if (result.FullScreenChanged && IsFullScreen()) {
                // Each run flips full screen: the first leaves it and puts the windows back, the
                // second enters it again with the new settings. A single run would drop the user
                // out of full screen.
                manager.Execute(cmFullScreen);
                manager.Execute(cmFullScreen);
            }
            return true;
        }
        case cmPersonalize: RunQuickPersonalization(false); return true;
        case cmSpellcheck:
        case cmSpellcheckWordDialog: {
            if (!doc) return true;
            TSpellcheckManager& spelling = GetSpellcheckManager();
            spelling.Options = Options.SpellFlags;
            // A language met without a spellchecker is offered for download.
            spelling.OfferDownloads = [] { return OfferSpellcheckerDownloads(GetSpellcheckManager()); };
            // Text without any language gets the one the user chooses.
            spelling.GiveLanguage = [](TDoc& checked) {
                Integer language = GetUserDefaultLangID();
                // If the dialog returns false, no language is set and the false is passed on to
                // the spelling manager.
                if (!ExecuteChooseLangDialog(language, clAlwaysChanged, "Language", LanguageHelpTopic)) return false;
                SetSelectionLanguage(checked, static_cast<LANGID>(language));
                return true;
            };
            if (id == cmSpellcheck) SpellcheckWithDialog(*doc);
            else SpellcheckWordWithDialog(*doc);
            // The setup of a downloaded spellchecker runs once the program has closed.
            if (spelling.InstallerQueued)
                if (TMainForm* main = GetMainForm()) main->Close();
            return true;
        }
        case cmToggleAutoHyphenation: {
            if (!doc) return true;
            // Only the automatic bit flips. The operation takes all three values by address, so
            // zone and limit are copied and passed along unchanged.
            Integer options = doc->HyphenationOptions ^ HyphenateAutomaticallyBit;
            Integer zone = doc->HyphenationZone;
            Integer limit = doc->HyphenationLimit;
            doc->PerformOperation(otChangeHyphOptions, {&options, &zone, &limit});
            return true;
        }
        case cmHyphenation: {
            if (!doc) return true;
            THyphenationSettings settings{doc->HyphenationOptions, doc->HyphenationZone, doc->HyphenationLimit};
            const Word language = doc->GetLanguageAt(doc->Caret.Par, doc->Caret.Offset);
            // A language of 0 or 1024 is replaced by 1033, the Windows id of US English; another
            // id, such as 1031, passes through unchanged.
            const int result = ShowHyphenationOptions(settings, language != 0 && language != 1024 ? language : 1033);
            // A result of 1 ends here with the document's settings untouched. Other results store
            // the settings, and 2 then also hyphenates by hand with the values just stored.
            if (result == 1) return true;
            doc->PerformOperation(otChangeHyphOptions, {&settings.Options, &settings.Zone, &settings.Limit});
            if (result == 2) HyphenateManually(*doc, settings.Options, settings.Zone, settings.Limit);
            return true;
        }
        case cmAutocorrect: {
            if (!doc) return true;
            // Between paragraphs the windows paint, but the main window
            // takes no input that could change the text under the run.
            TMainForm* main = GetMainForm();
            const HWND mainWindow = main ? main->Handle() : HWND{};
            // The former state is remembered so that a main window that was already disabled is
            // not enabled at the end of the run.
            const bool mainEnabled = mainWindow && IsWindowEnabled(mainWindow);
            if (mainEnabled) EnableWindow(mainWindow, false);
            // The spaces and tabs the run changes show while it runs.
            const bool showSymbols = (Options.View.Flags & qrv::SpecialSymbolsFlag) == 0;
            // The command is a toggle, so it runs only when the symbols are hidden, and the
            // matching call after the run hides them again. Symbols that were already showing are
            // left alone.
            if (showSymbols) manager.Execute(cmSpecialSymbols);
            // Each change is shown in the document while its answer is
            // asked.
            const TAutocorrectRunResult run =
                AutocorrectDocument(*doc, Options.AutocorrectFlags, [doc](const WideString& description, const WideString& word,
                                                                          const TAutocorrectChange& change) {
                    doc->ScrollCaretIntoView(4);
                    doc->InvalidateWindow();
                    // The change blinks: taken back with the text it
                    // changed selected (a removed space shows that way),
                    // and made again with what it wrote selected.
                    return ConfirmAutocorrection(description, word, doc->GetLanguageAt(doc->Caret.Par, doc->Caret.Offset),
                                                 [doc, change](bool shown) {
                                                     // The calls have to alternate, starting from the
                                                     // change as made: Undo takes it back, Redo makes it
                                                     // again. If "teh" became "the", the hidden phase
                                                     // selects "teh" and the shown phase "the".
                                                     if (shown) doc->Redo();
                                                     else doc->Undo(true);
                                                     // Each range fits only its own state of the text,
                                                     // since the change may alter the length. It is
                                                     // therefore selected after the undo or redo, not
                                                     // before.
                                                     const TDocRange& r = shown ? change.After : change.Before;
                                                     doc->Select(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset,
                                                                 slNoUIUpdate);
                                                     doc->InvalidateWindow();
                                                 });
                }, LoadedDefaultList, AutocorrectCancelPressed);
            // This and the next steps also follow a cancelled run. The main window takes input
            // again before the closing message appears.
            EndAutocorrectConfirmations();
            if (showSymbols) manager.Execute(cmSpecialSymbols);
            if (mainEnabled) EnableWindow(mainWindow, true);
            doc->InvalidateWindow();
            // A cancelled run ends without a message; a completed one reports its count even when
            // that is 0.
            if (!run.Cancelled)
                ShowMessageDlg(Format("AutoCorrect complete.\r%d change(s) made.", static_cast<int>(run.Changes)),
                               mtInformation, mbOK);
            return true;
        }
        case cmAutocorrectOptions: {
            // For the language typed at the caret.
            const Word language = doc ? doc->GetLanguageAt(doc->Caret.Par, doc->Caret.Offset) : 0;
            // Without a document the language is 0, so the options open for 1033.
            ShowAutocorrectOptions(language != 0 && language != 1024 ? language : 1033);
            return true;
        }
        case cmCustomizeToolbars:
        case cmCustomizeToolbarsFromDocBar: OpenCustomizeToolbarsDialog(); return true;
        case cmSpellcheckOptions:
            if (RunOptionsEditor(SpellcheckPage).FontListsChanged) RebuildToolbars();
            return true;
        case cmOverusedWords: ShowOverusedWordsForm(); return true;
        case cmZarizAraz:
            if (doc) RunZarizArazDialog(manager, *doc);
            return true;
        case cmAddToZarizAraz:
            if (doc) AddSelectionToZarizAraz(*doc);
            return true;
        case cmFactorySettings: RunFactorySettings(); return true;
        case cmSoundSettings: RunSoundSettings(); return true;
        case cmDocTemplates: RunDocTemplatesDialog(); return true;
        case cmCustomizeStatusBar: RunCustomizeStatusBar(); return true;
        case cmCustomizeHotKeys: CustomizeHotKeys(); return true;
        case cmFileAssociations: RunFileAssociations(); return true;
        case cmInstallTo: RunInstallTo(); return true;
        case cmUnderlineMisspellings:
            Options.SpellFlags ^= UnderlineMisspellingsFlag;
            RepaintAllWindows();
            return true;
        case cmSpellAsYouType:
            // The result is not needed: when the user keeps Zariz Araz on, the command still
            // counts as handled.
            ToggleSpellAsYouType();
            return true;
        // Ids not listed above go on to the spelling commands, whose answer becomes this
        // function's own.
        default: return ExecuteSpellingCommand(id);
    }
}
