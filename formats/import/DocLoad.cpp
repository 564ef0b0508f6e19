// TDoc::Load: every document content enters the model through here.

#include "document/model/Document.h"
#include "document/model/DocOpeningOptions.h"
#include "document/model/LoadPrompts.h"
#include "formats/import/OpeningDriver.h"

bool TDoc::Load(TDocOpeningOptions& options) { return Load(options, DefaultLoadPrompts()); }

bool TDoc::Load(TDocOpeningOptions& options, const TLoadPrompts& prompts) {
    TOpeningDriver driver(*this, options, prompts);
    return driver.Run();
}
