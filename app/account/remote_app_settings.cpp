/*
 * One widget in two forms chosen by `banner`: a scrolling notice strip, or a Help & Support card
 * with the support number and a chat button. Both load the same way: the cached JSON file in the
 * documents folder is read only while nothing is shown, then app-settings.php is fetched, checked,
 * applied and written back to the cache. A load repeats every two minutes and on return to the
 * foreground, and loading_ keeps to one at a time. apply stores the two strings and refresh turns
 * them into visibility, text and the crawl timer; paintEvent draws the banner.
 */
#include "app/account/remote_app_settings.h"

#include "app/account/plain_label.h"
#include "app/account/public_feed.h"
#include "app/core/clock.h"
#include "app/core/paths.h"
#include "app/core/promises.h"
#include "app/core/settled.h"
#include "app/ui/icons.h"
#include "app/ui/lifecycle.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/page_parts.h"
#include "app/ui/ui_settings.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>

#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrel {
namespace {

QString cacheFile() { return paths::documents() + QStringLiteral("/vantrel-public-settings.json"); }

constexpr int kBannerHeight = 40;
constexpr int kBandHeight = 22;

// The clock gives microseconds since the epoch; dividing by 1000 gives milliseconds for the
// crawl's start time.
qint64 nowMs() { return Clock::microsecondsSinceEpoch() / 1000; }

QString label() { return QStringLiteral("Important Note: "); }

// The banner shows at most this many characters of the notice; the dialog shows all of it. A
// crawl of more would only take longer to pass, and laying it out would cost every frame.
constexpr qsizetype kShownNoticeLength = 600;

// A 700-character notice keeps its first 600 characters, or 599 when the cut would split a
// surrogate pair, then the cleaned text gets an ellipsis. A notice of 600 or fewer is only
// cleaned.
QString shownNotice(const QString& notice) {
  const bool cut = notice.size() > kShownNoticeLength;
  QString line = notice.left(kShownNoticeLength);
  // Never split a surrogate pair at the cut.
  if (cut && !line.isEmpty() && line.back().isHighSurrogate()) line.chop(1);
  line = cleanTickerText(line);
  if (cut) line += QChar(0x2026);
  return line;
}

}  // namespace

// A plus sign, a non-zero first digit, then 7 to 14 more digits: 8 to 15 digits in all.
// "+15551234567" matches; "+0123456789", or a number with spaces, does not.
bool isSupportNumber(const QString& number) {
  static const QRegularExpression pattern(QStringLiteral("^\\+[1-9][0-9]{7,14}$"));
  return pattern.match(number).hasMatch();
}

// Only ASCII digits are kept, behind a plus sign: "+1 (555) 123-4567" becomes "+15551234567", and
// text without digits gives "+".
QString compactPhone(const QString& display) {
  QString digits;
  for (const QChar c : display)
    if (c >= '0' && c <= '9') digits += c;
  return QStringLiteral("+") + digits;
}

RemoteAppSettings::RemoteAppSettings(bool banner, OpenSupport openSupport, MessageBar* messages, QWidget* parent)
    : QWidget(parent), banner_(banner), openSupport_(std::move(openSupport)), messages_(messages) {
  timer_ = new QTimer(this);
  // Reloads every two minutes, in both forms.
  timer_->setInterval(120000);
  connect(timer_, &QTimer::timeout, this, [this] { load(); });
  new LifecycleWatcher(this, [this](Lifecycle state) {
    if (state == Lifecycle::Resumed) load();
  });
  if (banner_) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Important Note"));
    crawl_ = new QTimer(this);
    // Repaints about 30 times a second; the crawl's position comes from elapsed time, not from the
    // count of ticks.
    crawl_->setInterval(33);
    // qOverload picks the overload of update() that takes no arguments.
    connect(crawl_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  } else {
    auto* frame = new QFrame;
    look::setRole(frame, look::Role::Card);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* column = new QVBoxLayout(frame);
    auto* title = new QLabel(QStringLiteral("Help & Support"));
    setTextSize(title, 18, QFont::Bold);
    column->addWidget(title);
    number_ = new QLabel;
    number_->setTextFormat(Qt::PlainText);
    number_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(number_);
    chat_ = new QPushButton(icons::icon(QStringLiteral("chat"), look::scheme().onPrimary), QStringLiteral("Chat on WhatsApp"));
    look::setRole(chat_, look::Role::FilledButton);
    column->addWidget(chat_, 0, Qt::AlignLeft);
    status_ = new QLabel;
    look::setRole(status_, look::Role::Body);
    column->addWidget(status_);
    error_ = new QLabel;
    look::setRole(error_, look::Role::Caption);
    setTextSize(error_, 12);
    column->addWidget(error_);
    refresh_ = new QPushButton(icons::icon(QStringLiteral("refresh")), QStringLiteral("Refresh"));
    look::setRole(refresh_, look::Role::TextButton);
    column->addWidget(refresh_, 0, Qt::AlignLeft);
    connect(refresh_, &QPushButton::clicked, this, [this] { load(); });
    connect(chat_, &QPushButton::clicked, this, [this] {
      if (!openSupport_) return;
      whenSettled(openSupport_(shownSupportNumber()), this, [this](Settled<void> opened) {
        if (!opened.ok() && messages_)
          messages_->showMessage(QStringLiteral("Could not open WhatsApp. Please copy the number above."));
      });
    });
  }
  timer_->start();
  if (banner_) {
    // The connection is opened after the home screen's first frame (opening one waits for the TLS
    // library a worker is still loading), and after the cache, whose notice is the older.
    loading_ = true;
    // readCache starts right away, since it is called when the lambda is built; fetch waits for
    // both the next frame and the cache read to settle.
    afterNextFrame(this, [this, cached = readCache()] { whenSettled(cached, this, [this](Settled<void>) { fetch(); }); });
  } else {
    // The card form loads at once.
    load();
  }
  refresh();
}

void RemoteAppSettings::apply(const Json& settings) {
  // A missing or non-string value becomes an empty string, which hides the banner or the support
  // number.
  auto text = [&](const char* key) {
    const Json value = settings.value(key, Json());
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
  };
  supportNumber_ = text("support_number");
  notice_ = text("notice");
  refresh();
}

QFuture<void> RemoteAppSettings::load() {
  // Only one load runs at a time; a second request returns a ready future.
  if (loading_) return QtFuture::makeReadyFuture();
  loading_ = true;
  auto done = promises::make<void>();
  whenSettled(readCache(), this, [this, done](Settled<void>) {
    whenSettled(fetch(), this, [done](Settled<void>) { done->finish(); });
  });
  return done->future();
}

QFuture<void> RemoteAppSettings::readCache() {
  // The cache is read only while nothing is shown, so an older cached notice never replaces
  // fetched values.
  if (!supportNumber_.isEmpty() || !notice_.isEmpty()) return QtFuture::makeReadyFuture();
  return whenSettled(readFeedCache(cacheFile()), this, [this](Settled<JsonFileContent> read) {
    if (!read.ok()) return;
    const JsonFileContent& cached = *read.value;
    // The check is repeated because a fetch may have applied settings while the file was being
    // read.
    if (supportNumber_.isEmpty() && notice_.isEmpty() && cached.state == JsonFileContent::State::Parsed &&
        cached.value.is_object())
      apply(cached.value);
  });
}

QFuture<void> RemoteAppSettings::fetch() {
  auto done = promises::make<void>();
  // The QPointer guard lets end skip the widget once it has gone, while the returned future still
  // finishes.
  auto end = [self = QPointer(this), done](bool ok) {
    if (self) self->endLoad(ok);
    done->finish();
  };
  // Received by the application, not by this widget: an answer that arrives after the widget went
  // shows nothing but still replaces the cache.
  QObject* const app = QCoreApplication::instance();
  whenSettled(fetchFeed(QStringLiteral("app-settings.php")), app,
              [self = QPointer(this), cache = cacheFile(), end, app](Settled<QByteArray> fetched) {
                QByteArray body;
                try {
                  body = fetched.get();
                  const Json settings = parseFeed(body);
                  // The reply must be an object with both fields as strings; anything else is
                  // neither applied nor cached and counts as a failed refresh.
                  if (!settings.is_object() || !settings.value("support_number", Json()).is_string() ||
                      !settings.value("notice", Json()).is_string())
                    return end(false);
                  if (self) self->apply(settings);
                } catch (const std::exception&) {
                  return end(false);
                }
                // A cache that cannot be written is a failed refresh too, though the answer is shown.
                whenSettled(writeFeedCache(cache, body), app, [end](Settled<void> written) { end(written.ok()); });
              });
  return done->future();
}

void RemoteAppSettings::endLoad(bool ok) {
  // A failure sets the message that the card shows; a success clears it.
  refreshError_ = ok ? std::nullopt : std::optional(QStringLiteral("Unable to refresh support details. Try again."));
  loading_ = false;
  refresh();
}

void RemoteAppSettings::refresh() {
  if (banner_) {
    // A whitespace-only notice hides the banner at zero height.
    const bool shown = !notice_.trimmed().isEmpty();
    setFixedHeight(shown ? kBannerHeight : 0);
    setVisible(shown);
    const QString line = shownNotice(notice_);
    // New text resets the crawl so it starts from the beginning and is laid out again on the next
    // paint; a reload that brings the same text keeps its position.
    if (line != shownLine_) {
      shownLine_ = line;
      crawlLine_ = TickerCrawl();
      crawlStartMs_ = nowMs();
      setToolTip(parts::plainToolTip(line));
      setAccessibleDescription(cleanTickerText(notice_));
    }
    // With reduced motion the repaint timer stops and paintEvent draws the notice still, elided.
    if (shown && !UiSettings::reduceMotion()) {
      if (!crawl_->isActive()) crawl_->start();
    } else {
      crawl_->stop();
    }
    update();
    return;
  }
  const QString number = shownSupportNumber();
  // An invalid number counts as none: number and chat button are hidden and the status text shows
  // instead.
  const bool usable = !number.isEmpty();
  number_->setText(number);
  number_->setVisible(usable);
  chat_->setVisible(usable);
  status_->setVisible(!usable);
  // The status says whether details are still loading or simply missing.
  status_->setText(loading_ ? QStringLiteral("Loading support details…")
                            : QStringLiteral("Support number is not available yet."));
  error_->setText(refreshError_.value_or(QString()));
  error_->setVisible(refreshError_.has_value());
  refresh_->setEnabled(!loading_);
}

QString RemoteAppSettings::shownSupportNumber() const {
  return isSupportNumber(supportNumber_) ? supportNumber_ : QString();
}

void RemoteAppSettings::paintEvent(QPaintEvent*) {
  if (!banner_ || notice_.trimmed().isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), look::scheme().primaryContainer);
  const QColor ink = look::scheme().onPrimaryContainer;
  painter.drawPixmap(12, (height() - 20) / 2, icons::pixmap(QStringLiteral("campaign"), 20, ink, devicePixelRatioF()));
  QFont bold = look::font(12, QFont::Bold);
  painter.setFont(bold);
  painter.setPen(ink);
  // Layout for the icon at x 12 and the label at x 40; the band runs from the label's end to 12 px
  // from the right edge, 22 px tall and centred vertically.
  const int labelX = 40;
  const int labelWidth = QFontMetrics(bold).horizontalAdvance(label());
  painter.drawText(QRect(labelX, 0, labelWidth, height()), Qt::AlignVCenter, label());
  const QRect band(labelX + labelWidth, (height() - kBandHeight) / 2, width() - labelX - labelWidth - 12, kBandHeight);
  const QFont body = look::font(13);
  painter.setFont(body);
  painter.setClipRect(band);
  const QFontMetrics metrics(body);
  if (UiSettings::reduceMotion()) {
    painter.drawText(band, Qt::AlignVCenter, metrics.elidedText(shownLine_, Qt::ElideRight, band.width()));
    return;
  }
  // The crawl of the previews' ticker, laid out once for its band; each step only moves it.
  const QRectF crawlBand(band);
  // The crawl is laid out again only when it was reset (refresh clears it on new text) or when the
  // band, font or colour changed, such as after a resize or a scheme change.
  if (crawlLine_.isEmpty() || crawlBand_ != crawlBand || crawlFont_ != body || crawlInk_ != ink) {
    const StudioTextStyle style{ink, double(body.pixelSize()), body.weight(), body.family()};
    crawlLine_ = TickerCrawl::make(shownLine_, style, crawlBand, 1, TickerCrawl::Rule::Screen,
                                   QImage::Format_ARGB32_Premultiplied);
    crawlBand_ = crawlBand;
    crawlFont_ = body;
    crawlInk_ = ink;
  }
  // The position is the number of seconds since the text last changed.
  crawlLine_.paintAt(painter, (nowMs() - crawlStartMs_) / 1000.0);
}

void RemoteAppSettings::mouseReleaseEvent(QMouseEvent* event) {
  // Only a left-button release inside the banner opens the notice, and only in the banner form.
  if (banner_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) showNotice();
  QWidget::mouseReleaseEvent(event);
}

void RemoteAppSettings::showNotice() {
  // Parented to the window rather than to the banner; it shows the full notice, read-only, not the
  // cut line.
  auto* dialog = new QDialog(window());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Important Note"));
  auto* column = new QVBoxLayout(dialog);
  auto* title = new QLabel(QStringLiteral("Important Note"));
  look::setRole(title, look::Role::Title);
  column->addWidget(title);
  auto* text = new QPlainTextEdit(notice_);
  text->setReadOnly(true);
  column->addWidget(text);
  auto* buttons = new QDialogButtonBox;
  QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
  connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
  column->addWidget(buttons);
  dialog->open();
}

}  // namespace vantrel
