#pragma once
// The program-wide shared objects of the layout, painting and formatting
// code: the off-screen buffer, the caret bitmap, the locale's character set
// and code page, and the font, colour, kerning, style, tab and keyboard-
// layout managers, and the glyph strip the lists and the status bar draw
// their small icons from; the language manager is made on first use.
// They exist from CreateSharedManagers (start-up, before the main window is
// made) until FreeSharedManagers (shutdown, after the main window is
// freed); no document or window may use them outside that span. Main
// thread only.

#include "platform/rtl/SysTypes.h"

class TLangManager;

// The character set and ANSI code page of the user's default language, set
// by CreateSharedManagers.
extern Integer DefaultLangCharset;
extern Integer DefaultLangCodePage;

// Makes the shared objects and points their globals (ServiceBitmap,
// CaretBitmap, FontManager, ColorManager, KerningManager, StyleManager,
// TabManager, LayoutManager, SharedGlyphStrip) at them. Called once by the start-up.
void CreateSharedManagers();
// Frees them in reverse dependence (the font manager after the managers
// that use its fonts) and clears the globals. Called once at shutdown.
void FreeSharedManagers();

// The language manager; the first call makes it and runs its Init. It is
// freed with the other shared managers.
TLangManager& GetLangManager();

// The backup folder of the options.
void GetBackupFolder(AnsiString& out);
