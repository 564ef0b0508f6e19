#include "formats/export/XML.h"

#include <algorithm>
#include <cstring>

#include "foundation/system/AppDataFolders.h"
#include "foundation/system/Memory.h"
#include "platform/rtl/Format.h"
#include "platform/sys/Files.h"
#include "platform/text/CodePage.h"

bool XmlTrimText = false;
bool XmlLineBreaks = false;
bool XmlTextNodes = false;
bool XmlOdtMode = false;

std::unique_ptr<TStringList> XmlAttrNames;
std::unique_ptr<TWideStringList> XmlAttrValues;

namespace {

TXML* MakeNilNode() {
    // Deliberately never freed: queries hand it out until the very end.
    auto* node = new TXML();
    node->Link = node;
    return node;
}

constexpr const char* TextNodeTag = "content:zqv";
constexpr std::size_t MaxDepth = 4096;

bool IsNil(const TXML* node) { return node == XmlNilNode; }

void EnsurePools() {
    if (!XmlAttrNames || !XmlAttrValues) CreateXmlPools();
}

// --- Writing ---

void Append(TMemory& out, const char* text) { out.AppendData(text, static_cast<Integer>(std::strlen(text))); }

void AppendEscaped(TMemory& out, const WideString& text, bool attribute) {
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c >= 128) {
            std::size_t end = i;
            while (end < text.size() && text[end] >= 128) ++end;
            AnsiString bytes;
            qrv::EncodeUtf8(std::u16string_view(text).substr(i, end - i), bytes);
            out.AppendString(bytes);
            i = end;
            continue;
        }
        switch (c) {
            case '&': Append(out, "&amp;"); break;
            case '<': Append(out, "&lt;"); break;
            case '>': Append(out, "&gt;"); break;
            case '"': Append(out, attribute ? "&quot;" : "\""); break;
            case '\'': Append(out, attribute ? "&apos;" : "'"); break;
            default: out.AppendByte(static_cast<Byte>(c));
        }
        ++i;
    }
}

void WriteNode(TMemory& out, const TXML& node, const TXML& root) {
    if (XmlLineBreaks) Append(out, "\r\n");
    if (node.IsComment) {
        Append(out, "<!-- ");
        out.AppendString(node.Tag);
        Append(out, "=");
        out.AppendString(qrv::FromWide(node.Text, CP_ACP));
        Append(out, " -->");
        return;
    }
    Append(out, "<");
    out.AppendString(node.Tag);
    if (node.FirstAttr >= 0 && XmlAttrNames && XmlAttrValues) {
        const Integer last = std::min(node.LastAttr, std::min(XmlAttrNames->Count(), XmlAttrValues->Count()) - 1);
        for (Integer i = node.FirstAttr; i <= last; ++i) {
            Append(out, " ");
            out.AppendString(XmlAttrNames->Strings(i));
            Append(out, "=\"");
            AppendEscaped(out, XmlAttrValues->Get(i), true);
            Append(out, "\"");
        }
    }
    if (root.Preserve && !node.Text.empty() && (node.Text.front() == u' ' || node.Text.back() == u' ')) {
        Append(out, " xml:space=\"preserve\"");
    }
    if (node.Text.empty() && node.Count() == 0) {
        Append(out, "/>");
        return;
    }
    Append(out, ">");
    AppendEscaped(out, node.Text, false);
    for (Integer i = 0; i < node.Count(); ++i) WriteNode(out, *node.Child(i), root);
    if (node.Count() > 0 && XmlLineBreaks) Append(out, "\r\n");
    Append(out, "</");
    out.AppendString(node.Tag);
    Append(out, ">");
}

// --- Parsing ---

bool IsSpace(Byte c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool StartsWith(const AnsiString& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// Whether text in an element of this name keeps its spaces in the
// OpenDocument vocabulary.
bool IsOdtTextElement(const AnsiString& name) {
    return name == "text:a" || name == "text:h" || name == "text:p" || name == "text:span" ||
           name == "text:bookmark" || name == "number:text" || StartsWith(name, "text:bookmark-e") ||
           StartsWith(name, "text:bookmark-s") || (name.size() >= 14 && StartsWith(name, "text:ref-poin"));
}

void TrimSpaces(WideString& text) {
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == WideString::npos) {
        text.clear();
        return;
    }
    const std::size_t last = text.find_last_not_of(u' ');
    text = text.substr(first, last - first + 1);
}

void AppendCodePoint(WideString& text, LongWord code) {
    if (code < 0x10000) {
        text.push_back(static_cast<char16_t>(code));
    } else {
        code -= 0x10000;
        text.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
        text.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    }
}

Integer PoolCount() { return XmlAttrNames ? XmlAttrNames->Count() : 0; }

// Drops the pooled attributes from index mark on (those of nodes freed).
void TruncatePools(Integer mark) {
    for (Integer i = PoolCount() - 1; i >= mark; --i) {
        XmlAttrNames->Delete(i);
        XmlAttrValues->Delete(i);
    }
}

class TParser {
public:
    TParser(const Byte* text, const AnsiString& fileName) : text_(text), fileName_(fileName) {}

    // Hands each child of the root's first child named parentTag to read
    // as soon as it is complete, and drops it then instead of keeping it.
    void StreamChildrenOf(const AnsiString& parentTag, const TXmlElementReader& read) {
        streamParent_ = &parentTag;
        read_ = &read;
    }

    std::unique_ptr<TXML> ParseDocument() {
        while (text_[pos_] != 0) {
            std::unique_ptr<TXML> node = ParseItem();
            if (node) return node;
        }
        return nullptr;
    }

private:
    [[noreturn]] void Fail(const AnsiString& what, std::size_t at) const {
        Integer line = 1;
        Integer column = 1;
        for (std::size_t i = 0; i < at && text_[i] != 0; ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw EXmlError(Format("Malformed XML in \"%s\": %s at line %d, column %d.", fileName_, what, line, column));
    }

    Byte Peek(std::size_t ahead = 0) const {
        // The text ends in zero bytes; never look past the first of them.
        for (std::size_t i = 0; i < ahead; ++i) {
            if (text_[pos_ + i] == 0) return 0;
        }
        return text_[pos_ + ahead];
    }

    void SkipPast(Byte c) {
        while (text_[pos_] != 0 && text_[pos_] != c) ++pos_;
        if (text_[pos_] == c) ++pos_;
    }

    AnsiString ReadName() {
        const std::size_t start = pos_;
        while (true) {
            const Byte c = text_[pos_];
            if (c == 0 || IsSpace(c) || c == '/' || c == '>') break;
            ++pos_;
        }
        return AnsiString(reinterpret_cast<const char*>(text_ + start), pos_ - start);
    }

    // Skips a declaration, processing instruction or CDATA section up to
    // its matching ">".
    void SkipDeclaration() {
        Integer depth = 1;
        while (text_[pos_] != 0 && depth > 0) {
            if (text_[pos_] == '<') ++depth;
            else if (text_[pos_] == '>') --depth;
            ++pos_;
        }
    }

    void ParseComment(TXML* parent) {
        const std::size_t start = pos_;
        while (text_[pos_] != 0 && !(text_[pos_] == '-' && Peek(1) == '-' && Peek(2) == '>')) ++pos_;
        AnsiString body(reinterpret_cast<const char*>(text_ + start), pos_ - start);
        if (text_[pos_] != 0) pos_ += 3;
        if (parent == nullptr || body.size() < 5 || body.compare(1, 4, "zqv:") != 0) return;
        body = body.substr(1, body.size() - 2);
        const std::size_t eq = body.find('=');
        auto node = std::make_unique<TXML>(body.substr(0, eq));
        if (eq != AnsiString::npos) node->Text = qrv::ToWide(body.substr(eq + 1), CP_ACP);
        parent->AppendChild(std::move(node));
    }

    // Reads text up to the delimiter (or the end of the text), decoding
    // UTF-8 and character references.
    WideString ReadText(Byte delimiter) {
        WideString text;
        text.reserve(32);
        while (true) {
            const Byte c = text_[pos_];
            if (c == 0 || c == delimiter) break;
            if (c == '&') {
                ReadReference(text, delimiter);
                continue;
            }
            if (c < 32) {
                if (c == '\t') text.push_back(u'\t');
                ++pos_;
                continue;
            }
            if (c < 128) {
                text.push_back(static_cast<char16_t>(c));
                ++pos_;
                continue;
            }
            int extra = 0;
            LongWord code = 0;
            if (c >= 0xC0 && c <= 0xDF) {
                extra = 1;
                code = c & 0x1F;
            } else if (c >= 0xE0 && c <= 0xEF) {
                extra = 2;
                code = c & 0x0F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                extra = 3;
                code = c & 0x07;
            } else {
                ++pos_;  // a stray byte adds nothing
                continue;
            }
            for (int i = 1; i <= extra; ++i) {
                if (Peek(static_cast<std::size_t>(i)) == 0) {
                    // Cut off by the end of the text: the text ends here.
                    while (text_[pos_] != 0) ++pos_;
                    return text;
                }
                code = code << 6 | (Peek(static_cast<std::size_t>(i)) & 0x3F);
            }
            pos_ += static_cast<std::size_t>(extra) + 1;
            if (code <= 0x10FFFF) AppendCodePoint(text, code);
        }
        return text;
    }

    void ReadReference(WideString& text, Byte delimiter) {
        ++pos_;  // "&"
        const std::size_t start = pos_;
        while (text_[pos_] != 0 && text_[pos_] != ';' && text_[pos_] != delimiter && text_[pos_] != '<') ++pos_;
        const AnsiString name(reinterpret_cast<const char*>(text_ + start), pos_ - start);
        if (text_[pos_] != ';') return;  // unterminated: nothing is added
        ++pos_;
        LongWord code = 0;
        if (name == "lt") code = '<';
        else if (name == "gt") code = '>';
        else if (name == "amp") code = '&';
        else if (name == "apos") code = '\'';
        else if (name == "quot") code = '"';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::size_t first = hex ? 2 : 1;
            if (first >= name.size()) return;
            for (std::size_t i = first; i < name.size(); ++i) {
                const char d = name[i];
                int value;
                if (d >= '0' && d <= '9') value = d - '0';
                else if (hex && d >= 'a' && d <= 'f') value = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F') value = d - 'A' + 10;
                else return;
                code = code * (hex ? 16 : 10) + static_cast<LongWord>(value);
                if (code > 0x10FFFF) return;
            }
        }
        if (code >= 32 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) AppendCodePoint(text, code);
    }

    bool Trims(const TXML& node) const {
        if (XmlOdtMode) return !IsOdtTextElement(node.Tag);
        return XmlTrimText && !node.Preserve;
    }

    void ReadStartTag(TXML& node) {
        while (true) {
            while (IsSpace(text_[pos_])) ++pos_;
            const Byte c = text_[pos_];
            if (c == 0 || c == '>') return;
            if (c == '/') return;
            const std::size_t start = pos_;
            while (true) {
                const Byte n = text_[pos_];
                if (n == 0 || IsSpace(n) || n == '/' || n == '=' || n == '>') break;
                ++pos_;
            }
            const AnsiString name(reinterpret_cast<const char*>(text_ + start), pos_ - start);
            while (IsSpace(text_[pos_]) || text_[pos_] == '=') ++pos_;
            if (text_[pos_] != '"') continue;  // no value in double quotes: dropped
            ++pos_;
            const WideString value = ReadText('"');
            if (text_[pos_] == '"') ++pos_;
            if (name.empty()) continue;
            node.AddAttributeW(name, value);
            if (!XmlOdtMode && name == "xml:space") node.Preserve = value != u"default";
        }
    }

    // An element whose start tag has been read and whose end tag has not.
    struct OpenElement {
        std::unique_ptr<TXML> node;
        bool trims;
        Integer attrMark;  // the pools' size before its start tag
    };

    // Appends a completed element to the innermost open one, or hands it
    // to the reader when it is streamed. A streamed element goes with its
    // attributes, unless the reader read other trees meanwhile (their
    // attributes follow the element's in the pools).
    void Adopt(std::vector<OpenElement>& open, std::unique_ptr<TXML> child, Integer attrMark) {
        TXML& parent = *open.back().node;
        if (read_ == nullptr || open.size() != 2 || parent.Tag != *streamParent_ || streamedParentDone_) {
            // Only the first element of that name is streamed, as a reader
            // looking it up would find only that one.
            if (read_ != nullptr && open.size() == 1 && child->Tag == *streamParent_) streamedParentDone_ = true;
            parent.AppendChild(std::move(child));
            return;
        }
        const Integer end = PoolCount();
        (*read_)(*child);
        child.reset();
        if (PoolCount() == end) TruncatePools(attrMark);
    }

    // One markup item after the next "<", with everything it contains.
    // Returns the element it made, or nullptr for a comment, a declaration
    // or the end of the text. Nesting is followed on a stack of its own, so
    // that deep files cannot exhaust the program's stack.
    std::unique_ptr<TXML> ParseItem() {
        std::vector<OpenElement> open;
        while (true) {
            TXML* parent = open.empty() ? nullptr : open.back().node.get();
            bool hasContent = false;
            const Integer attrMark = PoolCount();
            std::unique_ptr<TXML> node = StartItem(parent, open.size(), hasContent);
            if (node && hasContent) {
                const bool trims = Trims(*node);
                open.push_back(OpenElement{std::move(node), trims, attrMark});
            } else if (node) {
                if (open.empty()) return node;
                Adopt(open, std::move(node), attrMark);
            } else if (open.empty()) {
                return nullptr;
            }
            // Close every element whose content ends before the next item.
            while (!open.empty()) {
                std::size_t closing = ReadContent(open);
                if (closing == 0) break;
                for (; closing > 0; --closing) {
                    std::unique_ptr<TXML> done = std::move(open.back().node);
                    const Integer doneMark = open.back().attrMark;
                    open.pop_back();
                    if (open.empty()) return done;
                    Adopt(open, std::move(done), doneMark);
                }
            }
        }
    }

    // The markup item after the next "<" up to the end of its start tag; a
    // comment goes to the parent. hasContent tells an element whose content
    // and end tag follow from one closed by "/>".
    std::unique_ptr<TXML> StartItem(TXML* parent, std::size_t depth, bool& hasContent) {
        SkipPast('<');
        itemStart_ = pos_ == 0 ? 0 : pos_ - 1;
        if (text_[pos_] == 0) return nullptr;
        const AnsiString name = ReadName();
        if (name == "!--") {
            ParseComment(parent);
            return nullptr;
        }
        if (name.empty() || name[0] == '!' || name[0] == '?') {
            SkipDeclaration();
            return nullptr;
        }
        if (depth >= MaxDepth) Fail("elements nested too deeply", itemStart_);

        auto node = std::make_unique<TXML>(name);
        if (parent) node->Preserve = parent->Preserve;
        ReadStartTag(*node);
        // A start tag cut off by the end of the text keeps what it read.
        if (text_[pos_] == 0) return node;
        if (text_[pos_] == '/') {
            SkipPast('>');
            return node;
        }
        ++pos_;  // ">"
        hasContent = true;
        return node;
    }

    // Reads the innermost open element's text up to its next child item
    // (0, at its "<") or through an end tag, and returns how many of the
    // open elements end there. Damaged markup keeps what was read: the end
    // of the text closes every open element, an end tag closes the element
    // it names with those inside it, and one that names no open element is
    // passed over.
    std::size_t ReadContent(const std::vector<OpenElement>& open) {
        const OpenElement& element = open.back();
        TXML& node = *element.node;
        while (true) {
            const Byte c = text_[pos_];
            if (c == 0) return open.size();
            if (c == '<' && Peek(1) == '/') {
                pos_ += 2;
                const AnsiString endName = ReadName();
                SkipPast('>');
                for (std::size_t k = open.size(); k > 0; --k)
                    if (open[k - 1].node->Tag == endName) return open.size() - k + 1;
                continue;
            }
            if (c == '<') return 0;
            WideString text = ReadText('<');
            if (element.trims) TrimSpaces(text);
            if (XmlTextNodes) {
                if (text.empty()) continue;
                auto piece = std::make_unique<TXML>(TextNodeTag);
                piece->Text = std::move(text);
                node.AppendChild(std::move(piece));
            } else {
                node.Text += text;
            }
        }
    }

    const Byte* text_;
    const AnsiString& fileName_;
    const AnsiString* streamParent_ = nullptr;
    const TXmlElementReader* read_ = nullptr;
    bool streamedParentDone_ = false;
    std::size_t pos_ = 0;
    std::size_t itemStart_ = 0;  // where the item StartItem read begins
};

}  // namespace

TXML* const XmlNilNode = MakeNilNode();

void CreateXmlPools() {
    XmlAttrNames = std::make_unique<TStringList>();
    XmlAttrNames->SetCaseSensitive(true);
    XmlAttrValues = std::make_unique<TWideStringList>();
}

void FreeXmlPools() {
    XmlAttrNames.reset();
    XmlAttrValues.reset();
}

TXML::TXML(AnsiString tag) : Tag(std::move(tag)) {}

TXML::~TXML() { FreeChildren(); }

void TXML::FreeChildren() {
    // Frees the descendants without recursion, however deep the tree: each
    // node's children move to the pending list before the node goes.
    std::vector<std::unique_ptr<TXML>> pending = std::move(children_);
    children_.clear();
    while (!pending.empty()) {
        std::unique_ptr<TXML> last = std::move(pending.back());
        pending.pop_back();
        for (auto& child : last->children_) pending.push_back(std::move(child));
        last->children_.clear();
    }
}

TXML* TXML::AppendChild(std::unique_ptr<TXML> child) {
    if (IsNil(this) || !child) return XmlNilNode;
    children_.push_back(std::move(child));
    return children_.back().get();
}

TXML* TXML::InsertChild(Integer index, std::unique_ptr<TXML> child) {
    if (IsNil(this) || !child || index < 0 || index > Count()) return XmlNilNode;
    return children_.insert(children_.begin() + index, std::move(child))->get();
}

Integer TXML::AttributeCount() const {
    if (FirstAttr < 0 || !XmlAttrNames || !XmlAttrValues) return 0;
    const Integer last = std::min(LastAttr, std::min(XmlAttrNames->Count(), XmlAttrValues->Count()) - 1);
    return std::max<Integer>(0, last - FirstAttr + 1);
}

AnsiString TXML::AttributeName(Integer index) const { return XmlAttrNames->Strings(FirstAttr + index); }

WideString TXML::AttributeValue(Integer index) const { return XmlAttrValues->Get(FirstAttr + index); }

bool TXML::GetAttribute(const AnsiString& name, WideString& value) const {
    if (FirstAttr < 0 || !XmlAttrNames || !XmlAttrValues) return false;
    const Integer last = std::min(LastAttr, std::min(XmlAttrNames->Count(), XmlAttrValues->Count()) - 1);
    for (Integer i = FirstAttr; i <= last; ++i) {
        if (XmlAttrNames->Strings(i) == name) {
            value = XmlAttrValues->Get(i);
            return true;
        }
    }
    return false;
}

bool TXML::GetWordAttributeW(const AnsiString& localName, WideString& value) const {
    if (GetAttribute("w:" + localName, value)) return true;
    value.clear();
    return false;
}

bool TXML::GetWordAttribute(const AnsiString& localName, AnsiString& value) const {
    WideString wide;
    const bool found = GetWordAttributeW(localName, wide);
    value = found ? qrv::FromWide(wide, CP_ACP) : AnsiString();
    return found;
}

TXML* TXML::FindChild(const AnsiString& tag) const {
    for (const auto& child : children_) {
        if (child->Tag == tag) return child.get();
    }
    return XmlNilNode;
}

TXML* TXML::FindChildWithAttribute(const AnsiString& tag, const AnsiString& attrName,
                                   const WideString& value) const {
    for (const auto& child : children_) {
        WideString found;
        if (child->Tag == tag && child->GetAttribute(attrName, found) && found == value) return child.get();
    }
    return XmlNilNode;
}

TXML* TXML::AddChild(const AnsiString& tag) { return AppendChild(std::make_unique<TXML>(tag)); }

TXML* TXML::AddWordChild(const AnsiString& localTag) { return AddChild("w:" + localTag); }

void TXML::AddAttribute(const AnsiString& name, const AnsiString& value) {
    AddAttributeW(name, qrv::ToWide(value, CP_ACP));
}

void TXML::AddWordAttribute(const AnsiString& localName, const AnsiString& value) {
    AddAttribute("w:" + localName, value);
}

void TXML::AddAttributeW(const AnsiString& name, const WideString& value) {
    if (IsNil(this)) return;
    EnsurePools();
    XmlAttrNames->Add(name);
    LastAttr = XmlAttrValues->Add(value);
    if (FirstAttr == -1) FirstAttr = LastAttr;
}

void TXML::SaveToMemory(const AnsiString& header, TMemory& out) const {
    out.AppendString(header);
    WriteNode(out, *this, *this);
}

void TXML::SaveToFile(const AnsiString& header) const {
    TMemory out;
    SaveToMemory(header, out);
    const std::size_t slash = FileName.rfind('/');
    if (slash != AnsiString::npos && slash > 0) CreateFolderPath(FileName.substr(0, slash));
    out.SaveToFile(FileName);
}

TXML* LoadXmlFile(const AnsiString& fileName, TObjectList<TXML>& owner) {
    return LoadXmlFileStreamed(fileName, owner, AnsiString(), nullptr);
}

TXML* LoadXmlFileStreamed(const AnsiString& fileName, TObjectList<TXML>& owner, const AnsiString& parentTag,
                          const TXmlElementReader& read) {
    if (!FileExists(fileName)) return XmlNilNode;
    TMemory buffer;
    buffer.LoadFromFile(fileName);
    buffer.AppendInteger(0);  // the zero bytes that end the text
    TParser parser(buffer.Data(), fileName);
    if (read) parser.StreamChildrenOf(parentTag, read);
    std::unique_ptr<TXML> root = parser.ParseDocument();
    if (!root) return XmlNilNode;
    root->FileName = fileName;
    TXML* result = root.get();
    owner.Add(std::move(root));
    return result;
}
