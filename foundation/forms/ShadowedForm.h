#pragma once
// A form whose window class casts a drop shadow and saves the pixels it
// covers (for popups that come and go).

#include "platform/gui/Form.h"

constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_DROPSHADOW = 0x00020000;

class TShadowedForm : public TForm {
protected:
    void CreateParams(TCreateParams& params) override;
};
