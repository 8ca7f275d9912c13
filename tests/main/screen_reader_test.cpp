// What a screen reader and a keyboard meet on the program's screens, through the real root: every
// control it reaches is named in words and announced as what it acts as, every drop-down by its
// label, and the arrows move through the side menu's entries.
#include "app/main.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <optional>

#include "app/core/promises.h"
#include "app/editor/editor_page.h"
#include "app/media/video_edit_page.h"
#include "app/render/live_project_preview_page.h"
#include "app/shell/theme_gallery_page.h"
#include "app/ui/navigator.h"
#include "tests/main/journey_helpers.h"
#include "tests/support/parts.h"
#include "tests/support/ui_driver.h"

namespace vantrel::test {
namespace {

// What a reader meets that it should not: an icon's ligature for a name, something that can take
// the focus without a name or announced as a mere pane ("filler") instead of the control it is, or
// a drop-down named by its choice instead of its label.
QStringList faultsHeard(QWidget* root) {
  static const QRegularExpression ligature(QStringLiteral("^[a-z][a-z0-9]*(_[a-z0-9]+)*$"));
  QStringList faults;
  std::function<void(QAccessibleInterface*, const QString&)> walk = [&](QAccessibleInterface* node, const QString& path) {
    if (!node || node->state().invisible) return;
    const QString name = node->text(QAccessible::Name);
    QString where = path;
    if (QObject* object = node->object()) where += QStringLiteral("/") + QString::fromLatin1(object->metaObject()->className());
    if (ligature.match(name).hasMatch()) faults << where + QStringLiteral(" is named by a ligature: ") + name;
    auto* widget = qobject_cast<QWidget*>(node->object());
    // A scroll area's viewport shares its area's focus; it is heard as the area, which is walked too.
    const bool proxied = widget && widget->focusProxy();
    const bool focusable = !proxied && (node->state().focusable || node->state().focused);
    if (focusable && name.trimmed().isEmpty()) faults << where + QStringLiteral(" is focusable without a name");
    const bool tabStop = widget && (widget->focusPolicy() & Qt::TabFocus);
    const QAccessible::Role role = node->role();
    if (tabStop && (role == QAccessible::Client || role == QAccessible::Pane || role == QAccessible::NoRole))
      faults << where + QStringLiteral(" named \"") + name + QStringLiteral("\" is announced as a pane");
    if (role == QAccessible::ComboBox && name == node->text(QAccessible::Value))
      faults << where + QStringLiteral(" is a drop-down named by its choice: ") + name;
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), where);
  };
  walk(QAccessible::queryAccessibleInterface(root), QString());
  return faults;
}

QString nameOf(QWidget* widget) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
  return node ? node->text(QAccessible::Name) : QString();
}

// The faults of every window shown: the program's and the sheets and dialogs open over it.
QStringList faultsOnScreen() {
  QStringList faults;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) faults += faultsHeard(window);
  return faults;
}

// The real root in a 1280 × 800 window, a file dialog that gives what `picked` holds, and a draft
// with a photo and the project's media in place.
struct Program {
  QStringList picked;
  QWidget content;
  Root root{&content, services()};
  UiDriver ui{&content, {1280, 800}};
  Navigator& nav = root.navigator();

  Root::Services services() {
    Root::Services s;
    s.openFiles = [this](QWidget*, const FileRequest&) { return promises::ready<QStringList>(picked); };
    return s;
  }
  // What the walk heard where it ran before the test's own (inside a dialog's loop).
  std::optional<QStringList> heard;
  void walkWhenShown() {
    auto* poll = new QTimer(&content);
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      poll->deleteLater();
      // Only a dialog that blocks the loop needs it: one that does not is walked by the test.
      if (QThread::currentThread()->loopLevel() == 0) return;
      heard = faultsOnScreen();
      dialog->reject();
    });
    poll->start(10);
  }
  bool home() { return ui.waitFor([&] { return ui.find("Themes") != nullptr; }); }
  bool menu() {
    if (!home()) return false;
    ui.click("Open menu");
    return ui.waitFor([&] { return ui.find("My Projects") != nullptr; });
  }
  // Opens a page from the home, by the control of that name; true once it is on top and settled.
  bool page(const QString& control) {
    if (!home()) return false;
    ui.click(control);
    if (!ui.waitFor([&] { return nav.depth() == 2; })) return false;
    ui.settle();
    return true;
  }
  EditorPage* editor(int step = 0) {
    if (!home()) return nullptr;
    const QString photo = writePhoto("field.png", QColor(20, 160, 90), {640, 360});
    Project::Args args;
    args.name = "Morning bulletin";
    args.scenes = {partWith(102, {photoClip(photo, 3)})};
    EditorPage* page = openDraft(root, Project(args));
    if (!page) return nullptr;
    const QString stepName = QStringList{"1. Photos / video", "2. Text", "3. Audio", "4. Branding"}[step];
    if (!ui.waitFor([&] { return ui.find(stepName) != nullptr; })) return nullptr;
    ui.click(stepName);
    ui.settle();
    return page;
  }
  // Presses the editor's buttons whose names start with `controls`, one after another, and waits for
  // the sheet or dialog the last opens. A dialog that runs its own loop is walked from inside it, and
  // closed.
  bool sheet(int step, const QStringList& controls) {
    EditorPage* page = editor(step);
    if (!page) return false;
    for (const QString& control : controls) {
      QAbstractButton* button = nullptr;
      ui.waitFor([&] {
        for (auto* b : page->findChildren<QAbstractButton*>())
          if (b->isVisible() && b->isEnabled() && nameOf(b).startsWith(control)) button = b;
        return button != nullptr;
      }, 5000);
      if (!button) {
        QStringList names;
        for (auto* b : page->findChildren<QAbstractButton*>()) names << nameOf(b) + (b->isVisible() ? "" : "(hidden)");
        ADD_FAILURE() << "no " << control.toStdString() << " among " << names.join(" | ").toStdString();
        return false;
      }
      if (control == controls.back()) walkWhenShown();
      ui.click(button);
      ui.settle();
    }
    const bool shown =
        heard || ui.waitFor([] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr; });
    ui.settle();
    return shown;
  }
};

struct Screen {
  const char* name;
  // Goes to the screen as a user would; false when it never showed.
  std::function<bool(Program&)> reach;
};

const Screen screens[] = {
    {"home", [](Program& p) { return p.home(); }},
    {"the menu", [](Program& p) { return p.menu(); }},
    {"accounts and settings",
     [](Program& p) {
       if (!p.menu()) return false;
       p.ui.click("Accounts & Settings");
       return p.ui.waitFor([&] { return p.nav.depth() == 2; });
     }},
    {"themes page", [](Program& p) { return p.page("Themes"); }},
    {"help sheet",
     [](Program& p) {
       if (!p.home()) return false;
       p.ui.click("Help");
       return p.ui.waitFor([] { return QApplication::activeModalWidget() != nullptr; });
     }},
    {"profile page", [](Program& p) { return p.page("Profile"); }},
    {"editor, media", [](Program& p) { return p.editor(0) != nullptr; }},
    {"editor, text", [](Program& p) { return p.editor(1) != nullptr; }},
    {"editor, audio", [](Program& p) { return p.editor(2) != nullptr; }},
    {"editor, branding", [](Program& p) { return p.editor(3) != nullptr; }},
    {"theme chooser", [](Program& p) { return p.sheet(0, {"Change design"}); }},
    {"backdrop sheet", [](Program& p) { return p.sheet(0, {"Fit, crop", "Background · "}); }},
    {"copy in another size", [](Program& p) { return p.sheet(0, {"Create a copy in another size"}); }},
    {"text options", [](Program& p) { return p.sheet(1, {"Headline text options"}); }},
    {"option help", [](Program& p) { return p.sheet(3, {"About Saved defaults"}); }},
    {"trim page",
     [](Program& p) {
       const QString video = paths::documents() + "/Pictures/Street Market.mp4";
       if (!writeVideo(video, 3, {320, 180}, false).isEmpty() || !p.editor(0)) return false;
       p.picked = {video};
       p.ui.click("Add media");
       VideoEditPage* trim = nullptr;
       if (!p.ui.waitFor([&] { return (trim = qobject_cast<VideoEditPage*>(p.nav.top())) && trim->isReady(); }))
         return false;
       p.ui.settle();
       return true;
     }},
};

void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

class ScreenWalk : public ::testing::TestWithParam<Screen> {};

TEST_P(ScreenWalk, EveryControlIsHeardInWordsAndEveryDropDownByItsLabel) {
  Program program;
  ASSERT_TRUE(GetParam().reach(program));
  const QStringList faults = program.heard.value_or(faultsOnScreen());
  EXPECT_EQ(faults, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenWalk, ::testing::ValuesIn(screens), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// The live preview is heard as a page by its name.
TEST(ScreenReader, TheLivePreviewIsAPageHeardByName) {
  Program program;
  ASSERT_TRUE(program.editor());
  program.ui.click("Preview");
  LiveProjectPreview* live = nullptr;
  ASSERT_TRUE(program.ui.waitFor([&] { return (live = qobject_cast<LiveProjectPreview*>(program.nav.top())) != nullptr; }));
  program.ui.settle();
  QAccessibleInterface* page = QAccessible::queryAccessibleInterface(live);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->role(), QAccessible::Pane);
  EXPECT_EQ(page->text(QAccessible::Name), QStringLiteral("Live preview"));
  EXPECT_EQ(faultsOnScreen(), QStringList());
}

// Tab into the open menu, then Down twice: the third entry has the focus, and the home behind the
// menu has not moved.
TEST(ScreenReader, TheArrowsMoveThroughTheMenusEntries) {
  ActiveHome active;
  ASSERT_TRUE(active.open());
  UiDriver& ui = active.ui;
  QWindow* window = active.window;
  ThemeGallery* home = active.home;
  QScrollBar* bar = active.bar;
  ui.click("Open menu");
  QPointer<QWidget> drawer;
  ASSERT_TRUE(ui.waitFor([&] { return (drawer = home->findChild<QWidget*>("drawer")) && drawer->isVisible(); }));
  const auto focused = [&] {
    QWidget* focus = QApplication::focusWidget();
    return focus && drawer->isAncestorOf(focus) ? focus->accessibleName() : QString();
  };
  for (int tabs = 0; focused() != "Home" && tabs < 5; ++tabs) QTest::keyClick(window, Qt::Key_Tab);
  ASSERT_EQ(focused(), "Home");
  const int scrolled = bar->value();
  QTest::keyClick(window, Qt::Key_Down);
  QTest::keyClick(window, Qt::Key_Down);
  EXPECT_EQ(focused(), "My Projects");
  QTest::keyClick(window, Qt::Key_Up);
  EXPECT_EQ(focused(), "My Account");
  EXPECT_EQ(bar->value(), scrolled);

  // Enter chooses the entry, as a click does: the menu closes and its page opens.
  QTest::keyClick(window, Qt::Key_Down);
  QTest::keyClick(window, Qt::Key_Return);
  ASSERT_TRUE(ui.waitFor([&] { return active.root.navigator().depth() == 2; }));
  EXPECT_TRUE(ui.waitFor([&] { return !drawer || !drawer->isVisible(); }));
}

}  // namespace
}  // namespace vantrel::test
