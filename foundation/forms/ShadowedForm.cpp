/*
 * Gives shadowed forms their own window class, since class styles are class-wide.
 */
#include "foundation/forms/ShadowedForm.h"

void TShadowedForm::CreateParams(TCreateParams& params) {
    TForm::CreateParams(params);
    params.ClassName = "TShadowedForm";
    params.ClassStyle |= CS_DROPSHADOW | CS_SAVEBITS;
}
