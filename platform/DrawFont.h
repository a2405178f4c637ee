// Font faces for the drawing layer: display names of the page files' font table
// resolved through fontconfig to an installed font that has Chinese glyphs.
#pragma once

#include <cstdint>
#include <string_view>

typedef struct _cairo_font_face cairo_font_face_t;

namespace kestrum {

struct FontFace {
    cairo_font_face_t* face = nullptr;  // owned by the resolver's cache, never released by the caller
    double emAscent = 0;                // top of the face's em box, in ems above the baseline
};

// The face a display name resolves to; a null face only when fontconfig finds no font at all.
FontFace FontFaceFor(std::string_view gbkFaceName, int32_t weight);

}  // namespace kestrum
