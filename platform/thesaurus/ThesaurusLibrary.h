#pragma once
// The call into the outside thesaurus library. The library shows a modal
// thesaurus dialog for a word and may hand back the word chosen to replace
// it. The program binds the entry point by name at run time (language/
// ThesaurusBinding.h); on this platform the library the program finds is the
// one built from ThesaurusLibrary.cpp, which looks words up in the system's
// MyThes data.

#include <cstdint>

// Sizes of the call's result buffer, its terminating zero included.
constexpr int ThesaurusResultSize = 255;

// word: the word to look up, zero-terminated 8-bit text in code page 1252
//   (empty when there is none);
// result: a buffer of ThesaurusResultSize bytes that receives the
//   replacement, zero-terminated, in the same code page;
// mayReplace: all bits set when the word may be replaced in the document,
//   zero otherwise;
// owner: the window handle of the application (the dialog's owner).
// Answers nonzero when the user chose a replacement.
using TShowModalThesaurus = std::int32_t (*)(const char* word, char* result, std::int32_t mayReplace,
                                             std::uint32_t owner);

// The name the entry point is exported under.
constexpr const char* ThesaurusEntryName = "ShowModalWordWeb";
