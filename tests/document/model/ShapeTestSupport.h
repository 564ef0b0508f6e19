#pragma once
// Shapes for the model's tests: a wrap polygon set from its coordinates.

#include <vector>

#include "document/model/shapes/ShapeProps.h"

namespace qrv::test {

// The polygon as x, y pairs in the 0..21600 space of the shape.
inline void SetPolygon(TShapeProps& props, const std::vector<Integer>& coordinates) {
    props.Polygon.SetData(coordinates.data(), static_cast<Integer>(coordinates.size() * sizeof(Integer)));
}

}  // namespace qrv::test
