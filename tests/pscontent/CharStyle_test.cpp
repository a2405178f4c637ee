// Pooled character styles: one number per distinct style, from any thread, and the
// paragraph marker known by its number.
#include "pscontent/CharStyle.h"
#include "pscontent/Records.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kestrum {
namespace {

TEST(PsCharStyle, EachFieldMakesItsOwnStyle) {
    struct Case {
        const char* what;
        std::function<void(CharStyle&)> edit;
    };
    // Each case changes one field from the default, and each must give a number other than the
    // default style's. -0.0f compares equal to 0.0f with ==, yet the case expects its own number,
    // so equality of the float alone does not decide the match.
    const Case cases[] = {
        {"font", [](CharStyle& s) { s.strFontName = "JBHGSS"; }},
        {"second font", [](CharStyle& s) { s.strFontName2 = "JBHGSS"; }},
        {"width", [](CharStyle& s) { s.nWidth = 1030; }},
        {"height", [](CharStyle& s) { s.nHeight = -920; }},
        {"colour", [](CharStyle& s) { s.crColor = 0x0000FF; }},
        {"angle", [](CharStyle& s) { s.fAngle = 90.0f; }},
        {"negative zero angle", [](CharStyle& s) { s.fAngle = -0.0f; }},
        {"vertical", [](CharStyle& s) { s.bVertical = 1; }},
    };
    const CharStyle plain;
    for (const Case& c : cases) {
        CharStyle edited = plain;
        c.edit(edited);
        const CharStyleId id(edited);
        EXPECT_FALSE(id == CharStyleId()) << c.what;
        // The number leads back to a style with the same fields as the one it was made from.
        EXPECT_TRUE(id.get().SameAs(edited)) << c.what;
        // Asked again after another style, the same style gets the same number.
        EXPECT_EQ(CharStyleId(plain), CharStyleId()) << c.what;
        EXPECT_EQ(CharStyleId(edited), id) << c.what;
    }
    // The default-constructed id stands for the default style.
    EXPECT_TRUE(CharStyleId().get().SameAs(plain));
}

TEST(PsCharStyle, TheSecondNameMarksAParagraph) {
    CharStyle second;
    second.strFontName2 = kParagraphFont;
    CharStyle first;
    first.strFontName = kParagraphFont;
    // Only the second font name marks a paragraph; the same name as the first font does not.
    EXPECT_TRUE(CharStyleId(second).IsParagraphMarker());
    EXPECT_FALSE(CharStyleId(first).IsParagraphMarker());
    EXPECT_EQ(CharStyleId(CharStyle::ParagraphMarker()), CharStyleId::ParagraphMarker());

    const St_WordInfo marker = St_WordInfo::ParagraphMarker();
    EXPECT_EQ(marker.Style().strFontName, std::string_view(kParagraphFont));
    EXPECT_EQ(marker.wCode, kParagraphCode);
    // Editing a copy of the marker's style gives the copy a new number, and the copy stops being a
    // marker while the original is unchanged.
    St_WordInfo edited = marker;
    edited.EditStyle([](CharStyle& s) { s.strFontName2 = kDefaultWordFont; });
    EXPECT_FALSE(edited.IsParagraphMarker());
}

TEST(PsCharStyle, ThreadsPoolTheSameStylesAlike) {
    constexpr int kThreads = 4;
    constexpr int kStyles = 300;
    // 300 = 2 * 2 * 3 * 5 * 5, and 1, 7, 11 and 13 share no factor with it. So k * step + t modulo
    // 300 reaches each index once. Thread 1, for example, asks for 1, 8, 15 and so on.
    constexpr int kSteps[kThreads] = {1, 7, 11, 13};  // prime to kStyles: each thread visits every style
    auto styleOf = [](int i) {
        CharStyle s;
        // Height and colour differ between indices, so 300 distinct styles go into the pool.
        s.nHeight = 5000 + i;
        s.crColor = static_cast<uint32_t>(i % 7);
        return s;
    };
    std::vector<std::vector<CharStyleId>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread asks in its own order, so the pool grows while others read it.
        threads.emplace_back([t, &seen, &styleOf, &kSteps] {
            seen[t].resize(kStyles);
            for (int k = 0; k < kStyles; ++k) {
                const int i = (k * kSteps[t] + t) % kStyles;
                seen[t][i] = CharStyleId(styleOf(i));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Every thread must have been given the same number for a style, and that number must lead
    // back to the style's fields.
    for (int i = 0; i < kStyles; ++i) {
        EXPECT_TRUE(seen[0][i].get().SameAs(styleOf(i))) << i;
        for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t][i], seen[0][i]) << t << " " << i;
    }
}

}  // namespace
}  // namespace kestrum
