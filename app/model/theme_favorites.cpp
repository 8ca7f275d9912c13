#include "app/model/theme_favorites.h"

#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <climits>
#include <memory>
#include <mutex>
#include <vector>

#include "app/core/account_identity.h"
#include "app/core/failure.h"
#include "app/core/file_write.h"
#include "app/core/json_file.h"
#include "app/core/paths.h"
#include "app/core/promises.h"
#include "app/model/account_workspace.h"
#include "app/model/profile_store.h"
#include "app/model/project_store.h"
#include "app/model/background_task.h"

namespace vantrel {

namespace {

SerialQueue& toggleQueue() {
  static SerialQueue queue;  // its state outlives it while jobs run
  return queue;
}

QString workspaceOf(const QString& accountKey) { return accountWorkspace(paths::documents(), accountKey); }

QPointer<const AccountIdentity>& account() {
  static QPointer<const AccountIdentity> current;
  return current;
}

// The signed-in account now, read on the caller's thread.
QString currentAccountKey() { return ProfileStore::accountKey(account() ? account()->user() : std::nullopt); }

// Takes the ids of a favourites array as the parser meets them, so a file of millions of ids
// costs its bytes and the distinct ids rather than a document value per element.
class IdsReader final : public Json::json_sax_t {
 public:
  QList<int> ids;

  bool start_array(std::size_t) override { return ++depth_ == 1; }
  bool end_array() override { return --depth_ == 0; }
  bool number_integer(number_integer_t value) override { return add(value >= INT_MIN && value <= INT_MAX, value); }
  // Unsigned values are compared as such: beyond the signed range they would wrap to small ids.
  bool number_unsigned(number_unsigned_t value) override { return add(value <= number_unsigned_t(INT_MAX), value); }
  bool null() override { return false; }
  bool boolean(bool) override { return false; }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool string(string_t&) override { return false; }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return false; }
  bool key(string_t&) override { return false; }
  bool end_object() override { return false; }
  bool parse_error(std::size_t, const std::string&, const Json::exception&) override { return false; }

 private:
  template <typename T>
  bool add(bool fits, T value) {
    if (depth_ != 1 || !fits) return false;
    const int id = int(value);
    if (!seen_.contains(id)) {
      seen_.insert(id);
      ids.push_back(id);
    }
    return true;
  }

  int depth_ = 0;
  QSet<int> seen_;
};

// The ids of a favourites file's text; fails on anything but an array of whole numbers that fit.
QList<int> idsOfText(const QByteArray& text) {
  IdsReader reader;
  if (!Json::sax_parse(text.constData(), text.constData() + text.size(), &reader)) throw Failure(kUnreadableFavorites);
  return std::move(reader.ids);
}

// What the workspace's favourites are; a damaged or oversized file fails the read.
QList<int> loadFrom(const QString& workspace) {
  const QString path = workspace + "/favorites.json";
  const FileRead file = readFileBounded(path, kMaxFavoritesFileBytes);
  if (file.state == FileRead::State::Missing) {
    const std::optional<Project> project = ProjectStore::loadFolder(workspace);
    return project ? project->favorites : QList<int>{};
  }
  if (file.state == FileRead::State::Unreadable) {
    throw Failure(QFileInfo(path).size() > kMaxFavoritesFileBytes ? QString::fromLatin1(kUnreadableFavorites) : file.error);
  }
  return idsOfText(file.bytes);
}

// One read of one account's set as of one change count, handed to every caller that asks while it
// is current: each gets a future of its own, since a future takes one continuation.
class SharedRead {
 public:
  SharedRead(QString workspace, int change) : workspace(std::move(workspace)), change(change) {}

  const QString workspace;
  const int change;

  QFuture<QList<int>> join() {
    std::lock_guard lock(mutex_);
    if (finished_) return failure_ ? promises::failed<QList<int>>(failure_) : promises::ready(ids_);
    waiting_.push_back(promises::make<QList<int>>());
    return waiting_.back()->future();
  }

  void finish(QList<int> ids, std::exception_ptr failure) {
    std::vector<promises::Promise<QList<int>>> waiting;
    {
      std::lock_guard lock(mutex_);
      ids_ = std::move(ids);
      failure_ = failure;
      finished_ = true;
      waiting.swap(waiting_);
    }
    for (const auto& promise : waiting) {
      if (failure) {
        promises::fail(promise, failure);
      } else {
        promise->addResult(ids_);
        promise->finish();
      }
    }
  }

 private:
  std::mutex mutex_;
  bool finished_ = false;
  QList<int> ids_;
  std::exception_ptr failure_;
  std::vector<promises::Promise<QList<int>>> waiting_;
};

std::shared_ptr<SharedRead>& sharedRead() {
  static std::shared_ptr<SharedRead> current;
  return current;
}

}  // namespace

void ThemeFavorites::setAccount(const AccountIdentity* identity) { account() = identity; }

QFuture<QList<int>> ThemeFavorites::load() {
  try {
    return loadFor(currentAccountKey());
  } catch (...) {
    return QtFuture::makeExceptionalFuture<QList<int>>(std::current_exception());
  }
}

QFuture<QList<int>> ThemeFavorites::loadFor(const QString& accountKey) {
  return runInBackground([workspace = workspaceOf(accountKey)] { return loadFrom(workspace); });
}

QFuture<bool> ThemeFavorites::toggle(int theme) {
  try {
    return toggleFor(theme, currentAccountKey());
  } catch (...) {
    return QtFuture::makeExceptionalFuture<bool>(std::current_exception());
  }
}

QFuture<bool> ThemeFavorites::toggleFor(int theme, const QString& accountKey) {
  ChangeCounter* counter = &changes();  // made on the caller's thread, not the worker's
  return toggleQueue().enqueue([workspace = workspaceOf(accountKey), theme, counter] {
    // A damaged file fails the toggle and stays as it is: the user's ids are still in it.
    QList<int> ids = loadFrom(workspace);
    const bool added = !ids.removeOne(theme);
    if (added) ids.push_back(theme);
    Json array = Json::array();
    for (int id : ids) array.push_back(id);
    writeJsonFile({workspace, "favorites.json", "favorites.json.tmp", {}}, array.dump());
    counter->increase();
    return added;
  });
}

QFuture<QList<int>> ThemeFavorites::shared() {
  try {
    const QString workspace = workspaceOf(currentAccountKey());
    const int change = changes().value();
    std::shared_ptr<SharedRead>& current = sharedRead();
    if (!current || current->workspace != workspace || current->change != change) {
      current = std::make_shared<SharedRead>(workspace, change);
      runInBackground([read = current] {
        try {
          read->finish(loadFrom(read->workspace), nullptr);
        } catch (...) {
          read->finish({}, std::current_exception());
        }
      });
    }
    return current->join();
  } catch (...) {
    return QtFuture::makeExceptionalFuture<QList<int>>(std::current_exception());
  }
}

ChangeCounter& ThemeFavorites::changes() {
  static auto* counter = new ChangeCounter;
  return *counter;
}

}  // namespace vantrel
