// A dense page unlike the large page's: 1 000 articles, each a title of 2000 units and
// 50 lines of 20 characters at 920 units, laid on a grid of 4 x 20 article places so
// that about twelve articles lie on every spot of the page. About 8.4 MB and a million
// characters of some five hundred kinds, for timing the proof.
#pragma once

#include <string>

namespace kestrum::bench {

std::string MakeOverlappingPage();

// The same bytes with a prolog before them that makes them a PostScript program for a
// real interpreter: the page size, page units with y downwards, the dialect's
// procedures, and its two fonts as the CID fonts STSong-Light and STHeiti-Regular in
// the GBK encoding (which the interpreter is told where to find).
std::string RunnablePostScript(const std::string& page);

}  // namespace kestrum::bench
