#pragma once
// Command ids that code runs or tests by number, the data records of the
// value commands among them, and the mouse tools. Menus, bars and hot keys
// carry the same numbers as data. They sit below the commands so that the
// dialogs and the shell name the commands they run.

#include "platform/gui/WinTypes.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

// File and program commands.
constexpr Integer cmNewDocument = 100;
constexpr Integer cmBackupOptions = 123;
constexpr Integer cmOpenDocument = 120;
constexpr Integer cmAddToFavorites = 1260;
constexpr Integer cmOrganizeFavorites = 1270;
constexpr Integer cmCloseDocument = 140;
constexpr Integer cmCloseAll = 160;
constexpr Integer cmSave = 180;
constexpr Integer cmSaveAs = 200;
constexpr Integer cmSaveAll = 220;
constexpr Integer cmSaveAsWebPage = 230;
constexpr Integer cmPageSettings = 260;
constexpr Integer cmPrint = 280;
constexpr Integer cmPrintPreview = 290;
constexpr Integer cmClosePrintPreview = 291;
constexpr Integer cmRemoveObsoleteRecent = 340;
constexpr Integer cmRemoveAllRecent = 343;
constexpr Integer cmClearClipboardHistory = 355;
constexpr Integer cmExit = 360;
constexpr Integer cmFormatBrush = 702;
constexpr Integer cmEnvelopes = 1200;
constexpr Integer cmRecentDocsHead = 1300;
constexpr Integer cmSaveProject = 1313;
constexpr Integer cmCloseProject = 1315;
constexpr Integer cmCloseProjectKeepDocs = 1316;

// Edit and browse commands.
constexpr Integer cmBackspace = 3220;
constexpr Integer cmFind = 3640;
constexpr Integer cmBrowsePrevious = 4225;
constexpr Integer cmBrowseNext = 4226;

// Picture commands.
constexpr Integer cmSavePictureAs = 3700;

// View commands.
constexpr Integer cmFullScreen = 7000;
constexpr Integer cmHeaderFooter = 7200;
constexpr Integer cmSameAsPrevious = 7340;
constexpr Integer cmSwitchHeaderFooter = 7350;
constexpr Integer cmToggleWhiteSpace = 8110;

// Character commands.
constexpr Integer cmBold = 12120;
constexpr Integer cmItalic = 12140;
constexpr Integer cmUnderline = 12160;
constexpr Integer cmDoubleUnderline = 12162;
constexpr Integer cmStrikeout = 12170;
constexpr Integer cmDoubleStrikeout = 12171;
constexpr Integer cmSuperscript = 12180;
constexpr Integer cmSubscript = 12200;
constexpr Integer cmSmallCaps = 12210;
constexpr Integer cmAllCaps = 12215;
constexpr Integer cmTextShadow = 12285;
constexpr Integer cmFontFormat = 12000;
constexpr Integer cmFindFontFormat = 12001;
constexpr Integer cmReplaceFontFormat = 12002;
constexpr Integer cmCopyFontFormat = 12020;
constexpr Integer cmPasteFontFormat = 12040;
constexpr Integer cmOpenFontBox = 12060;
constexpr Integer cmOpenFontSizeBox = 12080;
constexpr Integer cmUnderlineColor = 12150;
constexpr Integer cmShrinkFont = 12220;
constexpr Integer cmGrowFont = 12240;
constexpr Integer cmShrinkFontPredefined = 12260;
constexpr Integer cmGrowFontPredefined = 12280;
constexpr Integer cmScaleFont = 12300;
constexpr Integer cmShrinkPageCount = 12310;
constexpr Integer cmResetFontFormat = 12320;
constexpr Integer cmCompressText = 12340;
constexpr Integer cmExpandText = 12360;
constexpr Integer cmOffsetUp = 12380;
constexpr Integer cmOffsetDown = 12400;
constexpr Integer cmPromoteListItem = 9340;
constexpr Integer cmDemoteListItem = 9341;
constexpr Integer cmLanguage = 12440;
constexpr Integer cmFindLanguage = 12441;
constexpr Integer cmReplaceLanguage = 12442;
constexpr Integer cmDefaultLanguage = 12445;
constexpr Integer cmHighlight = 12500;
constexpr Integer cmFontColor = 12520;
constexpr Integer cmClearRecentLanguages = 12600;
// Run by the Format Brush mouse tool once the mouse has selected.
constexpr Integer cmApplyFormatBrush = 15550;

// Table commands.
constexpr Integer cmSplitTable = 16112;
constexpr Integer cmDeleteCells = 16150;

// Whether the id lies in the range from first to last, both included.
constexpr bool IdInRange(Integer id, Integer first, Integer last) { return id >= first && id <= last; }

// Ids of bar and menu elements that are not commands.
constexpr Integer cmToolbarSeparator = 150100;
constexpr Integer cmToolbarRowBreak = 150101;

// Value commands and the ids other code runs by number.
constexpr Integer cmClear = 3200;
constexpr Integer cmCopy = 3340;
constexpr Integer cmPaste = 3360;
constexpr Integer cmCut = 3420;
// Adds a favourite (a TAddToFavorites_Options).
constexpr Integer cmAddFavoriteValue = 200600;
constexpr Integer cmOpenLinkValue = 202500;
constexpr Integer cmSetZoom = 206100;
constexpr Integer cmZoomStep = 206200;
// The Go To dialog on a kind of item (an Integer, dialogs/windows/GoToTargets.h).
constexpr Integer cmGoToKindValue = 203600;
// The selection's text typed on one keyboard layout read as typed on
// another (a TKeyboardLayoutCommandData).
constexpr Integer cmConvertLayoutValue = 204000;
// Pictures from files, the file dialog starting in a folder (an
// AnsiString, empty for the dialog's own).
constexpr Integer cmInsertPicturesValue = 204500;
constexpr Integer cmStyleByName = 209050;
// The Tabs dialog; its data is the list row of the stop chosen first
// (UndefinedAttr for none). The ruler and Format > Tabs run it.
constexpr Integer cmTabsDialog = 209100;
constexpr Integer cmOutlineLevelValue = 209150;
constexpr Integer cmFontNameValue = 212100;
constexpr Integer cmFontSizeValue = 212200;
constexpr Integer cmFontColorValue = 212300;
constexpr Integer cmUnderlineValue = 212400;
constexpr Integer cmUnderlineColorValue = 212500;
// The shading colour of the selected table cells (an Integer).
constexpr Integer cmCellShadingValue = 215100;

// Data record of 204000: the way the layouts are chosen (2: the two given
// indexes into the layout manager's list) and the two layouts.
struct TKeyboardLayoutCommandData {
    Integer LayoutKind = 2;
    Integer SourceLayout = 0;
    Integer TargetLayout = 0;
};

// Data record of 206100: the percent is used when the mode is 0; modes 1 to
// 4 fit the page width, the text width, the whole page or two pages.
struct TZoomCommandData {
    Word Percent = 100;
    Byte Mode = 0;
};

// Data record of 206200: zoom in (else out) by Step percent keeping the
// window point Anchor under the pointer.
struct TZoomStepCommandData {
    bool ZoomIn = true;
    POINT Anchor{0, 0};
    Integer Step = 10;
};

// Data record of 200600: the file a favourite is made for and the
// subfolder of the favourites folder it goes into (empty: the folder
// itself).
struct TAddToFavorites_Options {
    AnsiString Target;
    AnsiString Subfolder;
};

// What a click in a document does (the command manager's MouseMode).
enum : Byte {
    mmEditing = 0,
    mmVadeDovu = 1,
    mmFormatBrush = 2,
    mmMagnifier = 3,
    mmHighlight = 4,
    mmFontColor = 5,
    mmPickFormat = 6,
};
