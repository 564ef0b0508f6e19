/*
 * Fills, lays out and paints a bar of sections about the active document and answers the mouse on
 * them. UpdatePanels reads the document into panel texts, icon bits and timers, then Layout turns
 * the panel widths into rectangles. Painting, hit testing and hints all use those rectangles, so
 * they follow the last Layout. Counts and target progress come from RefreshCounts, and stay blank
 * until it has run for the same document. Zooming and most clicks go out as commands through the
 * command runner. A nonzero mode replaces the sections with a message, preceded by a progress bar
 * in mode 1.
 */
#include "shell/statusbar/StatusBar.h"

#include <algorithm>

#include "dialogs/CommandRunner.h"
#include "dialogs/CommandIds.h"
#include "dialogs/CommandServices.h"
#include "dialogs/windows/GoToTargets.h"
#include "document/model/Document.h"
#include "document/layout/Box.h"
#include "document/layout/lines/Line.h"
#include "document/layout/Page.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "foundation/graphics/GuiColors.h"
#include "foundation/tables/MeasureUnits.h"
#include "foundation/app/HelpManager.h"
#include "foundation/app/SharedManagers.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/graphics/DrawUtils.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/settings/Options.h"
#include "foundation/sound/SoundEvents.h"
#include "foundation/sound/SoundManager.h"
#include "foundation/text/LangManager.h"
#include "foundation/text/StringHelpers.h"
#include "language/SpellcheckManager.h"
#include "language/Spellchecker.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/DialogFont.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/GdiText.h"
#include "platform/gui/User.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/MulDiv.h"
#include "foundation/app/App.h"
#include "foundation/tables/CommandPopup.h"
#include "foundation/tables/ResConst.h"
#include "platform/gui/Menus.h"
#include "platform/sys/Ticks.h"
#include "platform/text/CodePage.h"
#include "shell/dispatcher/DocDisp.h"
#include "shell/docwindow/DocForm.h"
#include "shell/mainwindow/Main.h"
#include "shell/mainwindow/MainWindowBars.h"
#include "shell/settings/WritingTargetForm.h"
#include "shell/statusbar/ContextPanel.h"
#include "shell/statusbar/StatusBarHints.h"

namespace {

constexpr int PaddingX = 6;
constexpr int PaddingY = 3;
constexpr int ProgressBlocks = 20;
constexpr COLORREF WarningColor = 0x0000FF;
constexpr COLORREF SeparatorColor = 0x808080;
// Splits the sections in two groups. Layout reserves the width of the shown sections from here on
// and drops only earlier ones when room runs out, so the order of the section numbers matters.
constexpr int FirstRightSection = TStatusBar::sbDraftView;
// More pages than this are counted while the layout still runs.
constexpr Integer PageCountLimit = 1000;

// Command ids the sections run.
constexpr Integer cmWordCount = 600;
constexpr Integer cmToggleInsertMode = 3720;
constexpr Integer cmZoomDialog = 6200;
constexpr Integer cmDraftView = 8100;
constexpr Integer cmPrintLayoutView = 8101;
constexpr Integer cmDraftWrappedView = 8102;

struct TSectionInfo {
    const char* Name;
    int MinWidth;
};

// The row index is the section number and also its bit in Options.View.SBarPanels, so rows must
// stay in the order of the enumeration. Widths are for 96 DPI and go through ScaleByDpi before
// use.
constexpr TSectionInfo Sections[TStatusBar::SectionCount] = {
    {"Caret position (page and section)", 40},
    {"Caret position (line and column)", 40},
    {"Modified", 40},
    {"Insert/Overwrite mode", 20},
    {"Status icons", 53},
    {"Current language", 50},
    {"Spellcheck status", 33},
    {"Characters without spaces", 30},
    {"Characters with spaces", 30},
    {"Words", 30},
    {"File size", 30},
    {"Writing time", 50},
    {"Writing speed", 50},
    {"Writing target", 100},
    {"Draft View", 24},
    {"Draft View (wrap to window)", 24},
    {"Print Layout View", 24},
    {"Zoom slider", 150},
    {"Zoom", 40},
};

// Scales a position to the twenty blocks: 50 of 200 gives 5. A zero maximum gives no blocks, which
// keeps the division from running on zero.
Integer FilledBlocks(Integer position, Integer maximum) {
    return maximum == 0 ? 0 : MulDiv(position, ProgressBlocks, maximum);
}

bool IsDraftView(Byte mode) {
    return mode == vmDraft || mode == vmDraftWrapped;
}

// The 1-based number of the section holding the paragraph.
Integer SectionOfPar(const TDoc& doc, Integer par) {
    // Takes the first section whose last paragraph reaches par, which relies on the sections being
    // in document order. With last paragraphs 4 and 9, paragraph 5 is in section 2.
    for (Integer i = 0; i < doc.Sections.Count(); ++i) {
        if (par <= doc.Sections[i]->LastPar) return i + 1;
    }
    // A paragraph past the last section counts as in the last one, and a document without sections
    // still gives 1, so the text never reads "Sec 0".
    return std::max<Integer>(1, doc.Sections.Count());
}

// The help topic of the instances panel.
constexpr Cardinal InstancesHelpTopic = 234000;
constexpr Integer cmHelpContents = 100000;

// Loads a menu resource, runs it at a screen point and executes the
// chosen command.
void RunResourceMenu(const AnsiString& name, POINT screen) {
    const TPopupMenu* menu = LoadPopupMenu(name);
    if (menu == nullptr) return;
    // Zero means the menu closed without a choice, so nothing is run.
    const Integer chosen = ShowCommandPopup(screen, {&menu->Items()});
    if (chosen != 0) CommandRunner().HandleClick(chosen, true);
}

}  // namespace

// A negative runningStep marks a finished count; zero or more is the step of a count still running
// and picks the marker frame, so step 5 shows frame 1.
WideString InstancesPanelText(Integer count, bool headerFooter, Integer runningStep) {
    // A count still running shows a red marker whose dots move each step.
    static const char* const frames[4] = {"...   ", " ...  ", "  ... ", " ...  "};
    const AnsiString running = runningStep < 0 ? AnsiString()
                                               : AnsiString("\016255\016") + frames[runningStep % 4] + "\016";
    AnsiString text;
    if (count > 1) {
        const char* const body =
            headerFooter ? "The active header/footer contains %s\f%s%s\f instances%s of the selected text."
                         : "The document contains %s\f%s%s\f instances%s of the selected text.";
        // A final count is a link that selects the instances.
        const bool isFinal = runningStep < 0;
        // A finished count is wrapped as link 1. While counting, the link parts are empty strings
        // and the moving marker takes the last place, so the same pattern serves both cases.
        text = Format(body, isFinal ? Format("\001\002%d\003", 1) : AnsiString(), FormatNumberSpaceGrouped(count),
                      isFinal ? "\001" : "", running);
    } else {
        const char* const body = headerFooter ? "The active header/footer contains \f1%s\f instance of the selected text."
                                              : "The document contains \f1%s\f instance of the selected text.";
        text = Format(body, running);
    }
    // The numbers are link ids: 2 opens the options menu, 3 the help topic and 4 closes the
    // report. They must match the cases in InstancesLinkClicked and InstancesLinkHint.
    text += Format("        \001\002%d\003[\f...\f]\001   \001\002%d\003[\f?\f]\001   \001\002%d\003[\fX\f]\001", 2,
                   3, 4);
    return qrv::ToWide(text, CP_UI);
}

TStatusBar::~TStatusBar() = default;

TStatusBar::TStatusBar() {
    // The widths start at their minimum here, and UpdatePanels then only widens them to fit the
    // text.
    for (int i = 0; i < SectionCount; ++i) panels_[i].Width = ScaleByDpi(Sections[i].MinWidth);
    // The hint of the section under the mouse comes from CM_HINTSHOW.
    Hint = " ";
    // A reached writing target blinks (the main window's timer 9).
    blinkTimer_.SetEnabled(false);
    // Only switched off here; StartZoomRepeat gives this timer its interval and handler on first
    // use.
    zoomRepeatTimer_.SetEnabled(false);
    blinkTimer_.SetInterval(500);
    blinkTimer_.SetOnTimer([this](TTimer&) {
        blinkPhase_ = !blinkPhase_;
        Invalidate();
    });
    spellTimer_.SetEnabled(false);
    spellTimer_.SetInterval(300);
    spellTimer_.SetOnTimer([this](TTimer&) { AdvanceSpellPhase(); });
}

void TStatusBar::AdvanceSpellPhase() {
    constexpr Byte phases = 6;
    // Runs through 0 to 5 and back to 0, one step for each picture of the running check.
    spellPhase_ = static_cast<Byte>((spellPhase_ + 1) % phases);
    const RECT& section = panels_[sbSpelling].Rect;
    // Only the spelling section is repainted, not the whole bar. A hidden section has an empty
    // rectangle and is passed over.
    if (HandleAllocated() && section.right > section.left) InvalidateRect(Handle(), &section, false);
}

const char* TStatusBar::SectionName(int section) {
    return section >= 0 && section < SectionCount ? Sections[section].Name : "";
}

int TStatusBar::MinimumWidth(int section) {
    return section >= 0 && section < SectionCount ? ScaleByDpi(Sections[section].MinWidth) : 0;
}

void TStatusBar::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.ClassName = "TStatusBar";
}

// Measures with a memory DC, so the height is known before the bar has a window. A font 15 pixels
// high gives 15 + 2 * 3 + 1 = 22, the last pixel being the line along the top edge.
int TStatusBar::BarHeight() {
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    DeleteDC(dc);
    return tm.tmHeight + 2 * PaddingY + 1;
}

// Measures in the dialog font, the one PaintTo selects, so that a panel widened to this result
// holds its text.
int TStatusBar::TextWidth(const AnsiString& text) {
    if (text.empty()) return 0;
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, GetDialogFont());
    SIZE size{};
    GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), size);
    DeleteDC(dc);
    return size.cx;
}

void TStatusBar::SetMessage(Byte mode, const AnsiString& text) {
    // An unchanged message is dropped here, so repeated calls cost no repaint.
    if (mode == mode_ && text == message_) return;
    mode_ = mode;
    message_ = text;
    // A message covers the whole bar; the next refresh in section mode
    // brings the instances panel back.
    if (mode != 0 && instancesShown_) {
        instancesShown_ = false;
        instancesPanel_->SetVisible(false);
    }
    Invalidate();
}

void TStatusBar::SetProgressMax(Integer maximum) {
    // A negative maximum becomes 0, which FilledBlocks shows as an empty bar. The position starts
    // over, so set the maximum before the position.
    max_ = std::max<Integer>(0, maximum);
    position_ = 0;
    Invalidate();
}

void TStatusBar::SetProgressPosition(Integer position) {
    position = std::clamp<Integer>(position, 0, max_);
    if (position == position_) return;
    // Repaints only when the number of filled blocks changes. With a maximum of 1000, going from
    // 500 to 510 stays at 10 blocks and draws nothing, which keeps frequent progress calls cheap.
    const bool repaint = FilledBlocks(position, max_) != FilledBlocks(position_, max_);
    position_ = position;
    if (repaint) Invalidate();
}

LongWord TStatusBar::ShownMask() const {
    // Drops option bits that belong to no section, so callers can test bits without a range check.
    return static_cast<LongWord>(Options.View.SBarPanels) & ((1u << SectionCount) - 1);
}

namespace {

// The line holding the caret's offset, nullptr while its paragraph is not
// broken into lines.
const TLine* CaretLineAtOffset(const TDoc& doc, Integer* index = nullptr) {
    // A caret paragraph outside the document is treated like one without lines, and the callers
    // fall back to other values.
    const TPar* par = doc.Caret.Par >= 0 && doc.Caret.Par < doc.ParCount() ? doc.Par(doc.Caret.Par) : nullptr;
    if (par == nullptr || par->GetLineCount() == 0) return nullptr;
    // The clamp keeps the index inside Lines whatever the search returns; the early return above
    // has made sure there is at least one line.
    const Integer i = std::clamp<Integer>(par->FindLineOfChar(doc.Caret.Offset, 0x7FFFFFFF, false), 0, par->GetLineCount() - 1);
    if (index != nullptr) *index = i;
    return (*par->Lines)[i];
}

// The page of the caret's line (of its paragraph while the line is not
// placed), from 0.
Integer CaretPageIndex(const TDoc& doc) {
    const TLine* line = CaretLineAtOffset(doc);
    if (IsLinePlaced(line) && line->Box->Page != nullptr) return line->Box->Page->PageIndex;
    // Without a placed line the page recorded for the paragraph is used, and a negative result
    // counts as the first page.
    return std::max<Integer>(0, doc.GetParPage(doc.Caret.Par));
}

}  // namespace

// Builds the line, column and height text by walking back from the caret's line and counting the
// lines passed, so the work grows with the distance to the top of the page, or of the story in
// draft views.
AnsiString TStatusBar::CaretLineText(const TDoc& doc) {
    Integer index = 0;
    const TLine* line = CaretLineAtOffset(doc, &index);
    if (line == nullptr) return AnsiString();
    // Columns count from 1 at the line's first character. An offset before that character still
    // gives column 1.
    const Integer column = std::max<Integer>(doc.Caret.Offset - line->FirstChar, 0) + 1;
    // The lines before the caret's: on its page, or (draft views) from the
    // start of its story.
    const bool draft = IsDraftView(doc.ViewMode);
    const TPage* page = IsLinePlaced(line) ? line->Box->Page : nullptr;
    Integer number = 1;
    // Starts on the line before the caret's and then takes each earlier paragraph from its last
    // line up. With the caret on the third line of its paragraph and four lines of the paragraph
    // before on the same page, the number is 1 + 2 + 4 = 7.
    for (Integer p = doc.Caret.Par, i = index - 1; p >= 0; --p) {
        const TPar* before = doc.Par(p);
        if (p != doc.Caret.Par) {
            // A paragraph of another story ends the walk, so lines of the main text and of the
            // notes aren't counted together.
            if (doc.GetStoryOfPar(p) != doc.GetStoryOfPar(doc.Caret.Par)) break;
            i = before->GetLineCount() - 1;
        }
        bool left = false;
        for (; i >= 0; --i) {
            const TLine* l = (*before->Lines)[i];
            if (!draft && (l->Box == nullptr || l->Box->Page != page)) {
                left = true;
                break;
            }
            ++number;
        }
        // The inner break leaves only the loop over lines; this flag ends the walk over paragraphs
        // too, once a line off the caret's page is met.
        if (left) break;
    }
    if (draft) return Format("Line %d   Col %d", number, column);
    if (page == nullptr) return Format("Line %d  Col %d", number, column);
    AnsiString at;
    // A line whose top lies above the page's origin is shown at 0 rather than at a negative
    // height.
    FormatTwipsInUnits(std::max<Integer>(line->Box->LineTopOnPage(*line), 0), at);
    return Format("At %s  Line %d  Col %d", at, number, column);
}

// Recounts only when a count or target section needs it and the document or the input stamp has
// changed. Returns true when new counts were stored, which tells the caller that the section texts
// may be out of date.
bool TStatusBar::RefreshCounts(TDoc& doc, Cardinal lastInput) {
    constexpr LongWord countSections = (1u << sbCharsWithoutSpaces) | (1u << sbCharsWithSpaces) | (1u << sbWords);
    const bool target = doc.WritingTarget.IsSet() && (ShownMask() & (1u << sbWritingTarget)) != 0;
    if ((ShownMask() & countSections) == 0 && !target) return false;
    // The stamp stands for "nothing was typed since". A change that leaves it alone, such as a new
    // writing target, needs ForgetDocument to force a recount.
    if (countsDoc_ == &doc && countedAt_ == lastInput) return false;
    // The main text and the notes, as the word count has them.
    const auto countWhole = [&doc](TTextCounts& into) {
        // The main text and notes are taken as one range from the document's start to the end of
        // the endnotes, bounded by the last paragraph. A negative last paragraph counts nothing.
        const Integer last = std::min<Integer>(doc.GetStoryLastPar(stEndnotes), doc.ParCount() - 1);
        TDocRange all;
        all.End.Par = last;
        all.End.Offset = last >= 0 ? doc.GetParLength(last) : 0;
        if (last >= 0) CountTextOfRange(doc, all, into);
    };
    TTextCounts counts;
    if (doc.HasSelection()) {
        // Every selected range adds to the same counts, so a selection in several pieces shows
        // their sum.
        for (Integer i = 0; i < doc.Selection->GetCount(); ++i) CountTextOfRange(doc, *doc.Selection->GetItem(i), counts);
    } else {
        countWhole(counts);
    }
    if (target) {
        // The target is measured on the whole text even while a selection is counted for the other
        // sections. Without a selection the counts just made are reused, which saves a second
        // pass.
        TTextCounts whole = counts;
        if (doc.HasSelection()) {
            whole = TTextCounts();
            countWhole(whole);
        }
        // Kind 2 measures words and kind 1 characters with spaces; other kinds measure characters
        // without spaces.
        const Integer kind = doc.WritingTarget.Kind;
        const Integer now = kind == 2 ? whole.Words : kind == 1 ? whole.Chars : whole.CharsWithoutSpaces;
        // Reaching the target as the text grows is heard once; a document
        // that had reached it before it was counted here is not.
        const bool below = countsDoc_ == &doc && targetProgress_ < doc.WritingTarget.Target;
        // Progress is counted from RelativeTo: with RelativeTo 1000 and a target of 500, a text of
        // 1500 reaches it. It goes negative when the text shrinks below RelativeTo.
        targetProgress_ = now - doc.WritingTarget.RelativeTo;
        if (below && targetProgress_ >= doc.WritingTarget.Target) PlayEventSound(seWritingTarget);
    }
    // Stored last, because the test for having been below the target needs to know whether the
    // previous progress belonged to this document.
    countsDoc_ = &doc;
    countedAt_ = lastInput;
    counts_ = counts;
    return true;
}

// Starts the repeat for a held minus or plus button. The timer only polls every 25 ms;
// ZoomRepeatTick decides from the time passed whether to step.
void TStatusBar::StartZoomRepeat(Cardinal now) {
    zoomRepeatSince_ = now;
    zoomRepeatSteps_ = 0;
    // The interval shows whether the timer has been set up, so the handler is attached once and
    // not on each press.
    if (zoomRepeatTimer_.Interval() != 25) {
        zoomRepeatTimer_.SetInterval(25);
        zoomRepeatTimer_.SetOnTimer([this](TTimer&) { ZoomRepeatTick(GetTickCount()); });
    }
    zoomRepeatTimer_.SetEnabled(true);
}

// Takes the time as a parameter and returns whether it stepped. It does nothing once the press has
// ended or when it began on another part of the slider.
bool TStatusBar::ZoomRepeatTick(Cardinal now) {
    if (pressed_ != sbZoomSlider || (pressedPart_ != zpMinus && pressedPart_ != zpPlus)) return false;
    // The first step after 350 ms, every further one after 50 ms.
    if (now - zoomRepeatSince_ <= (zoomRepeatSteps_ == 0 ? 350u : 50u)) return false;
    StepZoom(pressedPart_ == zpPlus);
    zoomRepeatSince_ = now;
    // WM_LBUTTONUP reads this count: a hold that has stepped must not step once more on release.
    ++zoomRepeatSteps_;
    return true;
}

bool TStatusBar::TargetReached(const TDoc& doc) const {
    // Progress counts only when it was taken from this document, so a document not counted yet is
    // never reported as having reached its target.
    return doc.WritingTarget.IsSet() && countsDoc_ == &doc && targetProgress_ >= doc.WritingTarget.Target;
}

// countsDoc_ is compared by address. If it outlived its document, a new one allocated at the same
// address would be taken for already counted.
void TStatusBar::ForgetDocument(const TDoc* doc) {
    if (countsDoc_ == doc) countsDoc_ = nullptr;
}

// Gives the text of one section, empty when there is nothing to show. Sections drawn as pictures
// fall to the default and return no text.
AnsiString TStatusBar::SectionText(const TDoc& doc, int section) {
    switch (section) {
        case sbPageAndSection: {
            const Integer sec = SectionOfPar(doc, doc.Caret.Par);
            const Integer sections = std::max<Integer>(1, doc.Sections.Count());
            if (IsDraftView(doc.ViewMode)) return Format("Sec %d/%d", sec, sections);
            const Integer page = CaretPageIndex(doc) + 1;
            const Integer pages = std::max<Integer>(1, doc.Pages.Count());
            // While pages are still being laid out, the total is not final: 1200 pages show as
            // "1000+" until pagination is complete, then as "1200". A stopped background layout
            // shows the limit as well.
            const bool beyond = doc.BackgroundStopped || (pages > PageCountLimit && !doc.PaginationComplete);
            const AnsiString count = beyond ? Format("%d+ ", PageCountLimit) : Format("%d", pages);
            return Format("Page %d/%s   Sec %d/%d", page, count, sec, sections);
        }
        case sbLineAndColumn: return CaretLineText(doc);
        case sbModified: return doc.Modified ? "Modified" : "";
        case sbInsertMode: return InsertModeNames[CommandRunner().OverwriteMode ? 1 : 0];
        case sbLanguage: {
            TCharFormat format;
            doc.GetCharFormatAtPos(doc.Caret.Par, doc.Caret.Offset, format);
            const Integer lang = format[csLanguage];
            // An undefined language attribute leaves the section blank instead of being looked up
            // as a language id.
            return lang == UndefinedAttr ? AnsiString() : GetLangManager().GetLanguageName(static_cast<Cardinal>(lang));
        }
        case sbFileSize:
            return doc.Flag(sfUntitled) ? AnsiString()
                                        : Format("%s bytes", FormatNumberSpaceGrouped(doc.Props.FileSize));
        case sbCharsWithoutSpaces:
        case sbCharsWithSpaces:
        case sbWords: {
            // Counts left from another document are never shown; the section stays blank until
            // RefreshCounts has run for this one.
            if (countsDoc_ != &doc) return AnsiString();
            const Integer n = section == sbWords ? counts_.Words
                              : section == sbCharsWithSpaces ? counts_.Chars
                                                             : counts_.CharsWithoutSpaces;
            return Format(section == sbWords ? "Words: %s" : "Chars: %s", FormatNumberSpaceGrouped(n));
        }
        case sbWritingTarget: {
            const TWritingTarget& t = doc.WritingTarget;
            if (!t.IsSet() || countsDoc_ != &doc) return AnsiString();
            // Clamped for the text only: with a target of 500, a progress of 620 reads 500 and -20
            // reads 0. Painting and hints use the unclamped value to tell a negative progress.
            const Integer progress = std::clamp<Integer>(targetProgress_, 0, t.Target);
            return Format(t.Kind == 2 ? "   %d of %d words   " : "   %d of %d chars   ", progress, t.Target);
        }
        case sbZoom: return Format("%d%%", doc.ZoomPercent);
        case sbWritingTime: return doc.WritingTime.TimeText();
        case sbWritingSpeed: return doc.WritingTime.SpeedText();
        default: return AnsiString();
    }
}

// Brings the texts, icons and timers up to date with the active document, then lays the bar out
// and repaints it. Without a document the texts are cleared and the timers stopped.
void TStatusBar::UpdatePanels() {
    const TDoc* doc = GetActiveDoc();
    Byte icons = 0;
    if (doc != nullptr) {
        // Another view starts the caret sections from their minimum again.
        if (doc->ViewMode != lastViewMode_) {
            panels_[sbPageAndSection].Width = MinimumWidth(sbPageAndSection);
            panels_[sbLineAndColumn].Width = MinimumWidth(sbLineAndColumn);
            lastViewMode_ = doc->ViewMode;
        }
        const LongWord shown = ShownMask();
        for (int i = SectionCount - 1; i >= 0; --i) {
            TPanel& panel = panels_[i];
            panel.Text = (shown & (1u << i)) != 0 ? SectionText(*doc, i) : AnsiString();
            // A width never shrinks here, so neighbouring sections don't shift back and forth as
            // numbers change length. A text 61 pixels wide asks for 61 + 2 * 6 = 73.
            panel.Width = std::max(panel.Width, TextWidth(panel.Text) + 2 * PaddingX);
        }
        // Blinking needs the section shown, the bar visible and the target reached. When one of
        // these fails the phase goes back to false, so the next blink starts from the same colour.
        const bool blink = (shown & (1u << sbWritingTarget)) != 0 && Visible() && TargetReached(*doc);
        if (blink != blinkTimer_.Enabled()) blinkTimer_.SetEnabled(blink);
        if (!blink) blinkPhase_ = false;
        if (doc->Flag(sfOwnsSafeCopy)) icons |= siSafeCopy;
        if (GetDocDispatcher().IsRestoredCopy(doc)) icons |= siRestored;
        if (doc->FormatIndex == 4) icons |= siEncrypted;
        spellState_ = SpellingSectionState(*doc);
        // The picture turns only for a running check in a shown section, so the timer doesn't
        // repaint for something that can't be seen.
        const bool turning = spellState_ == ssRunning && !doc->PrintPreview && (shown & (1u << sbSpelling)) != 0 &&
                             Visible();
        if (turning != spellTimer_.Enabled()) spellTimer_.SetEnabled(turning);
        if (!turning) spellPhase_ = 0;
        zoom_ = doc->ZoomPercent;
    } else {
        for (TPanel& panel : panels_) panel.Text.clear();
        blinkTimer_.SetEnabled(false);
        spellTimer_.SetEnabled(false);
        spellPhase_ = 0;
    }
    icons_ = icons;
    // Must run before Layout, which places the instances panel with the visibility and width set
    // here.
    UpdateInstancesPanel(doc);
    // Before the bar has a window there is no client area, so the last width given to Layout is
    // used again.
    Layout(HandleAllocated() ? static_cast<int>(ClientRect().right) : layoutWidth_);
    Invalidate();
}

// Gives every section its rectangle for the given width, hides left sections that don't fit and
// places the instances panel in what remains.
void TStatusBar::Layout(int width) {
    layoutWidth_ = width;
    const LongWord shown = ShownMask();
    const int height = HandleAllocated() ? static_cast<int>(ClientRect().bottom) : BarHeight();
    int right = 0;
    for (int i = FirstRightSection; i < SectionCount; ++i) {
        if ((shown & (1u << i)) != 0) right += panels_[i].Width;
    }
    // The left sections give way from the last one down.
    LongWord hidden = 0;
    auto leftWidth = [&] {
        int w = 0;
        for (int i = 0; i < FirstRightSection; ++i) {
            // Each left section takes one pixel more than its width, for the separator that
            // PaintTo draws after it.
            if ((shown & (1u << i)) != 0 && (hidden & (1u << i)) == 0) w += panels_[i].Width + 1;
        }
        return w;
    };
    // Widths are summed again after each section dropped. With a width of 500, 250 taken on the
    // right and three left sections of 100, 303 + 250 is too wide; hiding the third leaves 202 +
    // 250 = 452, which fits.
    for (int i = FirstRightSection - 1; i >= 0 && leftWidth() + right > width; --i) {
        if ((shown & (1u << i)) != 0) hidden |= 1u << i;
    }
    int x = 0;
    int leftEnd = 0;
    for (int i = 0; i < SectionCount; ++i) {
        TPanel& panel = panels_[i];
        // An empty rectangle is the mark of a section not on screen. Hit testing, painting and the
        // spelling timer rely on it, so it is reset before the skip below.
        panel.Rect = RECT{0, 0, 0, 0};
        if ((shown & (1u << i)) == 0 || (hidden & (1u << i)) != 0) continue;
        if (i == FirstRightSection) x = std::max(x, width - right);
        panel.Rect = RECT{x, 1, x + panel.Width, height};
        x += panel.Width + (i < FirstRightSection ? 1 : 0);
        if (i < FirstRightSection) leftEnd = x;
    }
    PlaceInstancesPanel(leftEnd, width - right, width, height);
    if (hidden != hidden_) {
        hidden_ = hidden;
        Invalidate();
    }
}

Byte TStatusBar::SectionAt(POINT point) const {
    // While a message covers the bar, or without a document, the old rectangles remain but no
    // section answers the mouse.
    if (GetActiveDoc() == nullptr || mode_ != 0) return NoSection;
    for (int i = 0; i < SectionCount; ++i) {
        if (PtInRect(panels_[i].Rect, point)) return static_cast<Byte>(i);
    }
    return NoSection;
}

// The part of the zoom slider between the two buttons. At 96 DPI in a section 21 pixels high, each
// button takes 21 - 6 + 2 = 17 pixels and the gap 4, so a section 150 wide leaves a track of 108.
RECT TStatusBar::SliderTrack() const {
    const RECT& r = panels_[sbZoomSlider].Rect;
    const int side = (r.bottom - r.top) - 2 * PaddingY + 2 * ScaleByDpi(1);
    const int inset = ScaleByDpi(4);
    return RECT{r.left + side + inset, r.top, r.right - side - inset, r.bottom};
}

// Puts 100 % at the middle of the track and scales each half on its own: MinZoom sits at the left
// end, MaxZoom at the right. Without the split, 100 % would be off centre, as the two ranges need
// not be equal.
int TStatusBar::ThumbCentre(Integer zoom) const {
    const RECT track = SliderTrack();
    const int half = (track.right - track.left) / 2;
    const int middle = track.left + half;
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (zoom >= 100) return middle + MulDiv(half, zoom - 100, MaxZoom - 100);
    return middle + MulDiv(half, zoom - MinZoom, 100 - MinZoom) - half;
}

// The reverse of ThumbCentre, with rounding: zooms below 100 go to the nearest 5, so 87 gives 85
// and 88 gives 90; zooms above go to the nearest 10, so 134 gives 130 and 135 gives 140.
Integer TStatusBar::ZoomAtTrackPoint(int x) const {
    const RECT track = SliderTrack();
    // At least 1, because SectionHint calls this for other sections too, when the slider may be
    // hidden and its track empty.
    const int half = std::max(1, static_cast<int>(track.right - track.left) / 2);
    const int middle = track.left + half;
    // Two pixels either side of the middle snap to 100 %, which would otherwise be hard to hit
    // exactly.
    if (std::abs(x - middle) <= ScaleByDpi(2)) return 100;
    if (x < middle) {
        const Integer zoom = std::max<Integer>(MinZoom, MinZoom + (100 - MinZoom) * std::max(0, x - int(track.left)) / half);
        return std::max<Integer>(MinZoom, (zoom + 2) / 5 * 5);
    }
    const Integer zoom = std::min<Integer>(MaxZoom, 100 + (MaxZoom - 100) * (x - middle + 1) / half);
    return std::min<Integer>(MaxZoom, (zoom + 5) / 10 * 10);
}

Byte TStatusBar::SliderPartAt(POINT point) const {
    const RECT& r = panels_[sbZoomSlider].Rect;
    if (!PtInRect(r, point)) return NoSection;
    // The same button width as in SliderTrack; change both together or the clickable buttons and
    // the track will overlap or leave a gap.
    const int side = (r.bottom - r.top) - 2 * PaddingY + 2 * ScaleByDpi(1);
    if (point.x < r.left + side) return zpMinus;
    if (point.x >= r.right - side) return zpPlus;
    // Uses the zoom stored at the last refresh or drag step. The thumb is tested before the track,
    // as it lies on top of it.
    const int thumb = ThumbCentre(zoom_);
    const int thumbHalf = std::max(1, ScaleByDpi(4) / 2);
    if (point.x >= thumb - thumbHalf && point.x <= thumb + thumbHalf) return zpThumb;
    return zpTrack;
}

namespace {

void SetZoomByCommand(Integer percent) {
    TZoomCommandData data;
    data.Percent = static_cast<Word>(percent);
    data.Mode = 0;
    CommandRunner().ExecuteWithData(cmSetZoom, &data);
}

}  // namespace

void TStatusBar::StepZoom(bool zoomIn) {
    const TDoc* doc = GetActiveDoc();
    if (doc == nullptr) return;
    const Integer next = ZoomStepFrom(doc->ZoomPercent, zoomIn);
    // At the end of the range the next step can equal the present zoom, and then no command is
    // run.
    if (next != doc->ZoomPercent) SetZoomByCommand(next);
}

// Runs what a click on the section does. WM_LBUTTONUP calls it only when press and release fell on
// the same section and, on the slider, the same part.
void TStatusBar::ClickSection(Byte section, POINT point) {
    TDoc* doc = GetActiveDoc();
    if (doc == nullptr) return;
    TCommandRunner& commands = CommandRunner();
    switch (section) {
        case sbPageAndSection:
        case sbLineAndColumn: {
            // The Go To window opens on what the part clicked shows: the
            // page, or the section (draft views have no pages; with more
            // than one section, the right half of the part names it), or
            // the line.
            const RECT& part = panels_[section].Rect;
            const bool draft = doc->ViewMode == vmDraft || doc->ViewMode == vmDraftWrapped;
            const bool sectionHalf = point.x >= (part.left + part.right) / 2 && doc->Sections.Count() > 1;
            // With three sections in print layout, the left half of the page part opens on the
            // page and the right half on the section. With one section both halves mean the page,
            // and draft views always give the section.
            const Integer target = section == sbLineAndColumn ? gkLine : draft || sectionHalf ? gkSection : gkPage;
            commands.ExecuteWithData(cmGoToKindValue, &target);
            break;
        }
        case sbModified:
            if (commands.IsEnabled(cmSave) && doc->Modified) commands.Execute(cmSave);
            break;
        case sbInsertMode: commands.Execute(cmToggleInsertMode); break;
        case sbLanguage: commands.Execute(cmLanguage); break;
        case sbCharsWithoutSpaces:
        case sbCharsWithSpaces:
        case sbWords:
        case sbFileSize: commands.Execute(cmWordCount); break;
        case sbDraftView: commands.Execute(cmDraftView); break;
        case sbDraftWrappedView: commands.Execute(cmDraftWrappedView); break;
        case sbPrintLayoutView: commands.Execute(cmPrintLayoutView); break;
        case sbWritingTarget:
            // A reached target is done with; the dialog sets the next.
            if (TargetReached(*doc)) {
                doc->WritingTarget.Target = 0;
                RefreshCommandUI();
            }
            RunWritingTargetDialog();
            // The dialog may change the target without new input, and RefreshCounts would then
            // keep the old progress. Forgetting the document forces a recount, which also can't
            // sound the target as newly reached.
            ForgetDocument(doc);
            break;
        case sbZoom: commands.Execute(cmZoomDialog); break;
        case sbSpelling:
            if (!doc->PrintPreview && doc->Window != nullptr) doc->Window->GoToNextSpellingIssue();
            RefreshCommandUI();
            break;
        case sbZoomSlider:
            switch (SliderPartAt(point)) {
                case zpMinus: StepZoom(false); break;
                case zpPlus: StepZoom(true); break;
                case zpTrack: {
                    const Integer zoom = ZoomAtTrackPoint(point.x);
                    if (zoom != doc->ZoomPercent) SetZoomByCommand(zoom);
                    break;
                }
                case zpThumb: {
                    // Two releases on the thumb within the double-click
                    // time open the Zoom dialog.
                    const Cardinal now = GetTickCount();
                    // The flag tells a first release from an earlier one, since any tick value,
                    // zero included, is a valid time.
                    const bool twice = thumbReleased_ && now - thumbReleasedAt_ <= GetDoubleClickTime();
                    thumbReleased_ = true;
                    thumbReleasedAt_ = now;
                    if (twice) commands.Execute(cmZoomDialog);
                    break;
                }
                default: break;
            }
            break;
        default: break;
    }
}

// Handles painting, resizing, the mouse and hint requests. Cases that return have dealt with the
// message fully; mouse moves and everything else go on to the base class.
void TStatusBar::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            PaintBar();
            message.Result = 0;
            return;
        case WM_SIZE:
            TWinControl::WndProc(message);
            Layout(static_cast<int>(ClientRect().right));
            return;
        case WM_LBUTTONDOWN: {
            const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            // A press only records the section and slider part. The action waits for the release,
            // so moving off before letting go cancels it; held zoom buttons are the exception and
            // start repeating now.
            pressed_ = SectionAt(p);
            pressedPart_ = pressed_ == sbZoomSlider ? SliderPartAt(p) : NoSection;
            if (pressedPart_ == zpMinus || pressedPart_ == zpPlus) StartZoomRepeat(GetTickCount());
            Invalidate();
            message.Result = 0;
            return;
        }
        case WM_LBUTTONUP: {
            const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            const Byte section = SectionAt(p);
            const bool sameSliderPart = section != sbZoomSlider || SliderPartAt(p) == pressedPart_ ||
                                        (pressedPart_ == zpTrack && SliderPartAt(p) == zpTrack);
            // A held zoom button that repeated has stepped already.
            const bool repeated = zoomRepeatSteps_ > 0;
            zoomRepeatTimer_.SetEnabled(false);
            zoomRepeatSteps_ = 0;
            // ClickSection runs while pressed_ is still set; the press is forgotten only
            // afterwards.
            if (section != NoSection && section == pressed_ && sameSliderPart && !repeated) ClickSection(section, p);
            pressed_ = NoSection;
            pressedPart_ = NoSection;
            Invalidate();
            message.Result = 0;
            return;
        }
        case WM_MOUSEMOVE: {
            const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            // The thumb dragged: the zoom under the cursor, shown at once.
            if (pressed_ == sbZoomSlider && pressedPart_ == zpThumb && (message.WParam & MK_LBUTTON) != 0) {
                if (const TDoc* doc = GetActiveDoc(); doc != nullptr) {
                    // Points beyond the track's ends give MinZoom or MaxZoom, so the pointer may
                    // run past the track during a drag.
                    const Integer zoom = ZoomAtTrackPoint(p.x);
                    if (zoom != doc->ZoomPercent) {
                        SetZoomByCommand(zoom);
                        // Read back from the document, so the thumb's hit area follows the zoom
                        // the command really set.
                        zoom_ = doc->ZoomPercent;
                        Invalidate();
                        // Paint messages wait behind mouse input, so without this the bar could
                        // lag during a quick drag.
                        if (HandleAllocated()) UpdateWindow(Handle());
                    }
                }
            }
            const Byte section = SectionAt(p);
            const Byte part = section == sbZoomSlider ? SliderPartAt(p) : NoSection;
            // Repaints only when the pointer enters another section or slider part, not on every
            // move.
            if (section != hovered_ || part != hoveredPart_) {
                hovered_ = section;
                hoveredPart_ = part;
                Invalidate();
                // Another section (or slider part) has a hint of its own.
                if (App != nullptr) App->CancelHint();
            }
            break;
        }
        case WM_RBUTTONUP: {
            const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
            POINT screen = p;
            ::ClientToScreen(Handle(), screen);
            ShowSectionMenu(SectionAt(p), screen);
            message.Result = 0;
            return;
        }
        case CM_HINTSHOW:
            // A result of 0 lets the hint show and 1 holds it back, so sections without a hint
            // text show none.
            message.Result = FillHint(*reinterpret_cast<THintInfo*>(message.LParam)) ? 0 : 1;
            return;
        default: break;
    }
    TWinControl::WndProc(message);
}

// Collects what the hint depends on into a context and leaves the wording to StatusSectionHint.
AnsiString TStatusBar::SectionHint(Byte section, POINT point) const {
    const TDoc* doc = GetActiveDoc();
    if (doc == nullptr || section == NoSection) return AnsiString();
    TStatusHintContext context;
    context.Section = section;
    context.Icons = icons_;
    context.IconCell = (point.x - panels_[sbStatusIcons].Rect.left) / std::max(1, ScaleByDpi(15));
    context.SliderPart = section == sbZoomSlider ? SliderPartAt(point) : NoSection;
    context.ZoomAtCursor = ZoomAtTrackPoint(point.x);
    context.SpeedShown = !panels_[sbWritingSpeed].Text.empty();
    context.SeveralSelected = GetDocDispatcher().SelectedDocuments.Count() > 1;
    // A negative progress is reported only when it was counted for this document.
    context.TargetNegative = doc->WritingTarget.IsSet() && countsDoc_ == doc && targetProgress_ < 0;
    context.SpellState = SpellingSectionState(*doc);
    if (section >= sbDraftView && section <= sbPrintLayoutView) {
        // Indexed by the distance from sbDraftView, so the order must be the same as that of the
        // three view sections.
        const Integer views[3] = {cmDraftView, cmDraftWrappedView, cmPrintLayoutView};
        context.ViewCommandHint = CommandRunner().GetCommandHint(views[section - sbDraftView], false, false, true);
    }
    return StatusSectionHint(*doc, context);
}

bool TStatusBar::FillHint(THintInfo& info) const {
    const Byte section = SectionAt(info.CursorPos);
    const AnsiString hint = SectionHint(section, info.CursorPos);
    if (hint.empty()) return false;
    info.HintStr = qrv::ToWide(hint, CP_UI);
    // Below the bar at the section's left edge; on the zoom track at the
    // cursor, each point of the track with its own zoom.
    const bool track = section == sbZoomSlider && SliderPartAt(info.CursorPos) == zpTrack;
    POINT at{track ? info.CursorPos.x : static_cast<int>(panels_[section].Rect.left), Height()};
    const POINT origin = ClientOrigin();
    info.HintPos = POINT{origin.x + at.x, origin.y + at.y};
    // Gives each hint its own value: the section number, or 1000 plus x on the track. At x 240
    // that is 1240, well clear of the section numbers.
    info.HintData = reinterpret_cast<const void*>(static_cast<std::intptr_t>(track ? 1000 + info.CursorPos.x : section));
    return true;
}

// Chooses the menu resource. Print preview has no spelling menu, and a point outside the sections
// gets the general one.
AnsiString TStatusBar::SectionMenuName(Byte section) const {
    const TDoc* doc = GetActiveDoc();
    if (doc == nullptr) return AnsiString();
    switch (section) {
        case sbSpelling: return doc->PrintPreview ? "STATBAR" : "STATBAR_SPLCHCK";
        case sbWritingTime:
        case sbWritingSpeed: return "STATBAR_WRITINGDATA";
        default: return "STATBAR";
    }
}

void TStatusBar::ShowSectionMenu(Byte section, POINT screen) {
    TDoc* doc = GetActiveDoc();
    if (doc == nullptr) return;
    doc->UpdateFieldIndex();
    // The caret sections list the bookmarks to go to.
    const bool bookmarks = (section == sbPageAndSection || section == sbLineAndColumn) &&
                           doc->BookmarkNames.Count() > 0 && doc->EditedHeaderFooter == nullptr;
    if (section == sbLanguage && GetMainForm() != nullptr && GetMainForm()->Toolbars() != nullptr) {
        // The language button's menu: the recent languages first.
        RECT part = panels_[section].Rect;
        ::ClientToScreen(Handle(), reinterpret_cast<POINT&>(part.left));
        ::ClientToScreen(Handle(), reinterpret_cast<POINT&>(part.right));
        // The two corners of part were converted to screen coordinates in place, each pair of RECT
        // fields read as a POINT.
        GetMainForm()->Toolbars()->DropDown(cmLanguage, screen, part);
        return;
    }
    if (!bookmarks) {
        RunResourceMenu(SectionMenuName(section), screen);
        return;
    }
    ShowBookmarkList(*doc, screen);
}

void TStatusBar::UpdateInstancesPanel(const TDoc* doc) {
    // While another program is the active one the report waits.
    // A count still running shows once it has taken a few steps.
    const bool counting = doc != nullptr && doc->OccurrencesCounting() && doc->OccurrenceSteps > 2 && !doc->PrintPreview;
    // The report needs section mode, since a message uses the whole bar, and it is shown for a
    // finished result or for a count that has run a few steps.
    const bool show = doc != nullptr && mode_ == 0 && (doc->OccurrencesShown() || counting) &&
                      (App == nullptr || App->Active);
    // The panel is created the first time it is needed, then kept and only shown or hidden.
    if (show && instancesPanel_ == nullptr) {
        instancesPanel_ = std::make_unique<TContextPanel>();
        instancesPanel_->SetParent(this);
        THyperBox& box = instancesPanel_->Box();
        box.OnLinkClick = [this](THyperBox&, const THyperBoxHLink& link, POINT, bool) {
            POINT screen{0, 0};
            GetCursorPos(screen);
            InstancesLinkClicked(link.Id, screen);
        };
        box.OnLinkHint = [this](THintInfo& hint, Integer id, Integer) {
            hint.HintStr = qrv::ToWide(InstancesLinkHint(id), CP_UI);
        };
    }
    instancesShown_ = show;
    if (show) {
        // The width returned is kept for PlaceInstancesPanel, which runs from the Layout that
        // follows. A step of -1 tells the text builder that the count is final.
        instancesWidth_ = instancesPanel_->SetText(
            InstancesPanelText(doc->OccurrenceRanges.GetCount(), doc->EditedHeaderFooter != nullptr,
                               doc->OccurrencesCounting() ? doc->OccurrenceSteps : -1));
    }
    if (instancesPanel_ != nullptr) instancesPanel_->SetVisible(show);
}

void TStatusBar::PlaceInstancesPanel(int leftEnd, int rightStart, int width, int height) {
    if (!instancesShown_ || instancesPanel_ == nullptr) return;
    const int w = instancesWidth_;
    // Over the gap after the left sections; when it is too narrow over the
    // left sections from the right, else over the right sections, else
    // over the whole bar.
    RECT r{leftEnd, 1, leftEnd + w, height};
    // With a width of 800, left sections ending at 300 and right ones starting at 500, a panel of
    // 350 goes to 150 to 500. One of 600 would end at 900 and takes the whole bar; with the left
    // end at 100 it stays there and covers the right sections.
    if (leftEnd + w > rightStart) {
        if (w <= rightStart)
            r = RECT{rightStart - w, 1, rightStart, height};
        else if (leftEnd + w > width)
            r = RECT{0, 1, width, height};
    }
    instancesPanel_->Place(r);
}

void TStatusBar::InstancesLinkClicked(Integer id, POINT screen) {
    TDoc* doc = GetActiveDoc();
    if (doc == nullptr) return;
    switch (id) {
        // Links 1 and 4 change the document's selection or highlight and go on to the command
        // refresh at the end; the menu and the help topic return without it.
        case 1: doc->SelectOccurrences(); break;
        case 2: {
            // Below the panel, at the cursor.
            POINT at = screen;
            if (instancesPanel_ != nullptr && instancesPanel_->HandleAllocated()) {
                POINT below{0, instancesPanel_->Height()};
                ::ClientToScreen(instancesPanel_->Handle(), below);
                // Only the height comes from the panel; the menu keeps the cursor's horizontal
                // position.
                at.y = below.y;
            }
            RunResourceMenu("SELINSTANCES", at);
            return;
        }
        case 3: GetHelpManager().ShowTopic(InstancesHelpTopic); return;
        case 4: doc->ResetOccurrenceHighlight(); break;
        default: return;
    }
    RefreshCommandUI();
}

AnsiString TStatusBar::InstancesLinkHint(Integer id) const {
    switch (id) {
        case 1:
            // The Enter key is mentioned only while the option that gives it this use is on.
            return (Options.Edit.Flags & efEnterSelectsInstances) != 0
                       ? "Click to select all the highlighted instances.\r\rAlternatively, press the Enter key."
                       : "Click to select all the highlighted instances.";
        case 2: return "Options";
        case 3: return CommandRunner().GetCommandHint(cmHelpContents, false, false, true);
        case 4: return "Close";
        default: return AnsiString();
    }
}

void TStatusBar::PaintBar() {
    PAINTSTRUCT ps;
    // BeginPaint marks the damaged area as painted; without it Windows would keep sending
    // WM_PAINT.
    HDC dc = BeginPaint(Handle(), ps);
    PaintTo(dc, ClientRect());
    EndPaint(Handle(), ps);
}

Byte SpellingSectionState(const TDoc& doc) {
    // A message box switches checking as you type off while it shows: the
    // section goes on showing the check behind it.
    const TSpellcheckManager* made = ExistingSpellcheckManager();
    // Asks the manager if one exists already and otherwise reads the option flags, so showing the
    // bar doesn't create a manager.
    const bool checking =
        made != nullptr ? made->CheckingAsYouType(Options.SpellFlags) : (Options.SpellFlags & soAsYouType) != 0;
    return checking ? doc.SpellCheckState : 0;
}

namespace {

// Part of a glyph of the shared strip, drawn on the background and shrunk
// or stretched into the rectangle.
void PaintGlyphPart(HDC dc, int glyph, const RECT& part, COLORREF background, const RECT& target) {
    TBitmap cell;
    DrawStripGlyph(glyph, cell, background);
    if (cell.Width() == 0) return;
    // DrawStripGlyph scales the cell by the screen's resolution already.
    const int scale = cell.Height();
    const int oldMode = SetStretchBltMode(dc, HALFTONE);
    // The part is given in units of a cell 16 high. With a cell 24 pixels high, a coordinate of 14
    // becomes 14 * 24 / 16 = 21.
    StretchBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, cell.Canvas().Handle(),
               part.left * scale / 16, part.top * scale / 16, (part.right - part.left) * scale / 16,
               (part.bottom - part.top) * scale / 16, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
}

// The spelling section's picture: glyph 22 + the state of the strip (a
// running check adds its phase), scaled to 13 pixels high at 96 DPI and
// centred.
void PaintSpellingState(HDC dc, const RECT& s, Byte state, Byte phase, COLORREF background) {
    const int height = ScaleByDpi(13);
    // Keeps the glyph's 21 to 16 shape: 13 pixels high gives 13 * 21 / 16 = 17 wide.
    const int width = ScaleByDpi(13) * 21 / 16;
    const int left = s.left + (s.right - s.left - width) / 2;
    const int top = s.top + (s.bottom - s.top - height) / 2;
    // The phase is added only from ssRunning on, so the phases 0 to 5 take six glyphs in a row
    // after those of the other states.
    const int glyph = state >= ssRunning ? 22 + ssRunning + phase : 22 + state;
    PaintGlyphPart(dc, glyph, RECT{0, 0, 21, 16}, background,
                   RECT{left, top, left + width, top + height});
}

}  // namespace

namespace {

// One status icon, glyphs 10 to 12 of the strip (the safe copy, the
// restored copy, the encrypted document), in a square of the side at left,
// top: the 13 x 13 middle of the glyph's cell.
void PaintStatusIcon(HDC dc, int glyph, int left, int top, int side, COLORREF background) {
    PaintGlyphPart(dc, glyph, RECT{1, 1, 14, 14}, background, RECT{left, top, left + side, top + side});
}

}  // namespace

// Draws the whole bar on any DC: background and top line first, then either the message or the
// sections. It only reads stored state, so UpdatePanels or Layout must have run for changes to
// appear.
void TStatusBar::PaintTo(HDC dc, const RECT& r) {
    const TGuiColors& colors = GuiColors();
    const COLORREF faceColor = colors.PanelFace;
    // The face colour a tenth darker.
    const COLORREF barColor = RGB(GetRValue(faceColor) * 9 / 10, GetGValue(faceColor) * 9 / 10,
                                  GetBValue(faceColor) * 9 / 10);
    HBRUSH face = CreateSolidBrush(barColor);
    FillRect(dc, r, face);
    DeleteObject(face);
    HBRUSH separator = CreateSolidBrush(SeparatorColor);
    FillRect(dc, RECT{0, 0, r.right, 1}, separator);
    SelectObject(dc, GetDialogFont());
    SetBkMode(dc, TRANSPARENT);
    const COLORREF textColor = colors.FaceText;
    SetTextColor(dc, textColor);
    int x = PaddingX;
    if (mode_ == 1) {
        // Progress: twenty blocks in a frame, then the text.
        const int height = r.bottom - r.top;
        // For a bar 22 pixels high the block is 63 / 10 = 6, plus 1 for the even height, so 7, and
        // the space above and below isn't uneven by a pixel.
        const int block = (height * 3 - 3) / 10 + (height % 2 == 0 ? 1 : 0);
        const int top = (height - block) / 2;
        const Integer filled = FilledBlocks(position_, max_);
        HBRUSH frame = CreateSolidBrush(0x696969);
        HBRUSH fill = CreateSolidBrush(0xEE687B);
        // Twenty blocks of 7 with a gap after each, plus 3 for the frame and its inner margin,
        // come to 163 pixels.
        const int frameWidth = ProgressBlocks * (block + 1) + 1 + 2;
        FrameRect(dc, RECT{x, top - 2, x + frameWidth, top + block + 2}, frame);
        for (int i = 0; i < filled; ++i) {
            const int left = x + 2 + i * (block + 1);
            FillRect(dc, RECT{left, top, left + block, top + block}, fill);
        }
        DeleteObject(fill);
        DeleteObject(frame);
        x += frameWidth + 2 * PaddingX;
    }
    if (mode_ != 0) {
        DrawUiText(dc, x, PaddingY + 1, message_);
    } else if (const TDoc* doc = GetActiveDoc()) {
        HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
        HBRUSH black = CreateSolidBrush(0);
        for (int i = 0; i < SectionCount; ++i) {
            const TPanel& panel = panels_[i];
            const RECT& s = panel.Rect;
            if (s.right <= s.left) continue;
            if (i == hovered_ || i == pressed_) FrameRect(dc, s, highlight);
            switch (i) {
                case sbDraftView:
                case sbDraftWrappedView: {
                    // Lines of text across 40 % or 55 % of the button.
                    const int w = std::max(2, int(s.right - s.left) * (i == sbDraftView ? 40 : 55) / 100);
                    const int left = s.left + (s.right - s.left - w) / 2;
                    for (int y = s.top + PaddingY + 1; y < s.bottom - PaddingY; y += 2)
                        FillRect(dc, RECT{left, y, left + w, y + 1}, black);
                    break;
                }
                case sbPrintLayoutView: {
                    const int w = std::max(6, int(s.right - s.left) * 55 / 100);
                    const int left = s.left + (s.right - s.left - w) / 2;
                    const RECT page{left, s.top + PaddingY, left + w, s.bottom - PaddingY};
                    FillRect(dc, page, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
                    FrameRect(dc, page, black);
                    for (int y = page.top + 3; y < page.bottom - 2; y += 2)
                        FillRect(dc, RECT{page.left + 2, y, page.right - 2, y + 1}, black);
                    break;
                }
                case sbSpelling:
                    if (!doc->PrintPreview) PaintSpellingState(dc, s, spellState_, spellPhase_, barColor);
                    break;
                case sbStatusIcons: {
                    // Three cells, each icon in its own, the block centred.
                    const int cell = ScaleByDpi(15), side = ScaleByDpi(13);
                    const int left = s.left + (s.right - s.left - 3 * cell) / 2;
                    const int top = s.top + (s.bottom - s.top - side) / 2;
                    for (int n = 0; n < 3; ++n) {
                        // Bits 1, 2 and 4 of icons_ go with glyphs 10, 11 and 12 in that order, so
                        // the icon flags must keep these values.
                        const Byte icon = static_cast<Byte>(1u << n);
                        if ((icons_ & icon) != 0)
                            PaintStatusIcon(dc, 10 + n, left + n * cell + (cell - side) / 2, top, side, barColor);
                    }
                    break;
                }
                case sbZoomSlider: {
                    const RECT track = SliderTrack();
                    const int middle = (s.top + s.bottom) / 2;
                    // Leaves out the two extra pixels that SliderPartAt allows, so the clickable
                    // button is slightly wider than the sign drawn in it.
                    const int side = (s.bottom - s.top) - 2 * PaddingY;
                    // Each part in the highlight colour while hovered or pressed.
                    const auto brushOf = [&](Byte part) {
                        const bool lit = (hovered_ == sbZoomSlider && hoveredPart_ == part) ||
                                         (pressed_ == sbZoomSlider && pressedPart_ == part);
                        return lit ? highlight : black;
                    };
                    FillRect(dc, RECT{track.left, middle, track.right, middle + 1}, brushOf(zpTrack));
                    // The minus and plus signs, then the thumb.
                    FillRect(dc, RECT{s.left + 3, middle, s.left + side - 3, middle + 1}, brushOf(zpMinus));
                    FillRect(dc, RECT{s.right - side + 3, middle, s.right - 3, middle + 1}, brushOf(zpPlus));
                    const int plusX = s.right - side / 2 - 1;
                    FillRect(dc, RECT{plusX, middle - side / 2 + 3, plusX + 1, middle + side / 2 - 2}, brushOf(zpPlus));
                    const int thumb = ThumbCentre(doc->ZoomPercent);
                    const int half = std::max(1, ScaleByDpi(4) / 2);
                    FillRect(dc, RECT{thumb - half, s.top + PaddingY, thumb + half, s.bottom - PaddingY},
                             brushOf(zpThumb));
                    break;
                }
                case sbWritingTarget: {
                    if (panel.Text.empty()) break;
                    // Green over the part reached, outlined; a negative
                    // progress is outlined twice in the warning colour.
                    const Integer target = std::max<Integer>(1, doc->WritingTarget.Target);
                    const Integer done = std::clamp<Integer>(targetProgress_, 0, target);
                    const RECT box{s.left, s.top + PaddingY - 1, s.right, s.bottom - PaddingY + 1};
                    // Reached, the whole section blinks between two greens.
                    const bool full = done >= target;
                    HBRUSH green = CreateSolidBrush(!full ? 0x00E000 : blinkPhase_ ? 0x00F000 : 0x00D000);
                    // Multiplied in 64 bits, as the width times a large character count could
                    // overflow 32. In a box 120 wide, 250 of 500 fills 60 pixels.
                    const int reached = static_cast<int>(Int64(box.right - box.left) * done / target);
                    if (reached > 0) FillRect(dc, RECT{box.left, box.top, box.left + reached, box.bottom}, green);
                    DeleteObject(green);
                    if (targetProgress_ < 0) {
                        HBRUSH warning = CreateSolidBrush(colors.Alert);
                        FrameRect(dc, box, warning);
                        FrameRect(dc, RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, warning);
                        DeleteObject(warning);
                    } else {
                        HBRUSH outline = CreateSolidBrush(0x00A000);
                        FrameRect(dc, box, outline);
                        DeleteObject(outline);
                    }
                    SetTextColor(dc, textColor);
                    SIZE extent{};
                    GetTextExtentPoint32(dc, panel.Text.data(), static_cast<int>(panel.Text.size()), extent);
                    ExtTextOut(dc, s.left + (s.right - s.left - extent.cx) / 2, PaddingY + 1, 0, nullptr,
                               panel.Text.data(), static_cast<int>(panel.Text.size()), nullptr);
                    break;
                }
                default:
                    // The warning colour marks a modified document and overwrite mode. It is set
                    // for each section, as the previous one may have left another colour in the
                    // DC.
                    SetTextColor(dc, ((i == sbModified && !panel.Text.empty()) ||
                                      (i == sbInsertMode && panel.Text == InsertModeNames[1]))
                                         ? WarningColor
                                         : textColor);
                    ExtTextOut(dc, s.left + PaddingX, PaddingY + 1, 0, nullptr, panel.Text.data(),
                               static_cast<int>(panel.Text.size()), nullptr);
                    break;
            }
            // Drawn in the extra pixel that Layout leaves after each left section; the right
            // sections have no such gap.
            if (i < FirstRightSection) FillRect(dc, RECT{s.right, PaddingY, s.right + 1, r.bottom - PaddingY}, separator);
        }
        DeleteObject(black);
        DeleteObject(highlight);
    }
    DeleteObject(separator);
}
