/*
 * Lists the account's saved drafts as painted cards in a centred scrolling column, with a month
 * filter, a selection mode and bulk deletes, and asks the user through its own rename, delete and
 * import dialogs. SavedProjectsState holds the entries, selection, month and busy flags; the page
 * builds its widgets once, and refresh mirrors the state into them on every changed signal,
 * rebuilding the cards only when the entries version moves. Each SavedDraftCard caches its whole
 * face as a pixmap. A zero-interval timer, restarted on scroll, resize and refresh, paints faces
 * near the viewport one per idle turn and drops those far away. The dialogs open without blocking
 * and answer through futures that finish when the dialog does.
 */
#include "app/shell/saved_projects_page.h"

#include "app/core/count_text.h"
#include "app/core/promises.h"
#include "app/render/media_thumbnail.h"
#include "app/render/scene_thumbnail.h"
#include "app/shell/shell_sentences.h"
#include "app/ui/accessible_roles.h"
#include "app/ui/pull_refresh.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/page_parts.h"
#include "app/ui/focus_ring.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolTip>
#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <span>

namespace vantrel {

namespace {

// Widest the card column grows; the list head caps its column at this less its 16 px side margins,
// so with the cards' own 16 px margins both edges line up at 728 px.
constexpr int columnWidth = 760;
// Both 16:9: the wide size outside selection mode, the narrow one when the check box needs room
// beside it.
constexpr QSize wideThumbnail(160, 90);
constexpr QSize narrowThumbnail(128, 72);

// A dialog with a title over `parent`; the column its content goes into.
QVBoxLayout* dialogColumn(QDialog* dialog, const QString& title) {
  // The dialog frees itself once closed, so none of the dialog builders below delete it.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title);
  dialog->setMinimumWidth(380);
  dialog->setMaximumWidth(520);
  auto* column = new QVBoxLayout(dialog);
  column->setContentsMargins(24, 24, 24, 16);
  column->setSpacing(14);
  column->addWidget(parts::text(title, look::Role::Title, dialog));
  return column;
}

}  // namespace

// One draft as a card, painted as a whole so a list of hundreds builds and scrolls quickly: in
// selection mode a check box, the part picture, the name on at most two lines (the second cut
// with an ellipsis), the parts and length, the time it was last edited, "Current draft" for the
// workspace's own draft, and outside selection mode the options button. A click, Enter or Space
// activates it; the options open from their button, a right click or the menu key.
class SavedDraftCard : public QFrame {
 public:
  // What the card cannot decide itself: activate runs on a click, Enter or Space, and options
  // receives the global point where the menu should open.
  struct Actions {
    std::function<void()> activate;
    std::function<void(QPoint global)> options;
  };

  SavedDraftCard(const DraftEntry& entry, ClipPictures& pictures, Actions actions, QWidget* parent)
      : QFrame(parent), actions_(std::move(actions)), current_(entry.current), unreadable_(!entry.failure.isEmpty()) {
    // Strong focus lets Tab and clicks focus the card so keyPressEvent sees Enter, Space and the
    // menu key; mouse tracking feeds the hover on the options button.
    setFocusPolicy(Qt::StrongFocus);
    accessible::actsAsButton(this, [this] { actions_.activate(); });
    paintsOwnFocus(this);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // An unreadable draft has no name of its own; its folder's name is what finds it on disk.
    name_ = unreadable_ ? QFileInfo(entry.path).fileName() : entry.project.name;
    // Only two lines are shown: laying out a name of megabytes would stall every paint.
    name_.truncate(kShownNameLength);
    details_ = unreadable_ ? entry.failure : entry.details;
    modified_ = savedprojects::modifiedText(entry.modified);
    setAccessibleName(name_);
    // Screen readers get what the face shows: details, edit time and, for the workspace's draft,
    // the chip's text, one per line.
    QStringList about{details_, modified_};
    if (current_) about.push_back(QString::fromUtf8(shell_sentences::kCurrentDraft));
    setAccessibleDescription(about.join(QLatin1Char('\n')));
    if (!unreadable_) {
      // The picture shows the first scene and ignores the mouse, so clicks on it reach the card.
      thumbnail_ = new SceneThumbnail(entry.project.scenes.front(), pictures, this);
      thumbnail_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    placeChildren();
    // The height comes from font metrics alone, so a card never changes height after it is built.
    setFixedHeight(cardHeight());
  }

  // Paints the face and the part picture before the card first shows; false when both were there.
  bool prepare() {
    // Both steps are run before combining; writing them in one || would skip the picture whenever
    // the face was painted.
    const bool face = makeFace();
    const bool picture = thumbnail_ && thumbnail_->prepare();
    return face || picture;
  }
  // A face counts only if it matches the card's current size in device pixels, so a resize or a
  // change of pixel ratio makes it stale.
  bool prepared() const { return !face_.isNull() && face_.size() == size() * devicePixelRatioF(); }
  // Lets the face go while the card is far from view; its text lines stay.
  void release() { face_ = QPixmap(); }

  // Repaints only what changed.
  void setMode(bool selecting, bool checked, bool busy) {
    if (selecting == selecting_ && checked == checked_ && busy == busy_) return;
    // Entering or leaving selection swaps the thumbnail size and shifts the text column, so the
    // picture is moved and the wrapped name lines are worked out again.
    const bool moved = selecting != selecting_;
    selecting_ = selecting;
    checked_ = checked;
    busy_ = busy;
    if (moved) {
      placeChildren();
      lines_.clear();
    }
    // Check, busy and mode all show on the face, so any change drops it and the next paint
    // rebuilds it.
    face_ = QPixmap();
    update();
  }

  // Two lines are kept for the name whatever its length, so a card's height never depends on its
  // width and a long list lays out without measuring every name.
  int cardHeight() const {
    // For example, with a name line spacing of 21.4 and caption spacing of 17.2: ceil(42.8) = 43,
    // plus 6, plus 2 × 18 gives 85, so a card without the chip is 24 + max(90, 85) = 114 high.
    const int text = int(std::ceil(QFontMetricsF(nameFont()).lineSpacing() * 2)) + 6 +
                     2 * int(std::ceil(QFontMetricsF(captionFont()).lineSpacing())) + (current_ ? chipHeight() + 6 : 0);
    return pad * 2 + std::max(wideThumbnail.height(), text);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QFrame::resizeEvent(event);
    // A new width moves the text column and the options button, so the cached name lines and the
    // face are both stale.
    lines_.clear();
    face_ = QPixmap();
  }
  void focusInEvent(QFocusEvent* event) override {
    QFrame::focusInEvent(event);
    // The focus ring is painted into the face, so gaining or losing focus must rebuild it.
    face_ = QPixmap();
    update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QFrame::focusOutEvent(event);
    face_ = QPixmap();
    update();
  }

  // The card's face is painted once into a picture and copied while the list scrolls.
  void paintEvent(QPaintEvent*) override {
    // makeFace does nothing while the cached face still fits; otherwise the whole card is painted
    // into it once and later paints only copy it.
    makeFace();
    QPainter painter(this);
    painter.drawPixmap(0, 0, face_);
  }

  bool makeFace() {
    const qreal dpr = devicePixelRatioF();
    // Sizes are compared in device pixels: a 600 × 114 card at ratio 1.5 needs a 900 × 171 pixmap.
    if (!face_.isNull() && face_.size() == size() * dpr) return false;
    face_ = QPixmap(size() * dpr);
    face_.setDevicePixelRatio(dpr);
    // A transparent fill lets the page show through outside the rounded corners.
    face_.fill(Qt::transparent);
    QPainter p(&face_);
    paintFace(p);
    return true;
  }

  void paintFace(QPainter& p) {
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const look::Scheme& k = look::scheme();
    // The look's card: white, a 1 px border, corners of 12.
    p.setPen(QPen(QColor(0xE7, 0xE2, 0xE3), 1));
    p.setBrush(k.surfaceContainerLowest);
    // The half-pixel inset puts the 1 px pen on whole pixels, so the border is crisp and stays
    // inside the card.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), look::cardRadius, look::cardRadius);
    if (selecting_) {
      QStyleOptionButton box;
      box.initFrom(this);
      box.rect = checkRect();
      // While busy the box is drawn without the enabled state, so the style greys it out.
      box.state = (checked_ ? QStyle::State_On : QStyle::State_Off) | (busy_ ? QStyle::State_None : QStyle::State_Enabled);
      style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p, this);
    } else {
      const QRect menu = menuRect();
      // The hover circle behind the options button is drawn only when the card is not busy; the
      // icon itself fades to 38 % while busy.
      if (hoverMenu_ && !busy_) {
        p.setPen(Qt::NoPen);
        p.setBrush(k.surfaceContainerHigh);
        p.drawEllipse(menu);
      }
      QColor ink = k.onSurfaceVariant;
      if (busy_) ink.setAlphaF(0.38);
      const int side = 22;
      // The icon is drawn at the face's own pixel ratio so it stays sharp in the high-DPI picture.
      p.drawPixmap(menu.center().x() - side / 2 + 1, menu.center().y() - side / 2 + 1,
                   icons::pixmap(QStringLiteral("more_vert"), side, ink, p.device()->devicePixelRatioF()));
    }
    // An unreadable draft has no thumbnail widget, so its slot is painted here with a broken-image
    // icon in the error colour.
    if (unreadable_) {
      const QRect box = thumbnailRect();
      p.setPen(Qt::NoPen);
      p.setBrush(k.surfaceContainerHigh);
      p.drawRoundedRect(box, 8, 8);
      const int side = 32;
      p.drawPixmap(box.center().x() - side / 2 + 1, box.center().y() - side / 2 + 1,
                   icons::pixmap(QStringLiteral("broken_image"), side, k.error, p.device()->devicePixelRatioF()));
    }
    const QRect text = textRect();
    // The wrapped lines come from the cache in nameLines, worked out again only when the column
    // width changes.
    const QStringList& name = nameLines(width());
    double y = text.top();
    p.setFont(nameFont());
    p.setPen(k.onSurface);
    const QFontMetricsF nameMetrics(nameFont());
    for (const QString& line : name) {
      // Each line sits on its baseline, the font's ascent below the running top.
      p.drawText(QPointF(text.left(), y + nameMetrics.ascent()), line);
      y += nameMetrics.lineSpacing();
    }
    y += 6;
    p.setFont(captionFont());
    p.setPen(k.onSurfaceVariant);
    const QFontMetricsF caption(captionFont());
    // Details then edit time, each kept to one line with an ellipsis; for an unreadable draft the
    // first line is the failure text in the error colour.
    for (const QString* line : {&details_, &modified_}) {
      p.setPen(unreadable_ && line == &details_ ? k.error : k.onSurfaceVariant);
      p.drawText(QPointF(text.left(), y + caption.ascent()), caption.elidedText(*line, Qt::ElideRight, text.width()));
      y += caption.lineSpacing();
    }
    if (current_) {
      y += 6;
      QFont chip = captionFont();
      chip.setWeight(QFont::DemiBold);
      const QFontMetricsF chipMetrics(chip);
      const QString label = QString::fromUtf8(shell_sentences::kCurrentDraft);
      // The chip hugs its label with 8 px on each side.
      const QRectF box(text.left(), y, chipMetrics.horizontalAdvance(label) + 16, chipHeight());
      p.setPen(Qt::NoPen);
      p.setBrush(k.primaryContainer);
      p.drawRoundedRect(box, 6, 6);
      p.setFont(chip);
      p.setPen(k.onPrimaryContainer);
      p.drawText(box, Qt::AlignCenter, label);
    }
    // The focus ring is drawn last, over the border, 1 px inside the card's edge.
    if (hasFocus()) {
      p.setPen(QPen(k.primary, 2));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), look::cardRadius, look::cardRadius);
    }
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    // The options button exists only outside selection, so hover is never set while selecting.
    const bool over = !selecting_ && menuRect().contains(event->position().toPoint());
    if (over != hoverMenu_) {
      hoverMenu_ = over;
      // The hover circle lives in the face, so the face is dropped; only the button's area is
      // marked for repainting on screen.
      face_ = QPixmap();
      update(menuRect());
    }
    QFrame::mouseMoveEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    // Leaving the card always clears the hover and rebuilds the face without the circle.
    hoverMenu_ = false;
    face_ = QPixmap();
    update();
    QFrame::leaveEvent(event);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    QFrame::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    // A release outside the card, such as a press dragged off it, does nothing.
    if (!rect().contains(at)) return;
    // A right click opens the options at the pointer outside selection; while selecting it falls
    // through to the next check and is ignored.
    if (event->button() == Qt::RightButton && !selecting_) return actions_.options(mapToGlobal(at));
    if (event->button() != Qt::LeftButton) return;
    // A left click on the options button opens the menu under its bottom-left corner; any other
    // left click activates, which the page turns into a toggle while selecting.
    if (!selecting_ && menuRect().contains(at)) return actions_.options(mapToGlobal(menuRect().bottomLeft()));
    actions_.activate();
  }

  void keyPressEvent(QKeyEvent* event) override {
    // Enter and Space activate in both modes; the menu key opens options only outside selection,
    // otherwise the key goes on to QFrame.
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Space:
        return actions_.activate();
      case Qt::Key_Menu:
        if (!selecting_) return actions_.options(mapToGlobal(menuRect().bottomLeft()));
        break;
      default:
        break;
    }
    QFrame::keyPressEvent(event);
  }

  bool event(QEvent* event) override {
    if (event->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(event);
      // A tooltip appears only over the options button; anywhere else any tooltip is hidden, and
      // the event is consumed in both cases.
      if (!selecting_ && menuRect().contains(help->pos())) QToolTip::showText(help->globalPos(), QStringLiteral("Project options"), this);
      else QToolTip::hideText();
      return true;
    }
    return QFrame::event(event);
  }

 private:
  static constexpr int pad = 12;
  static constexpr int kShownNameLength = 400;

  static QFont nameFont() { return look::font(16, QFont::Bold); }
  static QFont captionFont() { return look::font(12.5); }
  // A caption line's height plus 6 px of padding.
  static int chipHeight() { return int(std::ceil(QFontMetricsF(captionFont()).height())) + 6; }

  QSize thumbnailSize() const { return selecting_ ? narrowThumbnail : wideThumbnail; }
  // The 20 px box sits 2 px inside the padding, centred on the narrow thumbnail: (72 − 20) / 2 =
  // 26, so its top is 12 + 26 = 38.
  QRect checkRect() const { return QRect(pad + 2, pad + (thumbnailSize().height() - 20) / 2, 20, 20); }
  QRect thumbnailRect() const {
    // In selection mode the thumbnail shifts 36 px right to make room for the check box.
    return QRect(QPoint(selecting_ ? pad + 36 : pad, pad), thumbnailSize());
  }
  // A 36 px square button, 8 px in from the top-right corner.
  QRect menuRect() const { return QRect(width() - 8 - 36, 8, 36, 36); }
  QRect textRect() const {
    // Text starts 14 px past the thumbnail: outside selection right() is 12 + 160 − 1 = 171, so
    // the left edge is 186.
    const int left = thumbnailRect().right() + 1 + 14;
    const int right = selecting_ ? width() - pad : menuRect().left() - 4;
    // The width never drops below 1, so eliding and wrapping always get a positive column.
    return QRect(left, pad, std::max(1, right - left), height() - 2 * pad);
  }

  void placeChildren() {
    if (thumbnail_) thumbnail_->setGeometry(thumbnailRect());
  }

  // The name broken into at most two lines for the text column of a card `width` wide.
  const QStringList& nameLines(int width) const {
    const int left = thumbnailRect().right() + 1 + 14;
    // Repeats textRect's arithmetic for a given width instead of the current one (width − 48
    // equals menuRect().left() − 4), so the two must change together.
    const int right = selecting_ ? width - pad : width - 8 - 36 - 4;
    const double column = std::max(1, right - left);
    // The cache is keyed on the column width; mode changes and resizes also clear it outright.
    if (!lines_.isEmpty() && linesWidth_ == column) return lines_;
    linesWidth_ = column;
    lines_.clear();
    const QFontMetricsF metrics(nameFont());
    // Newlines become spaces so the name wraps as one paragraph.
    QTextLayout layout(QString(name_).replace(QLatin1Char('\n'), QLatin1Char(' ')), nameFont());
    QTextOption option;
    // Wrapping at word boundaries, or anywhere inside a word too long for the column, lets a long
    // unbroken name still fill the first line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int rest = -1;
    while (true) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(column);
      // Once one line is stored, the second line's start is noted and layout stops; the whole
      // remainder becomes line two, however long it is.
      if (lines_.size() == 1) {
        rest = line.textStart();
        break;
      }
      lines_.push_back(layout.text().mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    // The remainder is elided to one column: a name that would take four lines shows line one,
    // then line two ending in an ellipsis.
    if (rest >= 0) lines_.push_back(metrics.elidedText(layout.text().mid(rest).trimmed(), Qt::ElideRight, column));
    // An empty name still gives one empty line, so callers always get at least one.
    if (lines_.isEmpty()) lines_.push_back(QString());
    return lines_;
  }

  Actions actions_;
  QString name_;
  QString details_;
  QString modified_;
  bool current_;
  bool unreadable_;
  SceneThumbnail* thumbnail_ = nullptr;
  bool selecting_ = false;
  bool checked_ = false;
  bool busy_ = false;
  bool hoverMenu_ = false;
  // Mutable because nameLines is const yet fills this cache.
  mutable QStringList lines_;
  mutable double linesWidth_ = -1;
  // A null face means it must be painted again; release, mode changes, focus and hover all null
  // it.
  QPixmap face_;
};

SavedProjectsPage::SavedProjectsPage(SavedProjectsServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  // Without injected pictures the page owns a ClipPictures of its own, so every card can hold a
  // reference to one.
  if (!services_.pictures) services_.pictures = new ClipPictures({}, this);
  // Order matters: the state must exist before the actions connect to it, and buildListing must
  // create the scroll area before prepareFacesOnScroll hooks its scroll bar.
  makeState();
  look::setRole(this, look::Role::Page);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildAppBar());
  body_ = new QStackedWidget(this);
  column->addWidget(body_, 1);
  // Pulling down (a firm wheel pull at the top, or F5) loads the list again, from either state.
  auto reload = [this] { return state_->refresh(); };
  // The stack holds the placeholder and the listing; refresh switches between them by widget.
  body_->addWidget(buildPlaceholder(reload));
  body_->addWidget(buildListing(reload));
  connectActions();
  prepareFacesOnScroll();
  state_->load();
  // The immediate refresh puts the widgets in step with the state before any changed signal
  // arrives.
  refresh();
}

// The state asks through the page's own dialogs.
void SavedProjectsPage::makeState() {
  SavedProjectsState::Services dialogs;
  // Each dialog is parented to this page and answers through a future, so the state waits without
  // blocking the event loop.
  dialogs.projectName = [this](const QString& current) { return askProjectName(this, current); };
  dialogs.confirmDelete = [this](int count) { return confirmDelete(this, count); };
  dialogs.chooseOlder = [this](const QList<OlderDraft>& offers) { return chooseOlder(this, offers); };
  state_ = new SavedProjectsState(services_.documents, services_.accountKey, std::move(dialogs), this);
}

AppBar* SavedProjectsPage::buildAppBar() {
  bar_ = new AppBar(QString::fromUtf8(shell_sentences::kSavedProjects), this);
  import_ = bar_->addIconAction(QStringLiteral("download"), QStringLiteral("Import older projects"));
  select_ = parts::button({}, QStringLiteral("Select"), look::Role::TextButton, bar_);
  bar_->addAction(select_);
  return bar_;
}

// Loading, failure and empty listing.
QWidget* SavedProjectsPage::buildPlaceholder(const std::function<QFuture<void>()>& reload) {
  auto* placeholder = new QWidget;
  auto* centre = new QVBoxLayout(placeholder);
  centre->setContentsMargins(32, 32, 32, 32);
  centre->addStretch();
  loading_ = parts::spinner(placeholder);
  centre->addWidget(loading_, 0, Qt::AlignHCenter);
  notice_ = parts::text({}, look::Role::Body, placeholder);
  notice_->setAlignment(Qt::AlignCenter);
  centre->addWidget(notice_);
  centre->addStretch();
  // Wrapping the placeholder in PullRefresh lets a pull reload even when the list failed or is
  // empty.
  placeholder_ = new PullRefresh(reload, new RefreshPlaceholder(placeholder), body_);
  return placeholder_;
}

// The listing: the month and selection head over the scrolling cards.
QWidget* SavedProjectsPage::buildListing(const std::function<QFuture<void>()>& reload) {
  listPage_ = new QWidget(body_);
  auto* list = new QVBoxLayout(listPage_);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  busy_ = parts::busyBar(listPage_);
  list->addWidget(busy_);
  list->addWidget(buildListHead());
  scroll_ = new QScrollArea(listPage_);
  scroll_->setObjectName(QStringLiteral("drafts"));
  // A resizable widget follows the viewport's width, so the centred card column can grow up to its
  // cap.
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  list->addWidget(new PullRefresh(reload, scroll_, listPage_), 1);
  return listPage_;
}

// The month chooser, then "Select all", the count and the two deletes.
QWidget* SavedProjectsPage::buildListHead() {
  auto* head = new QWidget(listPage_);
  auto* headCentre = new QHBoxLayout(head);
  headCentre->setContentsMargins(16, 12, 16, 4);
  auto* headColumn = new QWidget(head);
  headColumn->setMaximumWidth(columnWidth - 32);
  headCentre->addStretch();
  headCentre->addWidget(headColumn, 1);
  headCentre->addStretch();
  auto* headRows = new QVBoxLayout(headColumn);
  headRows->setContentsMargins(0, 0, 0, 0);
  headRows->setSpacing(8);

  auto* monthRow = new QHBoxLayout;
  monthRow->setSpacing(10);
  monthRow->addWidget(icons::label(QStringLiteral("calendar_month"), 22, look::scheme().onSurfaceVariant, headColumn));
  monthRow->addWidget(parts::text(QString::fromUtf8(shell_sentences::kLastEditedMonth), look::Role::Caption, headColumn));
  months_ = new QComboBox(headColumn);
  months_->setAccessibleName(QString::fromUtf8(shell_sentences::kLastEditedMonth));
  months_->setMinimumWidth(220);
  monthRow->addWidget(months_, 1);
  headRows->addLayout(monthRow);

  auto* actionRow = new QHBoxLayout;
  selectAll_ = parts::button({}, QStringLiteral("Select all"), look::Role::TextButton, headColumn);
  count_ = parts::text({}, look::Role::Body, headColumn);
  count_->setWordWrap(false);
  deleteSelected_ = parts::button(QStringLiteral("delete"), {}, look::Role::OutlinedButton, headColumn);
  deleteMonth_ = parts::button(QStringLiteral("delete"), QStringLiteral("Delete month"), look::Role::OutlinedButton, headColumn);
  actionRow->addWidget(selectAll_);
  actionRow->addWidget(count_);
  actionRow->addStretch();
  actionRow->addWidget(deleteSelected_);
  actionRow->addWidget(deleteMonth_);
  headRows->addLayout(actionRow);
  return head;
}

void SavedProjectsPage::connectActions() {
  connect(import_, &QToolButton::clicked, state_, &SavedProjectsState::importOlder);
  connect(select_, &QPushButton::clicked, this, [this] { state_->setSelecting(!state_->selecting()); });
  // Activated fires only on the user's choice, so setting the index in refresh does not come back
  // here; the "all" item means no month.
  connect(months_, &QComboBox::activated, this, [this](int index) {
    const QString key = months_->itemData(index).toString();
    state_->chooseMonth(key == QLatin1String("all") ? std::nullopt : std::optional<QString>(key));
  });
  connect(selectAll_, &QPushButton::clicked, state_, &SavedProjectsState::selectAllOrClear);
  connect(deleteSelected_, &QPushButton::clicked, state_, &SavedProjectsState::deleteSelected);
  connect(deleteMonth_, &QPushButton::clicked, state_, &SavedProjectsState::deleteMonth);
  connect(state_, &SavedProjectsState::message, this, [this](const QString& text) {
    if (services_.messages) services_.messages->showMessage(text);
  });
  // Every state change is shown through the single refresh.
  connect(state_, &SavedProjectsState::changed, this, &SavedProjectsPage::refresh);
}

void SavedProjectsPage::prepareFacesOnScroll() {
  // Faces are painted ahead of the viewport in idle turns, so a scroll frame only copies pictures.
  prepare_ = new QTimer(this);
  // A zero interval fires after pending events are handled, so faces are painted between user
  // input rather than during a scroll frame.
  prepare_->setInterval(0);
  connect(prepare_, &QTimer::timeout, this, &SavedProjectsPage::prepareAhead);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    // The direction is kept for prepareAhead, which favours cards the scroll is heading toward.
    scrollingUp_ = value < lastScroll_;
    lastScroll_ = value;
    prepare_->start();
  });
  // Viewport resizes arrive through eventFilter, which restarts preparation.
  scroll_->viewport()->installEventFilter(this);
}

SavedProjectsPage::Card SavedProjectsPage::makeCard(const DraftEntry& entry, QWidget* parent) {
  // The path is copied so the lambdas do not hold the entry, which belongs to the state's list.
  const QString path = entry.path;
  SavedDraftCard::Actions actions;
  actions.activate = [this, path] { activate(path); };
  const bool readable = entry.failure.isEmpty();
  actions.options = [this, path, readable](QPoint global) {
    // The menu never opens while busy or selecting, however it was asked for.
    if (state_->busy() || state_->selecting()) return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const struct {
      const char* text;
      const char* action;
    } items[] = {{"Delete draft", "delete"}, {"Rename", "rename"}, {"Duplicate", "duplicate"}};
    // An unreadable draft can only be deleted.
    for (const auto& item : std::span(items).first(readable ? std::size(items) : 1)) {
      const QString action = QString::fromLatin1(item.action);
      menu->addAction(QString::fromLatin1(item.text), this, [this, path, action] {
        // The entry is looked up again when the item is chosen, since the list may have changed
        // while the menu was open; a path no longer present does nothing.
        for (const DraftEntry& e : state_->entries())
          if (e.path == path) return state_->manage(action, path, e.project);
      });
    }
    menu->popup(global);
  };
  // The month key is stored with the card so refresh can filter by month without the entry.
  return Card{path, savedprojects::monthKey(entry.modified), new SavedDraftCard(entry, *services_.pictures, actions, parent)};
}

// The cards are built in a new, hidden column that the scroll area sizes before it shows it, so no
// card is ever painted squeezed into the old column's size (and none asks for its pictures then).
void SavedProjectsPage::rebuildCards() {
  // The scroll position is kept so the rebuilt list opens where the old one was.
  const int scrolled = scroll_->verticalScrollBar()->value();
  if (QWidget* old = scroll_->takeWidget()) old->deleteLater();  // a card may be handling a click
  // The old cards are deleted with their column, so their pointers are dropped now.
  cards_.clear();
  auto* content = new QWidget;
  auto* contentCentre = new QHBoxLayout(content);
  contentCentre->setContentsMargins(0, 0, 0, 0);
  auto* cardsBody = new QWidget(content);
  cardsBody->setMaximumWidth(columnWidth);
  contentCentre->addStretch();
  contentCentre->addWidget(cardsBody, 1);
  contentCentre->addStretch();
  auto* cardsOuter = new QVBoxLayout(cardsBody);
  cardsOuter->setContentsMargins(16, 8, 16, 24);
  cardsOuter->setSpacing(0);
  cardColumn_ = new QVBoxLayout;
  cardColumn_->setSpacing(look::cardMargin);
  cardsOuter->addLayout(cardColumn_);
  // The stretch keeps a short list at the top instead of spreading the cards apart.
  cardsOuter->addStretch();
  for (const DraftEntry& entry : state_->entries()) {
    Card card = makeCard(entry, cardsBody);
    cardColumn_->addWidget(card.card);
    cards_.push_back(card);
  }
  scroll_->setWidget(content);
  // The scroll bar clamps the value when the new list is shorter than the old position.
  scroll_->verticalScrollBar()->setValue(scrolled);
  // Recording the version means refresh rebuilds only when the entries have changed again.
  shownEntries_ = state_->entriesVersion();
  prepare_->start();
}

bool SavedProjectsPage::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed, never consumed.
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) prepare_->start();
  return QWidget::eventFilter(watched, event);
}

// One or two cards per idle turn, the nearest to the viewport first (those the scroll is heading
// for before those it left); faces far from view are let go, so memory stays bounded.
void SavedProjectsPage::prepareAhead() {
  QWidget* content = scroll_->widget();
  const int view = scroll_->viewport()->height();
  // Preparation stops when nothing can be on screen: no content, a zero-height viewport, a hidden
  // page or no cards; the next scroll, resize or refresh starts it again.
  if (!content || view <= 0 || !isVisible() || cards_.empty()) return prepare_->stop();
  const int top = scroll_->verticalScrollBar()->value();
  const int bottom = top + view;
  SavedDraftCard* best = nullptr;
  double bestDistance = 0;
  for (const Card& card : cards_) {
    SavedDraftCard* c = card.card;
    if (c->isHidden()) continue;
    // Card positions are in content coordinates, the same units as the scroll bar's value.
    const int y = c->mapTo(content, QPoint(0, 0)).y();
    const int below = y - bottom;            // > 0: under the viewport
    const int above = top - (y + c->height());  // > 0: over it
    // With a 600 px viewport at top 1200, a card at y 2000 is 200 below; a card overlapping the
    // view gets 0.
    const int distance = std::max({below, above, 0});
    // Beyond four viewports the face is released, so memory holds only the pictures near the view.
    if (distance > 4 * view) {
      c->release();
      continue;
    }
    // Only cards within one viewport that still lack a face compete for this turn.
    if (distance > view || c->prepared()) continue;
    // The side the scroll is heading for counts as half as far.
    const bool ahead = scrollingUp_ ? above > 0 : below > 0;
    // Scrolling down, a card 400 below weighs 200 and beats one 300 above.
    const double weighted = ahead ? distance / 2.0 : distance;
    if (!best || weighted < bestDistance) best = c, bestDistance = weighted;
  }
  if (!best) return prepare_->stop();
  // One card per timeout; the timer keeps running and stops itself once no card qualifies.
  best->prepare();
}

void SavedProjectsPage::rebuildMonths() {
  const QStringList keys = savedprojects::monthKeys(state_->entries());
  // Unchanged keys leave the combo alone, keeping the user's choice; the count check makes the
  // first call fill it even when both key lists are empty.
  if (keys == shownMonths_ && months_->count() > 0) return;
  // The combo is refilled by code, so its signals are blocked meanwhile.
  const QSignalBlocker quiet(months_);
  months_->clear();
  months_->addItem(QStringLiteral("All months"), QStringLiteral("all"));
  for (const QString& key : keys) months_->addItem(savedprojects::monthLabel(key), key);
  shownMonths_ = keys;
}

void SavedProjectsPage::refresh() {
  const SavedProjectsState& s = *state_;
  const bool busy = s.busy();
  // In selection mode the title counts the whole selection.
  bar_->setTitle(s.selecting() ? QString::number(s.selected().size()) + QStringLiteral(" selected")
                               : QString::fromUtf8(shell_sentences::kSavedProjects));
  import_->setEnabled(!busy);
  select_->setText(s.selecting() ? QStringLiteral("Done") : QStringLiteral("Select"));
  select_->setAccessibleName(select_->text());
  select_->setEnabled(!busy);

  // The listing shows only when the load succeeded and left at least one draft; otherwise the
  // placeholder shows the spinner, the failure or the empty notice.
  const bool ready = s.listing() == SavedProjectsState::Listing::Ready && !s.entries().isEmpty();
  body_->setCurrentWidget(ready ? listPage_ : placeholder_);
  loading_->setVisible(s.listing() == SavedProjectsState::Listing::Loading);
  notice_->setVisible(s.listing() != SavedProjectsState::Listing::Loading);
  notice_->setText(QString::fromUtf8(s.listing() == SavedProjectsState::Listing::Failed ? shell_sentences::kDraftsLoadFailed
                                                                                         : shell_sentences::kNoDrafts));
  // Cards are rebuilt before the early return, so they are current whenever the list next shows.
  if (shownEntries_ != s.entriesVersion()) rebuildCards();
  rebuildMonths();
  if (!ready) return;

  busy_->setVisible(busy || s.reloading());
  const std::optional<QString> month = s.effectiveMonth();
  {
    const QSignalBlocker quiet(months_);
    // A month missing from the combo gives -1 from findData, clamped to index 0, "All months".
    months_->setCurrentIndex(std::max(0, months_->findData(month.value_or(QStringLiteral("all")))));
  }
  months_->setEnabled(!busy);

  int visible = 0;
  int selectedVisible = 0;
  for (const Card& card : cards_) {
    const bool shown = !month || card.monthKey == *month;
    const bool picked = s.selected().contains(card.path);
    visible += shown;
    selectedVisible += shown && picked;
    // Visibility is compared against the card body and changed only when it differs, which avoids
    // needless relayouts and works even while the page is hidden.
    if (card.card->isVisibleTo(cardColumn_->parentWidget()) != shown) card.card->setVisible(shown);
    card.card->setMode(s.selecting(), picked, busy);
  }
  prepare_->start();
  // Only visible cards count: with 3 of 5 visible drafts picked the button reads "Select all", and
  // an empty month never reads "Clear selection".
  const bool allSelected = visible > 0 && selectedVisible == visible;
  selectAll_->setVisible(s.selecting());
  selectAll_->setText(allSelected ? QStringLiteral("Clear selection") : QStringLiteral("Select all"));
  selectAll_->setAccessibleName(selectAll_->text());
  selectAll_->setEnabled(!busy);
  deleteSelected_->setVisible(s.selecting());
  // The delete count is the whole selection, including drafts the month filter hides.
  deleteSelected_->setText(QStringLiteral("Delete (") + QString::number(s.selected().size()) + QLatin1Char(')'));
  deleteSelected_->setAccessibleName(deleteSelected_->text());
  deleteSelected_->setEnabled(!busy && !s.selected().isEmpty());
  count_->setVisible(!s.selecting());
  count_->setText(countText(visible, QStringLiteral("draft"), QStringLiteral("drafts")));
  // Delete month appears only outside selection and when a month is chosen.
  deleteMonth_->setVisible(!s.selecting() && month.has_value());
  deleteMonth_->setEnabled(!busy);
}

void SavedProjectsPage::activate(const QString& path) {
  if (state_->busy()) return;
  // While selecting, activation toggles the draft instead of opening it.
  if (state_->selecting()) return state_->toggle(path);
  // An unreadable draft is never opened; its failure text is shown instead.
  if (const QString failure = state_->failureOf(path); !failure.isEmpty()) {
    if (services_.messages) services_.messages->showMessage(failure);
    return;
  }
  // The callback is copied first, so it is still at hand after the navigator has closed this page.
  const auto open = services_.onOpen;
  if (Navigator* navigator = Navigator::of(this)) navigator->close(this);
  if (open) open(path);
}

// ---- dialogs -----------------------------------------------------------------------------------

QFuture<std::optional<QString>> SavedProjectsPage::askProjectName(QWidget* parent, const QString& current) {
  auto promise = promises::make<std::optional<QString>>();
  auto* dialog = new QDialog(parent);
  QVBoxLayout* column = dialogColumn(dialog, QStringLiteral("Rename project"));
  column->addWidget(parts::text(QString::fromUtf8(shell_sentences::kProjectName), look::Role::Caption, dialog));
  auto* field = new QLineEdit(dialog);
  field->setMaxLength(60);
  field->setText(current);
  field->selectAll();
  field->setAccessibleName(QString::fromUtf8(shell_sentences::kProjectName));
  column->addWidget(field);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = parts::button({}, QStringLiteral("Cancel"), look::Role::TextButton, dialog);
  auto* save = parts::button({}, QStringLiteral("Save"), look::Role::FilledButton, dialog);
  save->setDefault(true);
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  column->addLayout(buttons);
  // Shared between the save and finished handlers; it stays empty on Cancel or when the window is
  // closed, so the future then yields nullopt.
  auto answer = std::make_shared<std::optional<QString>>();
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(save, &QPushButton::clicked, dialog, [dialog, field, answer] {
    const QString name = field->text().trimmed();
    // An empty or blank name keeps the dialog open.
    if (name.isEmpty()) return;
    *answer = name;
    dialog->accept();
  });
  // Finished follows accept, reject and closing the window alike, so the promise always gets a
  // result.
  QObject::connect(dialog, &QDialog::finished, dialog, [promise, answer] {
    promise->addResult(*answer);
    promise->finish();
  });
  // open() returns at once; the caller waits on the future, not on an event loop here.
  dialog->open();
  field->setFocus();
  return promise->future();
}

QFuture<bool> SavedProjectsPage::confirmDelete(QWidget* parent, int count) {
  auto promise = promises::make<bool>();
  auto* dialog = new QDialog(parent);
  QVBoxLayout* column = dialogColumn(dialog, savedprojects::deleteQuestion(count));
  column->addWidget(parts::text(QStringLiteral("This cannot be undone. Media used only by these drafts will also be "
                                               "removed. Other drafts, profile images and exported videos will be kept."),
                                look::Role::Body, dialog));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = parts::button({}, QStringLiteral("Cancel"), look::Role::TextButton, dialog);
  auto* remove = parts::button({}, QStringLiteral("Delete"), look::Role::FilledButton, dialog);
  const look::Scheme& k = look::scheme();
  // The delete button takes the scheme's error colours to mark the action as destructive.
  remove->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;}").arg(k.error.name(), k.onError.name()));
  buttons->addWidget(cancel);
  buttons->addWidget(remove);
  column->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(remove, &QPushButton::clicked, dialog, &QDialog::accept);
  // Only Delete gives true; Cancel or closing the window gives false.
  QObject::connect(dialog, &QDialog::finished, dialog, [promise](int result) {
    promise->addResult(result == QDialog::Accepted);
    promise->finish();
  });
  dialog->open();
  return promise->future();
}

QFuture<std::optional<QString>> SavedProjectsPage::chooseOlder(QWidget* parent, const QList<OlderDraft>& offers) {
  auto promise = promises::make<std::optional<QString>>();
  auto* dialog = new QDialog(parent);
  QVBoxLayout* column = dialogColumn(dialog, QStringLiteral("Older projects on this device"));
  column->addWidget(parts::text(QStringLiteral("These drafts were saved before account separation. Import only your "
                                               "own work. The original stays unchanged."),
                                look::Role::Body, dialog));
  auto answer = std::make_shared<std::optional<QString>>();
  // With nothing to offer, the dialog shows a notice and only Cancel.
  if (offers.isEmpty()) {
    column->addWidget(parts::text(QStringLiteral("No older projects found."), look::Role::Caption, dialog));
  } else {
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(360);
    auto* rows = new QWidget;
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(4);
    for (const OlderDraft& offer : offers) {
      auto* row = new QPushButton(rows);
      row->setAccessibleName(offer.name);
      look::setRole(row, look::Role::TextButton);
      // Rows are not auto-default, so Enter does not pick whichever row has focus.
      row->setAutoDefault(false);
      auto* line = new QHBoxLayout(row);
      line->setContentsMargins(12, 6, 12, 6);
      auto* name = new QLabel(offer.name, row);
      name->setTextFormat(Qt::PlainText);
      line->addWidget(name, 1);
      line->addWidget(icons::label(QStringLiteral("download"), 22, look::scheme().primary, row));
      // The 20 px covers the row's 6 px top and bottom margins with 8 px to spare.
      row->setMinimumHeight(name->sizeHint().height() + 20);
      rowColumn->addWidget(row);
      // Choosing a row stores its path and closes the dialog, which completes the promise through
      // finished.
      QObject::connect(row, &QPushButton::clicked, dialog, [dialog, answer, path = offer.path] {
        *answer = path;
        dialog->accept();
      });
    }
    scroll->setWidget(rows);
    column->addWidget(scroll);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = parts::button({}, QStringLiteral("Cancel"), look::Role::TextButton, dialog);
  // Cancel is not auto-default either, so Enter does not close the dialog by accident.
  cancel->setAutoDefault(false);
  buttons->addWidget(cancel);
  column->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(dialog, &QDialog::finished, dialog, [promise, answer] {
    promise->addResult(*answer);
    promise->finish();
  });
  dialog->open();
  return promise->future();
}

}  // namespace vantrel
