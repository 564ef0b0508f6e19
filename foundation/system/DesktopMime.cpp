#include "foundation/system/DesktopMime.h"

#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "platform/sys/Processes.h"
#include "platform/sys/SpecialFolders.h"

namespace {

struct TExtensionType {
    const char* Extension;
    const char* MediaType;
};
constexpr TExtensionType ExtensionTypes[] = {
    {".rtf", "application/rtf"},
    {".doc", "application/msword"},
    {".dot", "application/msword-template"},
    {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {".odt", "application/vnd.oasis.opendocument.text"},
    {".txt", "text/plain"},
    {".wri", "application/x-mswrite"},
    {".cod", "application/x-quorvane-encrypted"},
    {".qdpr", "application/x-quorvane-project"},
};

constexpr const char* DefaultsSection = "[Default Applications]";

// The desktop entries of a "a.desktop;b.desktop;" value without ours;
// found tells whether ours was there.
AnsiString WithoutOwnEntry(const AnsiString& value, bool& found) {
    AnsiString kept;
    found = false;
    size_t start = 0;
    while (start <= value.size()) {
        size_t end = value.find(';', start);
        if (end == AnsiString::npos) end = value.size();
        const AnsiString entry = value.substr(start, end - start);
        if (entry == DesktopEntryId) {
            found = true;
        } else if (!entry.empty()) {
            kept += entry + ";";
        }
        start = end + 1;
    }
    return kept;
}

}  // namespace

AnsiString MediaTypeOfExtension(const AnsiString& extension) {
    for (const TExtensionType& t : ExtensionTypes)
        if (extension == t.Extension) return t.MediaType;
    return AnsiString();
}

bool SetDesktopDefault(const AnsiString& mediaType) {
    if (mediaType.empty()) return false;
    return RunProgramAndWait({"xdg-mime", "default", DesktopEntryId, mediaType}, DesktopToolEnvironment()) == 0;
}

void RemoveDesktopDefault(const AnsiString& mediaType) {
    const AnsiString fileName = GetUserConfigFolder() + "/mimeapps.list";
    if (mediaType.empty() || !FileExists(fileName)) return;
    TStringList lines;
    try {
        lines.LoadFromFile(fileName);
    } catch (const Exception&) {
        return;
    }
    const AnsiString prefix = mediaType + "=";
    bool inDefaults = false, changed = false;
    for (Integer i = 0; i < lines.Count(); ++i) {
        const AnsiString line = lines[i];
        if (!line.empty() && line[0] == '[') {
            inDefaults = line == DefaultsSection;
            continue;
        }
        if (!inDefaults || line.compare(0, prefix.size(), prefix) != 0) continue;
        bool found = false;
        const AnsiString kept = WithoutOwnEntry(line.substr(prefix.size()), found);
        if (!found) continue;
        changed = true;
        if (kept.empty()) {
            lines.Delete(i--);
        } else {
            lines.Put(i, prefix + kept);
        }
    }
    if (!changed) return;
    try {
        lines.SaveToFile(fileName);
    } catch (const Exception&) {
    }
}
