/*
 * Shows message boxes at once or from a queue, and lets a kept answer stand in for an optional
 * message's dialog. Requests pass through ShowMessageDlg, which fills the shared MessageDlgInfo,
 * switches off spelling as you type and tells the watchers. ExecuteMessageDlgForm then returns the
 * kept answer or plays a sound and runs the form. ShowOptionalMessageDlg wraps this by setting the
 * message's table index for the length of one call. Callers get a modal result back, not a button
 * index.
 */
#include "foundation/forms/MessageDlg.h"

#include <algorithm>
#include <deque>

#include "foundation/app/App.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/forms/MessageBoxWatcher.h"
#include "foundation/forms/MessageDlgForm.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "platform/gui/User.h"

// The request of the current message, shared by the functions below. OptionalIndex is 255 except
// during ShowOptionalMessageDlg. Sound is set by a caller beforehand and holds for one message
// only.
TMessageDlgInfo MessageDlgInfo;
// The position of a caption is the button's index everywhere: its bit in a Buttons mask, its entry
// in kButtonResults and the low bits of a kept answer. A mask of 0xB has bits 0, 1 and 3, thus
// Yes, No and Cancel.
std::array<AnsiString, MessageDlgButtonCount> MessageDlgButtonCaptions = {
    "&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&All", "N&o to All", "Yes to &All", "&Help"};
bool MessageDlgWideButtons = false;
// While this is set, ShowMessageDlg answers 2 without showing anything and QueueMessageDlg drops
// its message.
bool MessageBoxesSuppressed = false;
// The text of the latest suppressed error; suppressed messages of other kinds leave it as it is.
AnsiString LastSuppressedError;

// clang-format off
const std::array<TOptionalMessage, OptionalMessageCount> OptionalMessageTable = {{
    {"File \"%s\" is used by another program. Make a copy?", 0x3},  // 0
    {"You are trying to open \"%s\". This document is already being edited in Quorvane.\rDo you want to ignore all possible changes made to the currently open document and revert to the version of \"%s\" that was last saved on your hard drive?", 0x3},  // 1
    {"\"%s\" contains formatting which will be lost as a result of converting to format \"%s\".%s\r\rPress \"Yes\" to save in format \"%s\".\rPress \"No\" to select another format.", 0x3},  // 2
    {"Document \"%s\" has been edited by another application. Saving will discard all changes made to that document by the other application. Save document?", 0xB},  // 3
    {"Quorvane has found Safe Copies (%d). Restore documents?", 0x3},  // 4
    {"Your backup folder has reached its size limit. You can either delete some of the older backups, or increase the size of the current backup folder.\r\rClick \"Yes\" if you want Quorvane to automatically remove part of the older backups.\r\rClick \"No\" if you want to extend the backup folder size limit.\r\rClick \"Cancel\" if you want to review the Backup options, or remove backup files manually.", 0xB},  // 5
    {"Document \"%s\" has been modified. Save changes?", 0xB},  // 6
    {nullptr, 0},  // 7
    {"Quorvane has detected potential problems regarding the page size specified for this document. In order to print documents properly in two-sided mode, Quorvane needs to know the size of the paper sheets actually loaded in your printer tray.\r\rIf the format of the paper sheets in your printer tray and the document page size match, please click \"Ignore\".\r\rIf the format of the paper sheets in your printer tray and the document page size do not match, please click \"No\" to specify the size of the paper sheets actually loaded in your printer tray.", 0x42},  // 8
    {"Style with name \"%s\" is absent from the document style list.\rAdd as new style to the document style list using the formatting of the selected text?", 0x3},  // 9
    {"The \"%s\" font is unavailable on this system. Use this font anyway?", 0x3},  // 10
    {nullptr, 0},  // 11
    {"The Windows clipboard contains uncoded data copied from an encrypted document. Do you want to leave that data available to other applications?", 0xB},  // 12
    {"You have just created an envelope with the following delivery address:\r\r%s\r\rThis address is absent from your Quorvane Address Book(s).\rWould you like to add it to one of your Address Books?", 0x3},  // 13
    {"Quorvane has finished checking the current selection. Would you like to spellcheck the remainder of this document?", 0x3},  // 14
    {"Opening %s\r\rSome files can contain viruses or otherwise be harmful to your computer.\rIt is important to be certain that this file is from a trustworthy source.\r\rWould you like to open this file?", 0x3},  // 15
    {"Quorvane is removing a Table of Contents.\r\rWould you like the corresponding bookmarks to be removed too?", 0x3},  // 16
    {nullptr, 0},  // 17
    {"The active document has envelope(s) attached. Would you like to print the attached envelope(s) too?", 0x3},  // 18
    {"Quorvane has reached one end of the document.\rWould you like to relaunch searching from the other end of this document?", 0x3},  // 19
    {"Do you want to remove this header/footer and use that of the previous section instead?", 0x3},  // 20
    {"Are you sure that you want to delete the selected address(es)?", 0x3},  // 21
    {"Are you sure that you want to delete the \"%s\" clip?", 0x3},  // 22
    {"One or more margins are set outside the printable area of the default printer.\r\rIf you click \"Yes\", Quorvane will set minimal values for these margins, and return you to the \"Page Settings\" dialog.\r\rIf you click \"No\", the current margin values will be kept, and the \"Page Settings\" dialog will be closed.\r\rIf you click \"Cancel\", no change will be made to the current margin values and you will be returned to the \"Page Settings\" dialog.", 0xB},  // 23
    {"The margins of section %d are set outside the printable area of your printer. Fragments of your document might not print correctly if you print it as is.\r\rClick \"Yes\" if you want Quorvane to print your document with additional scaling so that none of it gets cut off. Note that the page text and graphics will print with a slightly smaller size.\r\rClick \"No\" if you still want to print your document as is. Please bear in mind that some portions of your document might not print correctly.\r\rClick \"Cancel\" if you want to abort printing, and adjust your document margins manually.", 0xB},  // 24
    {"One or more of your document page margins are too small for the current printing options. Fragments of your document might not print if you print it as is with the current printing options.\r\rClick \"Yes\" if you want Quorvane to print your document with additional scaling so that none of it gets cut off. Note that the page text and graphics will print with a slightly smaller size.\r\rClick \"No\" if you still want to print your document as is. Please bear in mind that some portions of your document might not print correctly.\r\rClick \"Cancel\" if you want to abort printing, and adjust your document margins manually.", 0xB},  // 25
    {"The Quorvane hyphenation module is not installed. Please use the setup of Quorvane to install the hyphenation module.", 0x4},  // 26
    {"Sorry but the Quorvane hyphenation module currently does not support the \"%s\" language.", 0x4},  // 27
    {"Manual and Automatic hyphenation cannot be run concurrently. Automatic hyphenation will be switched off for this document if you choose to proceed with manual hyphenation.\r\rClick \"Yes\" if you still want to launch manual hyphenation.\r\rClick \"No\" to return to the hyphenation dialog.", 0x3},  // 28
    {"Quorvane has finished checking the current selection. Would you like to spellcheck the remainder of this header/footer?", 0x3},  // 29
    {"Quorvane has finished checking the body of this document. Would you like to spellcheck its headers and footers now?", 0x3},  // 30
    {"Quorvane has finished checking the active header/footer. Would you like to spellcheck the other headers/footers of this document now?", 0x3},  // 31
    {"The \"%s\" bookmark could not be found in this document.\r\rClick \"Yes\" if you still want to create a hyperlink to this non-existent bookmark.\r\rClick \"No\" to choose a target from the existing bookmarks.", 0xB},  // 32
    {"Quorvane is about to paste clipboard data into the Rizuda Zida.\r\rPress \"Yes\" if you want the clipboard data to be appended to the current Rizuda Zida contents.\r\rPress \"No\" if you want the clipboard data to be inserted into the Rizuda Zida at its current insertion point.", 0xB},  // 33
    {"No calculable expression is currently selected in this document.\rWould you like Quorvane to try to detect, then select such an expression in the document?", 0x3},  // 34
    {"A word of caution. You have associated the \"%s\" style with the highlighted list format. From now on, the list-formatting properties of the target style will automatically be used in combination with those of any other style(s) already associated with the chosen list format.\r\rOf course, you can use the top panel in this dialog to make changes to any level belonging to this list format. But be aware that such changes might affect other styles already associated with this list format.\r\rIf you want to adjust the list formatting options of the target style without affecting other related styles, you must first dissociate the target style from the highlighted list format. Use the dedicated buttons on the right (bottom half of this dialog).", 0x4},  // 35
    {"File \"%s\" does not seem to be a valid text document in any of the formats supported by Quorvane. Would you still like to open it in Quorvane as a plain text document?", 0x3},  // 36
    {"Quorvane has finished searching the selection.\rWould you like to search the remainder of this document?", 0x3},  // 37
    {"One or several hyperlinks in this document are referring to bookmarks that no longer exist. Would you like Quorvane to select these hyperlinks?\r\rWhen they are selected, you can deactivate, or delete them all at one go.\r\rIf you want to deal with these hyperlinks one by one, do no forget to format the multiple selection in any suitable way first so that you do not lose track of the hyperlinks.", 0x3},  // 38
    {"The Quorvane Zariz Araz feature needs Spellcheck-As-You-Type (Tools | Options > Spellcheck) to be active.\r\rDo you want to enable Spellcheck-As-You-Type?", 0x3},  // 39
    {"Spellcheck-As-You-Type is required by the Quorvane Zariz Araz feature (Tools | Zariz Araz). Disabling Spellcheck-As-You-Type will also disable Zariz Araz.\r\rDo you still want to disable Spellcheck-As-You-Type?", 0x3},  // 40
    {"Spellcheck-As-You-Type is now enabled. Would you like to also enable the Quorvane Zariz Araz feature (Tools | Zariz Araz)?", 0x3},  // 41
    {"Are you sure that you want close this dialog without adding \"%s\" to the list?", 0x3},  // 42
    {"The current selection includes several paragraphs with identical text. Would you like Quorvane to select all the duplicate items?", 0x3},  // 43
    {"Currently, none of the document pages use this %s. Accordingly, it cannot be viewed or edited in the document window.\r\rTo view or edit this %s in the document window, please create the appropriate pages for Section %d, and try again. You might also need to adjust the settings at the bottom of the \"Section properties\" box.", 0x3},  // 44
    {"The bookmark that you just renamed was the target of one or several hypertext links present in this document. As a consequence, these hyperlinks are now inoperative.\r\rWould you like Quorvane to update these hypertext links so that in the future they use the renamed bookmark as a target?", 0x3},  // 45
    {"It seems that your sound card driver does not allow playing sounds in the so called asynchronous mode. Since you have sounds enabled for keystrokes in Quorvane, typed characters might appear on the screen with a delay.\r\rYou will have to disable part or all of the Quorvane background sounds.\r\rClick \"Yes\" to disable some of the keystroke sounds of Quorvane.\r\rClick \"Yes to All\" to disable all of the Quorvane background sounds.\r\rClick \"No\" if you do not want to disable any sounds in Quorvane.\r\rNote that you can always re-enable any sound in Quorvane through the \"Tools | Sounds...\" menu command of Quorvane.", 0x203},  // 46
    {nullptr, 0},  // 47
    {"Spellchecking complete.\r%d change(s) made.%s", 0x4},  // 48
    {"No spellchecker is installed for language %s.\r\rWould you like to download and install it now?", 0x3},  // 49
    {"This document contains text that is potentially marked as belonging to a wrong language or dialect. As a result, the Quorvane AutoCorrect, spellchecker, and various tools might work incorrectly regarding this document.\r\rDoes this document contain text belonging exclusively to the following language/dialect:\r\r%s", 0x3},  // 50
    {"Opening multiple hyperlinks at once may take a long time and cause your computer to respond slowly.\r\rDo you want to proceed?", 0x3},  // 51
    {"The \"%s\" command is currently unavailable because %s.", 0x4},  // 52
    {"By default, Quorvane creates eBooks in the EPUB format alone. To save your source documents to both the EPUB and the MOBI format, Quorvane requires the KindleGen utility.\r\rWould you like Quorvane to download & install KindleGen now?", 0x3},  // 53
}};
// clang-format on

namespace {

// Modal results by button index. The first seven entries equal the Windows IDs of those buttons
// (IDYES is 6, IDNO is 7, IDOK is 1). Help has 0, the modal result of a form that stays open.
constexpr int kButtonResults[MessageDlgButtonCount] = {6, 7, 1, 2, 3, 4, 5, 8, 9, 10, 0};
constexpr Word kSpellAsYouType = 0x80;

// A message waiting for ShowQueuedMessageDlg. With an OptionalIndex other than 255 the buttons
// come from the optional message table and Buttons is not used.
struct TQueuedMessage {
    AnsiString Text;
    Byte Kind;
    Word Buttons;
    Byte OptionalIndex;
};

std::deque<TQueuedMessage>& Queue() {
    static std::deque<TQueuedMessage> queue;
    return queue;
}

// True while a queued message is being shown. Its modal loop can lead to ShowQueuedMessageDlg
// again, which then returns false instead of stacking a second queued box on the first.
bool g_showingQueued = false;

// The system message box that stands in when the dialog cannot be shown.
void SystemMessageBox(const AnsiString& text) {
    if (App != nullptr) App->MessageBox(text, App->Title, MB_OK);
    else MessageBox(0, text, AnsiString(), MB_OK);
}

}  // namespace

// An index that names no button counts as Cancel, 2.
int MessageDlgButtonResult(int buttonIndex) {
    return buttonIndex >= 0 && buttonIndex < MessageDlgButtonCount ? kButtonResults[buttonIndex] : 2;
}

// The kept answers may be fewer than the table's messages; one that is missing reads as 0, which
// means that the dialog is shown.
Byte GetOptionalMessageAnswer(int index) {
    const TMemory& answers = GetOptionsHolder().OptionalAnswers;
    return index >= 0 && index < answers.Size() ? answers.Data()[index] : Byte(0);
}

// An answer that skips the dialog has bit 0x80 set and the button index in the low seven bits:
// 0x81 stands for No. Any value without that bit lets the dialog appear.
void SetOptionalMessageAnswer(int index, Byte answer) {
    if (index < 0 || index >= OptionalMessageCount) return;
    TMemory& answers = GetOptionsHolder().OptionalAnswers;
    const Integer old = answers.Size();
    // A shorter block is grown to the whole table and only the new part is zeroed: with 40 kept
    // answers, entries 0 to 39 stay and those from 40 on become 0.
    if (old < OptionalMessageCount) {
        answers.SetSize(OptionalMessageCount);
        std::fill(answers.Data() + old, answers.Data() + OptionalMessageCount, Byte(0));
    }
    answers.Data()[index] = answer;
}

namespace {

// The button index of a kept answer that skips the dialog, or -1. A kept
// index that names no button of the message (damaged settings) shows the
// dialog instead.
int SuppressedButton() {
    if (MessageDlgInfo.OptionalIndex == 255) return -1;
    const Byte answer = GetOptionalMessageAnswer(MessageDlgInfo.OptionalIndex);
    if ((answer & 0x80) == 0) return -1;
    const int button = answer & 0x7F;
    // The answer must fit the buttons of this very message. For a Yes/No message (mask 0x3) 0x81
    // gives button 1, while 0x83 means Cancel, whose bit 0x8 is not in the mask, so the dialog is
    // shown. The range is tested first to keep the shift within the mask.
    if (button >= MessageDlgButtonCount || (MessageDlgInfo.Buttons & (1 << button)) == 0) return -1;
    return button;
}

}  // namespace

// Works on what MessageDlgInfo holds, so its Text, Kind, Buttons and OptionalIndex must be set
// before the call. A kept answer returns from here without a sound or a form.
Word ExecuteMessageDlgForm() {
    // Taken and cleared before anything can return, so that a sound asked for a skipped dialog is
    // not played by the next message.
    const Integer sound = MessageDlgInfo.Sound;
    MessageDlgInfo.Sound = 0;
    if (const int button = SuppressedButton(); button >= 0) return static_cast<Word>(MessageDlgButtonResult(button));
    // Copied because another message box opened during the modal loop would overwrite
    // MessageDlgInfo, and the mask is needed again after it.
    const Word buttons = MessageDlgInfo.Buttons;
    int result;
    // Warnings, errors, information and questions each have their sound
    // unless the caller asked for another.
    if (sound != 0) {
        PlayEventSound(sound);
    } else if (MessageDlgInfo.Kind < mtCustom) {
        // The kind is an offset from the warning's sound, so the sound events must follow the
        // order of the kinds. Kinds from mtCustom upwards stay silent.
        PlayEventSound(seWarningMsg + MessageDlgInfo.Kind);
    }
    {
        TMessageDlgForm form;
        result = form.ShowModal();
    }
    // A box closed without a button yields 2 even when it has no Cancel. The caller then gets an
    // answer the box does offer: 7 (No) for Yes/No, 1 for a box with OK alone. With a Cancel
    // button the 2 stands.
    if (result == 2 && (buttons & mbCancel) == 0) result = (buttons & mbNo) != 0 ? 7 : 1;
    return static_cast<Word>(result);
}

// Returns the modal result of the chosen button, or 2 when boxes are suppressed, the program has
// terminated or the dialog failed. Callers should therefore treat 2 as a possible answer even to a
// message without a Cancel button.
Word ShowMessageDlg(const AnsiString& text, Byte kind, Word buttons) {
    // This path comes before the watchers and the spelling option are touched, so nothing has to
    // be undone. The sound is cleared as it would otherwise pass to the next message shown.
    if (MessageBoxesSuppressed) {
        if (kind == mtError) LastSuppressedError = text;
        MessageDlgInfo.Sound = 0;
        return 2;
    }
    // Spell-checking as you type is off while the dialog is up; the
    // registered watchers know whether it was on.
    const Word spellFlags = Options.SpellFlags;
    // The whole word is kept in spellFlags and put back at the end; changes made to
    // Options.SpellFlags while the box is up do not outlast it.
    Options.SpellFlags = static_cast<Word>(spellFlags & ~kSpellAsYouType);
    NotifyMessageBoxOpened((spellFlags & kSpellAsYouType) != 0);
    // Needed before the next line, since SuppressedButton checks the kept answer against these
    // buttons.
    MessageDlgInfo.Buttons = buttons;
    const bool willShow = SuppressedButton() < 0;
    const bool terminated = App != nullptr && App->Terminated;
    // Only a dialog that will really appear brings the program to the front; a kept answer must
    // not take the focus from another program.
    if (willShow && !terminated && App != nullptr) App->BringToFront();
    // Remembered so that an application window which was hidden before the dialog, and became
    // visible with it, can be hidden again below.
    const bool appVisible = App != nullptr && App->Handle != 0 && IsWindowVisible(App->Handle);
    Word result = 2;
    // After termination the system's box stands in for the form. It has OK alone, so the result
    // stays at 2.
    if (terminated) {
        SystemMessageBox(text);
    } else {
        // Escaped for the form only; the system box gets the plain text.
        MessageDlgInfo.Text = EscapeMenuCaption(text);
        MessageDlgInfo.Kind = kind;
        MessageDlgInfo.Buttons = buttons;
        try {
            result = ExecuteMessageDlgForm();
        } catch (...) {
            result = 2;
            SystemMessageBox(text);
        }
    }
    if (App != nullptr && App->Handle != 0 && !appVisible && IsWindowVisible(App->Handle))
        ShowWindow(App->Handle, SW_HIDE);
    // Restored before the watchers are told, so that they find the user's own spelling setting
    // when they catch up.
    Options.SpellFlags = spellFlags;
    NotifyMessageBoxClosed();
    return result;
}

// The buttons come from the table, the text from the caller, who has filled in the table's
// placeholders. Example: entry 22 offers Yes and No (0x3); with a kept answer of 0x80 the call
// returns 6 at once, with 0 it shows the dialog.
Word ShowOptionalMessageDlg(const AnsiString& text, Byte kind, Byte optionalIndex) {
    // A number outside the table, or one of its unused entries, is shown as an
    // ordinary message with OK.
    if (optionalIndex >= OptionalMessageCount || OptionalMessageTable[optionalIndex].Text == nullptr)
        return ShowMessageDlg(text, kind, mbOK);
    // Valid for this call only. Both ways out set it back to 255, or the next ordinary message
    // would be answered by this one's kept answer.
    MessageDlgInfo.OptionalIndex = optionalIndex;
    Word result;
    try {
        result = ShowMessageDlg(text, kind, OptionalMessageTable[optionalIndex].Buttons);
    } catch (...) {
        MessageDlgInfo.OptionalIndex = 255;
        throw;
    }
    MessageDlgInfo.OptionalIndex = 255;
    return result;
}

void ShowInfoMessage(const AnsiString& text) { ShowMessageDlg(text, mtInformation, mbOK); }

void ShowWarningMessage(const AnsiString& text) { ShowMessageDlg(text, mtWarning, mbOK); }

// The only one of these three whose text is kept in LastSuppressedError while boxes are
// suppressed.
void ShowErrorMessage(const AnsiString& text) { ShowMessageDlg(text, mtError, mbOK); }

// Returns at once and the later answer reaches nobody, so this suits messages whose result does
// not matter. An optionalIndex of 255 makes it an ordinary message with the given buttons.
void QueueMessageDlg(const AnsiString& text, Byte kind, Word buttons, Byte optionalIndex) {
    if (MessageBoxesSuppressed) return;
    Queue().push_back({text, kind, buttons, optionalIndex});
}

// Shows at most one message per call, the oldest first. True means that one was taken from the
// queue, even if a kept answer or suppression spared the user the dialog.
bool ShowQueuedMessageDlg() {
    if (g_showingQueued || Queue().empty()) return false;
    // Copied and removed before it is shown, so the queue may be added to or cleared while the box
    // is open.
    const TQueuedMessage m = Queue().front();
    Queue().pop_front();
    g_showingQueued = true;
    try {
        if (m.OptionalIndex != 255) ShowOptionalMessageDlg(m.Text, m.Kind, m.OptionalIndex);
        else ShowMessageDlg(m.Text, m.Kind, m.Buttons);
    } catch (...) {
        // Reset on a failure too, since a flag left set would make every later call return false.
        g_showingQueued = false;
        throw;
    }
    g_showingQueued = false;
    return true;
}

// Does not count a message being shown, which has already left the queue.
int QueuedMessageDlgCount() { return static_cast<int>(Queue().size()); }

void ClearQueuedMessageDlgs() { Queue().clear(); }
