// HTML pages as the paste takes them (turned into RTF by the HTML reader,
// then read from memory as a pasted fragment) and as a file opened through
// the document load with format detection. Pictures are read from "data:"
// addresses and local files of at most 1 MB. A refusal is a normal
// outcome; a read document must end with a paragraph.
// Seeds: *.htm *.html *.xhtml
// Dictionary: HTML.dict

#include <cstring>

#include "formats/import/HtmlReader.h"
#include "tests/fuzz/DocumentLoadFuzz.h"

namespace qrv::fuzz {

std::vector<Bytes> MakeSeeds() {
    const char* pages[] = {
        "<html><head><title>t</title><style>p{}</style><script>x</script></head><body><h1>Head</h1>"
        "<p>a <b>bold</b> <i>italic</i> <u>under</u> <strong>s</strong> <em>e</em>&amp;&lt;&#8212;&nbsp;&eacute;"
        "<br>line<a href=\"http://example.com/a?b=1\">link</a><a href=\"javascript:x\">no</a>"
        "<a href=\"mailto:a@b.c\">mail</a></p><!-- comment --><div>d<span style=\"font-weight:700\">w</span>"
        "</div><ul><li>one<li>two</ul><table><tr><td>c</td></tr></table>"
        "<img src=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVQI12P4DwABAQEAWk1v8QAAAABJRU5ErkJggg==\">"
        "</body></html>",
        "<p>plain<p>second<pre>  kept\n  spaces</pre><b><i>nested</b></i>",
    };
    std::vector<Bytes> seeds;
    for (const char* page : pages) seeds.emplace_back(page, page + std::strlen(page));
    return seeds;
}

}  // namespace qrv::fuzz

namespace {

void Paste(const AnsiString& page) {
    THtmlPictureOptions pictures;
    pictures.MaxPictureBytes = 1 << 20;
    const AnsiString rtf = HtmlToRtf(page, AnsiString(), pictures);
    if (rtf.empty()) return;
    TDoc doc(true);
    AnsiString message;
    const TLoadPrompts prompts = SilentLoadPrompts(message);
    TDocOpeningOptions options;
    options.Source = dsMemory;
    options.Format = fiRtf;
    options.Data = reinterpret_cast<const Byte*>(rtf.data());
    options.DataSize = static_cast<Cardinal>(rtf.size());
    options.Fragment = true;
    if (doc.Load(options, prompts) && doc.ParCount() == 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 20) return 0;
    const AnsiString page(reinterpret_cast<const char*>(data), size);
    // Sets the managers the paste's load uses too.
    qrv::fuzz::LoadDocumentFile(data, size, "input.htm", fiDetect);
    Paste(page);
    return 0;
}
