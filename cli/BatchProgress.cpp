/*
 * Shows a batch's progress on stderr in one of two modes, chosen when the object is built. On a
 * terminal it keeps a single bar line that is rewritten in place. Otherwise it prints one plain
 * line when each page starts and when it finishes. Only Finished advances the counts, Tick only
 * redraws the bar, and End clears the bar line so that later output begins on a clean line.
 */
#include "BatchProgress.h"

#include "host/FileNames.h"

#include <cstdio>

// done_ starts at the skipped count so resumed pages fill the bar, while ran_ counts only pages
// run now, keeping skipped pages out of the rate.
BatchProgress::BatchProgress(size_t total, size_t skipped, bool terminal, const char* name)
    : total_(total), done_(skipped), terminal_(terminal), name_(name) {}

double BatchProgress::Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

double BatchProgress::PagesPerSecond() const {
    double seconds = Seconds();
    return seconds > 0 ? static_cast<double>(ran_) / seconds : 0;
}

void BatchProgress::Started(const std::string& file, pid_t worker) {
    if (!terminal_)
        std::fprintf(stderr, "%s: start %s (worker %d)\n", name_, TerminalText(file).c_str(), static_cast<int>(worker));
}

void BatchProgress::Finished(const std::string& file, const std::string& status, int64_t ms, const std::string& error) {
    ++done_;
    ++ran_;
    // A page that went wrong is named on a terminal too, above the redrawn line.
    if (terminal_ && status == "ok") return Redraw();
    // Erases the bar line first so that the page's line replaces it; the bar is then drawn again
    // below.
    if (terminal_) std::fputs("\r\033[K", stderr);
    std::fprintf(stderr, "%s: [%zu/%zu] %s %s (%lld ms)%s%s\n", name_, done_, total_, status.c_str(),
                 TerminalText(file).c_str(), static_cast<long long>(ms), error.empty() ? "" : ": ",
                 TerminalText(error).c_str());
    if (terminal_) Redraw();
}

void BatchProgress::Tick() {
    if (terminal_) Redraw();
}

void BatchProgress::Redraw() {
    constexpr int kBarWidth = 30;
    // With 10 pages and 4 done the bar has 30*4/10 = 12 marks; a batch of no pages shows a full
    // bar.
    int filled = total_ ? static_cast<int>(kBarWidth * done_ / total_) : kBarWidth;
    double rate = PagesPerSecond();
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kBarWidth, '.');
    std::fprintf(stderr, "\r[%s] %zu/%zu pages, %.1f pages/s", bar.c_str(), done_, total_, rate);
    if (rate > 0) std::fprintf(stderr, ", %.0f s left", static_cast<double>(total_ - done_) / rate);
    std::fputs("\033[K", stderr);
    std::fflush(stderr);
}

void BatchProgress::End() {
    if (terminal_) std::fputs("\r\033[K", stderr);
}
