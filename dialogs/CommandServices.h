#pragma once
// What the dialogs ask of the command layer above them: the document the
// commands act on, running a command against it, the text of a command's
// hot key, the main window's inactive caret, bars of picture buttons and
// the font box's preview beside an open list of fonts.
// The program sets these at start-up (InstallProgramServices); the shell
// reaches the commands' handlers through them too. Unset, a dialog sees no
// document, runs nothing and shows no keys, its previews get
// no full-preview button and it gets no picture buttons; a font preview
// paints nothing.

#include <functional>
#include <memory>
#include <vector>

#include "dialogs/PictureButtonBar.h"

#include "platform/gui/WinTypes.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysTypes.h"
#include "platform/text/Locale.h"

class TComboBoxHint;
class TControlBoard;
class TDoc;
class TWinControl;
struct TListPreviewSource;

struct TCommandServices {
    // The document commands act on (nullptr when none is open).
    std::function<TDoc*()> TargetDoc;
    // The menus, bars and status bar refresh at the main window's next
    // idle pass.
    std::function<void()> RequestUIUpdate;
    // The recent-file lists changed: the menus that show them are built
    // again at the next refresh.
    std::function<void()> MarkRecentChanged;
    // The text of the command's first hot key, empty when it has none.
    std::function<AnsiString(Integer id)> HotKeyText;
    // Draws (true) or erases the active document's caret as an inverted
    // rectangle, for the time a modeless window has the focus.
    std::function<void(bool draw)> InactiveCaret;
    // Adds a control whose item previews get the main window's "Full
    // preview" button, and removes it again.
    std::function<void(const TListPreviewSource& source)> RegisterListPreviewSource;
    std::function<void(TWinControl* control)> UnregisterListPreviewSource;
    // Runs the personalization wizard (after the first start: with its
    // closing message).
    std::function<void(bool afterFirstStart)> Personalize;
    // A row of picture buttons, one for each item, left to right,
    // `spacing` pixels apart.
    std::function<std::unique_ptr<TPictureButtonBar>(const std::vector<TPictureButtonBar::TItem>& items, int spacing)>
        MakePictureBar;
    // Paints the hint beside an open list of font names as the toolbar's
    // font box does: the highlighted font shown at the current formatting.
    std::function<void(TComboBoxHint& hint, HDC dc)> PaintFontPreview;
    // Whether full-screen mode is on and hides the element (an "FS_GUI"
    // bit, fsMenu to fsStatusBar).
    std::function<bool(Byte element)> HiddenByFullScreen;
    // Whether full-screen mode is on.
    std::function<bool()> FullScreenOn;
    // The Control Board shown on the page (board::pg*), the page made and
    // filled; the board, nullptr when there is none.
    std::function<TControlBoard*(Byte page)> ShowControlBoardOnPage;
    // The zoom one step of 10 % in or out from percent, within the limits.
    std::function<Integer(Integer percent, bool zoomIn)> SteppedZoom;
    // The context menu's language and dictionary items on the word under
    // it: the selection gets the language; the misspelt word goes into
    // user dictionary index of its spellchecker, or that dictionary opens
    // in the word-list editor.
    std::function<void(TDoc& doc, LANGID lang)> SetSelectionLanguage;
    std::function<void(TDoc& doc, Integer index)> AddWordToUserDictionary;
    std::function<void(TDoc& doc, Integer index)> EditUserDictionaryOfWord;
    // The Format Palette's format (1..) into the Format Brush.
    std::function<void(Integer index)> LoadFormatIntoBrush;
};

TCommandServices& CommandServices();

// The calls through the services, each doing nothing (nullptr, an empty
// text) while its service is unset.
TDoc* CommandTargetDoc();
void RefreshCommandUI();
void MarkRecentChanged();
AnsiString CommandHotKeyText(Integer id);
void DrawInactiveCaret();
void EraseInactiveCaret();
void RegisterListPreviewSource(const TListPreviewSource& source);
void UnregisterListPreviewSource(TWinControl* control);
std::unique_ptr<TPictureButtonBar> MakePictureBar(const std::vector<TPictureButtonBar::TItem>& items, int spacing);
void PaintFontPreview(TComboBoxHint& hint, HDC dc);
bool FullScreenHides(Byte element);
bool InFullScreen();
TControlBoard* ShowBoardPage(Byte page);
// Without the service the zoom stays at percent.
Integer ZoomStepFrom(Integer percent, bool zoomIn);
void SetLanguageOfSelection(TDoc& doc, LANGID lang);
void AddWordToDictionary(TDoc& doc, Integer index);
void EditDictionaryOfWord(TDoc& doc, Integer index);
void LoadPaletteFormatIntoBrush(Integer index);
