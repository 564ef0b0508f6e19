// The Style by Name dialog: the document's styles sorted, the box and the
// list following each other, and OK refusing a name the document lacks.

#include <gtest/gtest.h>

#include <cctype>
#include <memory>

#include "dialogs/styles/StyleNameFrm.h"
#include "document/model/Document.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "platform/gui/TestHooks.h"
#include "platform/rtl/TextCompare.h"

namespace {

TEST(StyleNameFrm, TheBoxAndTheListFollowEachOtherAndAnUnknownNameIsRefused) {
    TDoc doc(true);
    ASSERT_TRUE(doc.Styles);
    for (const char* name : {"Normal", "Quote", "Aside"}) {
        auto style = std::make_unique<TStyle>(doc.Styles.get());
        style->StoredName = style->DisplayName = name;
        style->BaseStyle = doc.Styles->Count() == 0 ? -1 : 0;
        style->BuiltInId = doc.Styles->Count() == 0 ? 0 : -1;
        doc.Styles->Add(std::move(style));
    }
    const TStyleList& styles = *doc.Styles;
    ASSERT_EQ(styles.Count(), 3);
    const AnsiString normal = styles[0]->DisplayName;

    TStyleNameForm form(doc, normal);
    ASSERT_EQ(form.LstBx.Count(), styles.Count());
    for (int row = 1; row < form.LstBx.Count(); ++row)
        EXPECT_LE(CompareText(form.LstBx.Item(row - 1), form.LstBx.Item(row)), 0) << "sorted by name";
    ASSERT_GE(form.LstBx.ItemIndex(), 0) << "the passed name is selected";
    EXPECT_EQ(form.LstBx.Item(form.LstBx.ItemIndex()), normal);
    EXPECT_EQ(form.DescMemo.Text(), styles[0]->GetDescription(true));

    // Typed in another case, the name still finds its style.
    AnsiString upper = normal;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    form.Edt.SetText(upper);
    EXPECT_EQ(form.LstBx.Item(form.LstBx.ItemIndex()), normal);

    form.Edt.SetText("No such style here");
    EXPECT_EQ(form.LstBx.ItemIndex(), -1);
    EXPECT_TRUE(form.DescMemo.Text().empty());

    // A click on a row puts its name into the box.
    const int last = form.LstBx.Count() - 1;
    form.LstBx.SetItemIndex(last);
    form.PickRow(last);
    EXPECT_EQ(form.Edt.Text(), form.LstBx.Item(last));
    EXPECT_EQ(form.LstBx.ItemIndex(), last);
    EXPECT_FALSE(form.DescMemo.Text().empty());

    // OK with an unknown name shows the message and stays open.
    form.Edt.SetText("No such style here");
    QueueModalAnswer(1);
    form.ModalResult = 1;
    form.DlgButtonClick(form.Edt);
    EXPECT_EQ(form.ModalResult, 0);

    // An empty box means no style and is accepted.
    form.Edt.SetText("");
    form.ModalResult = 1;
    form.DlgButtonClick(form.Edt);
    EXPECT_EQ(form.ModalResult, 1);

    // A double click in the list acts as OK with that style.
    form.ModalResult = 0;
    form.LstBx.SetItemIndex(0);
    form.PickRow(0);
    ASSERT_TRUE(form.LstBx.OnDblClick);
    form.LstBx.OnDblClick(form.LstBx);
    EXPECT_EQ(form.ModalResult, 1);
    EXPECT_EQ(form.Edt.Text(), form.LstBx.Item(0));
}

}  // namespace
