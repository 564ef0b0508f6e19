#pragma once
// The preview picture of the page dialogs: a control that draws the
// miniature page of a page record (PaintPageThumbnail) on the button face
// colour, with the "Apply to" choice, the page-number mark and the column
// format when the dialog gives them. The dialog changes the record and
// calls Invalidate; the control keeps its own copy.

#include <optional>

#include "document/model/PageParams.h"
#include "platform/gui/WinControl.h"

class TPageThumbnail : public TWinControl {
public:
    TPageThumbnail();

    // The record shown, with what the dialog adds to it; each call
    // repaints.
    void Show(const TPageParams& params, Byte applyTo = 0);
    void SetPageNumber(const std::optional<TPageNumberInfo>& pageNumber);
    void SetColumns(const std::optional<TSectionFormat>& columns);

    const TPageParams& Params() const { return params_; }
    // Pixels the drawing reaches above the control's client area (the page
    // number dialog draws into its picture extended upward).
    int ExtendUp = 0;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    TPageParams params_;
    Byte applyTo_ = 0;
    std::optional<TPageNumberInfo> pageNumber_;
    std::optional<TSectionFormat> columns_;
};
