// The way from the format dialogs to the default template.

#include "dialogs/format/DefaultTemplateHook.h"

TChangeDefaultTemplate ChangeDefaultTemplateHook;
