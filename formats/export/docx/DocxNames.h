/*
 * Fixed strings identify the XML vocabularies and the part-to-part links of a DOCX package; there
 * is no logic or state. Story parts take their declarations from one ordered table, other
 * namespaces stand alone, and most relationship types are built from a common prefix. The
 * constants are inline, so several sources can include them without clashing definitions.
 */
#pragma once
// The namespaces and relationship types of the DOCX packages the writer
// makes.

namespace docx {

// Name is the whole attribute name, "xmlns:" included. Both pointers refer to string literals, so
// nothing is owned or freed.
struct TNamespace {
    const char* Name;
    const char* Uri;
};

// The declarations on the roots of the document, header, footer and note
// parts, in their order (the ignorable declaration follows them).
inline constexpr TNamespace StoryNamespaces[] = {
    {"xmlns:mc", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
    {"xmlns:o", "urn:schemas-microsoft-com:office:office"},
    {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"xmlns:m", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
    {"xmlns:v", "urn:schemas-microsoft-com:vml"},
    {"xmlns:wp14", "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing"},
    {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"xmlns:w10", "urn:schemas-microsoft-com:office:word"},
    {"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
    {"xmlns:wne", "http://schemas.microsoft.com/office/word/2006/wordml"},
    {"xmlns:w15", "http://schemas.microsoft.com/office/word/2012/wordml"},
};

// These five namespaces are absent from the story table, so markup using them needs its own
// declaration.
inline constexpr const char* ContentTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr const char* PackageRelationshipsNs = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char* DrawingMainNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char* DrawingPictureNs = "http://schemas.openxmlformats.org/drawingml/2006/picture";
inline constexpr const char* DrawingShapeNs = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";

// A macro is needed because adjacent literals are joined at compile time, which a constant pointer
// would not allow. The closing "/" belongs to it: "styles" becomes the last path step.
#define QRV_DOCX_REL "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
inline constexpr const char* RelOfficeDocument = QRV_DOCX_REL "officeDocument";
inline constexpr const char* RelExtendedProperties = QRV_DOCX_REL "extended-properties";
// Core properties belong to the package branch, not the officeDocument one, so the prefix does not
// fit.
inline constexpr const char* RelCoreProperties =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
inline constexpr const char* RelSettings = QRV_DOCX_REL "settings";
inline constexpr const char* RelStyles = QRV_DOCX_REL "styles";
inline constexpr const char* RelNumbering = QRV_DOCX_REL "numbering";
inline constexpr const char* RelFootnotes = QRV_DOCX_REL "footnotes";
inline constexpr const char* RelEndnotes = QRV_DOCX_REL "endnotes";
inline constexpr const char* RelHeader = QRV_DOCX_REL "header";
inline constexpr const char* RelFooter = QRV_DOCX_REL "footer";
inline constexpr const char* RelImage = QRV_DOCX_REL "image";
#undef QRV_DOCX_REL

}  // namespace docx
