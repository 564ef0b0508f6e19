#pragma once
// Document operations that insert or reshape content on behalf of a
// dialog or a command, kept out of TDoc: a symbol (otInsertSymbol), paragraphs
// split at their laid-out lines (otSplitParagraphs), an envelope page
// (otAddEnvelope), and the interactive manual hyphenation, which runs its
// own operations. The first three record into the operation the dispatcher
// opened and fill its post actions; the three that need the line breaker
// are implemented in document/layout/.

#include <memory>

#include "platform/rtl/SysTypes.h"

class TDoc;

// One character pasted as its own content (a paste of source psCharacter):
// the typing format in the named font (empty: the typing font), an 8-bit
// code of that font's character set (charIsAnsi) or a UTF-16 unit
// (DocDocumentOperations.cpp).
void InsertSymbol(TDoc& doc, Integer charCode, const AnsiString& fontName, Byte charIsAnsi);

// Every laid-out line of the paragraphs first..last but each paragraph's
// first starts a paragraph of its own; first .. the last resulting
// paragraph is selected (document/layout/lines/DocSplitParagraphs.cpp).
void SplitParagraphs(TDoc& doc, Integer first, Integer last);

// An envelope page at the caret: a new section of the envelope size
// (always in a one-section document when flag is 0), the two envelope
// styles, the return address (when not empty) and the delivery address
// placed by the "Internal\Envelopes" options
// (document/layout/DocEnvelopes.cpp).
// A headless document holding the two envelope styles (built-in 36 and 37):
// from the "AddrFont" option, else (replacing it) from the built-in
// template; null when neither can be read.
std::unique_ptr<TDoc> LoadEnvelopeStyles();
void AddEnvelope(TDoc& doc, const AnsiString& deliveryAddress, const AnsiString& returnAddress, Byte flag);

// Sets the hyphenation options (one step), then walks the selection (or
// the caret's story) line by line and offers each word that a soft wrap
// sent whole to the next line and that has hyphenation points in the
// manual hyphenation dialog; each change is its own undoable step. Called
// outside any operation (document/layout/lines/DocManualHyphenation.cpp).
void HyphenateManually(TDoc& doc, Integer options, Integer zone, Integer limit);
