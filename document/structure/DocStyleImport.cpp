// TDoc: making built-in styles available that generated content needs (the
// header and footer styles, note texts, index styles), taken from the
// template for new documents of the document's format or from the style
// manager's default list. Every change of the style list is a style-list
// change in the operation the caller opened.

#include <initializer_list>
#include <memory>
#include <vector>

#include "document/model/Document.h"
#include "document/model/FormatStyleListInfo.h"
#include "document/model/Section.h"
#include "foundation/styles/StyleList.h"
#include "foundation/styles/StyleManager.h"
#include "foundation/styles/TabManager.h"
#include "foundation/styles/TabTable.h"

namespace {

// Imports the chosen styles of source into a copy of the document's list
// without replacing any, and installs the copy; a tab table for the
// imported styles with built-in ids in tabbed, when given.
void ImportChosen(TDoc& doc, const TStyleList& source, std::vector<Integer> chosen, const Integer* tabbed,
                  Integer tabTable) {
    if (chosen.empty()) return;
    auto copy = std::make_unique<TStyleList>(&doc);
    copy->Assign(*doc.Styles);
    TImportStylesInfo request(&source);
    request.Chosen = std::move(chosen);
    request.ReplaceChosenOnly = 1;
    if (!copy->ImportStyles(request, false)) return;
    if (tabbed) {
        for (Integer index : request.Added) {
            TStyle& s = *copy->Get(index);
            if (s.BuiltInId == tabbed[0] || s.BuiltInId == tabbed[1]) s.ParFormat[psTabTable] = tabTable;
        }
    }
    auto info = std::make_unique<TFormatStyleListInfo>();
    info->NewStyles = std::move(copy);
    doc.ChangeStyleList(nullptr, nullptr, std::move(info));
}

// The styles of list with the built-in ids that the document lacks.
std::vector<Integer> MissingBuiltIns(const TDoc& doc, const TStyleList& list, std::initializer_list<Integer> ids) {
    std::vector<Integer> chosen;
    for (Integer id : ids) {
        const Integer index = list.IndexOfBuiltIn(id);
        if (index >= 0 && doc.Styles->IndexOfBuiltIn(id) < 0) chosen.push_back(index);
    }
    return chosen;
}

// The template's style list is read and the template freed again unless
// the caller does not own it.
template <class Body>
void WithFormatTemplate(TDoc& doc, Body body) {
    bool owned = false;
    TDoc* templateDoc = doc.OpenFormatTemplate(owned);
    if (!templateDoc) return;
    std::unique_ptr<TDoc> holder(owned ? templateDoc : nullptr);
    body(*templateDoc->Styles);
}

}  // namespace

void TDoc::EnsureHeaderFooterStyles() {
    const std::initializer_list<Integer> ids = {bsHeader, bsFooter};
    WithFormatTemplate(*this, [&](const TStyleList& list) {
        ImportChosen(*this, list, MissingBuiltIns(*this, list, ids), nullptr, 0);
    });
    if (!StyleManager) return;
    const TStyleList& defaults = StyleManager->DefaultStyles();
    std::vector<Integer> chosen = MissingBuiltIns(*this, defaults, ids);
    if (chosen.empty()) return;
    // Styles from the defaults get a centre tab at half and a right tab at
    // the full text width of the first page group.
    Integer tabTable = -1;
    if (TabManager) {
        const Integer width = GetPageGroupSection(0)->PageParams.TextWidth;
        TTabTable table;
        table.AddTab(MakeTabStop(width / 2, tkCentre, 0));
        table.AddTab(MakeTabStop(width, tkRight, 0));
        tabTable = TabManager->GetTableIndex(table);
    }
    const Integer tabbed[] = {bsHeader, bsFooter};
    ImportChosen(*this, defaults, std::move(chosen), TabManager ? tabbed : nullptr, tabTable);
}

void TDoc::EnsureBuiltInStyle(Integer id) {
    if (Styles->IndexOfBuiltIn(id) >= 0) return;
    WithFormatTemplate(*this, [&](const TStyleList& list) {
        ImportChosen(*this, list, MissingBuiltIns(*this, list, {id}), nullptr, 0);
    });
    if (StyleManager && Styles->IndexOfBuiltIn(id) < 0) {
        const TStyleList& defaults = StyleManager->DefaultStyles();
        ImportChosen(*this, defaults, MissingBuiltIns(*this, defaults, {id}), nullptr, 0);
    }
}
