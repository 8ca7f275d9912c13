// The font configuration is read on a thread of its own, kept off the caller's processor where the
// process may use others; a caller held to one processor must still get it, and whoever starts the
// library meanwhile waits for that reading. A font engine's match decided by its file alone gives
// what the library's ranking of every font gives.
#include "host/font_configuration.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>

#if defined(VANTREL_HAS_FONTCONFIG)
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#endif

#if defined(__linux__)
#include <sched.h>
#endif

namespace vantrel::host {
namespace {

TEST(FontConfiguration, IsReadWhetherTheCallerMayUseOneProcessorOrMany) {
#if defined(__linux__)
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  for (const cpu_set_t* mask : {&all, &one}) {
    SCOPED_TRACE(CPU_COUNT(mask));
    ASSERT_EQ(sched_setaffinity(0, sizeof *mask, mask), 0);
    std::future<void> read = readFontConfigurationAhead();
    EXPECT_EQ(read.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  }
  sched_setaffinity(0, sizeof all, &all);
#else
  EXPECT_EQ(readFontConfigurationAhead().wait_for(std::chrono::seconds(20)), std::future_status::ready);
#endif
}

#if defined(VANTREL_HAS_FONTCONFIG)
TEST(FontConfiguration, WhoStartsTheLibraryDuringTheReadingAheadWaitsForIt) {
  // Each way in that starts the library, as Qt's font list, a registered font file and a font
  // engine's setup take it. Each returns with the reading finished, not beside it with a second one.
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"FcInit", [] { EXPECT_TRUE(FcInit()); }},
      {"FcConfigGetCurrent", [] { EXPECT_NE(FcConfigGetCurrent(), nullptr); }},
      {"FcFontMatch",
       [] {
         FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
         FcResult result = FcResultNoMatch;
         if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) FcPatternDestroy(match);
         FcPatternDestroy(pattern);
       }},
  };
  for (const auto& [name, start] : ways) {
    SCOPED_TRACE(name);
    FcFini();  // unread again
    std::future<void> read = readFontConfigurationAhead();
    start();
    EXPECT_EQ(read.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    read.wait();
  }
}

// A pattern as a font engine's setup builds it: a family, the engine's file and face, a size.
FcPattern* enginePattern(const FcChar8* family, const FcChar8* file, int index, double pixels) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, family);
  FcPatternAddString(pattern, FC_FILE, file);
  FcPatternAddInteger(pattern, FC_INDEX, index);
  if (pixels > 0) FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

TEST(FontConfiguration, AMatchByTheFileAloneEqualsTheLibrarysRanking) {
  ASSERT_TRUE(FcInit());
  using Match = FcPattern* (*)(FcConfig*, FcPattern*, FcResult*);
  const auto library = reinterpret_cast<Match>(dlsym(RTLD_NEXT, "FcFontMatch"));
  ASSERT_NE(library, nullptr);
  ASSERT_NE(library, &FcFontMatch) << "the process's own match is not in use";
  const FcFontSet* installed = FcConfigGetFonts(nullptr, FcSetSystem);
  ASSERT_TRUE(installed && installed->nfont > 0);
  // Every installed font by its own family and by a family it does not have, at no size and at
  // several.
  auto compareAll = [&](int fonts) {
    int compared = 0;
    for (int i = 0; i < fonts; ++i) {
      FcChar8 *family = nullptr, *file = nullptr;
      int index = 0;
      FcPatternGetString(installed->fonts[i], FC_FILE, 0, &file);
      FcPatternGetString(installed->fonts[i], FC_FAMILY, 0, &family);
      FcPatternGetInteger(installed->fonts[i], FC_INDEX, 0, &index);
      const FcChar8* sans = reinterpret_cast<const FcChar8*>("Sans Serif");
      for (const FcChar8* asked : {static_cast<const FcChar8*>(family), sans}) {
        for (const double pixels : {0.0, 9.0, 14.0, 48.0}) {
          if (!asked || !file) continue;
          SCOPED_TRACE(testing::Message() << file << " as " << asked << " at " << pixels);
          FcPattern* pattern = enginePattern(asked, file, index, pixels);
          FcResult ours = FcResultNoMatch, theirs = FcResultNoMatch;
          FcPattern* fast = FcFontMatch(nullptr, pattern, &ours);
          FcPattern* ranked = library(nullptr, pattern, &theirs);
          EXPECT_EQ(ours, theirs);
          EXPECT_TRUE(fast && ranked && FcPatternEqual(fast, ranked));
          if (fast) FcPatternDestroy(fast);
          if (ranked) FcPatternDestroy(ranked);
          FcPatternDestroy(pattern);
          ++compared;
        }
      }
    }
    return compared;
  };
  const int before = fontMatchesDecidedByFile();
  const int compared = compareAll(installed->nfont);
  EXPECT_EQ(fontMatchesDecidedByFile() - before, compared) << "some matches still ranked every font";

  // A font registered again as an application font, as the icon font is: the same font, so still
  // decided by the file.
  FcChar8* file = nullptr;
  FcPatternGetString(installed->fonts[0], FC_FILE, 0, &file);
  ASSERT_TRUE(FcConfigAppFontAddFile(nullptr, file));
  int counted = fontMatchesDecidedByFile();
  const int again = compareAll(1);
  EXPECT_EQ(fontMatchesDecidedByFile() - counted, again);
  // Another font claiming the same file, and a file no font has: the library's ranking answers, and
  // those matches are not counted.
  FcPattern* imposter = FcPatternDuplicate(installed->fonts[0]);
  FcPatternDel(imposter, FC_FAMILY);
  FcPatternAddString(imposter, FC_FAMILY, reinterpret_cast<const FcChar8*>("Imposter"));
  ASSERT_TRUE(FcFontSetAdd(FcConfigGetFonts(nullptr, FcSetApplication), imposter));
  counted = fontMatchesDecidedByFile();
  compareAll(1);
  EXPECT_EQ(fontMatchesDecidedByFile(), counted);
  FcConfigAppFontClear(nullptr);
  FcPattern* pattern = enginePattern(reinterpret_cast<const FcChar8*>("Sans Serif"),
                                     reinterpret_cast<const FcChar8*>("/nonexistent/font.ttf"), 0, 14);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPattern* ranked = library(nullptr, pattern, &result);
  EXPECT_TRUE(match && ranked && FcPatternEqual(match, ranked));
  EXPECT_EQ(fontMatchesDecidedByFile(), counted);
  if (match) FcPatternDestroy(match);
  if (ranked) FcPatternDestroy(ranked);
  FcPatternDestroy(pattern);
}
#endif

}  // namespace
}  // namespace vantrel::host
