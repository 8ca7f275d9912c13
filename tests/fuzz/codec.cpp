// The method codec: any bytes decode to a value or an error, and a decoded value re-encodes to
// bytes that decode to the same encoding.
#include "engine/standard_codec.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vantrel::engine;
using vantrel::fuzz::require;

VANTREL_FUZZ_START

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView bytes(data, size);
  if (const auto value = decodeMessage(bytes)) {
    const Bytes encoded = encodeMessage(*value.value);
    const auto again = decodeMessage(encoded);
    require(again && encodeMessage(*again.value) == encoded);
  }
  if (const auto call = decodeMethodCall(bytes)) {
    const Bytes encoded = encodeMethodCall(*call.value);
    const auto again = decodeMethodCall(encoded);
    require(again && encodeMethodCall(*again.value) == encoded);
  }
  if (const auto reply = decodeReply(bytes)) {
    const MethodReply& r = *reply.value;
    const Bytes encoded = r.kind == MethodReply::Kind::Success ? encodeSuccessEnvelope(r.value)
                          : r.kind == MethodReply::Kind::Error ? encodeErrorEnvelope(r.errorCode, r.errorMessage, r.errorDetails)
                                                               : Bytes{};
    const auto again = decodeReply(encoded);
    require(again && again.value->kind == r.kind);
  }
  return 0;
}
