/*
 * Loads small pieces of XML, and trees built by hand, to pin down what the XML reader accepts,
 * drops or repairs and what the writer puts out. Input goes through a real file in the sandbox:
 * the fixture writes the text, LoadXmlFile builds a tree, and the tree list owns the result. A
 * node holds its tag, text and children itself, but its attributes are an index range into the
 * global pools XmlAttrNames and XmlAttrValues, so the pools must exist before a tree is built and
 * for as long as its attributes are read. Global switches such as XmlTrimText and XmlOdtMode steer
 * the reading and XmlLineBreaks the writing. Input without an element gives the shared XmlNilNode
 * instead of null.
 */
#include <gtest/gtest.h>

#include <string>

#include "formats/export/XML.h"
#include "platform/text/CodePage.h"
#include "tests/common/Sandbox.h"
#include "tests/formats/export/ZipTestSupport.h"

using qrv::test::ReadBytes;
using qrv::test::SandboxFile;
using qrv::test::WriteBytes;

namespace {

class XmlTest : public testing::Test {
protected:
    void SetUp() override { CreateXmlPools(); }
    void TearDown() override {
        // The trees go first, while the pools their attribute indexes point into still exist.
        trees_.Clear();
        FreeXmlPools();
        // The switches are globals, so one left on would change how later tests in the same
        // process read and write.
        XmlTrimText = XmlLineBreaks = XmlTextNodes = XmlOdtMode = false;
    }

    // The tree belongs to trees_, so the pointer is good until that list is cleared. Each call
    // overwrites the same in.xml, which does not disturb trees already loaded.
    TXML* Parse(const std::string& text) {
        const std::string path = SandboxFile("in.xml");
        WriteBytes(path, text);
        return LoadXmlFile(path, trees_);
    }

    // The file the tree is written to, as bytes.
    std::string Save(TXML& root, const std::string& header = "") {
        // FileName stays set afterwards, so a test can read the saved file again through the tree.
        root.FileName = SandboxFile("out/part.xml");
        root.SaveToFile(header);
        return ReadBytes(root.FileName);
    }

    TObjectList<TXML> trees_;
};

std::string AttributeNames(const TXML& node) {
    std::string names;
    // FirstAttr is -1 for a node without attributes; without that check the loop would start at
    // index -1. LastAttr is inclusive. For attributes a and b the result is "a;b;".
    for (Integer i = node.FirstAttr; node.FirstAttr >= 0 && i <= node.LastAttr; ++i) {
        names += XmlAttrNames->Strings(i) + ";";
    }
    return names;
}

TEST_F(XmlTest, OnlyValuesInDoubleQuotesMakeAttributes) {
    const struct {
        const char* Xml;
        const char* Names;
    } cases[] = {
        {"<e x='1' y=\"2\"/>", "y;"},
        {"<e flag/>", ""},
        {"<e flag y=\"2\"></e>", "y;"},
        {"<e a = \"1\"\tb=\"2\"\n/>", "a;b;"},
        {"<e =\"1\" c=\"3\"/>", "c;"},
    };
    for (const auto& c : cases) {
        // The pools are shared by the trees of all cases. AttributeNames reads only the node's own
        // range, so names from earlier cases do not show up.
        TXML* root = Parse(c.Xml);
        EXPECT_EQ(root->Tag, "e") << c.Xml;
        EXPECT_EQ(AttributeNames(*root), c.Names) << c.Xml;
    }
}

TEST_F(XmlTest, AttributeValuesAndQueries) {
    TXML* root = Parse("<w:p w:val=\"a&amp;b\" other=\"x\"><w:r w:id=\"1\"/><w:r w:id=\"2\" w:t=\"two\"/></w:p>");
    WideString value = u"untouched";
    // GetAttribute wants the full name with its prefix and leaves the output alone on a miss. The
    // Word variants below add "w:" themselves and empty the output on a miss, so an old value
    // cannot be taken for a found one.
    EXPECT_FALSE(root->GetAttribute("val", value));
    EXPECT_EQ(value, u"untouched");
    EXPECT_TRUE(root->GetAttribute("w:val", value));
    EXPECT_EQ(value, u"a&b");
    AnsiString narrow = "old";
    EXPECT_TRUE(root->GetWordAttribute("val", narrow));
    EXPECT_EQ(narrow, "a&b");
    EXPECT_FALSE(root->GetWordAttribute("other", narrow));
    EXPECT_EQ(narrow, "");
    WideString wide = u"old";
    EXPECT_FALSE(root->GetWordAttributeW("none", wide));
    EXPECT_EQ(wide, u"");

    TXML* second = root->FindChildWithAttribute("w:r", "w:id", u"2");
    ASSERT_EQ(second, root->Child(1));
    EXPECT_TRUE(second->GetWordAttributeW("t", wide));
    EXPECT_EQ(wide, u"two");
    EXPECT_EQ(root->FindChildWithAttribute("w:r", "w:id", u"3"), XmlNilNode);
    EXPECT_EQ(root->FindChild("w:r"), root->Child(0));
    // Tags are compared with case, and a miss gives the nil node, so lookups can be chained
    // without a null check.
    EXPECT_EQ(root->FindChild("W:R"), XmlNilNode);
}

TEST_F(XmlTest, TextBetweenChildrenJoinsOrBecomesTextNodes) {
    TXML* root = Parse("<p>one<c>two</c>three</p>");
    // By default the text on both sides of a child is joined in the parent, and its place relative
    // to the child is lost.
    EXPECT_EQ(root->Text, u"onethree");
    ASSERT_EQ(root->Count(), 1);
    EXPECT_EQ(root->Child(0)->Text, u"two");

    // With this switch each run of text becomes a child of its own, which keeps the order. It
    // applies at every level: c now holds its "two" in a child, not in its own Text.
    XmlTextNodes = true;
    root = Parse("<p>one<c>two</c>three</p>");
    EXPECT_EQ(root->Text, u"");
    ASSERT_EQ(root->Count(), 3);
    EXPECT_EQ(root->Child(0)->Tag, "content:zqv");
    EXPECT_EQ(root->Child(0)->Text, u"one");
    EXPECT_EQ(root->Child(1)->Tag, "c");
    ASSERT_EQ(root->Child(1)->Count(), 1);
    EXPECT_EQ(root->Child(1)->Child(0)->Text, u"two");
    EXPECT_EQ(root->Child(2)->Text, u"three");
}

TEST_F(XmlTest, CharacterReferencesAndControlCharacters) {
    // Control characters written as references are dropped, and so are raw line ends, while a raw
    // tab stays. Malformed numbers such as "&#x;" and "&#12a;" and a stray byte that is not UTF-8
    // vanish without ending the text.
    const struct {
        const char* Xml;
        const char16_t* Text;
    } cases[] = {
        {"<t>a&#10;b&#xA;c&#9;d&nbsp;e</t>", u"abcde"},
        {"<t>&#x41;&#65;&#X41;</t>", u"AAA"},
        {"<t>&lt;&gt;&amp;&apos;&quot;</t>", u"<>&'\""},
        {"<t>one\r\ntwo\tthree</t>", u"onetwo\tthree"},
        {"<t>&#xe9;&#233;&#x;&#12a;</t>", u"\u00e9\u00e9"},
        {"<t>\xc3\xa9\xe2\x82\xac</t>", u"\u00e9\u20ac"},
        {"<t>&#x1F600;</t>", u"\U0001F600"},
        {"<t>a\x80" "b</t>", u"ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(Parse(c.Xml)->Text, c.Text) << c.Xml;
}

TEST_F(XmlTest, AnUnterminatedReferenceDoesNotSwallowMarkup) {
    // The next semicolon after "&T" is the one in the second element. Searching on to it would
    // swallow "</a><b>x", so the reference has to end at the "<"; "&T" is dropped and "AT"
    // remains.
    TXML* root = Parse("<r><a>AT&T</a><b>x;</b></r>");
    ASSERT_EQ(root->Count(), 2);
    EXPECT_EQ(root->Child(0)->Text, u"AT");
    EXPECT_EQ(root->Child(1)->Text, u"x;");
}

TEST_F(XmlTest, PrologueDeclarationsAndEntitiesAreSkipped) {
    // The DOCTYPE holds declarations with their own ">", so skipping it must run to the end of the
    // bracketed part and not stop at the first ">".
    TXML* root = Parse(
        "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<!DOCTYPE r [ <!ENTITY xxe SYSTEM \"file:///etc/passwd\"> <!ELEMENT r ANY> ]>\r\n"
        "<!-- a comment before the root -->"
        "<r>a&xxe;b<![CDATA[lost]]><?pi x?></r><after/>");
    EXPECT_EQ(root->Tag, "r");
    // The declared entity, the CDATA section and the processing instruction add nothing to the
    // text. What follows the end of the root is not read into the tree.
    EXPECT_EQ(root->Text, u"ab");
    EXPECT_EQ(root->Count(), 0);
    EXPECT_EQ(root->FileName, SandboxFile("in.xml"));
    EXPECT_EQ(trees_.Count(), 1);
}

TEST_F(XmlTest, NameValueCommentsComeBackAsNodes) {
    TXML* root = Parse("<r><!-- zqv:appVersion=4 --><!--zqv:appVersion=5--><!-- other=6 --></r>");
    // Only the first comment becomes a node. The second lacks the space before the prefix and the
    // third lacks the prefix itself. The space before the end of the comment is not part of the
    // value.
    ASSERT_EQ(root->Count(), 1);
    EXPECT_EQ(root->Child(0)->Tag, "zqv:appVersion");
    EXPECT_EQ(root->Child(0)->Text, u"4");
    EXPECT_FALSE(root->Child(0)->IsComment);

    TXML tree("r");
    TXML* comment = tree.AddChild("zqv:appVersion");
    comment->Text = u"4";
    // A node read from a comment comes back with IsComment false, so the flag has to be set for
    // the comment form to be written.
    comment->IsComment = true;
    EXPECT_EQ(Save(tree), "<r><!-- zqv:appVersion=4 --></r>");
    TXML* back = Parse(ReadBytes(tree.FileName));
    ASSERT_EQ(back->Count(), 1);
    EXPECT_EQ(back->Child(0)->Tag, "zqv:appVersion");
    EXPECT_EQ(back->Child(0)->Text, u"4");
}

TEST_F(XmlTest, TrimmingFollowsXmlSpaceOrTheOpenDocumentNames) {
    // With XmlTrimText the nearest xml:space decides: an element inherits "preserve" from its
    // parent until it says "default" itself. In XmlOdtMode the tag name decides instead and
    // xml:space is ignored, so office:text is trimmed in spite of "preserve", while text:p keeps
    // its spaces.
    const struct {
        bool Trim;
        bool Odt;
        const char* Xml;
        const char16_t* Inner;
    } cases[] = {
        {false, false, "<r><t> a </t></r>", u" a "},
        {true, false, "<r><t> a </t></r>", u"a"},
        {true, false, "<r><t xml:space=\"preserve\"> a </t></r>", u" a "},
        {true, false, "<r xml:space=\"preserve\"><t> a </t></r>", u" a "},
        {true, false, "<r xml:space=\"preserve\"><t xml:space=\"default\"> a </t></r>", u"a"},
        {false, true, "<r><text:p> a </text:p></r>", u" a "},
        {false, true, "<r><text:span> a </text:span></r>", u" a "},
        {false, true, "<r><text:bookmark-start> a </text:bookmark-start></r>", u" a "},
        {false, true, "<r><text:ref-point> a </text:ref-point></r>", u" a "},
        {false, true, "<r><text:list> a </text:list></r>", u"a"},
        {false, true, "<r><office:text xml:space=\"preserve\"> a </office:text></r>", u"a"},
    };
    for (const auto& c : cases) {
        // Both switches are set before Parse, because trimming is done while the tree is built.
        XmlTrimText = c.Trim;
        XmlOdtMode = c.Odt;
        TXML* root = Parse(c.Xml);
        ASSERT_EQ(root->Count(), 1) << c.Xml;
        EXPECT_EQ(root->Child(0)->Text, c.Inner) << c.Xml;
    }
}

TEST_F(XmlTest, WriterEscapesAndShapesElements) {
    TXML root("w:document");
    root.AddAttribute("xmlns:w", "urn:x");
    TXML* p = root.AddWordChild("p");
    // The same five characters go into an attribute and into text. The attribute needs all of them
    // escaped, as its value stands in double quotes; in text both kinds of quote stay as they are.
    p->AddWordAttribute("val", "\"'<&>");
    p->Text = u"\"'<&>";
    root.AddChild("empty");
    EXPECT_EQ(Save(root, "<?xml version=\"1.0\"?>\r\n"),
              "<?xml version=\"1.0\"?>\r\n"
              "<w:document xmlns:w=\"urn:x\"><w:p w:val=\"&quot;&apos;&lt;&amp;&gt;\">\"'&lt;&amp;&gt;</w:p>"
              "<empty/></w:document>");

    // A break goes before each start tag, and before an end tag only when the element has
    // children. So "</w:p>" follows its text directly and no break gets into the text. The header
    // is empty here, hence the leading break.
    XmlLineBreaks = true;
    EXPECT_EQ(Save(root), "\r\n<w:document xmlns:w=\"urn:x\">\r\n<w:p w:val=\"&quot;&apos;&lt;&amp;&gt;\">"
                          "\"'&lt;&amp;&gt;</w:p>\r\n<empty/>\r\n</w:document>");
}

TEST_F(XmlTest, APreservingRootMarksTextWithOuterSpaces) {
    TXML root("r");
    root.Preserve = true;
    root.AddChild("a")->Text = u" lead";
    root.AddChild("b")->Text = u"trail ";
    root.AddChild("c")->Text = u"in side";
    EXPECT_EQ(Save(root), "<r><a xml:space=\"preserve\"> lead</a><b xml:space=\"preserve\">trail </b>"
                          "<c>in side</c></r>");
    // The texts are the same as before. The flag on the root is looked at while saving, not when
    // the text is set.
    root.Preserve = false;
    EXPECT_EQ(Save(root), "<r><a> lead</a><b>trail </b><c>in side</c></r>");
}

TEST_F(XmlTest, TextRoundTripsThroughTheFileAsUtf8) {
    TXML root("r");
    root.AddAttributeW("v", u"\u00e9\U0001F600");
    root.Text = u"\u20ac \U0001F600 x";
    const std::string bytes = Save(root);
    // The character is two units in a WideString. They have to be joined into one four-byte
    // sequence, not written as three bytes each.
    EXPECT_NE(bytes.find("\xf0\x9f\x98\x80"), std::string::npos);
    TXML* back = Parse(bytes);
    EXPECT_EQ(back->Text, u"\u20ac \U0001F600 x");
    WideString value;
    EXPECT_TRUE(back->GetAttribute("v", value));
    EXPECT_EQ(value, u"\u00e9\U0001F600");
    // Each half of the pair in three bytes, as earlier files hold it.
    EXPECT_EQ(Parse("<r>\xed\xa0\xbd\xed\xb8\x80</r>")->Text, u"\U0001F600");
}

TEST_F(XmlTest, FilesWithoutAnElementGiveTheNilNode) {
    EXPECT_EQ(LoadXmlFile(SandboxFile("missing.xml"), trees_), XmlNilNode);
    for (const char* text : {"", "no markup here", "<?xml version=\"1.0\"?><!-- only a comment -->"}) {
        EXPECT_EQ(Parse(text), XmlNilNode) << text;
    }
    // The nil node is not put in the list, so clearing the list cannot free the shared object.
    EXPECT_TRUE(trees_.Empty());
    EXPECT_EQ(XmlNilNode->FindChild("x"), XmlNilNode);
    EXPECT_EQ(XmlNilNode->Link, XmlNilNode);
    // Changes to the nil node have no effect. Otherwise one failed lookup would leave children or
    // attributes behind for all later users of the shared node.
    EXPECT_EQ(XmlNilNode->AddChild("x"), XmlNilNode);
    XmlNilNode->AddAttribute("a", "b");
    EXPECT_EQ(XmlNilNode->Count(), 0);
    EXPECT_EQ(XmlNilNode->FirstAttr, -1);
}

// The tree as tag(text)[children], with attribute names after the tag.
std::string TreeDump(const TXML& node) {
    std::string dump = node.Tag + AttributeNames(node);
    if (!node.Text.empty()) dump += "(" + qrv::FromWide(node.Text, CP_UTF8) + ")";
    if (node.Count() > 0) {
        dump += "[";
        // This calls itself for each level, so it is meant for shallow trees only.
        for (Integer i = 0; i < node.Count(); ++i) dump += (i > 0 ? " " : "") + TreeDump(*node.Child(i));
        dump += "]";
    }
    return dump;
}

// Damaged parts (a truncated file, stray or crossed end tags) give the tree
// read so far; only nesting too deep is an error.
TEST_F(XmlTest, DamagedMarkupGivesTheTreeReadSoFar) {
    // An end tag closes the nearest open element of its name together with everything open inside
    // it: in "<r><a><b>x</a>y</r>" the "</a>" ends b and a, so y belongs to r. An end tag that
    // matches no open element is ignored, so "x</b>y" stays one text in a. An attribute cut off
    // inside its value still counts.
    const struct {
        const char* Xml;
        const char* Tree;
    } cases[] = {
        {"<r><a>text", "r[a(text)]"},
        {"<r><a>one</a><b>tw", "r[a(one) b(tw)]"},
        {"<r><a x=\"1", "r[ax;]"},
        {"<r><a>one</a><b x=\"1\"", "r[a(one) bx;]"},
        {"<r><a>one</a><", "r[a(one)]"},
        {"<r><a>x</b>y</a>z</r>", "r(z)[a(xy)]"},
        {"<r><a><b>x</a>y</r>", "r(y)[a[b(x)]]"},
        {"</x><r>a</r>", "r(a)"},
        {"<r>a</r></r>", "r(a)"},
        {"<r><a>x<!-- cut", "r[a(x)]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Xml);
        const TXML* root = Parse(c.Xml);
        ASSERT_NE(root, XmlNilNode);
        EXPECT_EQ(TreeDump(*root), c.Tree);
    }
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<a>";
    EXPECT_THROW(Parse(deep), EXmlError);
}

// Nesting is followed without recursion: 4,000 levels load (and are
// saved and freed), deeper files get the error, however deep they go.
TEST_F(XmlTest, DeepNestingLoadsOrGivesTheNestingError) {
    std::string deep;
    for (int i = 0; i < 4000; ++i) deep += "<a x=\"1\">";
    deep += "text";
    for (int i = 0; i < 4000; ++i) deep += "</a>";
    TXML* node = Parse(deep);
    int depth = 0;
    while (node->Count() > 0) node = node->Child(0), ++depth;
    // The root is the first of the 4,000 levels, so there are 3,999 steps down from it.
    EXPECT_EQ(depth, 3999);
    EXPECT_EQ(node->Text, u"text");
    trees_.Clear();

    std::string deeper;
    for (int i = 0; i < 200000; ++i) deeper += "<a>";
    try {
        Parse(deeper);
        ADD_FAILURE() << "no error";
    } catch (const EXmlError& e) {
        // Each "<a>" takes 3 columns, so 4,096 of them fill columns 1 to 12288. The error points
        // at the start of the 4,097th, however many follow.
        EXPECT_NE(std::string(e.Message()).find("elements nested too deeply at line 1, column 12289"), std::string::npos)
            << e.Message();
    }
}

// A reader done with an element frees what is under it; the element keeps
// its tag and attributes, its siblings stay whole, and a deep subtree goes
// without recursion.
TEST_F(XmlTest, FreeingAnElementsChildrenLeavesTheElementAndItsSiblings) {
    std::string text = "<body><p id=\"1\"><r><t>one</t></r></p><p id=\"2\">";
    for (int i = 0; i < 4000; ++i) text += "<a>";
    for (int i = 0; i < 4000; ++i) text += "</a>";
    text += "</p><p id=\"3\"><r><t>three</t></r></p></body>";
    TXML* body = Parse(text);
    ASSERT_EQ(body->Count(), 3);
    body->Child(0)->FreeChildren();
    body->Child(1)->FreeChildren();
    EXPECT_EQ(body->Child(0)->Count(), 0);
    EXPECT_EQ(body->Child(1)->Count(), 0);
    WideString id;
    // The attributes are in the pools and not among the children, so the element's index range
    // must still lead to its own values.
    EXPECT_TRUE(body->Child(1)->GetAttribute("id", id));
    EXPECT_EQ(id, u"2");
    EXPECT_EQ(body->Child(1)->Tag, "p");
    EXPECT_EQ(body->Child(2)->FindChild("r")->FindChild("t")->Text, u"three");
}

// A streamed part hands each body element to the reader whole, in order,
// and keeps only the rest: the elements and their attributes are dropped,
// while a tree the reader loads meanwhile keeps its own.
TEST_F(XmlTest, StreamedBodyElementsGoToTheReaderAndAreDropped) {
    const std::string other = SandboxFile("other.xml");
    WriteBytes(other, "<rels><rel id=\"r7\"/></rels>");
    const std::string path = SandboxFile("in.xml");
    WriteBytes(path,
               "<doc x=\"0\"><head h=\"1\"><body><p id=\"kept\"/></body></head><body b=\"1\">"
               "<p id=\"1\"><r><t>one</t></r></p><sect id=\"2\"/><p id=\"3\"><r><t>three</t></r></p>"
               "</body><after a=\"9\"/><body><p id=\"late\"/></body></doc>");
    std::string seen;
    TXML* rels = XmlNilNode;
    // An element is valid only during the call, so the reader copies what it needs into seen. The
    // sect element has no r child; the chain of lookups then ends at the nil node, whose text is
    // empty, which gives "sect#2=;".
    TXML* root = LoadXmlFileStreamed(path, trees_, "body", [&](TXML& element) {
        WideString id;
        element.GetAttribute("id", id);
        seen += element.Tag + "#" + qrv::FromWide(id, CP_UTF8) + "=" +
                qrv::FromWide(element.FindChild("r")->FindChild("t")->Text, CP_UTF8) + ";";
        // This load appends the other tree's id to the shared pools after the one of sect. Cutting
        // the pools back to where sect began would lose "r7".
        if (id == u"2") rels = LoadXmlFile(other, trees_);
    });
    EXPECT_EQ(seen, "p#1=one;sect#2=;p#3=three;");
    ASSERT_EQ(root->Count(), 4);
    EXPECT_EQ(root->Child(1)->Tag, "body");
    EXPECT_EQ(root->Child(1)->Count(), 0);
    EXPECT_EQ(AttributeNames(*root->Child(1)), "b;");
    // A body that is no child of the root, or not its first, is kept whole.
    EXPECT_EQ(root->Child(0)->FindChild("body")->Count(), 1);
    EXPECT_EQ(root->Child(3)->Count(), 1);
    WideString value;
    EXPECT_TRUE(root->Child(2)->GetAttribute("a", value));
    EXPECT_EQ(value, u"9");
    EXPECT_TRUE(rels->FindChild("rel")->GetAttribute("id", value));
    EXPECT_EQ(value, u"r7");
    // The pools keep the attributes of what is kept, and those of the
    // element read while the other tree was loaded: x, h, id, b, id 2,
    // the other tree's id, a, id late.
    EXPECT_EQ(XmlAttrNames->Count(), 8);
}

TEST_F(XmlTest, AttributesLiveInTheJobsPools) {
    TXML root("r");
    TXML* a = root.AddChild("a");
    a->AddAttribute("x", "1");
    a->AddAttribute("y", "2");
    TXML* b = root.AddChild("b");
    b->AddAttribute("x", "3");
    // A node stores only its first and last index, so its attributes are added in one go before
    // those of the next node: a has 0 to 1 and b starts at 2.
    EXPECT_EQ(a->FirstAttr, 0);
    EXPECT_EQ(a->LastAttr, 1);
    EXPECT_EQ(b->FirstAttr, 2);
    EXPECT_EQ(XmlAttrNames->Count(), 3);
    EXPECT_EQ(XmlAttrValues->Count(), 3);
    WideString value;
    EXPECT_TRUE(b->GetAttribute("x", value));
    EXPECT_EQ(value, u"3");
    // Once the job's pools are gone the indexes find nothing.
    FreeXmlPools();
    // The node still holds its old indexes, so the lookup has to notice that the pools are gone.
    // TearDown then calls FreeXmlPools a second time, which it must bear.
    EXPECT_FALSE(a->GetAttribute("x", value));
}

TEST_F(XmlTest, SavingWhereNoFileCanBeMadeRaises) {
    TXML root("r");
    // A plain file stands where the path needs a folder, so the folder cannot be made either.
    WriteBytes(SandboxFile("blocker"), "a file, not a folder");
    root.FileName = SandboxFile("blocker/part.xml");
    EXPECT_THROW(root.SaveToFile(""), EFileError);
}

}  // namespace
