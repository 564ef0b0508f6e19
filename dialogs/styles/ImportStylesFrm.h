#pragma once
// The Import Styles dialog: the user picks a template or an open document
// and the styles to import from it. The source list holds the templates
// folder's files ("Template \"name\"") and the other open documents
// ("Document \"name\""), the target document's own file left out; the
// source last imported from ("Internal" "ImportStyles_LastUsedFile") comes
// preselected.

#include <vector>

#include "dialogs/styles/StyleSources.h"
#include "document/model/TemplateDoc.h"
#include "foundation/forms/StdDlgForm.h"
#include "platform/gui/Label.h"
#include "platform/gui/ListBox.h"
#include "platform/rtl/SysTypes.h"

class TDoc;

class TImportStylesForm : public TStdDlgForm {
public:
    explicit TImportStylesForm(TDoc& target);

    const std::vector<TStyleSource>& Sources() const { return sources_; }
    // Opens the source of that row and lists its styles, none chosen.
    void LoadSource(int row);
    // Chooses or leaves a style row (the list's click toggles it).
    void ToggleStyle(int row);
    // The source's indexes of the chosen styles, in list order.
    std::vector<Integer> ChosenStyles() const;
    TTemplateDoc& Source() { return source_; }
    // OK refuses an empty choice.
    void DlgButtonClick(TControl& sender) override;

    TLabel IntroLbl, SrcLbl, StylesLbl;
    TListBox SrcStyleLstLstBx, StylesToImportLstBx;

private:
    TDoc& target_;
    std::vector<TStyleSource> sources_;
    std::vector<bool> chosen_;
    TTemplateDoc source_;
};

// Runs the dialog for the target document; true on OK, source then holding
// the chosen source document (owned there unless the document is open) and
// chosen the indexes of the styles to import from its list.
bool ExecuteImportStylesDialog(TDoc& target, TTemplateDoc& source, std::vector<Integer>& chosen);
