#pragma once
// The record of every persistent option of the word processor. Each
// sub-record holds the values of one settings section, in the order in which
// its keys are written; the catalogue (foundation/OptionCatalogue.h) names
// the key, type, range and default of each field, and TOptionsHolder reads
// and writes them.

#include <vector>

#include "foundation/styles/FormatRecords.h"
#include "platform/rtl/SysTypes.h"

// The last state of the Insert Symbol dialog.
struct TInsertSymbolFormState {
    AnsiString Font;
    Integer Symbol = 0;
};

// "Internal\TOC": the Table of Contents dialog.
struct TGenerateTOC_Options {
    bool PageNum = false;
    bool RightAlign = false;
    signed char TabLeader = 0;
    Integer Levels = 0;
    bool ShowTitle = false;
    WideString Title;
    AnsiString Template;
};

// "Internal\Envelopes".
struct TEnvelopeOptions {
    AnsiString AddrBookFolder;  // not stored: data folder + "Address Books"
    AnsiString LastAddrBook;
    AnsiString LastAddr;
    AnsiString CsvNames;        // lines separated by CR LF
    AnsiString CsvTemplate;
    bool OmitRetAddr = false;
    AnsiString RetAddr;
    Integer Width = 0;          // twips
    Integer Height = 0;
    Integer DeliveryLeft = 0;   // ten-thousandths of the width
    Integer DeliveryTop = 0;    // ten-thousandths of the height
    Integer ReturnLeft = 0;
    Integer ReturnTop = 0;
    Byte FeedMethod = 0;
    bool FeedFace = false;
    AnsiString AddrFont;        // long string below the section
};

// "Internal\FindReplace": the find and replace window.
struct TFindReplaceOptions {
    Integer X = 0;
    Integer Y = 0;
    Byte Size = 0;
    std::vector<WideString> FindHistory;     // newest first
    std::vector<WideString> ReplaceHistory;  // newest first
    Byte FindTextFlags = 0;
};

// "Internal\MainWnd": the main window's placement for the current screen
// size.
struct TMainWindowOptions {
    Byte State = 0;  // 0 normal, 1 minimised, 2 maximised
    Integer Left = 0;
    Integer Top = 0;
    Integer Width = 0;
    Integer Height = 0;
};

struct TInternalOptions {
    // The publisher's public key (Ed25519, the base64 text of its PEM form
    // without the armour lines): a program downloaded to be run, such as
    // the eBook converter, runs only with a valid signature under it.
    AnsiString PublisherKey;
    // Where missing spellcheckers are downloaded from (scheme, host, "/").
    AnsiString DownloadHost;
    Integer RunCount = 0;
    Integer Flags = 0;
    Byte SectManPropCategories = 0;
    Byte RevealCategories = 0;
    Integer OpenDocDlgFilter = 0;
    Integer OpenPictDlgFilter = 0;
    Integer SavePictDlgFilter = 0;
    AnsiString InitDir;
    Integer SavePictIndex = 0;
    Integer SavePictDigits = 0;
    AnsiString SavePictTemplate;
    TInsertSymbolFormState InsertSymbol;
    Integer LastFntScaleFactor = 0;
    Integer PasteSpecFmt = 0;
    AnsiString LastUsedDocTemplate;
    AnsiString ImportStylesLastUsedFile;
    Integer HiliteCol = 0;
    Integer FontCol = 0;
    Integer LastChkForUpd = 0;
    WideString IndexInstr;
    Byte OpenDlgPreview = 0;
    Byte TemplateDlgPreview = 0;
    Integer OpenDlgSize = 0;
    AnsiString LastFavSubfolder;
    Integer SaveSelAsDefDocFmt = 0;  // a saveable document format index
    Integer DefBulList = 0;
    Integer DefNumList = 0;
    Integer DefOutlList = 0;
    AnsiString LastBulPic;
    Byte NoteKind = 1;  // 1 footnote, 2 endnote
    AnsiString FtnCustomMarkFont;
    Integer FtnCustMarkSymb = 0;
    Integer FtnCustomMarkLang = 0;
    Integer SideBySideZoom = 0;
    Byte SideBySideZoomKind = 0;
    Byte NavObjType = 0;
    Integer InsTableCols = 0;
    Integer InsTableRows = 0;
    Integer SplitCellsCols = 0;
    Integer SplitCellsRows = 0;
    Integer TableToTextCellSep = 0;
    Integer WritingTarget = 0;
    Byte WritingTargetType = 0;
    AnsiString HRProps;
    Integer OpenDlgViewMode = 0;
    TGenerateTOC_Options Toc;
    TEnvelopeOptions Envelopes;
    TMainWindowOptions MainWnd;
    TFindReplaceOptions FindReplace;
    bool NewDocMaximize = false;  // "NewDocParams"
    Integer NewDocIndex = 0;      // stored in "General"
    Byte NewDocViewMode = 0;      // "NewDocParams"
};

// "DefDocTemplates": the format and templates of new documents.
struct TDefDocTemplates {
    Integer DefDocFmt = 0;  // a saveable document format index
    AnsiString TemplateRtf;
    AnsiString TemplateDoc;
    AnsiString TemplateDocx;
    AnsiString TemplateCod;
    AnsiString TemplateTxt;
};

// The bits of the general flags that show full paths ("Show &full paths"),
// list only the favourite fonts and update the fields before a document
// prints or shows in print preview ("&Update fields on print").
constexpr Byte gfShowFullPaths = 0x08;
constexpr Byte gfFavouriteFontsOnly = 0x10;
constexpr Byte gfUpdateFieldsOnPrint = 0x20;

struct TGeneralOptions {
    Byte Flags = 0;
    Integer DocsToKeep = 0;
    Byte Measurements = 0;
    TDefDocTemplates DefDocTemplates;
    AnsiString UsrName;
};

// The bits of "FS_GUI" that name an element staying shown in full-screen
// mode (a clear bit hides it there); bit 7 keeps the window within the
// work area.
enum : Byte {
    fsMenu = 0x01,
    fsToolbars = 0x02,
    fsRulers = 0x04,
    fsScrollBars = 0x08,
    fsControlBoard = 0x10,
    fsDocBar = 0x20,
    fsStatusBar = 0x40,
};

// TViewOptions::Flags: the Control Board's pages preview in the document
// what the mouse rests on.
constexpr Word vfBoardHoverPreviews = 0x0200;
// TViewOptions::Flags: the white space at the tops and bottoms of pages
// is hidden.
constexpr Word HideWhiteSpaceFlag = 0x0008;
// TViewOptions::Flags: the borders of borderless table cells show as dotted
// gridlines on the screen.
constexpr Word vfTableGridlines = 0x0004;
// TViewOptions::Flags: the page margins show as dotted borders in the print
// layout view.
constexpr Word vfPageMarginBorders = 0x0020;
// TViewOptions::Flags: a split window shows its panes side by side (clear:
// one above the other); a new split takes it.
constexpr Word vfSplitSideBySide = 0x1000;

struct TViewOptions {
    Word Flags = 0;
    Byte SpecSymbTypes = 0;
    Byte FldShading = 0;
    Byte Toolbars = 0;
    Byte ToolbarStyle = 0;
    Byte ToolbarAlign = 0;
    bool DocBar = false;
    Byte DocBarAlign = 0;
    Integer DocBarWidth = 0;
    Integer DocBarRows = 0;
    Integer SBarPanels = 0;
    bool ControlBoard = false;
    Byte ControlBoardAlign = 0;
    Integer ControlBoardWidth = 0;
    Integer ControlBoardTab = 0;
    Integer DisabledControlBoardTabs = 0;
    Integer DocMapLevels = 0;
    Byte DocMapFontSize = 0;
    Byte LstManShowLists = 0;
    Byte FullScreenGui = 0;
    Integer DefZoom = 0;
    Word Spotlight = 0;
    Integer SpotlightHeight = 0;
};

// Bits of the view option "SpecSymbTypesEx": the formatting marks shown
// while the marks are on.
enum : Byte {
    ssTabs = 0x01,
    ssSpaces = 0x02,
    ssParagraphEnds = 0x04,
    ssOptionalHyphens = 0x08,
    ssBookmarks = 0x10,
    ssNoteMarks = 0x20,
    ssIndexEntries = 0x40,
};

// Values of the view option "FldShading".
enum : Byte {
    fsNever = 0,
    fsWithMarks = 1,
    fsAlways = 2,
};

// Bits of the view option "Spotlight".
enum : Word {
    sbBlur = 0x01,
    sbDimLight = 0x02,
    sbDimModerate = 0x04,
    sbDimStrong = 0x08,
    sbDimHeavy = 0x10,
    sbDimMask = 0x1E,
    sbParagraph = 0x20,
    sbCentred = 0x40,
    sbFirstUse = 0x80,
    sbHideCursor = 0x100,
};

// The dimming shown: 0 light .. 3 heavy for the highest dimming bit set,
// -1 for none.
inline int SpotlightDimLevel(Word flags) {
    for (int level = 3; level >= 0; --level)
        if (flags & (sbDimLight << level)) return level;
    return -1;
}

struct TEditOptions {
    Integer Flags = 0;
    // Applied to hyperlinks: the underline and colour slots are options,
    // every other slot is left as the text has it.
    TCharFormat HyperlinkFormat = HyperlinkBaseFormat();
    Integer ZarizArazSuggAddedLength = 0;

    static TCharFormat HyperlinkBaseFormat() {
        TCharFormat format;
        for (Integer& slot : format.Slot) slot = UndefinedAttr;
        return format;
    }
};

// TEditOptions::Flags: neighbouring typing steps undo and redo as one.
constexpr Integer efGroupUndo = 0x2;
// TEditOptions::Flags: smart cut and paste, which mends the spaces around
// what is cut or pasted.
constexpr Integer efSmartSpaces = 0x20;
// TEditOptions::Flags: only Ctrl+click follows a link.
constexpr Integer efCtrlClickFollowsLinks = 0x8000;
// TEditOptions::Flags: "Format without selection": a formatting or
// conversion command with no selection applies to the word at the caret.
constexpr Integer efFormatWithoutSelection = 0x80;
// TEditOptions::Flags: Tab and Backspace at the start of a list item change
// its list level.
constexpr Integer efTabChangesListLevels = 0x400;
// TEditOptions::Flags: the instances of the selected text are not
// highlighted.
constexpr Integer efInstancesNotHighlighted = 0x10000;
// TEditOptions::Flags: "Fast na&vigation" is off (Ctrl and a digit, the
// triple Ctrl).
constexpr Integer efNoFastNavigation = 0x100000;
// TEditOptions::Flags: Enter selects the highlighted instances of the
// selected text.
constexpr Integer efEnterSelectsInstances = 0x40000;

// Spellcheck "Flags2": checking as you type.
constexpr Word SpellAsYouTypeFlag = 0x80;

// TLoadSaveOptions::Flags: the caret position is stored with a document
// and put back when the document is opened.
constexpr Word kLoadSaveKeepCaret = 0x0008;
// TLoadSaveOptions::Flags: documents are suggested into "DocFolder".
constexpr Word kLoadSaveUseDocFolder = 0x0080;

struct TLoadSaveOptions {
    Word Flags = 0;
    Integer BackupMaxFiles = 0;
    Integer BackupMinDiff = 0;
    Integer BackupMaxAmount = 0;
    Integer AutoSave = 0;
    AnsiString DocsToReload;
    AnsiString ReloadDocToActivate;
    AnsiString DocFolder;  // ends with the path delimiter
    Byte ReuseEncPass = 0;
    Byte EbookMargUnit = 0;
    AnsiString EbookMargL;
    AnsiString EbookMargR;
    AnsiString EbookMargT;
    AnsiString EbookMargB;
    Byte EbookFntSave = 0;
    AnsiString EbookFntEmbed;
    bool EbookForceManualLists = false;
    bool Ebook300KB = false;
    AnsiString KindlegenCmdLine;
    AnsiString EbookLastSavedDoc;
    AnsiString BatConvDestFmt;
};

struct TPrintOptions {
    Byte Flags = 0;
    AnsiString PrnDuplexInfo;
    Integer BookletSize = 0;
};

struct TSaveAsWebOptions {
    AnsiString Keywords;
    AnsiString Author;
    bool SepFolder = true;
    // 0x80000000: no background colour (0 would be black).
    Integer BackColor = static_cast<Integer>(0x80000000u);
    AnsiString BackImage;
};

struct TClipLibraryOptions {
    Byte Flags = 0;
    AnsiString Folder;  // not stored: data folder + "Clip Library"
    AnsiString RecentClip;
    AnsiString AddTextClipRecentFolder;
    AnsiString AddGraphicClipRecentFolder;
};

// One language's stored date and time choices ("DateTime\<i>").
struct TDateTimeLanguage {
    Integer Lang = 0;
    Integer DefDateFmt = -1;
    Integer DefTimeFmt = -1;
    Integer LastDateFmt = -1;
    AnsiString Overrides;  // the language's own formats, lines separated by CR LF

    friend bool operator==(const TDateTimeLanguage&, const TDateTimeLanguage&) = default;
};

struct TDateTimeOptions {
    Byte LastUsedCaseFormat = 0;
    bool UpdateDateTime = false;
    std::vector<TDateTimeLanguage> Languages;
};

struct TOverusedWordsOptions {
    Byte Flags = 0;
    Integer X = 0;
    Integer Y = 0;
    Integer MinDistance = 0;
    Integer SentSize = 0;
};

struct TOptions {
    TInternalOptions Internal;
    TGeneralOptions General;
    TViewOptions View;
    TEditOptions Edit;
    TLoadSaveOptions LoadSave;
    TPrintOptions Print;
    // "PageNum"
    Byte PageNumPos = 0;
    Byte PageNumAlign = 0;
    bool PageNumFirstPage = false;
    // "ColorScheme"
    AnsiString ColorSchemeText;
    bool SmartColors = true;  // as the settings of a first start have it
    Integer MoreColors = 0xFFFFFF;
    // "Spellcheck"
    Word SpellFlags = 0;
    // "Autocorrect"
    Word AutocorrectFlags = 0;
    TSaveAsWebOptions SaveAsWeb;
    TClipLibraryOptions ClipLib;
    TDateTimeOptions DateTime;
    TOverusedWordsOptions OverusedWords;
};

// The options of the running program.
extern TOptions Options;

// Whether the font lists show the favourite fonts alone.
inline bool FavouriteFontsOnly() { return (Options.General.Flags & gfFavouriteFontsOnly) != 0; }
