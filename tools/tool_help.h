#pragma once

// Every tool answers -h and --help with its usage before it does any work: a benchmark that
// starts on a mistyped flag can run for minutes.
#include <cstdio>
#include <cstring>

namespace vantrel::tools {

inline bool askedForHelp(int argc, char** argv, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(usage, stdout);
      return true;
    }
  }
  return false;
}

}  // namespace vantrel::tools
