/*
 * Creates, publishes and frees the objects shared across the program. One function-local structure
 * owns them, while plain global pointers give the rest of the code access. CreateSharedManagers
 * fills both in step and FreeSharedManagers empties both. The language manager stands apart: it
 * has no global set here and is made when GetLangManager first needs it.
 */
#include "foundation/app/SharedManagers.h"

#include <memory>

#include "foundation/graphics/CaretBitmap.h"
#include "foundation/text/CodePages.h"
#include "foundation/graphics/ColorManager.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/fonts/Kerning.h"
#include "foundation/text/LangManager.h"
#include "foundation/text/LayoutManager.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/graphics/ServiceBitmap.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"

Integer DefaultLangCharset = 0;
Integer DefaultLangCodePage = 0;

namespace {

// The owners of the shared objects; the globals only observe them.
struct TSharedObjects {
    std::unique_ptr<TServiceBitmap> ServiceBitmap;
    std::unique_ptr<TCaretBitmap> CaretBitmap;
    std::unique_ptr<TFontManager> FontManager;
    std::unique_ptr<TColorManager> ColorManager;
    std::unique_ptr<TKerningManager> KerningManager;
    std::unique_ptr<TStyleManager> StyleManager;
    std::unique_ptr<TTabManager> TabManager;
    std::unique_ptr<TLayoutManager> LayoutManager;
    // Stays empty until GetLangManager is called, so freeing it may find nothing to free.
    std::unique_ptr<TLangManager> LangManager;
    std::unique_ptr<TBitmap> GlyphStrip;
};

TSharedObjects& Shared() {
    static TSharedObjects objects;
    return objects;
}

}  // namespace

void CreateSharedManagers() {
    TSharedObjects& s = Shared();

    s.ServiceBitmap = std::make_unique<TServiceBitmap>();
    s.ServiceBitmap->AllocDIB();
    // Each global is set before the next object is made, so later constructors can reach the
    // earlier objects through it.
    ServiceBitmap = s.ServiceBitmap.get();

    const LANGID lang = GetUserDefaultLangID();
    // Must precede the font manager, whose constructor receives this character set.
    DefaultLangCharset = GetLangCharset(lang, false);
    DefaultLangCodePage = GetLangAnsiCodePage(lang);

    s.CaretBitmap = std::make_unique<TCaretBitmap>();
    CaretBitmap = s.CaretBitmap.get();

    // In portable mode the font files of the program folder are added for
    // the run.
    s.FontManager = std::make_unique<TFontManager>(DefaultLangCharset, IsPortableMode() ? AppExeFolder() : AnsiString());
    FontManager = s.FontManager.get();
    s.ColorManager = std::make_unique<TColorManager>();
    ColorManager = s.ColorManager.get();
    s.KerningManager = std::make_unique<TKerningManager>();
    KerningManager = s.KerningManager.get();
    s.StyleManager = std::make_unique<TStyleManager>();
    StyleManager = s.StyleManager.get();
    s.TabManager = std::make_unique<TTabManager>();
    TabManager = s.TabManager.get();
    s.LayoutManager = std::make_unique<TLayoutManager>();
    LayoutManager = s.LayoutManager.get();

    s.GlyphStrip = std::make_unique<TBitmap>();
    LoadPngResource("SHAREDGLYPHS", *s.GlyphStrip);
    SharedGlyphStrip = s.GlyphStrip.get();
}

void FreeSharedManagers() {
    TSharedObjects& s = Shared();

    // The global is cleared before the object is destroyed, here and below, so code run by a
    // destructor finds nullptr and not a half-destroyed object.
    ServiceBitmap = nullptr;
    s.ServiceBitmap.reset();
    CaretBitmap = nullptr;
    s.CaretBitmap.reset();

    ColorManager = nullptr;
    s.ColorManager.reset();
    KerningManager = nullptr;
    s.KerningManager.reset();
    StyleManager = nullptr;
    s.StyleManager.reset();
    TabManager = nullptr;
    s.TabManager.reset();
    LayoutManager = nullptr;
    s.LayoutManager.reset();
    // Made before the colour, kerning, style, tab and layout managers but freed after them,
    // because their destructors may still need its fonts.
    FontManager = nullptr;
    s.FontManager.reset();
    // A GetLangManager call after this point would make a new manager, which would then live until
    // the static owner is destroyed.
    s.LangManager.reset();
    SharedGlyphStrip = nullptr;
    s.GlyphStrip.reset();
}

TLangManager& GetLangManager() {
    TSharedObjects& s = Shared();
    if (!s.LangManager) {
        auto manager = std::make_unique<TLangManager>();
        manager->Init();
        // Stored only after Init returns, so if Init throws, nothing is kept and the next call
        // starts afresh. Init itself must not call GetLangManager: it would find the owner still
        // empty and begin another manager.
        s.LangManager = std::move(manager);
    }
    return *s.LangManager;
}

void GetBackupFolder(AnsiString& out) { out = GetOptionsHolder().BackupFolder; }
