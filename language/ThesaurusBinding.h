#pragma once
// The binding of the outside thesaurus library: found and loaded once, the
// first time the program asks for it; the Thesaurus command calls its entry
// point and is enabled only when there is one. A missing library or entry
// point reports nothing.

#include <vector>

#include "platform/rtl/SysTypes.h"
#include "platform/thesaurus/ThesaurusLibrary.h"

// The library's file names, compared without regard to case.
extern const std::vector<AnsiString> ThesaurusLibraryNames;

// Searches the folder's entries in the order the system lists them: a file
// of one of the library names is loaded from there, which ends the search;
// unless noRecursion is set, each direct subfolder met is searched in turn
// (its own files only). True when a library was loaded and bound.
bool FindThesaurusLibrary(const AnsiString& folder, bool noRecursion);

// The entry point, bound on the first call: in portable mode the program's
// folder, the root of its drive and the folder above the program's are
// searched with their direct subfolders; otherwise, or when they hold none,
// the library is looked for beside the program and then the system's way.
// nullptr when there is none.
TShowModalThesaurus ThesaurusEntryPoint();

// Forgets the binding (the library stays loaded until the program ends) and
// uses the given entry point instead; nullptr binds anew on the next call.
void SetThesaurusEntryPoint(TShowModalThesaurus entry);
