#pragma once
// The table dialogs centred on the screen.

class TForm;

void CenterTableDialog(TForm& form);
