#pragma once
// The fixed properties of a horizontal line, which the readers, the
// commands and the Horizontal Line dialog give every line they make.

#include "platform/rtl/SysTypes.h"

class TShapeProps;

// The height a line takes when it has none of its own, twips.
constexpr Integer HorizontalLineFallbackHeight = 30;

// Gives the properties the fixed ones of a horizontal line: a filled
// rectangle without an outline, marked as a standard unshaded rule, at
// least HorizontalLineFallbackHeight high when it has no height.
void SetHorizontalLineDefaults(TShapeProps& props);
