#pragma once

#include "app/account/remote_app_settings.h"
#include "app/core/json_file.h"

#include <QFuture>
#include <QObject>
#include "app/core/settled.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QToolButton;
class QVBoxLayout;

namespace vantrel {

class MessageBar;

// One section of the help sheet, in the sheet's order.
struct HelpSection {
  const char* id;  // the items' "category"
  const char* title;
  const char* subtitle;
  const char* icon;
};
const std::array<HelpSection, 3>& helpSections();

// The items of a help-resources answer, all or nothing: throws Failure unless "items" is an array
// whose every element is an object with strings under "category", "title", "description" and
// "url".
std::vector<Json> parseHelpItems(const Json& answer);

// Whether a link may go to the browser: it parses, is https, has a host and no user information.
bool isOpenableLink(const QString& link);

// Limits of an app row's picture; its decoding keeps to Qt's image allocation limit.
struct HelpImageLimits {
  int connectMs = 12000;
  int stepMs = 12000;
  qint64 maxBytes = 5 * 1024 * 1024;
};

// The bytes of a picture the server publishes at `path` ("/vantrel/api/v1/FILE?QUERY", as an app
// row names its picture). Fails for any other path, a status but 200 and a body over the limit,
// which is not read further.
QFuture<QByteArray> fetchServerPicture(const QString& path, HelpImageLimits limits = {});

// What the help resources reach outside their folder.
struct HelpResourcesServices {
  // Opens an https link in the browser (the export service's "openHelpLink"); fails when it
  // cannot.
  std::function<QFuture<void>(const QString& url)> openLink;
  // Asks whether to open a link to `host` over `parent`; none gives the program's own dialog.
  std::function<QFuture<bool>(const QString& host, QWidget* parent)> confirm;
  // Opens a chat with the support number (the sheet's support card).
  RemoteAppSettings::OpenSupport openSupport;
  QPointer<MessageBar> messages;
  // Builds the row of one "apps" item whose button calls `open`; none shows the item like the
  // other sections do.
  std::function<QWidget*(const Json& item, std::function<void()> open)> appRow;
};

// The help resources' data: the last accepted items, loading and its failure, and opening links.
class HelpResourcesState : public QObject {
  Q_OBJECT

 public:
  HelpResourcesState(HelpResourcesServices services, QWidget* view);

  bool loading() const { return loading_; }
  const std::optional<QString>& loadError() const { return loadError_; }
  const std::vector<Json>& items() const { return items_; }
  // The items of one category, in the feed's order.
  std::vector<Json> itemsOf(const QString& category) const;
  const HelpResourcesServices& services() const { return services_; }

  // Fetches the feed; never fails. Only the latest load applies its answer.
  QFuture<void> load();
  // Checks the link, asks, and opens it; failures reach the message bar.
  QFuture<void> openLink(const QString& link);

 Q_SIGNALS:
  void changed();

 private:
  void message(const QString& text);

  HelpResourcesServices services_;
  QPointer<QWidget> view_;
  bool loading_ = true;
  std::optional<QString> loadError_;
  std::vector<Json> items_;
  Latest loads_;
};

// The help resources: the "Help & Resources" sheet's content, or with `tutorialsOnly` the
// "App tutorials" block of the help page. Loads when first shown and on request.
class HelpResources : public QWidget {
  Q_OBJECT

 public:
  HelpResources(bool tutorialsOnly, HelpResourcesServices services, QWidget* parent = nullptr);

  bool tutorialsOnly() const { return tutorialsOnly_; }
  HelpResourcesState& state() const { return *state_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();
  void buildSheet(QVBoxLayout* rows);
  void buildTutorials(QVBoxLayout* rows);
  QWidget* entry(const Json& item, const QString& buttonText, const QString& buttonIcon);

  bool tutorialsOnly_;
  HelpResourcesState* state_;
  bool loadedOnce_ = false;
  QVBoxLayout* content_;
  QToolButton* refresh_ = nullptr;
  // Which sections are open, kept across rebuilds while the widget lives.
  std::map<QString, bool> open_;
};

// Opens the "Help & Resources" sheet over `parent`: the resources, the third-party notice and the
// support card, 80 % of the window's height.
void openHelpSheet(QWidget* parent, HelpResourcesServices services);

}  // namespace vantrel
