#pragma once
// TFormatStyleListInfo: the request to replace a document's style list:
// the new list, the old list's styles that it drops and those whose
// paragraphs are styled again, the style to apply afterwards and new list
// definitions. Built by the style dialogs and by redefining a style.

#include <memory>
#include <vector>

#include "document/model/AutoList.h"
#include "foundation/styles/StyleList.h"
#include "platform/rtl/ObjectList.h"
#include "platform/rtl/SysTypes.h"

class TFormatStyleListInfo {
public:
    TFormatStyleListInfo() = default;
    TFormatStyleListInfo(const TFormatStyleListInfo&) = delete;
    TFormatStyleListInfo& operator=(const TFormatStyleListInfo&) = delete;

    // Owned until exchanged with the document's list; nullptr: the style
    // list stays.
    std::unique_ptr<TStyleList> NewStyles;
    // Old-list indexes of the styles the new list no longer has: their
    // paragraphs take the new list's style of the same name, else the
    // nearest base style that stays.
    std::vector<Integer> DeletedStyles;
    // Old-list indexes of changed styles: their paragraphs are styled again.
    std::vector<Integer> ChangedStyles;
    // Applied to the selection afterwards; -1 none.
    Integer Style = -1;
    // 1: the style becomes the selection's style while the list changes.
    Byte Apply = 0;
    // 1: restyling a changed style keeps the paragraphs' direct formatting.
    Byte KeepDirectFormatting = 0;
    // Replacement definitions for the document's lists, by list index;
    // nullptr entries keep the list.
    std::unique_ptr<TObjectList<TAutoList>> Lists;
};
