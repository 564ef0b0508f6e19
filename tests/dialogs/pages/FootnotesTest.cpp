// The Footnote & Endnote dialog: the settings of the chosen kind, the
// numbering list per kind, Start at in the chosen number format, the
// custom mark, the buttons of the two modes, what the entry point writes
// back for each answer, and a double click on a kind inserting a note of
// it.

#include <gtest/gtest.h>

#include <functional>

#include "dialogs/FntFormat.h"
#include "dialogs/format/FontPreview.h"
#include "dialogs/pages/Footnotes.h"
#include "document/model/Document.h"
#include "foundation/forms/DlgButton.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/WinControl.h"
#include "platform/rtl/StringList.h"

namespace {

const TNoteSettings kFootnotes{npBottomOfPage, nfDecimal, 1, nrContinuous};
const TNoteSettings kEndnotes{npEndOfDocument, nfLowerRoman, 1, nrContinuous};

const TStringList& NoteScopes() {
    static TStringList choices;
    if (choices.Count() == 0) choices.AddObject("Whole document", nullptr);
    return choices;
}

TNoteDialogData Kind(Byte story) {
    TNoteDialogData data;
    data.Note.Story = story;
    return data;
}

void ChooseNoteRow(TComboBox& box, int row) {
    box.SetItemIndex(row);
    box.OnChange(box);
}

TEST(Footnotes, EachChangeFollowsTheDataRules) {
    struct Case {
        const char* What;
        Byte Story;
        std::function<void(TFootnoteForm&)> Act;
        TNoteSettings Footnotes, Endnotes;
        Byte StoryAfter;
    };
    using F = TFootnoteForm;
    const Case cases[] = {
        {"a footnote location", 1, [](F& f) { ChooseNoteRow(f.FootLocatCmbBx, 1); },
         {npBeneathText, nfDecimal, 1, nrContinuous}, kEndnotes, 1},
        {"choosing endnotes", 1, [](F& f) { f.EndRadBtn.Select(); }, kFootnotes, kEndnotes, 2},
        {"an endnote location", 2, [](F& f) { ChooseNoteRow(f.EndLocatCmbBx, 0); }, kFootnotes,
         {npEndOfSection, nfLowerRoman, 1, nrContinuous}, 2},
        {"the number format goes to the chosen kind", 2, [](F& f) { ChooseNoteRow(f.NumFmtCmbBx, 3); }, kFootnotes,
         {npEndOfDocument, nfUpperLetter, 1, nrContinuous}, 2},
        {"start at in arabic numbers", 1, [](F& f) { f.StartAtUpDnEdt.SetText("5"); },
         {npBottomOfPage, nfDecimal, 5, nrContinuous}, kEndnotes, 1},
        {"start at typed as a Roman numeral", 1,
         [](F& f) {
             ChooseNoteRow(f.NumFmtCmbBx, 1);
             f.StartAtUpDnEdt.SetText("IV");
         },
         {npBottomOfPage, nfUpperRoman, 4, nrContinuous}, kEndnotes, 1},
        {"an invalid start changes nothing", 1, [](F& f) { f.StartAtUpDnEdt.SetText("0"); }, kFootnotes, kEndnotes, 1},
        {"restart each page for footnotes", 1, [](F& f) { ChooseNoteRow(f.NumberingCmbBx, 2); },
         {npBottomOfPage, nfDecimal, 1, nrEachPage}, kEndnotes, 1},
        {"a footnote restart stays while endnotes show", 1,
         [](F& f) {
             ChooseNoteRow(f.NumberingCmbBx, 2);
             f.EndRadBtn.Select();
             ChooseNoteRow(f.NumberingCmbBx, 1);
             f.FootRadBtn.Select();
         },
         {npBottomOfPage, nfDecimal, 1, nrEachPage}, {npEndOfDocument, nfLowerRoman, 1, nrEachSection}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        F form(kFootnotes, kEndnotes, Kind(c.Story), false, NoteScopes(), atWholeDocument, true);
        c.Act(form);
        EXPECT_EQ(form.Footnotes, c.Footnotes);
        EXPECT_EQ(form.Endnotes, c.Endnotes);
        EXPECT_EQ(form.Data.Note.Story, c.StoryAfter);
    }
}

TEST(Footnotes, ControlsFollowTheKind) {
    TFootnoteForm form(kFootnotes, kEndnotes, Kind(1), false, NoteScopes(), atWholeDocument, true);
    EXPECT_EQ(form.NumFmtCmbBx.Item(0), "1, 2, 3, 4, 5, 6, 7, ...");
    EXPECT_EQ(form.NumFmtCmbBx.Item(2), "i, ii, iii, iv, v, vi, vii, ...");
    // The symbols are the interface's letters, not the document's bytes.
    EXPECT_EQ(form.NumFmtCmbBx.Item(5), "*, †, ‡, §, **, ††, ‡‡, ...");
    EXPECT_EQ(form.NumberingCmbBx.Count(), 3);
    EXPECT_TRUE(form.FootLocatCmbBx.Enabled());
    EXPECT_FALSE(form.EndLocatCmbBx.Enabled());
    form.EndRadBtn.Select();
    EXPECT_EQ(form.NumberingCmbBx.Count(), 2) << "endnotes never restart each page";
    EXPECT_FALSE(form.FootLocatCmbBx.Enabled());
    EXPECT_EQ(form.NumFmtCmbBx.ItemIndex(), 2);
    EXPECT_EQ(form.StartAtUpDnEdt.Text(), "i") << "the start in the endnotes' format";
    form.CustomMarkEdt.SetText("*");
    EXPECT_EQ(form.Data.Note.CustomMark, u"*");
    ASSERT_NE(form.Buttons->Buttons[0], nullptr);
    EXPECT_EQ(form.Buttons->Buttons[0]->Caption(), "&Insert");

    // Outside the main text a note cannot go in, but the settings apply.
    TFootnoteForm header(kFootnotes, kEndnotes, Kind(1), false, NoteScopes(), atWholeDocument, false);
    EXPECT_FALSE(header.Buttons->Buttons[0]->Enabled());
    EXPECT_FALSE(header.CustomMarkEdt.Enabled());
    EXPECT_TRUE(header.Buttons->Buttons[2]->Enabled());
    // The note-options command only applies.
    TFootnoteForm options(kFootnotes, kEndnotes, Kind(1), true, NoteScopes(), atWholeDocument, true);
    EXPECT_EQ(options.Buttons->Buttons[0], nullptr);
    EXPECT_TRUE(options.Buttons->Buttons[2]->Default);
    EXPECT_FALSE(options.CustomMarkEdt.Visible());
    // One section's settings: OK (the Apply button) is the default and
    // wider than Cancel, still beside it.
    TFootnoteForm section(kFootnotes, kEndnotes, Kind(1), nmSection, NoteScopes(), atWholeDocument, true);
    TDlgButton* ok = section.Buttons->Buttons[2];
    TDlgButton* cancel = section.Buttons->Buttons[1];
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->Caption(), "OK");
    EXPECT_TRUE(ok->Default);
    EXPECT_GT(ok->Width(), cancel->Width());
    EXPECT_EQ(ok->Left() + ok->Width() + section.Buttons->Gap, cancel->Left());
    EXPECT_FALSE(section.ConvertBtn.Visible());
    EXPECT_FALSE(section.ApplyCmbBx.Visible());
}

// "Font..." opens the Font Format dialog on the kind's mark format with
// undefined values allowed and the help of a mark font, its sample the
// number the notes start at; OK keeps what the dialog gave.
TEST(Footnotes, TheMarkFontComesFromTheFontDialogWithTheStartAsItsSample) {
    ClearModalAnswers();
    TFootnoteForm form(kFootnotes, kEndnotes, Kind(1), false, NoteScopes(), atWholeDocument, true);
    form.EndRadBtn.Select();
    Integer helpTopic = 0;
    bool undefinedAllowed = false;
    WideString sample;
    OnNextModalForm([&](HWND wnd) {
        auto* font = dynamic_cast<TFontFormatForm*>(TWinControl::FromHandle(wnd));
        ASSERT_NE(font, nullptr);
        helpTopic = font->HelpTopic();
        undefinedAllowed = (font->Flags & ffUndefinedAllowed) != 0;
        sample = FontPreviewSample(nullptr, font->FontName);
        font->BChkBx.SetChecked(true);
    });
    QueueModalAnswer(1);
    form.FntBtn.Click();
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(helpTopic, 14000);
    EXPECT_TRUE(undefinedAllowed);
    EXPECT_EQ(sample, u"i") << "the endnotes start at i";
    EXPECT_TRUE(FontPreviewText.empty()) << "the sample is the dialog's only";
    EXPECT_EQ(form.Data.EndnoteMarkFormat[csBold], 1);
    EXPECT_NE(form.Data.FootnoteMarkFormat[csBold], 1) << "the other kind's mark stays";
}

TEST(Footnotes, TheAnswerDecidesWhatIsWrittenBack) {
    ClearModalAnswers();
    TDoc doc(true);
    struct Case {
        const char* What;
        int Button;  // the bar's button kind clicked
        Byte Answer;
        bool Written;
    };
    const Case cases[] = {
        {"Insert", 0, ndInsert, true},
        {"Apply", 2, ndApply, true},
        {"Cancel", 1, ndCancel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TNoteSettings footnotes = kFootnotes, endnotes = kEndnotes;
        TNoteDialogData data = Kind(1);
        OnNextModalForm([&c](HWND wnd) {
            auto* form = dynamic_cast<TFootnoteForm*>(TWinControl::FromHandle(wnd));
            ASSERT_NE(form, nullptr);
            form->EndRadBtn.Select();
            form->StartAtUpDnEdt.SetText("iii");
            form->Buttons->Buttons[c.Button]->Click();
        });
        QueueModalAnswer(0);
        Byte applyTo = 255;
        EXPECT_EQ(ExecuteFootnoteDialog(doc, footnotes, endnotes, false, data, applyTo), c.Answer);
        EXPECT_EQ(endnotes.StartNumber, c.Written ? 3 : 1);
        EXPECT_EQ(data.Note.Story, c.Written ? 2 : 1);
        EXPECT_EQ(applyTo, c.Written ? Byte(atWholeDocument) : Byte(255));
    }
}

// A double click on a kind's button chooses the kind and inserts, while
// Insert is there and enabled; the note-options command and a selection
// outside the main text only choose the kind.
TEST(Footnotes, ADoubleClickOnAKindInserts) {
    struct Case {
        const char* What;
        bool OptionsMode;
        bool InsideMainText;
        int Modal;
        Byte Result;
    };
    const Case cases[] = {
        {"insert mode", false, true, 1, ndInsert},
        {"note options", true, true, 0, ndCancel},
        {"outside the main text", false, false, 0, ndCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TFootnoteForm form(kFootnotes, kEndnotes, Kind(1), c.OptionsMode, NoteScopes(), atWholeDocument,
                           c.InsideMainText);
        form.SetBounds(0, 0, form.Width(), form.Height());
        InjectDoubleClick(form.EndRadBtn.Handle(), 0, 5, 5);
        ProcessQueuedMessages();
        EXPECT_TRUE(form.EndRadBtn.Checked());
        EXPECT_EQ(form.Data.Note.Story, 2);
        EXPECT_EQ(form.ModalResult, c.Modal);
        EXPECT_EQ(form.Result, c.Result);
    }
}

}  // namespace
