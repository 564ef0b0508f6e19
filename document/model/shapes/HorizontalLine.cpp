/*
 * Writes the fixed rule properties over whatever the object holds, except a positive height: 50
 * stays 50, while 0 or an unset height becomes 30.
 */
#include "document/model/shapes/HorizontalLine.h"

#include "document/model/shapes/ShapeProps.h"
#include "foundation/styles/FormatRecords.h"

void SetHorizontalLineDefaults(TShapeProps& props) {
    props.SetProp(spShapeType, RectangleShapeType);
    const Integer height = props.GetProp(spHeightHR);
    if (height == UndefinedAttr || height <= 0) props.SetProp(spHeightHR, HorizontalLineFallbackHeight);
    props.SetProp(spFilled, 1);
    props.SetProp(spLine, 0);
    props.SetProp(spStandardHR, 1);
    props.SetProp(spNoShadeHR, 1);
    props.SetProp(spHorizRule, 1);
}
