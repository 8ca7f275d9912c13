#pragma once

#include <future>

namespace vantrel::host {

// Reading the system's font configuration takes the first text of the window several milliseconds
// and needs no application object: call this first thing in main, and wait for the result before the
// window's content is built, so that the font list is filled without reading it twice. A finished
// future where there is no fontconfig (other platforms).
std::future<void> readFontConfigurationAhead();

// How many of the process's font matches this layer decided by the font's file alone, without
// ranking every installed font; always 0 where there is no fontconfig.
int fontMatchesDecidedByFile();

}  // namespace vantrel::host
