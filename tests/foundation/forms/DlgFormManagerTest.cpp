// The dialog form manager: a change in one control rewrites the controls
// that depend on it and leaves the changed one alone, an invalid number
// stays as typed until corrected and stops OK, and undefined values show
// as emptied edits and a grayed check box and come back as 0x80000000.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/controls/ValidationEdit.h"
#include "foundation/forms/DlgFormManager.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Form.h"
#include "platform/gui/TestHooks.h"

namespace {

constexpr Integer kUndefined = static_cast<Integer>(0x80000000u);

// The record of a small picture-size dialog: width and height in whole
// points and whether the ratio is kept (1, 0 or undefined). With the ratio
// kept the height follows the width at twice its value.
struct TSizeRecord {
    Integer Width = 0;
    Integer Height = 0;
    Integer KeepRatio = 0;
    bool operator==(const TSizeRecord&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TSizeRecord& r) {
    return os << "{" << r.Width << ", " << r.Height << ", " << r.KeepRatio << "}";
}

// A dialog built the way every dialog uses the manager.
class TSizeDialog {
public:
    explicit TSizeDialog(const TSizeRecord& record) : Data(record) {
        for (TValidationEdit* e : {&WidthEdt, &HeightEdt}) {
            e->SetParent(&form_);
            e->SetNrOfDigitsAfterSeparator(0);
            e->Min = 1;
            e->Max = 1000;
            e->OnValueChanged = [this](TValidationEdit& sender) { Manager.ControlChanged(sender); };
            Manager.RegisterEdit(*e);
        }
        RatioChk.SetParent(&form_);
        RatioChk.AllowGrayed = true;
        RatioChk.OnClick = [this](TCheckBox& sender) { Manager.ControlChanged(sender); };
        Manager.OnGetDataFromControls = [this](TControl* sender) { GetData(sender); };
        Manager.OnSetDataToControls = [this](TDlgFormManager&) { SetData(); };
        SetData();
    }

    // What OK does: validate, then hand the record back.
    bool Accept(TSizeRecord& out) {
        if (!Manager.ValidateEdits()) return false;
        out = Data;
        return true;
    }

    TSizeRecord Data;
    TDlgFormManager Manager;
    TValidationEdit WidthEdt, HeightEdt;
    TCheckBox RatioChk;
    int WidthWrites = 0;

private:
    // Every invalid edit is held first, so the rewrite keeps what was typed.
    void GetData(TControl* sender) {
        Manager.HoldInvalidEdits();
        if (sender == &RatioChk) {
            const TCheckBoxState s = RatioChk.State();
            Data.KeepRatio = s == TCheckBoxState::cbGrayed ? kUndefined : s == TCheckBoxState::cbChecked ? 1 : 0;
        }
        if (sender == &WidthEdt) Data.Width = EditValue(WidthEdt, Data.Width);
        if (sender == &HeightEdt) Data.Height = EditValue(HeightEdt, Data.Height);
        if (Data.KeepRatio == 1 && Data.Width != kUndefined && sender != &HeightEdt) Data.Height = 2 * Data.Width;
    }

    Integer EditValue(const TValidationEdit& e, Integer old) const {
        if (e.WideText().empty()) return kUndefined;
        if (!Manager.HasEditValue(e) || !e.IsValueValid()) return old;
        return e.Value();
    }

    void SetData() {
        Manager.Active = false;
        ShowEdit(WidthEdt, Data.Width, &WidthWrites);
        ShowEdit(HeightEdt, Data.Height, nullptr);
        RatioChk.SetState(Data.KeepRatio == kUndefined ? TCheckBoxState::cbGrayed
                          : Data.KeepRatio != 0        ? TCheckBoxState::cbChecked
                                                       : TCheckBoxState::cbUnchecked);
        Manager.Active = true;
    }

    void ShowEdit(TValidationEdit& e, Integer value, int* writes) {
        if (!Manager.CanUpdateEdit(e)) return;
        if (writes != nullptr) ++*writes;
        if (value == kUndefined) e.SetEmpty(true);
        else e.SetValue(value);
    }

    TForm form_;
};

TEST(DlgFormManagerTest, ChangesFlowThroughTheRecordIntoTheOtherControls) {
    using TStep = std::function<void(TSizeDialog&)>;
    const auto typeWidth = [](const char* t) { return TStep([t](TSizeDialog& d) { d.WidthEdt.SetText(t); }); };
    const auto typeHeight = [](const char* t) { return TStep([t](TSizeDialog& d) { d.HeightEdt.SetText(t); }); };
    const TStep clickRatio = [](TSizeDialog& d) { d.RatioChk.Perform(WM_LBUTTONUP, 0, 0); };
    struct Case {
        const char* What;
        TSizeRecord Start;
        std::vector<TStep> Steps;
        TSizeRecord Record;  // after the steps
        std::string WidthText, HeightText;
        TCheckBoxState Ratio;
    };
    const Case cases[] = {
        {"the width rewrites the height, its own text stays as typed",
         {10, 20, 1}, {typeWidth("030")}, {30, 60, 1}, "030", "60", TCheckBoxState::cbChecked},
        {"without the ratio the height stays", {10, 20, 0}, {typeWidth("30")}, {30, 20, 0}, "30", "20",
         TCheckBoxState::cbUnchecked},
        {"ticking the ratio rewrites the height", {10, 5, 0}, {clickRatio}, {10, 20, 1}, "10", "20",
         TCheckBoxState::cbChecked},
        {"an invalid width is held through another control's change",
         {10, 20, 0}, {typeWidth("12x"), clickRatio}, {10, 20, 1}, "12x", "20", TCheckBoxState::cbChecked},
        {"an out-of-range width is held too", {10, 20, 1}, {typeWidth("5000"), typeHeight("7")}, {10, 7, 1},
         "5000", "7", TCheckBoxState::cbChecked},
        {"once corrected the width counts again and rewrites the height",
         {10, 20, 1}, {typeWidth("12x"), typeWidth("12")}, {12, 24, 1}, "12", "24", TCheckBoxState::cbChecked},
        {"undefined values show as empty edits and a grayed box", {kUndefined, kUndefined, kUndefined}, {},
         {kUndefined, kUndefined, kUndefined}, "", "", TCheckBoxState::cbGrayed},
        {"an emptied edit becomes undefined", {10, 20, 0}, {typeHeight("")}, {10, kUndefined, 0}, "10", "",
         TCheckBoxState::cbUnchecked},
        {"a grayed box goes round its three states back to undefined",
         {10, 20, kUndefined}, {clickRatio, clickRatio, clickRatio}, {10, 20, kUndefined}, "10", "20",
         TCheckBoxState::cbGrayed},
        {"a value typed into an undefined edit defines it", {kUndefined, kUndefined, 1}, {typeWidth("4")},
         {4, 8, 1}, "4", "8", TCheckBoxState::cbChecked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TSizeDialog d(c.Start);
        for (const TStep& s : c.Steps) s(d);
        EXPECT_EQ(d.Data, c.Record);
        EXPECT_EQ(d.WidthEdt.Text(), c.WidthText);
        EXPECT_EQ(d.HeightEdt.Text(), c.HeightText);
        EXPECT_EQ(d.RatioChk.State(), c.Ratio);
        EXPECT_EQ(d.Manager.ChangingControl(), nullptr);
        // Only invalid edits stay held after a change, never the changed one as such.
        for (const TControl* held : d.Manager.HeldEdits())
            EXPECT_FALSE(static_cast<const TValidationEdit*>(held)->IsValueValid());
    }
}

TEST(DlgFormManagerTest, TheChangedEditIsNeverRewrittenWhileItChanges) {
    TSizeDialog d({10, 20, 1});
    const int before = d.WidthWrites;
    d.WidthEdt.SetText("15");
    d.HeightEdt.SetText("3");
    // The width's own change did not write it; the height's change did.
    EXPECT_EQ(d.WidthWrites, before + 1);
}

TEST(DlgFormManagerTest, OkIsRefusedUntilTheInvalidNumberIsCorrected) {
    TSizeDialog d({10, 20, 0});
    d.WidthEdt.SetText("abc");
    QueueModalAnswer(1);  // the "invalid number" message
    TSizeRecord out{1, 1, 1};
    EXPECT_FALSE(d.Accept(out));
    EXPECT_FALSE(HasModalAnswer()) << "the message was shown";
    EXPECT_EQ(out, (TSizeRecord{1, 1, 1}));
    d.WidthEdt.SetText("11");
    EXPECT_TRUE(d.Accept(out));
    EXPECT_EQ(out, (TSizeRecord{11, 20, 0}));
    // Undefined values pass: an empty edit is no invalid one.
    d.WidthEdt.SetText("");
    EXPECT_TRUE(d.Accept(out));
    EXPECT_EQ(out.Width, kUndefined);
}

TEST(DlgFormManagerTest, ChangesWhileInactiveAndRewriteAllHoldNothing) {
    TSizeDialog d({10, 20, 1});
    d.Manager.Active = false;
    d.WidthEdt.SetText("30");
    EXPECT_EQ(d.Data, (TSizeRecord{10, 20, 1}));
    EXPECT_EQ(d.HeightEdt.Text(), "20");
    d.Manager.Active = true;
    d.WidthEdt.SetText("1x");
    d.Manager.HoldInvalidEdits();
    EXPECT_EQ(d.Manager.HeldEdits().size(), std::size_t(1));
    d.Manager.RewriteAll = true;
    d.Manager.HoldInvalidEdits();
    EXPECT_TRUE(d.Manager.HeldEdits().empty());
    d.Manager.RewriteAll = false;
    d.Manager.HoldInvalidEdits();
    d.Manager.ReleaseHeldEdit(d.WidthEdt);
    EXPECT_TRUE(d.Manager.HeldEdits().empty());
}

}  // namespace
