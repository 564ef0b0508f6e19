#pragma once
// The page shown for a Control Board page this program does not have yet:
// its caption and a line saying so.

#include "panels/board/BoardPage.h"
#include "platform/rtl/Strings.h"

class TPlaceholderPage : public TBoardPage {
public:
    explicit TPlaceholderPage(const AnsiString& caption) : caption_(caption) {}
    void Fill(TDoc&) override {}
    void WndProc(TMessage& message) override;

private:
    AnsiString caption_;
};
