/*
 * Describes the stored settings in one table: section and name, type, bounds, default, and a
 * function that reaches the field in a TOptionsHolder. That function yields a TOptionField,
 * through which GetInt and SetInt move a number whatever the field's width. FindOptionKey looks a
 * row up; OptionDefault, OptionDefaultText and OptionMaximum answer from the row or, where it
 * names a TOptionDynamic, work the value out from the holder's Env. Env therefore has to be filled
 * in before defaults are asked for. CUSTOM rows have no field function, so code that walks the
 * table must test for null before calling it.
 */
#include "foundation/settings/OptionCatalogue.h"

#include <algorithm>
#include <climits>

#include "foundation/settings/OptionsHolder.h"

namespace {

using T = TOptionType;
using D = TOptionDynamic;

// Bounds for rows that accept every Integer, such as colours, flag sets and settings whose default
// is OptionNotSet. A narrower range there could clamp a legitimate value.
constexpr Integer kAnyMin = INT_MIN;
// Also serves alone as an open upper end, as for RunCount, and as the default of BookletSize.
constexpr Integer kAnyMax = INT_MAX;

// Makes a function that finds a field below Opts. It captures nothing, so one row serves whichever
// holder it is handed, and the path may run through nested structures and array elements, as in
// Edit.HyperlinkFormat.Slot[csColor]. The resulting TOptionField points into that holder and must
// not outlive it.
#define OPT(path) [](TOptionsHolder& h) { return TOptionField(h.Opts.path); }
// The same for a member of the holder itself, outside Opts, such as PreviewZoom or
// ComplexCmdHotKeys[0].
#define HOLD(member) [](TOptionsHolder& h) { return TOptionField(h.member); }

// The bounds are inclusive and in the order TIniFile::ReadInteger takes them. With the 1, 10 and 3
// of SavePict_Digits, that method turns a stored 25 into 10 and a stored 0 into 1, and answers 3
// for text that is not a number. Being function-like, these macros expand only before a
// parenthesis, so a type with the same name is left alone.
#define INT(sec, name, lo, hi, def, field) {sec, name, T::Integer, lo, hi, def, nullptr, D::None, field}
// The 0 in the default's place is a filler: the real default depends on dyn and comes from
// OptionDefault, so code should ask that function and not read the row's Default.
#define INTD(sec, name, lo, hi, dyn, field) {sec, name, T::Integer, lo, hi, 0, nullptr, dyn, field}
// A set of bits in one number, for instance 0x25 = 32 + 4 + 1, bits 5, 2 and 0. It gets the full
// range because clamping a bit set to a bound would switch unrelated bits.
#define FLAGS(sec, name, def, field) {sec, name, T::Flags, kAnyMin, kAnyMax, def, nullptr, D::None, field}
// The default true or false is held as 1 or 0, the same form in which GetInt returns a bool field,
// so the two can be compared directly.
#define BOOL(sec, name, def, field) {sec, name, T::Bool, 0, 1, def, nullptr, D::None, field}
// Text rows put their default in DefaultText; the three zeros stand in for bounds and number and
// say nothing about the text, not even a length limit.
#define STR(sec, name, def, field) {sec, name, T::String, 0, 0, 0, def, D::None, field}
// For text whose default depends on the environment. UsrName and the Author of SaveAsWeb both use
// D::UserName and so start with the same name.
#define STRD(sec, name, dyn, field) {sec, name, T::String, 0, 0, 0, "", dyn, field}
// Has the same shape as STR; only the type tells a reader of the table that the field holds lines,
// as CSVNames does.
#define LINES(sec, name, def, field) {sec, name, T::Lines, 0, 0, 0, def, D::None, field}
// The default is written as narrow text even though the setting is wide, and OptionDefaultText
// returns it as an AnsiString, so converting it is left to the code that fills the field.
#define WSTR(sec, name, def, field) {sec, name, T::WideString, 0, 0, 0, def, D::None, field}
// Differs from STR in its type alone, which lets code that walks the table handle file and folder
// names apart from other text.
#define PATH(sec, name, def, field) {sec, name, T::Path, 0, 0, 0, def, D::None, field}
// A path whose default is put together at run time; InitDir uses it with D::DocumentsFolder.
#define PATHD(sec, name, dyn, field) {sec, name, T::Path, 0, 0, 0, "", dyn, field}
// Carries the number range 0 to 6 and the default 0 but no default text, so OptionDefaultText
// gives an empty text for it and OptionDefault gives 0.
#define FORMAT(sec, name, field) {sec, name, T::FormatName, 0, 6, 0, nullptr, D::None, field}
// For long texts, which may pack several items into one string: the default of FontHistory is
// three font names joined by "||".
#define LONG(sec, name, def, field) {sec, name, T::LongString, 0, 0, 0, def, D::None, field}
// Lists a key that the table cannot handle by itself. With no field function and no default text,
// the row just records that the key exists, and its zeros are not a usable range or default. The
// "Count" of a recently-used list is one: TFileList reads and writes it together with the names
// that belong to it.
#define CUSTOM(sec, name) {sec, name, T::Custom, 0, 0, 0, nullptr, D::None, nullptr}

// A row's identity is its section and name, so each pair has to stay unique, and renaming one cuts
// it off from values already stored. The section need not match the field's place: NewDoc_Index is
// stored under "General" but lives in Opts.Internal. Some bounds are tied to other code: the 30 of
// DocsToKeep equals TFileList::MaxEntries, and raising it alone would let lists grow past what
// SaveToStorage writes. A flag set with a dynamic default has no macro, so the "Flags" row of
// "View" is spelled out in full.
const TOptionKey kCatalogue[] = {
    // "Internal"
    INT("Internal", "RunCount", 0, kAnyMax, 0, OPT(Internal.RunCount)),
    CUSTOM("Internal", "LastRunVer"),
    FLAGS("Internal", "Flags", 0x139F0, OPT(Internal.Flags)),
    INT("Internal", "SectMan_PropCategories", 0, 255, 255, OPT(Internal.SectManPropCategories)),
    INT("Internal", "RevealCategories", 0, 255, 255, OPT(Internal.RevealCategories)),
    INT("Internal", "OpenDocDlgFilter", 1, 9, 8, OPT(Internal.OpenDocDlgFilter)),
    INT("Internal", "OpenPictDlgFilter", 1, 12, 11, OPT(Internal.OpenPictDlgFilter)),
    INT("Internal", "SavePictDlgFilter", 1, 7, 1, OPT(Internal.SavePictDlgFilter)),
    PATHD("Internal", "InitDir", D::DocumentsFolder, OPT(Internal.InitDir)),
    INT("Internal", "SavePict_Index", 1, kAnyMax, 1, OPT(Internal.SavePictIndex)),
    INT("Internal", "SavePict_Digits", 1, 10, 3, OPT(Internal.SavePictDigits)),
    STR("Internal", "SavePict_Template", "Picture%s.%s", OPT(Internal.SavePictTemplate)),
    STR("Internal", "InsSymbol_Font", "Symbol", OPT(Internal.InsertSymbol.Font)),
    INT("Internal", "InsSymbol_Symbol", 32, 65535, 32, OPT(Internal.InsertSymbol.Symbol)),
    INT("Internal", "LastFntScaleFactor", 1, 1000, 200, OPT(Internal.LastFntScaleFactor)),
    // Not stored until the Paste Special dialog has been used; the dialog
    // then takes its own default.
    INT("Internal", "PasteSpec_Fmt", kAnyMin, kAnyMax, OptionNotSet, OPT(Internal.PasteSpecFmt)),
    STR("Internal", "LastUsedDocTemplate", "", OPT(Internal.LastUsedDocTemplate)),
    STR("Internal", "PublisherKey", "", OPT(Internal.PublisherKey)),
    STR("Internal", "DownloadHost", "http://www.quorvane.example/", OPT(Internal.DownloadHost)),
    STR("Internal", "ImportStyles_LastUsedFile", "", OPT(Internal.ImportStylesLastUsedFile)),
    INT("Internal", "HiliteCol", kAnyMin, kAnyMax, 0x00FFFF, OPT(Internal.HiliteCol)),
    INT("Internal", "FontCol", kAnyMin, kAnyMax, 0x0000FF, OPT(Internal.FontCol)),
    INTD("Internal", "LastChkForUpd", 0, kAnyMax, D::Today, OPT(Internal.LastChkForUpd)),
    WSTR("Internal", "INDEX_Instr", "INDEX", OPT(Internal.IndexInstr)),
    INT("Internal", "OpenDlgPreview", 0, 3, 1, OPT(Internal.OpenDlgPreview)),
    INT("Internal", "TemplateDlgPreview", 0, 3, 2, OPT(Internal.TemplateDlgPreview)),
    INT("Internal", "OpenDlgSize", 0, 6226015, 4915275, OPT(Internal.OpenDlgSize)),
    STR("Internal", "LastFavSubfolder", "", OPT(Internal.LastFavSubfolder)),
    FORMAT("Internal", "SaveSelAs_DefDocFmt", OPT(Internal.SaveSelAsDefDocFmt)),
    INT("Internal", "DefBulList", 0, kAnyMax, 0, OPT(Internal.DefBulList)),
    INT("Internal", "DefNumList", 0, kAnyMax, 0, OPT(Internal.DefNumList)),
    INT("Internal", "DefOutlList", 0, kAnyMax, 0, OPT(Internal.DefOutlList)),
    PATH("Internal", "LastBulPic", "", OPT(Internal.LastBulPic)),
    CUSTOM("Internal", "NoteKind"),
    STR("Internal", "Ftn_CustomMarkFont", "Wingdings", OPT(Internal.FtnCustomMarkFont)),
    INT("Internal", "Ftn_CustMarkSymb", 32, 65535, 61569, OPT(Internal.FtnCustMarkSymb)),
    INT("Internal", "Ftn_CustomMarkLang", kAnyMin, kAnyMax, 0, OPT(Internal.FtnCustomMarkLang)),
    CUSTOM("Internal", "OptMsgs"),
    INT("Internal", "SideBySide_Zoom", 10, 500, 100, OPT(Internal.SideBySideZoom)),
    INT("Internal", "SideBySide_ZoomKind", 0, 4, 2, OPT(Internal.SideBySideZoomKind)),
    INT("Internal", "NavObjType", 0, 12, 4, OPT(Internal.NavObjType)),
    INT("Internal", "InsTableCols", 1, 63, 5, OPT(Internal.InsTableCols)),
    INT("Internal", "InsTableRows", 1, 16384, 5, OPT(Internal.InsTableRows)),
    INT("Internal", "SplitCellsCols", 1, 63, 2, OPT(Internal.SplitCellsCols)),
    INT("Internal", "SplitCellsRows", 1, 63, 1, OPT(Internal.SplitCellsRows)),
    INT("Internal", "TableToText_CellSep", 0, 255, 2, OPT(Internal.TableToTextCellSep)),
    INT("Internal", "WritingTarget", 10, 1000000, 500, OPT(Internal.WritingTarget)),
    INT("Internal", "WritingTargetType", 0, 2, 2, OPT(Internal.WritingTargetType)),
    STR("Internal", "HRProps", "{\\sp{\\sn fillColor}{\\sv 8421504}}{\\sp{\\sn alignHR}{\\sv 1}}",
        OPT(Internal.HRProps)),
    INT("Internal", "OpenDlg_ViewMode", 28713, 28718, 28715, OPT(Internal.OpenDlgViewMode)),

    // "Internal\TOC"
    BOOL("Internal\\TOC", "PageNum", true, OPT(Internal.Toc.PageNum)),
    BOOL("Internal\\TOC", "RightAlign", true, OPT(Internal.Toc.RightAlign)),
    INT("Internal\\TOC", "TabLeader", -1, 3, 1, OPT(Internal.Toc.TabLeader)),
    INT("Internal\\TOC", "Levels", 1, 9, 3, OPT(Internal.Toc.Levels)),
    BOOL("Internal\\TOC", "ShowTitle", true, OPT(Internal.Toc.ShowTitle)),
    WSTR("Internal\\TOC", "TitleW", "Table Of Contents", OPT(Internal.Toc.Title)),
    STR("Internal\\TOC", "Template", "", OPT(Internal.Toc.Template)),

    // "Internal\Envelopes"
    PATH("Internal\\Envelopes", "LastAddrBook", "", OPT(Internal.Envelopes.LastAddrBook)),
    STR("Internal\\Envelopes", "LastAddr", "", OPT(Internal.Envelopes.LastAddr)),
    LINES("Internal\\Envelopes", "CSVNames", "", OPT(Internal.Envelopes.CsvNames)),
    STR("Internal\\Envelopes", "CSVTemplate", "", OPT(Internal.Envelopes.CsvTemplate)),
    BOOL("Internal\\Envelopes", "OmitRetAddr", false, OPT(Internal.Envelopes.OmitRetAddr)),
    STR("Internal\\Envelopes", "RetAddr", "", OPT(Internal.Envelopes.RetAddr)),
    INT("Internal\\Envelopes", "Width", 1440, 31680, 9360, OPT(Internal.Envelopes.Width)),
    INT("Internal\\Envelopes", "Height", 1440, 31680, 5220, OPT(Internal.Envelopes.Height)),
    INT("Internal\\Envelopes", "DA_Left", 0, 8000, 4000, OPT(Internal.Envelopes.DeliveryLeft)),
    INT("Internal\\Envelopes", "DA_Top", 4000, 8000, 5000, OPT(Internal.Envelopes.DeliveryTop)),
    INT("Internal\\Envelopes", "RA_Left", 0, 8000, 1000, OPT(Internal.Envelopes.ReturnLeft)),
    INT("Internal\\Envelopes", "RA_Top", 0, 2000, 1000, OPT(Internal.Envelopes.ReturnTop)),
    INT("Internal\\Envelopes", "FeedMethod", 0, 5, 5, OPT(Internal.Envelopes.FeedMethod)),
    BOOL("Internal\\Envelopes", "FeedFace", false, OPT(Internal.Envelopes.FeedFace)),
    LONG("Internal\\Envelopes", "AddrFont", "", OPT(Internal.Envelopes.AddrFont)),

    // "Internal\MainWnd": "State" and the position keys of the screen size.
    CUSTOM("Internal\\MainWnd", "State"),
    CUSTOM("Internal\\MainWnd", "x"),
    CUSTOM("Internal\\MainWnd", "y"),
    CUSTOM("Internal\\MainWnd", "cx"),
    CUSTOM("Internal\\MainWnd", "cy"),

    // "Internal\FindReplace"
    INT("Internal\\FindReplace", "x", kAnyMin, kAnyMax, OptionNotSet, OPT(Internal.FindReplace.X)),
    INT("Internal\\FindReplace", "y", kAnyMin, kAnyMax, OptionNotSet, OPT(Internal.FindReplace.Y)),
    INT("Internal\\FindReplace", "Size", 0, 1, 0, OPT(Internal.FindReplace.Size)),
    CUSTOM("Internal\\FindReplace", "StringsToFindW"),
    CUSTOM("Internal\\FindReplace", "StringsToReplaceW"),
    INT("Internal\\FindReplace", "FindTextFlags", 0, 255, 0, OPT(Internal.FindReplace.FindTextFlags)),

    // "NewDocParams"
    BOOL("NewDocParams", "Maximize", true, OPT(Internal.NewDocMaximize)),
    INT("NewDocParams", "ViewMode", 0, 2, 0, OPT(Internal.NewDocViewMode)),

    // "Preview"
    INT("Preview", "ZoomFactor", 10, 500, 100, HOLD(PreviewZoom)),
    INT("Preview", "ZoomKind", 0, 4, 4, HOLD(PreviewZoomKind)),
    BOOL("Preview", "Ruler", false, HOLD(PreviewBars.Ruler)),
    BOOL("Preview", "VerRuler", false, HOLD(PreviewBars.VerRuler)),
    INT("Preview", "ScrollBars", 0, 3, 2, HOLD(PreviewBars.ScrollBars)),
    BOOL("Preview", "StatusBar", true, HOLD(PreviewBars.StatusBar)),
    INT("Preview", "MouseMode", 0, 6, 3, HOLD(PreviewBars.MouseMode)),

    // Long strings in sections of their own, lines kept as "||".
    LONG("", "FontHistory", "Arial||Times New Roman||Verdana", HOLD(FontHistory)),
    LONG("", "FavSymbols", "", HOLD(FavSymbols)),

    // "General"
    LONG("General", "ComplexCmdHotKeys0", "", HOLD(ComplexCmdHotKeys[0])),
    LONG("General", "ComplexCmdHotKeys1", "", HOLD(ComplexCmdHotKeys[1])),
    LONG("General", "ComplexCmdHotKeys2", "", HOLD(ComplexCmdHotKeys[2])),
    LONG("General", "ComplexCmdHotKeys3", "", HOLD(ComplexCmdHotKeys[3])),
    LONG("General", "SymbolHotKeys", "", HOLD(SymbolHotKeys)),
    FLAGS("General", "Flags", 0x25, OPT(General.Flags)),
    INT("General", "NewDoc_Index", 1, 99, 1, OPT(Internal.NewDocIndex)),
    INT("General", "DocsToKeep", 0, 30, 10, OPT(General.DocsToKeep)),
    INTD("General", "Measurements", 0, 4, D::Measurement, OPT(General.Measurements)),
    CUSTOM("General", "FontSizes"),
    STRD("General", "UsrName", D::UserName, OPT(General.UsrName)),

    // "DefDocTemplates"
    FORMAT("DefDocTemplates", "DefDocFmt", OPT(General.DefDocTemplates.DefDocFmt)),
    STR("DefDocTemplates", "Template_RTF", "Normal.rtf", OPT(General.DefDocTemplates.TemplateRtf)),
    STR("DefDocTemplates", "Template_DOC", "Normal.rtf", OPT(General.DefDocTemplates.TemplateDoc)),
    STR("DefDocTemplates", "Template_DOCX", "Normal.rtf", OPT(General.DefDocTemplates.TemplateDocx)),
    STR("DefDocTemplates", "Template_COD", "Normal.rtf", OPT(General.DefDocTemplates.TemplateCod)),
    STR("DefDocTemplates", "Template_TXT", "Plain.rtf", OPT(General.DefDocTemplates.TemplateTxt)),

    // The recently-used lists: "Count", "A", "B", ... and "Locked".
    CUSTOM("RecentDocs", "Count"),
    CUSTOM("OpenDoc_Files", "Count"),
    CUSTOM("SaveDocAs_Files", "Count"),
    CUSTOM("InsertDoc_Files", "Count"),
    CUSTOM("InsertPicture_Folders", "Count"),
    CUSTOM("InsertPicture_Files", "Count"),

    // "View"
    {"View", "Flags", T::Flags, kAnyMin, kAnyMax, 0, nullptr, D::ViewFlags, OPT(View.Flags)},
    INT("View", "SpecSymbTypesEx", 0, 255, 255, OPT(View.SpecSymbTypes)),
    INT("View", "FldShading", 0, 2, 2, OPT(View.FldShading)),
    INT("View", "Toolbars", 0, 2, 1, OPT(View.Toolbars)),
    INT("View", "ToolbarStyle", 0, 1, 0, OPT(View.ToolbarStyle)),
    INT("View", "ToolbarAlign", 0, 2, 0, OPT(View.ToolbarAlign)),
    BOOL("View", "DocBar", true, OPT(View.DocBar)),
    INT("View", "DocBarAlign", 0, 4, 2, OPT(View.DocBarAlign)),
    INTD("View", "DocBarWidth", 60, 0, D::DocBarWidth, OPT(View.DocBarWidth)),
    INT("View", "DocBarRows", 1, 5, 1, OPT(View.DocBarRows)),
    INTD("View", "SBarPanels3", kAnyMin, kAnyMax, D::StatusBarPanels, OPT(View.SBarPanels)),
    BOOL("View", "ControlBoard", true, OPT(View.ControlBoard)),
    INT("View", "ControlBoardAlign", 0, 5, 3, OPT(View.ControlBoardAlign)),
    INT("View", "ControlBoardWidthEx", 0, kAnyMax, 0, OPT(View.ControlBoardWidth)),
    INT("View", "ControlBoardTab", 0, 10, 0, OPT(View.ControlBoardTab)),
    INT("View", "DisabledControlBoardTabs", 0, kAnyMax, 0, OPT(View.DisabledControlBoardTabs)),
    INT("View", "DocMap_Lvls", 0, 8, 8, OPT(View.DocMapLevels)),
    INT("View", "DocMap_FntSize", 0, 4, 2, OPT(View.DocMapFontSize)),
    INT("View", "LstMan_ShowLists", 0, 3, 3, OPT(View.LstManShowLists)),
    INT("View", "FS_GUI", 0, kAnyMax, 128, OPT(View.FullScreenGui)),
    INT("View", "DefZoom", -4, 500, 0, OPT(View.DefZoom)),
    INT("View", "Spotlight", 0, kAnyMax, 201, OPT(View.Spotlight)),
    INTD("View", "SpotlightH", 0, kAnyMax, D::SpotlightHeight, OPT(View.SpotlightHeight)),
    BOOL("View", "Ruler", false, HOLD(ViewBars.Ruler)),
    BOOL("View", "VerRuler", false, HOLD(ViewBars.VerRuler)),
    INT("View", "ScrollBars", 0, 3, 3, HOLD(ViewBars.ScrollBars)),
    BOOL("View", "StatusBar", true, HOLD(ViewBars.StatusBar)),
    CUSTOM("View", "MouseMode"),

    // "Edit"
    FLAGS("Edit", "Flags", 0x2095BF, OPT(Edit.Flags)),
    INT("Edit", "HLinkULine", kAnyMin, kAnyMax, 1, OPT(Edit.HyperlinkFormat.Slot[csUnderline])),
    INT("Edit", "HLinkColor", kAnyMin, kAnyMax, 0xFF0000, OPT(Edit.HyperlinkFormat.Slot[csColor])),
    INT("Edit", "ZarizAraz_SuggAddedLength", 1, 20, 2, OPT(Edit.ZarizArazSuggAddedLength)),

    // "LoadSave"
    FLAGS("LoadSave", "Flags", 0x1AB3, OPT(LoadSave.Flags)),
    CUSTOM("LoadSave", "BackupFolder"),
    INT("LoadSave", "Backup_MaxFiles", 0, 9, 5, OPT(LoadSave.BackupMaxFiles)),
    INT("LoadSave", "Backup_MinDiff", 0, 16, 2, OPT(LoadSave.BackupMinDiff)),
    INT("LoadSave", "Backup_MaxAmount", 1, kAnyMax, 100, OPT(LoadSave.BackupMaxAmount)),
    INT("LoadSave", "AutoSave", 0, 120, 3, OPT(LoadSave.AutoSave)),
    STR("LoadSave", "DocsToReload", "", OPT(LoadSave.DocsToReload)),
    PATH("LoadSave", "ReloadDoc_ToActivate", "", OPT(LoadSave.ReloadDocToActivate)),
    CUSTOM("LoadSave", "DocFolder"),
    INT("LoadSave", "ReuseEncPass", 0, 3, 0, OPT(LoadSave.ReuseEncPass)),
    INT("LoadSave", "EbookMargUnit", 0, 5, 2, OPT(LoadSave.EbookMargUnit)),
    STR("LoadSave", "EbookMargL", "0.5", OPT(LoadSave.EbookMargL)),
    STR("LoadSave", "EbookMargR", "0.5", OPT(LoadSave.EbookMargR)),
    STR("LoadSave", "EbookMargT", "0.5", OPT(LoadSave.EbookMargT)),
    STR("LoadSave", "EbookMargB", "0.5", OPT(LoadSave.EbookMargB)),
    INT("LoadSave", "EbookFntSave", 0, 2, 1, OPT(LoadSave.EbookFntSave)),
    STR("LoadSave", "EbookFntEmbedEx", "", OPT(LoadSave.EbookFntEmbed)),
    BOOL("LoadSave", "EbookForceManualLists", false, OPT(LoadSave.EbookForceManualLists)),
    BOOL("LoadSave", "Ebook300KB", true, OPT(LoadSave.Ebook300KB)),
    STR("LoadSave", "kindlegen_cmdline", "", OPT(LoadSave.KindlegenCmdLine)),
    STR("LoadSave", "Ebook_LastSavedDoc", "", OPT(LoadSave.EbookLastSavedDoc)),
    STR("LoadSave", "BatConv_DestFmt", "", OPT(LoadSave.BatConvDestFmt)),

    // "Print"
    FLAGS("Print", "Flags", 5, OPT(Print.Flags)),
    STR("Print", "PrnDuplexInfoEx", "", OPT(Print.PrnDuplexInfo)),
    INT("Print", "BookletSize", 4, kAnyMax, kAnyMax, OPT(Print.BookletSize)),

    // "PageNum"
    INT("PageNum", "PageNumPos", 0, 1, 1, OPT(PageNumPos)),
    INT("PageNum", "PageNumAlign", 0, 4, 2, OPT(PageNumAlign)),
    BOOL("PageNum", "1stPage", true, OPT(PageNumFirstPage)),

    // "ColorScheme"
    STR("ColorScheme", "Colors2", "", OPT(ColorSchemeText)),
    BOOL("ColorScheme", "SmrtClrs", true, OPT(SmartColors)),
    CUSTOM("ColorScheme", "ColPal"),
    INT("ColorScheme", "MoreCols", 0, 0xFFFFFF, 0xFFFFFF, OPT(MoreColors)),
    CUSTOM("ColorScheme", "ColDlg_CustCols"),
    CUSTOM("ColorScheme\\UsrSchemes2", "Count"),

    // "Spellcheck"
    INT("Spellcheck", "Flags2", 0, 65535, 0x01F0, OPT(SpellFlags)),

    // "Autocorrect"
    FLAGS("Autocorrect", "Flags", 0x1BFF, OPT(AutocorrectFlags)),
    CUSTOM("Autocorrect", "FileExts"),

    // "SaveAsWeb"
    STR("SaveAsWeb", "KWrds", "", OPT(SaveAsWeb.Keywords)),
    STRD("SaveAsWeb", "Author", D::UserName, OPT(SaveAsWeb.Author)),
    BOOL("SaveAsWeb", "SepFldr", true, OPT(SaveAsWeb.SepFolder)),
    INT("SaveAsWeb", "BkClr", kAnyMin, kAnyMax, OptionNotSet, OPT(SaveAsWeb.BackColor)),
    PATH("SaveAsWeb", "BkImg", "", OPT(SaveAsWeb.BackImage)),

    // "ClipLib"
    FLAGS("ClipLib", "Flags", 3, OPT(ClipLib.Flags)),
    PATH("ClipLib", "RecentClip", "", OPT(ClipLib.RecentClip)),
    STR("ClipLib", "AddTextClip_RecentFolder", "", OPT(ClipLib.AddTextClipRecentFolder)),
    STR("ClipLib", "AddGraphicClip_RecentFolder", "Images", OPT(ClipLib.AddGraphicClipRecentFolder)),

    // "DateTime" and its numbered sections.
    INT("DateTime", "LastUsedDateTimeCaseFormat", 0, 4, 0, OPT(DateTime.LastUsedCaseFormat)),
    BOOL("DateTime", "UpdDtTm", false, OPT(DateTime.UpdateDateTime)),
    CUSTOM("DateTime", "Count"),

    // The list gallery, an RTF document in a long string of its own.
    CUSTOM("", "ListGallery"),

    // "OverusedWords"
    FLAGS("OverusedWords", "Flags", 0x5B, OPT(OverusedWords.Flags)),
    CUSTOM("OverusedWords", "x"),
    CUSTOM("OverusedWords", "y"),
    INT("OverusedWords", "MinDistance", 1, 500, 15, OPT(OverusedWords.MinDistance)),
    INT("OverusedWords", "SentSize", 2, 500, 25, OPT(OverusedWords.SentSize)),
    CUSTOM("OverusedWords", "LangCustomData"),

    // Packed per-document lists in the root.
    CUSTOM("", "WritingData"),
    CUSTOM("", "EbookMeta"),
};

}  // namespace

// Reads through a pointer of the field's exact type, because reading a one-byte field as an
// Integer would take in its neighbours. The sign follows the kind: a byte of 0xFF comes back as -1
// from fInt8 and as 255 from fUInt8. Kinds that are not numbers give 0, which cannot be told from
// a stored 0.
Integer TOptionField::GetInt() const {
    switch (kind_) {
        case fInt8: return *static_cast<signed char*>(ptr_);
        case fUInt8: return *static_cast<Byte*>(ptr_);
        case fUInt16: return *static_cast<Word*>(ptr_);
        case fInt32: return *static_cast<Integer*>(ptr_);
        case fBool: return *static_cast<bool*>(ptr_) ? 1 : 0;
        default: return 0;
    }
}

// Const because it changes the field pointed to and not this object. No range is checked: a value
// too large for the field loses its upper bits, so 300 put into an fUInt8 field becomes 44. The
// caller has to apply the row's bounds first.
void TOptionField::SetInt(Integer value) const {
    switch (kind_) {
        case fInt8: *static_cast<signed char*>(ptr_) = static_cast<signed char>(value); break;
        case fUInt8: *static_cast<Byte*>(ptr_) = static_cast<Byte>(value); break;
        case fUInt16: *static_cast<Word*>(ptr_) = static_cast<Word>(value); break;
        case fInt32: *static_cast<Integer*>(ptr_) = value; break;
        // Any value other than 0 counts as true, so 2 is later read back as 1.
        case fBool: *static_cast<bool*>(ptr_) = value != 0; break;
        // Kinds that are not numbers are left unchanged, without any sign to the caller.
        default: break;
    }
}


// The span refers to the static table itself, so it and pointers to its rows stay valid while the
// program runs.
std::span<const TOptionKey> OptionCatalogue() { return kCatalogue; }

// A plain scan from the top, returning the first match, or null when the pair is not listed. The
// comparison is exact, whereas TIniFile ignores case in names: "general" would open the ini
// section "General" but finds no row here.
const TOptionKey* FindOptionKey(const AnsiString& section, const AnsiString& name) {
    for (const TOptionKey& key : kCatalogue) {
        if (section == key.Section && name == key.Name) return &key;
    }
    return nullptr;
}

// The default for number, flag and bool rows. Dynamic values are worked out afresh on every call,
// so they follow later changes to Env.
Integer OptionDefault(const TOptionKey& key, const TOptionsHolder& holder) {
    const TOptionsEnvironment& env = holder.Env;
    switch (key.Dynamic) {
        case D::Today: return env.Today;
        // The metric system gives 0 and any other 1, both within the row's range of 0 to 4.
        case D::Measurement: return env.MetricMeasurement ? 0 : 1;
        // A quarter of the screen's width, but at most 170: a width of 1920 gives 170, as its
        // quarter is 480, while 640 gives 160. The limit takes effect from 680 on.
        case D::DocBarWidth: return std::min(170, env.ScreenWidth / 4);
        // ScaleByDpi is a member of Env that may be unset; the height then stays at 72 unscaled.
        case D::SpotlightHeight: return env.ScaleByDpi ? env.ScaleByDpi(72) : 72;
        // Tests the screen's proportions in tenths by whole-number division, so the ratio has to
        // reach 1.5 to pass. 1920 x 1080 gives 17 and selects 0x3326; 1280 x 1024 gives 12 and
        // selects 0x2326. The two sets differ in the bit 0x1000 alone. A height of 0 is raised to
        // 1 to avoid dividing by zero.
        case D::ViewFlags: return env.ScreenWidth * 10 / std::max(1, env.ScreenHeight) > 14 ? 0x3326 : 0x2326;
        case D::StatusBarPanels: return env.DefaultStatusBarPanels;
        // Also reached by rows with a dynamic text, which get the filler 0 of their row; their
        // default has to be asked for through OptionDefaultText.
        default: return key.Default;
    }
}

// The counterpart of OptionDefault for text rows. The row's type is not checked, so the caller has
// to choose the function that fits it.
AnsiString OptionDefaultText(const TOptionKey& key, const TOptionsHolder& holder) {
    switch (key.Dynamic) {
        // Nothing is put between DataFolder and "Documents", so DataFolder must already end in a
        // delimiter; the result ends in one too.
        case D::DocumentsFolder: return holder.Env.DataFolder + "Documents" + PathDelim;
        case D::UserName: return holder.Env.UserName;
        // Number rows hold a null DefaultText, and a string must not be built from a null pointer,
        // so null becomes an empty text.
        default: return key.DefaultText != nullptr ? key.DefaultText : "";
    }
}

// Use this in place of the row's Max, which for DocBarWidth is a filler of 0, below its own
// minimum of 60. The computed limit is a third of the screen's width, 640 for 1920, and never less
// than 60, so the range cannot turn inside out: a width of 150 would give 50 and is raised to 60.
// OptionDefault's value for that row, at most a quarter of the width, stays within this limit.
Integer OptionMaximum(const TOptionKey& key, const TOptionsHolder& holder) {
    if (key.Dynamic == D::DocBarWidth) return std::max(60, holder.Env.ScreenWidth / 3);
    return key.Max;
}
