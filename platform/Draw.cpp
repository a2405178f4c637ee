/*
 * Implements the bitmap, figure and context of Draw.h over Cairo. DrawBitmap owns an RGB24 image
 * surface. DrawContext keeps its pen, brush, font and text colour in a State of its own, stacked
 * alongside Cairo's saved states, and draws shapes straight through Cairo. Upright text under a
 * clip of whole-pixel boxes is not drawn at once: its glyph images are looked up in GlyphImages
 * and queued in PendingGlyphs, and the bitmap records which context holds queued glyphs. Each
 * method that draws, clips, restores or reads pixels first calls DrawPendingText so that the queue
 * is composited in order. Other clips, and turned text, go through Cairo directly.
 */
#include "platform/Draw.h"

#include "platform/CodePage.h"
#include "platform/DrawFont.h"
#include "platform/DrawText.h"
#include "platform/GlyphComposite.h"
#include "platform/GlyphImages.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace kestrum {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kDefaultTextHeight = 12;  // pixels, for a request of height 0
// Glyphs are rasterised whole: a font size from a damaged page must not ask for
// glyph images of gigabytes. Far beyond any character of a page proof.
constexpr double kMaxTextSize = 2048.0;  // pixels
// Scaled fonts a context keeps; a damaged page may ask for any number of sizes.
constexpr size_t kMaxTextFonts = 64;
// Glyphs a context holds back before drawing them.
constexpr size_t kMaxPendingGlyphs = size_t{1} << 20;
// A glyph whose origin lies this far outside the bitmap cannot reach it, whatever its size.
constexpr double kGlyphReach = 4 * kMaxTextSize + 1024;

// Cairo keeps points in 24.8 fixed point; characters land where the stored current
// point puts them.
double ToFixedPoint(double v) { return std::nearbyint(v * 256.0) / 256.0; }

// Example: nHeight -16 gives 16, nHeight 0 gives 12, and nHeight 5000 is held to 2048.
double TextSize(const FontRequest& f) {
    // Negative and positive heights both give the em: the faces of the font table
    // have no internal leading.
    return std::min(f.nHeight == 0 ? kDefaultTextHeight : std::fabs(static_cast<double>(f.nHeight)), kMaxTextSize);
}

// Example: nWidth 8 scales x by 16. nWidth 0 or below uses the em size, which gives square glyphs.
double TextWidth(const FontRequest& f) {
    // The requested width is the average character width, half a Chinese character.
    return f.nWidth > 0 ? std::min(2.0 * f.nWidth, kMaxTextSize) : TextSize(f);
}

void SetTextFace(cairo_t* cr, cairo_font_face_t* face, const FontRequest& f) {
    cairo_set_font_face(cr, face);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, TextWidth(f), TextSize(f));
    cairo_set_font_matrix(cr, &m);
}

void SetSource(cairo_t* cr, Colour c) {
    // The low byte is red. For example, 0x0000FF sets the source to red 1.0, green 0 and blue 0.
    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

void AddRect(cairo_t* cr, const Rect& r) {
    // An empty rectangle still adds a sub-path of zero area, so a fill draws nothing and a clip
    // built with it encloses nothing.
    if (IsRectEmpty(r)) {
        cairo_rectangle(cr, 0, 0, 0, 0);
        return;
    }
    // The sides are taken in double, so right - left cannot overflow int32 for extreme
    // coordinates.
    cairo_rectangle(cr, r.left, r.top, static_cast<double>(r.right) - r.left, static_cast<double>(r.bottom) - r.top);
}

void AddEllipse(cairo_t* cr, const Rect& r) {
    const double w = static_cast<double>(r.right) - r.left;
    const double h = static_cast<double>(r.bottom) - r.top;
    if (w <= 0 || h <= 0) {
        cairo_rectangle(cr, 0, 0, 0, 0);
        return;
    }
    // The path is stored in device space, so the arc keeps its scaled shape after the restore, and
    // the line width and matrix are not left scaled.
    cairo_save(cr);
    cairo_translate(cr, r.left + w / 2, r.top + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    // Without a new sub-path, the arc would be joined by a line to the previous current point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

}  // namespace

// ---------------------------------------------------------------------------

DrawBitmap::DrawBitmap(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    // The size is checked in 64 bits. Example: a width of 32767 has a stride of 131068, so 4096
    // rows (536,854,528 bytes) pass and 4097 rows exceed 512 MiB and are refused.
    if (stride <= 0 || uint64_t(stride) * uint64_t(height) > kMaxBitmapBytes) return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // On failure the bitmap stays invalid, with width and height 0.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return;
    }
    surface_ = s;
    width_ = width;
    height_ = height;
}

void DrawBitmap::DrawPendingText() const {
    if (pendingText_) pendingText_->DrawPendingGlyphs();
}

DrawBitmap::~DrawBitmap() {
    if (surface_) cairo_surface_destroy(surface_);
}

const uint8_t* DrawBitmap::Pixels() const {
    if (!surface_) return nullptr;
    // Queued glyphs are composited and Cairo is flushed before the caller reads raw memory.
    DrawPendingText();
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

int32_t DrawBitmap::Stride() const { return surface_ ? cairo_image_surface_get_stride(surface_) : 0; }

Colour DrawBitmap::PixelAt(int32_t x, int32_t y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    uint32_t v;
    // Reads the native 32-bit word 0x00RRGGBB and reorders it to 0x00BBGGRR through RgbColour.
    std::memcpy(&v, Pixels() + size_t(y) * size_t(Stride()) + size_t(x) * 4, 4);
    return RgbColour((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// ---------------------------------------------------------------------------

void DrawPath::MoveTo(Point p) { steps_.push_back({Op::Move, {p, {}, {}}}); }
void DrawPath::LineTo(Point p) { steps_.push_back({Op::Line, {p, {}, {}}}); }
void DrawPath::BezierTo(Point c1, Point c2, Point end) { steps_.push_back({Op::Bezier, {c1, c2, end}}); }
void DrawPath::CloseFigure() { steps_.push_back({Op::Close, {}}); }
void DrawPath::Ellipse(const Rect& box) {
    steps_.push_back({Op::Ellipse, {MakePoint(box.left, box.top), MakePoint(box.right, box.bottom), {}}});
}
void DrawPath::Rectangle(const Rect& box) {
    steps_.push_back({Op::Rectangle, {MakePoint(box.left, box.top), MakePoint(box.right, box.bottom), {}}});
}

// ---------------------------------------------------------------------------

DrawContext::DrawContext(DrawBitmap& bitmap)
    : bitmap_(bitmap),
      glyphImages_(std::make_unique<GlyphImages>()),
      pendingGlyphs_(std::make_unique<PendingGlyphs>(bitmap.Height())) {
    // With no Cairo context, the drawing methods test cr_ and do nothing, while the pen, brush and
    // font setters still change state_.
    if (!bitmap.IsValid()) return;
    cairo_t* cr = cairo_create(bitmap.Surface());
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        return;
    }
    // Shapes are sharp. The even-odd rule is what makes FrameRect's two rectangles fill only the
    // ring between them.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Glyphs keep grey edges while shapes stay sharp; set once, kept through Save and Restore.
    if (cairo_font_options_t* options = cairo_font_options_create()) {
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
    }
    cr_ = cr;
}

DrawContext::~DrawContext() {
    if (cr_) {
        // Glyphs still queued by this context reach the bitmap before the context goes away.
        DrawPendingGlyphs();
        cairo_surface_flush(bitmap_.Surface());
        cairo_destroy(cr_);
    }
}

void DrawContext::Save() {
    if (!cr_) return;
    cairo_save(cr_);
    // saved_ moves in step with Cairo's save stack, so a Restore brings back the clip and state_
    // of the same Save.
    saved_.push_back(state_);
}

void DrawContext::Restore() {
    // Without a matching Save, nothing happens, so Cairo's stack is never popped beyond what Save
    // pushed.
    if (!cr_ || saved_.empty()) return;
    // Queued glyphs are drawn under the old clip first. Afterwards the clip must be read again,
    // and the restored font invalidates the cached TextFont.
    bitmap_.DrawPendingText();
    cairo_restore(cr_);
    clipShape_ = ClipShape::Unknown;
    state_ = std::move(saved_.back());
    ++fontChanges_;
    saved_.pop_back();
}

void DrawContext::IntersectClip(const Rect& r) {
    if (!cr_) return;
    bitmap_.DrawPendingText();
    // Discards any leftover path, so the clip is exactly this rectangle.
    cairo_new_path(cr_);
    AddRect(cr_, r);
    cairo_clip(cr_);
    clipShape_ = ClipShape::Unknown;
}

void DrawContext::IntersectClip(const DrawPath& path) {
    if (!cr_) return;
    bitmap_.DrawPendingText();
    cairo_new_path(cr_);
    // Each recorded step is replayed into a fresh Cairo path. Ellipses and rectangles are rebuilt
    // from their two stored corners.
    for (const DrawPath::Step& s : path.Steps()) {
        switch (s.op) {
        case DrawPath::Op::Move:
            cairo_move_to(cr_, s.p[0].x, s.p[0].y);
            break;
        case DrawPath::Op::Line:
            cairo_line_to(cr_, s.p[0].x, s.p[0].y);
            break;
        case DrawPath::Op::Bezier:
            cairo_curve_to(cr_, s.p[0].x, s.p[0].y, s.p[1].x, s.p[1].y, s.p[2].x, s.p[2].y);
            break;
        case DrawPath::Op::Close:
            cairo_close_path(cr_);
            break;
        case DrawPath::Op::Ellipse:
            AddEllipse(cr_, MakeRect(s.p[0].x, s.p[0].y, s.p[1].x, s.p[1].y));
            break;
        case DrawPath::Op::Rectangle:
            AddRect(cr_, MakeRect(s.p[0].x, s.p[0].y, s.p[1].x, s.p[1].y));
            break;
        }
    }
    // A figure that encloses nothing leaves nothing visible.
    if (path.IsEmpty()) cairo_rectangle(cr_, 0, 0, 0, 0);
    cairo_clip(cr_);
    clipShape_ = ClipShape::Unknown;
}

void DrawContext::FillRect(const Rect& r, Colour colour) {
    if (!cr_ || IsRectEmpty(r)) return;
    bitmap_.DrawPendingText();
    cairo_new_path(cr_);
    AddRect(cr_, r);
    SetSource(cr_, colour);
    cairo_fill(cr_);
}

void DrawContext::FrameRect(const Rect& r, Colour colour) {
    if (!cr_ || IsRectEmpty(r)) return;
    bitmap_.DrawPendingText();
    cairo_new_path(cr_);
    AddRect(cr_, r);
    // Example: 0,0,10,10 yields the inner rectangle 1,1,9,9 and a one-pixel ring. A rectangle two
    // pixels or less across has an empty inner rectangle and is filled whole.
    Rect inner = r;
    InflateRect(inner, -1, -1);
    if (!IsRectEmpty(inner)) AddRect(cr_, inner);
    SetSource(cr_, colour);
    cairo_fill(cr_);  // even-odd: the ring between the two
}

void DrawContext::SetPen(int32_t width, Colour colour) {
    state_.hasPen = true;
    // Widths of 0 or below become 1.
    state_.penWidth = width < 1 ? 1 : width;
    state_.penColour = colour;
}
void DrawContext::SetNoPen() { state_.hasPen = false; }
void DrawContext::SetBrush(Colour colour) {
    state_.hasBrush = true;
    state_.brushColour = colour;
}
void DrawContext::SetNoBrush() { state_.hasBrush = false; }

void DrawContext::AddFigure(const std::vector<Point>& points, bool close) {
    bitmap_.DrawPendingText();
    // cr_ is not checked here; each caller has already returned on a null context.
    cairo_new_path(cr_);
    // Odd widths sit on pixel centres, as the pixel grid of a device context has them.
    const double shift = state_.penWidth % 2 ? 0.5 : 0.0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            cairo_move_to(cr_, points[i].x + shift, points[i].y + shift);
        else
            cairo_line_to(cr_, points[i].x + shift, points[i].y + shift);
    }
    if (close) cairo_close_path(cr_);
}

void DrawContext::StrokeWithPen() {
    SetSource(cr_, state_.penColour);
    cairo_set_line_width(cr_, state_.penWidth);
    // Thin lines end where the last segment ends, as a device context draws them.
    cairo_set_line_cap(cr_, state_.penWidth > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr_);
}

void DrawContext::Polyline(const std::vector<Point>& points) {
    // A line needs two points and a pen.
    if (!cr_ || points.size() < 2 || !state_.hasPen) return;
    AddFigure(points, false);
    StrokeWithPen();
}

void DrawContext::Polygon(const std::vector<Point>& points) {
    if (!cr_ || points.size() < 2) return;
    AddFigure(points, true);
    if (state_.hasBrush) {
        SetSource(cr_, state_.brushColour);
        // The path is kept for the stroke that follows.
        if (state_.hasPen)
            cairo_fill_preserve(cr_);
        else
            cairo_fill(cr_);
    }
    if (state_.hasPen) StrokeWithPen();
    // Clears the path left behind when there is neither brush nor pen.
    cairo_new_path(cr_);
}

void DrawContext::Rectangle(const Rect& r) {
    if (!cr_ || IsRectEmpty(r)) return;
    if (state_.hasBrush) FillRect(r, state_.brushColour);
    if (state_.hasPen) {
        // The corners sit one pixel in from right and bottom. Example: for 0,0,10,10 a one-pixel
        // pen strokes 0.5 to 9.5 and covers pixels 0 to 9.
        const std::vector<Point> corners = {MakePoint(r.left, r.top), MakePoint(r.right - 1, r.top),
                                            MakePoint(r.right - 1, r.bottom - 1), MakePoint(r.left, r.bottom - 1)};
        AddFigure(corners, true);
        StrokeWithPen();
    }
}

void DrawContext::SelectFont(const FontRequest& font) {
    state_.font = font;
    // Invalidates the TextFont cached for the previous font.
    ++fontChanges_;
}
void DrawContext::SetTextColour(Colour colour) { state_.textColour = colour; }

cairo_font_face_t* DrawContext::CurrentFace() {
    const FontRequest& f = state_.font;
    // A page asks for the same few faces and characters over and over.
    if (f.strFaceName != lastFace_.name || f.nWeight != lastFace_.weight) {
        lastFace_.name = f.strFaceName;
        lastFace_.weight = f.nWeight;
        const FontFace found = FontFaceFor(f.strFaceName, f.nWeight);
        lastFace_.face = found.face;
        lastFace_.emAscent = found.emAscent;
    }
    return lastFace_.face;
}

TextFont* DrawContext::CurrentTextFont() {
    // While the font is unchanged, each call returns the cached TextFont without building a key.
    if (lastFont_ && lastFontChange_ == fontChanges_) return lastFont_;
    const FontRequest& f = state_.font;
    if (!CurrentFace()) return nullptr;
    const FontKey key{lastFace_.face, TextWidth(f), TextSize(f)};
    if (!lastFont_ || key != lastFontKey_) {
        auto it = textFonts_.find(key);
        if (it == textFonts_.end()) {
            // At 64 fonts the whole cache is dropped. Queued glyphs are composited first, since
            // Composite reads the glyph cache that Clear empties.
            if (textFonts_.size() >= kMaxTextFonts) {
                DrawPendingGlyphs();
                glyphImages_->Clear();
                textFonts_.clear();
            }
            // The font the context itself would choose for upright text, options and all.
            cairo_save(cr_);
            SetTextFace(cr_, lastFace_.face, f);
            cairo_scaled_font_t* font = cairo_scaled_font_reference(cairo_get_scaled_font(cr_));
            cairo_restore(cr_);
            it = textFonts_.emplace(key, std::make_unique<TextFont>(font)).first;
        }
        lastFontKey_ = key;
        lastFont_ = it->second.get();
    }
    // Records which font change the cached TextFont belongs to.
    lastFontChange_ = fontChanges_;
    return lastFont_;
}

const std::vector<Rect>* DrawContext::ClipBoxes() {
    // The clip is read once per change. A clip that Cairo cannot list as rectangles, or any box
    // off the pixel grid (say, x from 0.5 to 10.5), makes the shape Other. A clip that excludes
    // everything gives Boxes with no entries.
    if (clipShape_ == ClipShape::Unknown) {
        clipShape_ = ClipShape::Other;
        clipBoxes_.clear();
        cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr_);
        if (list->status == CAIRO_STATUS_SUCCESS) {
            clipShape_ = ClipShape::Boxes;
            for (int i = 0; i < list->num_rectangles; ++i) {
                const cairo_rectangle_t& r = list->rectangles[i];
                const Rect box = MakeRect(trunc32(r.x), trunc32(r.y), trunc32(r.x + r.width), trunc32(r.y + r.height));
                if (box.left != r.x || box.top != r.y || box.right != r.x + r.width || box.bottom != r.y + r.height)
                    clipShape_ = ClipShape::Other;
                clipBoxes_.push_back(box);
            }
        }
        cairo_rectangle_list_destroy(list);
    }
    return clipShape_ == ClipShape::Boxes ? &clipBoxes_ : nullptr;
}

void DrawContext::TextOut(int32_t x, int32_t y, std::string_view gbk) {
    if (!cr_ || gbk.empty()) return;
    // Turned text always goes through Cairo and is never queued.
    if (state_.font.nEscapement != 0) {
        TurnedTextOut(x, y, gbk);
        return;
    }
    TextFont* font = CurrentTextFont();
    if (!font) return;
    // Another context's characters on the same bitmap go first.
    if (bitmap_.pendingText_ != this) bitmap_.DrawPendingText();
    // Glyphs are queued only when the clip is whole-pixel boxes.
    const bool composited = ClipBoxes() != nullptr;
    // Where a translation to (x, y) and the current point at the cell's baseline
    // would put each glyph.
    double ux = 0;
    // The baseline offset is snapped to Cairo's 1/256 grid. Example: size 16 with emAscent
    // 0.859375 gives 13.75, exact in 24.8, so uy is 13.75.
    double uy = ToFixedPoint(y + TextSize(state_.font) * lastFace_.emAscent) - y;
    for (LaidGlyph& g : font->Glyphs(gbk, state_.font.bVerticalForms)) {
        const double gx = ux + x, gy = uy + y;
        ux += g.advanceX;
        uy += g.advanceY;
        // The advance is taken before the glyph is skipped, so later glyphs keep their places.
        if (!g.HasInk() || gx < -kGlyphReach || gy < -kGlyphReach || gx > bitmap_.Width() + kGlyphReach ||
            gy > bitmap_.Height() + kGlyphReach)
            continue;
        if (!composited) {
            DrawGlyphAlone(*font, g.index, gx, gy);
            continue;
        }
        GlyphImages::Outcome found = glyphImages_->Find(*font, g);
        // A full cache is emptied once: queued glyphs are drawn first, then the lookup is retried.
        if (found == GlyphImages::Outcome::Full) {
            DrawPendingGlyphs();
            glyphImages_->Clear();
            found = glyphImages_->Find(*font, g);
        }
        // A glyph with any other outcome is left out.
        if (found != GlyphImages::Outcome::Found) continue;
        // Cairo puts a glyph on the pixel nearest its origin, halves rounded up.
        const auto px = static_cast<int32_t>(std::floor(gx + 0.5)), py = static_cast<int32_t>(std::floor(gy + 0.5));
        pendingGlyphs_->Add(g.image, px, py, state_.textColour);
        // The queue is drawn out whenever it reaches 2^20 glyphs.
        if (pendingGlyphs_->Size() >= kMaxPendingGlyphs) DrawPendingGlyphs();
    }
    // The bitmap records that this context holds queued glyphs, so later drawing or reading draws
    // them first.
    if (!pendingGlyphs_->IsEmpty()) bitmap_.pendingText_ = this;
}

void DrawContext::DrawPendingGlyphs() {
    // Clearing the mark first keeps the bitmap from calling back into a context whose queue is
    // already drawn.
    if (bitmap_.pendingText_ == this) bitmap_.pendingText_ = nullptr;
    // Glyphs are held only under a clip of boxes, and the clip changes only once they are drawn.
    if (const std::vector<Rect>* clip = ClipBoxes())
        pendingGlyphs_->Composite(bitmap_.Surface(), *clip, glyphImages_->Cache());
}

// Under a clip of another shape a glyph goes out through Cairo, one at a time.
void DrawContext::DrawGlyphAlone(const TextFont& font, unsigned long index, double x, double y) {
    // Sets the scaled font on the context itself. CurrentTextFont builds its fonts in a
    // save/restore of its own, so this does not affect it.
    cairo_set_scaled_font(cr_, font.Font());
    SetSource(cr_, state_.textColour);
    const cairo_glyph_t glyph = {index, x, y};
    cairo_show_glyphs(cr_, &glyph, 1);
}

void DrawContext::TurnedTextOut(int32_t x, int32_t y, std::string_view gbk) {
    bitmap_.DrawPendingText();
    const FontRequest& f = state_.font;
    if (!CurrentFace()) return;
    // cairo_show_text takes UTF-8, so the GBK text is converted through the thread's code page.
    const std::string utf8 = Utf16ToUtf8(NarrowToWide(gbk));
    cairo_save(cr_);
    SetTextFace(cr_, lastFace_.face, f);
    cairo_translate(cr_, x, y);
    // Escapement turns counter-clockwise on the screen; Cairo's angles go clockwise.
    cairo_rotate(cr_, -static_cast<double>(f.nEscapement) * kPi / 1800.0);
    cairo_new_path(cr_);
    // The baseline lies emAscent ems below the cell's top, measured along the turned axes.
    cairo_move_to(cr_, 0, TextSize(f) * lastFace_.emAscent);
    SetSource(cr_, state_.textColour);
    cairo_show_text(cr_, utf8.c_str());
    cairo_restore(cr_);
}

void DrawContext::StretchPixels(const Rect& target, const uint8_t* pixels, int32_t width, int32_t height,
                                int32_t stride, bool smooth) {
    const double tw = static_cast<double>(target.right) - target.left;
    const double th = static_cast<double>(target.bottom) - target.top;
    // A picture or target of zero size draws nothing.
    if (!cr_ || !pixels || width <= 0 || height <= 0 || tw == 0 || th == 0) return;
    bitmap_.DrawPendingText();
    cairo_surface_t* source =
        cairo_image_surface_create_for_data(const_cast<uint8_t*>(pixels), CAIRO_FORMAT_RGB24, width, height, stride);
    if (cairo_surface_status(source) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(source);
        return;
    }
    cairo_save(cr_);
    cairo_translate(cr_, target.left, target.top);
    // Maps source pixels onto the target. Example: 100 pixels wide stretched into 200 scales x by
    // 2.
    cairo_scale(cr_, tw / width, th / height);
    cairo_set_source_surface(cr_, source, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr_);
    cairo_pattern_set_filter(pattern, smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    // Padding repeats the edge pixels, so bilinear sampling does not fade at the picture's
    // borders.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_new_path(cr_);
    // The rectangle is in source pixels, and after the transform it covers exactly the target.
    cairo_rectangle(cr_, 0, 0, width, height);
    cairo_fill(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(source);
}

}  // namespace kestrum
