/*
 * Gathers the template files and the other open documents into one list of captions paired with
 * the names that open them, sorted by caption.
 */
#include "dialogs/styles/StyleSources.h"

#include <algorithm>
#include <filesystem>

#include "document/model/Document.h"
#include "platform/rtl/TextCompare.h"

std::vector<TStyleSource> ListStyleSources(const TDoc& target) {
    std::vector<AnsiString> templates, documents;
    TDoc::ListTemplatesAndDocuments(templates, documents);
    std::vector<TStyleSource> sources;
    for (const AnsiString& t : templates) sources.push_back({"Template \"" + t + "\"", t});
    for (const AnsiString& d : documents) {
        if (d == target.FileName) continue;
        sources.push_back({"Document \"" + std::filesystem::path(d).filename().string() + "\"", d});
    }
    // Captions begin with their kind, so all documents come before all templates.
    std::stable_sort(sources.begin(), sources.end(),
                     [](const TStyleSource& a, const TStyleSource& b) { return CompareText(a.Text, b.Text) < 0; });
    return sources;
}
