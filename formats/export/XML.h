#pragma once
// The program's small XML tree: nodes with a tag, text, children and a
// range of pooled attributes; a writer that saves a tree as UTF-8; and a
// forgiving parser that reads a file into a tree.
//
// Attributes do not live in the nodes: two process-wide pools hold every
// attribute name and value of a job, and a node records the index range of
// its own. A node's attributes must therefore all be added before any other
// node gets one. Queries that find nothing return XmlNilNode, the shared
// empty node, so lookups chain without checks.
//
// A tree is owned by whoever holds its root (a unique_ptr or an owner
// list); a node owns its children and frees them last to first.

#include <functional>
#include <memory>
#include <vector>

#include "foundation/text/WideStringList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ObjectList.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysTypes.h"

class TMemory;

// A file whose markup is broken in a way the tree cannot keep: an element
// left open at the end of the text, an end tag that closes another element,
// or nesting too deep to follow. The message names the line and column.
class EXmlError : public Exception {
public:
    using Exception::Exception;
};

class TXML {
public:
    explicit TXML(AnsiString tag = AnsiString());
    ~TXML();
    TXML(const TXML&) = delete;
    TXML& operator=(const TXML&) = delete;

    // The element name as written, prefix included ("w:p"); bytes as they
    // stand (a non-ASCII name keeps its UTF-8 bytes).
    AnsiString Tag;
    WideString Text;
    // The node's attributes in the pools; -1 when it has none.
    Integer FirstAttr = -1;
    Integer LastAttr = -1;
    // Whitespace mode (xml:space). On the root of a tree being saved it
    // switches the writing of xml:space="preserve" on.
    bool Preserve = false;
    // The file the tree was read from or is saved to (root only).
    AnsiString FileName;
    // Another tree that belongs to this one (not owned).
    TXML* Link = nullptr;
    // Written as a "<!-- tag=text -->" comment instead of an element.
    bool IsComment = false;

    Integer Count() const { return static_cast<Integer>(children_.size()); }
    TXML* Child(Integer index) const { return children_[static_cast<std::size_t>(index)].get(); }
    // Takes a node as the last child (the shared empty node is never
    // taken: the call does nothing on it).
    TXML* AppendChild(std::unique_ptr<TXML> child);
    // Takes a node as the child at index (0 .. Count()), before the
    // children that stood there; like AppendChild otherwise.
    TXML* InsertChild(Integer index, std::unique_ptr<TXML> child);
    // Frees the node's descendants (a reader done with part of a big tree);
    // the node itself stays, without children.
    void FreeChildren();

    // Queries: names are compared exactly, byte for byte.
    // The first attribute of that name; the value is left alone when none.
    bool GetAttribute(const AnsiString& name, WideString& value) const;
    // The node's attributes in document order.
    Integer AttributeCount() const;
    AnsiString AttributeName(Integer index) const;
    WideString AttributeValue(Integer index) const;
    // The attribute "w:" + local name, in the system code page / as UTF-16;
    // the value is cleared when there is none.
    bool GetWordAttribute(const AnsiString& localName, AnsiString& value) const;
    bool GetWordAttributeW(const AnsiString& localName, WideString& value) const;
    TXML* FindChild(const AnsiString& tag) const;
    TXML* FindChildWithAttribute(const AnsiString& tag, const AnsiString& attrName, const WideString& value) const;

    // Builders. On XmlNilNode they change nothing (AddChild returns it).
    TXML* AddChild(const AnsiString& tag);
    TXML* AddWordChild(const AnsiString& localTag);
    // The value is taken from the system code page.
    void AddAttribute(const AnsiString& name, const AnsiString& value);
    void AddWordAttribute(const AnsiString& localName, const AnsiString& value);
    void AddAttributeW(const AnsiString& name, const WideString& value);

    // Writes the header bytes as given, then the tree as UTF-8, to
    // FileName, creating its missing folders. Raises EFCreateError (or
    // EWriteError) when the file cannot be written.
    void SaveToFile(const AnsiString& header) const;
    // Appends the header bytes and the tree as UTF-8 to out.
    void SaveToMemory(const AnsiString& header, TMemory& out) const;

private:
    std::vector<std::unique_ptr<TXML>> children_;
};

// The shared empty node: no tag, no children, no attributes, linked to
// itself. Never freed.
extern TXML* const XmlNilNode;

// The attribute pools of the current job (same indexes). A job makes them
// with CreateXmlPools before it builds or reads trees and frees them with
// FreeXmlPools after it has freed its trees.
extern std::unique_ptr<TStringList> XmlAttrNames;
extern std::unique_ptr<TWideStringList> XmlAttrValues;
void CreateXmlPools();
void FreeXmlPools();

// The attribute pools for the lifetime of one job.
class TXmlPools {
public:
    TXmlPools() { CreateXmlPools(); }
    ~TXmlPools() { FreeXmlPools(); }
    TXmlPools(const TXmlPools&) = delete;
    TXmlPools& operator=(const TXmlPools&) = delete;
};

// Process-wide switches, set by the job that needs one and reset after it.
extern bool XmlTrimText;    // parser: strip spaces around text unless preserved
extern bool XmlLineBreaks;  // writer: CR LF between elements
extern bool XmlTextNodes;   // parser: text runs become "content:zqv" children
extern bool XmlOdtMode;     // parser: trim by OpenDocument element names

// Parses the file. A missing file, or one without an element, gives
// XmlNilNode; otherwise the root (FileName set) is appended to the owner
// list, which owns it, and returned. Damaged markup gives the tree read so
// far (elements left open end at the end of the text, an end tag closes
// the open element it names, one naming none is passed over). Raises
// EFOpenError when the file exists but cannot be read, EXmlError for
// elements nested too deeply.
TXML* LoadXmlFile(const AnsiString& fileName, TObjectList<TXML>& owner);

// Reads one complete element of a streamed part.
using TXmlElementReader = std::function<void(TXML& element)>;

// Parses the file as LoadXmlFile does, but each child of the root's first
// child named parentTag (a body element of "w:document"/"w:body") is handed
// to read as soon as its end tag is read and dropped after it, with its
// attributes: a big part is never held whole. The tree returned lacks
// those children. The reader may load other trees.
TXML* LoadXmlFileStreamed(const AnsiString& fileName, TObjectList<TXML>& owner, const AnsiString& parentTag,
                          const TXmlElementReader& read);
