/*
 * Builds the rotating-headline panel: a collapsible header, a rotation switch, a read-only copy of
 * the headline as message 1, one card per extra message, and choices for interval and animation.
 * Every user change goes through save, which writes all card texts as one JSON array into the
 * scene's "headlineCards" content, together with any extra change, in a single edit. refill shows
 * the scene in the existing widgets when the card count matches, with signals blocked so that
 * showing values stores nothing. The firstRead callback decides whether blank stored cards are
 * left out of the display.
 */
#include "app/render/headline_sequence_editor.h"

#include "app/core/json_values.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"

#include "app/model/project.h"
#include "app/render/render_sentences.h"
#include "app/render/text_animation_option.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {

namespace {
// Counts newlines plus one, so an empty text counts as one line.
int lineCount(const QString& text) { return int(text.count(QLatin1Char('\n'))) + 1; }
}  // namespace

bool acceptHeadlineCardEdit(const QString& before, const QString& after) {
  const int lines = lineCount(after);
  // Refuses an edit only when it both exceeds four lines and adds lines: going from 6 to 5 lines
  // is accepted, while going from 4 to 5 is refused.
  return !(lines > 4 && lines > lineCount(before));
}

HeadlineSequenceEditor::HeadlineSequenceEditor(std::function<const Scene*()> scene, Edit edit,
                                               HelpRow helpRow, std::function<bool(bool count)> firstRead, QWidget* parent)
    : QWidget(parent), scene_(std::move(scene)), firstRead_(std::move(firstRead)), edit_(std::move(edit)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* header = new QToolButton(this);
  header_ = header;
  header->setText(QString(render_sentences::kRotatingHeadlines));
  header->setAccessibleName(header->text());
  header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  header->setIcon(icons::icon(QStringLiteral("view_carousel")));
  header->setCheckable(true);
  header->setAutoRaise(true);
  header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  outer->addWidget(header);
  body_ = new QWidget(this);
  body_->setVisible(false);
  outer->addWidget(body_);
  // The body starts hidden; the checkable header shows and hides it through this connection, so
  // setOpen only has to check the header.
  connect(header, &QToolButton::toggled, body_, &QWidget::setVisible);

  auto* layout = new QVBoxLayout(body_);
  layout->setContentsMargins(0, 0, 0, 0);
  if (helpRow)
    layout->addWidget(helpRow(QString(render_sentences::kRotatingHeadlines),
                              QStringLiteral("The headline above is message 1. Add a card for each additional message "
                                             "with up to four lines. Blank cards are skipped. Timing and animation apply "
                                             "to each message in preview and export."),
                              body_));
  rotate_ = new QCheckBox(QStringLiteral("Show one after another"), body_);
  layout->addWidget(rotate_);
  connect(rotate_, &QCheckBox::toggled, this, [this](bool on) {
    // The switch is stored as the string "true" or "false" in the scene content.
    save([on](Scene& s) {
      s.content.set(QStringLiteral("rotateHeadlines"), on ? QStringLiteral("true") : QStringLiteral("false"));
    });
  });

  auto* first = new QFrame(body_);
  look::setRole(first, look::Role::Card);
  auto* firstLayout = new QVBoxLayout(first);
  auto* firstTitle = new QLabel(QStringLiteral("Message 1 · Headline above"), first);
  firstTitle->setTextFormat(Qt::PlainText);
  firstLayout->addWidget(firstTitle);
  firstMessage_ = new QLabel(first);
  firstMessage_->setTextFormat(Qt::PlainText);
  firstMessage_->setWordWrap(true);
  firstLayout->addWidget(firstMessage_);
  layout->addWidget(first);

  auto* cards = new QWidget(body_);
  cardsLayout_ = new QVBoxLayout(cards);
  cardsLayout_->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(cards);

  auto* add = new QPushButton(QStringLiteral("Add message"), body_);
  look::setRole(add, look::Role::OutlinedButton);
  layout->addWidget(add);
  connect(add, &QPushButton::clicked, this, [this] {
    if (!scene_()) return;
    // A new card is blank. Adding one also switches rotation on, with the checkbox's signal
    // blocked so its toggled handler does not save on its own; the card texts and the switch go
    // into one edit.
    addCard(QString());
    {
      const QSignalBlocker blocker(rotate_);
      rotate_->setChecked(true);
    }
    save([](Scene& s) { s.content.set(QStringLiteral("rotateHeadlines"), QStringLiteral("true")); });
    // addCard appended the new card at the back, so focus goes to it.
    if (!cards_.empty()) cards_.back().input->setFocus();
  });

  auto* choices = new QHBoxLayout;
  auto* timeBox = new QVBoxLayout;
  timeBox->addWidget(new QLabel(QString(render_sentences::kTimePerMessage), body_));
  interval_ = new QComboBox(body_);
  interval_->setAccessibleName(QString(render_sentences::kTimePerMessage));
  interval_->addItem(QStringLiteral("3 seconds"), QStringLiteral("3"));
  interval_->addItem(QStringLiteral("4 seconds"), QStringLiteral("4"));
  timeBox->addWidget(interval_);
  auto* animationBox = new QVBoxLayout;
  animationBox->addWidget(new QLabel(QString(render_sentences::kAnimation), body_));
  animation_ = new AnimationChooser(body_);
  animation_->setAccessibleName(QString(render_sentences::kAnimation));
  animationBox->addWidget(animation_);
  choices->addLayout(timeBox);
  choices->addLayout(animationBox);
  layout->addLayout(choices);

  // The interval and animation handlers are connected only after the initial values are shown, and
  // showChoices blocks signals as well, so showing them here stores nothing.
  if (const Scene* s = scene_()) showChoices(*s);
  connect(interval_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i < 0) return;
    // The stored value is the item's data, "3" or "4", read at the time of the change.
    save([value = interval_->itemData(i).toString()](Scene& s) {
      s.content.set(QStringLiteral("headlineInterval"), value);
    });
  });
  connect(animation_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i < 0) return;
    // The combo index is used as an index into TextSettings::animations(), the same list that
    // showChoices searches when it sets the index back.
    save([i](Scene& s) { s.textStyle(QStringLiteral("headline")).animation = TextSettings::animations().value(i); });
  });
  buildCards();
  refreshHeadline();
}

void HeadlineSequenceEditor::showChoices(const Scene& s) {
  // All three inputs are blocked so that showing stored values does not trigger saves.
  const QSignalBlocker b1(rotate_), b2(interval_), b3(animation_);
  rotate_->setChecked(s.content.value(QStringLiteral("rotateHeadlines")) == QLatin1String("true"));
  // Any interval other than 4 shows the first item, 3 seconds.
  interval_->setCurrentIndex(s.headlineInterval() == 4 ? 1 : 0);
  // Reads the stored style, or the theme's default, without storing it before a choice is made.
  const TextSettings* stored = s.textSettings.find(QStringLiteral("headline"));
  const QString current = stored ? stored->animation : s.defaultTextSettings(QStringLiteral("headline")).animation;
  // A name that is not in the list makes indexOf return -1, which falls back to the first choice.
  animation_->setCurrentIndex(std::max<qsizetype>(0, TextSettings::animations().indexOf(current)));
}

// The panel counts as open when the body is shown, or when the body is not explicitly hidden even
// though the panel itself is not yet on screen.
bool HeadlineSequenceEditor::isOpen() const { return body_->isVisible() || !body_->isHidden(); }

void HeadlineSequenceEditor::setOpen(bool open) {
  if (!open && body_->isAncestorOf(window()->focusWidget())) header_->setFocus(Qt::OtherFocusReason);
  // Checking the header emits toggled, which shows or hides the body through the connection made
  // in the constructor.
  header_->setChecked(open);
}

QStringList HeadlineSequenceEditor::shownCards(const Scene& s, bool firstRead) {
  QStringList texts = s.additionalHeadlineCards();
  // Read for the first time, blank messages stay stored but get no card.
  if (firstRead) texts.removeIf([](const QString& text) { return text.trimmed().isEmpty(); });
  return texts;
}

bool HeadlineSequenceEditor::refill() {
  const Scene* s = scene_();
  if (!s) return false;
  // Asks without counting first, so a refill that fails on a count mismatch leaves the first read
  // to the panel that is rebuilt.
  const bool first = firstRead(false);
  const QStringList texts = shownCards(*s, first);
  if (texts.size() != qsizetype(cards_.size())) return false;
  // The read is counted only once it is certain that the existing cards will show it.
  if (first) firstRead(true);
  showChoices(*s);
  for (size_t i = 0; i < cards_.size(); ++i) {
    const Card& card = cards_[i];
    *card.accepted = texts[qsizetype(i)];
    // Unchanged cards keep their cursor. A changed card is rewritten with signals blocked, so no
    // save follows, and its cursor moves to the end.
    if (card.input->toPlainText() == *card.accepted) continue;
    const QSignalBlocker blocker(card.input);
    card.input->setPlainText(*card.accepted);
    card.input->moveCursor(QTextCursor::End);
  }
  refreshHeadline();
  return true;
}

void HeadlineSequenceEditor::refreshHeadline() {
  const Scene* s = scene_();
  if (!s) return;
  QStringList lines = s->headline.split(QLatin1Char('\n'));
  // At most four lines are shown: a six-line headline shows lines one to four, with an ellipsis
  // appended to the fourth.
  if (lines.size() > 4) {
    lines = lines.mid(0, 4);
    lines.back() += QStringLiteral("…");
  }
  firstMessage_->setText(lines.join(QLatin1Char('\n')));
}

void HeadlineSequenceEditor::buildCards() {
  const Scene* s = scene_();
  if (!s) return;
  // The first read is counted here, so blank stored cards are dropped only in the first panel
  // built for a part.
  for (const QString& text : shownCards(*s, firstRead(true))) addCard(text);
}

void HeadlineSequenceEditor::addCard(const QString& text) {
  auto* card = new QFrame(this);
  look::setRole(card, look::Role::Card);
  auto* v = new QVBoxLayout(card);
  auto* top = new QHBoxLayout;
  auto* title = new QLabel(card);
  top->addWidget(title, 1);
  auto* remove = new QToolButton(card);
  remove->setText(QStringLiteral("✕"));
  remove->setAutoRaise(true);
  top->addWidget(remove);
  v->addLayout(top);
  auto* input = new QPlainTextEdit(card);
  input->setPlaceholderText(QStringLiteral("Type or paste this message"));
  input->setPlainText(text);
  input->setTabChangesFocus(true);
  // The input is sized for four lines plus margin.
  input->setFixedHeight(input->fontMetrics().lineSpacing() * 4 + 16);
  v->addWidget(input);
  auto* hint = new QLabel(QStringLiteral("Up to 4 lines · blank messages are skipped"), card);
  v->addWidget(hint);
  cardsLayout_->addWidget(card);
  // The last accepted text is shared between the card record and its textChanged handler, so
  // refill can change what the handler reverts to.
  auto previous = std::make_shared<QString>(text);
  cards_.push_back({input, previous});

  connect(input, &QPlainTextEdit::textChanged, this, [this, input, previous] {
    const QString now = input->toPlainText();
    // A refused edit restores the previous text with signals blocked and puts the cursor back
    // where it was, capped at the restored text's length. The scene is not touched.
    if (!acceptHeadlineCardEdit(*previous, now)) {
      const QSignalBlocker blocker(input);
      const int position = std::min(int(previous->size()), input->textCursor().position());
      input->setPlainText(*previous);
      QTextCursor cursor = input->textCursor();
      cursor.setPosition(std::min(position, int(previous->size())));
      input->setTextCursor(cursor);
      return;
    }
    *previous = now;
    save();
  });
  connect(remove, &QToolButton::clicked, this, [this, card, input] {
    // The card is looked up by its input, because removing earlier cards shifts its index.
    const auto it = std::find_if(cards_.begin(), cards_.end(), [input](const Card& c) { return c.input == input; });
    if (it == cards_.end()) return;
    cards_.erase(it);
    card->hide();
    // The card is hidden at once and deleted later, because the click being handled came from the
    // button inside this card.
    card->deleteLater();
    save();
  });
  // Numbers follow the card's place.
  auto renumber = [this] {
    for (size_t i = 0; i < cards_.size(); ++i) {
      auto* frame = cards_[i].input->parentWidget();
      const int n = int(i) + 2;
      if (auto* label = frame->findChild<QLabel*>()) label->setText(QString(render_sentences::kMessageNumber).arg(n));
      if (auto* button = frame->findChild<QToolButton*>()) {
        button->setToolTip(QStringLiteral("Remove message %1").arg(n));
        button->setAccessibleName(button->toolTip());
      }
      cards_[i].input->setAccessibleName(QString(render_sentences::kMessageNumber).arg(n));
    }
  };
  // Runs once after adding, so every card gets its number. Connected to remove second, it runs
  // after the erase done in the first remove handler.
  renumber();
  connect(remove, &QToolButton::clicked, this, renumber);
}

void HeadlineSequenceEditor::save(const std::function<void(Scene&)>& also) {
  Json texts = Json::array();
  // Every card's current text is stored in card order, blank ones included.
  for (const Card& card : cards_) texts.push_back(card.input->toPlainText().toStdString());
  const QString stored = QString::fromStdString(texts.dump());
  // Without an edit function nothing is stored and message 1 is not refreshed.
  const bool edited = edit_ && edit_([&](Scene& s) {
    if (also) also(s);
    s.content.set(QStringLiteral("headlineCards"), stored);
  });
  // Message 1 is refreshed only when the edit went through.
  if (edited) refreshHeadline();
}

}  // namespace vantrel
