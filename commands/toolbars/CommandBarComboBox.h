#pragma once
// A value box on a command bar: the zoom, style, outline level, font and
// font size boxes. Its command id is in Tag; what it runs is the toolbar
// manager's (TToolbarManager::ValueBoxClick).

#include "foundation/controls/AdvComboBox.h"
#include "platform/rtl/SysTypes.h"

class TCommandBarComboBox : public TAdvComboBox {
public:
    Integer Tag = 0;
    // The place of the command in the bar's command list.
    Integer Position = 0;
    // The serial number of the document the items were filled from (0
    // none): the style box compares its items with the styles of another
    // document, or after the main window noted a style-list change.
    Integer FilledFor = 0;

    // The pointer on the box counts as on its bar (for the overflow).
    void WndProc(TMessage& message) override;
};
