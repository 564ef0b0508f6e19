/*
 * Adds a document to the desktop's XBEL list by editing the file as plain text, without an XML
 * parser. AddToRecentDocuments loads the list or starts from EmptyList, removes the document's
 * older entry, inserts a new one before the closing tag and replaces the file by a rename. The
 * percent-encoded URI from FileUri is the key that ties the old entry to the new one, so both
 * steps must use the same string.
 */
#include "platform/sys/RecentDocuments.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/sys/SpecialFolders.h"

namespace {

constexpr const char* EmptyList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\"\n"
    "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
    "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
    ">\n"
    "</xbel>\n";

// file:// and the path with every byte but the unreserved ones and "/"
// percent-encoded (so the text needs no further escaping in XML).
AnsiString FileUri(const AnsiString& path) {
    static const char* hex = "0123456789ABCDEF";
    AnsiString uri = "file://";
    // The bytes are taken as unsigned because isalnum is undefined for negative values and the
    // shift below must give an index of 0 to 15. A space (0x20) becomes "%20", and each byte of a
    // UTF-8 sequence is encoded by itself.
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

AnsiString MimeType(const AnsiString& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder name: "/a.b/readme" has its dot at 2 and its
    // slash at 4, so the extension is empty and the generic type results.
    AnsiString ext = dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash) ? "" : path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const struct {
        const char* Ext;
        const char* Type;
    } types[] = {
        {"rtf", "application/rtf"},
        {"doc", "application/msword"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"odt", "application/vnd.oasis.opendocument.text"},
        {"txt", "text/plain"},
        {"htm", "text/html"},
        {"html", "text/html"},
        {"epub", "application/epub+zip"},
    };
    for (const auto& t : types)
        if (ext == t.Ext) return t.Type;
    return "application/octet-stream";
}

AnsiString UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Drops the bookmark element whose href is the uri, if there is one.
void RemoveBookmark(AnsiString& list, const AnsiString& uri) {
    // The closing quote is part of the search text, so the entry of "/a/b.txt" is not taken for
    // that of "/a/b".
    const AnsiString opening = "<bookmark href=\"" + uri + "\"";
    const std::size_t start = list.find(opening);
    if (start == AnsiString::npos) return;
    const std::size_t close = list.find("</bookmark>", start);
    if (close == AnsiString::npos) return;
    // 11 is the length of "</bookmark>". The line break after it and the spaces before the element
    // go too, so repeated replacements leave no blank lines behind.
    std::size_t end = close + 11;
    if (end < list.size() && list[end] == '\n') ++end;
    std::size_t lineStart = start;
    while (lineStart > 0 && list[lineStart - 1] == ' ') --lineStart;
    list.erase(lineStart, end - lineStart);
}

}  // namespace

AnsiString RecentDocumentsFile() { return GetUserDataFolder() + "/recently-used.xbel"; }

bool AddToRecentDocuments(const AnsiString& path) {
    if (path.empty() || path[0] != '/') return false;
    const AnsiString file = RecentDocumentsFile();
    AnsiString list;
    // When the file cannot be opened the list stays empty and the test below replaces it with
    // EmptyList.
    if (std::ifstream in(file, std::ios::binary); in) {
        std::ostringstream text;
        text << in.rdbuf();
        list = text.str();
    }
    // A list that is not one (or was cut short) is started afresh.
    if (list.find("<xbel") == AnsiString::npos || list.rfind("</xbel>") == AnsiString::npos) list = EmptyList;
    const AnsiString uri = FileUri(path);
    const AnsiString stamp = UtcStamp();
    // The removal must come before the search for the closing tag, since erasing text shifts the
    // offsets after it.
    RemoveBookmark(list, uri);
    const std::size_t end = list.rfind("</xbel>");
    const AnsiString entry = "  <bookmark href=\"" + uri + "\" added=\"" + stamp + "\" modified=\"" + stamp +
                             "\" visited=\"" + stamp +
                             "\">\n"
                             "    <info>\n"
                             "      <metadata owner=\"http://freedesktop.org\">\n"
                             "        <mime:mime-type type=\"" +
                             MimeType(path) +
                             "\"/>\n"
                             "        <bookmark:applications>\n"
                             "          <bookmark:application name=\"zqv\" exec=\"&apos;zqv %u&apos;\" modified=\"" +
                             stamp +
                             "\" count=\"1\"/>\n"
                             "        </bookmark:applications>\n"
                             "      </metadata>\n"
                             "    </info>\n"
                             "  </bookmark>\n";
    list.insert(end, entry);

    ForceDirectories(GetUserDataFolder());
    // The process id keeps two running instances from writing to the same temporary file.
    const AnsiString temporary = file + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << list;
        // Closing flushes the buffered text, so a write error such as a full disk shows in the
        // stream state before the rename.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
