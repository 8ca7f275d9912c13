// Reads JSON objects of many keys (3 MiB of 300,000 keys by default) into the program's and the
// server's JSON type, and the same text into the library's plain JSON type, whose sorted map keeps
// no order; prints both times and their ratio. Two kinds of keys: distinct ones, and ones that the
// standard library's fixed string hash puts on one value.
//
//   vantrel_json_benchmark [--keys N] [--runs R]
#include "json/json.h"
#include "tests/support/many_keys.h"


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/bench_timing.h"
#include "tools/tool_help.h"

namespace {

// One parse's processor time on this thread: its work, without what else the machine did meanwhile.
template <class J>
double parseMs(const std::string& text, std::size_t keys) {
  const double start = vantrel::bench::threadMs();
  const J value = J::parse(text);
  const double ms = vantrel::bench::threadMs() - start;
  if (value.size() != keys) {
    std::fprintf(stderr, "read %zu keys of %zu\n", value.size(), keys);
    std::exit(1);
  }
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (vantrel::tools::askedForHelp(argc, argv, "usage: vantrel_json_benchmark [--keys N] [--runs R]\n  Times reading JSON objects of N keys (300,000 by default) into the program's JSON type against\n  the library's plain type, the fastest of R runs (5 by default), for distinct keys and for keys of\n  one standard string hash.\n")) return 0;
  std::size_t keys = 300000;
  int runs = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--keys") == 0) keys = std::max(1L, std::atol(argv[i + 1]));
    else if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  }
  struct Kind {
    const char* name;
    vantrel::test::KeyKind kind;
  };
  const Kind kinds[] = {{"distinct keys", vantrel::test::KeyKind::Distinct},
                        {"keys of one standard hash", vantrel::test::KeyKind::SameStandardHash}};
  for (const Kind& k : kinds) {
    const std::vector<std::string> names = vantrel::test::manyKeys(keys, k.kind);
    if (names.size() != keys) {
      std::printf("%s: the standard library hashes strings in another way, skipped\n", k.name);
      continue;
    }
    const std::string text = vantrel::test::objectText({}, names);
    // By turns, the fastest of each.
    double ours = 1e300, plain = 1e300;
    for (int i = 0; i < runs; ++i) {
      ours = std::min(ours, parseMs<vantrel::Json>(text, keys));
      plain = std::min(plain, parseMs<nlohmann::json>(text, keys));
    }
    std::printf("%s: %zu keys, %.2f MiB: ordered %.1f ms, plain %.1f ms, ratio %.2f\n", k.name, keys,
                double(text.size()) / (1024 * 1024), ours, plain, ours / plain);
  }
  return 0;
}
