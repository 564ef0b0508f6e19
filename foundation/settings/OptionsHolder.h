#pragma once
// The options holder: picks the settings store from the command line and
// portable mode, reads every section into the options record at start-up,
// writes them all back at shutdown, and keeps the option objects that are
// not plain values (font sizes, palette, optional-message answers, ...).

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/settings/FileList.h"
#include "foundation/system/Memory.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/PackedDocLists.h"
#include "foundation/settings/SettingsStorage.h"

// The facts about the running program that loading and saving depend on.
// System() gathers them from the platform; tests set their own.
struct TOptionsEnvironment {
    Integer ScreenWidth = 1280;
    Integer ScreenHeight = 1024;
    Integer ScreenPixelsPerInch = 96;
    bool PortableMode = false;
    AnsiString DataFolder;  // ends with the path delimiter
    AnsiString UserName;
    bool MetricMeasurement = true;
    Integer Today = 0;      // day index of today
    Integer DefaultStatusBarPanels = 0x7C075;
    AnsiString TemplatesFolder;  // ends with the path delimiter
    // Scales a value set in code to the screen (identity at 96 dpi).
    std::function<Integer(Integer)> ScaleByDpi;
    // Switches of the command line by number, and their values.
    std::function<bool(int)> HasSwitch;
    std::function<AnsiString(int, const AnsiString&)> SwitchValue;
    // Shows an error message to the user.
    std::function<void(const AnsiString&)> ShowError;

    static TOptionsEnvironment System();
};

// Ruler, vertical ruler, scroll bars (0 none, 1 horizontal, 2 vertical,
// 3 both), status bar and mouse mode of a view.
struct TViewBars {
    bool Ruler = false;
    bool VerRuler = false;
    Byte ScrollBars = 0;
    bool StatusBar = false;
    Byte MouseMode = 0;
};

class TOptionsHolder {
public:
    static constexpr Integer RunningVersion = 40002002;
    static constexpr const char* RootPath = "\\Software\\Quorvane Word Processor\\";

    // State bits.
    static constexpr Byte stSaving = 0x01;
    static constexpr Byte stSavingToIni = 0x02;

    // Loads into and saves from `target` (the program's holder uses the
    // global Options).
    TOptionsHolder(TOptions& target, TOptionsEnvironment environment);
    ~TOptionsHolder();
    TOptionsHolder(const TOptionsHolder&) = delete;
    TOptionsHolder& operator=(const TOptionsHolder&) = delete;

    TOptions& Opts;
    TOptionsEnvironment Env;
    Byte State = 0;
    // The list gallery read in this run as the setting "ListGallery" keeps
    // it; unset (or empty) while no gallery was read, and the stored text
    // is then written back unchanged.
    std::function<AnsiString()> ListGalleryText;
    // Run at the end of every save with its store: the layers above keep
    // their own data there (the autocorrect lists, the hyphenated words).
    std::vector<std::function<void(TSettingsStorage&)>> Savers;
    // Whether this save carries every setting over to another store (an
    // ini file, or the run that only transfers the settings): data a run
    // did not touch is then copied too.
    bool TransferringAll() const;

    // The store to load from, created on the first call; every call sets its
    // prefix to the root path.
    TSettingsStorage& GetStorage();
    // The version that last saved the settings ("Internal" "LastRunVer"),
    // 0 when none; LoadAll uses it for the version adjustments.
    Integer ReadLastRunVersion();
    void LoadAll();
    // Saves to the store the command line and portable mode choose. A run
    // that loaded nothing ("dls", or an "lsi" file that was missing) holds
    // only defaults and replaces no stored settings: it saves only to a
    // target named by "ssi" or "ssr", or to the ini file of a portable copy
    // that has none yet. Returns an empty text, or the message that tells
    // why the settings could not be saved (the caller shows it).
    AnsiString SaveAll();
    void SaveToRegistry();
    AnsiString SaveToIniFile(const AnsiString& fileName);
    void SaveToStorage(TSettingsStorage& store);
    // Puts changed options to work (after the Options dialog): the scheme's
    // palette loaded, the recently used lists trimmed to "DocsToKeep",
    // then OnApplyOptions, through which the layers above lay out and
    // refresh what the options show (windows, bars, timers).
    void ApplyOptions();
    std::function<void()> OnApplyOptions;

    // The active document's split view: unset (or empty) when it shows one
    // pane, else whether its panes stand side by side. Given by the shell.
    std::function<std::optional<bool>()> ActiveSplitView;
    // Copies the orientation of the active document's two panes into the
    // view flag vfSplitSideBySide; nothing while it shows one pane.
    void SaveSplitViewFlag();

    // The favourite fonts of "FontHistory", and the list made the stored one
    // (sorted, duplicates and blanks left out). Loading and applying the
    // options hand them to the font manager, whose font lists start with
    // them.
    std::vector<AnsiString> FavouriteFonts() const;
    void SetFavouriteFonts(const std::vector<AnsiString>& names);

    // The ini file that "lsi", "ssi" and portable mode use.
    AnsiString SettingsFileName() const;
    // False when this run loaded nothing (no store, or a missing ini file).
    bool SettingsLoaded() const { return settingsLoaded_; }

    Integer LastRunVersion = 0;
    AnsiString BackupFolder;
    Integer PreviewZoom = 100;
    Byte PreviewZoomKind = 4;
    TViewBars ViewBars;
    TViewBars PreviewBars;
    // Makes the print preview's bars (preview) or the other views' the
    // current ones. The bars current until now keep `mouseMode` (the
    // documents' tool); when the current ones change and the tool they
    // keep differs, `switchMouseMode` is run with theirs (the layers above
    // run the mouse-tool command 700 + mode).
    void SetViewBars(bool preview, Byte mouseMode, const std::function<void(Byte)>& switchMouseMode);
    // The bars made current last (the other views' until SetViewBars).
    TViewBars& CurrentViewBars() { return previewBarsCurrent_ ? PreviewBars : ViewBars; }
    // The favourite fonts as stored: names sorted without regard to case,
    // "||" between them.
    AnsiString FontHistory;
    AnsiString FavSymbols;   // lines of font name, tab, character code
    TMemory OptionalAnswers;
    std::vector<Integer> FontSizes;
    std::vector<LongWord> Palette;  // the automatic colour first
    LongWord CustomColors[16] = {};
    std::vector<std::pair<AnsiString, AnsiString>> UserSchemes;  // name, data
    std::vector<AnsiString> FileExts;    // sorted
    std::vector<AnsiString> WebDomains;  // sorted
    std::vector<Byte> LangCustomData;    // as read, while never unpacked
    // The document dispatcher's recently used lists (the dispatcher reaches
    // them as TDocDispatcher::RecentDocuments and so on).
    TFileList RecentDocs{TFileList::fkFiles};
    TFileList OpenDocFolders{TFileList::fkFolders};
    TFileList SaveDocAsFolders{TFileList::fkFolders};
    TFileList InsertDocFiles{TFileList::fkFiles};
    TFileList InsertPictureFolders{TFileList::fkFolders};
    TFileList InsertPictureFiles{TFileList::fkFiles};
    std::vector<TWritingDataEntry> WritingData;
    std::vector<TEbookMetaEntry> EbookMeta;
    // The hot keys given to commands in place of their default ones, as
    // the hot-key manager keeps them ("HotKeyOverridesEx" in "General").
    std::vector<Byte> HotKeyOverrides;
    // The keys of values (font, size, font colour, highlight) and of
    // symbols, lines joined by "||" ("ComplexCmdHotKeys0" to "3" and
    // "SymbolHotKeys" in "General").
    AnsiString ComplexCmdHotKeys[4];
    AnsiString SymbolHotKeys;
    // The stored toolbar records ("Internal" "Toolbars" for the tool
    // bands, "ToolbarsClassic"), kept as they are; the toolbar manager
    // reads and writes them.
    std::vector<Byte> ToolbarBlocks[2];

    static const std::vector<Integer>& DefaultFontSizes();
    // The sizes of the font-size box in half-points, ascending: the user's
    // list (Font Sizes in the options), the default one while it is empty.
    // The size steps of the document go from one to the next.
    const std::vector<Integer>& FontSizeList() const;
    static const std::vector<LongWord>& DefaultPalette();
    static const char* DefaultFileExts();

private:
    void LoadSection(TSettingsStorage& store, const char* section);
    void SaveSection(TSettingsStorage& store, const char* section);
    void LoadInternal(TSettingsStorage& store);
    void LoadMainWindow(TSettingsStorage& store);
    void SaveMainWindow(TSettingsStorage& store);
    void LoadFindReplace(TSettingsStorage& store);
    void SaveFindReplace(TSettingsStorage& store);
    void LoadGeneral(TSettingsStorage& store);
    void LoadView(TSettingsStorage& store);
    void LoadLoadSave(TSettingsStorage& store);
    void LoadColorScheme(TSettingsStorage& store);
    void SaveColorScheme(TSettingsStorage& store);
    void LoadUserSchemes(TSettingsStorage& store);
    void SaveUserSchemes(TSettingsStorage& store);
    void LoadDateTime(TSettingsStorage& store);
    void SaveDateTime(TSettingsStorage& store);
    void LoadOverusedWords(TSettingsStorage& store);
    void SaveOverusedWords(TSettingsStorage& store);
    void LoadPackedLists(TSettingsStorage& store);
    void SavePackedLists(TSettingsStorage& store);
    bool DocumentGone(const AnsiString& path) const;
    void LoadLongStringBelow(TSettingsStorage& store, const char* section, const char* name, AnsiString& text,
                             const AnsiString& def);
    void SaveLongStringBelow(TSettingsStorage& store, const char* section, const char* name, const AnsiString& text);

    std::unique_ptr<TSettingsStorage> storage_;
    bool settingsLoaded_ = false;
    bool previewBarsCurrent_ = false;
    Integer runCountRead_ = 0;
    Byte stateRead_ = 2;
};

// The program's options holder, loading into and saving from Options.
TOptionsHolder& GetOptionsHolder();

// The file of the default table layout, in the data folder.
AnsiString GetDefaultTableFileName(const TOptionsEnvironment& env);
// "DocFolder" (created when missing) when documents are to be saved there,
// else the current folder.
AnsiString GetDefaultDocFolder(const TOptions& options);
// The ini file name taken in the data folder when it names no folder.
AnsiString ResolveDataFileName(const TOptionsEnvironment& env, const AnsiString& fileName);
// "_" + screen width + "x" + screen height.
AnsiString GetScreenSizeSuffix(const TOptionsEnvironment& env);
// "ToolbarAlign", but 0 with the classic toolbar style.
Integer GetToolBandAlign(const TOptions& options);
// Keeps the first Control Board page when every page is switched off.
void EnsureControlBoardTabEnabled(Integer& disabledMask);
// The Control Board's pages are numbered in memory by their place on the
// board and in the settings by ids of their own ("ControlBoardTab",
// "DisabledControlBoardTabs"): the page whose stored id is id (255 when
// none), a page's stored id, and a set of pages (bit n for page or id n)
// in either numbering.
Byte ControlBoardTabToPage(Integer id);
Integer ControlBoardPageToTab(Integer page);
Integer ControlBoardPagesFromStored(Integer stored);
Integer ControlBoardPagesToStored(Integer pages);
