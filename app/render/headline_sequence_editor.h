#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

namespace vantrel {

struct Scene;

// Whether a rotating-headline card takes an edit: it may not give the text more than four lines and
// more lines than it had.
bool acceptHeadlineCardEdit(const QString& before, const QString& after);

// The "Rotating headlines" panel of a part: the part's headline is message 1, each card one more
// message, with the switch, the time per message and the headline's animation.
class HeadlineSequenceEditor : public QWidget {
  Q_OBJECT
 public:
  // `scene` answers the part being edited, or null once it is gone. `edit` changes that part and then
  // tells the program; false, with nothing changed, when the part is gone. `helpRow` builds the
  // heading row with its explanation. The cards are read once per part: `firstRead` answers whether
  // the part's cards have not been read yet, and counts the read when asked to; after a first read the
  // blank ones stored are cards of the panel's own and stay. Unset: every read is a first read.
  using Edit = std::function<bool(const std::function<void(Scene&)>& change)>;
  using HelpRow = std::function<QWidget*(const QString& title, const QString& body, QWidget* parent)>;
  HeadlineSequenceEditor(std::function<const Scene*()> scene, Edit edit, HelpRow helpRow,
                         std::function<bool(bool count)> firstRead = {}, QWidget* parent = nullptr);

  // Shows the part's headline in the read-only first message.
  void refreshHeadline();
  bool isOpen() const;
  // Closing moves the focus from a card to the panel's header, so it never stays in a hidden input.
  void setOpen(bool open);
  // Shows the part's values in the existing inputs; false, leaving everything as it was, when the
  // part has another number of cards (the panel must then be made again).
  bool refill();

 private:
  struct Card {
    QPlainTextEdit* input;
    std::shared_ptr<QString> accepted;  // the text before the edit being checked
  };
  void buildCards();
  // Stores the cards' texts, after `also`, in one edit.
  void save(const std::function<void(Scene&)>& also = {});
  void addCard(const QString& text);
  void showChoices(const Scene& scene);

  // The cards a panel shows of the part being edited: blank ones dropped on a first read.
  static QStringList shownCards(const Scene& scene, bool firstRead);
  bool firstRead(bool count) const { return !firstRead_ || firstRead_(count); }

  std::function<const Scene*()> scene_;
  std::function<bool(bool count)> firstRead_;
  Edit edit_;
  QWidget* body_ = nullptr;
  QCheckBox* rotate_ = nullptr;
  QLabel* firstMessage_ = nullptr;
  QVBoxLayout* cardsLayout_ = nullptr;
  QComboBox* interval_ = nullptr;
  QComboBox* animation_ = nullptr;
  QToolButton* header_ = nullptr;
  std::vector<Card> cards_;
};

}  // namespace vantrel
