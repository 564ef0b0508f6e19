/*
 * Keeps a non-owning pointer to the main window and runs the timer that has every open document
 * asked for its safe copy. The interval comes from the options each time UpdateSafeCopyTimer runs.
 */
#include "shell/Main.h"

#include "document/model/Document.h"
#include "foundation/settings/Options.h"
#include "platform/gui/Timer.h"
#include "shell/DocDisp.h"

namespace {

TMainForm* mainForm = nullptr;

}  // namespace

TMainForm* GetMainForm() {
    return mainForm;
}

void SetMainForm(TMainForm* form) {
    mainForm = form;
}

TMainForm::TMainForm() = default;

TMainForm::~TMainForm() = default;

void TMainForm::UpdateSafeCopyTimer() {
    const Integer minutes = Options.LoadSave.AutoSave;
    if (minutes <= 0) {
        safeCopyTimer_.reset();
        return;
    }
    if (!safeCopyTimer_) {
        safeCopyTimer_ = std::make_unique<TTimer>();
        safeCopyTimer_->SetOnTimer([](TTimer&) { SaveSafeCopies(); });
    }
    // A running timer is kept and just gets the new interval: 5 minutes become 300000
    // milliseconds.
    safeCopyTimer_->SetInterval(UINT(minutes) * 60000u);
}

void TMainForm::SaveSafeCopies() {
    const TDocDispatcher& dispatcher = GetDocDispatcher();
    for (Integer i = 0; i < dispatcher.Docs.Count(); ++i) dispatcher.Docs[i]->SaveSafeCopy();
}
