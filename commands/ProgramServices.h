#pragma once
// Sets the services the layers below ask of the ones above (the entropy
// pool, the commands and dialogs of printing and manual hyphenation, the
// copy of a selection as a clip document, the toolbar pictures, the
// dialogs' command target, commands and their hot keys, the main window's
// menu bar and toolbars), so that no lower unit includes a header of an
// upper layer. The program, the converter and the test programs call it
// first thing.

void InstallProgramServices();

// Sets the services that decide how a document comes out (the locale's
// text comparison, automatic hyphenation), which the program and the
// converter share so that a document prints and saves alike from both.
// Test programs leave them out unless a test sets one.
void InstallOutputServices();
