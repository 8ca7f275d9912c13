/*
 * Builds one row of the help resources from a JSON object and may later replace its placeholder
 * icon with a fetched picture. Two free helpers work on the JSON: one turns the resource's
 * image_path into a server path, the other decides whether a link gets the store button. The
 * constructor lays out the tile, the text column with an optional link button, and a divider. When
 * a picture path and a fetcher are both present, the bytes are fetched, decoded off the GUI
 * thread, and on success set as a rounded pixmap on the tile, which marks the row as showing a
 * picture. Any failure leaves the apps icon in place.
 */
#include "app/shell/useful_app_row.h"

#include "app/core/settled.h"
#include "app/model/background_task.h"
#include "app/render/picture_decode.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/page_parts.h"
#include "app/ui/rounded_picture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace vantrel {

namespace {

// Used both for the tile's fixed size and for the size of the rounded picture that replaces the
// icon.
constexpr int tileSize = 52;
constexpr char imagePrefix[] = "help-resource-image.php?";

// A missing key gives an empty string; a value that is not a string gives its JSON text, so a
// number 5 shows as "5".
QString textOf(const Json& resource, const char* key) {
  const Json* value = jsonField(resource, key);
  if (!value) return {};
  return jsonString(*value).value_or(QString::fromStdString(value->dump()));
}

}  // namespace

// A non-string value or one without the prefix gives no path. For example
// "help-resource-image.php?id=7" gives "/vantrel/api/v1/help-resource-image.php?id=7".
std::optional<QString> usefulAppImagePath(const Json& imagePath) {
  const std::optional<QString> text = jsonString(imagePath);
  if (!text || !text->startsWith(QLatin1String(imagePrefix))) return std::nullopt;
  // sizeof counts the closing NUL, so one is subtracted to skip exactly the prefix's characters.
  const QUrlQuery query(text->mid(int(sizeof(imagePrefix)) - 1));
  QString path = QStringLiteral("/vantrel/api/v1/help-resource-image.php");
  const QString encoded = query.query(QUrl::FullyEncoded);
  // A bare prefix with no query yields the path with no trailing '?'.
  if (!encoded.isEmpty()) path += QLatin1Char('?') + encoded;
  return path;
}

bool isPlayStoreLink(const QString& url) {
  // StrictMode rejects malformed URLs, which then count as not a store link; the host match
  // ignores case.
  const QUrl link(url, QUrl::StrictMode);
  return link.isValid() && link.scheme() == QLatin1String("https") &&
         link.host().compare(QLatin1String(kPlayStoreHost), Qt::CaseInsensitive) == 0;
}

UsefulAppRow::UsefulAppRow(Json resource, std::function<void()> onOpen, FetchImage fetchImage,
                           QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("usefulAppRow"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 10, 0, 0);
  outer->setSpacing(10);
  auto* row = new QHBoxLayout;
  row->setSpacing(14);
  outer->addLayout(row);

  tile_ = new QLabel(this);
  tile_->setFixedSize(tileSize, tileSize);
  tile_->setAlignment(Qt::AlignCenter);
  tile_->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(look::scheme().surfaceContainerLow.name()));
  tile_->setPixmap(icons::pixmap(QStringLiteral("apps"), 28, look::scheme().primary, devicePixelRatioF()));
  row->addWidget(tile_, 0, Qt::AlignTop);

  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  const QString title = textOf(resource, "title");
  auto* name = parts::text(title, look::Role::Body, this);
  name->setStyleSheet(look::fontRules(15, QFont::Bold));  // under the row's own sheet
  column->addWidget(name);
  const QString description = textOf(resource, "description");
  // A description that is empty or only whitespace adds no caption line.
  if (!description.trimmed().isEmpty()) {
    auto* about = parts::text(description, look::Role::Caption, this);
    about->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(look::scheme().onSurfaceVariant.name()));
    column->addWidget(about);
  }
  const QString url = textOf(resource, "url");
  // Without a URL the row has no button and onOpen is never reachable.
  if (!url.isEmpty()) {
    const bool store = isPlayStoreLink(url);
    QPushButton* open = parts::button(store ? QStringLiteral("shop") : QStringLiteral("open_in_new"),
                                      store ? tr("Play Store") : tr("Open app link"), look::Role::TextButton, this);
    open->setMinimumSize(48, 48);
    // Adding the title gives each row's button a distinct spoken name, such as "Play Store"
    // followed by the app's title.
    open->setAccessibleName(open->text() + QLatin1Char(' ') + title);
    connect(open, &QPushButton::clicked, this, [onOpen] {
      if (onOpen) onOpen();
    });
    column->addWidget(open, 0, Qt::AlignLeft);
  }
  row->addLayout(column, 1);

  auto* divider = new QFrame(this);
  divider->setFixedHeight(1);
  QColor line = look::scheme().outlineVariant;
  // Half transparent; HexArgb keeps that alpha in the style sheet colour.
  line.setAlphaF(0.5f);
  divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(line.name(QColor::HexArgb)));
  outer->addWidget(divider);

  // A resource that is not an object, or has no image_path, passes a null value, which yields no
  // path and so no fetch.
  const std::optional<QString> picturePath = usefulAppImagePath(resource.is_object() && resource.contains("image_path")
                                                                     ? resource["image_path"]
                                                                     : Json());
  if (picturePath && fetchImage) {
    QFuture<QImage> picture;
    // If the fetcher throws straight away, the constructor stops here; the row is already complete
    // with its icon.
    try {
      // Decoding runs asynchronously; the size callback scales to cover 156 × 156 while keeping
      // the aspect ratio, so a 300 × 200 picture decodes at 234 × 156.
      picture = fetchImage(*picturePath).then(QtFuture::Launch::Async, [](const QByteArray& bytes) {
        return decodeUpright(bytes, [](QSize upright) { return upright.scaled(156, 156, Qt::KeepAspectRatioByExpanding); });
      });
    } catch (...) {
      return;
    }
    whenSettled(picture, this, [this](const Settled<QImage>& outcome) {
      if (!outcome.value || outcome.value->isNull()) return;  // the apps icon stays
      tile_->setPixmap(QPixmap::fromImage(roundedPicture(*outcome.value, QSize(tileSize, tileSize), 12,
                                                         devicePixelRatioF(), look::scheme().surfaceContainerLow)));
      // Set only once a real picture is on the tile, which is what showsPicture reports.
      picture_ = true;
    });
  }
}

}  // namespace vantrel
