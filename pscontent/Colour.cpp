// Process colours, grey levels and the Separation colour spaces of the page lines.
#include "pscontent/Colour.h"

#include "platform/Mbcs.h"
#include "platform/Rect.h"
#include "psscan/LineScanner.h"
#include "psscan/Markers.h"
#include "pscontent/PageBody.h"
#include "psscan/PageFile.h"

#include <string>

namespace kestrum {

namespace {

constexpr size_t kSeparationNameSkip = 14;      // from the marker's start to the name
constexpr size_t kSeparationNameFallback = 13;  // where the name is taken without the marker
constexpr std::string_view kDeviceCmyk = " /DeviceCMYK";

constexpr int64_t kColourLookBack = 180;  // bytes before the rule searched for its colour space
constexpr size_t kShortestColourSpaceLine = 30;

// Scales a 0..1 fraction to a whole percent by truncation: 0.456 gives 45.6 and then 45.
int32_t Percent(float fraction) { return trunc32(static_cast<double>(fraction) * 100.0); }

// Ink outside 0..100 counts as full ink, so its channel is 0. Integer arithmetic: ink 40 gives (60
// * 255) / 100 = 153, and ink 120 becomes 100 and gives 0.
uint32_t Channel(int64_t ink) {
    if (ink > 100 || ink < 0) ink = 100;
    return static_cast<uint32_t>((100 - ink) * 255 / 100);
}

// The colour space's name: after the Separation marker, before the device space.
std::string SeparationName(std::string_view line) {
    size_t at = MbFind(line, kSeparation);
    std::string name =
        at != std::string_view::npos ? Mid(line, at + kSeparationNameSkip) : Mid(line, kSeparationNameFallback);
    return Before(name, kDeviceCmyk);
}

}  // namespace

// The sums are taken in 64 bits, so large inks cannot overflow; a combined ink above 100 gives an
// empty channel. Red lands in the low byte (0x00BBGGRR): c=0, m=100, y=100, k=0 gives 255 + 0 + 0
// = 0x0000FF.
uint32_t CmykToColour(int32_t c, int32_t m, int32_t y, int32_t k) {
    uint32_t red = Channel(int64_t{c} + k);
    uint32_t green = Channel(int64_t{m} + k);
    uint32_t blue = Channel(int64_t{y} + k);
    return red + green * 256 + blue * 65536;
}

// `cmyk` must point to four fractions, in the order cyan, magenta, yellow, black.
uint32_t FractionsToColour(const float* cmyk) {
    return CmykToColour(Percent(cmyk[0]), Percent(cmyk[1]), Percent(cmyk[2]), Percent(cmyk[3]));
}

// Level 1 gives black ink 0 and so white 0xFFFFFF. Level 0.25 gives ink 75, each channel (25 *
// 255) / 100 = 63, so 0x3F3F3F.
uint32_t GreyToColour(float level) {
    return CmykToColour(0, 0, 0, trunc32(100.0 - static_cast<double>(level) * 100.0));
}

// Only the four process inks are known; any other name leaves `colour` untouched and returns
// false.
bool SeparationToColour(std::string_view name, float tint, uint32_t& colour) {
    int32_t t = Percent(tint);
    if (name == "/Cyan")
        colour = CmykToColour(t, 0, 0, 0);
    else if (name == "/Magenta")
        colour = CmykToColour(0, t, 0, 0);
    else if (name == "/Yellow")
        colour = CmykToColour(0, 0, t, 0);
    else if (name == "/Black")
        colour = CmykToColour(0, 0, 0, t);
    else
        return false;
    return true;
}

bool PageBody::ReadSeparationColour(std::string& line, uint32_t& colour) {
    if (!MbContains(line, kSetColourSpace)) return false;
    std::string_view tintLine;
    bool hasTint = false;
    float tint = 0.0f;
    // The next line is consumed whether or not it holds the tint marker; the tint is the one
    // number before that marker.
    if (file_.ReadLine(tintLine)) {
        tintLine = StripLineFeed(tintLine);
        size_t at = MbFind(tintLine, kSetColourTint);
        if (at != std::string_view::npos) {
            tint = Numbers<1>(tintLine.substr(0, at))[0];
            hasTint = true;
        }
    }
    line = SeparationName(line);
    // Without a tint line the colour stays as it was.
    if (hasTint) SeparationToColour(line, tint, colour);
    return true;
}

// A tint on the last line is matched with a Separation colour-space line found in the bytes just
// before the current position; a grey operator is read directly. Otherwise the default rule colour
// is kept.
uint32_t PageBody::ReadPrevLineColour() {
    uint32_t colour = kDefaultRuleColour;
    const size_t here = file_.Tell();
    size_t at = MbFind(st_.m_strPrevLine, kSetColourTint);
    if (at != std::string::npos) {
        float tint = Numbers<1>(std::string_view(st_.m_strPrevLine).substr(0, at))[0];
        if (file_.SeekRelative(-kColourLookBack)) {
            std::string_view raw;
            // Only lines ending at or before the starting position count, and lines shorter than
            // the threshold (line feed included) are passed over. The first matching line in the
            // window decides.
            while (file_.ReadLine(raw) && file_.Tell() <= here) {
                if (raw.size() < kShortestColourSpaceLine) continue;
                std::string_view text = StripLineFeed(raw);
                if (MbContains(text, kSeparation) && MbContains(text, kSetColourSpace)) {
                    SeparationToColour(SeparationName(text), tint, colour);
                    break;
                }
            }
        }
    } else if ((at = MbFind(st_.m_strPrevLine, kGrey)) != std::string::npos) {
        colour = GreyToColour(Numbers<1>(std::string_view(st_.m_strPrevLine).substr(0, at))[0]);
    }
    // The position is restored, so the caller goes on reading where it was.
    file_.Seek(here);
    return colour;
}

}  // namespace kestrum
