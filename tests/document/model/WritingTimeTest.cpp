// A document's writing time: pauses, what the status bar shows of it, and
// its record kept per file in the settings.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "document/model/WritingTime.h"
#include "foundation/settings/PackedDocLists.h"

namespace {

// The argument is an absolute millisecond stamp and the gap is taken from the previous call, so
// the total runs 1000, then +30000 = 31000, then +1000 = 32000. The limit of 30 s is inclusive.
TEST(WritingTime, APauseOfMoreThanThirtySecondsCountsOneSecond) {
    TWritingTime time;
    time.AddKeystroke(1000);  // the first keystroke: 1 s
    EXPECT_EQ(time.Milliseconds, 1000);
    time.AddKeystroke(31000);  // exactly 30 s later: 30 s
    EXPECT_EQ(time.Milliseconds, 31000);
    time.AddKeystroke(62000);  // 31 s later: 1 s
    EXPECT_EQ(time.Milliseconds, 32000);
    // A gap of 400 ms is added as it is: 32400 ms, which is 32 whole seconds. Rounded up to a full
    // second it would give 33.
    time.AddKeystroke(62400);
    EXPECT_EQ(time.Seconds(), 32);
}

TEST(WritingTime, TheStatusBarShowsTheTimeAndFromFifteenSecondsTheSpeed) {
    struct TCase {
        double Milliseconds;
        // The speed is characters per minute: 40 in 15 s give 160, and 3723 in 3723 s give 60. One
        // character in 100 hours rounds to 0 but still shows a text.
        Integer Typed;
        const char* Time;
        const char* Speed;
    } cases[] = {
        {0, 0, "00:00:00", ""},
        {14999, 40, "00:00:14", ""},  // too soon for a speed
        {15000, 40, "00:00:15", "160 chars/min"},
        {60000, 0, "00:01:00", ""},   // no characters typed
        {3723000, 3723, "01:02:03", "60 chars/min"},
        {360000000, 1, "100:00:00", "0 chars/min"},
    };
    for (const TCase& c : cases) {
        TWritingTime time;
        time.Milliseconds = c.Milliseconds;
        time.TypedChars = c.Typed;
        EXPECT_EQ(time.TimeText(), c.Time) << c.Milliseconds;
        EXPECT_EQ(time.SpeedText(), c.Speed) << c.Milliseconds;
    }
}

TEST(WritingTime, TheRecordKeptPerFileHoldsSecondsCharactersAndTheDay) {
    std::vector<TWritingDataEntry> kept;
    TWritingTime time;
    // The 499 ms beyond 90 s do not survive in the record, which holds whole seconds.
    time.Milliseconds = 90499;
    time.TypedChars = 321;
    time.Store("/docs/b.rtf", kept, 20000);
    time.Store("/docs/a.rtf", kept, 20001);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].Path, "/docs/a.rtf") << "the list is sorted by path";
    // The record is read as three Cardinals in a row: seconds, typed characters, day.
    Cardinal fields[3];
    std::memcpy(fields, kept[1].Record.data(), sizeof fields);
    EXPECT_EQ(fields[0], 90u);
    EXPECT_EQ(fields[1], 321u);
    EXPECT_EQ(fields[2], 20000u);
    EXPECT_EQ(kept[1].LastUsedDay(), 20000) << "what the settings prune by";

    time.Milliseconds = 120000;
    time.Store("/docs/b.rtf", kept, 20002);
    EXPECT_EQ(kept.size(), 2u) << "a file keeps one record";

    TWritingTime loaded;
    // A stale stamp is planted to show that Load clears it.
    loaded.LastKeystroke = 5;
    ASSERT_TRUE(loaded.Load("/docs/b.rtf", kept));
    EXPECT_EQ(loaded.Milliseconds, 120000);
    EXPECT_EQ(loaded.TypedChars, 321);
    EXPECT_EQ(loaded.LastKeystroke, 0u) << "the next keystroke counts one second";
    EXPECT_FALSE(TWritingTime().Load("/docs/c.rtf", kept));

    // Forget needs no object; it drops the entry with this path and leaves the other file's
    // record.
    TWritingTime::Forget("/docs/a.rtf", kept);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].Path, "/docs/b.rtf");
}

}  // namespace
