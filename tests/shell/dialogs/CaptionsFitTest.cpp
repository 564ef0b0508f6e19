// The dialogs show their captions whole: every label's text, wrapped to its
// width in its own font, stands within its height, and every button's and
// check box's text within its face, in the dialog font the program uses.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dialogs/envelopes/EnvelopeForm.h"
#include "document/layout/printing/PrintDlg.h"
#include "document/model/Document.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/Options.h"
#include "platform/gui/TestHooks.h"
#include "platform/rtl/StringList.h"
#include "shell/settings/AssociateForm.h"
#include "shell/settings/DelBackupFilesForm.h"
#include "tests/shell/CaptionFitSupport.h"

using qrv::test::CutCaptions;

namespace {

TEST(CaptionsFit, TheDialogsShowEveryCaptionWhole) {
    InitDocumentUnit();
    CreateSharedManagers();
    const TOptions saved = Options;
    {
        TDoc doc(false);
        doc.InitNewDocument();
        doc.PaginateAll();
        TStringList answers;
        struct TCase {
            const char* Name;
            std::function<std::unique_ptr<TWinControl>()> Make;
        };
        const TCase cases[] = {
            {"File Associations", [] { return std::make_unique<TAssociateForm>(); }},
            {"Envelopes",
             [&] {
                 TEnvelopeDialogContext context;
                 context.Document = &doc;
                 return std::make_unique<TEnvelopeForm>(context);
             }},
            {"Print", [&] { return std::make_unique<TPrintDlgForm>(doc, answers); }},
            {"Delete Backup Files", [] { return std::make_unique<TDelBackupFilesForm>(); }},
        };
        for (const TCase& c : cases) {
            const std::unique_ptr<TWinControl> form = c.Make();
            for (const std::string& fault : CutCaptions(*form)) ADD_FAILURE() << c.Name << ": " << fault;
        }
    }
    Options = saved;
    ClearModalAnswers();
    FreeSharedManagers();
    FinalizeDocumentUnit();
}

}  // namespace
