#pragma once
// TClipboardManager: the program's one clipboard service. It tells what the
// clipboard holds (in the numbered formats the paste code asks for), hands
// out the bytes of one format, puts a document's selection on the clipboard
// in every format the program writes, and keeps the clipboard history that
// the Paste button's list offers (kept in the user data folder, so that it
// outlives the program's run).

#include <map>
#include <memory>
#include <vector>

#include "platform/gui/Clipboard.h"
#include "platform/rtl/SysTypes.h"

class TDoc;
class TCompoundFragment;
class TClippyBank;

// Clipboard formats. The numbered ones keep the values of the exchange
// formats they stand for; the named ones are the program's own.
enum : Integer {
    cfText = 1,          // 8-bit text in code page 1252
    cfBitmap = 2,        // a picture (PNG, BMP, JPEG or GIF bytes)
    cfDib = 8,
    cfUnicodeText = 13,  // UTF-16 little-endian text, no terminating zero
    cfEnhMetafile = 14,
    cfFiles = 15,        // a list of file addresses ("text/uri-list")
    cfLocale = 16,       // four bytes: the language of the copied text
    cfRtf = 0xC001,      // "Rich Text Format"
    cfHtml = 0xC002,     // "HTML Format": the HTML page or fragment
    cfColumnBlock = 0xC003,
    cfTableSelectionType = 0xC004,  // one byte: 0 cells, 1 columns, 2 rows, 3 table
    cfNonWholeWords = 0xC005,
    cfInternetShortcut = 0xC006,    // a dragged or copied link: its web address
};

// Content kinds.
enum : Byte {
    ckNone = 0,
    ckText = 1,
    ckRtf = 2,
    ckPicture = 3,
    ckFiles = 4,
};

// The media types the program writes and reads for its formats.
extern const char* const MimeRtf;
extern const char* const MimeHtml;
extern const char* const MimeText;
extern const char* const MimePng;
extern const char* const MimeUriList;

struct TClipHistoryItem {
    Integer Format = 0;
    AnsiString DataFileName;
    WideString Caption;
    AnsiString HtmlText;
    AnsiString SourceUrl;
};

class TClipboardManager {
public:
    TClipboardManager();
    ~TClipboardManager();
    TClipboardManager(const TClipboardManager&) = delete;
    TClipboardManager& operator=(const TClipboardManager&) = delete;

    // Takes what the clipboard holds now (a second Open before Close keeps
    // the first look). True when open.
    bool Open();
    void Close();
    bool IsOpen() const { return isOpen_; }

    // On the open clipboard (opened for the call when it is not).
    bool HasFormat(Integer format);
    // The bytes of the format; empty when it is not offered.
    AnsiString GetFormatData(Integer format);
    Byte GetContentKind();
    bool CanPaste() { return GetContentKind() != ckNone; }
    bool HoldsPlainText() { return GetContentKind() == ckText; }
    // The first offered of cfUnicodeText, cfText and cfInternetShortcut
    // (cfText gives way to cfUnicodeText), or -1.
    Integer GetTextFormat();
    // The best format for the content kind.
    Integer GetPreferredFormat();
    // The table selection byte the program's copy left (255 when none).
    Byte GetTableSelectionType();
    // The content was put there by this running program's copy (anything
    // else is outside content).
    bool HoldsOwnCopy();
    // The offered formats, in the order the clipboard lists them.
    const std::vector<Integer>& Formats();

    // The HTML text and its source address (cleared by whoever used them).
    void ReadHtmlSource();
    AnsiString HtmlText;
    AnsiString SourceUrl;

    // Puts the document's selection on the clipboard as RTF, HTML and
    // UTF-16 text (a single inline picture as a picture instead of text),
    // with the marker formats. False when there is nothing to copy.
    bool CopySelection(TDoc& doc);
    // The same content as (media type, bytes) entries, for a drag; empty
    // when there is nothing to copy.
    TClipboardEntries SelectionEntries(TDoc& doc);
    // While set, the manager reads the entries (what a drag carries)
    // instead of the clipboard; nullptr goes back to the clipboard. The
    // entries are observed and must outlive the setting.
    void SetDragSource(const TClipboardEntries* entries);
    // Plain text only (the calculator's result, an address).
    void SetText(const WideString& text);
    // The format index of the document last copied from.
    Integer LastCopySourceFormat = -1;
    // Asked when the main window is about to close: when the clipboard
    // still holds this program's copy out of an encrypted document, asks
    // (optional message 12) whether to leave that plain text to other
    // programs; No empties the clipboard. False when the user cancels.
    bool QueryKeepEncryptedCopy();

    // The clipboard history, newest first. A change of the clipboard seen
    // since the last call adds an entry when the history is switched on
    // ("Edit" flag 0x800) and "DocsToKeep" allows any, and goes into the
    // Rizuda Zida while it collects, unless a modal dialog is open (the
    // main window is disabled then).
    void CaptureClipboardChange(bool mainWindowEnabled);
    void AddHistoryItem();
    const std::vector<std::unique_ptr<TClipHistoryItem>>& History();
    // Cuts the history to "DocsToKeep" entries, or empties it when the
    // option is off, on disk too (the options were applied, or an entry was
    // added).
    void TrimHistory();
    void ClearHistory();
    // The entry being pasted, or nullptr; its bytes.
    TClipHistoryItem* PastingHistoryItem = nullptr;
    AnsiString LoadHistoryData(const TClipHistoryItem& item) const;
    // Pastes the entry into the command target and moves it to the front.
    void PasteHistoryItem(Integer index);

    // The folder of the history's files and its list.
    static AnsiString HistoryFolder();

    // The Rizuda Zida, loaded on first use; HasClippyBank: loaded already.
    TClippyBank& GetClippyBank();
    bool HasClippyBank() const { return clippyBank_ != nullptr; }
    bool IsClippyBankDoc(const TDoc* doc) const;
    // Writes a modified Rizuda Zida to its file (with skipEmpty not when it
    // is empty); false when that failed.
    bool SaveClippyBank(bool skipEmpty);
    // Clipboard changes go into the Rizuda Zida too (the run-time switch
    // of its collection command: off at start, not saved).
    bool ClippyBankCollects = false;

private:
    void ListFormats();
    // The bytes of the type (read once per Open); nullptr when not offered.
    const AnsiString* Entry(const char* type);
    void LoadHistory();
    void SaveHistory() const;
    WideString MakeCaption(Integer format);
    void CollectIntoClippyBank(bool plainText);
    // Runs a paste command with the document as the command target (with
    // nullptr: the active one), through the program's shell
    // (document/model/DocShell.h).
    static void RunPasteCommand(TDoc* target, Integer command);

    std::vector<AnsiString> types_;
    const TClipboardEntries* dragSource_ = nullptr;
    std::map<AnsiString, AnsiString> read_;
    std::vector<Integer> formats_;
    bool isOpen_ = false;
    bool openedForCall_ = false;
    Cardinal seenSequence_ = 0;
    AnsiString lastCapturedContent_;
    Integer lastCapturedFormat_ = -1;
    std::vector<std::unique_ptr<TClipHistoryItem>> history_;
    bool historyLoaded_ = false;
    AnsiString historyRoot_;
    Integer captionCounter_ = 0;
    std::unique_ptr<TClippyBank> clippyBank_;
    // The program's own copy on the clipboard was made in the Rizuda Zida.
    bool copiedFromClippyBank_ = false;
};

TClipboardManager& GetClipboardManager();

// The UTF-16 text of a clipboard format's bytes (an odd last byte dropped).
WideString BytesToWide(const AnsiString& bytes);

// The drag type of a clip dragged from the Clip Library page: the process
// id in its name keeps it to this program; its data is the clip's path.
AnsiString ClipLibraryDragType();

// The web address of a "text/uri-list" that names one page and nothing
// else (an http or https address of printable characters that need no
// quoting): what another program offers for a dragged or copied link.
// Empty for anything else, which is a list of files.
AnsiString WebLinkOfUriList(const AnsiString& list);

// Reads the drag's entries through the manager for a scope.
class TDragSourceScope {
public:
    TDragSourceScope(TClipboardManager& manager, const TClipboardEntries& entries) : manager_(manager) {
        manager_.SetDragSource(&entries);
    }
    ~TDragSourceScope() { manager_.SetDragSource(nullptr); }
    TDragSourceScope(const TDragSourceScope&) = delete;
    TDragSourceScope& operator=(const TDragSourceScope&) = delete;

private:
    TClipboardManager& manager_;
};

// Opens the manager for a scope and closes it however the scope is left
// (only when this scope opened it).
class TClipboardScope {
public:
    explicit TClipboardScope(TClipboardManager& manager) : manager_(manager), opened_(!manager.IsOpen()) {
        manager_.Open();
    }
    ~TClipboardScope() {
        if (opened_) manager_.Close();
    }
    TClipboardScope(const TClipboardScope&) = delete;
    TClipboardScope& operator=(const TClipboardScope&) = delete;

private:
    TClipboardManager& manager_;
    bool opened_;
};
