#pragma once

#include <future>

namespace vantrel::host {

// Reading the system's font configuration takes the first text of the window several milliseconds
// and needs no application object: call this first thing in main. Nobody needs to wait for it: the
// first text waits, if the reading still runs, and the configuration is never read twice. The future
// is ready once it is read; a finished future where there is no fontconfig (other platforms).
std::future<void> readFontConfigurationAhead();

// How many of the process's font matches this layer decided by the font's file alone, without
// ranking every installed font; always 0 where there is no fontconfig.
int fontMatchesDecidedByFile();

}  // namespace vantrel::host
