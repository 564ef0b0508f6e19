#pragma once
// "Overused Words": a floating, stay-on-top tool window over the active
// document with three pages: Repetitions (the next or previous word or
// phrase repeated within a number of words, both places selected),
// Frequencies (every word with its count, the selected word's places to
// step through or select together, the unwanted words in red) and
// Overlong Sentences (the next or previous sentence of at least a number
// of words). Its option bits, the two numbers and its place are kept in
// the options ("OverusedWords"), the word lists per language
// (TOverusedWordLists). One instance is made on first use and only ever
// hidden.

#include <memory>
#include <vector>

#include "document/model/DocPosition.h"
#include "dialogs/PictureButtonBar.h"
#include "foundation/controls/UpDownEdit.h"
#include "foundation/controls/ValidationEdit.h"
#include "foundation/forms/FloatingNonModalForm.h"
#include "language/overused/FrequencyList.h"
#include "language/statistics/WordFrequencies.h"
#include "platform/gui/Bevel.h"
#include "platform/gui/Button.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Label.h"
#include "platform/gui/PageControl.h"
#include "dialogs/writing/OverusedWordsListBox.h"

class TDoc;

class TOverusedWordsForm : public TFloatingNonModalForm {
public:
    enum : int { pgRepetitions = 0, pgFrequencies = 1, pgOverlongSentences = 2 };
    // The list a word-list button edits.
    enum : int { wlIgnored = 0, wlInflected = 1, wlHomophones = 2, wlUnwanted = 3 };

    TOverusedWordsForm();

    // Shows the window in front (where the user left it), on the page
    // when one is given.
    void Open(int page = -1);

    // Repetitions: the next or previous repetition from the caret (or,
    // backward after a found one, from its first place).
    void FindWordBtnClick(bool next);
    // The selected repetition's two texts become a pair to ignore.
    void IgnoreBtnClick();
    // Edits one of the word lists of the list language.
    void WordlistBtnClick(int list);
    // Frequencies: rebuilds the list when the document, its words or the
    // listing bits changed, or Esc stopped the last build (force: always);
    // keeps the selected word. Esc during the build stops it.
    void RefreshFrequencies(bool force);
    // The selected item's place before or after the caret (wrapping).
    void FindWordBtn2Click(bool next);
    // All places of the selected item as one selection.
    void SelAllBtnClick();
    // Every form of the selected item into or out of the unwanted words.
    void AddRmvUnwantedBtnClick(bool add);
    void SendToClipboardMenuItemClick();
    // Overlong sentences: the next or previous one.
    void FindSentBtnClick(bool next);
    // Check boxes, enabling and the list buttons from the state.
    void UpdateControls();
    // The language of the first selected repetition, else of the caret.
    Integer GetListLanguage();

    // Hiding keeps the window's place in the options and gives the keys
    // back to the document's window.
    void SetVisible(bool visible) override;
    void WndProc(TMessage& message) override;

    TPageControl PgCtrl;
    TTabSheet RepetitionsPage, FrequenciesPage, SentencesPage;
    // Repetitions.
    TCheckBox InflectChkBx, HomophoneChkBx;
    TButton InflectBtn, HomophoneBtn;
    TLabel MinDistLbl, MinDistLbl2;
    TUpDownEdit MinDistUpDnEdt;
    TButton PrevBtn, NextBtn, IgnoreBtn, IgnoredBtn;
    // Frequencies.
    TLabel WordLstLbl;
    TOverusedWordsListBox WordLstBx;
    TButton PrevOccurBtn, NextOccurBtn, SelAllBtn, UnwantedBtn, AddToUnwantedBtn, RmvFromUnwantedBtn;
    // The listing options, by their pictures (none when the program makes
    // no picture bars): the two sort orders, unwanted words on top, forms
    // grouped, numerals and phrases listed.
    static constexpr Integer AlphabeticalPicture = 1000000015;
    static constexpr Integer FrequencyPicture = 1000000016;
    static constexpr Integer UnwantedFirstPicture = 1000000030;
    static constexpr Integer GroupPicture = 1000000031;
    static constexpr Integer NumeralsPicture = 1000000032;
    static constexpr Integer PhrasesPicture = 1000000033;
    std::unique_ptr<TPictureButtonBar> OptionButtons;
    // In the list's place after Esc stopped the list's build; Resume builds
    // it again.
    TBevel AbortedPanel;
    TLabel AbortedLbl;
    TButton ResumeBtn;
    void ResumeBtnClick();
    bool Aborted() const { return aborted_; }
    // Overlong sentences.
    TLabel SentSizeLbl, SentSizeLbl2;
    TValidationEdit SentSizeEdt;
    TButton SentPrevBtn, SentNextBtn;
    TButton CloseBtn;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    // The option bits that decide what the list holds.
    static constexpr Byte ListingBits = 0x78;

    bool RepetitionSelected(TDoc& doc) const;
    void SelectRanges(TDoc& doc, const std::vector<TDocRange>& ranges);
    void SetFlag(Byte bit, bool on);
    // The sort buttons sort the list again; the others list anew.
    void SetSortOrder(bool alphabetical);
    void ToggleListingFlag(Byte bit);
    void ShowList(const WideString& keepForm, int keepRow);
    const TFrequencyItem* SelectedItem() const;
    void PageChanged();

    TOverusedFrequencyList list_;
    TWordFrequencyIndex index_;
    // The document (its serial number, 0 none) and option bits of the last
    // refresh; the index tells whether the document's words changed.
    Integer listSerial_ = 0;
    Byte listBits_ = 0;
    // The two places of the repetition selected last.
    std::vector<TDocRange> repetition_;
    bool ready_ = false;
    bool busy_ = false;
    // Esc stopped the last build of the list.
    bool aborted_ = false;
};

TOverusedWordsForm& GetOverusedWordsForm();
// The window once it was made, else nullptr.
TOverusedWordsForm* ExistingOverusedWordsForm();
// Command 890: the window on the page it showed last.
void ShowOverusedWordsForm();
// Browsing by repetition or overlong sentence: the window on that page,
// its Previous or Next pressed.
void BrowseOverusedWords(bool sentences, bool next);
