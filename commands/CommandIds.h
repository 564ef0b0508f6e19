#pragma once
// Command ids that code runs or tests by number. Menus, bars and hot keys
// carry the same numbers as data.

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
