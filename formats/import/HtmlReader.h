#pragma once
// The HTML reader of the paste: the least of a page that pasted formatted
// text needs. Text with its paragraphs and line breaks, bold, italic and
// underline, links (web, mail and FTP addresses only; other schemes stay
// plain text) and PNG or JPEG pictures named by "img" elements. The page
// is turned into RTF, which the RTF reader reads with its own bounds.
// Scripts, styles, the head and comments are left out.

#include <vector>

#include "platform/rtl/SysTypes.h"

struct THtmlPictureOptions {
    // Web pictures (http, https) are downloaded only when set; "data:"
    // and local files are always read.
    bool Download = false;
    size_t MaxPictureBytes = 32u << 20;
    long TimeoutMs = 20000;
    // At most this many pictures are read from one page.
    Integer MaxPictures = 100;
};

// Pages larger than this are not read.
constexpr size_t MaxHtmlPasteBytes = 64u << 20;

// The page as RTF; empty when it is too large or holds nothing.
AnsiString HtmlToRtf(const AnsiString& html, const AnsiString& baseUrl, const THtmlPictureOptions& options);
// The bytes of the picture that the first " src=" of the page names, or
// empty.
AnsiString FetchHtmlPicture(const AnsiString& html, const AnsiString& baseUrl, const THtmlPictureOptions& options);
// The address ref resolved against base (both absolute or relative web or
// file addresses).
AnsiString ResolveUrl(const AnsiString& base, const AnsiString& ref);
// The bytes an address names ("data:" base64, "file:", an absolute path,
// or http(s) with options.Download); empty on failure.
AnsiString FetchPictureBytes(const AnsiString& url, const THtmlPictureOptions& options);
// The pixel size of PNG or JPEG bytes; false for other bytes.
bool GetRasterSize(const AnsiString& bytes, bool& png, Integer& width, Integer& height);
