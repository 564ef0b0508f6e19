#pragma once
// The body the document-file targets share: the bytes written to a scratch
// file and opened through the document load as the given format (with the
// password, if one is given, typed when the load asks). A refusal is a
// normal outcome; a read document must end with a paragraph.

#include <cstdlib>
#include <string>

#include "document/model/Document.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "foundation/fonts/FontManager.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "platform/text/CharSets.h"
#include "tests/fuzz/FuzzSupport.h"

namespace qrv::fuzz {

inline void LoadDocumentFile(const std::uint8_t* data, std::size_t size, const std::string& name, Integer format,
                             const AnsiString& password = AnsiString()) {
    if (size > 4 << 20) return;
    // Never destroyed: at exit the platform's font table may already be
    // gone, and the managers' fonts must not be deleted after it.
    static TFontManager& fonts = *new TFontManager(ANSI_CHARSET);
    static TStyleManager& styles = *new TStyleManager;
    static TTabManager& tabs = *new TTabManager;
    FontManager = &fonts;
    StyleManager = &styles;
    TabManager = &tabs;
    const std::string path = WriteScratchFile(name, data, size);
    TDoc doc(true);
    AnsiString message;
    TLoadPrompts prompts = SilentLoadPrompts(message);
    if (!password.empty())
        prompts.Password = [&password](AnsiString& typed) {
            typed = password;
            return true;
        };
    TDocOpeningOptions options;
    options.FileName = path;
    options.Format = format;
    if (doc.Load(options, prompts) && doc.ParCount() == 0) std::abort();
}

}  // namespace qrv::fuzz
