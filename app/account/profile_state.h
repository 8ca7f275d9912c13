#pragma once

#include "app/core/account_identity.h"
#include "app/core/delay_timer.h"
#include "app/core/settled.h"
#include "app/model/profile_store.h"
#include "app/ui/lifecycle.h"

#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>

namespace vantrel {

// What the profile page knows and does: the fields of the current account's creator profile,
// saved 400 ms after the last edit, at once when the program leaves the foreground, and when the
// page closes.
class ProfilePageState : public QObject {
  Q_OBJECT

 public:
  // PNG bytes of a picked and cropped picture, or none when the user cancelled.
  using ImagePicker = std::function<QFuture<std::optional<QByteArray>>(const QString& label, bool chooseShape)>;
  struct Services {
    ImagePicker pickImage;
    std::function<void(const QString& text)> messageBar;
    // The autosave's pause and the load's retry; none: Qt's timers.
    DelayTimer timer = nullptr;
  };

  static constexpr std::chrono::milliseconds kAutosaveAfter{400};
  static constexpr std::chrono::milliseconds kLoadRetryAfter{300};

  // The text fields, in the order the profile file keeps them.
  static const QStringList& textKeys();
  // Whether the mobile field asks for "Enter 10 digits": it holds something other than 10 digits,
  // as a stored "98765 4321" does.
  static bool mobileIncomplete(const QString& mobile);

  ProfilePageState(const AccountIdentity& account, QString documents, Services services, QObject* parent = nullptr);

  QString text(const QString& key) const { return texts_.value(key); }
  void setText(const QString& key, const QString& value);
  QString image(const QString& key) const { return images_.value(key); }
  void removeImage(const QString& key);
  bool switchOn(const QString& key) const { return switches_.value(key) == QLatin1String("true"); }
  void setSwitch(const QString& key, bool on);

  bool loaded() const { return loaded_; }
  bool busy() const { return busy_; }
  const QString& status() const { return status_; }
  const std::optional<QString>& loadError() const { return loadError_; }
  bool guest() const { return currentKey_ == QLatin1String("guest"); }
  const std::optional<ProfileStore>& store() const { return store_; }

  QFuture<void> load(bool retry = true);
  QFuture<void> save(bool notify = false);
  QFuture<void> pickImage(const QString& key);
  // An edit: restarts the autosave.
  void edited();
  void accountChanged();
  void lifecycleChanged(Lifecycle state);
  // The page closes: what is typed is saved.
  void close();

 Q_SIGNALS:
  // Anything shown changed.
  void updated();
  // The fields were filled from a load or emptied; the page copies them again.
  void fieldsReset();

 private:
  Profile currentProfile() const;
  void resetFields();

  const AccountIdentity& account_;
  QString documents_;
  Services services_;
  StringMap texts_;
  StringMap images_;
  StringMap switches_;
  std::optional<ProfileStore> store_;
  DelayTimer timer_;
  Latest autosaves_;  // an edit or a save at once drops the autosave still due
  bool loaded_ = false;
  bool busy_ = false;
  bool closed_ = false;
  QString status_ = QStringLiteral("Saved on this device");
  std::optional<QString> loadError_;
  int edits_ = 0;
  Latest loads_;
  QString currentKey_;
};

}  // namespace vantrel
