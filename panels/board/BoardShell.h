#pragma once
// What the Control Board needs of the layers above it (the command manager,
// the main window); the shell sets these when it makes its main window,
// so the board and its pages never include the shell or the commands.
// Unset entries do nothing (tests of a lone board).

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gui/WinTypes.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"

class TAutoList;
class TBoardCommandBar;
class TDoc;
struct TCharFormat;
class TWinControl;
struct TFormatBrush;
struct TListPreviewMetrics;
struct TListPreviewSource;
struct TParFormat;
struct TPageParams;

struct TBoardShell {
    // Runs a command through the command manager.
    std::function<void(Integer id)> Execute;
    // Whether the command is enabled now.
    std::function<bool(Integer id)> IsEnabled;
    // The main window's next idle pass refreshes menus, bars and the board.
    std::function<void()> RequestUIUpdate;
    // The board's width changed by a drag: the main window lays out again.
    std::function<void()> ArrangeMainWindow;
    // Shows a menu of the program's resources (the board's "CBOARD", the
    // map's "DOCMAP") at a screen point and runs the chosen command.
    std::function<void(const char* menu, POINT screen)> ShowMenu;
    // A key pressed on a page that the page did not take: runs the hot
    // key's command; true when the key had one.
    std::function<bool(WPARAM key)> HotKey;
    // The active document, or nullptr.
    std::function<TDoc*()> ActiveDoc;
    // The open documents in their order, and those selected together on
    // the document bar (never exactly one).
    std::function<std::vector<TDoc*>()> OpenDocuments;
    std::function<std::vector<TDoc*>()> SelectedDocuments;
    // Runs a section dialog's command (page settings, columns, notes) for the
    // caret's section alone; the page settings open on dialogPage (-1: the
    // page shown last).
    std::function<void(Integer id, int dialogPage)> ExecuteForSection;
    // The Line Numbers dialog on the line numbering of a page record; true
    // on OK, the record then holding the choice.
    std::function<bool(TPageParams& params)> EditLineNumbers;
    // Shows a laid-out document's pages in a window of their own, modally.
    std::function<void(TDoc& doc)> PreviewDocument;
    // What the Format Brush carries while it is on, else nullptr; putting
    // the format palette's format (1..) into it.
    std::function<const TFormatBrush*()> ActiveFormatBrush;
    std::function<void(Integer index)> LoadPaletteFormat;
    // Draws a miniature of the document's list into rect of dc on back,
    // fitted, no level highlighted, with the names of the styles tied to
    // its levels (the preview of the list dialogs); metrics (may be
    // nullptr) tell whether a full preview is worth showing and its size.
    std::function<void(const TAutoList& list, const TDoc& doc, HDC dc, const RECT& rect, COLORREF back,
                       TListPreviewMetrics* metrics)>
        DrawListPreview;
    // Adds a control whose item previews get the main window's "Full
    // preview" button, and removes it again.
    std::function<void(const TListPreviewSource& source)> RegisterListPreviewSource;
    std::function<void(TWinControl* control)> UnregisterListPreviewSource;
    // Edits part fp* of the find (box 0) or replace (1) format pattern in
    // its dialog (the Find page's format bars).
    std::function<void(Byte box, int part)> EditFindFormat;
    // The font and paragraph format dialogs on a change record of doc and
    // the language chooser (the Reveal page's format links); true on OK,
    // the record or language then holding the choice.
    std::function<bool(TDoc& doc, TCharFormat& format)> EditCharFormat;
    std::function<bool(TDoc& doc, TParFormat& format)> EditParFormat;
    std::function<bool(Integer& language)> ChooseLanguage;
    // The style editor on the document's style (one undoable step on OK);
    // deleting styles by display name (with their derived styles, one
    // step, without asking).
    std::function<void(TDoc& doc, Integer style)> EditStyle;
    std::function<void(TDoc& doc, const std::vector<AnsiString>& names)> DeleteStyles;
    // The document's style takes the defined attributes of the formats
    // (either may be nullptr), in one undoable step.
    std::function<void(TDoc& doc, Integer style, const TCharFormat* chars, const TParFormat* pars)> SetStyleFormats;
    // Whether an installed spellchecker serves the language (the Reveal
    // page marks such languages).
    std::function<bool(Integer language)> HasSpellchecker;
    // Makes a bar of commands (the board parents and places it).
    std::function<std::unique_ptr<TBoardCommandBar>()> MakeCommandBar;
    // The size and spacing in pixels of the buttons those bars make, which
    // the board's minimum width is made of; unset, 24 and 2 scaled.
    std::function<std::pair<int, int>()> BarButtonMetrics;
    // Page p is about to show: what it takes over goes (the floating Find
    // and Replace window for the Find/Replace page; picking a format from
    // the board for any page but the Format Palette).
    std::function<void(Byte page)> PageShowing;
};

TBoardShell& BoardShell();

// The calls through the hooks, each doing nothing when its hook is unset.
void BoardExecute(Integer id);
bool BoardCommandEnabled(Integer id);
bool BoardHotKey(WPARAM key);
void BoardRequestUIUpdate();
TDoc* BoardActiveDoc();
// Without the hooks: the active document alone, and none.
std::vector<TDoc*> BoardOpenDocuments();
std::vector<TDoc*> BoardSelectedDocuments();
void BoardExecuteForSection(Integer id, int dialogPage);
bool BoardEditLineNumbers(TPageParams& params);
void BoardPreviewDocument(TDoc& doc);
const TFormatBrush* BoardFormatBrush();
void BoardLoadPaletteFormat(Integer index);
bool BoardHasSpellchecker(Integer language);
void BoardDrawListPreview(const TAutoList& list, const TDoc& doc, HDC dc, const RECT& rect, COLORREF back,
                          TListPreviewMetrics* metrics);
void BoardRegisterListPreviewSource(const TListPreviewSource& source);
void BoardUnregisterListPreviewSource(TWinControl* control);
