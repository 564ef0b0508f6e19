// The repairs after reading.

#include "formats/import/LoadRepairs.h"

#include <algorithm>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/ContentStream.h"
#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/Shape.h"
#include "document/model/ShapeProps.h"
#include "document/structure/Field.h"
#include "document/structure/TableRow.h"
#include "formats/import/LoadContext.h"
#include "foundation/styles/FormatUtils.h"
#include "foundation/styles/StyleManager.h"

namespace {

// Puts a freshly read document in order: it settles how the main text ends, then corrects fields,
// styles, list levels and shapes, and brings table borders into the supported range. An empty last
// paragraph has to be dropped before the closing mark is added, because a paragraph that has
// received the mark no longer counts as empty. These steps share the load context and its current
// paragraph.
bool EndsWithCode(const TPar& par, Cardinal codeSet) {
    const Integer n = par.Codes.Size();
    if (n == 0) return false;
    // Codes of 32 and above are text, never one of the ending codes.
    const Byte code = par.Codes.Data()[n - 1];
    return code < 32 && ((codeSet >> code) & 1) != 0;
}

// One index refresh serves every removal: taking markers out moves no
// character, so the ranges found stay right.
void RemoveListedFields(TLoadContext& context) {
    if (context.RemovalList.empty()) return;
    TDoc& doc = context.Doc;
    doc.UpdateFieldIndex();
    std::vector<TDocRange> ranges;
    ranges.reserve(context.RemovalList.size());
    // The ranges are copied before the first removal; the fields then go from the last listed to
    // the first.
    for (TField* field : context.RemovalList) ranges.push_back(field->Range);
    for (std::size_t i = context.RemovalList.size(); i-- > 0;) doc.RemoveField(context.RemovalList[i], ranges[i]);
    context.RemovalList.clear();
}

void RepairStyles(TLoadContext& context) {
    if (StyleManager) StyleManager->EnsureNormalStyle(*context.Doc.Styles);
}

void RepairListLevels(TLoadContext& context) {
    for (Integer i = 0; i < context.Doc.Lists.Count(); ++i) {
        TAutoList* list = context.Doc.Lists[i];
        // A single-level list has only its first level repaired.
        const int levels = list->SingleLevel ? 1 : ListLevelCount;
        for (int k = 0; k < levels; ++k) {
            TParFormat& f = list->Levels[k].ParFormat;
            if (f[psFirstIndent] == UndefinedAttr) f[psFirstIndent] = 0;
            if (f[psLeftIndent] == UndefinedAttr) f[psLeftIndent] = 0;
        }
    }
}

// Every shape states its type first (a picture frame when it had none);
// pictures of RTF-based formats keep their aspect ratio, and floating
// pictures without a placement get one at the origin.
void RepairShapes(TLoadContext& context) {
    const Integer format = context.Options.Format;
    for (Integer i = context.Doc.Shapes.Count() - 1; i >= 0; --i) {
        TShape* shape = context.Doc.Shapes[i];
        TShapeProps& props = *shape->Props;
        // The type is read before the property is removed below; otherwise a stated type would be
        // lost and turn into 75.
        const Integer type = props.HasProp(spShapeType) ? props.GetProp(spShapeType) : 75;
        props.RemoveProp(spShapeType);
        props.SetProp(spShapeType, type);
        if (type != 75) continue;
        if (props.WrapType != wtInline && !props.HasProp(spLayoutInCell)) props.SetProp(spLayoutInCell, 1);
        if ((format == fiRtf || format == fiEncrypted || format == fiWrite) && !props.HasProp(spLockAspectRatio))
            props.SetProp(spLockAspectRatio, 1);
    }
}

}  // namespace

void RemoveTrailingEmptyPar(TLoadContext& context) {
    TDoc& doc = context.Doc;
    TPar* last = context.CurPar;
    const Integer n = doc.ParCount();
    // The only paragraph of a document is kept even when empty, and nothing happens unless the
    // current paragraph is also the document's last.
    if (last == nullptr || last->Codes.Size() != 0 || n < 2 || doc.Par(n - 1) != last) return;
    TPar* previous = doc.Par(n - 2);
    // The text after a section break needs a paragraph of its own, so the empty one stays.
    if (EndsWithCode(*previous, 1u << ccSectionBreak)) return;
    // A paragraph without codes can still hold content tags, which move to the end of the previous
    // one.
    previous->Content.AppendMemory(last->Content);
    doc.Pars.Delete(n - 1);
    ReleasePar(last);
    // The old current paragraph has just been released, so the context must stop pointing to it.
    context.CurPar = previous;
}

void EndTextWithParagraphMark(TLoadContext& context) {
    TPar* par = context.CurPar;
    if (par == nullptr) return;
    const Cardinal ends = (1u << ccParEnd) | (1u << ccRowEnd) | (1u << ccCellEnd);
    if (EndsWithCode(*par, ends)) return;
    // A headless document gets no mark. Its open last paragraph is left out of the count instead:
    // with 5 paragraphs, the last ending in plain text, the count becomes 4.
    if (context.Doc.Flag(sfHeadless)) {
        if (!EndsWithCode(*par, 1u << ccSectionBreak)) --context.Options.ParagraphCount;
        return;
    }
    // The mark goes into both the content and the codes, which have to describe the same
    // characters.
    AppendContentTag(par->Content, tcSpecialChar, ccParEnd);
    par->Codes.AppendByte(ccParEnd);
    par->Format[psTableLevel] = 0;
}

void RunRepairPasses(TLoadContext& context) {
    RemoveListedFields(context);
    RepairStyles(context);
    RepairListLevels(context);
    RepairShapes(context);
}

void NormalizeBorder(TTableBorder& border, const TTableBorder* defaultBorder) {
    // Style 0 means not stated and takes the default; if that is missing or also 0, the border
    // becomes 255, none. Other styles end as 1 with a width from 10 to 120, so style 3 with width
    // 4 becomes style 1 with width 10.
    if (border.Style == 0 && defaultBorder) border = *defaultBorder;
    if (border.Style == 0) {
        border.Style = 255;
        border.Width = 0;
        return;
    }
    if (border.Style == 255) return;
    if (border.Style > 1) border.Style = 1;
    border.Width = std::clamp(border.Width, 10, 120);
}
