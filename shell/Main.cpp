#include "shell/Main.h"

namespace {

TMainForm* mainForm = nullptr;

}  // namespace

TMainForm* GetMainForm() {
    return mainForm;
}

void SetMainForm(TMainForm* form) {
    mainForm = form;
}
