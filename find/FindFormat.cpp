// The find and replace format patterns and the find options.

#include "find/FindFormat.h"

TFindFormat FindFormat;
TFindFormat ReplaceFormat;
Byte FindTextFlags = 0;

void TFindFormat::Reset() {
    CharPattern = AllUndefined<TCharFormat>();
    ParPattern = AllUndefined<TParFormat>();
    StyleName.clear();
}

bool TFindFormat::HasCharPart() const {
    for (Integer v : CharPattern.Slot)
        if (v != UndefinedAttr) return true;
    return false;
}

bool TFindFormat::HasParPart() const {
    for (Integer v : ParPattern.Slot)
        if (v != UndefinedAttr) return true;
    return false;
}
