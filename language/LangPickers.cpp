/*
 * Runs the Choose Language dialog modally and reduces its outcome to one flag, writing the
 * caller's language only when that flag is true.
 */
#include "language/LangPickers.h"

#include <memory>

#include "foundation/app/SharedManagers.h"
#include "foundation/text/LangManager.h"
#include "language/ChooseLangForm.h"

bool ExecuteChooseLangDialog(Integer& language, Byte options, const AnsiString& caption, Integer helpTopic,
                             const std::function<void(TChooseLangForm&)>& beforeShowing) {
    auto form = std::make_unique<TChooseLangForm>(static_cast<Cardinal>(language), options, helpTopic);
    form->SetCaption(caption);
    if (beforeShowing) beforeShowing(*form);
    if (form->ShowModal() != 1) return false;
    if (form->Chosen() == NoLanguageChosen) return false;
    // The choice leads the recent languages from now on.
    GetLangManager().AddToHistory(static_cast<LANGID>(form->Chosen()));
    const auto chosen = static_cast<Integer>(form->Chosen());
    // Confirming the language already set is no change unless clAlwaysChanged asks for it, though
    // the history has been updated by then.
    if (chosen == language && (options & clAlwaysChanged) == 0) return false;
    language = chosen;
    return true;
}
