// The options extension as a host reaches it: one identity with the adaptor, off until
// the host sets it, and handed to the reader before the calls it changes.
#include "parser/ParserFile.h"
#include "tests/frame/AdaptorHost.h"
#include "tests/support/S2Writer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

using testing::HostRef;
using testing::Inside;
using testing::NewAdaptor;
using testing::TempDir;
using testing::Wide;

HostRef<IKestrumOptions> AskForOptions(IDataAdaptor* adaptor) {
    void* pv = nullptr;
    EXPECT_EQ(adaptor->QueryInterface(IID_IKestrumOptions, &pv), S_OK);
    return HostRef<IKestrumOptions>(static_cast<IKestrumOptions*>(pv));
}

TEST(FrameAdaptorOptions, SharesTheAdaptorsIdentity) {
    auto adaptor = NewAdaptor();
    auto options = AskForOptions(adaptor.get());
    ASSERT_NE(options, nullptr);
    void* fromOptions = nullptr;
    void* fromAdaptor = nullptr;
    ASSERT_EQ(options->QueryInterface(IID_IUnknown, &fromOptions), S_OK);
    ASSERT_EQ(adaptor->QueryInterface(IID_IUnknown, &fromAdaptor), S_OK);
    EXPECT_EQ(fromOptions, fromAdaptor);
    static_cast<IUnknown*>(fromOptions)->Release();
    static_cast<IUnknown*>(fromAdaptor)->Release();
}

TEST(FrameAdaptorOptions, StartOffAndKeepWhatTheHostSets) {
    auto adaptor = NewAdaptor();
    auto options = AskForOptions(adaptor.get());
    ULONG value = 12345;
    ASSERT_EQ(options->GetOptions(&value), S_OK);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(options->GetOptions(nullptr), E_POINTER);

    ASSERT_EQ(options->SetOptions(KESTRUM_OPTION_S2_PROOF | KESTRUM_OPTION_STORIES), S_OK);
    ASSERT_EQ(options->GetOptions(&value), S_OK);
    EXPECT_EQ(value, KESTRUM_OPTION_S2_PROOF | KESTRUM_OPTION_STORIES);

    // A bit we do not know is refused whole: the options set before stay.
    EXPECT_EQ(options->SetOptions(KESTRUM_OPTION_PS_ARTICLES | 0x100), E_INVALIDARG);
    ASSERT_EQ(options->GetOptions(&value), S_OK);
    EXPECT_EQ(value, KESTRUM_OPTION_S2_PROOF | KESTRUM_OPTION_STORIES);
}

TEST(FrameAdaptorOptions, ReachTheReaderAtLoadPage) {
    TempDir dir;
    testing::S2Writer page;
    page.ShortHeader(1000, 1400);
    const std::string path = dir.Write("page.s2", page.Data());
    auto adaptor = NewAdaptor();
    auto options = AskForOptions(adaptor.get());
    ASSERT_EQ(adaptor->Open(0, Wide(path).c_str()), S_OK);
    ASSERT_EQ(options->SetOptions(KESTRUM_OPTION_PS_ARTICLES), S_OK);
    EXPECT_EQ(Inside(adaptor).GetParser()->m_dwOptions, 0u);  // not before the call it changes
    ASSERT_EQ(adaptor->LoadPage(1, 0, 0), S_OK);
    EXPECT_EQ(Inside(adaptor).GetParser()->m_dwOptions, KESTRUM_OPTION_PS_ARTICLES);
}

}  // namespace
}  // namespace kestrum
