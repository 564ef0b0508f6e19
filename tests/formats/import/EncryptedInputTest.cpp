// Opening encrypted documents: the password prompt's answers, the digest
// check and the deciphered input.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "formats/export/encryption/EncryptedOutput.h"
#include "formats/export/encryption/Encrypt.h"
#include "formats/export/SaveBuffer.h"
#include "formats/import/encryption/EncryptedInput.h"
#include "formats/import/OpeningDriver.h"
#include "foundation/settings/Options.h"
#include "platform/rtl/MemoryStream.h"
#include "tests/formats/import/LoadTestSupport.h"

using namespace qrv::test;

namespace {

// Builds the encrypted file in memory: Begin comes before the body and End after it, so that the
// text passes through the encryption. The inner scope destroys output and buffer before the bytes
// are copied, so whatever they still write on destruction is included.
std::vector<Byte> EncryptedFile(const std::string& body, const AnsiString& password) {
    TMemoryStream file;
    {
        TSaveBuffer buffer(file, "test.cod");
        TEncryptedOutput output(buffer);
        output.Begin(password, nullptr);
        buffer.PutText(body);
        output.End();
    }
    return std::vector<Byte>(file.Memory(), file.Memory() + file.Size());
}

const std::string Body = "{\\rtf1\\ansi Secret text}";

// Answers the prompt with the passwords in turn (then cancels) and the
// "Incorrect password" question with retry.
struct TPasswordScript {
    std::deque<AnsiString> Typed;
    bool Retry = true;
    int Prompts = 0;
    int Incorrect = 0;
    TRecordedPrompts Recorded;

    // Both callbacks capture this, so a script must stay where it was built and outlive the
    // opening that uses it; a copy would still count in the original.
    TPasswordScript(std::initializer_list<const char*> typed) : Typed(typed.begin(), typed.end()) {
        Recorded.Prompts.Password = [this](AnsiString& password) {
            // Counted before the queue is looked at, so a prompt that ends in a cancel counts too.
            ++Prompts;
            if (Typed.empty()) return false;
            password = Typed.front();
            Typed.pop_front();
            return true;
        };
        Recorded.Prompts.YesNo = [this](const AnsiString& text, Byte) {
            // Only the wrong-password question is counted, but Retry is the answer to every yes/no
            // question.
            if (text.find("Incorrect password") != AnsiString::npos) ++Incorrect;
            return Retry;
        };
    }
};

struct TOpened {
    bool PasswordProven = false;
    std::string Deciphered;  // the input after its 42 header bytes
};

// Every call writes to the same sandbox path, secret.cod, replacing the file of the call before.
// The preview test depends on that fixed name.
TOpened Open(const std::vector<Byte>& file, TPasswordScript& script) {
    const std::string path = WriteSandboxFile("secret.cod", file);
    TDoc doc{true};
    TDocOpeningOptions options;
    options.FileName = path;
    TOpeningDriver driver(doc, options, script.Recorded.Prompts);
    driver.Run();
    TOpened opened;
    const TLoadInput& input = driver.Context().Input;
    // The document holds an obscured password only if one passed the check, so this stands for
    // success.
    opened.PasswordProven = !doc.ObscuredPassword.empty();
    // Without a proven password, or with nothing after the header, Deciphered stays empty. For the
    // 24-byte Body the fill is 42 + 24 = 66, and the 24 bytes from offset 42 are taken.
    if (opened.PasswordProven && input.BufferFill > EncryptedHeaderSize)
        opened.Deciphered.assign(reinterpret_cast<const char*>(input.Buffer) + EncryptedHeaderSize,
                                 std::size_t(input.BufferFill - EncryptedHeaderSize));
    return opened;
}

}  // namespace

TEST(EncryptedInput, TheRightPasswordOpensTheDocument) {
    TPasswordScript script{"Password1"};
    const TOpened opened = Open(EncryptedFile(Body, "Password1"), script);
    EXPECT_TRUE(opened.PasswordProven);
    EXPECT_EQ(opened.Deciphered, Body);
    EXPECT_EQ(script.Prompts, 1);
    EXPECT_EQ(script.Incorrect, 0);
}

TEST(EncryptedInput, AWrongTypedPasswordAsksAgain) {
    TPasswordScript script{"wrong one", "Password1"};
    const TOpened opened = Open(EncryptedFile(Body, "Password1"), script);
    EXPECT_TRUE(opened.PasswordProven);
    EXPECT_EQ(opened.Deciphered, Body);
    EXPECT_EQ(script.Prompts, 2);
    EXPECT_EQ(script.Incorrect, 1);

    TPasswordScript giveUp{"wrong one"};
    // Answering no ends the opening after the first wrong password, so the prompt is not shown
    // again.
    giveUp.Retry = false;
    EXPECT_FALSE(Open(EncryptedFile(Body, "Password1"), giveUp).PasswordProven);
    EXPECT_EQ(giveUp.Prompts, 1);

    // An empty script cancels the first prompt. No password was tried, so the wrong-password
    // question must not appear.
    TPasswordScript cancel{};
    EXPECT_FALSE(Open(EncryptedFile(Body, "Password1"), cancel).PasswordProven);
    EXPECT_EQ(cancel.Incorrect, 0);
}

TEST(EncryptedInput, ARememberedPasswordThatFailsIsDroppedSilently) {
    Options.LoadSave.ReuseEncPass = 1;
    // SessionPassword is kept in obscured form, so the test has to store it that way for the
    // opening to reveal it.
    SessionPassword = GetEncryptionManager().ObscureString("Session pass");
    {
        TPasswordScript script{"Password1"};
        EXPECT_TRUE(Open(EncryptedFile(Body, "Password1"), script).PasswordProven);
        EXPECT_EQ(script.Prompts, 1);
        EXPECT_EQ(script.Incorrect, 0);
    }
    {
        // The session password fits: no prompt at all.
        TPasswordScript script{};
        // SessionPassword was not set again after the first block: a failed try drops it for that
        // opening only and leaves the global as it was.
        EXPECT_TRUE(Open(EncryptedFile(Body, "Session pass"), script).PasswordProven);
        EXPECT_EQ(script.Prompts, 0);
    }
    // Both are globals; left set, they would let later tests open files without the prompts they
    // count.
    SessionPassword.clear();
    Options.LoadSave.ReuseEncPass = 0;
}

// The password the file dialogs' preview proved opens that file without a
// question; another file still asks, and a kept password that does not fit
// is dropped silently.
TEST(EncryptedInput, ThePreviewsPasswordOpensThePreviewedFileOnly) {
    // This is the path Open writes to, so the files of the first two blocks count as the previewed
    // one. The second block has another password under the same name, so the kept one is tried,
    // fails without a question, and the prompt follows.
    PreviewedFileName = SandboxFile("secret.cod");
    PreviewedPassword = GetEncryptionManager().ObscureString("Previewed pass");
    {
        TPasswordScript script{};
        EXPECT_TRUE(Open(EncryptedFile(Body, "Previewed pass"), script).PasswordProven);
        EXPECT_EQ(script.Prompts, 0);
    }
    {
        TPasswordScript script{"Password1"};
        EXPECT_TRUE(Open(EncryptedFile(Body, "Password1"), script).PasswordProven);
        EXPECT_EQ(script.Prompts, 1);
        EXPECT_EQ(script.Incorrect, 0);
    }
    // The kept password would fit the next file, but the name no longer matches, so it must not be
    // tried and the user is asked.
    PreviewedFileName = SandboxFile("other.cod");
    {
        TPasswordScript script{"Previewed pass"};
        EXPECT_TRUE(Open(EncryptedFile(Body, "Previewed pass"), script).PasswordProven);
        EXPECT_EQ(script.Prompts, 1) << "secret.cod is not the previewed file";
    }
    PreviewedFileName.clear();
    PreviewedPassword.clear();
}

TEST(EncryptedInput, OneFlippedByteMakesEveryPasswordFail) {
    std::vector<Byte> file = EncryptedFile(Body, "Password1");
    // One place in the header, one in the enciphered body (42 + 3 = 45) and the last byte, so
    // damage anywhere along the file is covered. The XOR below changes a single bit.
    for (std::size_t at : {std::size_t(12), std::size_t(EncryptedHeaderSize + 3), file.size() - 1}) {
        SCOPED_TRACE(at);
        std::vector<Byte> damaged = file;
        damaged[at] ^= 0x20;
        // The right password is typed twice and refused twice. Since Retry stays true, only the
        // empty queue at the third prompt, which cancels, ends the loop.
        TPasswordScript script{"Password1", "Password1"};
        script.Retry = true;
        EXPECT_FALSE(Open(damaged, script).PasswordProven);
        EXPECT_EQ(script.Incorrect, 2);
    }
}

TEST(EncryptedInput, LargeDocumentsAreDecipheredAcrossChunks) {
    // The opening "{\rtf1 " is 7 characters and the closing brace 1, so the text expected below
    // starts at 7 and is 8 shorter than the body. Filling stops at the first length of 200000 or
    // more.
    std::string body = "{\\rtf1 ";
    while (body.size() < 200000) body += "All work and no play makes a long document. ";
    body += "}";
    const std::string path = WriteSandboxFile("large.cod", EncryptedFile(body, "Password1"));
    TPasswordScript script{"Password1"};
    TDoc doc{true};
    TDocOpeningOptions options;
    options.FileName = path;
    // Loads the document fully instead of using Open, which sees only what the input buffer holds
    // at the end. ASSERT keeps the text from being compared when loading failed.
    ASSERT_TRUE(doc.Load(options, script.Recorded.Prompts));
    // The RTF reader saw the whole body deciphered, chunk after chunk.
    EXPECT_EQ(MainText(doc), body.substr(7, body.size() - 8));
}
