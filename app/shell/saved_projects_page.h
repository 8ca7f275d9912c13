#pragma once

#include "app/shell/saved_projects_state.h"

#include <QFuture>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace vantrel {

class AppBar;
class ClipPictures;
class MessageBar;
class SavedDraftCard;

struct SavedProjectsServices {
  QString documents;   // the Documents folder
  QString accountKey;  // the signed-in account's key when the page opens
  MessageBar* messages = nullptr;
  ClipPictures* pictures = nullptr;
  // Opens the editor on a draft folder; called after the page closed itself.
  std::function<void(const QString& folder)> onOpen;
};

// Every draft of the account's workspace as cards, newest first with the current draft on top: open
// one, rename, duplicate or delete it, select several or a whole month to delete, and import drafts
// saved on this computer before accounts were separated.
class SavedProjectsPage : public QWidget {
  Q_OBJECT

 public:
  explicit SavedProjectsPage(SavedProjectsServices services, QWidget* parent = nullptr);

  SavedProjectsState& state() { return *state_; }
  const SavedProjectsServices& services() const { return services_; }

  // The dialogs the page asks through; each answers when it closes.
  static QFuture<std::optional<QString>> askProjectName(QWidget* parent, const QString& current);
  static QFuture<bool> confirmDelete(QWidget* parent, int count);
  static QFuture<std::optional<QString>> chooseOlder(QWidget* parent, const QList<OlderDraft>& offers);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Card {
    QString path;
    QString monthKey;
    SavedDraftCard* card = nullptr;
  };

  // The page's parts, in the order it shows them (and Tab reaches them).
  void makeState();
  AppBar* buildAppBar();
  QWidget* buildPlaceholder(const std::function<QFuture<void>()>& reload);
  QWidget* buildListing(const std::function<QFuture<void>()>& reload);
  QWidget* buildListHead();
  void connectActions();
  void prepareFacesOnScroll();
  void refresh();
  void rebuildCards();
  void rebuildMonths();
  Card makeCard(const DraftEntry& entry, QWidget* parent);
  void activate(const QString& path);
  void prepareAhead();

  SavedProjectsServices services_;
  SavedProjectsState* state_;
  AppBar* bar_;
  QToolButton* import_;
  QPushButton* select_;
  QStackedWidget* body_;
  QWidget* placeholder_;
  QWidget* loading_;
  QLabel* notice_;
  QWidget* listPage_;
  QProgressBar* busy_;
  QComboBox* months_;
  QPushButton* selectAll_;
  QPushButton* deleteSelected_;
  QLabel* count_;
  QPushButton* deleteMonth_;
  QScrollArea* scroll_;
  QVBoxLayout* cardColumn_;
  std::vector<Card> cards_;
  std::uint64_t shownEntries_ = ~std::uint64_t(0);
  QStringList shownMonths_;
  QTimer* prepare_ = nullptr;
  int lastScroll_ = 0;
  bool scrollingUp_ = false;
};

}  // namespace vantrel
