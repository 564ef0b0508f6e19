/*
 * Turns accelerator prefixes off for a label when it is constructed.
 */
#include "foundation/controls/NonDlgLabel.h"

TNonDlgLabel::TNonDlgLabel() { NoPrefix = true; }
