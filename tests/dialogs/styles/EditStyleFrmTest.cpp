// The style editor's Font... and Paragraph... buttons open the font and
// paragraph dialogs on the style with the style editor's help topics.

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "dialogs/FntFormat.h"
#include "dialogs/ParFormat.h"
#include "dialogs/styles/EditStyleFrm.h"
#include "document/model/Document.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"

namespace {

TEST(EditStyleFrm, TheFontAndParagraphButtonsOpenTheirDialogsWithTheStyleHelp) {
    ClearModalAnswers();
    TDoc doc(true);
    auto normal = std::make_unique<TStyle>(doc.Styles.get());
    normal->StoredName = normal->DisplayName = "Normal";
    doc.Styles->Add(std::move(normal));
    TStyle style(doc.Styles.get(), *doc.Styles->Get(0));
    TEditStyleForm form(style, 0, 0);
    const std::pair<TButton*, Integer> buttons[] = {{&form.FntFmtBtn, 14000}, {&form.ParFmtBtn, 15000}};
    for (const auto& [button, topic] : buttons) {
        SCOPED_TRACE(button->Caption());
        Integer helpTopic = 0;
        OnNextModalForm([&helpTopic](HWND wnd) {
            TWinControl* shown = TWinControl::FromHandle(wnd);
            if (auto* font = dynamic_cast<TFontFormatForm*>(shown)) helpTopic = font->HelpTopic();
            if (auto* par = dynamic_cast<TParFormatForm*>(shown)) helpTopic = par->HelpTopic();
        });
        QueueModalAnswer(2);
        button->Click();
        EXPECT_EQ(helpTopic, topic);
        EXPECT_FALSE(HasModalAnswer());
    }
}

}  // namespace
