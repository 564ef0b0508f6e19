/*
 * Defines the hyphenation hooks, both null until something sets them.
 */
#include "document/layout/HyphenationService.h"

THyphenateWordService HyphenateWordService = nullptr;
TManualHyphenationDialog ManualHyphenationDialog = nullptr;
