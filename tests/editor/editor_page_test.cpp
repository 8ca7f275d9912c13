#include "app/editor/editor_page.h"
#include "app/editor/editor_workspace.h"
#include "app/editor/preview_images.h"
#include "app/editor/scene_preview.h"
#include "tests/editor/editor_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

namespace vantrel {
namespace {

using test::waitUntil;

// A photo of a plain colour, written where a user would keep one.
QString writePhoto(const QString& folder, const QString& name, QColor color) {
  QImage image(640, 480, QImage::Format_RGB32);
  image.fill(color);
  QDir().mkpath(folder);
  const QString path = folder + "/" + name;
  image.save(path);
  return path;
}

template <class T = QAbstractButton>
T* findByName(QWidget* root, const QString& name) {
  for (T* w : root->findChildren<T*>())
    if (w->accessibleName() == name && w->isVisibleTo(root)) return w;
  return nullptr;
}

// Answers the next modal dialog by pressing the button with this text.
void answerNextDialog(const QString& text) {
  QTimer::singleShot(50, [text] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return answerNextDialog(text);
    for (auto* b : modal->findChildren<QAbstractButton*>())
      if (b->text() == text) return b->click();
  });
}

struct EditorPageFixture : test::EditorFixture {
  QStringList picked;
  std::unique_ptr<EditorPage> page;

  std::unique_ptr<EditorPage> openPage(std::optional<int> theme, QSize size = {1280, 800}) {
    EditorLinks links;
    links.openFiles = [this](QWidget*, const QString&, const QString&, bool) { return picked; };
    links.showMessage = [this](const QString& m) { messages << m; };
    auto p = std::make_unique<EditorPage>(services(), links, std::nullopt, theme);
    p->resize(size);
    p->show();
    EXPECT_TRUE(waitUntil([&] { return p->state().loaded || p->state().loadError; }));
    p->images().waitForAll();
    QCoreApplication::processEvents();
    return p;
  }
};

TEST_F(EditorPageFixture, Screens) {
  page = openPage(102);
  page->grab().save("/tmp/editor_wide.png");
  page->resize(800, 900);
  waitUntil([] { return false; }, 300);
  page->grab().save("/tmp/editor_narrow.png");
  page->state().step = 1;
  page->state().touch();
  waitUntil([] { return false; }, 300);
  page->grab().save("/tmp/editor_text.png");
}

}  // namespace
}  // namespace vantrel
