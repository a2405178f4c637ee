// The whole `kestrum dump` of a large page as a user runs it, a process started and
// waited for, beside the library's own share of it: Open and LoadPage, and for the
// PostScript page every block's text read once.
#include "bench/LargePsPage.h"
#include "bench/S2Pages.h"
#include "host/ComHandles.h"
#include "host/HostSettings.h"
#include "platform/Utf.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <string>

extern char** environ;

namespace kestrum {
namespace {

// The pages dumped: the 8 MB PostScript page and the one-million-word S2 page.
struct DumpedPage {
    const std::string& (*path)();
    bool readTexts;  // the library's share includes every block's text
};
const DumpedPage kPsPage{[]() -> const std::string& { return bench::Page().path; }, true};
const DumpedPage kS2Page{[]() -> const std::string& { return bench::S2Page().path; }, false};

void BM_DumpLibrary(benchmark::State& state, const DumpedPage& page) {
    const std::string& path = page.path();
    const std::u16string widePath = kestrum::Utf8ToUtf16(path);
    HostSettings settings{PageOptions{}};
    size_t textBytes = 0;
    for (auto _ : state) {
        IClassFactory* factory = nullptr;
        IDataAdaptor* adaptor = nullptr;
        DllGetClassObject(CLSID_PSDataAdaptor, IID_IClassFactory, reinterpret_cast<void**>(&factory));
        factory->CreateInstance(nullptr, IID_IDataAdaptor, reinterpret_cast<void**>(&adaptor));
        factory->Release();
        adaptor->Open(reinterpret_cast<ULONG_PTR>(static_cast<IAppExt*>(&settings)), widePath.c_str());
        adaptor->LoadPage(1, 0, 0);
        textBytes = 0;
        if (page.readTexts) {
            OwnedList texts;
            adaptor->GetTextList(nullptr, 0, texts.Out());
            for (ITextBlock* block : texts.Items<ITextBlock>()) {
                OwnedBstr text;
                block->GetText(text.Out());
                textBytes += SysStringLen(*text.Out());
            }
        }
        adaptor->Close();
        adaptor->Release();
    }
    state.counters["text_units"] = static_cast<double>(textBytes);
}
BENCHMARK_CAPTURE(BM_DumpLibrary, ps, kPsPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DumpLibrary, s2, kS2Page)->Unit(benchmark::kMillisecond)->UseRealTime();

// Wall time of the process, output to /dev/null so the figure is the program's own.
void BM_DumpProcess(benchmark::State& state, const DumpedPage& dumped) {
    const std::string page = dumped.path();
    char* argv[] = {const_cast<char*>(KESTRUM_CLI_PATH), const_cast<char*>("dump"),
                    const_cast<char*>(page.c_str()),     const_cast<char*>("-o"),
                    const_cast<char*>("/dev/null"),      nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("kestrum dump failed");
            break;
        }
    }
}
BENCHMARK_CAPTURE(BM_DumpProcess, ps, kPsPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_DumpProcess, s2, kS2Page)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kestrum
