// Address-book files: reading, writing and normalising their entries.

#include "document/layout/envelopes/AddressBook.h"

#include <algorithm>

#include "foundation/settings/Options.h"
#include "foundation/system/AppDataFolders.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/system/Memory.h"
#include "foundation/text/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LocaleHook.h"
#include "platform/rtl/SafeFileStream.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"
#include "platform/sys/Files.h"
#include "platform/text/CodePage.h"
#include "platform/text/Locale.h"

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

// The text of a book or CSV file as UTF-8 (see ParseAddressBook).
AnsiString DecodeBookText(std::string_view bytes) {
    // The mark is taken off first so that it can't become part of the first entry's title. Which
    // encoding applies is then settled by whether the UTF-8 decode succeeds.
    if (bytes.starts_with(Utf8Mark)) bytes.remove_prefix(Utf8Mark.size());
    WideString wide;
    if (!qrv::DecodeUtf8(bytes, wide, 0))
        wide = qrv::ToWide(bytes, static_cast<unsigned>(GetDefaultAnsiCodePage()));
    return WideToUtf8(wide);
}

// The text cut to `limit` UTF-16 units, never inside a surrogate pair.
AnsiString CutToCharacters(const AnsiString& text, int limit) {
    WideString wide = Utf8ToWide(text);
    if (static_cast<int>(wide.size()) <= limit) return text;
    std::size_t end = static_cast<std::size_t>(limit);
    // A high surrogate as the last kept unit would lose its partner, so it goes too: with a limit
    // of 128 and a high surrogate at index 127, 127 units remain.
    if (end > 0 && wide[end - 1] >= 0xD800 && wide[end - 1] <= 0xDBFF) --end;
    wide.resize(end);
    return WideToUtf8(wide);
}

// Splits at CR LF, a lone CR or a lone LF. The result holds views into the text, so the text must
// outlive it.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // The index runs one past the last character so that a final line without a line end is still
    // stored.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A line end at the very end of the text opens no further line: "a\r\n" gives one line,
    // "a\r\n\r\n" gives "a" and an empty one, and an empty text gives none.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// The order of every sorted index here. FindTitle tests equality with the same LocaleCompare call;
// if the two differed, the binary search could miss a title that is present.
bool TitleLess(const TEnvAddress& a, const AnsiString& title) { return LocaleCompare(a.Title, title, false) < 0; }

// The entry of the sorted index with the title, or nullptr.
const TEnvAddress* FindTitle(const TEnvAddressList& index, const AnsiString& title) {
    // The index must already be sorted by TitleLess. The pointer returned goes stale with the next
    // insertion into the index.
    auto at = std::lower_bound(index.begin(), index.end(), title, TitleLess);
    return at != index.end() && LocaleCompare(at->Title, title, false) == 0 ? &*at : nullptr;
}

// "Home (2)" gives "Home"; a title without such a number is its own base.
AnsiString TitleBase(const AnsiString& title) {
    // The shortest title with a number to strip has five characters, such as "A (2)"; four would
    // leave an empty base.
    if (title.size() <= 4 || title.back() != ')') return title;
    std::size_t digits = title.size() - 1;
    while (digits > 0 && title[digits - 1] >= '0' && title[digits - 1] <= '9') --digits;
    // Traced for "Home (2)": digits stops at 6, the place of the 2, with the bracket at 5 and the
    // space at 4, so the first four characters are returned. The test for digits below 2 must come
    // before the look at digits - 2, which would otherwise run off the front of a title like
    // "(1234)".
    if (digits == title.size() - 1 || digits < 2 || title[digits - 1] != '(' || title[digits - 2] != ' ')
        return title;
    return title.substr(0, digits - 2);
}

}  // namespace

bool SameAddress(std::string_view a, std::string_view b) { return SameText(a, b); }

AnsiString JoinAddressesForInsertion(const TEnvAddressList& list) {
    AnsiString text;
    for (const TEnvAddress& entry : list) {
        // Each address already ends its own line, so this second line end makes the empty
        // paragraph: A and B give "A\r\n\r\nB\r\n".
        if (!text.empty()) text += "\r\n";
        text += entry.Address + "\r\n";
    }
    return text;
}

// Builds a second list by sorted insertion, so that each title can be looked up among those
// already accepted. Input order matters: the first entry with a title keeps it, and later ones are
// dropped or renamed.
void NormalizeAddressList(TEnvAddressList& list) {
    TEnvAddressList index;
    for (TEnvAddress& entry : list) {
        if (const TEnvAddress* same = FindTitle(index, entry.Title)) {
            if (SameAddress(same->Address, entry.Address)) continue;
            // Numbering starts from the base so that suffixes don't pile up: a second, different
            // "Home (2)" becomes "Home (3)", not "Home (2) (2)". The search ends because the index
            // holds finitely many titles.
            const AnsiString base = TitleBase(entry.Title);
            for (int k = 2;; ++k) {
                AnsiString title = base + " (" + std::to_string(k) + ")";
                if (!FindTitle(index, title)) {
                    entry.Title = std::move(title);
                    break;
                }
            }
        }
        // The place is looked up only now, since a renamed title may sort elsewhere than the old
        // one.
        auto at = std::lower_bound(index.begin(), index.end(), entry.Title, TitleLess);
        index.insert(at, std::move(entry));
    }
    list = std::move(index);
}

TEnvAddressList ParseAddressBook(std::string_view bytes) {
    // Cut before decoding, so bytes after the zero have no say in which encoding is chosen.
    if (const std::size_t zero = bytes.find('\0'); zero != std::string_view::npos) bytes = bytes.substr(0, zero);
    const AnsiString text = DecodeBookText(bytes);
    // The lines are views into the local text above, which must stay unchanged while they are
    // read.
    const std::vector<std::string_view> lines = SplitLines(text);
    TEnvAddressList list;
    std::size_t i = 0;
    while (i < lines.size()) {
        if (lines[i].empty()) {
            ++i;
            continue;
        }
        TEnvAddress entry;
        // The first line that isn't empty is the title, and the lines up to the next empty one are
        // the address. A line holding just a space isn't empty, which is how a blank address line
        // written by FormatAddressBook survives.
        entry.Title = CutToCharacters(AnsiString(lines[i++]), MaxAddressTitleLength);
        for (; i < lines.size() && !lines[i].empty(); ++i) {
            if (!entry.Address.empty()) entry.Address += "\r\n";
            entry.Address += lines[i];
        }
        entry.Address = CutToCharacters(entry.Address, MaxAddressLength);
        // The cut can fall just after a line separator or between its CR and LF, so what is left
        // of it at the end is removed.
        while (!entry.Address.empty() && (entry.Address.back() == '\r' || entry.Address.back() == '\n'))
            entry.Address.pop_back();
        // A title with no address lines under it gives no entry.
        if (!entry.Title.empty() && !entry.Address.empty()) list.push_back(std::move(entry));
    }
    NormalizeAddressList(list);
    return list;
}

std::string FormatAddressBook(const TEnvAddressList& list) {
    AnsiString text;
    for (const TEnvAddress& entry : list) {
        if (&entry != &list.front()) text += "\r\n";
        text += entry.Title + "\r\n";
        // Splitting again turns whatever line ends the address has into CR LF, and drops one at
        // its end that would otherwise add a blank line.
        for (std::string_view line : SplitLines(entry.Address)) {
            text += line.empty() ? std::string_view(" ") : line;
            text += "\r\n";
        }
    }
    const WideString wide = Utf8ToWide(text);
    const unsigned codePage = static_cast<unsigned>(GetDefaultAnsiCodePage());
    AnsiString ansi = qrv::FromWide(wide, codePage);
    // Converting to the code page and back shows whether anything was lost: a character replaced
    // on the way makes the two wide texts differ, and the UTF-8 form is written instead.
    if (qrv::ToWide(ansi, codePage) == wide) return ansi;
    return std::string(Utf8Mark) + text;
}

void LoadAddressBook(const AnsiString& fileName, TEnvAddressList& list) {
    if (!FileExists(fileName)) return;
    TMemory bytes;
    // An Exception while reading leaves the caller's list as it was, since entries are added only
    // after the whole file is parsed.
    try {
        bytes.LoadFromFile(fileName);
    } catch (const Exception&) {
        return;
    }
    TEnvAddressList read = ParseAddressBook(
        std::string_view(reinterpret_cast<const char*>(bytes.Data()), static_cast<std::size_t>(bytes.Size())));
    // Only the file's own entries were normalised. Against those already in the list, titles may
    // repeat and the order may break until the caller normalises the whole.
    for (TEnvAddress& entry : read) list.push_back(std::move(entry));
}

void SaveAddressBook(const AnsiString& fileName, const TEnvAddressList& list) {
    const std::string bytes = FormatAddressBook(list);
    TSafeFileStream::WriteFile(fileName, bytes.data(), bytes.size());
}

AnsiString AddressBookFolder() {
    AnsiString folder = Options.Internal.Envelopes.AddrBookFolder;
    // The folder from the options wins; the application folder is used only when that setting is
    // empty.
    if (folder.empty()) folder = GetAppFolder(4) + "Address Books";
    AppendBackslash(folder);
    return folder;
}

AnsiString AddressBookDisplayName(const AnsiString& path) {
    const std::size_t slash = path.find_last_of('/');
    return StripFileExt(slash == AnsiString::npos ? path : path.substr(slash + 1));
}

std::vector<TAddressBookFile> ListAddressBooks() {
    const AnsiString folder = AddressBookFolder();
    std::vector<TAddressBookFile> books;
    if (!FolderExists(folder)) return books;
    TStringList files;
    FindFilesInTree(folder, "*.txt", files, false);
    for (Integer i = 0; i < files.Count(); ++i) books.push_back({AddressBookDisplayName(files.Get(i)), files.Get(i)});
    // Books of the same name in different subfolders compare equal, and the stable sort keeps them
    // in the order they were found.
    std::stable_sort(books.begin(), books.end(), [](const TAddressBookFile& a, const TAddressBookFile& b) {
        return LocaleCompare(a.Name, b.Name, false) < 0;
    });
    return books;
}
