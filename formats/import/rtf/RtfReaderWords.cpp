// The RTF reader: destinations opened and the control words.

#include <algorithm>
#include <array>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/shapes/DocGraphic.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/Field.h"
#include "formats/import/ImportHelpers.h"
#include "formats/import/LoadContext.h"
#include "formats/import/repairs/LoadRepairs.h"
#include "formats/import/rtf/RtfReader.h"
#include "formats/import/rtf/RtfWords.h"
#include "platform/fonts/Fonts.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/TabTable.h"

namespace {

// Border style words and their codes.
struct TBorderWord {
    // Word is used as an array index by ValuesByCode without a range check, so it has to stay
    // between 0 and RtfReaderWordCount - 1.
    Integer Word;
    Integer Style;
};
// The style codes have gaps (there is no 4) and rw_brdrnone maps to 255, so a style can't be
// derived from a word's position in the table. The order of the entries doesn't matter.
constexpr TBorderWord kBorderWords[] = {
    {rw_brdrs, 1},         {rw_brdrth, 2},         {rw_brdrdb, 3},          {rw_brdrhair, 5},       {rw_brdrdot, 6},
    {rw_brdrdash, 7},      {rw_brdrdashd, 8},      {rw_brdrdashdd, 9},      {rw_brdrtriple, 10},    {rw_brdrtnthsg, 11},
    {rw_brdrthtnsg, 12},   {rw_brdrtnthtnsg, 13},  {rw_brdrtnthmg, 14},     {rw_brdrthtnmg, 15},    {rw_brdrtnthtnmg, 16},
    {rw_brdrtnthlg, 17},   {rw_brdrthtnlg, 18},    {rw_brdrtnthtnlg, 19},   {rw_brdrwavy, 20},      {rw_brdrwavydb, 21},
    {rw_brdrdashsm, 22},   {rw_brdrdashdotstr, 23}, {rw_brdremboss, 24},    {rw_brdrengrave, 25},   {rw_brdroutset, 26},
    {rw_brdrinset, 27},    {rw_brdrnone, 255},
};

// Plain rw_ul is absent on purpose of the lookup: CharWord handles it itself because it takes a
// number and has a special case for links. The words listed here set their kind whatever number
// follows them.
struct TUnderlineWord {
    Integer Word;
    Integer Kind;
};
// rw_ulnone has the kind 0, which is a real answer. That is why a word missing from the table is
// marked by -1 and not by 0.
constexpr TUnderlineWord kUnderlineWords[] = {
    {rw_ulnone, 0},     {rw_ulw, 2},         {rw_uldb, 3},         {rw_uld, 4},           {rw_ulth, 6},
    {rw_uldash, 7},     {rw_uldashd, 9},     {rw_uldashdd, 10},    {rw_ulwave, 11},       {rw_ulthd, 20},
    {rw_ulthdash, 23},  {rw_ulthdashd, 25},  {rw_ulthdashdd, 26},  {rw_ulhwave, 27},      {rw_ulldash, 39},
    {rw_ululdbwave, 43}, {rw_ulthldash, 55},
};

// A word table as values by word code (-1: a word the table does not
// hold), so that a word is looked up at once instead of by a scan of the
// table; made once per table.
template <typename TEntry, std::size_t N>
std::array<Integer, RtfReaderWordCount> ValuesByCode(const TEntry (&table)[N], Integer TEntry::*value) {
    // The array has a slot for each word code, so the lookup costs one index operation at the
    // price of mostly unused entries.
    std::array<Integer, RtfReaderWordCount> values{};
    values.fill(-1);
    // Should a word be entered twice, the later entry wins, because it overwrites the slot.
    for (const TEntry& entry : table) values[static_cast<std::size_t>(entry.Word)] = entry.*value;
    return values;
}

// Returns -1 for a word that is no border style; callers test for >= 0. The array is built on the
// first call and kept. The code is not checked, so it must be a valid word code.
Integer BorderStyleOfWord(Integer code) {
    static const std::array<Integer, RtfReaderWordCount> styles = ValuesByCode(kBorderWords, &TBorderWord::Style);
    return styles[static_cast<std::size_t>(code)];
}

// Works like BorderStyleOfWord. For example rw_uldb gives 3, rw_ulnone gives 0 and rw_b gives -1.
Integer UnderlineKindOfWord(Integer code) {
    static const std::array<Integer, RtfReaderWordCount> kinds = ValuesByCode(kUnderlineWords, &TUnderlineWord::Kind);
    return kinds[static_cast<std::size_t>(code)];
}

// std::clamp needs low <= high, so a caller with a computed upper bound has to secure that first,
// as rw_colno does with its std::max.
Integer Clamp(Integer v, Integer low, Integer high) { return std::clamp(v, low, high); }

// The largest padding a row or a cell takes (22 inches).
constexpr Integer MaxPadding = 31680;

// A negative row padding becomes 0, unlike a negative cell padding, since a row has no outer level
// to which it could leave the side.
Integer RowPadding(Integer n) { return std::clamp<Integer>(n, 0, MaxPadding); }

// A negative cell padding leaves the side to the row: earlier versions
// wrote the mark of a side the cell does not set as such a number.
Integer CellPadding(Integer n) { return n < 0 ? UndefinedAttr : std::min(n, MaxPadding); }

}  // namespace

// The word that opens a group: 1 when it made the group a destination, 2
// when the group is to be skipped, 0 for any other word.
Integer TRtfReader::StartDestination(Integer code) {
    // A result of 1 does not mean that Dest changed: some words only make the group transparent.
    // Most cases check the parent destination first, so a word in the wrong place has its group
    // skipped and leaves the state of the reader alone.
    TGroup& g = top();
    // The new group is already on the stack, so its parent is the second from the top. With a
    // single group open, the parent counts as the body.
    const Byte parent = groups_.size() >= 2 ? groups_[groups_.size() - 2].Dest : static_cast<Byte>(dBody);
    const bool body = parent == dBody;
    // Dest decides where words and text go, while Ends keeps the kind of the group. Cases that set
    // Dest again after begin, such as rw_footnote, let the content be read as body while Ends
    // still says dNote. The text buffers are cleared so that nothing collected earlier runs into
    // this destination.
    const auto begin = [&](Byte dest) {
        g.Dest = g.Ends = dest;
        g.OwnsDest = true;
        text8_.clear();
        textWide_.clear();
        return 1;
    };
    switch (code) {
        case rw_fonttbl:
            begin(dFontTable);
            // No \f has been read yet in this table; DoWord stores the number here when it meets
            // one.
            fontNumber_ = -1;
            return 1;
        case rw_colortbl:
            colors_.clear();
            colorDefined_ = false;
            return begin(dColorTable);
        case rw_stylesheet:
            styles_.clear();
            context_.StylesHoldDifferences = false;
            return begin(dStylesheet);
        // The style's formats are emptied so that they hold just what this group sets. Overrides
        // then makes CharTarget and ParTarget send words standing directly in the style group to
        // the scratch formats, so they can't mix with the differences.
        case rw_stloverrides:
            if (parent != dStyle || !style_) return 2;
            style_->Style->CharFormat = UndefinedCharFormat;
            style_->Style->ParFormat = UndefinedParFormat;
            style_->Overrides = true;
            context_.StylesHoldDifferences = true;
            g.Dest = dStlOverrides;
            return 1;
        case rw_keycode:
            if (parent != dStyle || !style_) return 2;
            // The modifiers are gathered with OR in DoWord, so they must start from zero for each
            // key code.
            keyMods_ = keyKey_ = 0;
            g.Dest = g.Ends = dKeyCode;
            g.OwnsDest = true;
            return 1;
        case rw_info: return begin(dInfo);
        case rw_title:
        case rw_subject:
        case rw_author:
        case rw_operator:
        case rw_keywords:
        // The text items share one destination; Which remembers the word, so that they can be told
        // apart later.
        case rw_doccomm:
            begin(dInfoText);
            g.Which = code;
            return 1;
        case rw_creatim:
        case rw_revtim:
        case rw_printim:
            // Parts that the file leaves out stay 0 and are not taken over from the date read
            // before.
            std::fill(std::begin(date_), std::end(date_), 0);
            begin(dInfoDate);
            g.Which = code;
            return 1;
        case rw_autosavedorigname: return begin(dOrigName);
        case rw_autosavedorigfmt: return begin(dOrigFormat);
        // These groups are transparent: Dest stays as it was and the content is read as if the
        // group were not there.
        case rw_upr:
        case rw_ud:
        case rw_shppict:
        case rw_shpinst:
        case rw_sp: return 1;
        case rw_listtable:
            context_.StyleListsById = true;
            return begin(dListTable);
        case rw_listpicture:
            listPicture_ = true;
            return begin(dListPicture);
        case rw_list:
            if (parent != dListTable) return 2;
            // list_ points at the object, not into the vector, so it stays valid when templates_
            // grows.
            templates_.push_back(std::make_unique<TAutoList>());
            list_ = templates_.back().get();
            levelIndex_ = 0;
            return begin(dList);
        case rw_listlevel:
            // Inside an override the level read is one of overrideLevels_; otherwise it is the
            // next level of the current list.
            if (parent == dOverrideLevel) {
                level_ = &overrideLevels_[overrideLevel_];
                context_.ReadTabs.Clear();
                return begin(dListLevel);
            }
            if (parent != dList || list_ == nullptr) return 2;
            // A list with more levels than ListLevelCount gets a null level_ for the surplus.
            // CharTarget and ParTarget then fall back to the scratch formats and ListWord passes
            // over the level's words, so nothing is written past the array.
            level_ = levelIndex_ < ListLevelCount ? &list_->Levels[levelIndex_] : nullptr;
            ++levelIndex_;
            // Tab stops gather in one shared table, so it is emptied before the level's own \tx
            // words arrive.
            context_.ReadTabs.Clear();
            return begin(dListLevel);
        case rw_leveltext:
            if (parent != dListLevel) return 2;
            return begin(dLevelText);
        case rw_listoverridetable: return begin(dListOverrideTable);
        case rw_listoverride:
            if (parent != dListOverrideTable) return 2;
            overrideListId_ = overrideNumber_ = 0;
            overrideStarts_ = false;
            // The levels are reset to "undefined" values and not to defaults, so that a value the
            // override really sets can be told from one it doesn't mention. The byte fields use
            // 255 for this.
            for (TListLevel& level : overrideLevels_) {
                level = TListLevel{};
                level.Start = level.NumberFormat = UndefinedAttr;
                level.Alignment = level.Follower = level.NoRestart = 255;
            }
            overrideLevel_ = 0;
            return begin(dListOverride);
        case rw_lfolevel:
            if (parent != dListOverride) return 2;
            return begin(dOverrideLevel);
        // From here on DoWord hands each word in this destination to OldNumberingWord, so
        // oldLevel_ has to exist before the first of them arrives.
        case rw_pn:
            if ((parent != dBody && parent != dStyle) || g.SkipText) return 2;
            oldLevel_ = std::make_unique<TListLevel>();
            oldLevel_->Start = 0;
            oldLevel_->NumberFormat = lnfDecimal;
            // -1 says that no level has been named; \pnlvl and \pnlvlblt replace it.
            oldListLevel_ = -1;
            oldBefore_.clear();
            oldAfter_.clear();
            return begin(dOldNumbering);
        case rw_pntxtb:
        case rw_pntxta:
            if (parent != dOldNumbering) return 2;
            begin(dOldNumberingText);
            // 1 stands for the text before the number, 2 for the text after it.
            g.Which = code == rw_pntxtb ? 1 : 2;
            return 1;
        case rw_field: {
            if (!body || g.SkipText) return 2;
            begin(dField);
            frames_.emplace_back();
            // The group keeps an index and not a pointer, because frames_ may move its elements
            // when a nested field or shape is added.
            g.Frame = static_cast<Integer>(frames_.size()) - 1;
            return 1;
        }
        case rw_fldinst:
            if (parent != dField) return 2;
            return begin(dFieldInst);
        case rw_fldrslt:
            if (parent != dField) return 2;
            // Just Dest changes here, so the result is stored as ordinary body text while the
            // field's frame stays on frames_. InTocResult relies on finding it there.
            g.Dest = dBody;
            return 1;
        case rw_bkmkstart:
            if (!body || g.SkipText) return 2;
            return begin(dBookmarkStart);
        case rw_bkmkend:
            if (!body || g.SkipText) return 2;
            return begin(dBookmarkEnd);
        case rw_footnote: {
            // A note inside another story is skipped, since storyFrame_ can follow just one story
            // at a time.
            if (!body || storyFrame_ >= 0) return 2;
            begin(dNote);
            // The mark normally comes before the note, so the open reference is used, or else the
            // last one.
            TField* reference = reference_ != nullptr ? reference_ : lastReference_;
            // Without a reference, or when it already has its note, a new mark is stored. Two
            // notes after a single mark thus get a reference each. reference_ must be copied
            // before SetReference(false) closes it.
            if (reference == nullptr || reference->Note != nullptr) {
                SetReference(true);
                StoreSpecial(ccAutoNoteMark);
                reference = reference_;
                SetReference(false);
            }
            // Dest becomes dBody so that the note's text passes through the same paragraph code as
            // the main text; Ends stays dNote.
            g.Dest = dBody;
            StartStory(g, fkNoteText);
            // StartStory leaves its frame at the back of frames_, so this must be read before
            // anything else is added. The note and its reference are then linked in both
            // directions.
            TField* note = frames_.back().Object;
            note->Reference = reference;
            reference->Note = note;
            return 1;
        }
        case rw_header:
        case rw_headerr:
        case rw_headerl:
        case rw_headerf:
        case rw_footer:
        case rw_footerr:
        case rw_footerl:
        case rw_footerf: {
            if (!body || storyFrame_ >= 0) return 2;
            // \header and \headerr share the odd slot, as \footer and \footerr do, so whichever
            // comes last in a section takes it.
            Integer slot = hfOddHeader;
            if (code == rw_headerl) slot = hfEvenHeader;
            else if (code == rw_headerf) slot = hfFirstHeader;
            else if (code == rw_footer || code == rw_footerr) slot = hfOddFooter;
            else if (code == rw_footerl) slot = hfEvenFooter;
            else if (code == rw_footerf) slot = hfFirstFooter;
            begin(dHeaderFooter);
            g.Which = slot;
            g.Dest = dBody;
            StartStory(g, fkHeaderFooter);
            // The story belongs to the section being read, so after a \sect the same word fills
            // the new section and not the old one.
            section_->HeaderFooters[slot] = frames_.back().Object;
            return 1;
        }
        // All picture state is shared between pictures, so each one starts from a full reset.
        // Without it, a picture lacking a size or scale word would take the values of the one
        // before.
        case rw_pict:
            pictureFormat_ = -1;
            pictureWmf_ = false;
            mapMode_ = 8;
            picW_ = picH_ = goalW_ = goalH_ = 0;
            scaleX_ = scaleY_ = 100;
            zoomToFit_ = false;
            hexData_.clear();
            hexHalf_ = false;
            picProps_.clear();
            return begin(dPicture);
        case rw_picprop:
            if (parent != dPicture) return 2;
            // Neither Ends nor the collected data is touched, so the picture around this group
            // goes on as before.
            g.Dest = dPicProp;
            return 1;
        case rw_shp:
        case rw_shpgrp:
            begin(dShape);
            frames_.emplace_back();
            frames_.back().IsGroup = code == rw_shpgrp;
            // ShapeWord finds the frame through this index, even when further frames have been
            // pushed since.
            g.Frame = static_cast<Integer>(frames_.size()) - 1;
            return 1;
        // This is the stand-by drawing for readers that don't know shapes; taking it as well would
        // bring the shape in twice.
        case rw_shprslt: return 2;
        case rw_shptxt:
            if (parent != dShape) return 2;
            // The flag goes on the shape's own frame, so it must be set before StartStory pushes
            // the frame of the text box.
            if (!frames_.empty()) frames_.back().HasText = true;
            if (KeepsTextBox()) {
                begin(dTextBox);
                g.Dest = dBody;
                StartStory(g, fkTextBox);
                return 1;
            }
            // When the text box isn't kept, its text flows into the surrounding text.
            g.Dest = dBody;
            return 1;
        case rw_sn: return begin(dShapePropName);
        case rw_sv:
            // The value of this property is a picture and not text. The group therefore goes back
            // to the shape destination, where a \pict group can open, and isn't collected as a
            // string.
            if (propName_ == "pib") {
                g.Dest = dShape;
                return 1;
            }
            return begin(dShapePropValue);
        case rw_object:
            if (g.SkipText) return 2;
            // An object's own data is not body text; its \result group switches back to the body,
            // so the visible result is what gets stored.
            g.Dest = dObject;
            return 1;
        case rw_result:
            if (parent != dObject) return 2;
            g.Dest = dBody;
            return 1;
        case rw_ftnsep:
        case rw_aftnsep:
            // \chftnsep or \chftnsepc inside the group sets this again, which tells a separator
            // holding the standard line from one without it.
            separatorMarked_ = false;
            begin(dSeparator);
            g.Which = code == rw_ftnsep ? 1 : 2;
            return 1;
        // \nonshppict repeats the picture of \shppict in a form for older readers, and
        // \nonesttables does the same for nested tables. Reading them would double the content.
        case rw_nonshppict:
        case rw_nonesttables: return 2;
        default: return 0;
    }
}

// Returns the format that character words act on in the current destination. Destinations without
// one get scratchChar_, so callers can write without a check and the value is dropped. The
// reference points into the top group, a style or a level, so it must not be kept across a change
// of group.
TCharFormat& TRtfReader::CharTarget() {
    switch (top().Dest) {
        case dStyle:
            // Once a style has had its \stloverrides group, words directly in the style go to
            // scratch and the differences stay as read.
            if (style_ && !style_->Overrides) return style_->Style->CharFormat;
            return scratchChar_;
        case dStlOverrides:
            if (style_) return style_->Style->CharFormat;
            return scratchChar_;
        case dListLevel: return level_ != nullptr ? level_->CharFormat : scratchChar_;
        // Field instructions, pictures, shapes and objects still change the running format of
        // their own group.
        case dBody:
        case dFieldInst:
        case dPicture:
        case dShape:
        case dObject: return top().Char;
        default: return scratchChar_;
    }
}

// Follows the rules of CharTarget, except that of the running destinations just the body has a
// paragraph format. A \pard within a field instruction or a picture therefore has no effect on the
// text around it.
TParFormat& TRtfReader::ParTarget() {
    switch (top().Dest) {
        case dStyle:
            if (style_ && !style_->Overrides) return style_->Style->ParFormat;
            return scratchPar_;
        case dStlOverrides:
            if (style_) return style_->Style->ParFormat;
            return scratchPar_;
        case dListLevel: return level_ != nullptr ? level_->ParFormat : scratchPar_;
        case dBody: return top().Par;
        default: return scratchPar_;
    }
}

Integer TRtfReader::Color(Integer number) const {
    // A number outside the table gives the automatic colour. This also covers words that come
    // before any colour table has been read.
    if (number < 0 || number >= static_cast<Integer>(colors_.size())) return AutoColor;
    return colors_[static_cast<std::size_t>(number)];
}

Integer TRtfReader::FontIndex(Integer number) const {
    // The binary search needs fonts_ sorted by Number; an entry added out of order could be missed
    // and would then read as the default font.
    const auto at = std::lower_bound(fonts_.begin(), fonts_.end(), number,
                                     [](const TFontEntry& e, Integer n) { return e.Number < n; });
    if (at != fonts_.end() && at->Number == number) return at->Index;
    return defaultFont_;
}

// All changes of character slots by single words go through here. The address comparison tells the
// running format from a style, level or scratch format, because NoteSlot has to hear about changes
// to the running one alone.
void TRtfReader::SetChar(int slot, Integer value) {
    TCharFormat& target = CharTarget();
    target[slot] = value;
    if (&target == &top().Char) NoteSlot(slot);
}

void TRtfReader::ApplyPlain() {
    top().CharStyle = -1;
    TCharFormat& target = CharTarget();
    const bool running = &target == &top().Char;
    const auto set = [&](int slot, Integer value) {
        if (target[slot] == value) return;
        target[slot] = value;
        if (running) NoteSlot(slot);
    };
    set(csFont, defaultFont_);
    // Slot 0 and the slots after csLanguage are not touched by this loop. The language is set
    // apart because it comes from the document's \deflang and not from the fixed defaults.
    for (int slot = 1; slot < csLanguage; ++slot) set(slot, DefaultCharFormat[slot]);
    set(csLanguage, doc_.DefaultFormat[csLanguage]);
}

// Null outside a list level and also for surplus levels, so the words in ListWord have to test the
// result before using it.
TListLevel* TRtfReader::CurrentLevel() { return top().Dest == dListLevel ? level_ : nullptr; }

// Takes the words that depend on the destination or act on the document as a whole and passes the
// rest to CharWord, which tries the other groups in turn. n is the number after the word and has
// tells whether there was one.
void TRtfReader::DoWord(Integer code, Integer n, bool has) {
    // A switch word without a number turns on: \b gives true, \b1 true and \b0 false.
    const bool b = !has || n != 0;
    TGroup& g = top();
    const bool body = g.Dest == dBody;
    const bool skip = g.SkipText;
    // An old numbering group takes every word, known or not, so that formats and paragraph ends
    // inside it can't reach the text.
    if (g.Dest == dOldNumbering) {
        OldNumberingWord(code, n);
        return;
    }
    switch (code) {
        case rw_fldlock:
            if (g.Dest == dField && g.Frame >= 0) frames_[static_cast<std::size_t>(g.Frame)].LockedResult = true;
            return;
        // --- Paragraph ends and characters ---
        case rw_par:
            if (body && !skip) EndParagraph(ccParEnd, tcSpecialChar, ccParEnd);
            return;
        case rw_sect:
            if (!body) return;
            // A section can't end inside a story or a table, so there the word just ends the
            // paragraph.
            if (storyFrame_ >= 0 || top().Par[psTableLevel] > 0) {
                if (!skip) EndParagraph(ccParEnd, tcSpecialChar, ccParEnd);
                return;
            }
            {
                // The closing paragraph carries the handle of the section that ends, so it is kept
                // before section_ moves on.
                TSection* ended = section_;
                EndParagraph(ccSectionBreak, tcSectionBreak, ended->Handle());
                auto made = std::make_unique<TSection>(&doc_);
                // The new section starts as a copy, so without a \sectd it goes on with the
                // settings of the one before.
                made->Assign(*ended);
                // The plain pointer is taken before std::move empties the unique_ptr.
                section_ = made.get();
                doc_.Objects.Add(section_);
                doc_.Sections.Add(std::move(made));
                // Column words of the new section need a \colno of their own before they take
                // effect.
                columnIndex_ = 0;
            }
            return;
        case rw_cell:
        case rw_nestcell:
            if (!body || skip) return;
            // Nested cells, and cells beyond the limit, become plain paragraphs. Their text is
            // kept, but cellCount_ doesn't grow.
            if (code == rw_nestcell || cellCount_ >= MaxTableCells - 1) EndParagraph(ccParEnd, tcSpecialChar, ccParEnd);
            else EndCell();
            return;
        case rw_row:
            if (body && !skip) EndRow();
            return;
        // The nested cells have already become paragraphs of the outer cell, so there is no row to
        // close.
        case rw_nestrow: return;
        case rw_tab:
            if (skip) return;
            if (body) StoreSpecial(ccTab);
            else if (Collecting()) CollectWide(u'\t');
            return;
        case rw_line:
            if (body && !skip) StoreSpecial(ccLineBreak);
            return;
        // In a story or a table a page or column break can't stand, so a line break takes its
        // place.
        case rw_page:
        case rw_column:
            if (body && !skip)
                StoreSpecial(storyFrame_ >= 0 || top().Par[psTableLevel] > 0 ? ccLineBreak
                                                                             : code == rw_page ? ccPageBreak : ccColumnBreak);
            return;
        case rw_emdash:
        case rw_endash:
            if (skip) return;
            if (body) StoreSpecial(code == rw_emdash ? ccEmDash : ccEnDash);
            else if (Collecting()) CollectWide(code == rw_emdash ? u'\u2014' : u'\u2013');
            return;
        case rw_bullet:
        case rw_lquote:
        case rw_rquote:
        case rw_ldblquote:
        case rw_rdblquote: {
            if (skip) return;
            // The numbers are the Windows-1252 codes of the bullet and the curly quotes, so these
            // words follow the same path as a byte of text.
            const Byte byte = code == rw_bullet ? 149 : code == rw_lquote ? 145 : code == rw_rquote ? 146
                                                                            : code == rw_ldblquote ? 147 : 148;
            if (body) StoreByte(byte);
            else if (Collecting()) Collect(&byte, 1);
            return;
        }
        case rw_chftn:
            if (!body) return;
            // A \chftn that no reference style announced opens the reference itself. The number of
            // open groups is noted with it.
            if (storyFrame_ < 0 && reference_ == nullptr) {
                SetReference(true);
                referenceDepth_ = static_cast<Integer>(groups_.size());
            }
            if (storyFrame_ >= 0) {
                // The first number in a note is the note's own mark.
                TFrame& frame = frames_[static_cast<std::size_t>(storyFrame_)];
                if (frame.Object->Kind == fkNoteText && !frame.OwnMarked) {
                    frame.OwnMarked = true;
                    // Pending output is flushed before the open tag, so that it stays outside the
                    // field. The mark then stands between an open and a close tag with the same
                    // handle.
                    FlushChar();
                    TField* own = doc_.AddField(std::make_unique<TField>(fkNoteOwnMark, 0));
                    AppendContentTag(context_.CurPar->Content, tcOpenObject, own->Handle());
                    StoreSpecial(ccAutoNoteMark);
                    AppendContentTag(context_.CurPar->Content, tcCloseObject, own->Handle());
                    return;
                }
            }
            // Any further mark in a note, and a mark in the main text, is stored without a field
            // of its own here.
            StoreSpecial(ccAutoNoteMark);
            return;
        case rw_chftnsep:
        case rw_chftnsepc: separatorMarked_ = true; return;
        // Numbers above 32767 are written as negative ones, and masking with 0xFFFF restores them:
        // -3913 becomes 61623.
        case rw_u:
            if (!skip) {
                if (body) StoreUnicode(n);
                else if (Collecting()) CollectWide(static_cast<WideChar>(n & 0xFFFF));
            }
            SkipFallback();
            return;
        // The count is kept in the group, so it ends with the group that set it. A negative number
        // would make no sense as a count and becomes 0.
        case rw_uc: g.UnicodeSkip = std::max<Integer>(0, n); return;
        case rw_bin:
            // The raw bytes must be jumped over by their count, since they may contain braces and
            // backslashes that would upset the group structure.
            if (has && n > 0) SkipBinary(n);
            return;
        case rw_mac: flags_ |= MacFlag; return;
        case rw_deleted: g.SkipText = b; return;
        // The word comes after \footnote has already started the story, so the note is turned into
        // an endnote afterwards, on both the frame and its object.
        case rw_ftnalt:
            if (storyFrame_ >= 0) {
                TFrame& frame = frames_[static_cast<std::size_t>(storyFrame_)];
                frame.Endnote = true;
                if (frame.Object->Kind == fkNoteText) frame.Object->NoteKind = nkEndnote;
            }
            return;
        case rw_cs:
            if (g.Dest == dStyle && style_) {
                style_->CharStyle = true;
                style_->Number = n;
                return;
            }
            // Files mark a reference by its character style before the \chftn, so the style opens
            // the reference; any other character style closes it.
            if (body && (n == footnoteRefStyle_ || n == endnoteRefStyle_)) SetReference(true);
            else if (body) SetReference(false);
            if (body) {
                top().CharStyle = n;
                ApplyCharStyle(n);
            }
            return;
        case rw_s:
            if (g.Dest == dStyle && style_) {
                style_->Number = n;
                return;
            }
            // The style's own number was given outside this group, so it is not a paragraph style
            // reference here.
            if (g.Dest == dStlOverrides) return;
            {
                Integer index = 0;
                // The search runs from the back, so of two styles with the same number the later
                // one counts. An unknown number leaves index 0.
                for (auto it = styleNumbers_.rbegin(); it != styleNumbers_.rend(); ++it)
                    if (it->first == n) {
                        index = it->second;
                        break;
                    }
                ParTarget()[psStyle] = index;
            }
            return;
        // Base and Next are kept as the file's style numbers, because a style may name one that is
        // defined further down.
        case rw_sbasedon:
            if (style_ && g.Dest == dStyle) style_->Base = n;
            return;
        case rw_snext:
            if (style_ && g.Dest == dStyle) style_->Next = n;
            return;
        // The modifiers are bits that add up: \shift\ctrl gives 5, with \alt as 2.
        case rw_shift: keyMods_ |= 1; return;
        case rw_ctrl: keyMods_ |= 4; return;
        case rw_alt: keyMods_ |= 2; return;
        // Function keys become Windows virtual key codes: \fn1 gives 112, which is VK_F1.
        case rw_fn: keyKey_ = 111 + n; return;
        case rw_f:
            // In the font table the word names the entry being defined; elsewhere it selects a
            // font.
            if (g.Dest == dFontTable) {
                fontNumber_ = n;
                return;
            }
            SetChar(csFont, FontIndex(n));
            return;
        case rw_fcharset: fontCharset_ = n; return;
        case rw_fnil:
        case rw_froman:
        case rw_fswiss:
        case rw_fmodern:
        case rw_fscript:
        case rw_fdecor:
            if (g.Dest == dFontTable) {
                const Byte kind = code == rw_froman    ? FF_ROMAN
                                  : code == rw_fswiss  ? FF_SWISS
                                  : code == rw_fmodern ? FF_MODERN
                                  : code == rw_fscript ? FF_SCRIPT
                                  : code == rw_fdecor  ? FF_DECORATIVE
                                                       : FF_DONTCARE;
                // The byte holds the family in its upper half and the pitch in its lower half.
                // Each word replaces just its own half, so they may come in either order: \froman
                // and \fprq2 give 0x12.
                fontFamily_ = Byte((fontFamily_ & 0x0F) | kind);
            }
            return;
        case rw_fprq:
            if (g.Dest == dFontTable && (n == FIXED_PITCH || n == VARIABLE_PITCH))
                fontFamily_ = Byte((fontFamily_ & 0xF0) | n);
            return;
        // Just the number is kept, as the word stands ahead of the font table and can't be turned
        // into an index yet.
        case rw_deff: defaultFontNumber_ = n; return;
        // Any of the three components marks the entry as defined. That tells black, written with
        // zeros, from an entry without components, which stands for the automatic colour.
        case rw_red:
            red_ = n;
            colorDefined_ = true;
            return;
        case rw_green:
            green_ = n;
            colorDefined_ = true;
            return;
        case rw_blue:
            blue_ = n;
            colorDefined_ = true;
            return;
        case rw_yr: date_[0] = n; return;
        case rw_mo: date_[1] = n; return;
        case rw_dy: date_[2] = n; return;
        case rw_hr: date_[3] = n; return;
        case rw_min: date_[4] = n; return;
        case rw_sec: date_[5] = n; return;
        case rw_dskparnr: context_.CaretPar = n; return;
        case rw_dskcharnr: context_.CaretOffset = n; return;
        case rw_wrttargtype: doc_.WritingTarget.Kind = n; return;
        case rw_wrttarg: doc_.WritingTarget.Target = n; return;
        case rw_wrttargrelto: doc_.WritingTarget.RelativeTo = n; return;
        case rw_tblseltype: doc_.TableSelectionType = n; return;
        case rw_shpsel: doc_.ShapeSelection = true; return;
        // An interval below 1 would give no usable tab stops, so it becomes 720 twips, half an
        // inch.
        case rw_deftab: doc_.DefaultTabInterval = n < 1 ? 720 : n; return;
        case rw_viewscale: doc_.ZoomPercent = n; return;
        // An unknown number leaves the zoom mode as it is.
        case rw_viewzk:
            if (n == 0) doc_.ZoomMode = zmPercent;
            else if (n == 1) doc_.ZoomMode = zmWholePage;
            else if (n == 2) doc_.ZoomMode = zmPageWidth;
            else if (n == 3) doc_.ZoomMode = zmTextWidth;
            return;
        case rw_hyphauto:
            // Bit 2 and bit 1 are switched separately, so \hyphauto and \hyphcaps don't disturb
            // each other.
            doc_.HyphenationOptions = b ? (doc_.HyphenationOptions | 2) : (doc_.HyphenationOptions & ~2);
            return;
        case rw_hyphcaps:
            doc_.HyphenationOptions = b ? (doc_.HyphenationOptions | 1) : (doc_.HyphenationOptions & ~1);
            return;
        case rw_hyphhotz: doc_.HyphenationZone = n; return;
        case rw_hyphconsec: doc_.HyphenationLimit = n; return;
        case rw_widowctrl: return;
        case rw_deflang: {
            // The language becomes both the default to which \plain returns and the language of
            // the running text. It is written straight to the group and so has to report the slot
            // itself.
            const auto lang = static_cast<Integer>(NormalizeLangId(static_cast<LongWord>(n)));
            doc_.DefaultFormat[csLanguage] = lang;
            top().Char[csLanguage] = lang;
            NoteSlot(csLanguage);
            return;
        }
        case rw_plain: ApplyPlain(); return;
        default: break;
    }
    // All words handled above return, so just the unclaimed ones get here.
    CharWord(code, n, has);
}

void TRtfReader::CharWord(Integer code, Integer n, bool has) {
    const bool b = !has || n != 0;
    switch (code) {
        case rw_fs:
            // The size is in half points, so \fs24 is 12 points. Values outside 2 to 2000 are
            // ignored and the previous size stays.
            if (n > 1 && n <= 2000) SetChar(csSize, n);
            return;
        case rw_b: SetChar(csBold, b); return;
        case rw_i: SetChar(csItalic, b); return;
        case rw_strike: SetChar(csStrike, b); return;
        case rw_scaps: SetChar(csSmallCaps, b); return;
        case rw_caps: SetChar(csAllCaps, b); return;
        case rw_shad: SetChar(csShadow, b); return;
        case rw_outl: SetChar(csOutline, b); return;
        case rw_embo: SetChar(csEmboss, b); return;
        case rw_impr: SetChar(csEngrave, b); return;
        // Unlike the other switches this one needs an explicit number: \striked1 turns it on,
        // while \striked alone turns it off.
        case rw_striked: SetChar(csDoubleStrike, has && n != 0 ? 1 : 0); return;
        case rw_ul:
            // Writers spell the "Hyperlink" style out after its \cs; in a
            // table of contents that underline is not stored either.
            if (b && hyperlinkStyle_ >= 0 && top().CharStyle == hyperlinkStyle_ && InTocResult()) return;
            SetChar(csUnderline, b ? 1 : 0);
            return;
        case rw_ulc: SetChar(csUnderlineColor, Color(n)); return;
        case rw_cf: SetChar(csColor, Color(n)); return;
        case rw_highlight: SetChar(csHighlight, Color(n)); return;
        case rw_chcbpat:
            // A background colour counts as a highlight just when no shading or pattern colour has
            // been seen. The test looks at words already read, so \chshdng and \chcfpat act on the
            // \chcbpat words after them.
            if (charShading_ == 0 && charPatternColor_ == AutoColor) SetChar(csHighlight, Color(n));
            return;
        case rw_chcfpat: charPatternColor_ = Color(n); return;
        case rw_chshdng: charShading_ = n; return;
        case rw_super: SetChar(csScript, 1); return;
        case rw_sub: SetChar(csScript, 2); return;
        case rw_nosupersub: SetChar(csScript, 0); return;
        case rw_charscalex:
            if (n >= 1 && n <= 600) SetChar(csScale, n);
            return;
        // The number is in quarter points and the slot in twips, hence the factor 5: \expnd4 gives
        // 20. The product is formed in 64 bits so that a huge number can't overflow before
        // BoundMeasure limits it.
        case rw_expnd: SetChar(csSpacing, BoundMeasure(Int64(n) * 5)); return;
        case rw_expndtw: SetChar(csSpacing, n); return;
        case rw_up: SetChar(csOffset, n / 2); return;
        case rw_dn: SetChar(csOffset, -(n / 2)); return;
        case rw_kerning: SetChar(csKerning, n); return;
        case rw_lang: SetChar(csLanguage, static_cast<Integer>(NormalizeLangId(static_cast<LongWord>(n)))); return;
        default: break;
    }
    if (const Integer kind = UnderlineKindOfWord(code); kind >= 0) {
        SetChar(csUnderline, kind);
        return;
    }
    // Each of these returns true once it has taken the word, even when it had nothing to change,
    // and that stops the search. A word listed in two of them would reach just the first.
    if (ParWord(code, n, has)) return;
    if (SectionWord(code, n, has)) return;
    if (TableWord(code, n, has)) return;
    if (ListWord(code, n, has)) return;
    if (ShapeWord(code, n)) return;
    PictureWord(code, n, has);
}

// The placement words of the shape being read.
bool TRtfReader::ShapeWord(Integer code, Integer n) {
    // Shape words outside a shape are left to the next handler. The frame is found through the
    // group's index, so it is the right one even with other frames open.
    if (top().Dest != dShape || top().Frame < 0) return false;
    TFrame& frame = frames_[static_cast<std::size_t>(top().Frame)];
    switch (code) {
        case rw_shpleft: frame.Rect.left = n; return true;
        case rw_shptop: frame.Rect.top = n; return true;
        case rw_shpright: frame.Rect.right = n; return true;
        case rw_shpbottom: frame.Rect.bottom = n; return true;
        // The page-related edges are kept apart from the plain ones, so neither set overwrites the
        // other.
        case rw_shpleftpg: frame.PageRect.left = n; return true;
        case rw_shptoppg: frame.PageRect.top = n; return true;
        case rw_shprightpg: frame.PageRect.right = n; return true;
        case rw_shpbottompg: frame.PageRect.bottom = n; return true;
        // Clamping keeps an unknown wrap number within the known range: a number above wtThrough
        // is read as wtThrough.
        case rw_shpwr: frame.Wrap = Clamp(n, 0, wtThrough); return true;
        case rw_shpwrk: frame.WrapSide = Clamp(n, 0, wsLargest); return true;
        case rw_shpz: frame.ZOrder = n; return true;
        case rw_shpfhdr: frame.InHeader = n != 0; return true;
        default: return false;
    }
}

// p is chosen once by ParTarget, so the same words serve running text, styles and list levels.
// Where no paragraph format applies they fall into scratch, but still count as taken.
bool TRtfReader::ParWord(Integer code, Integer n, bool has) {
    const bool b = !has || n != 0;
    TParFormat& p = ParTarget();
    switch (code) {
        case rw_pard:
            // Tab stops live outside the format, in ReadTabs, so \pard has to clear them
            // separately.
            context_.ReadTabs.Clear();
            p = DefaultParFormat;
            // The shading belongs to the group and not to the format, so it is reset just when
            // \pard really acts on the running paragraph.
            if (&p == &top().Par) top().ParShading = AutoColor;
            return true;
        // A style's shading is not taken: its paragraphs repeat it, and a
        // style highlight that the text repeats is dropped by the office
        // suite from both.
        case rw_cbpat:
            if (&p == &top().Par) top().ParShading = Color(n);
            return true;
        case rw_fi: p[psFirstIndent] = n; return true;
        case rw_li: p[psLeftIndent] = n; return true;
        case rw_ri: p[psRightIndent] = n; return true;
        case rw_sl:
            // 0 and 1000 both mean single spacing, 240. The mode goes back to 0 here, so \slmult
            // must follow \sl to have an effect.
            p[psLineSpacing] = n == 0 || n == 1000 ? 240 : n;
            p[psLineSpacingMode] = 0;
            return true;
        case rw_slmult:
            p[psLineSpacingMode] = n;
            // A negative spacing is an exact height and can't be a multiple: \sl-240\slmult1 stays
            // in mode 0, while \sl360\slmult1 gives mode 1, one and a half lines. The test for
            // UndefinedAttr keeps an unset spacing in a style from being taken for a negative one.
            if (n != 0 && p[psLineSpacing] != UndefinedAttr && p[psLineSpacing] < 0) p[psLineSpacingMode] = 0;
            return true;
        case rw_ql: p[psAlignment] = 0; return true;
        case rw_qc: p[psAlignment] = 1; return true;
        case rw_qr: p[psAlignment] = 2; return true;
        case rw_qj: p[psAlignment] = 3; return true;
        case rw_keepn: p[psKeepWithNext] = 1; return true;
        case rw_keepnoff: p[psKeepWithNext] = 0; return true;
        case rw_keep: p[psKeepTogether] = 1; return true;
        case rw_keepoff: p[psKeepTogether] = 0; return true;
        case rw_pagebb: p[psPageBreakBefore] = 1; return true;
        case rw_pagebboff: p[psPageBreakBefore] = 0; return true;
        case rw_widctlpar: p[psWidowControl] = 1; return true;
        case rw_nowidctlpar: p[psWidowControl] = 0; return true;
        // The slot has the opposite sense of the word, so \hyphpar0 stores 1.
        case rw_hyphpar: p[psNoHyphenation] = b ? 0 : 1; return true;
        case rw_sb: p[psSpaceBefore] = n; return true;
        case rw_sa: p[psSpaceAfter] = n; return true;
        case rw_sbauto:
        case rw_saauto: {
            Integer& slot = p[code == rw_sbauto ? psSpaceBefore : psSpaceAfter];
            if (has && n == 1) slot = AutoParSpacing;
            else if (slot == AutoParSpacing) slot = 0;
            return true;
        }
        case rw_contextualspace: p[psContextualSpacing] = b; return true;
        case rw_noline: p[psNoLineNumbers] = b; return true;
        // Levels 0 to 8 are headings and 9 is body text, so a number out of range makes the
        // paragraph body text.
        case rw_outlinelevel: p[psOutlineLevel] = n < 0 || n > 9 ? 9 : n; return true;
        case rw_intbl:
            if (top().Dest == dBody || top().Dest == dStyle || top().Dest == dStlOverrides) p[psTableLevel] = 1;
            // Styles may carry the table level too, but just real paragraphs ask for the tables to
            // be checked.
            if (top().Dest == dBody) doc_.SetFlag(sfTablesNeedRepair, true);
            return true;
        case rw_collapsedh:
            if (storyFrame_ < 0) p[psCollapsed] = 1;
            return true;
        // Kind and leader wait here until \tx or \tb gives the position: \tqr\tldot\tx4320 adds a
        // right tab at 4320 with leader 1, and both go back to 0.
        case rw_tqc: tabKind_ = tkCentre; return true;
        case rw_tqr: tabKind_ = tkRight; return true;
        case rw_tqdec: tabKind_ = tkDecimal; return true;
        case rw_jclisttab: tabKind_ = 6; return true;
        case rw_tldot: tabLeader_ = 1; return true;
        case rw_tlhyph: tabLeader_ = 2; return true;
        case rw_tlul: tabLeader_ = 3; return true;
        case rw_tx:
            // Kind 6 marks a list tab, which is not stored as a tab stop; its \tx still clears the
            // waiting kind and leader.
            if (tabKind_ != 6) context_.ReadTabs.AddTab(MakeTabStop(n, tabKind_, tabLeader_));
            tabKind_ = tabLeader_ = 0;
            return true;
        case rw_tb:
            // A bar tab ignores the waiting kind and leader but clears them, so they can't pass to
            // the next stop.
            context_.ReadTabs.AddTab(MakeTabStop(n, tkBar, 0));
            tabKind_ = tabLeader_ = 0;
            return true;
        default: return false;
    }
}

// Words for the whole document and for a section mostly write to the same fields of the section
// being read. The document words come before the text and so land in the first section, from which
// \sectd takes the page size and margins again.
bool TRtfReader::SectionWord(Integer code, Integer n, bool has) {
    (void)has;
    TSection& s = *section_;
    TPageParams& pp = s.PageParams;
    TSectionFormat& f = s.Format;
    TSection* first = doc_.Sections.Get(0);
    // The section before the last one, or null while the document has just one.
    TSection* ended = doc_.Sections.Count() >= 2 ? doc_.Sections.Get(doc_.Sections.Count() - 2) : nullptr;
    switch (code) {
        case rw_sectd: {
            // The first section is not reset, because it holds the document-wide settings read
            // before its \sectd. This test also ensures that first and s are different objects
            // below.
            if (doc_.Sections.Count() < 2 || storyFrame_ >= 0) return true;
            // Note settings, mirrored margins and facing pages outlive \sectd, so they are saved
            // before SetDefaults wipes them.
            const TNoteSettings footnotes = s.Footnotes, endnotes = s.Endnotes;
            const Byte mirror = pp.MirrorMargins, facing = pp.DifferentOddEven;
            s.SetDefaults();
            s.Footnotes = footnotes;
            s.Endnotes = endnotes;
            s.PageParams.MirrorMargins = mirror;
            s.PageParams.DifferentOddEven = facing;
            const TPageParams& base = first->PageParams;
            s.PageParams.PageWidth = base.PageWidth;
            s.PageParams.PageHeight = base.PageHeight;
            s.PageParams.LeftMargin = base.LeftMargin;
            s.PageParams.RightMargin = base.RightMargin;
            s.PageParams.TopMargin = base.TopMargin;
            s.PageParams.BottomMargin = base.BottomMargin;
            // The pointers were copied from the previous section by \sect. Clearing them leaves
            // the slots free for the headers and footers this section brings.
            for (TField*& object : s.HeaderFooters) object = nullptr;
            return true;
        }
        case rw_sbknone:
        case rw_sbkpage:
        case rw_sbkeven:
        case rw_sbkodd:
            // The file gives the break with the section that it starts, while the model keeps it
            // on the section that it ends. So \sbkodd read in the third section sets the second
            // one's BreakKind; in the first section it has nowhere to go.
            if (ended != nullptr)
                ended->Format.BreakKind = code == rw_sbknone ? sbContinuous : code == rw_sbkpage ? sbNewPage
                                                                        : code == rw_sbkeven ? sbEvenPage : sbOddPage;
            return true;
        case rw_cols: f.ColumnCount = Clamp(n, 1, MaxSectionColumns); return true;
        case rw_colsx: f.ColumnSpacing = n; return true;
        // Columns count from 1, and the limit is the current column count, so \cols has to come
        // first: after \cols3, \colno5 gives 3. The std::max keeps the range valid for a count of
        // 0.
        case rw_colno: columnIndex_ = Clamp(n, 1, std::max<Integer>(1, f.ColumnCount)); return true;
        case rw_colw:
        case rw_colsr:
            // Widths without a \colno before them are dropped, which also prevents an index of -1.
            if (columnIndex_ <= 0) return true;
            if (code == rw_colw) f.Columns[columnIndex_ - 1].Width = n;
            else f.Columns[columnIndex_ - 1].SpaceAfter = n;
            // A width or gap for a single column means the columns are no longer laid out evenly.
            f.EqualColumns = 0;
            return true;
        case rw_linebetcol: f.LineBetween = 1; return true;
        case rw_titlepg: pp.DifferentFirstPage = 1; return true;
        case rw_pgnstarts: s.PageNumberStart = n; return true;
        case rw_pgnrestart: s.PageNumberStart = 1; return true;
        case rw_pgncont: s.PageNumberStart = ContinuePageNumbers; return true;
        case rw_pgndec: s.PageNumberFormat = 0; return true;
        case rw_pgnlcltr: s.PageNumberFormat = 1; return true;
        case rw_pgnucltr: s.PageNumberFormat = 2; return true;
        case rw_pgnlcrm: s.PageNumberFormat = 3; return true;
        case rw_pgnucrm: s.PageNumberFormat = 4; return true;
        case rw_paperw:
        case rw_pgwsxn: pp.PageWidth = n; return true;
        case rw_paperh:
        case rw_pghsxn: pp.PageHeight = n; return true;
        case rw_margl:
        case rw_marglsxn: pp.LeftMargin = n; return true;
        case rw_margr:
        case rw_margrsxn: pp.RightMargin = n; return true;
        case rw_margt:
        case rw_margtsxn: pp.TopMargin = n; return true;
        case rw_margb:
        case rw_margbsxn: pp.BottomMargin = n; return true;
        case rw_headery: pp.HeaderDistance = n; return true;
        case rw_footery: pp.FooterDistance = n; return true;
        case rw_landscape:
        case rw_lndscpsxn: pp.Landscape = 1; return true;
        // Line number values out of range go back to a harmless default and are not clamped: 0 for
        // the count and the distance, 1 for the start.
        case rw_linemod: pp.LineNumberCountBy = n < 0 || n > 100 ? 0 : n; return true;
        case rw_linex: pp.LineNumberDistance = n < 0 || n > 31680 ? 0 : n; return true;
        case rw_linestarts: pp.LineNumberStart = n < 1 || n > 32767 ? 1 : n; return true;
        case rw_lineppage: pp.LineNumberRestart = lnRestartEachPage; return true;
        case rw_linerestart: pp.LineNumberRestart = lnRestartEachSection; return true;
        case rw_linecont: pp.LineNumberRestart = lnContinuous; return true;
        case rw_endnhere: pp.NoEndnotes = 0; return true;
        // Facing pages and mirrored margins are document settings, so they go to the first section
        // wherever the word stands.
        case rw_facingp: first->PageParams.DifferentOddEven = 1; return true;
        case rw_margmirror: first->PageParams.MirrorMargins = 1; return true;
        case rw_ftnbj:
        case rw_sftnbj: s.Footnotes.Position = npBottomOfPage; return true;
        case rw_ftntj:
        case rw_sftntj: s.Footnotes.Position = npBeneathText; return true;
        case rw_aendnotes: s.Endnotes.Position = npEndOfSection; return true;
        case rw_aenddoc: s.Endnotes.Position = npEndOfDocument; return true;
        case rw_ftnnar:
        case rw_sftnnar: s.Footnotes.NumberFormat = nfDecimal; return true;
        case rw_ftnnruc:
        case rw_sftnnruc: s.Footnotes.NumberFormat = nfUpperRoman; return true;
        case rw_ftnnrlc:
        case rw_sftnnrlc: s.Footnotes.NumberFormat = nfLowerRoman; return true;
        case rw_ftnnauc:
        case rw_sftnnauc: s.Footnotes.NumberFormat = nfUpperLetter; return true;
        case rw_ftnnalc:
        case rw_sftnnalc: s.Footnotes.NumberFormat = nfLowerLetter; return true;
        case rw_ftnnchi:
        case rw_sftnnchi: s.Footnotes.NumberFormat = nfSymbols; return true;
        case rw_aftnnar:
        case rw_saftnnar: s.Endnotes.NumberFormat = nfDecimal; return true;
        case rw_aftnnruc:
        case rw_saftnnruc: s.Endnotes.NumberFormat = nfUpperRoman; return true;
        case rw_aftnnrlc:
        case rw_saftnnrlc: s.Endnotes.NumberFormat = nfLowerRoman; return true;
        case rw_aftnnauc:
        case rw_saftnnauc: s.Endnotes.NumberFormat = nfUpperLetter; return true;
        case rw_aftnnalc:
        case rw_saftnnalc: s.Endnotes.NumberFormat = nfLowerLetter; return true;
        case rw_aftnnchi:
        case rw_saftnnchi: s.Endnotes.NumberFormat = nfSymbols; return true;
        case rw_ftnrstcont:
        case rw_sftnrstcont: s.Footnotes.Restart = nrContinuous; return true;
        case rw_ftnrestart:
        case rw_sftnrestart: s.Footnotes.Restart = nrEachSection; return true;
        case rw_ftnrstpg:
        case rw_sftnrstpg: s.Footnotes.Restart = nrEachPage; return true;
        case rw_aftnrstcont:
        case rw_saftnrstcont: s.Endnotes.Restart = nrContinuous; return true;
        case rw_aftnrestart:
        case rw_saftnrestart: s.Endnotes.Restart = nrEachSection; return true;
        case rw_ftnstart:
        // Clamped so that numbering starts at 1 or later, whatever the file says.
        case rw_sftnstart: s.Footnotes.StartNumber = Clamp(n, 1, 16383); return true;
        case rw_aftnstart:
        case rw_saftnstart: s.Endnotes.StartNumber = Clamp(n, 1, 16383); return true;
        default: return false;
    }
}

bool TRtfReader::TableWord(Integer code, Integer n, bool has) {
    (void)has;
    // The row definition is collected here and stays until the next \trowd, so rows that bring no
    // definition of their own use the last one again.
    TRowRecord& r = row_->Record;
    switch (code) {
        case rw_trowd:
            MakeDefaultRowRecord(0, r);
            r.PreferredWidth = 0;
            rowWidthValue_ = 0;
            // cell_ gathers the words for the next cell and is copied into the row by \cellx,
            // since a cell's words come before its right edge.
            InitCellRecord(cell_);
            cellDefs_ = 0;
            border_ = nullptr;
            rowDefined_ = true;
            return true;
        case rw_trgaph: r.Margins[tbLeft] = r.Margins[tbRight] = RowPadding(n); return true;
        case rw_trleft: r.Left = n; return true;
        case rw_trrh: r.Height = n; return true;
        case rw_trhdr: r.HeaderRow = true; return true;
        case rw_trkeep: r.KeepTogether = true; return true;
        case rw_trql: r.Alignment = 0; return true;
        case rw_trqc: r.Alignment = 1; return true;
        case rw_trqr: r.Alignment = 2; return true;
        case rw_trftswidth:
            // Type 2 is a percentage in fiftieths, so 5000 is the full width and 2500 half of it.
            // Type and value may come in either order: whichever is second finds the other already
            // stored and sets PreferredWidth.
            r.ReaderWidthType = n;
            r.PreferredWidth = n == 2 ? std::clamp<Integer>(rowWidthValue_, 0, 5000) : 0;
            return true;
        case rw_trwwidth:
            rowWidthValue_ = n;
            if (r.ReaderWidthType == 2) r.PreferredWidth = std::clamp<Integer>(n, 0, 5000);
            return true;
        case rw_trcbpat: r.BackColor = Color(n); return true;
        case rw_trpaddl: r.Margins[tbLeft] = RowPadding(n); return true;
        case rw_trpaddr: r.Margins[tbRight] = RowPadding(n); return true;
        case rw_trpaddt: r.Margins[tbTop] = RowPadding(n); return true;
        case rw_trpaddb: r.Margins[tbBottom] = RowPadding(n); return true;
        // The first cell of a vertical merge counts as merged as well; MergeFirst alone tells it
        // from the cells that continue it.
        case rw_clvmgf: cell_.MergeFirst = cell_.Merged = true; return true;
        case rw_clvmrg: cell_.Merged = true; return true;
        case rw_clrltvwdth: cell_.RelativeWidth = true; return true;
        // border_ points into cell_ and receives the width, colour and style words that follow. It
        // is null when no cell side has been chosen, and those words then have no effect.
        case rw_clbrdrt: border_ = &cell_.Borders[tbTop]; return true;
        case rw_clbrdrl: border_ = &cell_.Borders[tbLeft]; return true;
        case rw_clbrdrb: border_ = &cell_.Borders[tbBottom]; return true;
        case rw_clbrdrr: border_ = &cell_.Borders[tbRight]; return true;
        case rw_brdrw:
            if (border_ != nullptr) border_->Width = n;
            return true;
        case rw_brdrcf:
            if (border_ != nullptr) border_->Color = Color(n);
            return true;
        // Cell paddings: the left word holds the top padding and the top
        // word the left one, as other writers store them.
        case rw_clpadl: cell_.Margins[tbTop] = CellPadding(n); return true;
        case rw_clpadt: cell_.Margins[tbLeft] = CellPadding(n); return true;
        case rw_clpadb: cell_.Margins[tbBottom] = CellPadding(n); return true;
        case rw_clpadr: cell_.Margins[tbRight] = CellPadding(n); return true;
        case rw_clvertalt: cell_.VerticalAlignment = 0; return true;
        case rw_clvertalc: cell_.VerticalAlignment = 1; return true;
        case rw_clvertalb: cell_.VerticalAlignment = 2; return true;
        case rw_clcbpat: cell_.BackColor = Color(n); return true;
        case rw_cellx:
            cell_.Right = n;
            // Cells beyond the limit are dropped, with CellCount staying at the maximum. cell_ is
            // reset in any case, so that the next cell starts clean.
            if (cellDefs_ < MaxTableCells) r.Cells[cellDefs_++] = cell_;
            r.CellCount = cellDefs_;
            InitCellRecord(cell_);
            // Cutting the link keeps border words after \cellx from marking a side of the next
            // cell before one is chosen.
            border_ = nullptr;
            return true;
        default: break;
    }
    if (const Integer style = BorderStyleOfWord(code); style >= 0) {
        if (border_ != nullptr) border_->Style = style;
        // The word counts as taken even without a chosen side, so paragraph border styles don't go
        // on to the other handlers.
        return true;
    }
    return false;
}

void TRtfReader::EndCell() {
    // The paragraph is ended first, so the cell is counted once it is really closed.
    EndParagraph(ccCellEnd, tcCellEnd, 0);
    ++cellCount_;
}

// A row ends in a paragraph of its own after its cells. Text before \row
// that no \cell closed is the row's last cell.
void TRtfReader::EndRow() {
    TRowRecord& r = row_->Record;
    TPar* par = context_.CurPar;
    // The paragraph before the current one is looked up in the story being read or, outside a
    // story, in the document, because the two keep separate lists.
    TPar* previous = nullptr;
    if (storyFrame_ >= 0) {
        const auto& pars = frames_[static_cast<std::size_t>(storyFrame_)].Pars;
        if (pars.size() >= 2) previous = pars[pars.size() - 2];
    } else if (doc_.ParCount() >= 2) {
        previous = doc_.Par(doc_.ParCount() - 2);
    }
    // The last cell is already closed if the current paragraph is empty and the one before ends in
    // a cell mark. An empty paragraph after anything else still counts as an open cell.
    const bool afterCell = par->Codes.Size() == 0 && previous != nullptr && previous->Codes.Size() > 0 &&
                           previous->Codes.Data()[previous->Codes.Size() - 1] == ccCellEnd;
    if (!afterCell) {
        // Ending the paragraph moves CurPar on to a new one, so the cell's paragraph is remembered
        // to set its table level afterwards. The text may have come without \intbl, hence the
        // minimum of 1.
        TPar* cell = context_.CurPar;
        if (cellCount_ < MaxTableCells - 1) EndCell();
        else EndParagraph(ccParEnd, tcSpecialChar, ccParEnd);
        cell->Format[psTableLevel] = std::max<Integer>(cell->Format[psTableLevel], 1);
    }
    // Takes the larger of the cells closed and the cells defined, within the limit, so that
    // neither text nor definitions are lost when they differ.
    const Integer cells = std::min<Integer>(std::max(cellCount_, r.CellCount), MaxTableCells);
    auto made = std::make_unique<TTableRow>();
    // The row gets a copy, so filling in missing cells below doesn't change the definition used
    // for the next row.
    made->Record = r;
    for (Integer i = r.CellCount; i < cells; ++i) {
        InitCellRecord(made->Record.Cells[i]);
        // A cell without a \cellx becomes one inch wide, next to the one before it. With one cell
        // defined up to 2880 and three closed, the others end at 4320 and 5760.
        made->Record.Cells[i].Right = (i > 0 ? made->Record.Cells[i - 1].Right : r.Left) + 1440;
    }
    // Even a row without any cells keeps one, so that later code never meets an empty row.
    made->Record.CellCount = std::max<Integer>(cells, 1);
    // The row is added to the document first, because the row-end paragraph needs its handle.
    TTableRow* row = doc_.AddTableRow(std::move(made));
    TPar* rowEnd = context_.CurPar;
    EndParagraph(ccRowEnd, tcRowEnd, row->Handle());
    rowEnd->Format[psTableLevel] = std::max<Integer>(rowEnd->Format[psTableLevel], 1);
    // Counting starts again for the next row, whether or not a \trowd follows.
    cellCount_ = 0;
}

bool TRtfReader::ListWord(Integer code, Integer n, bool has) {
    (void)has;
    // Null unless a list level is being read, so level words met elsewhere are taken without
    // effect.
    TListLevel* level = CurrentLevel();
    switch (code) {
        case rw_listsimple:
            if (list_ != nullptr && top().Dest == dList) list_->SingleLevel = 1;
            return true;
        case rw_listid:
            // The same word is the list's own number in a list and the number of the list referred
            // to in an override.
            if (top().Dest == dList && list_ != nullptr) list_->ListId = n;
            else if (top().Dest == dListOverride) overrideListId_ = n;
            return true;
        case rw_listoverridestartat:
            if (top().Dest == dListOverride || top().Dest == dOverrideLevel) overrideStarts_ = true;
            return true;
        case rw_listhybrid:
            if (list_ != nullptr && top().Dest == dList) list_->SingleLevel = 0;
            return true;
        case rw_levelpicture:
            if (level == nullptr) return true;
            // No list pictures are known yet, so the number is parked in the level with a flag.
            // Otherwise the bullet is bound at once, and a number out of range leaves the level
            // without a picture.
            if (pictureBullets_.empty()) {
                // Bound when the list pictures follow the list table.
                level->ReaderFlag |= ListLevelPendingPicture;
                level->ReaderValue = n;
            } else if (n >= 0 && n < static_cast<Integer>(pictureBullets_.size())) {
                level->PictureBullet = pictureBullets_[static_cast<std::size_t>(n)];
            }
            return true;
        case rw_ls:
            if (top().Dest == dListOverride) {
                overrideNumber_ = n;
                return true;
            }
            if (top().Dest == dStyle || top().Dest == dStlOverrides) {
                // A style keeps the file's number as it stands, since the override table that
                // explains it comes after the stylesheet.
                ParTarget()[psList] = n;
                return true;
            }
            {
                const Integer handle = ListHandleOfNumber(n);
                // In the text the number is resolved at once. One that leads to no list gives 0
                // and leaves the paragraph's list as it was.
                if (handle != 0) ParTarget()[psList] = handle;
            }
            return true;
        // List levels run from 0 to 8, so a larger number ends up on the deepest one.
        case rw_ilvl: ParTarget()[psListLevel] = Clamp(n, 0, 8); return true;
        case rw_levelstartat:
            if (level != nullptr) level->Start = n;
            else if (top().Dest == dOverrideLevel) overrideLevels_[overrideLevel_].Start = n;
            return true;
        case rw_levelnfc:
            if (level != nullptr) level->NumberFormat = n;
            return true;
        case rw_leveljc:
            // Clamping comes before the cast, because a large number would otherwise wrap in the
            // byte: 257 gives 2 here and not 1.
            if (level != nullptr) level->Alignment = static_cast<Byte>(Clamp(n, 0, 2));
            return true;
        case rw_levelfollow:
            if (level != nullptr) level->Follower = static_cast<Byte>(Clamp(n, 0, 2));
            return true;
        case rw_levellegal:
            if (level != nullptr) level->LegalNumbering = 1;
            return true;
        case rw_levelnorestart:
            if (level != nullptr) level->NoRestart = 1;
            return true;
        default: return false;
    }
}

// The words of an old paragraph-numbering group; any other word is
// passed over.
bool TRtfReader::OldNumberingWord(Integer code, Integer n) {
    // Without an open numbering group there is nothing to fill in.
    if (!oldLevel_) return false;
    TListLevel& level = *oldLevel_;
    switch (code) {
        case rw_pnf: level.CharFormat[csFont] = FontIndex(n); return true;
        // The file counts levels from 1 and the model from 0, so \pnlvl3 gives 2.
        case rw_pnlvl: oldListLevel_ = Clamp(n - 1, 0, 8); return true;
        case rw_pnlvlblt:
            level.NumberFormat = lnfFirstBullet;
            // Bullets have no level number of their own, so they go to the first level.
            oldListLevel_ = 0;
            return true;
        case rw_pnstart: level.Start = n; return true;
        case rw_pnprev:
            // The number switches the flag on or off and leaves the other flags in ReaderFlag
            // alone.
            if (n != 0) level.ReaderFlag |= ListLevelIncludesPrevious;
            else level.ReaderFlag &= static_cast<Byte>(~ListLevelIncludesPrevious);
            return true;
        case rw_pndec: level.NumberFormat = lnfDecimal; return true;
        case rw_pnucrm: level.NumberFormat = lnfUpperRoman; return true;
        case rw_pnlcrm: level.NumberFormat = lnfLowerRoman; return true;
        case rw_pnucltr: level.NumberFormat = lnfUpperLetter; return true;
        case rw_pnlcltr: level.NumberFormat = lnfLowerLetter; return true;
        default: return false;
    }
}

// A character style sets the attributes it defines on the running
// format; the "Hyperlink" style underlines nothing in a table of contents.
void TRtfReader::ApplyCharStyle(Integer number) {
    const bool tocLink = number == hyperlinkStyle_ && InTocResult();
    // Searched from the back, so the latest definition of a number wins, as with paragraph styles
    // under \s.
    for (auto it = charStyles_.rbegin(); it != charStyles_.rend(); ++it) {
        if (it->first != number) continue;
        for (int slot = 0; slot < CharFormatSlotCount; ++slot)
            if (slot != csCharStyle && !(tocLink && slot == csUnderline) && it->second[slot] != UndefinedAttr)
                SetChar(slot, it->second[slot]);
        return;
    }
}

bool TRtfReader::InTocResult() const {
    // All open frames are looked at, not just the innermost, because the links in a table of
    // contents are fields nested in it. A frame without an object yet is passed over.
    return std::any_of(frames_.begin(), frames_.end(), [](const TFrame& frame) {
        return frame.Object != nullptr && frame.Object->Kind == fkField && frame.Object->FieldType == ftTOC;
    });
}

bool TRtfReader::PictureWord(Integer code, Integer n, bool has) {
    (void)has;
    // Picture words count just directly in the picture group; elsewhere they are left unhandled.
    if (top().Dest != dPicture) return false;
    switch (code) {
        case rw_emfblip: pictureFormat_ = dgMetafile; return true;
        case rw_pngblip: pictureFormat_ = dgPng; return true;
        case rw_jpegblip: pictureFormat_ = dgJpeg; return true;
        case rw_wmetafile:
            pictureFormat_ = dgMetafile;
            // WMF and EMF share the metafile format, so this flag tells them apart. The number of
            // the word is the mapping mode.
            pictureWmf_ = true;
            mapMode_ = n;
            return true;
        case rw_picw: picW_ = n; return true;
        case rw_pich: picH_ = n; return true;
        case rw_picwgoal: goalW_ = n; return true;
        case rw_pichgoal: goalH_ = n; return true;
        // The scale is a percentage kept between 1 and 1000, so a 0 in the file can't make the
        // picture vanish.
        case rw_picscalex: scaleX_ = Clamp(n, 1, 1000); return true;
        case rw_picscaley: scaleY_ = Clamp(n, 1, 1000); return true;
        case rw_zoomtofitpage: zoomToFit_ = true; return true;
        default: return false;
    }
}
