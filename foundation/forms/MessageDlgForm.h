#pragma once
// The dialog of a message box, built in code from MessageDlgInfo: the
// kind's icon, the word-wrapped text, a row of buttons and, for optional
// messages, the "do not ask again" box with its explanation.

#include <memory>
#include <vector>

#include "platform/gui/Form.h"

class TButton;
class TCheckBox;
class TLabel;
class TRichViewer;
class TSystemIcon;
class TBevel;

class TMessageDlgForm : public TForm {
public:
    TMessageDlgForm();
    ~TMessageDlgForm() override;

    // Shows or hides the explanation as the box is ticked or cleared.
    void UpdateExplanation();
    // Keeps the answer of an optional message when the box is ticked.
    void ButtonClick(TButton& button);

    std::unique_ptr<TRichViewer> Explanation;
    std::unique_ptr<TBevel> ExplanationBevel;
    std::unique_ptr<TCheckBox> DontAskBox;
    std::unique_ptr<TLabel> TextLabel;
    std::unique_ptr<TSystemIcon> Icon;
    std::vector<std::unique_ptr<TButton>> ButtonList;  // in the order shown

    void WndProc(TMessage& message) override;

private:
    Byte optionalIndex_ = 255;
    Word buttons_ = 0;
    int explanationTop_ = 0;
};
