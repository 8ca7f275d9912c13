/*
 * Pins the standard message codec byte for byte. Each value has a tag, a little-endian payload and
 * a size in one, three or five bytes, and doubles and typed lists are padded to their offset from
 * the message start. One table of encodings drives the encoding, decoding, truncation and
 * random-corruption tests, while other tables list malformed input. Child processes under an
 * address-space cap check that oversized claims end as decode errors. The method codec tests cover
 * calls, which are a method-name string followed by the arguments, and reply envelopes: 00 with a
 * value, 01 with code, message and details, or no bytes for not implemented.
 */
#include "engine/standard_codec.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <random>
#include <sstream>

namespace vantrel::engine {
namespace {

// Reads whitespace-separated hex tokens, so the extra spaces in the tables only group bytes for
// reading.
Bytes hex(const std::string& text) {
  Bytes out;
  std::istringstream in(text);
  std::string byte;
  while (in >> byte) out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
  return out;
}

// Lowercase hex pairs joined by spaces, in the same format hex() reads, so a mismatch shows as a
// readable byte diff.
std::string dump(const Bytes& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct BadInput {
  const char* name;
  Bytes bytes;
};

struct Encoding {
  const char* name;
  EncodableValue value;
  Bytes bytes;
};

// Each entry is both the expected encoding and a decoding input. Sizes switch at 254 to fe plus
// two bytes and at 65536 to ff plus four bytes. Integers use tag 03 whenever the value fits in 32
// bits. The padding counts from the message start: in the list of true and 1.5, bytes 0c 02 01 06
// fill offsets 0 to 3, so four zero bytes bring the double to offset 8.
std::vector<Encoding> encodings() {
  return {
      {"null", EncodableValue(), hex("00")},
      {"true", true, hex("01")},
      {"false", false, hex("02")},
      {"int32 one", std::int32_t{1}, hex("03 01 00 00 00")},
      {"int32 minus one", std::int32_t{-1}, hex("03 ff ff ff ff")},
      {"small int64 goes as int32", std::int64_t{5}, hex("03 05 00 00 00")},
      {"int32 minimum from int64", std::int64_t{-2147483648LL}, hex("03 00 00 00 80")},
      {"int64 above int32", std::int64_t{2147483648LL}, hex("04 00 00 00 80 00 00 00 00")},
      {"int64 below int32", std::int64_t{-2147483649LL}, hex("04 ff ff ff 7f ff ff ff ff")},
      {"double padded to 8", 1.0, hex("06 00 00 00 00 00 00 00  00 00 00 00 00 00 f0 3f")},
      {"empty string", "", hex("07 00")},
      {"string", "hello", hex("07 05 68 65 6c 6c 6f")},
      {"utf-8 bytes as given", "\xc3\xa9", hex("07 02 c3 a9")},
      {"largest one-byte size", std::string(253, 'a'), concat(hex("07 fd"), Bytes(253, 'a'))},
      {"smallest two-byte size", std::string(254, 'a'), concat(hex("07 fe fe 00"), Bytes(254, 'a'))},
      {"largest two-byte size", std::string(65535, 'a'), concat(hex("07 fe ff ff"), Bytes(65535, 'a'))},
      {"four-byte size", std::string(65536, 'a'), concat(hex("07 ff 00 00 01 00"), Bytes(65536, 'a'))},
      {"uint8 list", std::vector<std::uint8_t>{1, 2, 255}, hex("08 03 01 02 ff")},
      {"int32 list padded to 4", std::vector<std::int32_t>{1, -1}, hex("09 02 00 00  01 00 00 00  ff ff ff ff")},
      {"int64 list padded to 8", std::vector<std::int64_t>{1},
       hex("0a 01 00 00 00 00 00 00  01 00 00 00 00 00 00 00")},
      {"float64 list padded to 8", std::vector<double>{0.5},
       hex("0b 01 00 00 00 00 00 00  00 00 00 00 00 00 e0 3f")},
      {"float32 list padded to 4", std::vector<float>{1.0f}, hex("0e 01 00 00  00 00 80 3f")},
      {"empty typed list still padded", std::vector<double>{}, hex("0b 00 00 00 00 00 00 00")},
      {"empty list", EncodableList{}, hex("0c 00")},
      {"list", EncodableList{std::int32_t{1}, "a"}, hex("0c 02 03 01 00 00 00 07 01 61")},
      {"double inside a list aligned to the message start", EncodableList{true, 1.5},
       hex("0c 02 01 06  00 00 00 00  00 00 00 00 00 00 f8 3f")},
      {"empty map", EncodableMap{}, hex("0d 00")},
      {"map keeps insertion order", EncodableMap{{"b", EncodableValue()}, {"a", false}},
       hex("0d 02 07 01 62 00 07 01 61 02")},
      {"map with a non-string key", EncodableMap{{std::int32_t{1}, "x"}}, hex("0d 01 03 01 00 00 00 07 01 78")},
      {"nested", EncodableMap{{"k", EncodableList{EncodableMap{{"n", std::int64_t{1} << 40}}}}},
       hex("0d 01 07 01 6b 0c 01 0d 01 07 01 6e 04 00 00 00 00 00 01 00 00")},
  };
}

TEST(StandardCodec, EncodesEveryTypeToItsExactBytes) {
  for (const Encoding& e : encodings()) {
    SCOPED_TRACE(e.name);
    const Bytes encoded = encodeMessage(e.value);
    // Only short encodings are dumped as text; the long strings are compared directly so a failure
    // does not print hundreds of kilobytes.
    if (encoded.size() < 64)
      EXPECT_EQ(dump(encoded), dump(e.bytes));
    else
      EXPECT_TRUE(encoded == e.bytes);
  }
}

TEST(StandardCodec, DecodesEveryEncodingBackAndRefusesEveryTruncation) {
  for (const Encoding& e : encodings()) {
    SCOPED_TRACE(e.name);
    const Decoded<EncodableValue> decoded = decodeMessage(e.bytes);
    ASSERT_TRUE(decoded) << decoded.error;
    // The codec picks the integer width by the value, so compare integers by value.
    if (auto wide = e.value.toInt64())
      EXPECT_EQ(decoded.value->toInt64(), wide);
    else
      EXPECT_EQ(*decoded.value, e.value);
    // Re-encoding must give back the exact table bytes, so every table entry is the canonical
    // form.
    EXPECT_TRUE(encodeMessage(*decoded.value) == e.bytes);

    if (e.bytes.size() > 300) continue;  // the long strings add nothing but time here
    // Every proper prefix, the empty one included, must be refused with a message, so no value's
    // prefix is itself a complete message.
    for (std::size_t n = 0; n < e.bytes.size(); ++n) {
      const Decoded<EncodableValue> cut = decodeMessage(ByteView(e.bytes.data(), n));
      EXPECT_FALSE(cut) << "prefix of " << n << " bytes";
      EXPECT_FALSE(cut.error.empty());
    }
  }
}

TEST(StandardCodec, ReadsNonCanonicalSizesAndWideIntegers) {
  // Another encoder may use a longer size form or int64 for a small number.
  auto s = decodeMessage(hex("07 fe 02 00 68 69"));
  ASSERT_TRUE(s) << s.error;
  EXPECT_EQ(*s.value, EncodableValue("hi"));
  // Tag 04 holds 7, a number that canonically goes as tag 03.
  auto i = decodeMessage(hex("04 07 00 00 00 00 00 00 00"));
  ASSERT_TRUE(i) << i.error;
  EXPECT_EQ(i.value->toInt64(), 7);
}

TEST(StandardCodec, RefusesMalformedInput) {
  // The list with size ff ff ff ff claims 4294967295 elements with one byte left. The map claims
  // three entries, which need at least six bytes, but only four follow. The double lacks both its
  // padding and its value.
  const BadInput cases[] = {
      {"unknown type", hex("0f")},
      {"arbitrary-size integer is not supported", hex("05 01 31")},
      {"two values where one is expected", hex("00 00")},
      {"list claiming four billion elements", hex("0c ff ff ff ff ff 00")},
      {"map claiming more entries than bytes", hex("0d 03 00 00 00 00")},
      {"typed list claiming four billion elements", hex("0b ff ff ff ff ff 00 00 00 00 00 00 00 00 00 00")},
      {"string longer than the message", hex("07 ff 00 00 00 80 61")},
      {"padding missing", hex("06 00 00")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = decodeMessage(c.bytes);
    EXPECT_FALSE(decoded);
    EXPECT_FALSE(decoded.error.empty());
  }
}

TEST(StandardCodec, BoundsNestingDepth) {
  auto nested = [](int depth) {
    Bytes b;
    // Each level is a list of one element, and the innermost element is a null.
    for (int i = 0; i < depth; ++i) b.insert(b.end(), {0x0c, 0x01});
    b.push_back(0x00);
    return b;
  };
  EXPECT_TRUE(decodeMessage(nested(kMaxNestingDepth)));
  EXPECT_FALSE(decodeMessage(nested(kMaxNestingDepth + 1)));
  // A depth far past the limit must be refused as well, not only the first level beyond it.
  EXPECT_FALSE(decodeMessage(nested(100000)));
}

// In a child process: makes the message, lets the address space grow by only `headroom` bytes
// more, and exits 0 when the decoder answers with its decode error instead of throwing.
[[noreturn]] void decodeUnderMemoryLimit(const std::function<Bytes()>& make, std::size_t headroom) {
  const Bytes message = make();
  // The first field of /proc/self/statm is the process's total size in pages, so the limit becomes
  // the current address space plus the headroom.
  long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + headroom;
  const rlimit cap{limit, limit};
  // Exit code 2 means the limit could not be read or set, which fails the test apart from a wrong
  // decode result (code 1).
  if (pages == 0 || setrlimit(RLIMIT_AS, &cap) != 0) std::_Exit(2);
  const auto decoded = decodeMessage(message);
  // _Exit skips destructors. Only a refused decode that carries a message exits 0, and an
  // exception escaping the decoder ends the child abnormally, which fails the test.
  std::_Exit(!decoded && !decoded.error.empty() ? 0 : 1);
}

void expectDecodeErrorUnderMemoryLimit(const std::function<Bytes()>& make, std::size_t headroom) {
  // The threadsafe style runs the child as a fresh run of the test binary instead of forking the
  // current process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The empty pattern matches any stderr, so only the exit code is checked.
  EXPECT_EXIT(decodeUnderMemoryLimit(make, headroom), ::testing::ExitedWithCode(0), "");
}

#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_ADDRESS_SANITIZER 1
#endif
#endif

TEST(StandardCodec, AllocationsStayWithinTheMessageAndFailuresAreDecodeErrors) {
#ifdef VANTREL_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves";
#endif
  // Lists nested to the depth limit, each claiming as many elements as bytes follow it: reserving
  // every claim took about 40 times the message's size at every level.
  expectDecodeErrorUnderMemoryLimit(
      [] {
        const std::size_t size = 1 << 20;
        Bytes b;
        for (int level = 0; level < kMaxNestingDepth; ++level) {
          const std::size_t left = size - b.size() - 6;
          // Each level is six bytes: tag 0c, size marker ff and a four-byte count equal to the
          // bytes left after the header, for example 1048576 - 6 = 1048570 at the first level. The
          // innermost list's count matches its nulls exactly, so each outer list holds only one
          // complete element and the decode fails as truncated.
          b.insert(b.end(), {0x0c, 0xff, std::uint8_t(left), std::uint8_t(left >> 8), std::uint8_t(left >> 16), 0});
        }
        b.resize(size, 0x00);
        return b;
      },
      std::size_t(512) << 20);
  // A well-formed message too large for the memory left.
  expectDecodeErrorUnderMemoryLimit(
      [] {
        // 128 MiB of data in a uint8 list with the five-byte size form, against 32 MiB of
        // headroom. The message is complete, so the only failure left is running out of memory,
        // and that must come back as a decode error.
        const std::size_t n = std::size_t(128) << 20;
        Bytes b{0x08, 0xff, std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), std::uint8_t(n >> 24)};
        b.resize(b.size() + n, 0x61);
        return b;
      },
      std::size_t(32) << 20);
}

TEST(StandardCodec, SurvivesRandomCorruption) {
  // Flipped bytes in valid messages must give a value or an error, never a crash or a huge
  // allocation; a re-encoded success must decode to the same value again.
  std::mt19937 random(1234);
  std::vector<Bytes> seeds;
  for (const Encoding& e : encodings())
    if (e.bytes.size() < 300) seeds.push_back(e.bytes);
  for (int round = 0; round < 20000; ++round) {
    Bytes b = seeds[random() % seeds.size()];
    // One to three bytes are replaced with random values, and in about a quarter of the rounds the
    // message is also cut to a random length between zero and its full size.
    const int flips = 1 + static_cast<int>(random() % 3);
    for (int f = 0; f < flips; ++f) b[random() % b.size()] = static_cast<std::uint8_t>(random());
    if (random() % 4 == 0) b.resize(random() % (b.size() + 1));
    const auto decoded = decodeMessage(b);
    // Refused input only has to not crash, so its error text is not checked.
    if (!decoded) continue;
    // A corrupted input may decode to something non-canonical, but after one encode the bytes must
    // be stable: decoding and re-encoding them again must give the same bytes.
    const auto again = decodeMessage(encodeMessage(*decoded.value));
    ASSERT_TRUE(again);
    EXPECT_TRUE(encodeMessage(*again.value) == encodeMessage(*decoded.value));
  }
}

TEST(MethodCodec, EncodesCallsWithArgumentsAlignedToTheMessageStart) {
  // A call is the method name as a string value followed by the arguments value, with no tag or
  // envelope in front.
  EXPECT_EQ(dump(encodeMethodCall({"diskFree", EncodableMap{{"path", "/"}}})),
            dump(concat(concat(hex("07 08"), Bytes{'d', 'i', 's', 'k', 'F', 'r', 'e', 'e'}),
                        hex("0d 01 07 04 70 61 74 68 07 01 2f"))));
  // "m" takes three bytes, so the double's tag sits at offset 3 and four zero bytes bring its
  // value to offset 8. The alignment counts from the start of the call, not from the start of the
  // arguments.
  EXPECT_EQ(dump(encodeMethodCall({"m", 2.0})), "07 01 6d 06 00 00 00 00 00 00 00 00 00 00 00 40");

  const auto call = decodeMethodCall(encodeMethodCall({"filesDropped", EncodableList{"/a", "/b"}}));
  ASSERT_TRUE(call) << call.error;
  EXPECT_EQ(call.value->method, "filesDropped");
  EXPECT_EQ(call.value->arguments, EncodableValue(EncodableList{"/a", "/b"}));
}

TEST(MethodCodec, EncodesTheReplyEnvelopes) {
  // After the 00 envelope byte, the int64 is written at once without padding, while the double
  // below gets six zero bytes to reach offset 8.
  EXPECT_EQ(dump(encodeSuccessEnvelope(std::int64_t{1} << 33)), "00 04 00 00 00 00 02 00 00 00");
  EXPECT_EQ(dump(encodeSuccessEnvelope(0.5)), "00 06 00 00 00 00 00 00 00 00 00 00 00 00 e0 3f");
  // With no details given, the error envelope ends in a null value.
  EXPECT_EQ(dump(encodeErrorEnvelope("PATH", "x")), "01 07 04 50 41 54 48 07 01 78 00");

  const auto success = decodeReply(encodeSuccessEnvelope(EncodableMap{{"seconds", 1.5}}));
  ASSERT_TRUE(success) << success.error;
  EXPECT_EQ(success.value->kind, MethodReply::Kind::Success);
  EXPECT_EQ(success.value->value, EncodableValue(EncodableMap{{"seconds", 1.5}}));

  const auto error = decodeReply(encodeErrorEnvelope("URL", "Invalid website link.", EncodableList{true}));
  ASSERT_TRUE(error) << error.error;
  EXPECT_EQ(error.value->kind, MethodReply::Kind::Error);
  EXPECT_EQ(error.value->errorCode, "URL");
  EXPECT_EQ(error.value->errorMessage, "Invalid website link.");
  EXPECT_EQ(error.value->errorDetails, EncodableValue(EncodableList{true}));

  // A null in place of the error message is read as an empty message.
  const auto nullMessage = decodeReply(hex("01 07 01 45 00 00"));
  ASSERT_TRUE(nullMessage) << nullMessage.error;
  EXPECT_EQ(nullMessage.value->errorMessage, "");

  // An empty reply is not an error: it decodes as NotImplemented.
  const auto empty = decodeReply(Bytes{});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty.value->kind, MethodReply::Kind::NotImplemented);
}

TEST(MethodCodec, RefusesMalformedCallsAndReplies) {
  const BadInput calls[] = {
      {"empty", {}},
      {"method name not a string", hex("03 01 00 00 00 00")},
      {"arguments missing", hex("07 01 6d")},
      {"bytes after the arguments", hex("07 01 6d 00 00")},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decodeMethodCall(c.bytes));
  }
  const BadInput replies[] = {
      {"unknown envelope", hex("02 00")},
      {"success without a value", hex("00")},
      {"success with trailing bytes", hex("00 00 00")},
      {"error code not a string", hex("01 00 00 00")},
      {"error message a number", hex("01 07 01 45 03 01 00 00 00 00")},
      {"error without details", hex("01 07 01 45 00")},
  };
  for (const auto& c : replies) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decodeReply(c.bytes));
  }
}

}  // namespace
}  // namespace vantrel::engine
