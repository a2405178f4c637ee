// Page information, regions and properties as the host reads them.
#include "model/PageInfo.h"
#include "tests/model/HostSide.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrum {
namespace {

using testing::TakeBstr;
using testing::XY;

// Each case breaks exactly one condition: page number 0, page number -1, or an empty label. The
// call still returns S_OK but leaves both outputs as the caller set them.
TEST(ModelPageInfo, LabelIsWrittenOnlyForAnOpenPageWithALabel) {
    struct Case {
        int32_t pageNo;
        const char* label;
        bool written;
    };
    for (const Case& c : {Case{0, "A01", false}, Case{1, "", false}, Case{-1, "A01", false}, Case{1, "A01", true}}) {
        CPageInfo info;
        info.m_nPageNo = c.pageNo;
        info.m_strLabel = c.label;
        // 77 shows the page number was not touched, since a written result would replace it with
        // the case's number.
        LONG pageNo = 77;
        BSTR label = nullptr;
        ASSERT_EQ(info.GetPageLabel(&pageNo, &label), S_OK);
        if (c.written) {
            EXPECT_EQ(pageNo, c.pageNo);
            EXPECT_EQ(TakeBstr(label), c.label);
        } else {
            EXPECT_EQ(pageNo, 77) << c.pageNo << " '" << c.label << "'";
            EXPECT_EQ(label, nullptr);
        }
    }
}

TEST(ModelPageInfo, TitleComesOutAsWideText) {
    CPageInfo info;
    info.m_strTitle =
        "\xCB\xCE\xCC\xE5"
        "A01";  // 宋体A01
    BSTR title = nullptr;
    ASSERT_EQ(info.GetTitle(&title), S_OK);
    // The comparison covers SysStringLen units, so the whole BSTR length is checked rather than
    // only the text up to a null.
    EXPECT_EQ(std::u16string(title, SysStringLen(title)), u"\u5B8B\u4F53A01");
    SysFreeString(title);
}

TEST(ModelPageInfo, ReservedTextsAreEmptyAndReportedAbsent) {
    CPageInfo info;
    // The pointer-to-member loop runs the same three checks on each reserved getter.
    for (auto get : {&CPageInfo::GetReservedText1, &CPageInfo::GetReservedText2, &CPageInfo::GetReservedText3}) {
        BSTR text = nullptr;
        // The failure code comes with text that still reads as empty. A null out pointer is
        // refused with E_POINTER instead.
        EXPECT_EQ((info.*get)(&text), E_FAIL);
        EXPECT_EQ(TakeBstr(text), "");
        EXPECT_EQ((info.*get)(nullptr), E_POINTER);
    }
    LONG value = 5;
    EXPECT_EQ(info.GetReservedValue(&value), E_FAIL);
    // The reserved value is zeroed even though the call reports failure, so the 5 does not
    // survive.
    EXPECT_EQ(value, 0);
}

TEST(ModelRegion, PointsAreCountedFirstThenTruncatedTowardZero) {
    CRegn region;
    // Traced through: -3.7 becomes -3, 2.9 becomes 2, 3.7 becomes 3, -2.9 becomes -2 and -0.5
    // becomes 0.
    region.m_arrPoints = {{-3.7, 2.9}, {3.7, -2.9}, {-0.5, 1e12}};
    LONG count = 0;
    // A null array asks only for the count, which comes back as 3 for the three stored points.
    ASSERT_EQ(region.GetPoints(nullptr, &count), S_OK);
    ASSERT_EQ(count, 3);

    std::vector<POINT> points(3);
    count = 99;
    ASSERT_EQ(region.GetPoints(points.data(), &count), S_OK);
    EXPECT_EQ(count, 99);  // left alone when the array is filled
    EXPECT_EQ(XY(points[0]), XY(MakePoint(-3, 2)));
    EXPECT_EQ(XY(points[1]), XY(MakePoint(3, -2)));
    EXPECT_EQ(XY(points[2]), XY(MakePoint(0, INT32_MAX)));  // beyond 32 bits saturates
    // A null count together with a null array is refused rather than treated as a count query.
    EXPECT_EQ(region.GetPoints(nullptr, nullptr), E_POINTER);
}

// The variant carries the value string, not the name or the text, as a VT_BSTR that TakeBstr then
// takes over.
TEST(ModelProp, ValueIsAStringVariant) {
    CProp prop;
    prop.m_strName = "name";
    prop.m_strText = "text";
    prop.m_strValue = "value";
    VARIANT v;
    ASSERT_EQ(prop.GetPropValue(&v), S_OK);
    EXPECT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(TakeBstr(v.bstrVal), "value");
    BSTR name = nullptr, text = nullptr;
    EXPECT_EQ(prop.GetPropName(&name), S_OK);
    EXPECT_EQ(prop.GetPropText(&text), S_OK);
    EXPECT_EQ(TakeBstr(name), "name");
    EXPECT_EQ(TakeBstr(text), "text");
}

}  // namespace
}  // namespace kestrum
