// The handler of the help commands (ids 100000 to 102999): the online help
// pages, the program's web pages, the update check and the About box. Web
// pages open through the desktop's opener, never through a command line.

#include "commands/handlers/CommandHandlers.h"
#include "commands/CommandManager.h"
#include "foundation/app/HelpManager.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/system/ShellUtils.h"
#include "shell/ShellDialogs.h"

namespace {

constexpr Integer cmHelp = 100000;
constexpr Integer cmHelpTopicsFirst = 100060;
constexpr Integer cmHelpTopicsLast = 101000;
constexpr Integer cmTechnicalSupport = 100090;
constexpr Integer cmWebPagesFirst = 101120;
constexpr Integer cmCheckForUpdates = 101210;
constexpr Integer cmAbout = 101220;

constexpr const char* SupportAddress = "https://www.quorvane.com/en/support/";
// The pages of 101120 to 101125: home site, latest news, the program's
// pages on three social sites, productivity tips.
constexpr const char* WebPages[] = {
    "https://www.quorvane.com/",
    "https://www.quorvane.com/en/news/",
    "https://www.facebook.com/Quorvane",
    "https://twitter.com/Quorvane",
    "https://www.youtube.com/Quorvane",
    "https://www.quorvane.com/en/zudirava/",
};
constexpr Integer WebPageCount = static_cast<Integer>(sizeof(WebPages) / sizeof(WebPages[0]));

}  // namespace

void ExecuteHelpCommand(TCommandManager&, Integer id) {
    if (id == cmHelp) {
        GetHelpManager().ShowContents();
    } else if (id == cmTechnicalSupport) {
        OpenHyperlink(SupportAddress);
    } else if (id >= cmHelpTopicsFirst && id <= cmHelpTopicsLast) {
        GetHelpManager().ShowTopic(static_cast<Cardinal>(id));
    } else if (id >= cmWebPagesFirst && id < cmWebPagesFirst + WebPageCount) {
        OpenHyperlink(WebPages[id - cmWebPagesFirst]);
    } else if (id == cmCheckForUpdates) {
        ShowCheckForUpdates();
    } else if (id == cmAbout) {
        PlayEventSound(seAbout);
        ShowAboutDialog();
    }
}
