#pragma once
// THyphenationBox: a word drawn letter by letter with a gap between each
// two, in which the user clicks where the hyphen goes. Red lines mark the
// breaks the hyphenation offers, grey the letters at either end where no
// break may be chosen, and a blue marker the chosen gap.

#include <functional>
#include <vector>

#include "platform/gui/WinControl.h"
#include "platform/rtl/SysTypes.h"

class THyphenationBox : public TWinControl {
public:
    static constexpr Integer NoGap = -1;

    ~THyphenationBox() override;

    // The word and its offered breaks (the number of letters before each);
    // no break may be chosen among the first `reservedStart` and the last
    // `reservedEnd` letters. The last offered break in the allowed range
    // becomes the chosen one, NoGap when none lies there.
    void SetWord(const WideString& word, const std::vector<Integer>& suggested, Integer reservedStart,
                 Integer reservedEnd);
    const WideString& Word() const { return word_; }
    // The allowed gaps, first and last (first > last when there is none).
    Integer FirstAllowed() const { return first_; }
    Integer LastAllowed() const { return last_; }
    Integer Chosen() const { return chosen_; }
    bool HasSuggestions() const;
    // The gap nearest to the x position (client pixels), a tie going to
    // the left one, kept inside the allowed range; NoGap when there is none.
    Integer GapNearest(int x);
    // The x position of a gap (client pixels).
    int GapX(Integer gap);

    // A click chose a gap.
    std::function<void(THyphenationBox& sender)> OnChoose;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    void Measure();
    void Paint(HDC dc);
    HFONT Font();

    WideString word_;
    std::vector<Integer> suggested_;
    std::vector<int> gaps_;  // from the left margin; empty until measured
    Integer first_ = 1;
    Integer last_ = 0;
    Integer chosen_ = NoGap;
    HFONT font_ = 0;
};
