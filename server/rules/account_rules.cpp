/*
 * Turns HTTP requests into account answers and feed replies. decode checks the path, method, size
 * and JSON of a request and either prepares a refusal, names a feed, or takes out an action with
 * its body and bearer token; run then answers with the refusal, the feed or handle's result.
 * handle turns field errors, a damaged store and other exceptions into 400, 500 and 503 answers,
 * and dispatch serves the actions that need no session before checking the token's session and
 * user and passing on to authorised. A SignInThrottle, shared through a shared_ptr and guarded by
 * its mutex, counts failures per key and locks a key for a time that doubles with each failure
 * past its free ones.
 */
#include "server/rules/account_rules.h"

#include "server/rules/json_limits.h"

#include <QDateTime>
#include <QUrlQuery>

#include <algorithm>
#include <stdexcept>

namespace vantrel::server {
namespace {

// A request whose fields have the wrong types.
struct BadRequest : std::runtime_error {
  BadRequest() : std::runtime_error("bad request") {}
};

// Default limit for text fields, measured by std::string size, so in bytes; a longer value refuses
// the request through BadRequest.
constexpr std::size_t kMaxFieldChars = 200;
constexpr std::size_t kMaxPasswordChars = 1024;

// A text field: a string or a whole number (the program sends ids as text, older ones as
// numbers). Absent or null is empty; any other type refuses the request.
std::string text(const Json& body, const char* key, std::size_t limit = kMaxFieldChars) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return {};
  std::string value;
  // Integers become their decimal text, so an id sent as 42 reads the same as "42".
  if (it->is_string()) value = it->get<std::string>();
  else if (it->is_number_integer()) value = std::to_string(it->get<std::int64_t>());
  else throw BadRequest();
  if (value.size() > limit) throw BadRequest();
  return value;
}

// A whole number read through text, so both 42 and "42" work; absent, null or empty gives no
// value. Text that stoll cannot use whole refuses the request: "12ab" stops after 2 of 4
// characters, and a value past the int64 range throws out_of_range, which is caught and refused
// the same way.
std::optional<std::int64_t> number(const Json& body, const char* key) {
  const std::string value = text(body, key);
  if (value.empty()) return std::nullopt;
  try {
    std::size_t used = 0;
    const std::int64_t n = std::stoll(value, &used);
    if (used == value.size()) return n;
  } catch (const std::exception&) {
  }
  throw BadRequest();
}

// Only a JSON boolean counts; "1" or 1 refuses the request rather than reading as true.
bool flag(const Json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return false;
  if (!it->is_boolean()) throw BadRequest();
  return it->get<bool>();
}

// Strips spaces, tabs, CR and LF at both ends; a value of only those gives an empty string.
std::string trimmed(const std::string& value) {
  const auto first = value.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
}

// Exactly "+91" and ten digits: 3 + 10 = 13 characters.
bool validMobile(const std::string& mobile) {
  return mobile.size() == 13 && mobile.starts_with("+91") &&
         std::all_of(mobile.begin() + 3, mobile.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Accepts 1 or "1"; channelSubmit itself stores the flag as 0 or 1.
bool hasDocument(const Json& channel) {
  if (!channel.is_object()) return false;
  const Json flagValue = channel.value("has_document", Json());
  return flagValue == Json(1) || flagValue == Json("1");
}

// The registration copies the program offers: PDF, JPEG and PNG.
bool isDocumentType(const QByteArray& bytes) {
  // Only the leading bytes are checked; nothing after them is examined.
  return bytes.startsWith("%PDF") || bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.startsWith("\xff\xd8\xff");
}

// 127.0.0.0/8 or ::1, as the server writes a peer's address.
bool isLoopback(const std::string& address) {
  // The last form is an IPv4-mapped loopback address written in IPv6 notation.
  return address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
}

constexpr const char* kServerFault = "The service has a fault. Please try again later.";

Answer tooManySignIns() {
  return AccountRules::failure(429, "Too many failed sign-ins. Please try again in a few minutes.", "TOO_MANY_ATTEMPTS");
}

Answer sessionInvalid() { return AccountRules::failure(401, "Please sign in again.", "SESSION_INVALID"); }

// Compact JSON; invalid UTF-8 in a stored string is replaced instead of making dump throw.
Reply jsonReply(const Answer& answer) {
  return {answer.status, QByteArray::fromStdString(answer.body.dump(-1, ' ', false, Json::error_handler_t::replace))};
}

Json deviceJson(const Session& s, bool active, bool current) {
  return {{"id", s.id},
          {"device_name", s.deviceName},
          {"device_os", s.deviceOs},
          {"is_active", active},
          {"is_current", current},
          {"signed_in_at", s.signedInAt},
          {"last_seen_at", s.lastSeenAt}};
}

Json announcementJson(const Announcement& a) {
  return {{"id", a.id},
          {"title", a.title},
          {"body", a.body},
          {"destination", a.destination},
          {"button_label", a.buttonLabel},
          {"created_at", a.createdAt},
          {"read_at", a.readAt}};
}

}  // namespace

// A key with no entry, or whose lock time has passed, is not locked; times are seconds from
// clock().
bool SignInThrottle::locked(const std::string& key, std::int64_t now) {
  std::lock_guard lock(mutex_);
  const auto it = entries_.find(key);
  return it != entries_.end() && now < it->second.lockedUntil;
}

// Each failure adds one to the key's count, and from the free-th failure on the key is locked for
// firstLockSeconds doubled once per failure past that, capped at longestLockSeconds; the shift
// stops at 20 so it cannot overflow. Example with free 5 and 60 s: the fifth failure locks 60 s,
// the sixth 120 s, the seventh 240 s. Past 100000 entries, those whose lock has ended are dropped
// first, and their counts with them.
void SignInThrottle::failed(const std::string& key, std::int64_t now, int free, const RulesOptions& options) {
  std::lock_guard lock(mutex_);
  if (entries_.size() > 100000)
    std::erase_if(entries_, [now](const auto& entry) { return entry.second.lockedUntil <= now; });
  Entry& entry = entries_[key];
  const int over = ++entry.failures - free;
  if (over >= 0)
    entry.lockedUntil = now + std::min<std::int64_t>(std::int64_t(options.firstLockSeconds) << std::min(over, 20),
                                                     options.longestLockSeconds);
}

// Success forgets the key entirely, so the doubling starts over.
void SignInThrottle::succeeded(const std::string& key) {
  std::lock_guard lock(mutex_);
  entries_.erase(key);
}

// Every time decision goes through clock, which starts as the wall clock in seconds.
AccountRules::AccountRules(Store& store, RulesOptions options, std::shared_ptr<SignInThrottle> throttle)
    : clock([] { return QDateTime::currentSecsSinceEpoch(); }),
      store_(store),
      options_(options),
      throttle_(std::move(throttle)) {}

// decode refuses an action posted to the wrong file: "push_inbox" must arrive at
// notifications.php, "channel_submit" at channel.php, all others at index.php.
std::string AccountRules::fileOfAction(const std::string& action) {
  if (action.starts_with("channel_")) return "channel.php";
  if (action.starts_with("push_")) return "notifications.php";
  return "index.php";
}

// A null code leaves "code" out of the body.
Answer AccountRules::failure(int status, const std::string& error, const char* code) {
  Json body = {{"error", error}};
  if (code) body["code"] = code;
  return {status, body};
}

// An empty email is sent as JSON null rather than "".
Json AccountRules::userJson(const User& user) {
  Json json = {{"id", user.id}, {"name", user.name}, {"mobile", user.mobile}};
  json["email"] = user.email.empty() ? Json(nullptr) : Json(user.email);
  return json;
}

// UTC text to the second; dispatch compares its first 16 characters, which end at the minute.
std::string AccountRules::now() const {
  return QDateTime::fromSecsSinceEpoch(clock(), Qt::UTC).toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

// An expiresAt of 0 never expires; otherwise the session ends at that second.
bool AccountRules::valid(const Session& session) const {
  return session.active && (session.expiresAt == 0 || clock() < session.expiresAt);
}

// The actions whose handling checks or makes a password hash, through checkPassword,
// refusedPassword or hashPassword.
bool AccountRules::hashesPassword(const std::string& action) {
  return action == "login" || action == "register" || action == "delete" || action == "delete_external" ||
         action == "revoke_device";
}

Decoded AccountRules::decode(const Request& request) {
  static const QByteArray base = "/vantrel/api/v1/";
  Decoded decoded;
  decoded.peer = request.peer;
  decoded.user = request.user;
  const QByteArray file = request.path.mid(base.size());
  // The path must be the base and one more segment: "/vantrel/api/v1/index.php" gives "index.php",
  // while a nested path or the bare base is 404.
  if (!request.path.startsWith(base) || file.isEmpty() || file.contains('/')) {
    decoded.answer = jsonReply(failure(404, "Not found."));
  } else if (request.method == "GET") {
    decoded.feed = file.toStdString();
    decoded.query = request.query;
  } else if (request.method != "POST") {
    decoded.answer = jsonReply(failure(405, "Method not allowed."));
  } else if (request.body.size() > kMaxBodyBytes) {
    decoded.answer = jsonReply(failure(413, "The request is too large."));
  } else if (std::optional<Json> body =
                 parseObject(std::string_view(request.body.constData(), request.body.size()), kMaxRequestValues);
             !body || !body->value("action", Json()).is_string()) {
    decoded.answer = jsonReply(failure(400, "Invalid request."));
  } else {
    decoded.action = (*body)["action"].get<std::string>();
    // The refusal is set but decoding goes on; run returns it before any action runs.
    if (fileOfAction(decoded.action) != file.toStdString()) decoded.answer = jsonReply(failure(404, "Unknown action."));
    // Only a "Bearer " header gives a token; otherwise it stays empty and dispatch answers
    // SESSION_INVALID for actions that need a session.
    const QByteArray token = request.authorization.startsWith("Bearer ") ? request.authorization.mid(7) : QByteArray();
    decoded.token = token.toStdString();
    decoded.body = std::move(*body);
  }
  return decoded;
}

// A prepared refusal wins over a feed, and a feed over an action.
Reply AccountRules::run(const Decoded& request) {
  if (request.answer) return *request.answer;
  if (!request.feed.empty()) return feed(request.feed, request.query);
  return jsonReply(handle(request.action, request.body, request.token, request.peer, request.user));
}

// Out_of_range from a locked sign-in is caught inside login and deleteExternal; any other
// exception becomes a 503 here.
Answer AccountRules::handle(const std::string& action, const Json& body, const std::string& bearerToken,
                            const std::string& peer, std::optional<long> systemUser) {
  if (!body.is_object()) return failure(400, "Invalid request.");
  try {
    return dispatch(action, body, bearerToken, peer, systemUser);
  } catch (const BadRequest&) {
    return failure(400, "Invalid request.");
  } catch (const DamagedStore&) {
    return failure(500, kServerFault);
  } catch (const std::exception&) {
    return failure(503, "The service is busy. Please try again.");
  }
}

// login, register, policies and delete_external need no token; every other action needs a valid
// session of an existing user.
Answer AccountRules::dispatch(const std::string& action, const Json& body, const std::string& bearerToken,
                              const std::string& peer, std::optional<long> systemUser) {
  if (action == "login") return login(body);
  if (action == "register") return registerUser(body, peer, systemUser);
  if (action == "policies") return {200, {{"terms", store_.published("terms")}, {"privacy", store_.published("privacy")}}};
  if (action == "delete_external") return deleteExternal(body);
  // A token of 1 to 128 characters is hashed and looked up by hash, so tokens are never stored in
  // clear.
  if (bearerToken.empty() || bearerToken.size() > 128) return sessionInvalid();
  std::optional<Session> session = store_.sessionByToken(tokenHash(bearerToken));
  if (!session || !valid(*session)) return sessionInvalid();
  std::optional<User> user = store_.userById(session->userId);
  if (!user) return sessionInvalid();
  // Seen-times are kept to the minute, so polling does not write on every request.
  const std::string seen = now();
  // Two times in the same minute share their first 16 characters, so only the first request of
  // each minute writes the session.
  if (session->lastSeenAt.substr(0, 16) != seen.substr(0, 16)) {
    session->lastSeenAt = seen;
    store_.saveSession(*session);
  }
  return authorised(action, body, *user, *session);
}

// The user of `mobile` when `password` is theirs. Failures count against the number; while it
// is locked no password is tried at all.
std::optional<User> AccountRules::checkPassword(const std::string& mobile, const std::string& password) {
  // One reading of the clock serves both the lock check and the failure, so both see the same
  // second.
  const std::int64_t at = clock();
  // A locked number throws out_of_range, which its callers turn into a 429 before any password is
  // tried.
  if (throttle_->locked(mobile, at)) throw std::out_of_range("locked");
  std::optional<User> user = store_.userByMobile(mobile);
  // An unknown number costs as long as a known one, so timing does not tell which numbers exist.
  if (!user && dummyHash_.empty()) dummyHash_ = hashPassword("not a password", options_.hashCost);
  // passwordMatches runs before the user is tested, so an unknown number still costs one hash
  // comparison.
  if (passwordMatches(password, user ? user->passwordHash : dummyHash_) && user) {
    throttle_->succeeded(mobile);
    return user;
  }
  // Failures count against the number given, whether or not an account has it.
  throttle_->failed(mobile, at, options_.freeSignInFailures, options_);
  return std::nullopt;
}

// A signed-in action that asks for the password again: the body's password checked against the
// sign-in lock of the account's number, so a token does not open a way to guess it. No answer
// when the password is right.
std::optional<Answer> AccountRules::refusedPassword(const User& user, const Json& body) {
  // The lock key is the account's mobile, the same key login uses, so failures here and at sign-in
  // add up together.
  const std::string password = text(body, "password", kMaxPasswordChars);
  const std::int64_t at = clock();
  if (throttle_->locked(user.mobile, at)) return tooManySignIns();
  if (passwordMatches(password, user.passwordHash)) {
    throttle_->succeeded(user.mobile);
    return std::nullopt;
  }
  throttle_->failed(user.mobile, at, options_.freeSignInFailures, options_);
  return failure(401, "Incorrect password.");
}

Answer AccountRules::login(const Json& body) {
  const std::string mobile = text(body, "mobile");
  const std::string password = text(body, "password", kMaxPasswordChars);
  // The session named here is ended in the same transaction, freeing its place before the device
  // limit is counted.
  const std::optional<std::int64_t> replace = number(body, "replace_session_id");
  const std::string device = text(body, "device_name");
  const std::string platform = text(body, "platform");
  std::optional<User> user;
  try {
    user = checkPassword(mobile, password);
  } catch (const std::out_of_range&) {
    return tooManySignIns();
  }
  if (!user) return failure(401, "Incorrect mobile number or password.");
  Answer answer;
  store_.transaction([&] {
    std::vector<Session> active;
    for (Session& s : store_.sessionsOf(user->id)) {
      // Ended or expired sessions do not count towards the device limit.
      if (!valid(s)) continue;
      if (replace && s.id == *replace) {
        s.active = false;
        store_.saveSession(s);
        continue;
      }
      active.push_back(s);
    }
    // With deviceLimit 3 and three active sessions, login is refused with the list of devices;
    // naming one of them in replace_session_id leaves two, and a session is added.
    if (static_cast<int>(active.size()) >= options_.deviceLimit) {
      Json devices = Json::array();
      for (const Session& s : active)
        devices.push_back({{"id", s.id}, {"device_name", s.deviceName}, {"signed_in_at", s.signedInAt}});
      answer = failure(409, "This account is already signed in on " + std::to_string(options_.deviceLimit) + " devices.",
                       "DEVICE_LIMIT");
      answer.body["devices"] = devices;
      return;
    }
    // The token goes back to the client only in this answer; the store keeps its hash.
    const std::string token = newToken();
    Session session;
    session.userId = user->id;
    session.tokenHash = tokenHash(token);
    session.deviceName = device.empty() ? Json(nullptr) : Json(device);
    session.deviceOs = platform.empty() ? Json(nullptr) : Json(platform);
    session.signedInAt = session.lastSeenAt = now();
    session.expiresAt = clock() + options_.sessionSeconds;
    store_.addSession(session);
    answer = {200, {{"token", token}, {"user", userJson(*user)}}};
  });
  return answer;
}

Answer AccountRules::registerUser(const Json& body, const std::string& peer, std::optional<long> systemUser) {
  const std::string mobile = text(body, "mobile");
  const std::string password = text(body, "password", kMaxPasswordChars);
  const std::string name = trimmed(text(body, "name"));
  const bool accepted = flag(body, "accepted_terms");
  const std::string termsVersion = text(body, "terms_version");
  const std::string privacyVersion = text(body, "privacy_version");
  // Number and password are checked before anything is read from the store; the password length
  // counts bytes.
  if (!validMobile(mobile)) return failure(422, "Enter a valid mobile number.");
  if (password.size() < 6) return failure(422, "Use a longer password.");
  const Json terms = store_.published("terms");
  const Json privacy = store_.published("privacy");
  // The versions sent must equal those of the published policies; an unpublished policy refuses
  // every registration.
  if (!accepted || !terms.is_object() || !privacy.is_object() || termsVersion != terms.value("version", "") ||
      privacyVersion != privacy.value("version", ""))
    return failure(422, "Accept the current Terms and Privacy Policy.");
  // Registrations that meet a taken number are limited by number and by address, and a taken
  // number costs the same hash as a new one, so neither the answer's pace nor its time lists them.
  // Every client on this machine shares a loopback address: locking it would lock out everyone, so
  // there each user of the machine has a limit of its own.
  const std::string byNumber = "register " + mobile;
  // A remote peer is limited by its address; a loopback one with a known system user is limited by
  // that user instead, and a loopback one without is limited by number only.
  const std::optional<std::string> byAddress =
      isLoopback(peer) ? std::nullopt : std::optional<std::string>("register from " + peer);
  const std::optional<std::string> byUser =
      isLoopback(peer) && systemUser ? std::optional<std::string>("register by user " + std::to_string(*systemUser))
                                     : std::nullopt;
  const std::int64_t at = clock();
  if (throttle_->locked(byNumber, at) || (byAddress && throttle_->locked(*byAddress, at)) ||
      (byUser && throttle_->locked(*byUser, at)))
    return failure(429, "Too many attempts. Please try again in a few minutes.", "TOO_MANY_ATTEMPTS");
  // Counted before the hash, so registrations sent side by side do not all pass the check.
  if (byUser) throttle_->failed(*byUser, at, options_.freeRegistrationsByUser, options_);
  User user;
  user.mobile = mobile;
  user.name = name;
  // The hash is made before the number is looked up, so a taken number costs as long as a new one.
  user.passwordHash = hashPassword(password, options_.hashCost);
  bool taken = false;
  store_.transaction([&] {
    // The taken check and the insert share one transaction, so of two registrations of one number
    // side by side only one is added.
    if ((taken = store_.userByMobile(mobile).has_value())) return;
    store_.addUser(user);
  });
  if (taken) {
    // The number and the address count only registrations that met a taken number.
    throttle_->failed(byNumber, at, options_.freeRegistrationFailures, options_);
    if (byAddress) throttle_->failed(*byAddress, at, options_.freeRegistrationFailuresFromAddress, options_);
    return failure(409, "This mobile number is already registered.");
  }
  return {200, {{"message", "Account created."}}};
}

// Deleting without a session needs the number and password, and goes through the same throttle as
// sign-in.
Answer AccountRules::deleteExternal(const Json& body) {
  const std::string mobile = text(body, "mobile");
  std::optional<User> user;
  try {
    user = checkPassword(mobile, text(body, "password", kMaxPasswordChars));
  } catch (const std::out_of_range&) {
    return tooManySignIns();
  }
  if (!user) return failure(401, "Incorrect mobile number or password.");
  store_.transaction([&] { store_.deleteUser(user->id); });
  return {200, {{"message", "The account has been deleted."}}};
}

Answer AccountRules::authorised(const std::string& action, const Json& body, User& user, Session& session) {
  if (action == "me") return {200, {{"user", userJson(user)}}};
  if (action == "logout") {
    session.active = false;
    store_.saveSession(session);
    return {200, {{"message", "Signed out."}}};
  }
  if (action == "delete") {
    if (std::optional<Answer> refused = refusedPassword(user, body)) return *refused;
    store_.transaction([&] { store_.deleteUser(user.id); });
    return {200, {{"message", "Your account has been deleted."}}};
  }
  if (action == "login_devices") return loginDevices(body, user, session);
  if (action == "revoke_device") {
    // The id is read before the password check, so a malformed id refuses the request without
    // trying the password.
    const std::optional<std::int64_t> id = number(body, "session_id");
    if (std::optional<Answer> refused = refusedPassword(user, body)) return *refused;
    // Only this user's sessions are searched, so another user's session id answers 404.
    for (Session& s : store_.sessionsOf(user.id))
      if (id && s.id == *id) {
        s.active = false;
        store_.saveSession(s);
        return {200, {{"message", "Signed out."}}};
      }
    return failure(404, "This device is not signed in.");
  }
  if (action == "channel_status") return {200, {{"channel", user.channel}}};
  if (action == "channel_submit") return channelSubmit(body, user);
  if (action == "push_inbox") return inbox(body, user);
  // The id must be among this user's announcements; otherwise the answer is 404.
  if (action == "push_detail" || action == "push_read") {
    const std::optional<std::int64_t> id = number(body, "id");
    for (const Announcement& a : store_.announcements(user.id)) {
      if (!id || a.id != *id) continue;
      if (action == "push_read") {
        store_.markRead(user.id, a.id, now());
        return {200, {{"message", "Marked as read."}}};
      }
      return {200, {{"item", announcementJson(a)}}};
    }
    return failure(404, "This announcement is no longer available.");
  }
  if (action == "push_read_all") {
    // Marks this user's unread announcements with ids up to through_id, all with one time, in one
    // transaction.
    const std::optional<std::int64_t> through = number(body, "through_id");
    const std::string at = now();
    store_.transaction([&] {
      for (const Announcement& a : store_.announcements(user.id))
        if (through && a.id <= *through && a.readAt.is_null()) store_.markRead(user.id, a.id, at);
    });
    return {200, {{"message", "Marked as read."}}};
  }
  if (action == "push_preference") {
    // text turns the number 1 into "1", so both 1 and "1" are accepted here.
    const std::string enabled = text(body, "enabled");
    if (enabled != "1" && enabled != "0") return failure(422, "Invalid preference.");
    user.announcements = enabled == "1";
    store_.saveUser(user);
    return {200, {{"enabled", user.announcements}}};
  }
  return failure(400, "Unknown action.");
}

// Newest session id first, a page at a time. With devicePageSize 2 and ids 9, 7 and 4, the first
// page lists 9 and 7 with next_cursor "7"; sending before_id 7 lists 4 with a null cursor. Without
// include_history only valid sessions are listed.
Answer AccountRules::loginDevices(const Json& body, const User& user, const Session& current) {
  const bool history = flag(body, "include_history");
  const std::optional<std::int64_t> before = number(body, "before_id");
  std::vector<Session> mine;
  for (const Session& s : store_.sessionsOf(user.id))
    if ((history || valid(s)) && (!before || s.id < *before)) mine.push_back(s);
  std::sort(mine.begin(), mine.end(), [](const Session& a, const Session& b) { return a.id > b.id; });
  Json devices = Json::array();
  Json next = nullptr;
  for (std::size_t i = 0; i < mine.size(); ++i) {
    if (static_cast<int>(i) == options_.devicePageSize) {
      next = std::to_string(mine[i - 1].id);
      break;
    }
    devices.push_back(deviceJson(mine[i], valid(mine[i]), mine[i].id == current.id));
  }
  return {200, {{"devices", devices}, {"next_cursor", next}}};
}

Answer AccountRules::channelSubmit(const Json& body, User& user) {
  const std::string name = trimmed(text(body, "name"));
  const std::string registration = trimmed(text(body, "number"));
  const std::string year = text(body, "year");
  // The encoded document may be as long as a whole body; its decoded size is checked below.
  const std::string encoded = text(body, "document", kMaxBodyBytes);
  if (name.empty()) return failure(422, "Enter the channel name.");
  QByteArray document;
  if (!encoded.empty()) {
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(encoded), QByteArray::AbortOnBase64DecodingErrors);
    // Any character that is not base64 makes decoding fail rather than being skipped.
    if (!decoded) return failure(422, "The registration copy could not be read.");
    if (decoded.decoded.size() > kMaxDocumentBytes) return failure(422, "Choose a document under 2 MB.");
    if (!isDocumentType(decoded.decoded)) return failure(422, "Upload the registration copy as PDF, JPG or PNG.");
    document = decoded.decoded;
  }
  const bool keptDocument = hasDocument(user.channel);
  // A registration number, a new copy or a copy kept from before is needed.
  if (registration.empty() && document.isEmpty() && !keptDocument)
    return failure(422, "Enter a registration number or upload a registration copy.");
  // A new submission waits for review again, whatever was decided before.
  user.channel = {{"verification_status", "pending"},
                  {"review_note", nullptr},
                  {"has_document", document.isEmpty() && !keptDocument ? 0 : 1},
                  {"name", name},
                  {"registration_number", registration},
                  {"registration_year", year}};
  // The document and the user are written in one transaction, so neither is saved without the
  // other.
  store_.transaction([&] {
    if (!document.isEmpty()) store_.saveChannelDocument(user.id, document);
    store_.saveUser(user);
  });
  return {200, {{"channel", user.channel}}};
}

// unread_count covers every announcement, whatever the cursor; only those with ids below before_id
// are listed. With inboxPageSize 20 and 25 such announcements, 20 are listed and "more" is true.
Answer AccountRules::inbox(const Json& body, const User& user) {
  const std::optional<std::int64_t> before = number(body, "before_id");
  Json items = Json::array();
  int unread = 0;
  int listed = 0;
  for (const Announcement& a : store_.announcements(user.id)) {
    if (a.readAt.is_null()) ++unread;
    if (before && a.id >= *before) continue;
    if (listed++ < options_.inboxPageSize) items.push_back(announcementJson(a));
  }
  return {200,
          {{"items", items},
           {"unread_count", unread},
           {"enabled", user.announcements},
           {"more", listed > options_.inboxPageSize}}};
}

// Feeds are published values of the store under the names mapped here; an unpublished one answers
// 404.
Reply AccountRules::feed(const std::string& file, const QByteArray& query) {
  static const std::map<std::string, std::string> feeds = {{"app-settings.php", "app-settings"},
                                                           {"featured.php", "featured"},
                                                           {"help-resources.php", "help-resources"},
                                                           {"documents.php", "documents"}};
  try {
    if (const auto it = feeds.find(file); it != feeds.end()) {
      const Json value = store_.published(it->second);
      if (!value.is_null()) return jsonReply({200, value});
    } else if (file == "help-resource-image.php") {
      bool ok = false;
      // A missing or non-numeric id skips the lookup and falls through to 404.
      const std::int64_t id = QUrlQuery(QString::fromUtf8(query)).queryItemValue("id").toLongLong(&ok);
      if (const std::optional<QByteArray> image = ok ? store_.helpImage(id) : std::nullopt)
        return {200, *image, image->startsWith("\x89PNG") ? "image/png" : "image/jpeg"};
    }
  } catch (const DamagedStore&) {
    return jsonReply(failure(500, kServerFault));
  } catch (const std::exception&) {
    return jsonReply(failure(503, "The service is busy. Please try again."));
  }
  return jsonReply(failure(404, "Not found."));
}

}  // namespace vantrel::server
