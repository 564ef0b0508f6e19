// The "Customize Hyphenation" dialog: the typed pattern normalised, Add
// inserting in sort order, Replace for a word already listed, Delete; and
// the words taken on OK divide the word in place of the data.

#include <gtest/gtest.h>

#include "dialogs/writing/CustomizeHyphenationForm.h"
#include "language/hyphenation/HyphManager.h"
#include "platform/gui/TestHooks.h"

namespace {

TEST(CustomizeHyphForm, TypedPatternsAreNormalised) {
    EXPECT_EQ(NormalizeHyphenationPattern(u" com--bi - na-tion- "), u"com-bi-na-tion");
    EXPECT_EQ(NormalizeHyphenationPattern(u"--draught"), u"draught");
    EXPECT_EQ(NormalizeHyphenationPattern(u"---"), u"");
}

TEST(CustomizeHyphForm, AddInsertsInOrderReplaceTakesTheSameWordAndDeleteRemoves) {
    TCustomizeHyphForm form({u"ta-ble", u"com-bi-na-tion"}, 1033);
    EXPECT_EQ(form.Words(), (std::vector<WideString>{u"com-bi-na-tion", u"ta-ble"}));
    form.PatternEdt.SetWideText(u"pro-ject");
    EXPECT_TRUE(form.AddBtn.Enabled());
    EXPECT_EQ(form.AddBtn.Caption(), "&Add");
    form.AddBtnClick();
    EXPECT_EQ(form.Words(), (std::vector<WideString>{u"com-bi-na-tion", u"pro-ject", u"ta-ble"}));
    EXPECT_EQ(form.PatternLstBx.ItemIndex(), 1);
    EXPECT_FALSE(form.AddBtn.Enabled());

    form.PatternEdt.SetWideText(u"Proj-ect");
    EXPECT_EQ(form.AddBtn.Caption(), "&Replace");
    form.AddBtnClick();
    EXPECT_EQ(form.Words(), (std::vector<WideString>{u"com-bi-na-tion", u"Proj-ect", u"ta-ble"}));

    form.PatternLstBx.SetItemIndex(0);
    form.DelBtnClick();
    EXPECT_EQ(form.Words(), (std::vector<WideString>{u"Proj-ect", u"ta-ble"}));
}

TEST(CustomizeHyphForm, TheWordsTakenOnOkDivideTheWord) {
    TLangHyphData& data = GetHyphManager().GetLangData(1033);
    const std::vector<WideString> saved = data.UserWords();
    data.SetUserWords({u"qu-ux-ly"});
    EXPECT_EQ(data.Hyphenate(u"Quuxly"), (std::vector<Integer>{2, 4}));
    ClearModalAnswers();
    QueueModalAnswer(2);
    EXPECT_FALSE(ShowCustomizeHyphenation(1033));
    QueueModalAnswer(1);
    EXPECT_TRUE(ShowCustomizeHyphenation(1033));
    EXPECT_EQ(data.UserWords(), (std::vector<WideString>{u"qu-ux-ly"}));
    data.SetUserWords(saved);
    ClearModalAnswers();
}

}  // namespace
