// Layout helpers of the table dialogs.

#include "dialogs/tables/TableDialogLayout.h"

#include "foundation/forms/FormEx.h"
#include "foundation/graphics/ScreenScaling.h"
#include "platform/gui/Form.h"
#include "platform/gui/User.h"
#include "platform/rtl/MulDiv.h"

// Centres the form on the primary screen by halving the space left over on each axis; the size
// stays as it is.
void CenterTableDialog(TForm& form) {
    form.SetBounds((GetSystemMetrics(SM_CXSCREEN) - form.Width()) / 2,
                   (GetSystemMetrics(SM_CYSCREEN) - form.Height()) / 2, form.Width(), form.Height());
}
