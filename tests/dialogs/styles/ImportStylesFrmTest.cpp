// The Import Styles dialog: the templates folder's files and the open
// documents as sources, the styles of the chosen source, and OK refused
// while no style is chosen.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "dialogs/styles/ImportStylesFrm.h"
#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/StyleList.h"
#include "platform/gui/TestHooks.h"
#include "shell/dispatcher/DocDisp.h"

namespace {

// A template file is written into the dispatcher's real templates folder, and the dialog must find
// it there, preselect it from the options and read its stylesheet. The file and the options are
// put back at the end, after the form's scope has closed.
TEST(ImportStylesFrm, ListsTheTemplatesAndTheChosenSourcesStyles) {
    TDocDispatcher& dispatcher = GetDocDispatcher();
    ASSERT_TRUE(dispatcher.EnsureTemplatesFolder());
    const std::string folder = dispatcher.GetTemplatesFolder();
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the form reads it.
    std::ofstream(folder + "Letters.rtf", std::ios::binary)
        << "{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\i Quote;}{\\s2\\sbasedon0\\b Aside;}}"
           "\\pard\\plain\\s0 text\\par}";
    const TInternalOptions saved = Options.Internal;
    Options.Internal.ImportStylesLastUsedFile = "Letters.rtf";
    {
        TDoc target(true);
        TImportStylesForm form(target);
        int row = -1;
        for (std::size_t i = 0; i < form.Sources().size(); ++i)
            if (form.Sources()[i].Text == "Template \"Letters.rtf\"") row = int(i);
        ASSERT_GE(row, 0) << "the template is a source";
        EXPECT_EQ(form.SrcStyleLstLstBx.ItemIndex(), row) << "the source last used comes preselected";
        ASSERT_TRUE(form.Source());
        // Sorted by name: Aside, Normal, Quote.
        ASSERT_EQ(form.StylesToImportLstBx.Count(), 3);
        EXPECT_EQ(form.StylesToImportLstBx.Item(0), "Aside");
        EXPECT_EQ(form.StylesToImportLstBx.Item(2), "Quote");
        EXPECT_TRUE(form.ChosenStyles().empty());

        // OK without a chosen style shows its message and stays open.
        QueueModalAnswer(1);
        // The test sets the result an OK click would give; with no style chosen the handler must
        // put it back to 0, which keeps a modal form open.
        form.ModalResult = 1;
        form.DlgButtonClick(form.StylesToImportLstBx);
        EXPECT_EQ(form.ModalResult, 0);

        // The rows are toggled last first, yet the choice comes back in row order: Aside (row 0),
        // then Quote (row 2). The values are indexes into the source document's style list, not
        // rows, hence the lookup through styles.
        form.ToggleStyle(2);
        form.ToggleStyle(0);
        const TStyleList& styles = *form.Source().Doc->Styles;
        ASSERT_EQ(form.ChosenStyles().size(), 2u);
        EXPECT_EQ(styles[form.ChosenStyles()[0]]->DisplayName, "Aside");
        EXPECT_EQ(styles[form.ChosenStyles()[1]]->DisplayName, "Quote");
        form.ToggleStyle(0);
        EXPECT_EQ(form.ChosenStyles().size(), 1u) << "a second click leaves the style out again";
        form.ModalResult = 1;
        form.DlgButtonClick(form.StylesToImportLstBx);
        EXPECT_EQ(form.ModalResult, 1);
    }
    Options.Internal = saved;
    std::remove((folder + "Letters.rtf").c_str());
}

}  // namespace
