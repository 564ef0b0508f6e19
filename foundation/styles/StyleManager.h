#pragma once
// The program's style manager: the default style list that new documents
// start from, and the 92 built-in styles, recognised by name so that they
// keep a fixed stored name and an interface name.

#include <memory>

#include "foundation/styles/StyleList.h"
#include "platform/rtl/SysTypes.h"

constexpr Integer BuiltInStyleCount = 92;

// Built-in ids the model refers to.
enum : Integer {
    bsNormal = 0,
    bsHeading1 = 1,
    bsHeader = 31,
    bsFooter = 32,
    bsEnvelopeAddress = 36,
    bsEnvelopeReturn = 37,
    bsFootnoteReference = 38,
    bsEndnoteReference = 42,
};

// The fixed stored name and the interface name of built-in style id
// (0 .. BuiltInStyleCount-1).
const char* BuiltInStyleName(Integer id);
const char* BuiltInStyleDisplayName(Integer id);

class TStyleManager {
public:
    // Builds the default list.
    TStyleManager();
    TStyleManager(const TStyleManager&) = delete;
    TStyleManager& operator=(const TStyleManager&) = delete;

    TStyleList& DefaultStyles() { return *defaultStyles_; }
    const TStyleList& DefaultStyles() const { return *defaultStyles_; }

    // Gives every style of list its built-in id, fixed names and (headings)
    // outline level, or -1 and its stored name as display name. Nothing
    // happens while NoIdentification is set.
    void IdentifyBuiltInStyles(TStyleList& list) const;
    // Brings the default "Normal" with its base and next styles into list,
    // keeping every style the list has already.
    void EnsureNormalStyle(TStyleList& list) const;

    // Set while the format palette loads its own document.
    Byte NoIdentification = 0;

private:
    std::unique_ptr<TStyleList> defaultStyles_;
};

// The program's style manager; created with the other shared managers.
extern TStyleManager* StyleManager;
