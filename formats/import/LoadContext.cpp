// The reading context of one load.

#include "formats/import/LoadContext.h"

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "document/model/LoadPrompts.h"
#include "platform/rtl/Format.h"

TLoadContext::TLoadContext(TDoc& doc, TDocOpeningOptions& options, const TLoadPrompts& prompts)
    : Doc(doc), Options(options), Prompts(prompts), Input(prompts) {
    CurParFormat = DefaultParFormat;
    CurCharFormat = DefaultCharFormat;
}

TLoadContext::~TLoadContext() {
    // A load that stops early leaves paragraphs in these lists, and they are released here. Code
    // that hands them to the document must empty the lists, or the document would keep released
    // paragraphs.
    for (std::vector<TPar*>* story : {&FootnotePars, &EndnotePars, &HeaderFooterPars})
        for (TPar* par : *story) ReleasePar(par);
}

TPar* TLoadContext::AppendPar(const TParFormat& format) {
    TPar* par = AcquirePar(&Doc);
    par->Format = format;
    // Taken before the Add, so the count equals the new paragraph's position: 5 when five are
    // already there.
    par->Index = Doc.ParCount();
    Doc.Pars.Add(par);
    CurPar = par;
    return par;
}

void TLoadContext::ShowProgress() {
    if (Progress) Doc.SetProgressPosition(static_cast<Integer>(Input.Position()));
}

void TLoadContext::ReportOpeningError() {
    Prompts.Error(Format("Error opening document \"%s\".", Options.FileName));
}
