/*
 * Keeps the server's accounts, sessions, announcements, channel documents and published documents
 * in memory, under the server's real account rules. ServerState exposes these as public containers
 * that tests fill and inspect directly. Its nested Memory class implements the rules' Store
 * interface over those same containers, so anything the rules write is immediately visible to the
 * test. respond copies the state's limits into the rules' options and hands each request to the
 * rules. The ids assigned here for users, sessions and announcements all come from one counter
 * that starts at 100.
 */
#include "tests/server/server_state.h"

#include "server/rules/content.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>

namespace vantrel::test {

// The store of the server's rules over the state's own lists. Tests run it under the stand-in's
// lock, one request at a time, so a transaction is just its work.
class ServerState::Memory : public server::Store {
 public:
  explicit Memory(ServerState& state) : s_(state) {}

  // Nothing is rolled back: if the work throws, whatever it already changed stays in the lists.
  void transaction(const std::function<void()>& work) override { work(); }

  std::optional<server::User> userByMobile(const std::string& mobile) override {
    const ServerUser* user = s_.userByMobile(mobile);
    // Returns a copy, so changes the rules make reach the state only through saveUser.
    return user ? std::optional(*user) : std::nullopt;
  }
  std::optional<server::User> userById(std::int64_t id) override {
    ServerUser* user = findUser(id);
    return user ? std::optional(*user) : std::nullopt;
  }
  std::int64_t addUser(const server::User& user) override {
    s_.users.push_back(user);
    // Whatever id the rules passed in, the stored user receives the next id from the shared
    // counter, and that id is returned.
    return s_.users.back().id = s_.nextId_++;
  }
  void saveUser(const server::User& user) override {
    // Saving a user whose id is no longer present does nothing.
    if (ServerUser* found = findUser(user.id)) *found = user;
  }
  void deleteUser(std::int64_t id) override {
    // Deletion cascades: the user's sessions, its read marks on every announcement and its channel
    // document go with it.
    std::erase_if(s_.sessions, [&](const ServerSession& s) { return s.userId == id; });
    std::erase_if(s_.users, [&](const ServerUser& u) { return u.id == id; });
    for (ServerAnnouncement& a : s_.announcements) a.readAt.erase(id);
    s_.channelDocuments.erase(id);
  }
  void saveChannelDocument(std::int64_t userId, const QByteArray& document) override {
    s_.channelDocuments[userId] = document;
  }
  std::optional<server::Session> sessionByToken(const std::string& tokenHash) override {
    for (const ServerSession& s : s_.sessions)
      if (s.tokenHash == tokenHash) return s;
    return std::nullopt;
  }
  std::vector<server::Session> sessionsOf(std::int64_t userId) override {
    std::vector<server::Session> found;
    for (const ServerSession& s : s_.sessions)
      if (s.userId == userId) found.push_back(s);
    // Sessions come newest first, by descending id, because ids rise with each addition.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.id > b.id; });
    return found;
  }
  std::int64_t addSession(const server::Session& session) override {
    s_.sessions.push_back(session);
    return s_.sessions.back().id = s_.nextId_++;
  }
  void saveSession(const server::Session& session) override {
    for (ServerSession& s : s_.sessions)
      if (s.id == session.id) s = session;
  }
  std::vector<server::Announcement> announcements(std::int64_t userId) override {
    std::vector<server::Announcement> found;
    for (const ServerAnnouncement& a : s_.announcements) {
      const auto read = a.readAt.find(userId);
      // Every announcement is listed for every user; only the read time differs, and it is a null
      // Json when this user has not read it.
      found.push_back({a.id, a.title, a.body, a.destination, a.buttonLabel, a.createdAt,
                       read == a.readAt.end() ? Json(nullptr) : Json(read->second)});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.id > b.id; });
    return found;
  }
  void markRead(std::int64_t userId, std::int64_t announcementId, const std::string& at) override {
    for (ServerAnnouncement& a : s_.announcements)
      if (a.id == announcementId) a.readAt.emplace(userId, at);
  }
  Json published(const std::string& name) override {
    if (name == "terms") return s_.terms;
    if (name == "privacy") return s_.privacy;
    if (name == "app-settings") return s_.appSettings;
    if (name == "featured") return s_.featured;
    if (name == "help-resources") return s_.helpResources;
    if (name == "documents") return s_.documents;
    // Any other name gives a null Json.
    return nullptr;
  }
  // The id is ignored; every id gets the same PNG.
  std::optional<QByteArray> helpImage(std::int64_t) override { return s_.helpImage; }

 private:
  ServerUser* findUser(std::int64_t id) {
    auto it = std::find_if(s_.users.begin(), s_.users.end(), [&](const ServerUser& u) { return u.id == id; });
    return it == s_.users.end() ? nullptr : &*it;
  }
  ServerState& s_;
};

// memory_ is declared before rules_, so it is constructed first and the rules receive a live
// store; destruction runs in reverse, so the rules go first.
ServerState::ServerState()
    : memory_(std::make_unique<Memory>(*this)),
      // The least hashing work: the rules are the same, the tests' accounts need no protection.
      rules_(std::make_unique<server::AccountRules>(*memory_, server::RulesOptions{.hashCost = server::HashCost::least()})) {
  // These are the documents every state starts with; tests can overwrite any of them before
  // sending requests.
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
                Json::array({server::policyDocument("terms", "Terms & Conditions", "2026-01", "Use Vantrel lawfully."),
                             server::policyDocument("privacy", "Privacy Policy", "2026-01", "We keep what your account needs."),
                             server::policyDocument("refund", "Refund & Cancellation", "2026-01", "Vantrel is free of charge."),
                             server::policyDocument("deletion", "Account Deletion", "2026-01", "Delete your account from the app."),
                             server::policyDocument("about", "About Us", "2026-01", "Vantrel makes news bulletins."),
                             server::policyDocument("contact", "Contact Us", "2026-01", "Write to support."),
                             server::policyDocument("help", "Help & Support", "2026-01", "Read the tutorials first.")})}};
  // A 64 x 64 picture of one opaque colour, encoded as PNG directly into helpImage through a
  // QBuffer.
  QImage picture(64, 64, QImage::Format_ARGB32);
  picture.fill(0xFF2E7D32);
  QBuffer buffer(&helpImage);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
}

ServerState::~ServerState() = default;

ServerUser& ServerState::addUser(const std::string& mobile, const std::string& password, const std::string& name,
                                 const std::string& email) {
  ServerUser user;
  user.id = nextId_++;
  user.name = name;
  user.mobile = mobile;
  user.email = email;
  // The password is hashed at the same least cost the rules are given in the constructor.
  user.passwordHash = server::hashPassword(password, server::HashCost::least());
  users.push_back(std::move(user));
  // The returned reference stays valid only until the next push onto users, which can reallocate
  // the vector.
  return users.back();
}

ServerSession& ServerState::addSession(std::int64_t userId, Json deviceName, const std::string& signedInAt,
                                       bool active) {
  // Only the hash of a fresh token is stored and the token itself is dropped, so no client can
  // ever present it.
  sessions.push_back({.id = nextId_++,
                      .userId = userId,
                      .tokenHash = server::tokenHash(server::newToken()),
                      .deviceName = std::move(deviceName),
                      .deviceOs = nullptr,
                      .signedInAt = signedInAt,
                      .lastSeenAt = signedInAt,
                      .active = active,
                      .expiresAt = 0});
  // As with addUser, the reference lasts only until the next session is added.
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
                           .readAt = {}});
  return announcements.back();
}

ServerUser* ServerState::userByMobile(const std::string& mobile) {
  // When several users share a mobile number, the first one in the list wins.
  auto it = std::find_if(users.begin(), users.end(), [&](const ServerUser& u) { return u.mobile == mobile; });
  return it == users.end() ? nullptr : &*it;
}

const ServerUser* ServerState::userByMobile(const std::string& mobile) const {
  // The const overload reuses the non-const lookup, which only reads the list.
  return const_cast<ServerState*>(this)->userByMobile(mobile);
}

server::Reply ServerState::respond(const server::Request& request) {
  // The limits are copied on every request, so a test can change deviceLimit or the page sizes
  // between requests.
  server::RulesOptions& options = rules_->options();
  options.deviceLimit = deviceLimit;
  options.devicePageSize = devicePageSize;
  options.inboxPageSize = inboxPageSize;
  return rules_->respond(request);
}

}  // namespace vantrel::test
