#pragma once

#include <future>

namespace vantrel::host {

// Reading the system's font configuration takes the first text of the window several milliseconds
// and needs no application object: call this first thing in main, and wait for the result before the
// window's content is built, so that the font list is filled without reading it twice. A finished
// future where there is no fontconfig (other platforms).
std::future<void> readFontConfigurationAhead();

}  // namespace vantrel::host
