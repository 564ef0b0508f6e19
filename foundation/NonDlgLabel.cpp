/*
 * A label that has NoPrefix switched on from construction.
 */
#include "foundation/NonDlgLabel.h"

TNonDlgLabel::TNonDlgLabel() { NoPrefix = true; }
