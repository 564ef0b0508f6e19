/*
 * Loads a small RTF document with two bookmarks, executes command 4538 on it and prints to stderr
 * whether the focused window changed; of all this, only the load is asserted.
 */
#include <gtest/gtest.h>
#include <fstream>
#include "commands/CommandManager.h"
#include "document/model/Document.h"
#include "foundation/app/SharedManagers.h"
#include "formats/import/DocOpeningOptions.h"
#include "formats/import/LoadPrompts.h"
#include "platform/gui/User.h"
#include "tests/commands/CommandTestSupport.h"
#include "tests/common/Sandbox.h"
using namespace qrv::test;
TEST(TmpProbe, Bookmarks) {
    CreateSharedManagers();
    {
    auto doc = std::make_unique<TDoc>(false);
    TCommandTargetScope target{doc.get()};
    const std::string path = SandboxFile("m.rtf");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load reads it.
    std::ofstream(path, std::ios::binary) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 {\\*\\bkmkstart alpha}first{\\*\\bkmkend alpha}\\par {\\*\\bkmkstart gamma}third{\\*\\bkmkend gamma}\\par}";
    TDocOpeningOptions opening; opening.FileName = path; AnsiString message;
    ASSERT_TRUE(doc->Load(opening, SilentLoadPrompts(message)));
    HWND before = GetFocus();
    GetCommandManager().Execute(4538);
    std::cerr << "focus changed " << (GetFocus() != before) << "\n";
    doc->CloseFile();
    }
    // The inner block has ended, so the target scope and the document are gone before the
    // managers.
    FreeSharedManagers();
}
