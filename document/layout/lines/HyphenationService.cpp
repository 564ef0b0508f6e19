/*
 * Holds the two replaceable function pointers, null until something installs them.
 */
#include "document/layout/lines/HyphenationService.h"

THyphenateWordService HyphenateWordService = nullptr;
TManualHyphenationDialog ManualHyphenationDialog = nullptr;
