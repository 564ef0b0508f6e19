#pragma once
// The "Full preview" button the main window shows beside a list item whose
// preview is too small to read: a borderless window with one button that
// never takes the activation; its click opens the item at full size.

#include <memory>

#include "foundation/forms/ListPreviewSource.h"
#include "foundation/forms/FormEx.h"
#include "platform/gui/Button.h"

class TFullListPreviewForm;

class TFullListPreviewButtonForm : public TFormEx {
public:
    TFullListPreviewButtonForm();
    ~TFullListPreviewButtonForm() override;
    TFullListPreviewButtonForm(const TFullListPreviewButtonForm&) = delete;
    TFullListPreviewButtonForm& operator=(const TFullListPreviewButtonForm&) = delete;

    // Takes the item the source reported and shows the button at the
    // reported place without activation (moved only when it changed).
    void Place(const TListPreviewSource& source, const TListPreviewSource::THit& hit);
    void HideButton();
    bool Showing();
    const TListPreviewSource& Source() const { return source_; }
    TButton& PreviewButton() { return button_; }
    // Hides the button and opens the item at full size, kept inside the
    // work area.
    void OpenFullPreview();

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;

private:
    TButton button_;
    TListPreviewSource source_;
    TListPreviewSource::THit hit_;
    std::unique_ptr<TFullListPreviewForm> preview_;
};
