/*
 * Supplies the word breaks for hyphenation, one data object per primary language. The module file
 * is read whole when the manager is first asked for; a language's section is parsed from those
 * bytes on its first request, then its stored settings are loaded, and the object is kept for
 * later calls. Problems with the file are only noted at reading and told when hyphenation asks for
 * a language. SaveAll writes the languages back to a settings store.
 */
#include "language/hyphenation/HyphManager.h"

#include <fstream>
#include <iterator>

#include "document/layout/lines/HyphenationService.h"
#include "foundation/forms/MessageDlg.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/SettingsStorage.h"
#include "foundation/system/FilesAndSystem.h"
#include "foundation/text/CodePages.h"
#include "platform/rtl/Format.h"

namespace {

constexpr Byte NotInstalledMessage = 26;
constexpr Byte LanguageMissingMessage = 27;

// Told once the main window is idle; the optional ones can be switched off.
void QueueOptionalMessage(Byte index, const AnsiString& text) {
    QueueMessageDlg(text, mtInformation, OptionalMessageTable[index].Buttons, index);
}

}  // namespace

// The bytes stay in memory because LangData cuts sections out of them later. The path is kept just
// for a damaged file, whose message names it.
THyphManager::THyphManager(const AnsiString& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fileProblem_ = FileMissing;
        return;
    }
    file_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    usable_ = ReadHyphenationDirectory(file_, directory_);
    if (usable_) return;
    file_.clear();
    fileProblem_ = FileDamaged;
    path_ = path;
}

TLangHyphData& THyphManager::GetLangData(Integer language) { return LangData(language, true); }

void THyphManager::TellFileProblem() {
    if (fileProblem_ == FileMissing) {
        QueueOptionalMessage(NotInstalledMessage, OptionalMessageTable[NotInstalledMessage].Text);
    } else if (fileProblem_ == FileDamaged) {
        QueueMessageDlg(Format("The current Quorvane hyphenation module (\"%s\") is of a wrong version, or is "
                               "corrupted. Please use the setup of Quorvane to re-install the hyphenation module.",
                               path_.c_str()),
                        mtError, mbOK, 255);
    }
    // From here on neither branch above matches, so the problem is told once however many words
    // are hyphenated.
    fileProblem_ = FileTold;
}

TLangHyphData& THyphManager::LangData(Integer language, bool tell) {
    // The file's problem is told when hyphenation first asks for a
    // language, not when the settings are saved.
    if (tell) TellFileProblem();
    // The low ten bits are the primary language, so 0x409 and 0x809 both become 9 and share one
    // object.
    const Integer primary = language & 0x3FF;
    for (const auto& data : languages_)
        if (data->Language == primary) return *data;
    auto data = std::make_unique<TLangHyphData>(primary);
    for (const THyphenationEntry& entry : directory_) {
        if (entry.Language != primary) continue;
        THyphenationSection section;
        if (ReadHyphenationSection(file_, entry, section) && entry.Length > 0) data->Assign(std::move(section));
        break;
    }
    // A language the file holds no words of is told once a run.
    if (tell && usable_ && primary != 0 && !data->HasData)
        QueueOptionalMessage(LanguageMissingMessage,
                             Format(OptionalMessageTable[LanguageMissingMessage].Text,
                                    GetLocaleLanguageName(static_cast<LANGID>(primary | 0x400)).c_str()));
    data->LoadFromStorage(GetOptionsHolder().GetStorage());
    languages_.push_back(std::move(data));
    // The objects are held by pointer, so references handed out earlier stay valid when the vector
    // grows.
    return *languages_.back();
}

void THyphManager::SaveAll(TSettingsStorage& store) {
    TOptionsHolder& holder = GetOptionsHolder();
    const bool all = holder.TransferringAll();
    if (all) {
        // The highest primary language id a settings key can name is 146.
        for (Integer id = 0; id <= 146; ++id) {
            TSettingsStorage& source = holder.GetStorage();
            // In a full transfer, languages not used in this run are loaded first, or the loop
            // below would not write them. Passing false keeps this from raising messages.
            if (source.KeyExists("Hyphenation\\" + std::to_string(id))) LangData(id, false);
        }
    }
    const AnsiString prefix = store.Prefix;
    for (const auto& data : languages_) {
        if (!all && !data->Modified) continue;
        data->SaveToStorage(store);
        // Each language starts from the caller's prefix, whatever saving the one before left
        // there.
        store.Prefix = prefix;
    }
}

THyphManager& GetHyphManager() {
    static THyphManager manager(AppExeFolder() + "Hyphenation.dat");
    return manager;
}

bool HyphenateWord(Integer language, const WideString& word, std::vector<Integer>& breaks) {
    TLangHyphData& data = GetHyphManager().GetLangData(language);
    breaks.clear();
    // Words of the user are enough to hyphenate without a section from the file. Otherwise the
    // answer is false, with breaks already emptied of older positions.
    if (!data.HasData && data.UserWords().empty()) return false;
    breaks = data.Hyphenate(word);
    return true;
}

// Only sets the pointer; the module file is not read until the first call through it.
void InstallHyphenation() { HyphenateWordService = &HyphenateWord; }

void SaveHyphenationSettings(TSettingsStorage& store) { GetHyphManager().SaveAll(store); }
