// TDoc: making built-in styles available that generated content needs (the
// header and footer styles, note texts, index styles, the table-of-contents
// styles), taken from a document or template named by the caller, the
// template for new documents of the document's format or the style
// manager's default list; missing table-of-contents styles are made from
// defaults. Every change of the style list is a style-list
// change in the operation the caller opened.

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include "document/model/AutoList.h"
#include "document/model/Document.h"
#include "document/model/formatting/FormatStyleListInfo.h"
#include "document/model/Section.h"
#include "foundation/settings/Options.h"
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

// The style list of the template for new documents of the document's
// format; a template opened for this is freed again at once.
template <class Body>
void WithFormatTemplate(TDoc& doc, Body body) {
    const TTemplateDoc found = doc.OpenTemplate(AnsiString());
    if (found) body(*found.Doc->Styles);
}

constexpr Integer TocTitleId = 91;
constexpr Integer Toc1Id = 19;
constexpr Integer TocIndentStep = 240;

// The highest table-of-contents style id the options list.
Integer LastTocId(const TGenerateTOC_Options& options) {
    return std::min<Integer>(std::max<Integer>(options.Levels, 1) + Toc1Id - 1, Toc1Id + 8);
}

// Imports from one document into the document's style list: every style of
// the style source, else the table-of-contents styles D has; replacing
// existing ones when asked. Styles whose list the document does not have
// lose their list link.
void ImportTocStylesFrom(TDoc& doc, const TDoc& source, bool everyStyle, bool replace,
                         const TGenerateTOC_Options& options) {
    std::vector<Integer> chosen;
    if (everyStyle) {
        for (Integer i = 0; i < source.Styles->Count(); ++i) chosen.push_back(i);
    } else {
        std::vector<Integer> ids{TocTitleId};
        for (Integer id = Toc1Id; id <= LastTocId(options); ++id) ids.push_back(id);
        for (Integer id : ids) {
            const Integer index = source.Styles->IndexOfBuiltIn(id);
            if (index >= 0) chosen.push_back(index);
        }
    }
    if (chosen.empty()) return;
    auto copy = std::make_unique<TStyleList>(&doc);
    copy->Assign(*doc.Styles);
    TImportStylesInfo request(source.Styles.get());
    request.Chosen = std::move(chosen);
    request.ReplaceExisting = replace ? 1 : 0;
    request.ReplaceChosenOnly = everyStyle ? 0 : 1;
    if (!copy->ImportStyles(request, false)) return;
    for (Integer i = 0; i < copy->Count(); ++i) {
        TStyle& style = *copy->Get(i);
        if (!style.HasList()) continue;
        if (doc.Objects.FindAs<TAutoList>(style.ListHandle()) == nullptr) {
            style.ParFormat[psList] = UndefinedAttr;
            style.ParFormat[psListLevel] = UndefinedAttr;
        }
    }
    auto info = std::make_unique<TFormatStyleListInfo>();
    info->NewStyles = std::move(copy);
    doc.ChangeStyleList(nullptr, nullptr, std::move(info));
}

// A table-of-contents style made from the defaults: the previous level's
// style indented by 240 twips more, or "Normal" indented by 240 twips per
// level.
void CreateDefaultTocStyle(TStyleList& list, Integer id) {
    auto style = std::make_unique<TStyle>(&list);
    const TStyle* previous = nullptr;
    if (id > Toc1Id && id <= Toc1Id + 8) {
        const Integer at = list.IndexOfBuiltIn(id - 1);
        if (at >= 0) previous = list.Get(at);
    }
    style->StoredName = BuiltInStyleName(id);
    style->DisplayName = BuiltInStyleDisplayName(id);
    style->NextStyle = list.Count();
    if (StyleManager && id == TocTitleId) {
        const TStyleList& defaults = StyleManager->DefaultStyles();
        const Integer at = defaults.IndexOfBuiltIn(id);
        if (at >= 0) {
            style->CharFormat = defaults.Get(at)->CharFormat;
            style->ParFormat = defaults.Get(at)->ParFormat;
        }
    }
    if (previous) {
        const Integer previousIndex = list.IndexOfBuiltIn(id - 1);
        if (previous->NextStyle != previousIndex) style->NextStyle = previous->NextStyle;
        style->BaseStyle = previous->BaseStyle;
        style->CharFormat = previous->CharFormat;
        style->ParFormat = previous->ParFormat;
        TParFormat effective;
        previous->GetEffectiveFormats(nullptr, &effective, 0);
        style->ParFormat[psLeftIndent] = effective[psLeftIndent] + TocIndentStep;
    } else {
        style->BaseStyle = 0;
        if (id != TocTitleId && list.Count() > 0) {
            TParFormat normal;
            list.Get(0)->GetEffectiveFormats(nullptr, &normal, 0);
            style->ParFormat[psLeftIndent] = normal[psLeftIndent] + TocIndentStep * (id - Toc1Id);
        }
    }
    style->ParFormat[psStyle] = list.Count();
    list.Add(std::move(style));
    if (StyleManager) StyleManager->IdentifyBuiltInStyles(list);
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

void TDoc::ImportTOCStyles(const TDoc* source, const TGenerateTOC_Options& options, bool update) {
    if (source) ImportTocStylesFrom(*this, *source, true, !update, options);
    if (!update && !options.Template.empty()) {
        const TTemplateDoc named = OpenTemplate(options.Template);
        if (named && !named.FellBack) ImportTocStylesFrom(*this, *named.Doc, false, true, options);
    }
    if (!IsTemplateFile()) {
        const TTemplateDoc format = OpenTemplate(AnsiString());
        if (format && format.Doc != this) ImportTocStylesFrom(*this, *format.Doc, false, false, options);
    }
    auto copy = std::make_unique<TStyleList>(this);
    copy->Assign(*Styles);
    if (copy->IndexOfBuiltIn(TocTitleId) < 0) CreateDefaultTocStyle(*copy, TocTitleId);
    for (Integer id = Toc1Id; id <= LastTocId(options); ++id)
        if (copy->IndexOfBuiltIn(id) < 0) CreateDefaultTocStyle(*copy, id);
    if (copy->Count() <= Styles->Count()) return;
    auto info = std::make_unique<TFormatStyleListInfo>();
    info->NewStyles = std::move(copy);
    ChangeStyleList(nullptr, nullptr, std::move(info));
}
