// The Default Language dialog: opened on the document's default language
// (ticked) or the user's (unticked, the list disabled); OK applies the
// chosen language, or none when unticked, as one undoable step.

#include <gtest/gtest.h>

#include "dialogs/spelling/DefLangForm.h"
#include "document/model/Document.h"
#include "document/model/undo/OperationTypes.h"
#include "platform/gui/TestHooks.h"
#include "platform/text/Locale.h"

namespace {

// Each entry carries its language id as the item's object, so the search goes by id and not by the
// displayed name; -1 means the id is not listed.
int IndexOf(const TComboBox& box, Cardinal lang) {
    for (int i = 0; i < box.Count(); ++i)
        if (static_cast<Cardinal>(box.Object(i)) == lang) return i;
    return -1;
}

TEST(DefLangForm, OpensOnTheDocumentsDefaultLanguage) {
    struct TCase {
        const char* Name;
        Integer Default;
        bool Ticked;
        Cardinal Shown;
    } cases[] = {
        {"a default language", 1036, true, 1036},
        {"none: the user's language", 0, false, GetUserDefaultLangID()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc(false);
        // Set before the form is built, since the form takes its opening state from the document;
        // 0 stands for no default language.
        doc.DefaultFormat[csLanguage] = c.Default;
        TDefLangForm form(doc);
        EXPECT_EQ(form.Caption(), "Default Language");
        EXPECT_EQ(form.DefLangChkBx.Checked(), c.Ticked);
        EXPECT_EQ(form.LangCmbBx.Enabled(), c.Ticked);
        // Fatal, because the next check uses this index to read an entry's object and -1 would
        // name none.
        ASSERT_GE(form.LangCmbBx.ItemIndex(), 0);
        EXPECT_EQ(static_cast<Cardinal>(form.LangCmbBx.Object(form.LangCmbBx.ItemIndex())), c.Shown);
        EXPECT_GE(IndexOf(form.LangCmbBx, 1024), 0) << "the no-language entry";
        // The box enables the list.
        form.DefLangChkBx.SetChecked(!c.Ticked);
        EXPECT_EQ(form.LangCmbBx.Enabled(), !c.Ticked);
    }
}

TEST(DefLangForm, OkAppliesTheChoiceAsOneUndoableStep) {
    TDoc doc(false);
    doc.DefaultFormat[csLanguage] = 1036;
    {
        TDefLangForm form(doc);
        form.LangCmbBx.SetItemIndex(IndexOf(form.LangCmbBx, 1031));
        EXPECT_EQ(form.ChosenLanguage(), 1031);
        form.Apply(doc);
    }
    EXPECT_EQ(doc.DefaultFormat[csLanguage], 1031);
    {
        // Unticked: no default language.
        TDefLangForm form(doc);
        form.DefLangChkBx.SetChecked(false);
        // Unticking alone gives 0, although the form opened on 1031 and the list was not touched.
        EXPECT_EQ(form.ChosenLanguage(), 0);
        form.Apply(doc);
    }
    EXPECT_EQ(doc.DefaultFormat[csLanguage], 0);
    // Each Apply must have left exactly one step: the first undo takes 0 back to 1031, the second
    // 1031 back to 1036.
    doc.Undo(true);
    EXPECT_EQ(doc.DefaultFormat[csLanguage], 1031);
    doc.Undo(true);
    EXPECT_EQ(doc.DefaultFormat[csLanguage], 1036);

    // Cancel changes nothing.
    ClearModalAnswers();
    // Queued beforehand because the dialog runs modally inside the next call; 2 is IDCANCEL.
    QueueModalAnswer(2);
    ShowDefaultLanguageDialog(doc);
    EXPECT_EQ(doc.DefaultFormat[csLanguage], 1036);
    ClearModalAnswers();
}

}  // namespace
