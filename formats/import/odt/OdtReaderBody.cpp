// The ODT reader: the body text, lists, notes, fields, sections, master
// pages, headers and footers.

#include <algorithm>
#include <cstdlib>
#include <set>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/shapes/PictureFactory.h"
#include "document/model/Section.h"
#include "document/model/shapes/Shape.h"
#include "document/model/shapes/ShapeProps.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldInstructions.h"
#include "formats/export/UnpackedZip.h"
#include "formats/import/FieldImport.h"
#include "formats/import/ImportHelpers.h"
#include "formats/import/LoadContext.h"
#include "formats/import/odt/OdfValues.h"
#include "formats/import/odt/OdtReader.h"
#include "foundation/settings/Options.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/Style.h"
#include "foundation/styles/StyleList.h"
#include "foundation/text/CodePages.h"
#include "foundation/graphics/ScreenScaling.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/ShellUtils.h"
#include "foundation/text/CharClasses.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Files.h"
#include "platform/text/CodePage.h"

namespace {

// Nesting followed at most; deeper content is dropped.
constexpr Integer MaxDepth = 256;

// Reads a leading decimal number and ignores what follows it, so "12pt" gives 12. A missing
// attribute or one without a leading number gives the fallback. The clamp is symmetric, so the
// result can be negated without overflow.
Integer IntegerOr(const TXML* node, const char* name, Integer fallback) {
    WideString value;
    if (!node->GetAttribute(name, value)) return fallback;
    const AnsiString text = qrv::FromWide(value, CP_UTF8);
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? fallback : static_cast<Integer>(std::clamp<long>(number, -0x7FFFFFFF, 0x7FFFFFFF));
}

AnsiString Attribute(const TXML* node, const char* name) {
    WideString value;
    node->GetAttribute(name, value);
    return qrv::FromWide(value, CP_UTF8);
}

// The returned switch starts with a blank so that it can be appended straight to a field name:
// code 3 turns PAGE into PAGE \* roman. Code 0 adds nothing. The order of the codes (decimal,
// lower letter, upper letter, lower roman, upper roman) is the one the tables in ReadListLevel and
// ReadMasterPage are indexed by.
const char* NumberSwitch(const TXML* node) {
    WideString format;
    node->GetAttribute("style:num-format", format);
    switch (OdfNumFormatCode(format)) {
        case 1: return " \\* alphabetic";
        case 2: return " \\* ALPHABETIC";
        case 3: return " \\* roman";
        case 4: return " \\* ROMAN";
        default: return "";
    }
}

// The paragraph's last character code, 0 for an empty one.
Byte LastCode(const TPar* par) {
    const Integer n = par->Codes.Size();
    return n == 0 ? 0 : par->Codes.Data()[n - 1];
}

}  // namespace

// --- Paragraphs of the story -----------------------------------------------------------

void TOdtReader::StartPar() {
    // A paragraph of a note or header is kept as a bare pointer in the story's vector. The method
    // that set storyPars_ must either release it or pass it on to the context's lists.
    if (storyPars_ == nullptr) {
        context_.AppendPar(DefaultParFormat);
    } else {
        TPar* par = AcquirePar(&context_.Doc);
        par->Format = DefaultParFormat;
        storyPars_->push_back(par);
        context_.CurPar = par;
    }
    // A fresh content stream holds no format tags, so the record of what was last written goes
    // back to the defaults. Otherwise FlushCharFormat would leave out tags that the new paragraph
    // needs.
    emitted_ = DefaultCharFormat;
}

// The count includes the paragraph still open for appending. The last finished one is therefore at
// StoryParCount() - 2: with one finished paragraph and the open one the count is 2 and the
// finished one has index 0.
Integer TOdtReader::StoryParCount() const {
    return storyPars_ == nullptr ? context_.Doc.ParCount() : static_cast<Integer>(storyPars_->size());
}

TPar* TOdtReader::StoryPar(Integer index) const {
    return storyPars_ == nullptr ? context_.Doc.Par(index) : (*storyPars_)[static_cast<std::size_t>(index)];
}

// Ends the current paragraph and opens the next at once, so there is an empty open paragraph after
// the last finished one. ReadNote and ReadHeaderFooter take that leftover away when their story
// ends.
void TOdtReader::EndParagraph() {
    TPar* par = context_.CurPar;
    AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
    par->Codes.AppendByte(ccParEnd);
    StartPar();
}

// The paragraph's end becomes a break that ends the section.
void TOdtReader::EndWithSectionBreak(TPar* par, TSection* section) {
    // Leaves the paragraph alone unless its last code is a paragraph end. It relies on the tag of
    // that end being the last one in Content, which is why object end tags are inserted before it
    // and not after it.
    const Integer n = par->Codes.Size();
    if (n == 0 || par->Codes.Data()[n - 1] != ccParEnd || par->Content.Size() < ContentTagSize) return;
    // The end tag is cut off and a break tag with the section's handle takes its place. The code
    // is overwritten where it stands, so the number of characters stays the same.
    par->Content.SetSize(par->Content.Size() - ContentTagSize);
    AppendContentTag(par->Content, tcSectionBreak, section->Handle());
    par->Codes.Data()[par->Codes.Size() - 1] = ccSectionBreak;
}

// The end mark of an object goes where the last character stands.
void TOdtReader::CloseObject(TField* object) {
    auto& open = context_.OpenObjects;
    // The search runs backwards to find the newest entry. A reverse iterator's base lies one
    // element further on, so std::next(at).base() is the found element itself: for the last entry
    // it gives end() - 1.
    if (const auto at = std::find(open.rbegin(), open.rend(), object); at != open.rend()) open.erase(std::next(at).base());
    TPar* par = context_.CurPar;
    // The end tag belongs in the current paragraph when that has characters, when no paragraph
    // comes before it, or when the object was opened at its start.
    if (par->Codes.Size() > 0 || StoryParCount() < 2 || IsObjectOpenedAtParStart(context_, object)) {
        AppendContentTag(par->Content, tcCloseObject, object->Handle());
        return;
    }
    // The open paragraph is still empty, so the last character is the previous paragraph's end
    // mark. The tag is inserted just in front of that mark, which keeps the object from reaching
    // into the new paragraph and leaves the mark last in Content.
    TMemory& previous = StoryPar(StoryParCount() - 2)->Content;
    TMemory tag;
    AppendContentTag(tag, tcCloseObject, object->Handle());
    previous.InsertData(tag.Data(), std::max<Integer>(0, previous.Size() - ContentTagSize), tag.Size());
}

// --- Text ------------------------------------------------------------------------------

void TOdtReader::AppendSpecial(Byte code) {
    // Content and Codes must grow together: each character adds one byte to Codes, while Content
    // holds it as a byte or a tag. Format and object tags go into Content alone and have no code.
    TPar* par = context_.CurPar;
    AppendContentTag(par->Content, tcSpecialChar, code);
    par->Codes.AppendByte(code);
}

void TOdtReader::FlushCharFormat() {
    TMemory& content = context_.CurPar->Content;
    // Writes a tag for just those slots that differ from what the stream last got, so a second
    // call without a change adds nothing. An undefined slot of the run is filled from the
    // paragraph style's format and keeps that value; if both are undefined it is skipped.
    for (Integer slot = CharFormatSlotCount - 1; slot >= 0; --slot) {
        if (runFormat_[slot] == UndefinedAttr) runFormat_[slot] = baseFormat_[slot];
        const Integer value = runFormat_[slot];
        if (value == UndefinedAttr || value == emitted_[slot]) continue;
        AppendContentTag(content, static_cast<Word>(slot), static_cast<LongWord>(value));
        emitted_[slot] = value;
    }
}

// Character data: runs of white space are one blank, as the format wants
// (text:s gives more).
void TOdtReader::InsertText(const WideString& text) {
    TPar* par = context_.CurPar;
    for (WideChar c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
        const Integer count = par->Codes.Size();
        // A blank is dropped at the start of a paragraph or after another blank. The test looks at
        // the paragraph's codes and not at this string, so it works across spans: "a " in one span
        // and " b" in the next give a single blank.
        if (c == u' ' && (count == 0 || par->Codes.Data()[count - 1] == ' ')) continue;
        if (c < 32) continue;
        if (c < 128) {
            par->Content.AppendByte(static_cast<Byte>(c));
            par->Codes.AppendByte(static_cast<Byte>(c));
        } else if (const Byte code = GetSpecialCharCode(c); code != 255) {
            AppendSpecial(code);
        } else {
            // A character with no code of its own keeps its value in the tag, and Codes gets the
            // placeholder ccWideChar, so that it still counts as one character there.
            AppendContentTag(par->Content, tcWideChar, c);
            par->Codes.AppendByte(ccWideChar);
        }
    }
}

// --- The child walker ------------------------------------------------------------------

void TOdtReader::ReadChildren(TXML* node) {
    // The walker calls itself through the readers of paragraphs, spans, lists and tables, so this
    // bounds the recursion that nested markup can cause.
    if (depth_ >= MaxDepth) return;
    ++depth_;
    // The body's elements are the steps of the progress display.
    const bool progress = depth_ == 1 && context_.Progress && node->Count() > 0;
    if (progress)
        context_.Doc.BeginProgress(node->Count(), Format("Loading document \"%s\" ...", context_.Options.FileName));
    for (Integer i = 0; i < node->Count(); ++i) {
        if (progress && i > 0) context_.Doc.SetProgressPosition(i - 1);
        TXML* child = node->Child(i);
        const AnsiString& tag = child->Tag;
        if (tag == "content:zqv") {
            InsertText(child->Text);
        } else if (tag == "text:p" || tag == "text:h") {
            ReadParagraph(child);
        } else if (tag == "text:span") {
            ReadSpan(child);
        } else if (tag == "text:a" || tag == "draw:a") {
            ReadHyperlink(child);
        } else if (tag == "text:s") {
            // These blanks go in directly, past InsertText, which would merge them into one. A
            // missing count means 1; zero, a negative count or one above 65535 adds none.
            const Integer count = IntegerOr(child, "text:c", 1);
            TPar* par = context_.CurPar;
            for (Integer k = 0; k < count && count <= 65535; ++k) {
                par->Content.AppendByte(' ');
                par->Codes.AppendByte(' ');
            }
        } else if (tag == "text:tab") {
            AppendSpecial(ccTab);
        } else if (tag == "text:line-break") {
            // A justified line ending in a break would be spread out to
            // the margin; a tab before the break keeps it as it is.
            const TPar* par = context_.CurPar;
            const Byte* codes = par->Codes.Data();
            // The search covers the whole paragraph read so far, so a justified paragraph with
            // several breaks gets the extra tab before the first one and not before the later
            // ones.
            if (par->Format[psAlignment] == 3 && par->Format[psTabTable] < 0 &&
                std::find(codes, codes + par->Codes.Size(), ccTab) == codes + par->Codes.Size())
                AppendSpecial(ccTab);
            AppendSpecial(ccLineBreak);
        } else if (tag == "text:bookmark" || tag == "text:bookmark-start" || tag == "text:bookmark-end") {
            ReadBookmark(child);
        } else if (tag == "text:list") {
            ReadList(child);
        } else if (tag == "text:list-item") {
            ReadListItem(child);
        } else if (tag == "text:list-header") {
            // While this flag is set, ReadParagraph gives the paragraphs the left indent of the
            // level but no number.
            const bool saved = listHeader_;
            listHeader_ = true;
            ReadChildren(child);
            listHeader_ = saved;
        } else if (tag == "text:note") {
            WideString noteClass;
            // A class other than "footnote" makes an endnote. A note without the attribute is left
            // out together with its citation.
            if (child->GetAttribute("text:note-class", noteClass)) ReadNote(child, noteClass != u"footnote");
        } else if (tag == "draw:frame") {
            ReadFrame(child);
        } else if (tag == "table:table") {
            // A table cannot begin in the middle of a paragraph, as one in a text box would. It
            // waits until ReadParagraph has ended the paragraph and works through deferred_.
            if (insideParagraph_) deferred_.push_back(child);
            else ReadTable(child);
        } else if (tag == "table:table-row" || tag == "table:table-cell" || tag == "table:table-header-rows" ||
                   tag == "table:table-rows" || tag == "table:table-row-group") {
            // The rows and cells of a table inside a cell.
            ReadChildren(child);
        } else if (tag == "text:section") {
            ReadSection(child);
        } else if (tag == "text:index-body" || tag == "text:soft-page-break-container" || tag == "text:illustration-index" ||
                   tag == "text:alphabetical-index" || tag == "text:user-index" || tag == "text:bibliography" ||
                   tag == "text:object-index" || tag == "text:table-index") {
            // The entries alone are read; the other children of the index element, such as its
            // source description, are passed over.
            ReadChildren(child->FindChild("text:index-body"));
        } else if (!ReadField(child)) {
            // Containers the reader does not know keep their text only where
            // it is plainly text: tracked changes, forms, sequence
            // declarations and the like are left out.
            if (tag == "text:meta" || tag == "text:ruby" || tag == "text:ruby-base" || tag == "text:hidden-text" ||
                tag == "text:conditional-text" || tag == "text:placeholder" || tag == "text:sequence" ||
                tag == "text:reference-ref" || tag == "text:bookmark-ref" || tag == "text:note-ref" ||
                tag == "text:user-field-get" || tag == "text:variable-get" || tag == "text:expression" ||
                tag == "text:text-input" || tag == "text:drop-down" || tag == "text:author-name" ||
                tag == "text:author-initials" || tag == "text:sender-firstname" || tag == "text:sender-lastname" ||
                tag == "text:sender-company" || tag == "text:bibliography-mark" || tag == "text:numbered-paragraph" ||
                tag == "draw:g" || tag == "draw:text-box" || tag == "office:annotation-end" ||
                tag == "text:change-start" || tag == "text:change-end" || tag == "text:editing-cycles" ||
                tag == "text:editing-duration" || tag == "text:image-count" || tag == "text:index-title" ||
                tag == "text:object-count" || tag == "text:page-continuation" || tag == "text:paragraph-count" ||
                tag == "text:printed-by" || tag == "text:sequence-ref" || tag == "text:table-count" ||
                tag == "text:template-name" || tag == "text:user-defined" || tag.rfind("text:sender-", 0) == 0)
                ReadChildren(child);
        }
    }
    if (progress) context_.Doc.SetProgressPosition(node->Count() - 1);
    --depth_;
}

void TOdtReader::ReadSpan(TXML* node) {
    WideString name;
    node->GetAttribute("text:style-name", name);
    // Automatic styles come before common ones here, while ReadParagraph looks them up in the
    // opposite order. An unknown name leaves the format as it is, but the text is still read.
    const TStyle* style = FindStyle(autoTextStyles_, true, name);
    if (!style) style = FindStyle(textStyles_, false, name);
    if (!style) {
        ReadChildren(node);
        return;
    }
    const TCharFormat savedRun = runFormat_, savedBase = baseFormat_;
    // Slots that the style defines replace those of the surrounding run, and undefined ones let it
    // show through. This is how nested spans add up.
    for (std::size_t i = 0; i < std::size(runFormat_.Slot); ++i)
        if (style->OwnChar.Slot[i] != UndefinedAttr) runFormat_.Slot[i] = style->OwnChar.Slot[i];
    // A negative size is a percentage of the size around the span: with 24 outside and -150 in the
    // style, 24 * 150 / 100 gives 36. It is worked out from savedRun, since runFormat_ already
    // holds the percentage.
    if (runFormat_[csSize] != UndefinedAttr && runFormat_[csSize] < 0)
        runFormat_[csSize] = std::clamp<Integer>(savedRun[csSize] * -runFormat_[csSize] / 100, 2, 3276);
    FlushCharFormat();
    ReadChildren(node);
    // Going back to the outer format writes tags for whatever the span had changed, so the text
    // after it looks as the text before it did.
    runFormat_ = savedRun;
    baseFormat_ = savedBase;
    FlushCharFormat();
}

void TOdtReader::ReadHyperlink(TXML* node) {
    WideString href;
    // Without a target, or outside a paragraph where a field has no place, the contents are read
    // as ordinary text.
    if (!node->GetAttribute("xlink:href", href) || !insideParagraph_) {
        ReadChildren(node);
        return;
    }
    // The address is split at its first "#": "#Intro|outline" gives an empty target and the
    // bookmark "Intro|outline", which BindOutlineLinks later binds to a heading. Without a "#" the
    // whole text is the target.
    const std::size_t hash = href.find(u'#');
    const AnsiString target = qrv::FromWide(href.substr(0, hash), CP_UTF8);
    const AnsiString bookmark = hash == WideString::npos ? AnsiString() : qrv::FromWide(href.substr(hash + 1), CP_UTF8);
    TField* field = CreateImportedField(context_, BuildHyperlinkInstruction(target, bookmark, WideString()), ftHYPERLINK, false);
    // The depth is stored per link because tocDepth_ changes with the next table of contents,
    // while the links are bound after the whole body has been read.
    if (field != nullptr) linkDepths_.emplace_back(field, tocDepth_);
    // A link shows in the link format of the options; the entries of a
    // table of contents keep their own.
    const TCharFormat savedRun = runFormat_, savedBase = baseFormat_;
    if (field != nullptr && !insideToc_) {
        const TCharFormat& link = Options.Edit.HyperlinkFormat;
        for (Integer slot = 0; slot < CharFormatSlotCount; ++slot)
            if (link[slot] != UndefinedAttr) runFormat_[slot] = link[slot];
        FlushCharFormat();
    }
    TPar* start = context_.CurPar;
    const Integer before = start->Codes.Size();
    ReadChildren(node);
    // Without a field the link format was not applied either, so there is nothing to restore or
    // close.
    if (field == nullptr) return;
    // A link that added no character gets one blank, so that the field has a result to show.
    if (context_.CurPar == start && start->Codes.Size() == before) {
        start->Content.AppendByte(' ');
        start->Codes.AppendByte(' ');
    }
    runFormat_ = savedRun;
    baseFormat_ = savedBase;
    FlushCharFormat();
    CloseObject(field);
}

void TOdtReader::ReadBookmark(TXML* node) {
    // Headers and footers get no bookmarks of their own. An end element is let through, and does
    // nothing when no open bookmark has its name.
    if (mode_ == 3 && node->Tag != "text:bookmark-end") return;
    WideString name;
    if (!node->GetAttribute("text:name", name) || name.empty()) return;
    if (node->Tag == "text:bookmark-end") {
        auto& open = context_.OpenObjects;
        // Bookmarks are matched by name from the newest backwards, because ranges may overlap
        // instead of nesting.
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if ((*it)->Kind == fkBookmark && (*it)->Instruction == name) {
                CloseObject(*it);
                return;
            }
        return;
    }
    auto made = std::make_unique<TField>(fkBookmark, 0);
    made->Instruction = name;
    TField* bookmark = context_.Doc.AddField(std::move(made));
    AppendContentTag(context_.CurPar->Content, tcOpenObject, bookmark->Handle());
    // A point bookmark is closed where it opens. A range stays in OpenObjects until the end
    // element with the same name closes it.
    if (node->Tag == "text:bookmark") AppendContentTag(context_.CurPar->Content, tcCloseObject, bookmark->Handle());
    else context_.OpenObjects.push_back(bookmark);
}

// --- Paragraphs ------------------------------------------------------------------------

void TOdtReader::ReadParagraph(TXML* node) {
    // A paragraph inside another one comes from a text box or the like. It is put off until the
    // outer paragraph has ended, since the two would otherwise share one content stream.
    if (insideParagraph_) {
        deferred_.push_back(node);
        pendingLabel_ = false;
        return;
    }
    TPar* par = context_.CurPar;
    // Outline levels count from 0, and 9 stands for body text. A heading without a level gets 0,
    // text:outline-level="2" gives 1, and an unreadable value falls back to 10 - 1 = 9.
    Integer outline = node->Tag == "text:h" ? 0 : 9;
    WideString levelText;
    if (node->GetAttribute("text:outline-level", levelText)) outline = std::clamp<Integer>(IntegerOr(node, "text:outline-level", 10) - 1, 0, 9);
    WideString name;
    node->GetAttribute("text:style-name", name);
    // A heading that names no style takes the built-in one of its level: outline 1 gives '1' + 1,
    // thus "Heading 2".
    if (name.empty() && node->Tag == "text:h" && outline < 9) name = u"Heading " + WideString(1, WideChar(u'1' + outline));
    const TStyle* style = FindStyle(parStyles_, false, name);
    if (!style) style = FindStyle(autoParStyles_, true, name);
    // An unknown style name falls back to the first common style. If there are no common styles
    // either, the formats come from the context.
    if (!style && !parStyles_.empty()) style = &parStyles_.front();
    TParFormat format = style ? style->Par : context_.CurParFormat;
    format[psOutlineLevel] = outline;
    format[psStyle] = StyleSheetIndex(style);
    // Only headings are numbered by the outline; a plain paragraph of a
    // heading style is not.
    if (outline == 9 && outlineList_ != nullptr && format[psList] == static_cast<Integer>(outlineList_->Handle())) {
        format[psList] = DefaultParFormat[psList];
        format[psListLevel] = DefaultParFormat[psListLevel];
    }
    baseFormat_ = style ? style->Char : context_.CurCharFormat;

    // List membership and the level's indents.
    if (currentList_ != nullptr && listLevel_ >= 0) {
        // Levels run from 0 to 8, so deeper nesting is held at index 8. Further down, the indents
        // are left out for levels beyond that.
        const TListLevel& level = currentList_->UsedLevel(std::min<Integer>(listLevel_, 8));
        // A left indent set by the paragraph's style itself wins over the indents of the list
        // level.
        const bool ownIndent = style && style->OwnPar[psLeftIndent] != UndefinedAttr;
        // The label goes to the first paragraph of an item. Clearing pendingLabel_ below makes the
        // item's later paragraphs line up with the level's left indent without a number or its
        // first-line indent.
        if (pendingLabel_ && !listHeader_) {
            format[psList] = static_cast<Integer>(currentList_->Handle());
            format[psListLevel] = std::min<Integer>(listLevel_, 8);
        }
        if (listLevel_ <= 8 && !ownIndent) {
            if (level.ParFormat[psLeftIndent] != UndefinedAttr) format[psLeftIndent] = level.ParFormat[psLeftIndent];
            if (pendingLabel_ && level.ParFormat[psFirstIndent] != UndefinedAttr)
                format[psFirstIndent] = level.ParFormat[psFirstIndent];
        }
        pendingLabel_ = false;
    }
    // The order matters: the style's character format is written into the empty stream first,
    // measured against the defaults, and a waiting note mark follows it. The mark's own tags then
    // apply on top of the paragraph's format.
    par->Format = format;
    emitted_ = DefaultCharFormat;
    runFormat_ = baseFormat_;
    FlushCharFormat();
    if (hasNoteMark_) {
        par->Content.AppendMemory(noteMarkContent_);
        par->Codes.AppendMemory(noteMarkCodes_);
        if (format[psFirstIndent] != 0) AppendSpecial(ccTab);
        hasNoteMark_ = false;
        noteMarkContent_.Clear();
        noteMarkCodes_.Clear();
    }
    // The master page a paragraph starts.
    TDoc& doc = context_.Doc;
    // Notes and headers do not start pages. In the body a name already waiting is kept; otherwise
    // the style's master page counts, then a page break before the paragraph, and the very first
    // paragraph takes "Standard" so that the first section gets its page layout.
    if (mode_ == 0) {
        if (pendingMasterPage_.empty()) {
            // Inside a table only the table itself starts a page; a page
            // break before the paragraph starts the default page.
            if (style && !style->MasterPage.empty() && tableDepth_ == 0) pendingMasterPage_ = style->MasterPage;
            else if (format[psPageBreakBefore] == 1 && tableDepth_ == 0 && (masterPageRead_ || StoryParCount() == 1))
                pendingMasterPage_ = u"Standard";
            else if (StoryParCount() == 1) pendingMasterPage_ = u"Standard";
        }
        if (!pendingMasterPage_.empty()) {
            if (StoryParCount() > 1 && LastCode(StoryPar(StoryParCount() - 2)) == ccRowEnd) {
                // After a table the break needs a paragraph of its own:
                // an empty one goes between, and this paragraph moves on.
                TPar* moved = context_.CurPar;
                // What the paragraph has so far, its format tags and perhaps a note mark, moves to
                // the next paragraph. The emptied one then gets a real paragraph end, which
                // EndWithSectionBreak needs; a row end would make it do nothing. emitted_ is
                // carried over because StartPar resets it, although the moved tags are already
                // written.
                TMemory content, codes;
                content.Assign(moved->Content);
                codes.Assign(moved->Codes);
                const TCharFormat emitted = emitted_;
                moved->Content.Clear();
                moved->Codes.Clear();
                moved->Format = DefaultParFormat;
                EndParagraph();
                par = context_.CurPar;
                par->Format = format;
                par->Content.Assign(content);
                par->Codes.Assign(codes);
                emitted_ = emitted;
            }
            if (StoryParCount() > 1) {
                TPar* before = StoryPar(StoryParCount() - 2);
                // The break names the section that ends here, and a new one with default settings
                // takes the text that follows. When the paragraph before already ends in a section
                // break, no further section is made and the master page goes to the last one.
                if (LastCode(before) == ccParEnd) {
                    EndWithSectionBreak(before, doc.Sections.Get(doc.Sections.Count() - 1));
                    auto made = std::make_unique<TSection>(&doc);
                    made->SetDefaults();
                    // The pointer is registered before the move, which leaves the unique_ptr
                    // empty.
                    doc.Objects.Add(made.get());
                    doc.Sections.Add(std::move(made));
                }
            }
            // Reading the headers and footers runs through the same formats and list state as the
            // body, and ReadHeaderFooter does not save these. Clearing currentList_ keeps the
            // header's paragraphs from becoming items of the list being read.
            const TCharFormat run = runFormat_, emitted = emitted_, base = baseFormat_;
            TAutoList* list = currentList_;
            currentList_ = nullptr;
            ReadMasterPage(pendingMasterPage_, *doc.Sections.Get(doc.Sections.Count() - 1));
            runFormat_ = run;
            emitted_ = emitted;
            baseFormat_ = base;
            currentList_ = list;
            pendingMasterPage_.clear();
        }
    }
    insideParagraph_ = true;
    ReadChildren(node);
    insideParagraph_ = false;
    EndParagraph();

    // The elements put off are read in document order, outside the list around the paragraph.
    // While draining_ is set, the paragraphs read here do not start a round of their own. The
    // queue is cleared after the move, because a moved-from vector has no specified contents.
    if (!deferred_.empty() && !draining_) {
        draining_ = true;
        TAutoList* list = currentList_;
        currentList_ = nullptr;
        const std::vector<TXML*> elements = std::move(deferred_);
        deferred_.clear();
        for (TXML* element : elements) {
            if (element->Tag == "text:list") ReadList(element);
            else if (element->Tag == "table:table") ReadTable(element);
            else ReadParagraph(element);
        }
        currentList_ = list;
        deferred_.clear();
        draining_ = false;
    }
}

// --- Lists -----------------------------------------------------------------------------

void TOdtReader::ReadList(TXML* node) {
    if (insideParagraph_) {
        deferred_.push_back(node);
        return;
    }
    TAutoList* saved = currentList_;
    // Nested lists share the list object of the outermost one and differ in the level alone. Thus
    // a list is looked up or made only when the level becomes 0.
    ++listLevel_;
    if (listLevel_ == 0) {
        WideString styleName, id, continueList, continueNumbering;
        node->GetAttribute("text:style-name", styleName);
        node->GetAttribute("xml:id", id);
        node->GetAttribute("text:continue-list", continueList);
        node->GetAttribute("text:continue-numbering", continueNumbering);
        TDoc& doc = context_.Doc;
        currentList_ = nullptr;
        // Continued numbering takes up the newest list with the same style name, or simply the
        // newest one when no style is named or no name matches.
        if (!madeLists_.empty() && continueNumbering == u"true") {
            currentList_ = madeLists_.back();
            for (std::size_t i = madeLists_.size(); i-- > 0;)
                if (styleName.empty() || listNames_[i].second == styleName) {
                    currentList_ = madeLists_[i];
                    break;
                }
        } else if (!continueList.empty()) {
            for (std::size_t i = madeLists_.size(); i-- > 0;)
                if (listNames_[i].first == continueList) {
                    currentList_ = madeLists_[i];
                    // The entry takes over the id of the continuing list, so that a chain works:
                    // if "b" continues "a" and "c" continues "b", the third list finds the entry
                    // now named "b".
                    if (!id.empty()) listNames_[i].first = id;
                    break;
                }
        } else {
            auto list = std::make_unique<TAutoList>();
            ReadListStyle(styleName, *list);
            currentList_ = list.get();
            doc.Objects.Add(list.get());
            doc.Lists.Add(std::move(list));
            // madeLists_ and listNames_ are searched with one index, so an entry must be added to
            // both together.
            madeLists_.push_back(currentList_);
            listNames_.emplace_back(id, styleName);
        }
    }
    ReadChildren(node);
    --listLevel_;
    currentList_ = saved;
}

void TOdtReader::ReadListItem(TXML* node) {
    const bool saved = pendingLabel_;
    if (currentList_ != nullptr && listLevel_ >= 0 && listLevel_ <= 8) pendingLabel_ = true;
    ReadChildren(node);
    // The outer item still waits for its label only if it did before and nothing in here took it.
    // When an item begins with a nested list, the first nested paragraph uses up the label, and a
    // later paragraph of the outer item gets no number.
    pendingLabel_ = saved && pendingLabel_;
}

void TOdtReader::ReadListStyle(const WideString& name, TAutoList& list) {
    // The first match stays, since the search goes on only while style is still the nil node. The
    // automatic styles of content.xml thus win over the common ones of styles.xml, and in each of
    // them a list style wins over an outline style.
    TXML* style = XmlNilNode;
    for (TXML* container : {content_->FindChild("office:automatic-styles"), styles_->FindChild("office:styles")}) {
        for (const char* tag : {"text:list-style", "text:outline-style"})
            if (style == XmlNilNode) style = container->FindChildWithAttribute(tag, "style:name", name);
    }
    for (Integer i = 0; i < style->Count(); ++i) ReadListLevel(style->Child(i), list);
}

void TOdtReader::ReadListLevel(TXML* node, TAutoList& list) {
    const AnsiString& tag = node->Tag;
    const bool bullet = tag == "text:list-level-style-bullet", image = tag == "text:list-level-style-image";
    const bool number = tag == "text:list-level-style-number" || tag == "text:outline-level-style";
    if (!bullet && !image && !number) return;
    // Levels count from 1 in the markup and from 0 in the list. A level outside 1 to 9 is ignored,
    // which keeps the index within Levels.
    const Integer index = IntegerOr(node, "text:level", 1);
    if (index < 1 || index > 9) return;
    TListLevel& level = list.Levels[index - 1];
    WideString styleName;
    if (node->GetAttribute("text:style-name", styleName)) {
        const TStyle* style = FindStyle(autoTextStyles_, true, styleName);
        if (!style) style = FindStyle(textStyles_, false, styleName);
        if (style) {
            level.CharFormat = style->OwnChar;
            if (level.CharFormat[csColor] != UndefinedAttr && level.CharFormat[csHighlight] != UndefinedAttr)
                level.CharFormat[csColor] = UndefinedAttr;
        }
    }
    level.LevelText.clear();
    if (bullet) {
        WideString text;
        node->GetAttribute("text:bullet-char", text);
        level.LevelText = text;
        level.NumberFormat = lnfFirstBullet;
    } else if (image) {
        // The picture's label is as high as the picture: the smallest size
        // whose font (85 percent of it) is at least the picture's height.
        WideString href;
        if (node->GetAttribute("xlink:href", href)) {
            if (TShape* picture = PackagePicture(qrv::FromWide(href, CP_UTF8))) {
                level.PictureBullet = picture;
                const Integer height = TwipsToPixels(picture->Props->Height);
                // HalfPointsToFontHeight gives a negative height, hence the minus sign. Sizes are
                // in half points: for 20 points the height of 85 percent of 40, thus 34 half
                // points, is compared with the picture, and a fit stores 40.
                for (Integer points = 2; points <= 2000; ++points)
                    if (-HalfPointsToFontHeight(PercentOf(2 * points, 85)) >= height) {
                        level.CharFormat[csSize] = 2 * points;
                        break;
                    }
            }
        }
        // This is set whether or not the picture was found, so that the level remains a bullet
        // without it.
        level.LevelText = WideString(1, WideChar(0xF0B7));
        level.NumberFormat = lnfFirstBullet;
    } else {
        WideString format;
        node->GetAttribute("style:num-format", format);
        static const Integer codes[] = {lnfDecimal, lnfLowerLetter, lnfUpperLetter, lnfLowerRoman, lnfUpperRoman};
        if (format.empty()) {
            level.NumberFormat = lnfNoNumber;
        } else {
            level.NumberFormat = codes[OdfNumFormatCode(format)];
            // A number is held as a placeholder: the character whose code is the level's index
            // from 0.
            level.LevelText = WideString(1, WideChar(index - 1));
        }
        const Integer shown = IntegerOr(node, "text:display-levels", 1);
        // Puts the numbers of the levels above in front, nearest first. For level 3 with three
        // display levels the text starts as placeholder 2 and becomes "1.2", then "0.1.2" in
        // placeholders, which shows as 1.1.1 for the first item. The lower bound of 1 stops a
        // count larger than the level.
        for (Integer above = index - 1; above >= std::max<Integer>(1, index - shown + 1); --above)
            level.LevelText = WideString(1, WideChar(above - 1)) + u"." + level.LevelText;
        WideString prefix, suffix;
        node->GetAttribute("style:num-prefix", prefix);
        node->GetAttribute("style:num-suffix", suffix);
        level.LevelText = prefix + level.LevelText + suffix;
        level.Start = std::clamp<Integer>(IntegerOr(node, "text:start-value", 1), 0, 32767);
    }
    // Applied after the named text style, so that properties written directly at the level come on
    // top of it.
    ApplyProperties(node->FindChild("style:text-properties"), level.ParFormat, level.CharFormat);
    TXML* position = node->FindChild("style:list-level-properties");
    WideString modeName;
    position->GetAttribute("text:list-level-position-and-space-mode", modeName);
    // There are two ways to place a label. This one states the margin and the first-line indent
    // directly; the other gives a distance and a label width, from which the indents are worked
    // out below.
    if (modeName == u"label-alignment") {
        TXML* alignment = position->FindChild("style:list-level-label-alignment");
        const AnsiString follower = Attribute(alignment, "text:label-followed-by");
        if (follower == "nothing") level.Follower = lfNothing;
        else if (follower == "space") level.Follower = lfSpace;
        const AnsiString align = Attribute(alignment, "text:label-alignment");
        if (align == "center") level.Alignment = 1;
        else if (align == "right") level.Alignment = 2;
        WideString value;
        if (alignment->GetAttribute("fo:margin-left", value))
            level.ParFormat[psLeftIndent] = OdfLengthToTwips(qrv::FromWide(value, CP_UTF8));
        if (alignment->GetAttribute("fo:text-indent", value))
            level.ParFormat[psFirstIndent] = OdfLengthToTwips(qrv::FromWide(value, CP_UTF8));
    } else {
        const Integer before = OdfLengthToTwips(Attribute(position, "text:space-before"));
        const Integer width = OdfLengthToTwips(Attribute(position, "text:min-label-width"));
        // The text starts after the distance and the label, and the label hangs back by its width:
        // 360 twips before and a width of 360 give a left indent of 720 and a first-line indent of
        // -360.
        if (before != 0 || width != 0) {
            level.ParFormat[psLeftIndent] = before + width;
            level.ParFormat[psFirstIndent] = -width;
        }
        // Without an indent, a label that is empty or ends in a blank needs no further separator.
        // In the other cases a space follows it.
        level.Follower = level.ParFormat[psLeftIndent] == UndefinedAttr &&
                                 (level.LevelText.empty() || level.LevelText.back() == u' ')
                             ? lfNothing
                             : lfSpace;
    }
}

// --- Notes -----------------------------------------------------------------------------

void TOdtReader::ReadNote(TXML* node, bool endnote) {
    // Notes are read from the body alone; one inside a note, header or footer is dropped.
    if (mode_ != 0) return;
    TDoc& doc = context_.Doc;
    const bool savedInside = insideParagraph_;
    // The note's paragraphs are read while the paragraph that cites it is still open. With the
    // flag left on, ReadParagraph would put them off instead of reading them.
    insideParagraph_ = false;
    TXML* citation = node->FindChild("text:note-citation");
    WideString label;
    const bool automatic = !citation->GetAttribute("text:label", label);
    // Writes the mark, once at the reference in the text and once at the start of the note. A
    // citation with a label attribute is a mark of its own and is copied as text; if it holds no
    // characters, "?" stands in so that the mark is not empty.
    auto writeCitation = [&] {
        if (automatic) {
            AppendSpecial(ccAutoNoteMark);
            return;
        }
        TPar* par = context_.CurPar;
        const Integer before = par->Codes.Size();
        ReadChildren(citation);
        if (par->Codes.Size() == before) InsertText(u"?");
    };
    auto superscript = [&](bool on) {
        AppendContentTag(context_.CurPar->Content, csScript, on ? 1 : 0);
        // The tag is written past FlushCharFormat, so the record has to be updated by hand, or the
        // next flush would compare with a wrong value.
        emitted_[csScript] = on ? 1 : 0;
    };
    TField* reference = doc.AddField(std::make_unique<TField>(fkNoteReference, 0));
    if (automatic) reference->Flags |= ffAutoNumbered;
    AppendContentTag(context_.CurPar->Content, tcOpenObject, reference->Handle());
    // In text that is already superscript the switch is left alone, because turning it off
    // afterwards would change the rest of the run.
    const bool wasSuper = emitted_[csScript] == 1;
    if (!wasSuper) superscript(true);
    writeCitation();
    if (!wasSuper) superscript(false);
    AppendContentTag(context_.CurPar->Content, tcCloseObject, reference->Handle());

    TPar* savedPar = context_.CurPar;
    std::vector<TPar*>* savedStory = storyPars_;
    // The body's open objects are set aside, so that CloseOpenObjects at the end of the note
    // closes the note's own objects and not those around the reference.
    std::vector<TField*> savedOpen = std::move(context_.OpenObjects);
    context_.OpenObjects.clear();
    const TCharFormat run = runFormat_, emitted = emitted_, base = baseFormat_;
    TAutoList* list = currentList_;
    const Integer savedLevel = listLevel_;
    currentList_ = nullptr;
    listLevel_ = -1;
    std::unique_ptr<TTableState> savedTable = std::move(table_);
    const Integer savedTableDepth = tableDepth_;
    tableDepth_ = 0;
    mode_ = endnote ? 2 : 1;
    std::vector<TPar*> pars;
    storyPars_ = &pars;
    TField* note = doc.AddField(std::make_unique<TField>(fkNoteText, 0));
    // The reference in the text and the note's text point at each other, and both carry the same
    // note kind.
    note->Reference = reference;
    reference->Note = note;
    if (endnote) note->NoteKind = reference->NoteKind = nkEndnote;
    try {
        StartPar();
        AppendContentTag(context_.CurPar->Content, tcOpenObject, note->Handle());
        TField* own = doc.AddField(std::make_unique<TField>(fkNoteOwnMark, 0));
        AppendContentTag(context_.CurPar->Content, tcOpenObject, own->Handle());
        superscript(true);
        writeCitation();
        superscript(false);
        AppendContentTag(context_.CurPar->Content, tcCloseObject, own->Handle());
        // The mark goes into the note's first paragraph after its formats.
        noteMarkContent_.Assign(context_.CurPar->Content);
        noteMarkCodes_.Assign(context_.CurPar->Codes);
        hasNoteMark_ = true;
        context_.CurPar->Content.Clear();
        context_.CurPar->Codes.Clear();
        ReadChildren(node->FindChild("text:note-body"));
        // This happens when the note's body has no paragraph. Ending one here also ensures that a
        // finished paragraph is left for the closing tag below.
        if (hasNoteMark_) {
            // No paragraph took the mark: it goes into one of its own.
            TPar* par = context_.CurPar;
            par->Content.AppendMemory(noteMarkContent_);
            par->Codes.AppendMemory(noteMarkCodes_);
            par->Content.AppendByte(' ');
            par->Codes.AppendByte(' ');
            EndParagraph();
            hasNoteMark_ = false;
            noteMarkContent_.Clear();
            noteMarkCodes_.Clear();
        }
        CloseOpenObjects(context_);
    } catch (...) {
        // The story's paragraphs have not been handed to the context yet, so they are released
        // here before the error goes on.
        for (TPar* par : pars) ReleasePar(par);
        storyPars_ = savedStory;
        context_.CurPar = savedPar;
        context_.OpenObjects = std::move(savedOpen);
        table_ = std::move(savedTable);
        tableDepth_ = savedTableDepth;
        throw;
    }
    table_ = std::move(savedTable);
    tableDepth_ = savedTableDepth;
    // Removes the empty paragraph that the last EndParagraph opened.
    if (!pars.empty() && pars.back()->Codes.Size() == 0) {
        ReleasePar(pars.back());
        pars.pop_back();
    }
    TMemory close;
    AppendContentTag(close, tcCloseObject, note->Handle());
    TMemory& last = pars.back()->Content;
    // The note is closed before the end mark of its last paragraph, so that the mark remains the
    // last tag in Content.
    last.InsertData(close.Data(), std::max<Integer>(0, last.Size() - ContentTagSize), close.Size());
    std::vector<TPar*>& target = endnote ? context_.EndnotePars : context_.FootnotePars;
    target.insert(target.end(), pars.begin(), pars.end());
    storyPars_ = savedStory;
    context_.CurPar = savedPar;
    context_.OpenObjects = std::move(savedOpen);
    runFormat_ = run;
    emitted_ = emitted;
    baseFormat_ = base;
    currentList_ = list;
    listLevel_ = savedLevel;
    mode_ = 0;
    insideParagraph_ = savedInside;
}

// --- Frames and sections ---------------------------------------------------------------

void TOdtReader::ReadFrame(TXML* node) {
    WideString width, height;
    TXML* image = node->FindChild("draw:image");
    // The picture needs both sizes, because ReadImage turns them into scales.
    if (node->GetAttribute("svg:width", width) && node->GetAttribute("svg:height", height))
        ReadImage(image, OdfLengthToTwips(qrv::FromWide(width, CP_UTF8)), OdfLengthToTwips(qrv::FromWide(height, CP_UTF8)));
    // The text of a text box follows the paragraph that holds it.
    TXML* box = node->FindChild("draw:text-box");
    if (box != XmlNilNode) ReadChildren(box);
}

// A picture shape of the package entry that href names, or nullptr.
// Entries are named from the package's root; a path that leaves the
// package or names another place is not looked for.
TShape* TOdtReader::PackagePicture(AnsiString href) {
    while (href.rfind("./", 0) == 0) href.erase(0, 2);
    if (href.empty() || href[0] == '/' || href.find("..") != AnsiString::npos || href.find(':') != AnsiString::npos)
        return nullptr;
    TUnpackedZip* zip = context_.Package.Zip();
    if (zip == nullptr) return nullptr;
    const std::size_t dot = href.rfind('.');
    const std::size_t slash = href.rfind('/');
    // A dot counts as the start of an extension only after the last slash: "a.b/pic" has none and
    // gets ".tmp", while "Pictures/x.png" keeps ".png".
    const bool hasExtension = dot != AnsiString::npos && (slash == AnsiString::npos || dot > slash);
    const AnsiString file = MakeTempFileName(hasExtension ? href.substr(dot) : AnsiString(".tmp"));
    TShape* shape = nullptr;
    try {
        // A failed extraction or a picture that cannot be loaded gives nullptr, and the caller
        // then leaves the picture out while the document goes on. The temporary file is deleted in
        // either case.
        if (zip->ExtractFile(context_.Package.Folder() + href, file))
            shape = context_.Doc.CreateShapeFromFile(file, pkDetect, cfSilent | cfLazy);
    } catch (const Exception&) {
        shape = nullptr;
    }
    DeleteFile(file);
    return shape;
}

// The picture of a frame (an embedded object's replacement picture too)
// goes inline into the paragraph at the frame's size; a web address
// becomes a linked picture that the repairs fetch.
void TOdtReader::ReadImage(TXML* image, Integer width, Integer height) {
    WideString wideHref;
    if (!image->GetAttribute("xlink:href", wideHref) || wideHref.empty()) return;
    AnsiString href = qrv::FromWide(wideHref, CP_UTF8);
    TDoc& doc = context_.Doc;
    TPar* par = context_.CurPar;
    AnsiString lower = href.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) {
        TField* field = doc.AddField(std::make_unique<TField>(fkField, IncludePictureFieldType));
        field->Instruction = u"INCLUDEPICTURE \"" + EscapeFieldArgument(wideHref) + u"\"";
        AppendContentTag(par->Content, tcOpenObject, field->Handle());
        // A single blank serves as the field's result until the picture is there.
        par->Content.AppendByte(' ');
        par->Codes.AppendByte(' ');
        AppendContentTag(par->Content, tcCloseObject, field->Handle());
        return;
    }
    TShape* shape = PackagePicture(href);
    if (shape == nullptr) return;
    TShapeProps& props = *shape->Props;
    // Rounded percentage of the natural size, held between 1 and 1000: 2000 twips wanted of 3000
    // gives (200000 + 1500) / 3000 = 67. A picture without a natural size stays at 100.
    const auto scale = [](Integer goal, Integer natural) {
        if (natural <= 0) return 100;
        return static_cast<Integer>(std::clamp<long long>((static_cast<long long>(goal) * 100 + natural / 2) / natural, 1, 1000));
    };
    props.ScaleX = scale(width, props.Width);
    props.ScaleY = scale(height, props.Height);
    AppendContentTag(par->Content, tcShape, shape->Handle());
    par->Codes.AppendByte(ccShape);
}

void TOdtReader::ReadSection(TXML* node) {
    TDoc& doc = context_.Doc;
    // A section inside another section, a table or a note, or in a header, has its contents read
    // without breaks of its own.
    if (insideSection_ || mode_ != 0 || storyPars_ != nullptr || tableDepth_ > 0) {
        ReadChildren(node);
        return;
    }
    EndTableBefore();
    insideSection_ = true;
    // The open paragraph is counted, so the text before the section ends at index before - 2. An
    // unchanged count afterwards means that no paragraph was finished and no break is needed.
    const Integer before = StoryParCount();
    ReadChildren(node);
    insideSection_ = false;
    if (StoryParCount() == before) return;
    EndTableBefore();
    TSection* section = doc.Sections.Get(doc.Sections.Count() - 1);
    if (before > 1) {
        TPar* previous = StoryPar(before - 2);
        // The text before the section gets a break of its own, unless it already ends in one. A
        // copy of its section then holds the contents, so the page settings carry over.
        if (previous->Codes.Size() > 0 && previous->Codes.Data()[previous->Codes.Size() - 1] != ccSectionBreak) {
            EndWithSectionBreak(previous, section);
            section->Format.BreakKind = sbContinuous;
            auto copy = std::make_unique<TSection>(&doc);
            copy->SetDefaults();
            copy->Assign(*section);
            doc.Objects.Add(copy.get());
            doc.Sections.Add(std::move(copy));
        }
    }
    TSection* holder = doc.Sections.Get(doc.Sections.Count() - 1);
    // This copy is taken before the columns are read, so the text after the section goes back to
    // the layout in force before it.
    auto after = std::make_unique<TSection>(&doc);
    after->SetDefaults();
    after->Assign(*holder);
    after->Format.BreakKind = sbContinuous;
    WideString styleName;
    if (node->GetAttribute("text:style-name", styleName)) {
        TXML* style =
            content_->FindChild("office:automatic-styles")->FindChildWithAttribute("style:style", "style:name", styleName);
        ReadColumns(style->FindChild("style:section-properties"), *holder);
    }
    holder->Format.BreakKind = sbContinuous;
    // The last finished paragraph of the contents ends the section with the columns; what follows
    // falls into the copy.
    EndWithSectionBreak(StoryPar(StoryParCount() - 2), holder);
    doc.Objects.Add(after.get());
    doc.Sections.Add(std::move(after));
}

void TOdtReader::ReadColumns(TXML* props, TSection& section) {
    TXML* columns = props->FindChild("style:columns");
    WideString countText;
    // Without a column count the section keeps the columns it has.
    if (columns == XmlNilNode || !columns->GetAttribute("fo:column-count", countText)) return;
    TSectionFormat& f = section.Format;
    f.ColumnCount = std::clamp<Integer>(IntegerOr(columns, "fo:column-count", 1), 1, MaxSectionColumns);
    const Integer gap = std::clamp<Integer>(OdfLengthToTwips(Attribute(columns, "fo:column-gap")), 0, 31680);
    f.ColumnSpacing = gap;
    f.EqualColumns = 0;
    Integer relative[MaxSectionColumns] = {};
    Integer index = 0;
    for (Integer i = 0; i < columns->Count() && index < MaxSectionColumns; ++i) {
        const TXML* column = columns->Child(i);
        if (column->Tag == "style:column-sep") {
            WideString style;
            f.LineBetween = !column->GetAttribute("style:style", style) || style != u"none";
            continue;
        }
        if (column->Tag != "style:column") continue;
        AnsiString width = Attribute(column, "style:rel-width");
        // A relative width ends in a mark such as "*", which is cut off: "4819*" gives 4819.
        if (width.size() > 1) relative[index] = std::clamp(std::atoi(width.substr(0, width.size() - 1).c_str()), 0, 0xFFFF);
        WideString end;
        f.Columns[index].SpaceAfter =
            column->GetAttribute("fo:end-indent", end) ? OdfLengthToTwips(qrv::FromWide(end, CP_UTF8)) : gap;
        // The space between two columns is the end indent of the left one plus the start indent of
        // the right one: 360 and 360 give 720.
        if (index > 0) f.Columns[index - 1].SpaceAfter += OdfLengthToTwips(Attribute(column, "fo:start-indent"));
        ++index;
    }
    Integer total = 0;
    for (Integer i = 0; i < f.ColumnCount; ++i) total += relative[i];
    // Without usable relative widths the columns are made equal, with the gap set above. This also
    // keeps the division below from dividing by zero.
    if (index == 0 || total <= 0) {
        f.EqualColumns = 1;
        return;
    }
    const TPageParams& pp = section.PageParams;
    const Integer width = std::max<Integer>(pp.PageWidth - pp.LeftMargin - pp.RightMargin, 144);
    for (Integer i = 0; i < f.ColumnCount; ++i) {
        // Each column gets its share of the text width and gives up half of the gap on either
        // side. With 9360 twips, two equal shares and a gap of 720 it is 4680 - 360 = 4320 for
        // each, and 4320 + 720 + 4320 is 9360 again. The product is taken in 64 bits.
        Integer w = static_cast<Integer>(static_cast<long long>(relative[i]) * width / total);
        if (i + 1 < f.ColumnCount) w -= f.Columns[i].SpaceAfter / 2;
        if (i > 0) w -= f.Columns[i - 1].SpaceAfter / 2;
        f.Columns[i].Width = std::max<Integer>(w, 0);
    }
}

// --- Master pages ----------------------------------------------------------------------

void TOdtReader::ReadMasterPage(const WideString& name, TSection& section) {
    TDoc& doc = context_.Doc;
    masterPageRead_ = true;
    const Integer count = doc.Sections.Count();
    const TSection* previous = nullptr;
    // The section before is the last but one when this section is the last, and otherwise the last
    // in the list. The first section has none.
    if (&section != doc.Sections.Get(0)) previous = doc.Sections.Get(&section == doc.Sections.Get(count - 1) ? count - 2 : count - 1);
    TXML* master = styles_->FindChild("office:master-styles")->FindChildWithAttribute("style:master-page", "style:name", name);
    ReadHeaderFooter(master->FindChild("style:header"), hfOddHeader, section, previous);
    ReadHeaderFooter(master->FindChild("style:header-left"), hfEvenHeader, section, previous);
    ReadHeaderFooter(master->FindChild("style:footer"), hfOddFooter, section, previous);
    ReadHeaderFooter(master->FindChild("style:footer-left"), hfEvenFooter, section, previous);
    if (&section == doc.Sections.Get(0) && (section.HeaderFooters[hfEvenHeader] || section.HeaderFooters[hfEvenFooter]))
        section.PageParams.DifferentOddEven = 1;
    WideString layoutName;
    // The headers and footers have been read by now; without a page layout the section keeps its
    // page size and margins.
    if (!master->GetAttribute("style:page-layout-name", layoutName)) return;
    TXML* layout =
        styles_->FindChild("office:automatic-styles")->FindChildWithAttribute("style:page-layout", "style:name", layoutName);
    TXML* props = layout->FindChild("style:page-layout-properties");
    TPageParams& pp = section.PageParams;
    const Integer attributes = props->AttributeCount();
    for (Integer i = 0; i < attributes; ++i) {
        const AnsiString attr = props->AttributeName(i);
        const AnsiString value = qrv::FromWide(props->AttributeValue(i), CP_UTF8);
        // Lengths are held between 0 and 31680 twips, which is 22 inches. Page sizes below 144, a
        // tenth of an inch, are ignored.
        const Integer twips = std::clamp<Integer>(OdfLengthToTwips(value), 0, 31680);
        if (attr == "fo:page-width" && twips >= 144) pp.PageWidth = twips;
        else if (attr == "fo:page-height" && twips >= 144) pp.PageHeight = twips;
        else if (attr == "fo:margin-left") pp.LeftMargin = twips;
        else if (attr == "fo:margin-right") pp.RightMargin = twips;
        else if (attr == "fo:margin-top") pp.TopMargin = twips;
        else if (attr == "fo:margin-bottom") pp.BottomMargin = twips;
        else if (attr == "style:print-orientation") pp.Landscape = value == "portrait" ? 0 : 1;
        else if (attr == "style:num-format") {
            static const Byte formats[] = {pnDecimal, pnLowerLetter, pnUpperLetter, pnLowerRoman, pnUpperRoman};
            section.PageNumberFormat = formats[OdfNumFormatCode(props->AttributeValue(i))];
            // A change of number format, as from roman front matter to a decimal body, starts the
            // page numbers again at 1.
            if (previous && previous->PageNumberFormat != section.PageNumberFormat) section.PageNumberStart = 1;
        }
    }
    // Must follow the attributes, because the column widths are taken from the page width and
    // margins set there. The header spaces need those margins too.
    ReadColumns(props, section);
    auto headerSpace = [&](const char* tag, const char* margin, Integer& distance, Integer& edge) {
        TXML* hf = layout->FindChild(tag)->FindChild("style:header-footer-properties");
        WideString value;
        if (!hf->GetAttribute(margin, value)) return;
        // In the layout the page margin ends at the header, while here the margin reaches to the
        // text. The old margin becomes the header's distance, and the header's height and spacing
        // are added: a margin of 720 with a spacing of 200 and a minimum height of 300 gives
        // distance 720 and margin 720 + 300 = 1020.
        distance = edge;
        Integer space = OdfLengthToTwips(qrv::FromWide(value, CP_UTF8));
        WideString minHeight;
        if (hf->GetAttribute("fo:min-height", minHeight)) space = std::max(space, OdfLengthToTwips(qrv::FromWide(minHeight, CP_UTF8)));
        edge = std::clamp<Integer>(edge + space, 0, 31680);
    };
    headerSpace("style:header-style", "fo:margin-bottom", pp.HeaderDistance, pp.TopMargin);
    headerSpace("style:footer-style", "fo:margin-top", pp.FooterDistance, pp.BottomMargin);
    pp.TextWidth = std::max<Integer>(pp.PageWidth - pp.LeftMargin - pp.RightMargin, 144);
}

void TOdtReader::ReadHeaderFooter(TXML* node, Integer slot, TSection& section, const TSection* previous) {
    section.HeaderFooters[slot] = nullptr;
    TDoc& doc = context_.Doc;
    if (node == XmlNilNode) {
        // A section without a header of its own shows the one before it:
        // a page without one gets an empty one.
        if (previous == nullptr || previous->HeaderFooters[slot] == nullptr) return;
        TPar* par = AcquirePar(&doc);
        par->Format = DefaultParFormat;
        AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
        par->Codes.AppendByte(ccParEnd);
        TField* object = doc.AddField(std::make_unique<TField>(fkHeaderFooter, 0));
        EncloseStory({par}, *object);
        section.HeaderFooters[slot] = object;
        context_.HeaderFooterPars.push_back(par);
        return;
    }
    TPar* savedPar = context_.CurPar;
    std::vector<TPar*>* savedStory = storyPars_;
    // The body's state is set aside as in ReadNote. The character formats and the current list are
    // not among it; ReadParagraph saves those around ReadMasterPage.
    std::vector<TField*> savedOpen = std::move(context_.OpenObjects);
    context_.OpenObjects.clear();
    const bool savedInside = insideParagraph_;
    insideParagraph_ = false;
    // A table of the story is its own, whatever the body is reading.
    std::unique_ptr<TTableState> savedTable = std::move(table_);
    const Integer savedTableDepth = tableDepth_;
    tableDepth_ = 0;
    // With this mode ReadNote drops notes and ReadBookmark makes no bookmarks.
    mode_ = 3;
    std::vector<TPar*> pars;
    storyPars_ = &pars;
    try {
        StartPar();
        ReadChildren(node);
        CloseOpenObjects(context_);
    } catch (...) {
        for (TPar* par : pars) ReleasePar(par);
        storyPars_ = savedStory;
        context_.CurPar = savedPar;
        context_.OpenObjects = std::move(savedOpen);
        table_ = std::move(savedTable);
        tableDepth_ = savedTableDepth;
        mode_ = 0;
        throw;
    }
    table_ = std::move(savedTable);
    tableDepth_ = savedTableDepth;
    if (!pars.empty() && pars.back()->Codes.Size() == 0) {
        ReleasePar(pars.back());
        pars.pop_back();
    }
    storyPars_ = savedStory;
    context_.CurPar = savedPar;
    context_.OpenObjects = std::move(savedOpen);
    insideParagraph_ = savedInside;
    mode_ = 0;
    // A header element that yields no paragraph leaves the slot empty.
    if (pars.empty()) return;
    TField* object = doc.AddField(std::make_unique<TField>(fkHeaderFooter, 0));
    EncloseStory(pars, *object);
    section.HeaderFooters[slot] = object;
    context_.HeaderFooterPars.insert(context_.HeaderFooterPars.end(), pars.begin(), pars.end());
}

// --- Fields ----------------------------------------------------------------------------

void TOdtReader::ReadFieldResult(TXML* node, TField* field) {
    TPar* start = context_.CurPar;
    const Integer before = start->Codes.Size();
    ReadChildren(node);
    // A result without characters gets one blank, so that the field has something between its
    // tags.
    if (context_.CurPar == start && start->Codes.Size() == before) {
        start->Content.AppendByte(' ');
        start->Codes.AppendByte(' ');
    }
    auto& open = context_.OpenObjects;
    if (const auto at = std::find(open.rbegin(), open.rend(), field); at != open.rend()) open.erase(std::next(at).base());
    // Unlike in CloseObject, the end tag goes into the current paragraph even if that is still
    // empty, as it is after the entries of a table of contents.
    AppendContentTag(context_.CurPar->Content, tcCloseObject, field->Handle());
}

bool TOdtReader::ReadField(TXML* node) {
    // Tells how each element becomes a field: the start of its instruction, its type and which
    // switch may be added. The return value says whether the element was dealt with; false sends
    // ReadChildren on to its list of text containers.
    static const struct {
        const char* Tag;
        const char16_t* Instruction;
        Byte Type;
        char Switch;  // 'n' number, 'd' date
    } fields[] = {
        {"text:page-number", u"PAGE", ftPAGE, 'n'},
        {"text:page-count", u"NUMPAGES", ftNUMPAGES, 'n'},
        {"text:word-count", u"NUMWORDS", ftNUMWORDS, 'n'},
        {"text:character-count", u"NUMCHARS", ftNUMCHARS, 'n'},
        {"text:title", u"TITLE", ftTITLE, 0},
        {"text:subject", u"SUBJECT", ftSUBJECT, 0},
        {"text:initial-creator", u"AUTHOR", ftAUTHOR, 0},
        {"text:keywords", u"KEYWORDS", ftKEYWORDS, 0},
        {"text:description", u"COMMENTS", ftCOMMENTS, 0},
        {"text:creator", u"LASTSAVEDBY", ftLASTSAVEDBY, 0},
        {"text:date", u"DATE", ftDATE, 'd'},
        {"text:time", u"TIME", ftTIME, 'd'},
        {"text:creation-date", u"CREATEDATE", ftCREATEDATE, 'd'},
        {"text:creation-time", u"CREATEDATE", ftCREATEDATE, 'd'},
        {"text:modification-date", u"SAVEDATE", ftSAVEDATE, 'd'},
        {"text:modification-time", u"SAVEDATE", ftSAVEDATE, 'd'},
        {"text:print-date", u"PRINTDATE", ftPRINTDATE, 'd'},
        {"text:print-time", u"PRINTDATE", ftPRINTDATE, 'd'},
        {"text:file-name", u"FILENAME", ftFILENAME, 0},
        {"text:chapter", u"STYLEREF", ftSTYLEREF, 0},
        {"text:table-of-content", u"TOC", ftTOC, 0},
    };
    for (const auto& f : fields) {
        if (node->Tag != f.Tag) continue;
        // Outside a paragraph a field has no place. It is skipped, but reported as dealt with, so
        // that its text is not read either. A table of contents brings paragraphs of its own and
        // is let through.
        if (!insideParagraph_ && node->Tag != "text:table-of-content") return true;
        WideString instruction = f.Instruction;
        if (f.Switch == 'n') instruction += qrv::ToWide(NumberSwitch(node), CP_UTF8);
        WideString value;
        if (f.Switch == 'd' && node->GetAttribute("style:data-style-name", value)) {
            const WideString picture = DataStyleToFormat(value);
            if (!picture.empty()) instruction += u" \\@ \"" + picture + u"\"";
        }
        if (node->Tag == "text:file-name" && node->GetAttribute("text:display", value) && value == u"full")
            instruction += u" \\p";
        if (node->Tag == "text:chapter") {
            WideString level = u"1";
            node->GetAttribute("text:outline-level", level);
            // The name is provisional. RetargetChapterFields takes the level from its last digit
            // and puts in the style that the document's headings use.
            instruction = u"STYLEREF \"Heading " + level + u"\"";
            chapterFields_ = true;
        }
        if (node->Tag == "text:table-of-content") {
            // Its entries are the field's result, paragraphs of their own;
            // the links they hold go to headings down to its depth.
            instruction = u"TOC \\h \\o \"1-9\"";
            // Set before the entries are read, because ReadHyperlink stores it with each link. It
            // does not change the instruction, whose range stays 1-9.
            tocDepth_ = std::clamp<Integer>(IntegerOr(node->FindChild("text:table-of-content-source"), "text:outline-level", 9), 0, 9);
            TField* field = CreateImportedField(context_, instruction, f.Type, false);
            const bool saved = insideToc_;
            // Keeps ReadHyperlink from giving the entries the link format of the options.
            insideToc_ = true;
            if (field == nullptr) ReadChildren(node->FindChild("text:index-body"));
            else ReadFieldResult(node->FindChild("text:index-body"), field);
            insideToc_ = saved;
            return true;
        }
        TField* field = CreateImportedField(context_, instruction, f.Type, false);
        if (field == nullptr) ReadChildren(node);
        else ReadFieldResult(node, field);
        return true;
    }
    return false;
}

// --- After the body --------------------------------------------------------------------

// A link to a heading names the heading's text and "|outline", which no
// bookmark holds: each such link, in order, gets a new bookmark "h" and a
// number at the start of the next heading within its depth.
void TOdtReader::BindOutlineLinks() {
    TDoc& doc = context_.Doc;
    // The bookmarks present before any are made. They tell an ordinary link from a heading link,
    // and keep the new names from clashing with old ones.
    std::set<WideString> names;
    for (Integer i = 0; i < doc.Fields.Count(); ++i)
        if (doc.Fields[i]->Kind == fkBookmark) names.insert(doc.Fields[i]->Instruction);
    struct TLink {
        TField* Field;
        Integer Depth;
        AnsiString Target;
        WideString Tip;
    };
    std::vector<TLink> links;
    for (const auto& [field, depth] : linkDepths_) {
        AnsiString target, bookmark;
        WideString tip;
        ParseHyperlinkInstruction(field->Instruction, target, bookmark, tip);
        const std::size_t n = bookmark.size();
        // The suffix is 8 characters long, so a longer name is needed for any heading text to
        // stand before it. A link whose full name is a real bookmark already has its goal and is
        // left alone.
        if (n <= 8 || bookmark.compare(n - 8, 8, "|outline") != 0 || names.count(qrv::ToWide(bookmark, CP_UTF8)) != 0)
            continue;
        links.push_back({field, depth, target, tip});
    }
    std::size_t next = 0;
    Integer number = 0;
    // The reader's paragraphs are the main text's until the driver adds
    // the other stories.
    const Integer last = doc.ParCount() - 1;
    // Links and headings are paired by order and not by text, so this needs the whole body to have
    // been read. A heading takes one link at most; links left over when the paragraphs run out
    // keep their instruction.
    for (Integer p = 0; p <= last && next < links.size(); ++p) {
        TPar* par = doc.Par(p);
        const Integer outline = par->Format[psOutlineLevel];
        // With a depth of 3 the levels 0 to 2 fit. Body text has level 9, which no depth lets in,
        // as a depth is at most 9.
        if (outline == UndefinedAttr || outline >= links[next].Depth) continue;
        WideString name;
        do {
            const std::string digits = std::to_string(++number);
            name = u"h" + WideString(digits.begin(), digits.end());
        } while (names.count(name) != 0);
        names.insert(name);
        auto made = std::make_unique<TField>(fkBookmark, 0);
        made->Instruction = name;
        TField* bookmark = doc.AddField(std::move(made));
        TMemory tags;
        AppendContentTag(tags, tcOpenObject, bookmark->Handle());
        AppendContentTag(tags, tcCloseObject, bookmark->Handle());
        // The bookmark opens and closes in front of the paragraph's first content, so it marks a
        // point and adds no character.
        par->Content.InsertData(tags.Data(), 0, tags.Size());
        const TLink& link = links[next++];
        link.Field->Instruction = BuildHyperlinkInstruction(link.Target, qrv::FromWide(name, CP_UTF8), link.Tip);
    }
    if (number > 0) doc.SetFlag(sfFieldIndexStale, true);
}

// A chapter field names "Heading" and its level; it comes to name the
// style that most headings of that level use.
void TOdtReader::RetargetChapterFields() {
    TDoc& doc = context_.Doc;
    const TStyleList& styles = *doc.Styles;
    std::vector<Integer> uses(static_cast<std::size_t>(styles.Count()), 0);
    // The reader's paragraphs are the main text's until the driver adds
    // the other stories.
    const Integer last = doc.ParCount() - 1;
    for (Integer p = 0; p <= last; ++p) {
        const Integer index = doc.Par(p)->Format[psStyle];
        // Counts the paragraphs per style, skipping an index outside the style list.
        if (index >= 0 && index < styles.Count()) ++uses[static_cast<std::size_t>(index)];
    }
    Integer picked[9];
    Integer best[9];
    std::fill(std::begin(picked), std::end(picked), -1);
    std::fill(std::begin(best), std::end(best), 0);
    // Picks for each level the style with the most paragraphs. The first one seen is taken even if
    // unused, and a later one must have strictly more, so in a tie the style further down the list
    // stays.
    for (Integer i = styles.Count() - 1; i >= 0; --i) {
        TParFormat resolved;
        // The outline level may be inherited, so it is read from the resolved format and not from
        // the style's own.
        styles.Get(i)->GetEffectiveFormats(nullptr, &resolved, 0);
        const Integer outline = resolved[psOutlineLevel];
        if (outline < 0 || outline >= 9) continue;
        if (picked[outline] < 0 || uses[static_cast<std::size_t>(i)] > best[outline]) {
            picked[outline] = i;
            best[outline] = uses[static_cast<std::size_t>(i)];
        }
    }
    for (Integer i = 0; i < doc.Fields.Count(); ++i) {
        TField* field = doc.Fields[i];
        if (field->Kind != fkField || field->FieldType != ftSTYLEREF) continue;
        Integer index = -1;
        bool insertNumber = false;
        AnsiString name;
        ParseStyleRefInstruction(&styles, field->Instruction, index, insertNumber, name);
        if (index < 0) continue;
        const AnsiString& shown = styles.Get(index)->DisplayName;
        // The level is read from the last character of the style's name: "Heading 2" gives '2' -
        // '1' = 1. Names that do not end in 1 to 9, and levels for which no style was picked,
        // leave the field unchanged.
        const Integer level = shown.empty() ? -1 : shown.back() - '1';
        if (level < 0 || level > 8 || picked[level] < 0) continue;
        field->Instruction = u"STYLEREF \"" + AnsiToWideCP(styles.Get(picked[level])->DisplayName, 1252) + u"\"";
    }
}
