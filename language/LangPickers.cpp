#include "language/LangPickers.h"

// The dialog answers with the language it was opened on.
bool ExecuteChooseLangDialog(Integer&, Byte options, const AnsiString&, Integer) {
    return (options & clAlwaysChanged) != 0;
}

void ShowDefaultLanguageDialog() {}
