// The context menu of a misspelt word: its suggestions come first, then
// what can be done with the word; a right click on the word in the window
// opens it, a chosen suggestion corrects the word as one undoable step and
// Add to Dictionary keeps the word in the user's dictionary at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "foundation/tables/CommandPopup.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/forms/StrListEdit.h"
#include "foundation/settings/Options.h"
#include "foundation/text/LangManager.h"
#include "language/SpellLexicon.h"
#include "language/SpellcheckManager.h"
#include "foundation/tables/MenuResources.h"
#include "language/autocorrect/AutocorrectManager.h"
#include "language/Spellchecker.h"
#include "platform/gui/Menus.h"
#include "platform/gui/TestHooks.h"
#include "platform/gui/User.h"
#include "shell/docwindow/DocForm.h"
#include "shell/statusbar/StatusBar.h"
#include "tests/language/SpellTestSupport.h"
#include "tests/shell/DocWindowFixture.h"

namespace {

using qrv::test::ReadText;
using qrv::test::SandboxFile;
using qrv::test::SandboxPath;
using qrv::test::WriteText;

// Checking as you type, underlining, doubled words reported.
constexpr Word SpellAsYouTypeAndUnderline = 0x1C0;
// Queued as the answer to the question whether a user dictionary is to be made; the tests that add
// a first word need it right after the answer for the menu.
constexpr Integer AnswerYes = 6;

// A caption as shown: without the access-key marks, "&&" as "&".
std::string Shown(const TMenuItem& item) {
    // Of a pair "&&" the first is skipped and the second taken by the inner ++i, so "R&&D" gives
    // "R&D". A single mark is dropped, at the end of the caption too, where the length check keeps
    // the look ahead inside the string.
    std::string caption;
    for (std::size_t i = 0; i < item.Caption.size(); ++i) {
        if (item.Caption[i] != '&') caption += item.Caption[i];
        else if (i + 1 < item.Caption.size() && item.Caption[i + 1] == '&') caption += item.Caption[++i];
    }
    return caption;
}

// Defaults describe "tset" at offsets 10 to 14, end exclusive, in English (1033): the same place
// the word has in the sentence of the window tests. The suggestions are taken by value and moved
// into the finding, so a caller can pass a braced list.
TSpellFinding FindingOf(std::vector<AnsiString> suggestions, bool noSpellchecker = false) {
    TSpellFinding finding;
    finding.Word = TSpellWord{10, 14};
    finding.Text = "tset";
    finding.Language = 1033;
    finding.NoSpellchecker = noSpellchecker;
    finding.Suggestions = std::move(suggestions);
    return finding;
}

// Suggestions are bytes in the code page of their language, so the language decides which letters
// they become: the same byte 0xE8 is a Cyrillic letter under 1049 and a Latin one under 1031.
TSpellFinding FindingIn(LANGID lang, std::vector<AnsiString> suggestions) {
    TSpellFinding finding = FindingOf(std::move(suggestions));
    finding.Language = lang;
    return finding;
}

// The text spans both copies of the word while the one suggestion is the single word that would
// remain.
TSpellFinding Doubled() {
    TSpellFinding finding = FindingOf({"is"});
    finding.Doubled = true;
    finding.Text = "is is";
    return finding;
}

// The captions and tags of a submenu's items.
std::vector<std::pair<std::string, Integer>> ItemsOf(const TMenuItem& level) {
    // One level is read, in menu order and with separators included; an item that has a submenu of
    // its own appears by its own caption and tag, without its children.
    std::vector<std::pair<std::string, Integer>> out;
    for (Integer i = 0; i < level.Count(); ++i) out.emplace_back(Shown(*level.Item(i)), level.Item(i)->Tag);
    return out;
}

// The suggestion at index i carries the tag -(i + 1), so "test" is -1 and "R&D" is -3. "R&D" also
// proves that an ampersand in a suggestion is doubled in the caption: left single, it would be
// dropped as an access-key mark and Shown would return "RD".
TEST(MisspeltWordMenu, TheSuggestionsComeFirstThenTheWordsItems) {
    struct TCase {
        const char* Name;
        TSpellFinding Finding;
        // The first items: caption and tag.
        std::vector<std::pair<std::string, Integer>> Items;
    } cases[] = {
        {"suggestions",
         FindingOf({"test", "text", "R&D"}),
         {{"test", -1}, {"text", -2}, {"R&D", -3}, {"-", cmSuggestionsEnd}, {"Ignore All", cmIgnoreAllSpelling},
          {"Clear Ignored Words", 814}, {"Add to Dictionary", cmAddToDictionary}}},
        {"no suggestions",
         FindingOf({}),
         {{"(no spelling suggestions)", cmNoSuggestions}, {"-", 0}, {"Ignore All", cmIgnoreAllSpelling},
          {"Clear Ignored Words", 814}, {"Add to Dictionary", cmAddToDictionary}}},
        {"letters of the language's code page", FindingIn(1031, {"Stra\xDF" "e", "\xC4rger"}),
         {{"Stra\xC3\x9F" "e", -1}, {"\xC3\x84rger", -2}, {"-", cmSuggestionsEnd}}},
        {"letters of another code page", FindingIn(1049, {"\xEC\xE8\xF0"}),
         {{"\xD0\xBC\xD0\xB8\xD1\x80", -1}, {"-", cmSuggestionsEnd}}},
        {"no spellchecker", FindingOf({}, true), {{"< no spellchecker for English (United States) >", cmNoSpellchecker}}},
        {"doubled word", Doubled(),
         {{"Delete Doubled Word", cmDeleteDoubledWord}, {"Ignore All", cmIgnoreAllSpelling},
          {"Clear Ignored Words", cmClearIgnoredWords}, {"Add Double to Dictionary", cmAddToDictionary},
          {"Edit Dictionary", cmEditDictionary}, {"-", 0}, {"Spellcheck Dialog...", 822}}},
    };
    // Each case lists just the leading items it cares about; whatever the menu holds after them is
    // not compared.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPopupMenu menu;
        // The two empty lists stand for no user dictionaries and no recent languages, so the items
        // compared here come from the finding alone.
        BuildMisspeltWordMenu(menu, c.Finding, {}, {});
        // Keeps Item(i) in the loop below within the menu. Being an ASSERT, it ends the whole test
        // at the first menu that is too short, so later cases are then not run.
        ASSERT_GE(menu.Items().Count(), static_cast<Integer>(c.Items.size()));
        for (std::size_t i = 0; i < c.Items.size(); ++i) {
            const TMenuItem& item = *menu.Items().Item(static_cast<Integer>(i));
            EXPECT_EQ(Shown(item), c.Items[i].first) << i;
            EXPECT_EQ(item.Tag, c.Items[i].second) << i;
        }
    }
}

// A language item carries its language id negated as its tag: 1031 becomes -1031. That is how a
// chosen tag leads back to a language without a separate table.
TEST(MisspeltWordMenu, TheLanguageSubmenuOffersTheRecentLanguagesWithTheWordsChecked) {
    using TItems = std::vector<std::pair<std::string, Integer>>;
    struct TCase {
        const char* Name;
        LANGID Word;
        std::vector<LANGID> Recent;
        TItems Items;
        // Index in Items of the one item with a check mark. In the last case seven languages are
        // recent and the first six are kept, at 0 to 5; the word's language 1031 is the seventh,
        // so it is added behind them and checked at index 6.
        Integer Checked;
    } cases[] = {
        {"the word's language among them", 1033, {1031, 1033},
         {{"German (Germany)", -1031}, {"English (United States)", -1033}, {"-", cmLanguagesEnd}, {"More...", 12440}},
         1},
        {"the word's language added", 1036, {1031},
         {{"German (Germany)", -1031}, {"French (France)", -1036}, {"-", cmLanguagesEnd}, {"More...", 12440}}, 1},
        {"at most six recent ones", 1031, {1033, 2057, 1036, 1040, 3082, 1043, 1031},
         {{"English (United States)", -1033}, {"English (United Kingdom)", -2057}, {"French (France)", -1036},
          {"Italian (Italy)", -1040}, {"Spanish (Spain)", -3082}, {"Dutch (Netherlands)", -1043},
          {"German (Germany)", -1031}, {"-", cmLanguagesEnd}, {"More...", 12440}},
         6},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSpellFinding finding = FindingOf({"test"});
        finding.Language = c.Word;
        TPopupMenu menu;
        BuildMisspeltWordMenu(menu, finding, {}, c.Recent);
        // The submenu is reached from inside: the separator that ends the languages has a tag of
        // its own, and its parent is the level to compare. This does not depend on where the
        // submenu stands in the menu or on its caption.
        const TMenuItem* end = FindMenuItemByTag(menu, cmLanguagesEnd);
        ASSERT_NE(end, nullptr);
        ASSERT_NE(end->Parent(), nullptr);
        const TMenuItem& sub = *end->Parent();
        EXPECT_EQ(ItemsOf(sub), c.Items);
        // Goes over the separator and "More..." as well, so a second check mark anywhere in the
        // submenu fails, not just a missing one.
        for (Integer i = 0; i < sub.Count(); ++i) EXPECT_EQ(sub.Item(i)->Checked, i == c.Checked) << i;
    }
    // A doubled word has no language list.
    TPopupMenu doubled;
    // 1033 is both the finding's language and a recent one, so -1033 would be found if a language
    // list had been built.
    BuildMisspeltWordMenu(doubled, Doubled(), {}, {1033});
    EXPECT_EQ(FindMenuItemByTag(doubled, -1033), nullptr);
}

// With one dictionary the item itself runs the command; with two it becomes a parent, and the
// command moves to its children. The child for the dictionary at index i is tagged with the base
// tag minus i, so the second one to edit is EditDictionaryTag - 1.
TEST(MisspeltWordMenu, SeveralUserDictionariesGetAnItemEachToAddToOrEdit) {
    TPopupMenu one;
    BuildMisspeltWordMenu(one, FindingOf({"test"}), {"/u/Mine.tlx"}, {});
    const TMenuItem* edit = FindMenuItemByTag(one, cmEditDictionary);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(Shown(*edit), "Edit Dictionary...");
    // No children means that choosing the item runs its command instead of opening a submenu.
    EXPECT_EQ(edit->Count(), 0);
    ASSERT_NE(FindMenuItemByTag(one, cmAddToDictionary), nullptr);

    TPopupMenu two;
    // The captions are the file names without folder and extension: "/u/R&D words.tlx" is shown as
    // "R&D words". The ampersand has to be doubled in the caption here too, as for a suggestion.
    BuildMisspeltWordMenu(two, FindingOf({"test"}), {"/u/Mine.tlx", "/u/R&D words.tlx"}, {});
    EXPECT_EQ(FindMenuItemByTag(two, cmAddToDictionary), nullptr) << "the parents run no command";
    EXPECT_EQ(FindMenuItemByTag(two, cmEditDictionary), nullptr);
    const TMenuItem* add = FindMenuItemByTag(two, AddToDictionaryTag);
    const TMenuItem* editOther = FindMenuItemByTag(two, EditDictionaryTag - 1);
    ASSERT_NE(add, nullptr);
    ASSERT_NE(editOther, nullptr);
    EXPECT_EQ(Shown(*add->Parent()), "Add to Dictionary");
    EXPECT_EQ(ItemsOf(*add->Parent()), (std::vector<std::pair<std::string, Integer>>{
                                           {"Mine", AddToDictionaryTag}, {"R&D words", AddToDictionaryTag - 1}}));
    EXPECT_EQ(Shown(*editOther->Parent()), "Edit Dictionary");
    EXPECT_EQ(Shown(*editOther), "R&D words");
}

TEST(MisspeltWordMenu, AddToAutoCorrectOffersTheSuggestionsThatWouldMakeANewPair) {
    // A reference into the shared manager, so the replacements set below outlive this test unless
    // they are restored at its end. The checks in between are EXPECTs, which let the function go
    // on to the restoring call when one fails.
    TAutocorrectLangOptions& options = GetAutocorrectManager().GetLangOptions(1033);
    const auto autocorrectItems = [](const TSpellFinding& finding) {
        TPopupMenu menu;
        BuildMisspeltWordMenu(menu, finding, {}, {});
        const TMenuItem* more = FindMenuItemByTag(menu, 819);
        // Captions and tags are copied out while the local menu still exists. A missing submenu
        // gives an empty list, which differs from each expected list and so shows up as a failed
        // comparison rather than a null access.
        return more != nullptr && more->Parent() != nullptr ? ItemsOf(*more->Parent())
                                                            : std::vector<std::pair<std::string, Integer>>();
    };
    using TItems = std::vector<std::pair<std::string, Integer>>;
    // Every suggestion, each with its place in the suggestions.
    options.SetReplacement("tset", u"tests");
    EXPECT_EQ(autocorrectItems(FindingOf({"test", "stet"})),
              (TItems{{"test", -1000}, {"stet", -1001}, {"-", 818}, {"More...", 819}}));
    // The pair the list holds already is not offered again (its
    // replacement comes first among the suggestions); nor is a quote set
    // apart from the word with a space.
    options.SetReplacement("tset", u"test");
    // "test" is left out, yet "stet" keeps -1001 although it now stands first: the tag is -1000
    // minus the index in the suggestions, not in the submenu. A handler can therefore use it to
    // index the finding's suggestions directly.
    TSpellFinding quoted = FindingOf({"test", "stet", " \"tset", "tset\" "});
    EXPECT_EQ(autocorrectItems(quoted), (TItems{{"stet", -1001}, {"-", 818}, {"More...", 819}}));
    // With nothing to offer, the submenu holds only "More...".
    EXPECT_EQ(autocorrectItems(FindingOf({"test"})), (TItems{{"-", 818}, {"More...", 819}}));
    // The pairs for "tset" would otherwise stay in the shared list and change what later tests are
    // offered.
    options.RestoreDefaultReplacements();
}

// Opens a one-line document in a real window, with a small spellchecker registered for its
// language. Tests click on the line, answer the menu through the queue of modal answers, then read
// the text, the marks or the dictionary file. A derived fixture changes the line by overriding
// Sentence; the rest of the setup is shared.
class MisspeltWordWindowTest : public qrv::test::DocWindowFixture {
protected:
    // The one line the document holds.
    virtual const char* Sentence() const { return "Thsi is a tset of speling"; }
    // The flags, the user folder and the spellchecker are in place before the document is opened,
    // so its text is checked with them from the start. What is changed globally is saved first,
    // for TearDown.
    void SetUp() override {
        DocWindowFixture::SetUp();
        savedSpellFlags_ = Options.SpellFlags;
        Options.SpellFlags |= SpellAsYouTypeAndUnderline;
        GetCommandManager().MouseMode = mmEditing;
        // A spellchecker of its own serves English here, its user
        // dictionary in the sandbox.
        WriteText(SandboxFile("menu.zlx"), BuildPackedLexicon({"this", "is", "a", "test", "of", "spelling"}, 1033, false));
        // The descriptor names the lexicon by its bare file name, as both lie in the sandbox. Its
        // own base name matters to the tests: the user dictionary made for this spellchecker is
        // "Menu English.tlx" in the user folder.
        WriteText(SandboxFile("Menu English.qsc"),
                  "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=menu.zlx\r\n");
        TSpellcheckManager& manager = GetSpellcheckManager();
        savedUserFolder_ = manager.UserFolder;
        // Dictionaries made by the tests land in the sandbox instead of the user's real folder.
        manager.UserFolder = SandboxPath() + "/user";
        auto checker = std::make_unique<TSpellchecker>(SandboxFile("Menu English.qsc"));
        // On failure SetUp stops here with checker_ still null. Google Test calls TearDown even
        // then, and the folder and flags it puts back have been saved by this point.
        ASSERT_TRUE(checker->LoadDescriptor());
        // Has to come before the move: afterwards the local unique_ptr is empty and the manager's
        // list owns the object.
        checker_ = checker.get();
        manager.Spellcheckers.push_back(std::move(checker));
        manager.RecheckAll();
        // The language of the text must be the one the spellchecker serves, hence \lang1033. The
        // sentence is pasted into the RTF unescaped, which lets an override put control words in
        // front of its text.
        Open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs24\\lang1033 " + std::string(Sentence()) +
             "\\par}");
        ASSERT_TRUE(form_->HandleAllocated());
        wnd_ = form_->Handle();
    }
    void TearDown() override {
        TSpellcheckManager& manager = GetSpellcheckManager();
        auto& all = manager.Spellcheckers;
        // The entry is found by address, and erasing it destroys the spellchecker, since the list
        // owns it. checker_ dangles from here on and must not be used again. The recheck below
        // runs after the removal, so it no longer involves this spellchecker.
        all.erase(std::remove_if(all.begin(), all.end(), [&](const auto& c) { return c.get() == checker_; }), all.end());
        manager.UserFolder = savedUserFolder_;
        manager.RecheckAll();
        Options.SpellFlags = savedSpellFlags_;
        DocWindowFixture::TearDown();
    }
    // A right click just right of character boundary k of the first line,
    // the menu answered with the tag (0: closed).
    void RightClick(Integer k, Integer answer) {
        TLine* line = LineOf(0);
        // One pixel past the boundary puts the point inside the character that follows it: k = 12
        // hits the "e" of "tset", which starts at 10.
        const POINT p = ToClient(POINT{EdgeX(line, k) + 1, MidY(line)});
        // Queued before the click, because the menu is modal and takes its answer while the click
        // is being handled. Answers are taken in the order they were queued: if a test has already
        // queued one, the menu takes that, and this one goes to the dialog that follows.
        QueueModalAnswer(answer);
        InjectMouseMove(wnd_, p.x, p.y);
        InjectMouseDown(wnd_, 1, p.x, p.y);
        InjectMouseUp(wnd_, 1, p.x, p.y);
        Pump();
    }
    std::string Text() const {
        const TPar* par = doc_->Par(0);
        // The last code is the end of the paragraph, not a character of the sentence, so it is
        // left off.
        return std::string(reinterpret_cast<const char*>(par->Codes.Data()), static_cast<std::size_t>(par->Codes.Size() - 1));
    }
    std::vector<std::pair<Integer, Integer>> Marks() {
        TSpellcheckManager& manager = GetSpellcheckManager();
        // A document whose check has not begun needs one step to start it. The loop then drives it
        // until it leaves ssRunning; the limit of 100 steps turns a check that does not finish
        // into a failed comparison instead of a hang.
        if (doc_->SpellCheckState == ssOff) manager.BackgroundStep(*doc_, 0);
        for (int i = 0; i < 100 && doc_->SpellCheckState == ssRunning; ++i) manager.BackgroundStep(*doc_, 0);
        std::vector<std::pair<Integer, Integer>> out;
        const TPar& par = *doc_->Par(0);
        // Marks are pairs of start and exclusive end offsets within the first paragraph.
        for (Integer i = 0; i < par.MarkCount; ++i) out.emplace_back(par.GetSpellMark(i).Start, par.GetSpellMark(i).End);
        return out;
    }

    HWND wnd_ = 0;
    // Not owned: the manager's list holds the object, and this pointer serves to find it again in
    // TearDown.
    TSpellchecker* checker_ = nullptr;
    Word savedSpellFlags_ = 0;
    AnsiString savedUserFolder_;
};

TEST_F(MisspeltWordWindowTest, AChosenSuggestionCorrectsTheWordAsOneUndoableStep) {
    using TMarks = std::vector<std::pair<Integer, Integer>>;
    // The three words missing from the lexicon: "Thsi" at 0 to 4, "tset" at 10 to 14 and "speling"
    // at 18 to 25.
    ASSERT_EQ(Marks(), (TMarks{{0, 4}, {10, 14}, {18, 25}}));
    // Closed without a choice: the menu offered "test" first, nothing changed.
    RightClick(12, 0);
    EXPECT_EQ(Shown(*SharedPopupMenu().Items().Item(0)), "test");
    EXPECT_TRUE(SharedPopupMenu().Items().Item(0)->Enabled);
    EXPECT_EQ(Text(), "Thsi is a tset of speling");

    // -1 is the tag of the first suggestion, "test".
    RightClick(12, -1);
    EXPECT_EQ(Text(), "Thsi is a test of speling");
    // "test" is as long as "tset", so the mark on "speling" keeps its offsets 18 to 25.
    EXPECT_EQ(Marks(), (TMarks{{0, 4}, {18, 25}}));
    // A single Undo brings the old word back; if deleting and inserting were separate steps, the
    // text would be left halfway.
    doc_->Undo(true);
    EXPECT_EQ(Text(), "Thsi is a tset of speling");
}

// The menu opens with its first suggestion highlighted: Enter takes it.
TEST_F(MisspeltWordWindowTest, EnterInTheOpenedMenuTakesTheFirstSuggestion) {
    ASSERT_FALSE(Marks().empty());
    TLine* line = LineOf(0);
    // The click is injected by hand because RightClick would queue an answer, and the menu would
    // then be closed by that answer instead of by the keys under test.
    const POINT p = ToClient(POINT{EdgeX(line, 12) + 1, MidY(line)});
    bool opened = false;
    OnNextModalForm([&](HWND menu) {
        opened = true;
        // Posted rather than sent, so the keys wait in the message queue until the menu's own loop
        // fetches them, Enter before Escape. If Enter takes the suggestion, Escape has no menu
        // left to close.
        PostMessage(menu, WM_KEYDOWN, VK_RETURN, 0);
        // Closes a menu that Enter left open.
        PostMessage(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    InjectMouseMove(wnd_, p.x, p.y);
    InjectMouseDown(wnd_, 1, p.x, p.y);
    InjectMouseUp(wnd_, 1, p.x, p.y);
    Pump();
    EXPECT_TRUE(opened) << "the menu did not open";
    EXPECT_EQ(Text(), "Thsi is a test of speling");
}

TEST_F(MisspeltWordWindowTest, IgnoreAllAndAddToDictionaryTakeTheMarkAway) {
    using TMarks = std::vector<std::pair<Integer, Integer>>;
    ASSERT_EQ(Marks(), (TMarks{{0, 4}, {10, 14}, {18, 25}}));
    RightClick(2, cmIgnoreAllSpelling);
    EXPECT_EQ(Marks(), (TMarks{{10, 14}, {18, 25}}));
    // The spellchecker has no user dictionary yet: one is made on Yes.
    QueueModalAnswer(cmAddToDictionary);
    // The menu takes cmAddToDictionary, queued first, and the question about the new dictionary
    // takes Yes. "speling" is in small letters, so no dialog for its form comes in between, unlike
    // for "Thsi".
    RightClick(20, AnswerYes);
    // "Thsi" stays unmarked from being ignored and "speling" from being added, which leaves
    // "tset".
    EXPECT_EQ(Marks(), (TMarks{{10, 14}}));
    EXPECT_EQ(ReadText(SandboxPath() + "/user/Menu English.tlx"), "speling\r\n") << "saved at once";
    EXPECT_EQ(Text(), "Thsi is a tset of speling");
    // A correct word keeps the ordinary menu.
    RightClick(6, 0);
    // Other bits of the set may be present; the mask asks just for the text format group.
    EXPECT_EQ(form_->ContextMenuSet & cmsTextFormat, cmsTextFormat);
}

TEST_F(MisspeltWordWindowTest, AWordWithACapitalIsAddedInTheFormChosenInTheAddWordDialog) {
    using TMarks = std::vector<std::pair<Integer, Integer>>;
    // An answer left over from before would be taken by the menu and shift the ones queued here by
    // one.
    ClearModalAnswers();
    // Cancelled: nothing is added.
    QueueModalAnswer(cmAddToDictionary);
    QueueModalAnswer(AnswerYes);  // a user dictionary is made
    // Three answers in order: the menu, the question about the dictionary, and 2, which cancels
    // the Add Word dialog. The empty queue checked next proves that all three windows appeared.
    RightClick(2, 2);
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(Marks(), (TMarks{{0, 4}, {10, 14}, {18, 25}}));
    // OK: the capitalised form preselected for "Thsi" is stored.
    QueueModalAnswer(cmAddToDictionary);
    // Two answers are enough this time, the menu and 1 for OK: the user dictionary was made in the
    // first round, even though adding the word was cancelled, so the question does not return.
    RightClick(2, 1);
    EXPECT_EQ(Marks(), (TMarks{{10, 14}, {18, 25}}));
    EXPECT_EQ(ReadText(SandboxPath() + "/user/Menu English.tlx"), "Thsi\r\n");
    ClearModalAnswers();
}

TEST_F(MisspeltWordWindowTest, ASuggestionOfAddToAutoCorrectCorrectsTheWordAndListsThePair) {
    // The submenu offers the suggestions.
    RightClick(12, 0);
    const TMenuItem* first = FindMenuItemByTag(SharedPopupMenu(), -1000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Shown(*first), "test");
    EXPECT_TRUE(first->Enabled);
    ASSERT_NE(first->Parent(), nullptr);
    // A disabled parent would keep its submenu from opening, however its items are set.
    EXPECT_TRUE(first->Parent()->Enabled);

    RightClick(12, -1000);
    EXPECT_EQ(Text(), "Thsi is a test of speling");
    TAutocorrectLangOptions& options = GetAutocorrectManager().GetLangOptions(1033);
    // The index is negative when the word has no pair, so it is checked before GetPair uses it.
    const Integer at = options.FindReplacement("tset");
    ASSERT_GE(at, 0);
    EXPECT_EQ(options.GetPair(at).Right, u"test");
    options.RestoreDefaultReplacements();
}

TEST_F(MisspeltWordWindowTest, ClearIgnoredWordsBringsTheMarksBack) {
    using TMarks = std::vector<std::pair<Integer, Integer>>;
    RightClick(12, 0);
    const TMenuItem* clear = FindMenuItemByTag(SharedPopupMenu(), cmClearIgnoredWords);
    ASSERT_NE(clear, nullptr);
    // The item is present in the menu from the start and merely hidden; finding it by tag
    // therefore does not tell whether the user can see it.
    EXPECT_FALSE(clear->Visible) << "no word is ignored yet";
    RightClick(2, cmIgnoreAllSpelling);
    ASSERT_EQ(Marks(), (TMarks{{10, 14}, {18, 25}}));
    RightClick(12, 0);
    clear = FindMenuItemByTag(SharedPopupMenu(), cmClearIgnoredWords);
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->Visible);
    EXPECT_TRUE(clear->Enabled);
    // The click is on "tset", but the mark that returns is that of "Thsi" at 0 to 4: the command
    // clears the ignored words, not the word clicked.
    RightClick(12, cmClearIgnoredWords);
    EXPECT_EQ(Marks(), (TMarks{{0, 4}, {10, 14}, {18, 25}}));
}

TEST_F(MisspeltWordWindowTest, ALanguageChosenInTheMenuIsGivenToTheWord) {
    // Puts German among the recent languages, from which the menu's language list is built, so
    // that the tag -1031 chosen below is offered.
    GetLangManager().AddToHistory(1031);
    RightClick(2, 0);
    const TMenuItem* english = FindMenuItemByTag(SharedPopupMenu(), -1033);
    ASSERT_NE(english, nullptr) << "the word's own language is listed";
    EXPECT_TRUE(english->Checked);
    RightClick(2, -1031);
    // Offset 1 lies in "Thsi", the word clicked, and offset 6 in the following "is", which must
    // keep English.
    EXPECT_EQ(doc_->GetLanguageAt(0, 1), 1031);
    EXPECT_EQ(doc_->GetLanguageAt(0, 6), 1033) << "only the word changed";
    EXPECT_EQ(GetLangManager().History().front(), 1031) << "it leads the recent languages";
    doc_->Undo(true);
    EXPECT_EQ(doc_->GetLanguageAt(0, 1), 1033);
}

TEST_F(MisspeltWordWindowTest, AddToDictionaryIsEnabledOnAMisspeltWordOnly) {
    TCommandManager& commands = GetCommandManager();
    doc_->SetCaretAt(0, 12, -1, 0);
    EXPECT_TRUE(commands.IsEnabled(cmAddToDictionary));
    doc_->SetCaretAt(0, 6, -1, 0);
    EXPECT_FALSE(commands.IsEnabled(cmAddToDictionary));
    doc_->Select(0, 10, 0, 14, 0);
    EXPECT_TRUE(commands.IsEnabled(cmAddToDictionary)) << "the selection is the word";
    // From 8 to 14 the selection is "a tset": it contains the misspelt word but is not exactly
    // that word, so the command is off.
    doc_->Select(0, 8, 0, 14, 0);
    EXPECT_FALSE(commands.IsEnabled(cmAddToDictionary));
    // Run from the Tools commands, it adds the word at the caret.
    doc_->Deselect(0);
    doc_->SetCaretAt(0, 20, -1, 0);
    ClearModalAnswers();
    // No menu is opened on this path, so the first answer taken is the one for the question about
    // the new dictionary.
    QueueModalAnswer(AnswerYes);
    commands.Execute(cmAddToDictionary);
    EXPECT_FALSE(HasModalAnswer());
    EXPECT_EQ(ReadText(SandboxPath() + "/user/Menu English.tlx"), "speling\r\n");
}

TEST_F(MisspeltWordWindowTest, AClickOnTheStatusBarsSpellingSectionGoesToTheNextMisspelling) {
    // Besides counting, this drives the check to its end; the state asserted next depends on it.
    ASSERT_EQ(Marks().size(), 3u);
    ASSERT_EQ(doc_->SpellCheckState, ssMisspellings);
    // Offset 6 is past "Thsi" and before "tset", so the next misspelling is the one at 10 and not
    // the first in the line.
    doc_->SetCaretAt(0, 6, -1, 0);
    TStatusBar bar;
    QueueModalAnswer(0);  // the word's menu, closed
    bar.ClickSection(TStatusBar::sbSpelling, POINT{0, 0});
    EXPECT_FALSE(HasModalAnswer()) << "the word's menu did not open";
    ASSERT_TRUE(doc_->HasSelection());
    const TDocRange& word = *doc_->Selection->GetItem(0);
    EXPECT_EQ(word.Start.Offset, 10);
    EXPECT_EQ(word.End.Offset, 14);
    EXPECT_EQ(Shown(*SharedPopupMenu().Items().Item(0)), "test");
}

TEST_F(MisspeltWordWindowTest, EditDictionaryOpensTheUserDictionaryWithTheWordInItsEditBox) {
    // A user dictionary made by adding "speling".
    QueueModalAnswer(cmAddToDictionary);
    RightClick(20, AnswerYes);
    RightClick(12, 0);
    const TMenuItem* edit = FindMenuItemByTag(SharedPopupMenu(), cmEditDictionary);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(Shown(*edit), "Edit Dictionary...") << "one user dictionary: it opens at once";
    std::string offered;
    bool shown = false;
    // The text is copied when the editor opens, the moment it can be seen: it is empty again once
    // the dialog is over, as checked below.
    OnNextModalForm([&](HWND) {
        shown = true;
        offered = StrLstEditInitialText;
    });
    QueueModalAnswer(cmEditDictionary);
    // The menu takes cmEditDictionary from the queue and the editor takes the 2. Cancelling must
    // leave the file as it was, with "speling" alone.
    RightClick(12, 2);  // the editor, cancelled
    EXPECT_TRUE(shown) << "the word-list editor did not open";
    EXPECT_EQ(offered, "tset");
    EXPECT_TRUE(StrLstEditInitialText.empty()) << "the word is for that dialog only";
    EXPECT_EQ(ReadText(SandboxPath() + "/user/Menu English.tlx"), "speling\r\n");
}

// A misspelt word that is selected gets the clipboard commands after its
// spelling items; the heading items are there only in a heading.
TEST_F(MisspeltWordWindowTest, ASelectedMisspeltWordsMenuEndsWithTheClipboardCommands) {
    ASSERT_FALSE(Marks().empty());
    RightClick(12, 0);
    EXPECT_EQ(FindMenuItemByTag(SharedPopupMenu(), 3420), nullptr) << "nothing selected: no Cut";
    EXPECT_EQ(FindMenuItemByTag(SharedPopupMenu(), 5810), nullptr) << "not a heading";
    // Selects exactly "tset", and the next click at 12 falls inside that selection.
    doc_->Select(0, 10, 0, 14, 0);
    RightClick(12, 0);
    const TMenuItem& root = SharedPopupMenu().Items();
    // Without at least five items the index root.Count() - 5 would be negative.
    ASSERT_GE(root.Count(), 5);
    std::vector<std::pair<std::string, Integer>> last;
    for (Integer i = root.Count() - 5; i < root.Count(); ++i) last.emplace_back(Shown(*root.Item(i)), root.Item(i)->Tag);
    EXPECT_EQ(last, (std::vector<std::pair<std::string, Integer>>{
                        {"-", 0}, {"Cut\tCtrl+X", 3420}, {"Copy\tCtrl+C", 3340}, {"Paste\tCtrl+V", 3360}, {"Delete\tDel", 3200}}))
        << "with their hot keys";
    EXPECT_EQ(Shown(*root.Item(0)), "test") << "the suggestions still first";
    RightClick(12, 3340);
    EXPECT_EQ(Text(), "Thsi is a tset of speling") << "Copy leaves the text";
}

class HeadingMisspeltWordWindowTest : public MisspeltWordWindowTest {
protected:
    // The space after \outlinelevel0 ends the control word and is not part of the text, so the
    // line reads as in the base fixture and the offsets used for clicks stay valid. The control
    // word gives the paragraph an outline level, which makes it a heading.
    const char* Sentence() const override { return "\\outlinelevel0 Thsi is a tset of speling"; }
};

TEST_F(HeadingMisspeltWordWindowTest, AMisspeltWordInAHeadingHasTheHeadingItemsToo) {
    ASSERT_FALSE(Marks().empty());
    RightClick(12, 0);
    EXPECT_EQ(Shown(*SharedPopupMenu().Items().Item(0)), "test");
    // The same tag is absent in an ordinary paragraph, as the test before checks, so its presence
    // comes from the heading alone.
    EXPECT_NE(FindMenuItemByTag(SharedPopupMenu(), 5810), nullptr) << "no Collapse of the heading";
}

class DoubledWordWindowTest : public MisspeltWordWindowTest {
protected:
    // Each of these words is in the lexicon, so the doubling is the one thing reported. The two
    // copies stand at 5 to 7 and 8 to 10 and share a single mark from 5 to 10.
    const char* Sentence() const override { return "this is is a test"; }
};

TEST_F(DoubledWordWindowTest, DeleteDoubledWordLeavesOneAsOneUndoableStep) {
    using TMarks = std::vector<std::pair<Integer, Integer>>;
    ASSERT_EQ(Marks(), (TMarks{{5, 10}}));
    RightClick(8, 0);
    EXPECT_EQ(Shown(*SharedPopupMenu().Items().Item(0)), "Delete Doubled Word");
    // Boundary 8 is the start of the second copy, so the click falls in it. One copy goes together
    // with one space, leaving "this is a test" without a double blank.
    RightClick(8, cmDeleteDoubledWord);
    EXPECT_EQ(Text(), "this is a test");
    EXPECT_TRUE(Marks().empty());
    doc_->Undo(true);
    EXPECT_EQ(Text(), "this is is a test");
}

TEST_F(DoubledWordWindowTest, AddDoubleToDictionaryKeepsThePair) {
    using TMarks = std::vector<std::pair<Integer, Integer>>;
    ASSERT_EQ(Marks(), (TMarks{{5, 10}}));
    QueueModalAnswer(cmAddToDictionary);
    RightClick(9, AnswerYes);
    EXPECT_TRUE(Marks().empty());
    // The pair is stored as one entry, "is is"; the single word is in the lexicon already and
    // would not stop the doubling from being reported.
    EXPECT_EQ(ReadText(SandboxPath() + "/user/Menu English.tlx"), "is is\r\n");
    EXPECT_EQ(Text(), "this is is a test");
}

}  // namespace
