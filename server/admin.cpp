/*
 * Runs one staff command against the store, chosen by name from a table built once.
 * runAdminCommand looks the name up, checks the count of the remaining arguments against the
 * entry's bounds, and hands those arguments to the entry's lambda together with the output stream.
 * Commands either print account and channel data or change it through SqliteStore. Those that read
 * a published object, change it and publish it again do so inside store.transaction. A command
 * turns down bad input by throwing Refused, which runAdminCommand reports with every other
 * std::exception as exit code 1.
 */
#include "server/admin.h"

#include "server/rules/account_rules.h"
#include "server/rules/content.h"
#include "server/rules/json_limits.h"
#include "server/sqlite_store.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

#include <functional>
#include <map>
#include <stdexcept>

namespace vantrel::server {

const char kAdminHelp[] =
    "Staff commands (they work while the server runs):\n"
    "  accounts                                   list the accounts\n"
    "  channels                                   list channel verifications\n"
    "  channel-document MOBILE FILE               save an account's uploaded registration copy to FILE\n"
    "  approve-channel MOBILE [NOTE]              approve a channel verification\n"
    "  request-changes MOBILE NOTE                ask for changes to a channel verification\n"
    "  announce TITLE BODY [DESTINATION [BUTTON]] post an announcement to every account's inbox\n"
    "  set-featured [THEME_ID...]                 set the featured themes, in order\n"
    "  set-help FILE                              publish the help resources: a JSON object whose \"items\"\n"
    "                                             list holds objects with \"category\" (\"tutorials\", \"apps\"\n"
    "                                             or \"information\"), \"title\", \"description\" and \"url\"\n"
    "                                             (texts; description and url may be empty) and, for an\n"
    "                                             app, \"image_path\" (\"help-resource-image.php?id=ID\")\n"
    "  set-help-image ID FILE                     publish a help resource picture (PNG or JPEG)\n"
    "  publish-policy SLUG TITLE VERSION FILE     publish a policy document; \"terms\" and \"privacy\" are\n"
    "                                             also what a registration accepts\n"
    "  set-setting KEY VALUE                      set an app setting: notice (the home banner),\n"
    "                                             support_number (the support card), or any other key\n"
    "                                             such as an update gate's\n"
    "MOBILE is 10 digits or +91 and 10 digits; blanks, hyphens and parentheses between them are ignored.\n";

namespace {

// A command turning down its input. The message is printed after "vantrel-server: " as it stands,
// so it is written as a full sentence about the argument.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string s(const QString& text) { return text.toStdString(); }

QByteArray readFile(const QString& path) {
  QFile file(path);
  // The whole file is read into memory, and any failure to open it becomes a Refused naming the
  // path.
  if (!file.open(QIODevice::ReadOnly)) throw Refused("cannot read " + s(path));
  return file.readAll();
}

// A number as the program takes it: 10 digits, or "+91" and 10 digits, with blanks, hyphens and
// parentheses between them; as stored, "+91" and the digits.
std::string mobileOf(const QString& given) {
  QString digits = given;
  // Example: "(987) 654-3210" loses its parentheses, blank and hyphen and becomes "9876543210".
  digits.remove(QRegularExpression(QStringLiteral("[\\s()-]")));
  // After "+91" is stripped, ten characters must remain. Any other text that is not exactly ten
  // characters long is emptied, so the check below refuses it. So "919876543210", with no plus, is
  // refused.
  if (digits.startsWith("+91")) digits = digits.mid(3);
  else if (digits.size() != 10) digits.clear();
  // Letters, or a second '+', fail the digit test. Both "+91 98765 43210" and "9876543210" end as
  // "+919876543210".
  if (digits.size() != 10 || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
    throw Refused("not a mobile number: " + s(given) + " (give 10 digits, or +91 and 10 digits)");
  return "+91" + s(digits);
}

User accountOf(SqliteStore& store, const QString& mobile) {
  // The number is normalised before the lookup, but the error shows it as the staff typed it.
  std::optional<User> user = store.userByMobile(mobileOf(mobile));
  if (!user) throw Refused("no account has the number " + s(mobile));
  return *user;
}

// Outside text as one line that shows what it holds: a JSON string, with the control characters
// JSON leaves alone (DEL and the C1 set, which terminals obey) escaped as well.
std::string visible(const std::string& text) {
  // ensure_ascii is off, so non-ASCII text stays UTF-8, and the replace handler turns invalid
  // UTF-8 into U+FFFD instead of throwing. That leaves every 0xC2 byte as the lead byte of a
  // two-byte character.
  const std::string quoted = Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
  std::string shown;
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    const auto c = static_cast<unsigned char>(quoted[i]);
    const auto next = i + 1 < quoted.size() ? static_cast<unsigned char>(quoted[i + 1]) : 0;
    char escape[8];
    if (c == 0x7f) {
      shown += "\\u007f";
    } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
      std::snprintf(escape, sizeof escape, "\\u%04x", next);
      shown += escape;
      ++i;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

// A missing account or channel throws inside the transaction, so nothing is saved. The note
// replaces any earlier one, and a null note clears it.
void review(SqliteStore& store, const QString& mobile, const char* status, const Json& note) {
  store.transaction([&] {
    User user = accountOf(store, mobile);
    if (!user.channel.is_object()) throw Refused(s(mobile) + " has not submitted a channel");
    user.channel["verification_status"] = status;
    user.channel["review_note"] = note;
    store.saveUser(user);
  });
}

// An optional trailing argument becomes a JSON string, or null when it was not given.
Json textOrNull(const QStringList& a, int i) { return a.size() > i ? Json(s(a[i])) : Json(nullptr); }

// A field of a record as `visible` shows it; a value that is not text shows as JSON.
std::string field(const Json& record, const char* key, const Json& absent) {
  // value() falls back to `absent` when the key is missing. A year stored as a number prints as
  // 2019, and a missing note prints as null.
  const Json value = record.value(key, absent);
  return value.is_string() ? visible(value.get<std::string>()) : value.dump();
}

using Command = std::function<void(SqliteStore&, const QStringList&, FILE*)>;

// The least and most counts bound, inclusively, the arguments that follow the command name.
struct Entry {
  int least;
  int most;
  Command run;
};

const std::map<QString, Entry>& commands() {
  static const std::map<QString, Entry> table = {
      {"accounts",
       {0, 0,
        [](SqliteStore& store, const QStringList&, FILE* out) {
          // The channel column shows "-" for an account that never submitted a channel. Names go
          // through visible, so control characters typed by a user cannot act on the terminal.
          std::fprintf(out, "%-6s %-14s %-20s %-8s %-10s %s\n", "id", "mobile", "created", "devices", "channel", "name");
          for (const AccountRow& row : store.accounts())
            std::fprintf(out, "%-6lld %-14s %-20s %-8d %-10s %s\n", static_cast<long long>(row.user.id),
                         row.user.mobile.c_str(), row.createdAt.c_str(), row.activeSessions,
                         row.user.channel.is_object() ? row.user.channel.value("verification_status", "").c_str() : "-",
                         visible(row.user.name).c_str());
        }}},
      {"channels",
       {0, 0,
        [](SqliteStore& store, const QStringList&, FILE* out) {
          for (const AccountRow& row : store.accounts()) {
            const Json& c = row.user.channel;
            // Only accounts with a submitted channel get a line, with tab-separated fields.
            // "document" tells whether the store holds an uploaded copy.
            if (!c.is_object()) continue;
            std::fprintf(out, "%s\t%s\tname=%s\tnumber=%s\tyear=%s\tdocument=%s\tnote=%s\n", row.user.mobile.c_str(),
                         c.value("verification_status", "").c_str(), field(c, "name", "").c_str(),
                         field(c, "registration_number", "").c_str(), field(c, "registration_year", "").c_str(),
                         store.channelDocument(row.user.id) ? "yes" : "no", field(c, "review_note", nullptr).c_str());
          }
        }}},
      {"channel-document",
       {2, 2,
        [](SqliteStore& store, const QStringList& a, FILE* out) {
          const std::optional<QByteArray> document = store.channelDocument(accountOf(store, a[0]).id);
          if (!document) throw Refused(s(a[0]) + " has uploaded no registration copy");
          QFile file(a[1]);
          // A short write is refused as well, so a reported success means every byte reached the
          // file.
          if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*document) != document->size())
            throw Refused("cannot write " + s(a[1]));
          std::fprintf(out, "%lld bytes written to %s\n", static_cast<long long>(document->size()), s(a[1]).c_str());
        }}},
      {"approve-channel",
       {1, 2, [](SqliteStore& store, const QStringList& a, FILE*) { review(store, a[0], "approved", textOrNull(a, 1)); }}},
      {"request-changes",
       {2, 2, [](SqliteStore& store, const QStringList& a, FILE*) { review(store, a[0], "rejected", s(a[1])); }}},
      {"announce",
       {2, 4,
        [](SqliteStore& store, const QStringList& a, FILE* out) {
          // The creation time is stored in UTC. Destination and button label are null when not
          // given, and readAt starts null.
          const std::int64_t id = store.addAnnouncement(
              {.title = s(a[0]),
               .body = s(a[1]),
               .destination = textOrNull(a, 2),
               .buttonLabel = textOrNull(a, 3),
               .createdAt = s(QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd HH:mm:ss")),
               .readAt = nullptr});
          std::fprintf(out, "announcement %lld posted\n", static_cast<long long>(id));
        }}},
      {"set-featured",
       {0, 1000,
        [](SqliteStore& store, const QStringList& a, FILE*) {
          // Every id is checked before anything is published, so one bad id leaves the old list in
          // place. With no ids an empty list is published. Example: "set-featured 120 96"
          // publishes themes [{"theme_id":120},{"theme_id":96}] in that order.
          Json themes = Json::array();
          for (const QString& id : a) {
            bool ok = false;
            const qlonglong n = id.toLongLong(&ok);
            // toLongLong fails on an empty text or on "12a". A negative id is refused separately.
            if (!ok || n < 0) throw Refused("not a theme id: " + s(id));
            themes.push_back({{"theme_id", n}});
          }
          store.publish("featured", {{"app_id", "vantrel"}, {"themes", themes}});
        }}},
      {"set-help",
       {1, 1,
        [](SqliteStore& store, const QStringList& a, FILE*) {
          const QByteArray text = readFile(a[0]);
          const std::optional<Json> help = parseObject(std::string_view(text.constData(), text.size()));
          // The only check made here is that the top-level object has an "items" array.
          if (!help || !help->value("items", Json()).is_array())
            throw Refused(s(a[0]) + " is not a JSON object with an \"items\" list");
          store.publish("help-resources", *help);
        }}},
      {"set-help-image",
       {2, 2,
        [](SqliteStore& store, const QStringList& a, FILE*) {
          bool ok = false;
          const qlonglong id = a[0].toLongLong(&ok);
          // The file is read before the id is checked, so an unreadable file is reported first.
          const QByteArray image = readFile(a[1]);
          if (!ok) throw Refused("not an id: " + s(a[0]));
          // The picture is recognised by its leading bytes: the PNG signature or a JPEG
          // start-of-image marker.
          if (!image.startsWith("\x89PNG") && !image.startsWith("\xff\xd8\xff")) throw Refused("not a PNG or JPEG picture");
          store.setHelpImage(id, image);
        }}},
      {"publish-policy",
       {4, 4,
        [](SqliteStore& store, const QStringList& a, FILE*) {
          const std::string slug = s(a[0]), title = s(a[1]), version = s(a[2]);
          // The body is read before the transaction, so an unreadable file changes nothing.
          const std::string body = readFile(a[3]).toStdString();
          store.transaction([&] {
            Json documents = store.published("documents");
            // A missing or malformed documents object is replaced by one with an empty list.
            if (!documents.is_object() || !documents.value("documents", Json()).is_array())
              documents = {{"documents", Json::array()}};
            Json& list = documents["documents"];
            const Json entry = policyDocument(slug, title, version, body);
            // An entry with the same slug is replaced where it stands, keeping its position in the
            // list. Otherwise the new entry is appended.
            auto it = std::find_if(list.begin(), list.end(), [&](const Json& d) { return d.value("slug", "") == slug; });
            if (it == list.end()) list.push_back(entry);
            else *it = entry;
            store.publish("documents", documents);
            // terms and privacy are also published under their own slug, with their text and
            // version.
            if (slug == "terms" || slug == "privacy") store.publish(slug, {{"text", body}, {"version", version}});
          });
        }}},
      {"set-setting",
       {2, 2,
        [](SqliteStore& store, const QStringList& a, FILE*) {
          store.transaction([&] {
            Json settings = store.published("app-settings");
            // One key is merged into the existing settings, and a stored value that is not an
            // object is started afresh. The value is always stored as text.
            if (!settings.is_object()) settings = Json::object();
            settings[s(a[0])] = s(a[1]);
            store.publish("app-settings", settings);
          });
        }}},
  };
  return table;
}

}  // namespace

int runAdminCommand(SqliteStore& store, const QStringList& arguments, FILE* out, FILE* err) {
  // With no arguments value(0) gives an empty name, which matches no command, so the call exits
  // with 2.
  const auto it = commands().find(arguments.value(0));
  const QStringList rest = arguments.mid(1);
  // An unknown name and a wrong argument count both print the help and give 2.
  if (it == commands().end() || rest.size() < it->second.least || rest.size() > it->second.most) {
    std::fprintf(err, "vantrel-server: not a command: %s\n\n%s", s(arguments.join(' ')).c_str(), kAdminHelp);
    return 2;
  }
  try {
    it->second.run(store, rest, out);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(err, "vantrel-server: %s\n", e.what());
    return 1;
  }
}

}  // namespace vantrel::server
