// The example pages' photos, drawn as simple scenes so that each story's picture is
// told apart at a glance.
#pragma once

#include <string>

namespace examples {

// Writes the photo `name` (one of the scenes below) as a JPEG `width` x `height` pixels.
// Scenes: "heating" (a pipe trench in snow), "bridge" (a lit bridge at night), "lab"
// (a laboratory bench), "swans" (birds on a wetland), "port" (cranes and containers),
// "park" (trees and a path), "swim" (winter swimmers in a river), "street" (old
// houses with lanterns), "car" (a car in a show hall).
bool WritePhoto(const std::string& path, const std::string& name, int width, int height);

}  // namespace examples
