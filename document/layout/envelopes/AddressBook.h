#pragma once
// Address books: named postal addresses kept as plain text files in the
// address-book folder, one entry per block of lines (its title line, then
// its address lines, an empty line between entries). Reading, writing and
// the normalising that keeps a book's titles unique and in order.

#include <string_view>
#include <vector>

#include "platform/rtl/SysTypes.h"

// One address-book entry. Texts are UTF-8.
struct TEnvAddress {
    AnsiString Title;    // one line
    AnsiString Address;  // lines separated by CR LF
    bool operator==(const TEnvAddress&) const = default;
};
using TEnvAddressList = std::vector<TEnvAddress>;

// The longest title and address a book file may give (characters).
constexpr int MaxAddressTitleLength = 128;
constexpr int MaxAddressLength = 512;

// The entries a book file's bytes hold, normalised. A file is read as
// UTF-8 when it starts with the UTF-8 byte-order mark or is valid UTF-8,
// else in the default ANSI code page; a zero byte ends the text.
TEnvAddressList ParseAddressBook(std::string_view bytes);
// A list as a book file: the default ANSI code page when it can hold every
// character, else UTF-8 behind a byte-order mark (so that no name is lost).
// Empty lines inside an address are written as a single space, since an
// empty line ends an entry.
std::string FormatAddressBook(const TEnvAddressList& list);

// Appends the normalised entries of the file; a missing or unreadable file
// gives none.
void LoadAddressBook(const AnsiString& fileName, TEnvAddressList& list);
// Replaces the file with the list (through a temporary file); raises the
// file errors of TSafeFileStream.
void SaveAddressBook(const AnsiString& fileName, const TEnvAddressList& list);

// Sorts the list by title (the locale's order, case ignored), drops an
// entry that repeats an earlier one's title and address (address compared
// without the case of A to Z) and gives an entry whose title is taken with
// another address the title's base followed by " (k)", k the smallest free
// number from 2 up.
void NormalizeAddressList(TEnvAddressList& list);

// The entries' addresses as one text for a document: each address
// followed by CR LF, and another CR LF between two addresses, so that an
// empty paragraph parts them.
AnsiString JoinAddressesForInsertion(const TEnvAddressList& list);

// True when the two addresses are the same but for the case of A to Z.
bool SameAddress(std::string_view a, std::string_view b);

// The address-book folder (with a trailing delimiter) and the books in it
// and its subfolders: every "*.txt" file, sorted by display name (the file
// name without folder and extension).
AnsiString AddressBookFolder();
struct TAddressBookFile {
    AnsiString Name;  // display name
    AnsiString Path;
};
std::vector<TAddressBookFile> ListAddressBooks();
AnsiString AddressBookDisplayName(const AnsiString& path);
