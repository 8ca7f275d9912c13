/*
 * Encodes values of the standard message codec to bytes and back, and builds on them the method
 * call and the two reply envelopes. Writer appends a type byte, little-endian scalars, a compact
 * size prefix and zero padding aligned to the start of the whole buffer. Reader walks a byte view
 * and checks each length against the bytes left before reading or allocating; on bad input it
 * throws DecodeError. decodeWith turns that, and allocation failures, into a Decoded carrying an
 * error text.
 */
#include "engine/standard_codec.h"

#include <algorithm>
#include <bit>
#include <new>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace vantrel::engine {
namespace {

enum Type : std::uint8_t {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt32 = 3,
  kInt64 = 4,
  kLargeInt = 5,
  kFloat64 = 6,
  kString = 7,
  kUint8List = 8,
  kInt32List = 9,
  kInt64List = 10,
  kFloat64List = 11,
  kList = 12,
  kMap = 13,
  kFloat32List = 14,
};

// The unsigned type of a 4- or 8-byte scalar, whose bits are then shifted out byte by byte.
template <typename T>
using UnsignedOf = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;

class Writer {
 public:
  explicit Writer(Bytes& out) : out_(out) {}

  void byte(std::uint8_t b) { out_.push_back(b); }

  template <typename T>
  void scalar(T v) {
    static_assert(sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    using U = std::conditional_t<sizeof(T) == 2, std::uint16_t, UnsignedOf<T>>;
    // Bytes go out least significant first: the int32 0x01020304 is written 04 03 02 01.
    const U bits = std::bit_cast<U>(v);
    for (std::size_t i = 0; i < sizeof(T); ++i) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }

  // One byte for 0 to 253; 254 then two bytes up to 65535 (300 is FE 2C 01); 255 then four bytes
  // up to 2^32-1. Anything larger throws std::length_error out of the encoder.
  void size(std::size_t n) {
    if (n < 254) {
      byte(static_cast<std::uint8_t>(n));
    } else if (n <= 0xFFFF) {
      byte(254);
      scalar(static_cast<std::uint16_t>(n));
    } else if (n <= 0xFFFFFFFFu) {
      byte(255);
      scalar(static_cast<std::uint32_t>(n));
    } else {
      throw std::length_error("a value of the standard codec holds at most 2^32-1 elements");
    }
  }

  // Padding is relative to the start of the whole message.
  void align(std::size_t alignment) {
    while (out_.size() % alignment != 0) out_.push_back(0);
  }

  template <typename T>
  void typedList(Type type, const std::vector<T>& items) {
    byte(type);
    size(items.size());
    // After the count, padding puts the first element on a multiple of its size; for bytes it adds
    // nothing.
    align(sizeof(T));
    for (T item : items) {
      if constexpr (sizeof(T) == 1)
        byte(item);
      else
        scalar(item);
    }
  }

  void value(const EncodableValue& v) {
    std::visit([this](const auto& x) { write(x); }, static_cast<const EncodableVariant&>(v));
  }

 private:
  void write(std::monostate) { byte(kNull); }
  void write(bool b) { byte(b ? kTrue : kFalse); }
  void write(std::int32_t i) {
    byte(kInt32);
    scalar(i);
  }
  void write(std::int64_t i) {
    // Integers that fit 32 bits go out as kInt32, so an int64 holding 5 comes back as an int32;
    // toInt64 reads either.
    if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max()) {
      write(static_cast<std::int32_t>(i));
      return;
    }
    byte(kInt64);
    scalar(i);
  }
  void write(double d) {
    byte(kFloat64);
    // Padding follows the type byte: a double alone encodes as 06, seven zeros, then its eight
    // bytes at offset 8.
    align(8);
    scalar(d);
  }
  void write(const std::string& s) {
    byte(kString);
    size(s.size());
    // The string's bytes are copied as they are, with no terminator and no conversion.
    out_.insert(out_.end(), s.begin(), s.end());
  }
  void write(const std::vector<std::uint8_t>& v) { typedList(kUint8List, v); }
  void write(const std::vector<std::int32_t>& v) { typedList(kInt32List, v); }
  void write(const std::vector<std::int64_t>& v) { typedList(kInt64List, v); }
  void write(const std::vector<double>& v) { typedList(kFloat64List, v); }
  void write(const std::vector<float>& v) { typedList(kFloat32List, v); }
  void write(const EncodableList& list) {
    byte(kList);
    size(list.size());
    for (const EncodableValue& item : list) value(item);
  }
  void write(const EncodableMap& map) {
    byte(kMap);
    size(map.size());
    // Entries go out in stored order, key then value, so duplicates and order survive a round
    // trip.
    for (const auto& [key, item] : map) {
      value(key);
      value(item);
    }
  }

  Bytes& out_;
};

// A type of its own, so decodeWith catches decoding failures without catching other runtime
// errors.
struct DecodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Elements a list reserves before they arrive.
constexpr std::size_t kReserveAhead = 64;

// Reads forward from pos_; every read first goes through need, so nothing is read past the view.
class Reader {
 public:
  explicit Reader(ByteView data) : data_(data) {}

  bool atEnd() const { return pos_ == data_.size(); }
  std::size_t position() const { return pos_; }

  [[noreturn]] void fail(const std::string& what) const {
    throw DecodeError(what + " at byte " + std::to_string(pos_));
  }

  void need(std::size_t n) const {
    // Compares with the bytes left rather than computing pos_ + n, so the check cannot overflow.
    if (n > data_.size() - pos_) fail("message ends early: " + std::to_string(n) + " more bytes expected");
  }

  std::uint8_t byte() {
    need(1);
    return data_[pos_++];
  }

  template <typename T>
  T scalar() {
    using U = std::conditional_t<sizeof(T) == 2, std::uint16_t, UnsignedOf<T>>;
    need(sizeof(T));
    U bits = 0;
    // Assembles little-endian bytes, the mirror of Writer::scalar.
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<U>(static_cast<U>(data_[pos_ + i]) << (8 * i));
    pos_ += sizeof(T);
    return std::bit_cast<T>(bits);
  }

  // Reads the prefix Writer::size writes; a longer form holding a small count is accepted too.
  std::size_t size() {
    const std::uint8_t b = byte();
    if (b < 254) return b;
    if (b == 254) return scalar<std::uint16_t>();
    return scalar<std::uint32_t>();
  }

  void align(std::size_t alignment) {
    // Padding up to the next multiple: at position 5 with alignment 8 the pad is 3, and at 8 it is
    // 0. The pad bytes are skipped without being read.
    const std::size_t pad = (alignment - pos_ % alignment) % alignment;
    need(pad);
    pos_ += pad;
  }

  template <typename T>
  std::vector<T> typedList() {
    const std::size_t count = size();
    align(sizeof(T));
    // count < 2^32, so the product cannot overflow a 64-bit size.
    need(count * sizeof(T));
    // Allocated only after the length check, so its size is bounded by the bytes actually present.
    std::vector<T> items(count);
    for (T& item : items) {
      if constexpr (sizeof(T) == 1)
        item = data_[pos_++];
      else
        item = scalar<T>();
    }
    return items;
  }

  // Every element takes at least one byte, so a count beyond the remaining bytes is a lie that
  // must not turn into a huge allocation.
  std::size_t elementCount(std::size_t bytesPerElement) {
    const std::size_t count = size();
    // A map entry needs at least two bytes: with 10 bytes left, a count of 6 exceeds 10/2 = 5 and
    // fails.
    if (count > (data_.size() - pos_) / bytesPerElement) fail("element count exceeds the message");
    return count;
  }

  EncodableValue value(int depth = 0) {
    // Depth counts list and map levels below the top value, which is level 0; deeper input fails
    // instead of recursing further.
    if (depth > kMaxNestingDepth) fail("values nested too deeply");
    // Kept so an unknown type is reported at its own type byte.
    const std::size_t start = pos_;
    switch (byte()) {
      case kNull:
        return {};
      case kTrue:
        return true;
      case kFalse:
        return false;
      case kInt32:
        return scalar<std::int32_t>();
      case kInt64:
        return scalar<std::int64_t>();
      case kFloat64:
        // Mirrors the writer's padding before a double.
        align(8);
        return scalar<double>();
      case kString: {
        const std::size_t n = size();
        need(n);
        std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
        pos_ += n;
        return s;
      }
      case kUint8List:
        return typedList<std::uint8_t>();
      case kInt32List:
        return typedList<std::int32_t>();
      case kInt64List:
        return typedList<std::int64_t>();
      case kFloat64List:
        return typedList<double>();
      case kFloat32List:
        return typedList<float>();
      case kList: {
        const std::size_t count = elementCount(1);
        EncodableList list;
        // A value takes far more memory than its smallest encoding, and every nesting level may
        // claim all the bytes left: reserve only what a few bytes' worth would need, and let the
        // list grow with the elements that really arrive.
        list.reserve(std::min(count, kReserveAhead));
        for (std::size_t i = 0; i < count; ++i) list.push_back(value(depth + 1));
        return list;
      }
      case kMap: {
        const std::size_t count = elementCount(2);
        EncodableMap map;
        for (std::size_t i = 0; i < count; ++i) {
          // Read into a variable first because function arguments are evaluated in unspecified
          // order, and the key must be read before its value.
          EncodableValue key = value(depth + 1);
          // append keeps duplicate keys and their order, so the map re-encodes to the bytes it
          // came from.
          map.append(std::move(key), value(depth + 1));
        }
        return map;
      }
      default:
        // Rewinds so the error names the offset of the unsupported type byte.
        pos_ = start;
        fail("unsupported value type " + std::to_string(data_[start]));
    }
  }

  void expectEnd() const {
    // A message is exactly one value, call or envelope; trailing bytes make it invalid.
    if (!atEnd()) fail("unexpected bytes after the value");
  }

 private:
  ByteView data_;
  std::size_t pos_ = 0;
};

template <typename T, typename F>
Decoded<T> decodeWith(ByteView bytes, F&& read) {
  // The value stays set only when the whole input is read without error. On any caught failure it
  // is reset and error holds the reason, with the byte offset for decode errors.
  Decoded<T> out;
  try {
    Reader reader(bytes);
    out.value = read(reader);
    reader.expectEnd();
  } catch (const DecodeError& e) {
    out.value.reset();
    out.error = e.what();
  } catch (const std::bad_alloc&) {
    // A message larger than the memory left is refused like any other; nothing else escapes.
    out.value.reset();
    out.error = "message too large to decode";
  } catch (const std::length_error&) {
    out.value.reset();
    out.error = "message too large to decode";
  }
  return out;
}

}  // namespace

Bytes encodeMessage(const EncodableValue& value) {
  Bytes out;
  // A fresh buffer, so alignment counts from the start of this message.
  Writer(out).value(value);
  return out;
}

Decoded<EncodableValue> decodeMessage(ByteView message) {
  return decodeWith<EncodableValue>(message, [](Reader& r) { return r.value(); });
}

// Only the fields of the chosen kind are filled; the others stay as a default MethodReply has
// them.
MethodReply MethodReply::success(EncodableValue value) {
  MethodReply r;
  r.kind = Kind::Success;
  r.value = std::move(value);
  return r;
}

MethodReply MethodReply::error(std::string code, std::string message, EncodableValue details) {
  MethodReply r;
  r.kind = Kind::Error;
  r.errorCode = std::move(code);
  r.errorMessage = std::move(message);
  r.errorDetails = std::move(details);
  return r;
}

Bytes encodeMethodCall(const MethodCall& call) {
  Bytes out;
  Writer w(out);
  // Both values share one buffer, so padding in the arguments counts from the start of the call.
  // With method "go" and argument 1.5, the double's type byte is at offset 4 and three zeros bring
  // it to 8.
  w.value(call.method);
  w.value(call.arguments);
  return out;
}

Decoded<MethodCall> decodeMethodCall(ByteView message) {
  return decodeWith<MethodCall>(message, [](Reader& r) {
    EncodableValue method = r.value();
    // Any other type here makes the whole call undecodable.
    if (!method.is<std::string>()) r.fail("method name is not a string");
    return MethodCall{std::get<std::string>(std::move(method)), r.value()};
  });
}

Bytes encodeSuccessEnvelope(const EncodableValue& value) {
  Bytes out;
  Writer w(out);
  // Flag 0 marks success and is followed by one value.
  w.byte(0);
  w.value(value);
  return out;
}

Bytes encodeErrorEnvelope(const std::string& code, const std::string& message, const EncodableValue& details) {
  Bytes out;
  Writer w(out);
  // Flag 1 marks an error, followed by code, message and details as three values.
  w.byte(1);
  w.value(code);
  w.value(message);
  w.value(details);
  return out;
}

Decoded<MethodReply> decodeReply(ByteView reply) {
  // An empty reply means not implemented and never reaches the reader.
  if (reply.empty()) return {MethodReply::notImplemented(), {}};
  return decodeWith<MethodReply>(reply, [](Reader& r) {
    const std::uint8_t flag = r.byte();
    if (flag == 0) return MethodReply::success(r.value());
    if (flag != 1) r.fail("unknown reply envelope " + std::to_string(flag));
    EncodableValue code = r.value();
    EncodableValue message = r.value();
    EncodableValue details = r.value();
    if (!code.is<std::string>()) r.fail("error code is not a string");
    // A null message is accepted and becomes an empty string; details may be any value.
    if (!message.is<std::string>() && !message.isNull()) r.fail("error message is not a string");
    const auto* text = message.as<std::string>();
    return MethodReply::error(std::get<std::string>(std::move(code)), text ? *text : std::string(),
                              std::move(details));
  });
}

}  // namespace vantrel::engine
