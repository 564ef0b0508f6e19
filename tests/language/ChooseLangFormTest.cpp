// The Choose Language dialog: the recent languages first, the no-language
// entry when asked for, every listed language, an unlisted one at the end;
// the given language selected where it first appears; OK a change only
// when the language differs (or the caller always counts it), the choice
// then leading the recent languages.

#include <gtest/gtest.h>

#include "foundation/app/SharedManagers.h"
#include "foundation/text/LangManager.h"
#include "language/ChooseLangForm.h"
#include "language/LangPickers.h"
#include "platform/gui/TestHooks.h"

namespace {

int IndexOf(const TListBox& list, Cardinal lang) {
    for (int i = 0; i < list.Count(); ++i)
        if (static_cast<Cardinal>(list.Object(i)) == lang) return i;
    return -1;
}

struct TChooseLangFixture : ::testing::Test {
    void SetUp() override {
        TLangManager& langs = GetLangManager();
        saved = langs.History();
        langs.ClearHistory();
        langs.AddToHistory(1031);
        langs.AddToHistory(1033);  // most recent first: 1033, 1031
        ClearModalAnswers();
    }
    void TearDown() override {
        TLangManager& langs = GetLangManager();
        langs.ClearHistory();
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) langs.AddToHistory(*it);
        ClearModalAnswers();
    }
    std::vector<LANGID> saved;
};

TEST_F(TChooseLangFixture, ListsTheRecentLanguagesFirstAndSelectsTheGivenOne) {
    // An English variant no one lists.
    constexpr Cardinal unlisted = 1033 + 1024 * 40;
    struct TCase {
        const char* Name;
        Cardinal Language;
        Byte Options;
        int Selected;  // -1: the last entry
        bool NoneOffered;
    } cases[] = {
        {"a recent language is selected among the recent ones", 1031, 0, 1, false},
        {"the no-language entry after the recent ones", 1024, clOfferNone, 2, true},
        {"nothing chosen", NoLanguageChosen, clOfferNone, -2, true},
        {"an unlisted language at the end", unlisted, 0, -1, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TChooseLangForm form(c.Language, c.Options, 16000);
        const TListBox& list = form.LangLstBx;
        ASSERT_GT(list.Count(), 3);
        EXPECT_EQ(form.RecentCount(), 2);
        EXPECT_EQ(static_cast<Cardinal>(list.Object(0)), 1033u);
        EXPECT_EQ(static_cast<Cardinal>(list.Object(1)), 1031u);
        EXPECT_EQ(IndexOf(list, 1024) == 2, c.NoneOffered);
        // The listed languages follow, English (United States) again among them.
        EXPECT_GT(list.Count(), 100);
        if (c.Selected == -2) {
            EXPECT_EQ(list.ItemIndex(), -1);
            EXPECT_EQ(form.Chosen(), NoLanguageChosen);
        } else {
            const int selected = c.Selected == -1 ? list.Count() - 1 : c.Selected;
            EXPECT_EQ(list.ItemIndex(), selected);
            EXPECT_EQ(form.Chosen(), c.Language);
        }
        if (c.Language == unlisted) {
            EXPECT_EQ(list.Item(list.Count() - 1), "<Another language (ID: " + std::to_string(unlisted) + ")>");
        }
    }
}

TEST_F(TChooseLangFixture, OkIsAChangeOnlyForAnotherLanguageOrWhenAlwaysCounted) {
    struct TCase {
        const char* Name;
        Byte Options;
        int Answer;
        Cardinal Pick;  // 0: leave the selection
        bool Changed;
        Integer After;
    } cases[] = {
        {"same language", 0, 1, 0, false, 1031},
        {"same language, always a change", clAlwaysChanged, 1, 0, true, 1031},
        {"another language", 0, 1, 1036, true, 1036},
        {"cancelled", 0, 2, 1036, false, 1031},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Integer language = 1031;
        QueueModalAnswer(c.Answer);
        const bool changed = ExecuteChooseLangDialog(language, c.Options, "Language", 16000, [&](TChooseLangForm& f) {
            EXPECT_EQ(f.Caption(), "Language");
            if (c.Pick != 0) f.LangLstBx.SetItemIndex(IndexOf(f.LangLstBx, c.Pick));
        });
        EXPECT_EQ(changed, c.Changed);
        EXPECT_EQ(language, c.After);
        // OK puts the choice at the front of the recent languages.
        if (c.Answer == 1) {
            EXPECT_EQ(GetLangManager().History().front(), static_cast<LANGID>(c.Pick ? c.Pick : 1031));
        }
    }
}

}  // namespace
