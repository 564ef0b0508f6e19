/*
 * Loads byte strings through ReadText into an empty document and compares the main story with one
 * expected code string per paragraph, as CodesOfPar gives it. Fixed cases pin down breaks, control
 * bytes, UTF-8 and UTF-16; further tests cover skipped text and a stream that throws. Random texts
 * are then checked against a small model of the same rules written out in the test. Inputs go into
 * a memory stream, which is rewound before the read.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Par.h"
#include "formats/import/TextReader.h"
#include "foundation/forms/MessageDlg.h"
#include "platform/gui/TestHooks.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/text/Locale.h"
#include "tests/formats/export/TextTestSupport.h"

using qrv::test::CodesOfPar;

namespace {

std::vector<std::string> ReadAll(const std::string& bytes, bool utf16 = false) {
    TDoc doc(true);
    TMemoryStream input;
    input.Write(bytes.data(), Integer(bytes.size()));
    input.SetPosition(0);
    TTextReadOptions options;
    options.Utf16 = utf16;
    // EXPECT rather than ASSERT: the ASSERT macros return without a value, which a function
    // returning the paragraphs cannot do.
    EXPECT_TRUE(ReadText(doc, input, options));
    std::vector<std::string> pars;
    for (Integer p = 0; p < doc.StoryCounts[stMain]; ++p) pars.push_back(CodesOfPar(doc, p));
    return pars;
}

using TPars = std::vector<std::string>;

TEST(TextReaderTest, RulesOfPlainText) {
    struct TCase {
        const char* Name;
        std::string Input;
        TPars Expected;  // code arrays; the last paragraph has no mark yet
    };
    // Break bytes pair up whatever their order: CR LF CR LF is two pairs and so two breaks, LF LF
    // only one. Inputs with zero bytes state their length, since a plain literal would stop at the
    // first zero. The literal before "b" is split because b would otherwise be read as a hex digit
    // of \x1b.
    const std::vector<TCase> cases = {
        {"CR LF CR LF keeps the blank line", std::string("a\r\n\r\nb"), {"a\x02", "\x02", "b"}},
        {"LF LF is one break", "a\n\nb", {"a\x02", "b"}},
        {"CR CR is one break", "a\r\rb", {"a\x02", "b"}},
        {"LF CR is one break", "a\n\rb", {"a\x02", "b"}},
        {"a final break opens an empty paragraph", "a\r\n", {"a\x02", ""}},
        {"a zero byte ends the text", std::string("a\0b\r\nc", 6), {"a"}},
        {"table bytes become model characters",
         "\t\x0b\x0c\x0f\x10\x1f\x96\x97\xa0",
         {"\x09\x07\x08\x06\x0c\x0f\x0e\x0d\x0b"}},
        {"other control bytes are left out", "a\x01\x1b" "b", {"ab"}},
        {"letters of the code page stay bytes", "caf\xe9", {"caf\xe9"}},
        {"UTF-16 bytes read as 8-bit text stop at the first zero", std::string("h\0i\0", 4), {"h"}},
        {"nothing at all", "", {""}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ReadAll(c.Input), c.Expected);
    }
}

// UTF-8 text (the system's own) reads as its characters: those of the
// system code page as its bytes, so that "Café" in UTF-8 reads as "Café" in
// Windows-1252 does; any other 8-bit text as before.
TEST(TextReaderTest, Utf8TextReadsAsItsCharacters) {
    // The expected bytes, such as 0xE9 for é and 0x80 for the euro sign, hold only under this code
    // page.
    ASSERT_EQ(GetDefaultAnsiCodePage(), 1252);
    const std::string bom = "\xEF\xBB\xBF";
    const std::string ascii(100000, 'a');
    struct TCase {
        const char* Name;
        std::string Input;
        TPars Expected;
        std::u16string Text;  // of the first paragraph, when not empty
    };
    // Code 0x11 stands for a character kept as UTF-16, so alpha gives 0x11 but the euro sign its
    // byte 0x80. In the chunk case 0xC3 lies at offset 65535 and 0xA9 at 65536. One bad sequence
    // decides for the whole text: after the lone 0xE9, the valid pair 0xC3 0xA9 stays two bytes as
    // well.
    const std::vector<TCase> cases = {
        {"a byte-order mark makes UTF-8", bom + "Caf\xC3\xA9", {"Caf\xE9"}, u"Caf\xE9"},
        {"the mark alone is skipped", bom + "abc", {"abc"}, u"abc"},
        {"valid UTF-8 without a mark", "Caf\xC3\xA9\r\nna\xC3\xAFve", {"Caf\xE9\x02", "na\xEFve"}, u"Caf\xE9"},
        {"characters beyond the code page are UTF-16 characters", "\xCE\xB1\xE2\x82\xAC", {"\x11\x80"}, u"\x3B1\x20AC"},
        {"dashes and the no-break space are model characters", "a\xE2\x80\x93\xE2\x80\x94\xC2\xA0", {"a\x0e\x0d\x0b"}, u""},
        {"a four-byte character is a surrogate pair", "\xF0\x9F\x98\x80", {"\x11\x11"}, u"\xD83D\xDE00"},
        {"a sequence across the reader's chunks", std::string(65535, 'a') + "\xC3\xA9", {std::string(65535, 'a') + "\xE9"}, u""},
        {"a character only after the first chunk", ascii + "\xC3\xA9", {ascii + "\xE9"}, u""},
        {"an invalid byte keeps 8-bit text", "Caf\xE9 \xC3\xA9", {"Caf\xE9 \xC3\xA9"}, u""},
        {"a cut last sequence keeps 8-bit text", "Caf\xC3", {"Caf\xC3"}, u""},
        {"an overlong form keeps 8-bit text", "\xC0\xAF\xC3\xA9", {"\xC0\xAF\xC3\xA9"}, u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc doc(true);
        TMemoryStream input;
        input.Write(c.Input.data(), Integer(c.Input.size()));
        input.SetPosition(0);
        ASSERT_TRUE(ReadText(doc, input, TTextReadOptions{}));
        TPars pars;
        for (Integer p = 0; p < doc.StoryCounts[stMain]; ++p) pars.push_back(CodesOfPar(doc, p));
        EXPECT_EQ(pars, c.Expected);
        if (!c.Text.empty()) {
            // The length counts UTF-16 units, so the surrogate pair asks for two, matching its two
            // 0x11 codes.
            EXPECT_EQ(doc.GetTextW(TTextPart{0, 0, Integer(c.Text.size())}, 0), c.Text);
        }
    }
}

TEST(TextReaderTest, Utf16InputMakesUtf16Characters) {
    const std::u16string text = u"h\x3b1\t\r\nz";
    std::string bytes;
    // Low byte first: 0x03B1 is stored as 0xB1, 0x03.
    for (char16_t ch : text) bytes += {char(ch & 0xFF), char(ch >> 8)};
    bytes += 'x';  // an odd trailing byte is no unit
    TDoc doc(true);
    TMemoryStream input;
    input.Write(bytes.data(), Integer(bytes.size()));
    input.SetPosition(0);
    TTextReadOptions options;
    options.Utf16 = true;
    ASSERT_TRUE(ReadText(doc, input, options));
    ASSERT_EQ(doc.StoryCounts[stMain], 2);
    // In UTF-16 input even the plain letter h becomes code 0x11, while the tab keeps its own code
    // and CR LF still makes one break.
    EXPECT_EQ(CodesOfPar(doc, 0), "\x11\x11\x09\x02");
    EXPECT_EQ(CodesOfPar(doc, 1), "\x11");
    EXPECT_EQ(doc.GetTextW(TTextPart{0, 0, 2}, 0), u"h\x3b1");
}

TEST(TextReaderTest, SkippedTextReadsNothing) {
    TDoc doc(true);
    TMemoryStream input;
    input.Write("abc", 3);
    input.SetPosition(0);
    TTextReadOptions options;
    options.SkipText = true;
    EXPECT_TRUE(ReadText(doc, input, options));
    // The stream does hold text, so the single empty paragraph comes from the option, and skipping
    // counts as success.
    EXPECT_EQ(doc.StoryCounts[stMain], 1);
    EXPECT_EQ(doc.Par(0)->Codes.Size(), 0);
}

TEST(TextReaderTest, ReadErrorOfAFileIsReported) {
    class TFailingStream : public TMemoryStream {
    public:
        Integer Read(void*, Integer) override { throw EReadError("broken.txt", 5); }
    } input;
    TDoc doc(true);
    TTextReadOptions options;
    options.FileName = "broken.txt";
    // Answers the message that reports the error; that the answer is gone afterwards shows the
    // message came up.
    QueueModalAnswer(1);
    EXPECT_FALSE(ReadText(doc, input, options));
    EXPECT_FALSE(HasModalAnswer());
}

// Random texts of breaks, table bytes, control bytes and letters, long
// enough to cross the reader's chunks, against a plain model of the rules.
TEST(TextReaderTest, RandomTextsMatchAModel) {
    // No zero byte here, as it would end the text early. Among thousands of random bytes some high
    // ones fall outside valid UTF-8, so the text is read as 8-bit, as the model assumes.
    const std::string alphabet = "ab \r\n\t\x01\x96\xa0\xe9";
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        std::string input;
        const std::size_t size = seed % 3 == 0 ? 200000 : 3000;
        for (std::size_t i = 0; i < size; ++i) input += alphabet[random() % alphabet.size()];
        // Starts with one empty paragraph, so empty text or a final break leaves an empty last
        // one, as in the reader.
        TPars model(1);
        for (std::size_t i = 0; i < input.size(); ++i) {
            const Byte b = Byte(input[i]);
            if (b == 13 || b == 10) {
                model.back() += '\x02';
                model.emplace_back();
                // Takes the second byte of a pair: LF CR CR is one pair and a single CR, two
                // breaks.
                if (i + 1 < input.size() && (input[i + 1] == '\r' || input[i + 1] == '\n')) ++i;
            } else if (TextCharCode(b) != 0) {
                // The codes come from TextCharCode itself, so this test does not check their
                // values; the table bytes case above does. Bytes below 32 without a code match no
                // branch and are dropped.
                model.back() += char(TextCharCode(b));
            } else if (b >= 32) {
                model.back() += char(b);
            }
        }
        const TPars read = ReadAll(input);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the
        // model's size.
        ASSERT_EQ(read.size(), model.size()) << "seed " << seed;
        for (std::size_t p = 0; p < model.size(); ++p) ASSERT_EQ(read[p], model[p]) << "seed " << seed << " par " << p;
    }
}

}  // namespace
