#pragma once
// The two-sided printing options wizard (TTwoSidePrnOptFrm): whether the
// printer prints both sides by itself; for a duplex printer the binding;
// otherwise which side of a sheet from the input tray it prints on and how
// sheets reach the output tray. Back and Next move between the pages; a
// duplex printer keeps its face code and a non-duplex printer its binding.

#include <array>
#include <memory>
#include <vector>

#include "document/layout/printing/DuplexAnswers.h"
#include "platform/gui/RadioButton.h"
#include "foundation/forms/FormEx.h"
#include "platform/gui/Button.h"
#include "platform/gui/Label.h"
#include "platform/gui/PaintBox.h"

class TBitmap;

class TTwoSidePrnOptFrm : public TFormEx {
public:
    enum TPage { MainPage, NonDuplexPage1, NonDuplexPage2, DuplexPage };

    explicit TTwoSidePrnOptFrm(const AnsiString& printer);
    ~TTwoSidePrnOptFrm() override;

    TDuplexAnswers Answers;
    TPage Page = MainPage;

    void Next();
    void Back();
    // Shows the page and the answers.
    void Refresh();

    TLabel MainLbl;
    // Two options a page: their labels and radio buttons.
    std::array<TLabel, 8> OptionLbls;
    std::array<TRadioButton, 8> OptionRads;
    // The options' pictures; a click on one chooses its option.
    std::array<TPaintBox, 8> OptionImgs;
    std::array<std::unique_ptr<TBitmap>, 8> Pictures;
    TButton HelpBtn;
    TButton BackBtn;
    TButton NextBtn;
    TButton CancelBtn;

private:
    void Choose(int option);

    // The radio groups, one a page.
    std::array<std::vector<TRadioButton*>, 4> optionGroups_;
};

// Runs the wizard on the answers; true (with the answers changed) on OK.
bool RunDuplexWizard(TDuplexAnswers& answers, const AnsiString& printer);
