#pragma once
// A popup that vanishes as soon as the user clicks elsewhere: it releases
// itself when it is deactivated or its mouse mode is cancelled. Popups are
// handed to Adopt, which keeps them until they are released; the release
// frees the form once the message that caused it has been handled.

#include <memory>

#include "foundation/forms/ShadowedForm.h"

constexpr UINT CM_RELEASE = CM_BASE + 0x21;

class TPopupStayOnTopForm : public TShadowedForm {
public:
    // Keeps the popup alive until it releases itself.
    template <class Form>
    static Form& Adopt(std::unique_ptr<Form> form) {
        Form& ref = *form;
        Keep(std::move(form));
        return ref;
    }
    // Hides the form and frees it after the current message.
    void Release();
    // Whether a popup adopted before is still alive.
    static bool Alive(const TPopupStayOnTopForm* form);

    void WndProc(TMessage& message) override;

private:
    static void Keep(std::unique_ptr<TPopupStayOnTopForm> form);
    bool released_ = false;
};
