#pragma once

#include "app/core/json_values.h"

#include <QFuture>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace vantrel {

// The web host of the store whose links get the "Play Store" button.
inline constexpr char kPlayStoreHost[] = "play.google.com";

// The server path of a resource's picture: "/vantrel/api/v1/help-resource-image.php" with the query
// of an "image_path" that begins with "help-resource-image.php?" (decoded and encoded again); none
// for any other value.
std::optional<QString> usefulAppImagePath(const Json& imagePath);
// Whether a link is an https link to the store's web host.
bool isPlayStoreLink(const QString& url);

// One app of the help resources: a 52 × 52 picture tile, the title, the description and a link
// button, closed by a thin divider. Values that are not strings show as their text.
class UsefulAppRow : public QWidget {
  Q_OBJECT

 public:
  // Fetches the bytes at a path of the product's server (over HTTPS); may be empty.
  using FetchImage = std::function<QFuture<QByteArray>(const QString& path)>;

  UsefulAppRow(Json resource, std::function<void()> onOpen, FetchImage fetchImage = {},
               QWidget* parent = nullptr);

  bool showsPicture() const { return picture_; }

 private:
  QLabel* tile_;
  bool picture_ = false;
};

}  // namespace vantrel
