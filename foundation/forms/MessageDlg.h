#pragma once
// The program's message boxes. Every message goes through ShowMessageDlg,
// which builds the program's own dialog (icon, word-wrapped text, a row of
// buttons) and returns the button chosen. Optional messages (numbers 0 to
// 53) carry a "do not ask again" box: the answer chosen with it ticked is
// kept in the options (bit 7 set, the button index in bits 0 to 6) and
// returned from then on without showing anything. Messages that cannot be
// shown at once are queued and shown one at a time from the idle handler.

#include <array>

#include "platform/rtl/SysTypes.h"

// Button bits of a message's button set.
constexpr Word mbYes = 1 << 0;
constexpr Word mbNo = 1 << 1;
constexpr Word mbOK = 1 << 2;
constexpr Word mbCancel = 1 << 3;
constexpr Word mbAbort = 1 << 4;
constexpr Word mbRetry = 1 << 5;
constexpr Word mbIgnore = 1 << 6;
constexpr Word mbAll = 1 << 7;
constexpr Word mbNoToAll = 1 << 8;
constexpr Word mbYesToAll = 1 << 9;
constexpr Word mbHelp = 1 << 10;
constexpr int MessageDlgButtonCount = 11;

// Kinds of message.
constexpr Byte mtWarning = 0;
constexpr Byte mtError = 1;
constexpr Byte mtInformation = 2;
constexpr Byte mtConfirmation = 3;
constexpr Byte mtCustom = 4;

// The request carried into the dialog. Callers may set DefaultButton,
// LastButton, Caption and Sound just before ShowMessageDlg; the dialog puts
// them back (255, 255, empty, 0) once it has used them.
struct TMessageDlgInfo {
    AnsiString Text;
    Byte Kind = 0;
    Word Buttons = 0;
    Byte DefaultButton = 255;  // button index; 255 chooses by the button set
    Byte LastButton = 255;     // button index placed after the others; 255 none
    AnsiString Caption;        // empty: the kind's caption
    Byte OptionalIndex = 255;  // optional message shown; 255 none
    Integer Sound = 0;         // the sound event played; 0 the kind's
};

extern TMessageDlgInfo MessageDlgInfo;
// Captions by button index; a caller may replace entries for one dialog and
// put them back afterwards.
extern std::array<AnsiString, MessageDlgButtonCount> MessageDlgButtonCaptions;
// Every button twice as wide while set.
extern bool MessageDlgWideButtons;
// While set no message box appears: ShowMessageDlg returns 2 at once and
// QueueMessageDlg drops the message.
extern bool MessageBoxesSuppressed;
// The last error message dropped while MessageBoxesSuppressed was set, for
// a caller that reports failures its own way (the converter names the full
// disk that failed a save with it).
extern AnsiString LastSuppressedError;

struct TOptionalMessage {
    const char* Text;  // null for the unused numbers
    Word Buttons;
};
constexpr int OptionalMessageCount = 54;
extern const std::array<TOptionalMessage, OptionalMessageCount> OptionalMessageTable;

// The modal results ShowMessageDlg returns for the buttons.
constexpr Word mrOK = 1;
constexpr Word mrCancel = 2;
constexpr Word mrAbort = 3;
constexpr Word mrRetry = 4;
constexpr Word mrIgnore = 5;
constexpr Word mrYes = 6;
constexpr Word mrNo = 7;

// The modal result of a button index (6 Yes, 7 No, 1 OK, 2 Cancel, ...).
int MessageDlgButtonResult(int buttonIndex);
// The kept answer of an optional message (0 when none is kept).
Byte GetOptionalMessageAnswer(int index);
void SetOptionalMessageAnswer(int index, Byte answer);

// Shows a message of a kind with a set of buttons; returns the modal result
// of the button chosen, 2 when nothing was shown.
Word ShowMessageDlg(const AnsiString& text, Byte kind, Word buttons);
// An optional message with the buttons of its table entry: returns the kept
// answer without showing anything when the user chose not to be asked.
Word ShowOptionalMessageDlg(const AnsiString& text, Byte kind, Byte optionalIndex);
void ShowInfoMessage(const AnsiString& text);
void ShowWarningMessage(const AnsiString& text);
void ShowErrorMessage(const AnsiString& text);
// The kept answer of a suppressed optional message, else the dialog's
// result (the close box giving No or OK where the buttons have no Cancel).
Word ExecuteMessageDlgForm();

// Queues a message (optional index 255 for an ordinary one) to be shown
// later; dropped while MessageBoxesSuppressed is set.
void QueueMessageDlg(const AnsiString& text, Byte kind, Word buttons, Byte optionalIndex);
// For the idle handler: shows the first queued message and removes it;
// never two at once. False when nothing was shown.
bool ShowQueuedMessageDlg();
int QueuedMessageDlgCount();
void ClearQueuedMessageDlgs();
