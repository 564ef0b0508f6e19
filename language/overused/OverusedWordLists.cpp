/*
 * Keeps one set of word lists per primary language and reads the built-in ones on threads. Find
 * gives the language's data, unpacking the custom data on first use, and StartReading begins the
 * reading of new data. Two futures follow a reading: the one in reading_ is ready once the lists
 * can be used, the one in threads_ once the cache work has ended too. Get waits for the first;
 * Store, Reset and the destructor wait for both.
 */
#include "language/overused/OverusedWordLists.h"

#include <algorithm>
#include <chrono>

#include "foundation/settings/OptionsHolder.h"
#include "foundation/system/AppDataFolders.h"
#include "platform/rtl/StringList.h"
#include "platform/text/Locale.h"

namespace {

// Gives at least one item: an empty line is one empty item, and "a,,b" is three. Blanks are kept.
std::vector<AnsiString> SplitListLine(const AnsiString& line) {
    std::vector<AnsiString> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        items.push_back(line.substr(start, comma == AnsiString::npos ? AnsiString::npos : comma - start));
        if (comma == AnsiString::npos) return items;
        start = comma + 1;
    }
}

}  // namespace

TOverusedWordLists& GetOverusedWordLists() {
    static TOverusedWordLists lists;
    return lists;
}

TOverusedWordLists::TOverusedWordLists() { qrv::LocaleCompareWide(qrv::GetComparisonLocale(), u"a", u"b", false); }

TOverusedWordLists::~TOverusedWordLists() { WaitForAll(); }

TOverusedWords_LangData& TOverusedWordLists::Find(Integer language) {
    // The low ten bits are the primary language: 0x0409 and 0x0809 both give 0x009 and share one
    // data.
    const Integer primary = language & 0x3FF;
    if (!unpacked_) {
        unpacked_ = true;
        list_ = UnpackOverusedWordsCustomData(GetOptionsHolder().LangCustomData);
        for (const auto& data : list_) StartReading(*data);
    }
    for (const auto& data : list_)
        if (data->Language == primary) return *data;
    // The data is held by pointer, so references given out and those in running threads survive
    // the growth of list_.
    list_.push_back(std::make_unique<TOverusedWords_LangData>(primary));
    StartReading(*list_.back());
    return *list_.back();
}

void TOverusedWordLists::StartReading(TOverusedWords_LangData& data) {
    auto read = std::make_shared<std::promise<void>>();
    reading_[&data] = read->get_future();
    // The folder is looked up here: its lookup is not made for threads.
    // The lists are handed over once read; packing and writing their cache
    // (and waiting for the disk) follow on the thread.
    threads_.push_back(std::async(std::launch::async, [&data, read, folder = GetAppFolder(3)] {
        bool handedOver = false;
        try {
            LoadOverusedWordsLangLists(data, folder, [&] {
                // Set before the promise is, because a promise already fulfilled would throw on
                // set_exception.
                handedOver = true;
                read->set_value();
            });
        } catch (...) {
            // A failure of the reading goes to whoever waits for the lists;
            // one of the cache's writing only costs the cache.
            if (!handedOver) read->set_exception(std::current_exception());
        }
    }));
}

TOverusedWords_LangData& TOverusedWordLists::Get(Integer language) {
    TOverusedWords_LangData& data = Find(language);
    if (const auto it = reading_.find(&data); it != reading_.end()) {
        // A future can be read once, so it leaves the map before get, which may throw. A failure
        // is thus thrown to one caller; later calls return the data as it stands.
        std::future<void> reading = std::move(it->second);
        reading_.erase(it);
        reading.get();
    }
    return data;
}

void TOverusedWordLists::StartLoading(Integer language) { Find(language); }

bool TOverusedWordLists::IsRead(Integer language) {
    const auto it = reading_.find(&Find(language));
    // No entry means an earlier call has already waited. A failed reading counts as ready, and Get
    // then throws.
    return it == reading_.end() || it->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void TOverusedWordLists::WaitForAll() {
    // Uses wait, not get, so a failed reading throws nothing here, which the destructor relies on.
    for (auto& [data, reading] : reading_) reading.wait();
    reading_.clear();
    for (std::future<void>& thread : threads_) thread.wait();
    threads_.clear();
}

void TOverusedWordLists::Store() {
    WaitForAll();
    GetOptionsHolder().LangCustomData = PackOverusedWordsCustomData(list_);
}

void TOverusedWordLists::Reset() {
    WaitForAll();
    // Ends the references that Get gave out, and drops edits not yet stored.
    list_.clear();
    unpacked_ = false;
}

bool IsOverusedWordLineValid(const AnsiString& line, bool pairs) {
    if (line.empty() || line.back() == ',') return false;
    const std::vector<AnsiString> items = SplitListLine(line);
    if (std::any_of(items.begin(), items.end(), [](const AnsiString& item) {
            return item.find_first_not_of(' ') == AnsiString::npos;
        }))
        return false;
    return pairs ? items.size() == 2 : items.size() >= 2;
}

void CleanOverusedWordLines(TStringList& lines) {
    // From the end, so that a deletion does not shift the lines still to come. " big , ,very
    // large" becomes "big,very large"; "big," is left with one item and goes.
    for (Integer i = lines.Count() - 1; i >= 0; --i) {
        AnsiString kept;
        Integer count = 0;
        for (AnsiString item : SplitListLine(lines.Strings(i))) {
            // A word keeps its inner blanks; those around the commas go.
            const std::size_t first = item.find_first_not_of(' ');
            if (first == AnsiString::npos) continue;
            item = item.substr(first, item.find_last_not_of(' ') - first + 1);
            kept += (count++ == 0 ? "" : ",") + item;
        }
        if (count < 2) lines.Delete(i);
        else lines.Put(i, kept);
    }
}
