#include "tests/server/server_state.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QRandomGenerator>

#include <algorithm>

namespace vantrel::test {
namespace {

std::string now() { return QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd HH:mm:ss").toStdString(); }

std::string newToken() {
  static const char hex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 64; ++i) token += hex[QRandomGenerator::global()->bounded(16)];
  return token;
}

std::string text(const Json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
  return {};
}

std::optional<std::int64_t> number(const Json& body, const char* key) {
  const std::string value = text(body, key);
  if (value.empty()) return std::nullopt;
  try {
    std::size_t used = 0;
    const std::int64_t n = std::stoll(value, &used);
    if (used == value.size()) return n;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

Answer failure(int status, const std::string& error, const char* code = nullptr) {
  Json body = {{"error", error}};
  if (code) body["code"] = code;
  return {status, body};
}

Answer sessionInvalid() { return failure(401, "Please sign in again.", "SESSION_INVALID"); }

Json document(const char* slug, const char* title, const char* body) {
  return {{"slug", slug}, {"title", title}, {"version", "2026-01"}, {"body", body}};
}

}  // namespace

ServerState::ServerState() {
  terms = {{"text", "Use Vantrel lawfully. You are responsible for the videos you publish."}, {"version", "2026-01"}};
  privacy = {{"text", "We keep your mobile number, name and signed-in devices to run your account."},
             {"version", "2026-01"}};
  appSettings = {{"support_number", "+919876543210"}, {"notice", ""}};
  featured = {{"app_id", "vantrel"}, {"themes", Json::array({{{"theme_id", 3}}, {{"theme_id", "17"}}})}};
  helpResources = {
      {"items",
       Json::array({{{"category", "tutorials"},
                     {"title", "Make your first bulletin"},
                     {"description", "Pick a theme, add photos and export."},
                     {"url", "https://example.com/tutorial"}},
                    {{"category", "apps"},
                     {"title", "Photo Studio"},
                     {"description", "Edit photos before you add them."},
                     {"url", "https://play.google.com/store/apps/details?id=com.example.studio"},
                     {"image_path", "help-resource-image.php?id=1"}},
                    {{"category", "information"},
                     {"title", "Press guidelines"},
                     {"description", "What a news channel may publish."},
                     {"url", ""}}})}};
  documents = {{"documents",
                Json::array({document("terms", "Terms & Conditions", "Use Vantrel lawfully."),
                             document("privacy", "Privacy Policy", "We keep what your account needs."),
                             document("refund", "Refund & Cancellation", "Vantrel is free of charge."),
                             document("deletion", "Account Deletion", "Delete your account from the app."),
                             document("about", "About Us", "Vantrel makes news bulletins."),
                             document("contact", "Contact Us", "Write to support."),
                             document("help", "Help & Support", "Read the tutorials first.")})}};
  QImage picture(64, 64, QImage::Format_ARGB32);
  picture.fill(0xFF2E7D32);
  QBuffer buffer(&helpImage);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
}

ServerUser& ServerState::addUser(const std::string& mobile, const std::string& password, const std::string& name,
                                 const std::string& email) {
  ServerUser user;
  user.id = nextId_++;
  user.name = name;
  user.mobile = mobile;
  user.email = email;
  user.password = password;
  users.push_back(std::move(user));
  return users.back();
}

ServerSession& ServerState::addSession(std::int64_t userId, Json deviceName, const std::string& signedInAt,
                                       bool active) {
  sessions.push_back({.id = nextId_++,
                      .userId = userId,
                      .token = newToken(),
                      .deviceName = std::move(deviceName),
                      .deviceOs = nullptr,
                      .signedInAt = signedInAt,
                      .lastSeenAt = signedInAt,
                      .active = active});
  return sessions.back();
}

ServerAnnouncement& ServerState::addAnnouncement(const std::string& title, const std::string& body,
                                                 const std::string& createdAt) {
  announcements.push_back({.id = nextId_++,
                           .title = title,
                           .body = body,
                           .destination = nullptr,
                           .buttonLabel = nullptr,
                           .createdAt = createdAt,
                           .readBy = {}});
  return announcements.back();
}

ServerUser* ServerState::userByMobile(const std::string& mobile) {
  auto it = std::find_if(users.begin(), users.end(), [&](const ServerUser& u) { return u.mobile == mobile; });
  return it == users.end() ? nullptr : &*it;
}

const ServerUser* ServerState::userByMobile(const std::string& mobile) const {
  return const_cast<ServerState*>(this)->userByMobile(mobile);
}

std::vector<const ServerSession*> ServerState::activeSessions(std::int64_t userId) const {
  std::vector<const ServerSession*> found;
  for (const ServerSession& s : sessions)
    if (s.userId == userId && s.active) found.push_back(&s);
  return found;
}

ServerUser* ServerState::userOfToken(const std::string& token, ServerSession** session) {
  if (token.empty()) return nullptr;
  for (ServerSession& s : sessions) {
    if (s.token != token || !s.active) continue;
    for (ServerUser& u : users) {
      if (u.id != s.userId) continue;
      if (session) *session = &s;
      return &u;
    }
  }
  return nullptr;
}

Json ServerState::userJson(const ServerUser& user) const {
  Json json = {{"id", user.id}, {"name", user.name}, {"mobile", user.mobile}};
  json["email"] = user.email.empty() ? Json(nullptr) : Json(user.email);
  return json;
}

Json ServerState::deviceJson(const ServerSession& s, const ServerSession* current) const {
  return {{"id", s.id},
          {"device_name", s.deviceName},
          {"device_os", s.deviceOs},
          {"is_active", s.active},
          {"is_current", current == &s},
          {"signed_in_at", s.signedInAt},
          {"last_seen_at", s.lastSeenAt}};
}

Json ServerState::announcementJson(const ServerAnnouncement& a, std::int64_t userId) const {
  return {{"id", a.id},
          {"title", a.title},
          {"body", a.body},
          {"destination", a.destination},
          {"button_label", a.buttonLabel},
          {"created_at", a.createdAt},
          {"read_at", a.readBy.count(userId) ? Json(a.createdAt) : Json(nullptr)}};
}

Answer ServerState::handle(const std::string& action, const Json& body, const std::string& bearerToken) {
  if (!body.is_object()) return failure(400, "Invalid request.");
  if (action == "login") return login(body);
  if (action == "register") return registerUser(body);
  if (action == "policies") return {200, {{"terms", terms}, {"privacy", privacy}}};
  if (action == "delete_external") {
    ServerUser* user = userByMobile(text(body, "mobile"));
    if (!user || user->password != text(body, "password"))
      return failure(401, "Incorrect mobile number or password.");
    const std::int64_t id = user->id;
    std::erase_if(sessions, [&](const ServerSession& s) { return s.userId == id; });
    std::erase_if(users, [&](const ServerUser& u) { return u.id == id; });
    return {200, {{"message", "The account has been deleted."}}};
  }
  ServerSession* session = nullptr;
  ServerUser* user = userOfToken(bearerToken, &session);
  if (!user) return sessionInvalid();
  session->lastSeenAt = now();
  return authorised(action, body, *user, *session);
}

Answer ServerState::login(const Json& body) {
  ServerUser* user = userByMobile(text(body, "mobile"));
  if (!user || user->password != text(body, "password"))
    return failure(401, "Incorrect mobile number or password.");
  if (const std::optional<std::int64_t> replace = number(body, "replace_session_id")) {
    for (ServerSession& s : sessions)
      if (s.id == *replace && s.userId == user->id) s.active = false;
  }
  const auto active = activeSessions(user->id);
  if (static_cast<int>(active.size()) >= deviceLimit) {
    Json devices = Json::array();
    for (const ServerSession* s : active)
      devices.push_back({{"id", s->id}, {"device_name", s->deviceName}, {"signed_in_at", s->signedInAt}});
    Answer answer = failure(409, "This account is already signed in on 3 devices.", "DEVICE_LIMIT");
    answer.body["devices"] = devices;
    return answer;
  }
  const std::string device = text(body, "device_name");
  ServerSession& session = addSession(user->id, device.empty() ? Json(nullptr) : Json(device), now());
  const std::string platform = text(body, "platform");
  if (!platform.empty()) session.deviceOs = platform;
  return {200, {{"token", session.token}, {"user", userJson(*user)}}};
}

Answer ServerState::registerUser(const Json& body) {
  const std::string mobile = text(body, "mobile");
  if (mobile.size() != 13 || !mobile.starts_with("+91")) return failure(422, "Enter a valid mobile number.");
  if (text(body, "password").size() < 6) return failure(422, "Use a longer password.");
  if (body.value("accepted_terms", Json()) != Json(true) || text(body, "terms_version") != terms.value("version", "") ||
      text(body, "privacy_version") != privacy.value("version", ""))
    return failure(422, "Accept the current Terms and Privacy Policy.");
  if (userByMobile(mobile)) return failure(409, "This mobile number is already registered.");
  addUser(mobile, text(body, "password"), text(body, "name"));
  return {200, {{"message", "Account created."}}};
}

Answer ServerState::authorised(const std::string& action, const Json& body, ServerUser& user,
                               ServerSession& session) {
  if (action == "me") return {200, {{"user", userJson(user)}}};
  if (action == "logout") {
    session.active = false;
    return {200, {{"message", "Signed out."}}};
  }
  if (action == "delete") {
    if (text(body, "password") != user.password) return failure(401, "Incorrect password.");
    const std::int64_t id = user.id;
    std::erase_if(sessions, [&](const ServerSession& s) { return s.userId == id; });
    std::erase_if(users, [&](const ServerUser& u) { return u.id == id; });
    return {200, {{"message", "Your account has been deleted."}}};
  }
  if (action == "login_devices") {
    const bool history = body.value("include_history", Json()) == Json(true);
    const std::optional<std::int64_t> before = number(body, "before_id");
    std::vector<const ServerSession*> mine;
    for (const ServerSession& s : sessions)
      if (s.userId == user.id && (history || s.active) && (!before || s.id < *before)) mine.push_back(&s);
    std::sort(mine.begin(), mine.end(), [](auto* a, auto* b) { return a->id > b->id; });
    Json devices = Json::array();
    Json next = nullptr;
    for (std::size_t i = 0; i < mine.size(); ++i) {
      if (static_cast<int>(i) == devicePageSize) {
        next = std::to_string(mine[i - 1]->id);
        break;
      }
      devices.push_back(deviceJson(*mine[i], &session));
    }
    return {200, {{"devices", devices}, {"next_cursor", next}}};
  }
  if (action == "revoke_device") {
    if (text(body, "password") != user.password) return failure(401, "Incorrect password.");
    const std::optional<std::int64_t> id = number(body, "session_id");
    for (ServerSession& s : sessions)
      if (id && s.id == *id && s.userId == user.id) {
        s.active = false;
        return {200, {{"message", "Signed out."}}};
      }
    return failure(404, "This device is not signed in.");
  }
  if (action == "channel_status") return {200, {{"channel", user.channel}}};
  if (action == "channel_submit") {
    const std::string name = text(body, "name");
    if (name.empty()) return failure(422, "Enter the channel name.");
    const std::string document = text(body, "document");
    user.channel = {{"verification_status", "pending"},
                    {"review_note", nullptr},
                    {"has_document", document.empty() ? 0 : 1},
                    {"name", name},
                    {"registration_number", text(body, "number")},
                    {"registration_year", text(body, "year")}};
    return {200, {{"channel", user.channel}}};
  }
  if (action == "push_inbox") {
    const std::optional<std::int64_t> before = number(body, "before_id");
    std::vector<const ServerAnnouncement*> list;
    int unread = 0;
    for (const ServerAnnouncement& a : announcements) {
      if (!a.readBy.count(user.id)) ++unread;
      if (!before || a.id < *before) list.push_back(&a);
    }
    std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->id > b->id; });
    Json items = Json::array();
    for (std::size_t i = 0; i < list.size() && static_cast<int>(i) < inboxPageSize; ++i)
      items.push_back(announcementJson(*list[i], user.id));
    return {200,
            {{"items", items},
             {"unread_count", unread},
             {"enabled", user.announcements},
             {"more", static_cast<int>(list.size()) > inboxPageSize}}};
  }
  if (action == "push_detail" || action == "push_read") {
    const std::optional<std::int64_t> id = number(body, "id");
    for (ServerAnnouncement& a : announcements) {
      if (!id || a.id != *id) continue;
      if (action == "push_read") {
        a.readBy.insert(user.id);
        return {200, {{"message", "Marked as read."}}};
      }
      return {200, {{"item", announcementJson(a, user.id)}}};
    }
    return failure(404, "This announcement is no longer available.");
  }
  if (action == "push_read_all") {
    const std::optional<std::int64_t> through = number(body, "through_id");
    for (ServerAnnouncement& a : announcements)
      if (through && a.id <= *through) a.readBy.insert(user.id);
    return {200, {{"message", "Marked as read."}}};
  }
  if (action == "push_preference") {
    const std::string enabled = text(body, "enabled");
    if (enabled != "1" && enabled != "0") return failure(422, "Invalid preference.");
    user.announcements = enabled == "1";
    return {200, {{"enabled", user.announcements}}};
  }
  return failure(400, "Unknown action.");
}

FeedAnswer ServerState::feed(const std::string& file) const {
  auto json = [](const Json& value) { return FeedAnswer{200, QByteArray::fromStdString(value.dump())}; };
  if (file == "app-settings.php") return json(appSettings);
  if (file == "featured.php") return json(featured);
  if (file == "help-resources.php") return json(helpResources);
  if (file == "documents.php") return json(documents);
  if (file == "help-resource-image.php") return {200, helpImage, "image/png"};
  return {404, "<html><body>Not found</body></html>", "text/html"};
}

}  // namespace vantrel::test
