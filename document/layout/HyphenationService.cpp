#include "document/layout/HyphenationService.h"

THyphenateWordService HyphenateWordService = nullptr;
