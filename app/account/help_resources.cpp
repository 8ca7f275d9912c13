/*
 * Fetches the help-resources feed, checks it, and shows its items either as three expandable
 * sections inside a bottom sheet or as a tutorials-only block. HelpResourcesState holds the data:
 * load() fetches and parses the feed, records the loading flag and an error text, and emits
 * changed(). HelpResources answers each changed() by emptying its content layout and building it
 * again from that state. A link passes isOpenableLink, then a confirmation, then the services'
 * openLink, and failures go to the message bar. The first load runs on first show; Refresh and
 * Retry call load() again.
 */
#include "app/account/help_resources.h"

#include "app/account/plain_label.h"
#include "app/account/public_feed.h"
#include "app/account/server_connection.h"
#include "app/core/failure.h"
#include "app/core/promises.h"
#include "app/core/settled.h"
#include "app/ui/bottom_sheet.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/page_parts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {
namespace {

// The single text for every load failure, whether the fetch, the feed parse or parseHelpItems
// throws.
const QString kCouldNotLoad = QStringLiteral("Could not load Help. Check your connection and try again.");
// Shown both in the link confirmation dialog and in the sheet's collapsible notice.
const QString kThirdPartyNotice = QStringLiteral(
    "Third-party apps and links are provided as recommendations for convenience. They are operated by their "
    "respective providers. Vantrel / Corvail does not control or guarantee their content, safety, availability, or "
    "services and is not responsible for their actions or transactions, except where applicable law requires "
    "otherwise. Review their permissions, privacy policies, terms, and any charges before use.");

// Turns one key into display text: a string comes back as it is, a missing key or null gives an
// empty QString, and any other value shows as its JSON text, e.g. 42 gives "42" and true gives
// "true".
QString textOf(const Json& item, const char* key) {
  const Json value = item.value(key, Json());
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  return value.is_null() ? QString() : QString::fromStdString(value.dump());
}

// Returns the same label so the size can be set inline inside an addWidget call.
QLabel* sized(QLabel* label, double size, int weight = QFont::Normal) {
  setTextSize(label, size, weight);
  return label;
}

// Our own text with a line height, which a plain label cannot give.
QLabel* spacedText(const QString& text, double size, int lineHeightPercent, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  look::setRole(label, look::Role::Body);
  setTextSize(label, size);
  // The text is HTML-escaped before it goes inside the paragraph, so a < or & in it shows
  // literally instead of being read as markup; a percent of 150 gives "line-height:150%".
  label->setText(QStringLiteral("<p style=\"line-height:%1%\">%2</p>").arg(lineHeightPercent).arg(text.toHtmlEscaped()));
  return label;
}

// An icon on a tinted circle, as the section tiles lead with.
QLabel* roundIcon(const QString& name, QWidget* parent) {
  constexpr int size = 40;
  // The disc is drawn at the widget's device pixel ratio so it stays sharp on dense screens; with
  // no parent a ratio of 1.0 is used.
  const qreal ratio = parent ? parent->devicePixelRatioF() : 1.0;
  // With a ratio of 2 the pixmap holds 80 by 80 pixels yet lays out as 40 by 40, because of the
  // ratio set on the next line.
  QPixmap disc(QSize(size, size) * ratio);
  disc.setDevicePixelRatio(ratio);
  disc.fill(Qt::transparent);
  QPainter painter(&disc);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(look::scheme().primaryContainer);
  painter.drawEllipse(QRectF(0, 0, size, size));
  // A 22-pixel icon at offset 9 sits centred in the 40-pixel disc: 9 + 22 + 9 = 40.
  painter.drawPixmap(9, 9, icons::pixmap(name, 22, look::scheme().onPrimaryContainer, ratio));
  painter.end();
  auto* label = new QLabel(parent);
  label->setPixmap(disc);
  label->setFixedSize(size, size);
  return label;
}

// A tile that opens and closes the content under it.
class Expandable : public QWidget {
 public:
  // The header is a checkable button whose checked state is the open state; the lead, the title,
  // the subtitle and the chevron are laid out inside it, and the content widget below holds what
  // opens and closes.
  Expandable(QLabel* lead, const QString& title, const QString& subtitle, double titleSize, int titleWeight,
             bool open, std::function<void(bool)> toggled, QWidget* parent)
      : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new QPushButton(this);
    header_->setCheckable(true);
    header_->setChecked(open);
    header_->setAccessibleName(title);
    look::setRole(header_, look::Role::ExpansionTile);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(12);
    // Every label inside the header ignores the mouse so that each click reaches the button and
    // toggles it.
    lead->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(lead);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* name = sized(parts::text(title, look::Role::Body, header_), titleSize, titleWeight);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    words->addWidget(name);
    if (!subtitle.isEmpty()) {
      auto* below = sized(parts::text(subtitle, look::Role::Caption, header_), 12);
      below->setAttribute(Qt::WA_TransparentForMouseEvents);
      words->addWidget(below);
    }
    row->addLayout(words, 1);
    chevron_ = new QLabel(header_);
    chevron_->setFixedSize(24, 24);
    chevron_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron_);
    // A push button sizes itself from its own text and icon, not from a layout placed on it, so
    // the row's height is set as the minimum to keep the labels inside from being clipped.
    header_->setMinimumHeight(row->sizeHint().height());
    column->addWidget(header_);
    content_ = new QWidget(this);
    body_ = new QVBoxLayout(content_);
    body_->setContentsMargins(8, 8, 8, 12);
    body_->setSpacing(10);
    column->addWidget(content_);
    // The content and chevron are updated first, then the owner hears the new state; the callback
    // may be empty, as the notice tile passes nullptr.
    connect(header_, &QPushButton::toggled, this, [this, toggled = std::move(toggled)](bool on) {
      setOpen(on);
      if (toggled) toggled(on);
    });
    // setChecked above ran before this connection, so the starting state is applied here directly.
    setOpen(open);
  }

  // Callers fill the collapsible part through this layout after construction.
  QVBoxLayout* body() const { return body_; }

 private:
  // Hides or shows the content and swaps the chevron between the "expand_less" and "expand_more"
  // icons to match.
  void setOpen(bool open) {
    content_->setVisible(open);
    chevron_->setPixmap(icons::pixmap(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 24,
                                      look::scheme().onSurfaceVariant, devicePixelRatioF()));
  }

  QPushButton* header_;
  QLabel* chevron_;
  QWidget* content_;
  QVBoxLayout* body_;
};

// "Open external link?": yes only for the filled button.
QFuture<bool> confirmExternalLink(const QString& host, QWidget* parent) {
  // The answer comes through a promise, so callers wait on a future while the dialog is open
  // instead of blocking in exec().
  auto promise = promises::make<bool>();
  // Parented to the top-level window so it opens over it; WA_DeleteOnClose frees the dialog once
  // it closes.
  auto* dialog = new QDialog(parent ? parent->window() : nullptr);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Open external link?"));
  dialog->setFixedWidth(480);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 24, 24, 16);
  column->setSpacing(12);
  column->addWidget(parts::text(QStringLiteral("Open external link?"), look::Role::Title, dialog));
  column->addWidget(sized(parts::text(host, look::Role::Body, dialog), 14, QFont::Bold));
  auto* notice = sized(parts::text(kThirdPartyNotice, look::Role::Body, dialog), 13);
  column->addWidget(notice);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = parts::button(QString(), QStringLiteral("Cancel"), look::Role::TextButton, dialog);
  auto* open = parts::button(QString(), QStringLiteral("Open link"), look::Role::FilledButton, dialog);
  open->setDefault(true);
  buttons->addWidget(cancel);
  buttons->addWidget(open);
  column->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(open, &QPushButton::clicked, dialog, &QDialog::accept);
  // A window's layout does not ask wrapped text for its height; the notice keeps all its lines.
  dialog->ensurePolished();
  // 480 - 48 is the fixed width less the 24-pixel left and right margins, leaving 432 pixels for
  // the wrapped notice.
  notice->setMinimumHeight(notice->heightForWidth(480 - 48));
  // Any finish other than Accepted, such as Cancel, Escape or closing the window, yields false.
  QObject::connect(dialog, &QDialog::finished, dialog, [promise](int result) {
    promise->addResult(result == QDialog::Accepted);
    promise->finish();
  });
  dialog->open();
  return promise->future();
}

// The sheet: 80 % of the window's height.
class HelpSheet : public BottomSheet {
 public:
  explicit HelpSheet(QWidget* parent) : BottomSheet(parent, QStringLiteral("Help & Resources")) {}

 protected:
  // After the base class has placed the sheet, its height is reset to 80 % of the owning window's
  // and its top moved so its bottom edge meets the window's bottom; x and width are kept.
  void showEvent(QShowEvent* event) override {
    BottomSheet::showEvent(event);
    if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
      const QRect area = owner->geometry();
      // E.g. a window 1000 pixels tall with its top at 100 has bottom 1099, so the height is 800
      // and the top 1099 + 1 - 800 = 300.
      const int height = area.height() * 8 / 10;
      setGeometry(x(), area.bottom() + 1 - height, width(), height);
    }
  }
};

}  // namespace

// Built once, on first use; the array order is the order of the sheet's tiles, and each id is also
// the category matched against feed items.
const std::array<HelpSection, 3>& helpSections() {
  static const std::array<HelpSection, 3> sections{{
      {"tutorials", "App Tutorials", "Step-by-step video guides", "ondemand_video"},
      {"apps", "Useful Apps", "Tools to support your work", "apps"},
      {"information", "Useful Information", "Helpful tips and links", "info"},
  }};
  return sections;
}

// An answer that is not an object counts as one without "items"; an empty array is accepted and
// gives no items.
std::vector<Json> parseHelpItems(const Json& answer) {
  const Json items = answer.is_object() ? answer.value("items", Json()) : Json();
  if (!items.is_array()) throw Failure(kCouldNotLoad);
  std::vector<Json> accepted;
  for (const Json& item : items) {
    // One bad element rejects the whole answer rather than being skipped, so a feed that is only
    // partly valid shows the load error.
    if (!item.is_object()) throw Failure(kCouldNotLoad);
    for (const char* key : {"category", "title", "description", "url"})
      if (!item.value(key, Json()).is_string()) throw Failure(kCouldNotLoad);
    accepted.push_back(item);
  }
  return accepted;
}

// StrictMode makes malformed text give an invalid URL instead of one that Qt quietly repairs. A
// plain https address with a host passes; an http address, one with no host, or one with a user
// name before the host fails.
bool isOpenableLink(const QString& link) {
  const QUrl url(link, QUrl::StrictMode);
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() && url.userInfo().isEmpty();
}

// Only paths under the server's API folder that name a .php file whose name uses letters, digits,
// underscores or hyphens are accepted, with an optional query after "?". Capture 1 is the file
// name handed to serverFileUrl and capture 3 is the query without its question mark.
QFuture<QByteArray> fetchServerPicture(const QString& path, HelpImageLimits limits) {
  static const QRegularExpression form(QStringLiteral("^/vantrel/api/v1/([A-Za-z0-9_-]+\\.php)(\\?(.*))?$"));
  const QRegularExpressionMatch match = form.match(path);
  QUrl url = match.hasMatch() ? serverFileUrl(match.captured(1)) : QUrl();
  // The query is set only when one was given; in StrictMode an invalid query leaves the URL
  // invalid, and the next check turns that into a failure.
  if (!url.isEmpty() && !match.captured(3).isEmpty()) url.setQuery(match.captured(3), QUrl::StrictMode);
  // A path that does not match or a bad URL fails through the returned future rather than by
  // throwing, so callers handle every failure in one place.
  if (url.isEmpty() || !url.isValid())
    return QtFuture::makeExceptionalFuture<QByteArray>(std::make_exception_ptr(Failure(QStringLiteral("No picture"))));
  ExchangeRequest request;
  request.method = "GET";
  request.url = url;
  request.limits = {.connectMs = limits.connectMs, .totalMs = 0, .stepMs = limits.stepMs, .maxBytes = limits.maxBytes};
  return exchange(std::move(request)).then([](const ExchangeResult& result) {
    // Any outcome but a reply with status 200, such as a 404, becomes a Failure in the returned
    // future.
    if (result.outcome != ExchangeResult::Outcome::Reply || result.status != 200)
      throw Failure(QStringLiteral("Picture unavailable"));
    return result.body;
  });
}

// The view is the QObject parent, so the state is deleted along with it; view_ keeps a weak
// pointer to the view for parenting the confirmation dialog.
HelpResourcesState::HelpResourcesState(HelpResourcesServices services, QWidget* view)
    : QObject(view), services_(std::move(services)), view_(view) {}

// A linear scan that keeps feed order; categories are compared through textOf, so they must match
// exactly, case included.
std::vector<Json> HelpResourcesState::itemsOf(const QString& category) const {
  std::vector<Json> found;
  for (const Json& item : items_)
    if (textOf(item, "category") == category) found.push_back(item);
  return found;
}

// Sets the loading flag and clears the old error before fetching, then emits changed() so the view
// shows a busy indicator at once.
QFuture<void> HelpResourcesState::load() {
  loading_ = true;
  loadError_.reset();
  Q_EMIT changed();
  // Only the connect and per-step limits are given here, both 12 seconds.
  return whenSettled(fetchFeed(QStringLiteral("help-resources.php"), {.connectMs = 12000, .stepMs = 12000}), this,
                     loads_.next(), [this](Settled<QByteArray> fetched) {
                       try {
                         // Items are replaced only when the whole answer parses; any exception
                         // from the fetch, the feed or parseHelpItems leaves the old items in
                         // place and sets loadError_ to the single failure text.
                         items_ = parseHelpItems(parseFeed(fetched.get()));
                       } catch (const std::exception&) {
                         loadError_ = kCouldNotLoad;
                       }
                       loading_ = false;
                       Q_EMIT changed();
                     });
}

void HelpResourcesState::message(const QString& text) {
  if (services_.messages) services_.messages->showMessage(text);
}

// The returned future finishes on every path shown below: a link that fails the check, a failed or
// declined confirmation, a vanished view, and a failed or successful open.
QFuture<void> HelpResourcesState::openLink(const QString& link) {
  if (!isOpenableLink(link)) {
    message(QStringLiteral("This link is unavailable."));
    return QtFuture::makeReadyFuture();
  }
  // Only the host is shown in the confirmation, not the whole link.
  const QString host = QUrl(link, QUrl::StrictMode).host();
  auto done = promises::make<void>();
  // A confirm function in the services replaces the built-in dialog.
  auto confirm = services_.confirm ? services_.confirm : confirmExternalLink;
  whenSettled(confirm(host, view_), this, [this, link, done](Settled<bool> answer) {
    // Stops without a message when the confirmation failed, was declined, or the view was
    // destroyed while it was open.
    if (!answer.ok() || !answer.value.value_or(false) || !view_) return done->finish();
    // With no openLink service the open counts as failed, so the user still sees the
    // could-not-open message.
    QFuture<void> opened = services_.openLink ? services_.openLink(link)
                                           : QtFuture::makeExceptionalFuture<void>(std::make_exception_ptr(Failure(QStringLiteral("No browser"))));
    whenSettled(opened, this, [this, done](Settled<void> outcome) {
      if (!outcome.ok()) message(QStringLiteral("Could not open the link. Please try again."));
      done->finish();
    });
  });
  return done->future();
}

// Both modes feed the single content_ layout that rebuild fills: tutorialsOnly adds a header with
// a refresh button above it, otherwise a scroll area holds intro text, content_, the collapsible
// third-party notice and the remote app settings.
HelpResources::HelpResources(bool tutorialsOnly, HelpResourcesServices services, QWidget* parent)
    : QWidget(parent), tutorialsOnly_(tutorialsOnly) {
  state_ = new HelpResourcesState(services, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  if (tutorialsOnly_) {
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(icons::label(QStringLiteral("play_circle"), 24, look::scheme().primary, this));
    head->addWidget(sized(parts::text(QStringLiteral("App tutorials"), look::Role::Title, this), 20, QFont::Bold), 1);
    refresh_ = new QToolButton(this);
    refresh_->setIcon(icons::icon(QStringLiteral("refresh")));
    refresh_->setIconSize(QSize(24, 24));
    refresh_->setToolTip(QStringLiteral("Refresh tutorials"));
    refresh_->setAccessibleName(QStringLiteral("Refresh tutorials"));
    look::setRole(refresh_, look::Role::IconButton);
    // Refresh calls load directly; rebuild disables the button while a load runs, so it cannot be
    // clicked again until that load settles.
    connect(refresh_, &QToolButton::clicked, state_, &HelpResourcesState::load);
    head->addWidget(refresh_);
    outer->addLayout(head);
    content_ = new QVBoxLayout;
    content_->setSpacing(10);
    outer->addLayout(content_);
  } else {
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // what it holds are the Tab stops, and it scrolls to them
    // inner has no parent yet; setWidget below gives it to the scroll area.
    auto* inner = new QWidget;
    auto* rows = new QVBoxLayout(inner);
    rows->setContentsMargins(0, 8, 8, 16);
    rows->setSpacing(12);
    rows->addWidget(sized(parts::text(QStringLiteral("Learn to create your next video"), look::Role::Title, inner), 18,
                          QFont::Bold));
    rows->addWidget(parts::text(
        QStringLiteral("Start with a tutorial, explore useful apps, or contact us for help."), look::Role::Body, inner));
    content_ = new QVBoxLayout;
    content_->setSpacing(10);
    rows->addLayout(content_);
    auto* notice = new Expandable(icons::label(QStringLiteral("info"), 20, look::scheme().onSurfaceVariant),
                                  QStringLiteral("About third-party recommendations"), QString(), 13, QFont::Normal,
                                  false, nullptr, inner);
    notice->body()->addWidget(spacedText(kThirdPartyNotice, 12, 150, notice));
    rows->addWidget(notice);
    rows->addWidget(new RemoteAppSettings(false, services.openSupport, services.messages, inner));
    rows->addStretch();
    scroll->setWidget(inner);
    outer->addWidget(scroll);
  }
  // Only the tutorials section starts open; any other id reads as closed because operator[] in
  // buildSheet inserts false the first time.
  open_[QStringLiteral("tutorials")] = true;
  connect(state_, &HelpResourcesState::changed, this, &HelpResources::rebuild);
  // loading_ starts true, so this first rebuild, before any load, shows the busy indicator.
  rebuild();
}

// Loads only on the first show; later shows keep the current items until Refresh or Retry is
// clicked.
void HelpResources::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (loadedOnce_) return;
  loadedOnce_ = true;
  state_->load();
}

// Rebuilds the content from the state on each changed().
void HelpResources::rebuild() {
  // Old widgets go through deleteLater because the Retry button whose click led here through
  // load() and changed() is still inside its click handler when this runs.
  while (QLayoutItem* item = content_->takeAt(0)) {
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
  // refresh_ is null in sheet mode, which has no refresh button.
  if (refresh_) refresh_->setEnabled(!state_->loading());
  if (state_->loading()) {
    // The tutorials block shows a busy bar and the sheet a centred spinner; the static_cast gives
    // both branches of the conditional one type.
    content_->addWidget(tutorialsOnly_ ? static_cast<QWidget*>(parts::busyBar(this))
                                       : parts::centred(parts::spinner(this), this));
    return;
  }
  // An error hides any items kept from an earlier load and offers Retry, which starts load()
  // again.
  if (state_->loadError()) {
    content_->addWidget(parts::text(*state_->loadError(), look::Role::Body, this));
    auto* retry = parts::button(QStringLiteral("refresh"), QStringLiteral("Retry"), look::Role::OutlinedButton, this);
    connect(retry, &QPushButton::clicked, state_, &HelpResourcesState::load);
    content_->addWidget(retry, 0, Qt::AlignLeft);
    return;
  }
  if (tutorialsOnly_) {
    buildTutorials(content_);
  } else {
    buildSheet(content_);
  }
}

// A card with the item's bold title, its description when not empty, and a button only when the
// url is not empty.
QWidget* HelpResources::entry(const Json& item, const QString& buttonText, const QString& buttonIcon) {
  auto* card = new QFrame(this);
  look::setRole(card, look::Role::Card);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(4);
  column->addWidget(sized(parts::text(textOf(item, "title"), look::Role::Body, card), 15, QFont::Bold));
  const QString description = textOf(item, "description");
  if (!description.isEmpty()) column->addWidget(parts::text(description, look::Role::Caption, card));
  const QString url = textOf(item, "url");
  // The link is not checked here; openLink checks it when the button is clicked.
  if (!url.isEmpty()) {
    auto* open = parts::button(buttonIcon, buttonText, look::Role::TextButton, card);
    // state_ is the connection's context, so the handler is dropped if the state is destroyed.
    connect(open, &QPushButton::clicked, state_, [this, url] { state_->openLink(url); });
    column->addWidget(open, 0, Qt::AlignLeft);
  }
  return card;
}

// The tutorials block shows only the "tutorials" category, with a placeholder text when it has no
// items.
void HelpResources::buildTutorials(QVBoxLayout* rows) {
  const std::vector<Json> tutorials = state_->itemsOf(QStringLiteral("tutorials"));
  // An empty category, including after a load with no items, shows the placeholder instead of
  // cards.
  if (tutorials.empty()) {
    rows->addWidget(parts::text(QStringLiteral("Tutorials will appear here when they are published."),
                                look::Role::Body, this));
    return;
  }
  for (const Json& item : tutorials)
    rows->addWidget(entry(item, QStringLiteral("Watch tutorial"), QStringLiteral("play_arrow")));
}

// Each section becomes an Expandable tile that starts from open_ and writes each toggle back into
// it, so a rebuild after a reload keeps the sections the user had opened.
void HelpResources::buildSheet(QVBoxLayout* rows) {
  for (const HelpSection& section : helpSections()) {
    const QString id = QString::fromLatin1(section.id);
    auto* tile = new Expandable(roundIcon(QString::fromLatin1(section.icon), this), QString::fromLatin1(section.title),
                                QString::fromLatin1(section.subtitle), 15, QFont::Bold, open_[id],
                                [this, id](bool on) { open_[id] = on; }, this);
    const std::vector<Json> items = state_->itemsOf(id);
    if (items.empty())
      tile->body()->addWidget(parts::text(QStringLiteral("No resources published yet."), look::Role::Caption, tile));
    for (const Json& item : items) {
      // An "apps" item goes to the appRow service when one is given; otherwise it falls through to
      // an ordinary card like the other sections.
      if (id == QLatin1String("apps") && state_->services().appRow) {
        const QString url = textOf(item, "url");
        QPointer<HelpResourcesState> state(state_);
        // The QPointer lets the row's button outlive the state without calling into a deleted
        // object; a click after that does nothing.
        QWidget* row = state_->services().appRow(item, [state, url] {
          if (state) state->openLink(url);
        });
        tile->body()->addWidget(row);
        continue;
      }
      tile->body()->addWidget(id == QLatin1String("tutorials")
                                  ? entry(item, QStringLiteral("Watch tutorial"), QStringLiteral("open_in_new"))
                                  : entry(item, QStringLiteral("Open link"), QStringLiteral("open_in_new")));
    }
    rows->addWidget(tile);
  }
}

// The sheet is parented to `parent` and is not returned; the content fills it with stretch factor
// 1 below the heading.
void openHelpSheet(QWidget* parent, HelpResourcesServices services) {
  auto* sheet = new HelpSheet(parent);
  setTextSize(sheet->heading(), 22, QFont::Bold);
  // Inserted at index 0 so the help icon leads the heading row.
  sheet->head()->insertWidget(0, icons::label(QStringLiteral("help"), 28, look::scheme().primary, sheet));
  sheet->closeButton()->setToolTip(QStringLiteral("Close Help"));
  sheet->closeButton()->setAccessibleName(QStringLiteral("Close Help"));
  sheet->body()->addWidget(new HelpResources(false, std::move(services), sheet), 1);
  sheet->open();
}

}  // namespace vantrel
