// The DOCX reader: the settings, the document properties and the
// numbering part.

#include <algorithm>

#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "formats/export/docx/DOCX.h"
#include "formats/import/docx/DocxReader.h"
#include "formats/import/LoadContext.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/text/CodePage.h"

namespace {

// The text of a child element with any prefix ("dc:title").
WideString ChildText(const TXML* parent, const char* tag) { return parent->FindChild(tag)->Text; }

// Gives 0 for empty text and for text that does not parse. The value is read only after a
// successful parse, so nothing a failed parse left in it gets out.
TDateTime ChildDate(const TXML* parent, const char* tag) {
    TDateTime value = 0;
    const AnsiString text = qrv::FromWide(ChildText(parent, tag), CP_UTF8);
    return !text.empty() && ParseISO8601DateTime(text, value) ? value : 0;
}

}  // namespace

// Changes just the settings whose elements are present, so what the caller put in settings stands
// for the rest. Serves footnotes and endnotes alike.
void TDocxReader::ReadNoteProps(TXML* props, TNoteSettings& settings) {
    AnsiString value;
    // A format name outside this list counts as decimal, but a missing element leaves the format
    // alone.
    if (props->FindChild("w:numFmt")->GetWordAttribute("val", value))
        settings.NumberFormat = value == "chicago"       ? nfSymbols
                                : value == "lowerLetter" ? nfLowerLetter
                                : value == "lowerRoman"  ? nfLowerRoman
                                : value == "upperLetter" ? nfUpperLetter
                                : value == "upperRoman"  ? nfUpperRoman
                                                         : nfDecimal;
    if (props->FindChild("w:numRestart")->GetWordAttribute("val", value))
        settings.Restart = value == "eachPage" ? nrEachPage : value == "eachSect" ? nrEachSection : nrContinuous;
    // Without the test for the nil node, a missing element would reset the number to the fallback
    // of 1. Out-of-range starts are pulled in: -5 becomes 0 and 20000 becomes 16383.
    if (TXML* start = props->FindChild("w:numStart"); start != XmlNilNode)
        settings.StartNumber = std::clamp<Integer>(DocxNumberOr(start, "val", 1), 0, 16383);
    if (props->FindChild("w:pos")->GetWordAttribute("val", value)) {
        // Unlike the number format and the restart rule, an unknown position has no fallback and
        // keeps the earlier setting.
        if (value == "beneathText") settings.Position = npBeneathText;
        else if (value == "docEnd") settings.Position = npEndOfDocument;
        else if (value == "pageBottom") settings.Position = npBottomOfPage;
        else if (value == "sectEnd") settings.Position = npEndOfSection;
    }
}

void TDocxReader::ReadSettings(TXML* root) {
    TDoc& doc = context_.Doc;
    // Section 0 must exist before the settings are read. Odd and even headers and mirrored margins
    // are stored in this section alone, while the note settings go to members of the reader.
    TSection& first = *doc.Sections.Get(0);
    for (Integer i = 0; i < root->Count(); ++i) {
        TXML* p = root->Child(i);
        const AnsiString& tag = p->Tag;
        switch (DocxWordElementIndex(tag)) {
            case dwDefaultTabStop:
                // In twips: 720 is half an inch. The lower bound keeps the interval above zero, so
                // a value of 0 in the file becomes 15.
                doc.DefaultTabInterval = std::clamp<Integer>(DocxNumberOr(p, "val", 720), 15, 31680);
                break;
            case dwAutoHyphenation:
                // Bit 2 of the options is automatic hyphenation; the other bits are left as they
                // are.
                if (DocxOnOff(p)) doc.HyphenationOptions |= 2;
                else doc.HyphenationOptions &= ~2;
                break;
            case dwZoom: {
                AnsiString mode;
                p->GetWordAttribute("val", mode);
                const Integer kind = DocxValueIndex(mode);
                // A zoom without a fit mode, or with an unknown one, is a plain percentage. The
                // percentage is stored for the fit modes too.
                doc.ZoomMode = kind == dvBestFit ? zmPageWidth : kind == dvTextFit ? zmTextWidth : kind == dvFullPage ? zmWholePage : zmPercent;
                doc.ZoomPercent = std::clamp<Integer>(DocxNumberOr(p, "percent", 100), 10, 500);
                break;
            }
            case dwHyphenationZone:
                doc.HyphenationZone = std::clamp<Integer>(DocxNumberOr(p, "val", 360), 0, 31680);
                break;
            case dwDoNotHyphenateCaps:
                // Bit 1 has the opposite sense of the element: it is set when words in capitals
                // may be hyphenated. Without the element the bit keeps its earlier value.
                if (DocxOnOff(p)) doc.HyphenationOptions &= ~1;
                else doc.HyphenationOptions |= 1;
                break;
            case dwEvenAndOddHeaders:
                first.PageParams.DifferentOddEven = DocxOnOff(p) ? 1 : 0;
                break;
            case dwMirrorMargins:
                first.PageParams.MirrorMargins = DocxOnOff(p) ? 1 : 0;
                break;
            case dwFootnotePr:
                ReadNoteProps(p, footnoteProps_);
                break;
            case dwEndnotePr:
                ReadNoteProps(p, endnoteProps_);
                break;
            default: break;
        }
    }
}

void TDocxReader::ReadDocProps(TXML* core, TXML* extended) {
    TDocProps& props = context_.Doc.Props;
    // Without a core part the document keeps the properties it has. With one, all of these fields
    // are overwritten, and a date that is missing or unreadable becomes 0.
    if (core != XmlNilNode) {
        props.Title = ChildText(core, "dc:title");
        props.Subject = ChildText(core, "dc:subject");
        props.Author = ChildText(core, "dc:creator");
        props.LastAuthor = ChildText(core, "cp:lastModifiedBy");
        props.Keywords = ChildText(core, "cp:keywords");
        props.Comments = ChildText(core, "dc:description");
        props.CreationTime = ChildDate(core, "dcterms:created");
        props.ModificationTime = ChildDate(core, "dcterms:modified");
        props.PrintTime = ChildDate(core, "cp:lastPrinted");
    }
    // A value of the program's own; noNumber when the text is no number.
    auto number = [&](const char* tag, long low = 0, long high = 0x7FFFFFFF, Integer noNumber = 0) {
        const AnsiString text = qrv::FromWide(ChildText(extended, tag), CP_UTF8);
        char* end = nullptr;
        const long value = std::strtol(text.c_str(), &end, 10);
        // When strtol finds no digits it leaves end at the start of the text, which tells "no
        // number" from a real 0. Text after the digits is ignored, so "12abc" gives 12, and
        // numbers too large end at high.
        return end == text.c_str() ? noNumber : static_cast<Integer>(std::clamp<long>(value, low, high));
    };
    context_.CaretPar = number("zqv:caretPosPar");
    context_.CaretOffset = number("zqv:caretPosChar");
    context_.Doc.WritingTarget =
        TWritingTarget{number("zqv:wrtTargType"), number("zqv:wrtTarg"), number("zqv:wrtTargRelTo")};
    // Here 0 is a value of its own, so a missing number has to be -1; 300 would become 255.
    context_.Doc.TableSelectionType = number("zqv:tblSelType", -1, 255, -1);
}

// The paragraph format slot of a list: the handle of the file's list with
// that number (the last one defined), 0 for none.
Integer TDocxReader::ListHandle(Integer numId) const {
    const auto found = lists_.find(numId);
    return found == lists_.end() ? 0 : static_cast<Integer>(found->second->Handle());
}

// Undefined slots take the paragraph format of the format's list level.
void TDocxReader::MergeListLevel(TParFormat& format) const {
    const Integer handle = format[psList];
    if (handle == UndefinedAttr || handle == 0 || format[psListLevel] == UndefinedAttr) return;
    // The format holds a list's handle, not its number in the file, so the map cannot be searched
    // by key and each list's handle is compared.
    for (const auto& [id, list] : lists_) {
        if (static_cast<Integer>(list->Handle()) != handle) continue;
        // A copy, so that clearing the slots below does not touch the level kept in the list.
        TParFormat level = list->UsedLevel(format[psListLevel]).ParFormat;
        level[psList] = UndefinedAttr;
        level[psListLevel] = UndefinedAttr;
        MergeDocxParFormat(format, level);
        return;
    }
}

// Sets only what the child elements of lvl state. ReadNumbering relies on this: it calls the
// method for abstract lists and again for overrides on a copied list, where unmentioned properties
// must keep their copied values.
void TDocxReader::ReadListLevel(TXML* lvl, TAutoList& list) {
    const Integer index = std::clamp<Integer>(DocxNumberOr(lvl, "ilvl", 0), 0, ListLevelCount - 1);
    TListLevel& level = list.Levels[index];
    for (Integer i = 0; i < lvl->Count(); ++i) {
        TXML* p = lvl->Child(i);
        AnsiString value;
        switch (DocxWordElementIndex(p->Tag)) {
            case dwIsLgl: level.LegalNumbering = DocxOnOff(p) ? 1 : 0; break;
            case dwLvlJc:
                if (p->GetWordAttribute("val", value)) {
                    const Integer alignment = DocxValueIndex(value);
                    // Stored as 0 left, 1 centre, 2 right; any other value counts as left.
                    level.Alignment = alignment == dvCenter ? 1 : alignment == dvRight || alignment == dvEnd ? 2 : 0;
                }
                break;
            case dwLvlRestart:
                p->GetWordAttribute("val", value);
                // Only "0" turns restarting off; other level numbers are not kept.
                level.NoRestart = value == "0" ? 1 : 0;
                break;
            case dwLvlText: {
                WideString text, pattern;
                p->GetWordAttributeW("val", pattern);
                for (std::size_t k = 0; k < pattern.size(); ++k) {
                    if (pattern[k] == u'%' && k + 1 < pattern.size() && pattern[k + 1] >= u'1' && pattern[k + 1] <= u'9') {
                        // A placeholder becomes one character whose code is the zero-based level:
                        // "%1.%2" on level index 1 gives code 0, a full stop and code 1. A level
                        // cannot refer to a deeper one, so "%3" there also gives code 1. Code 0 is
                        // valid content, so the text must be handled by its length. A "%" without
                        // a digit from 1 to 9 stays as text.
                        text += static_cast<WideChar>(std::min<Integer>(index, pattern[k + 1] - u'1'));
                        ++k;
                    } else {
                        text += pattern[k];
                    }
                }
                level.LevelText = text;
                break;
            }
            case dwNumFmt:
                if (p->GetWordAttribute("val", value)) DocxListNumberFormat(value, level.NumberFormat);
                break;
            case dwPPr:
                // ReadParProps can also fill the style and list slots. They are cleared below
                // because MergeListLevel copies the level into undefined slots of a paragraph
                // format, which would otherwise pick up a style from its list level.
                ReadParProps(p, level.ParFormat);
                level.ParFormat[psStyle] = UndefinedAttr;
                DropClearTabs(level.ParFormat);
                level.ParFormat[psList] = UndefinedAttr;
                level.ParFormat[psListLevel] = UndefinedAttr;
                break;
            case dwRPr: ReadRunProps(p, level.CharFormat); break;
            case dwLvlPicBulletId: {
                WideString id;
                p->GetWordAttributeW("val", id);
                // Searched from the end, so the last of several bullets with the same id wins. An
                // empty id ends the loop at once.
                for (Integer k = numberingPart_.Root->Count() - 1; k >= 0 && !id.empty(); --k) {
                    TXML* bullet = numberingPart_.Root->Child(k);
                    WideString bulletId;
                    if (bullet->Tag != "w:numPicBullet" || !bullet->GetWordAttributeW("numPicBulletId", bulletId) ||
                        bulletId != id)
                        continue;
                    // With this flag PictureSource refuses external pictures instead of writing a
                    // field into the current paragraph. It looks up the picture through
                    // walk_.Story, which must therefore be set to a part with the relationships of
                    // the numbering part.
                    readingBullet_ = true;
                    TShape* shape = ReadVmlShape(bullet->FindChild("w:pict"));
                    readingBullet_ = false;
                    // When no picture can be made, the level keeps the bullet it had, such as one
                    // copied from the abstract list.
                    if (shape != nullptr) level.PictureBullet = shape;
                    break;
                }
                break;
            }
            case dwStart: level.Start = std::clamp<Integer>(DocxNumberOr(p, "val", 1), 0, 32767); break;
            case dwSuff:
                if (p->GetWordAttribute("val", value)) {
                    const Integer follower = DocxValueIndex(value);
                    level.Follower = follower == dvSpace ? lfSpace : follower == dvNothing ? lfNothing : lfTab;
                }
                break;
            default: break;
        }
    }
}

// Works in two passes: first the abstract lists, then the numbered lists that copy them. A "w:num"
// may thus refer to an abstract list that stands anywhere in the part.
void TDocxReader::ReadNumbering(TXML* root) {
    TDoc& doc = context_.Doc;
    for (Integer i = 0; i < root->Count(); ++i) {
        TXML* node = root->Child(i);
        if (node->Tag != "w:abstractNum") continue;
        auto list = std::make_unique<TAutoList>();
        list->ListId = DocxNumberOr(node, "abstractNumId", 0);
        AnsiString type;
        node->FindChild("w:multiLevelType")->GetWordAttribute("val", type);
        list->SingleLevel = type == "singleLevel" ? 1 : 0;
        for (Integer k = 0; k < node->Count(); ++k)
            if (node->Child(k)->Tag == "w:lvl") ReadListLevel(node->Child(k), *list);
        WideString link;
        if (node->FindChild("w:numStyleLink")->GetWordAttributeW("val", link) && !link.empty())
            abstractStyleLinks_[list->ListId] = link;
        abstractLists_.push_back(std::move(list));
    }
    for (Integer i = 0; i < root->Count(); ++i) {
        TXML* node = root->Child(i);
        Integer numId = 0;
        if (node->Tag != "w:num" || !DocxNumber(node, "numId", numId)) continue;
        // The fallback of -1 stands for no reference. If no abstract list matches, the new list
        // keeps its defaults and is still added, so paragraphs using its number find a list.
        const Integer abstractId = DocxNumberOr(node->FindChild("w:abstractNumId"), "val", -1);
        auto list = std::make_unique<TAutoList>();
        // Backwards, so that the last definition of a repeated id is taken. Assign makes a copy,
        // which lets the overrides below change this list without affecting others built on the
        // same definition.
        for (auto it = abstractLists_.rbegin(); it != abstractLists_.rend(); ++it)
            if ((*it)->ListId == abstractId) {
                list->Assign(**it);
                break;
            }
        // Set after Assign, so that the list ends up with its own number whatever was copied.
        list->ListId = numId;
        // Both pointers are only observed: the document comes to own the list and the part's tree
        // owns the node, so the tree must stay alive while these entries are used.
        if (const auto link = abstractStyleLinks_.find(abstractId); link != abstractStyleLinks_.end())
            styleLinkedLists_.push_back(TStyleLinkedList{list.get(), link->second, node});
        for (Integer k = 0; k < node->Count(); ++k) {
            TXML* override = node->Child(k);
            if (override->Tag != "w:lvlOverride") continue;
            TXML* lvl = override->FindChild("w:lvl");
            if (lvl != XmlNilNode) ReadListLevel(lvl, *list);
        }
        // Taken before the move below empties the unique_ptr; the document's list collection then
        // owns the object.
        TAutoList* made = list.get();
        doc.Objects.Add(made);
        doc.Lists.Add(std::move(list));
        // For a repeated number the later list replaces the earlier one in the map, while both
        // stay in the document.
        lists_[numId] = made;
    }
}
