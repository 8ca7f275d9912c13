// The account server's reading of a request: its head, its JSON body and the dispatch of its
// action, over a database in memory.
#include "server/http_reader.h"
#include "server/rules/account_rules.h"
#include "server/sqlite_store.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vantrel;
using namespace vantrel::server;

VANTREL_FUZZ_START

namespace {

// Built once and shared by every input: an in-memory store holding one registered account, so
// state left by one input's action carries into the next.
AccountRules& rules() {
  static SqliteStore store(QStringLiteral(":memory:"));
  static AccountRules rules = [] {
    AccountRules made(store, {.hashCost = HashCost::least()});
    made.handle("register", {{"mobile", "+919876543210"}, {"password", "secret1"}, {"name", "Asha"},
                             {"accepted_terms", true}, {"terms_version", "1"}, {"privacy_version", "1"}}, "");
    return made;
  }();
  return rules;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto read = readHead(bytes);
  const auto* head = std::get_if<RequestHead>(&read);
  // A refused head must carry a 4xx or 5xx status; a refusal leaves head null, so the run ends on
  // the next line.
  if (const auto* refused = std::get_if<HeadRefusal>(&read)) fuzz::require(refused->status >= 400 && refused->status < 600);
  if (!head) return 0;
  // The head's size counts the bytes it used: positive, within the input and within kMaxHeadBytes,
  // so the body below starts inside the input or at its end.
  fuzz::require(head->size > 0 && head->size <= bytes.size() && head->size <= kMaxHeadBytes);
  fuzz::require(head->contentLength >= 0 && head->path.startsWith('/'));
  // The body is what follows the head, cut to the declared length and to kMaxBodyBytes; mid
  // returns fewer bytes when the input is shorter than declared.
  const Request request{.method = head->method,
                        .path = head->path,
                        .query = head->query,
                        .body = bytes.mid(head->size, static_cast<qsizetype>(std::min<qint64>(head->contentLength, kMaxBodyBytes))),
                        .authorization = head->authorization,
                        .peer = "127.0.0.1"};
  const Decoded decoded = AccountRules::decode(request);
  // Decoding must give a ready answer, a non-empty feed or an object body for run to dispatch.
  fuzz::require(decoded.answer.has_value() || !decoded.feed.empty() || decoded.body.is_object());
  const Reply reply = rules().run(decoded);
  fuzz::require(reply.status >= 200 && reply.status < 600);
  // parse with exceptions off returns a discarded value on bad text, which is not an object, so a
  // JSON reply must be valid text holding an object.
  if (reply.contentType.startsWith("application/json"))
    fuzz::require(Json::parse(reply.body.toStdString(), nullptr, false).is_object());
  return 0;
}
