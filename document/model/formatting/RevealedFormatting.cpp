/*
 * The fragments are held as plain pointers, so the destructor hands each one back to the pool.
 */
#include "document/model/formatting/RevealedFormatting.h"

#include "document/model/CompoundFragment.h"

TRevealedFormatting::~TRevealedFormatting() {
    for (TCompoundFragment* fragment : Fragments) ReleaseCompoundFragment(fragment);
}
