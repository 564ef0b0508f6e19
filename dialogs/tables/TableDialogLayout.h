#pragma once
// Placing the controls of the table dialogs: design pixels scaled to the
// dialog font, and the dialog centred on the screen.

class TWinControl;
class TForm;

void PlaceTableDialogControl(TWinControl& control, TWinControl& parent, int x, int y, int width, int height);
void CenterTableDialog(TForm& form);
