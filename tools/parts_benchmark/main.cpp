// Opens the editor on a saved project of many parts (each with a photo of its own) and times, on the
// UI thread: the page to its first painted screen, opening "Video parts" to the painted strip,
// selecting another part (the step panel is rebuilt with its strip) and an edit that keeps the strip;
// then scrolls the strip to its end and times every frame. Each figure is the median over the
// rounds of wall time and the UI thread's own processor time; cards built counts the part cards that
// exist when the strip first paints.
//
//   taskset -c N vantrel_parts_benchmark [PARTS] [ROUNDS]
#include "app/core/paths.h"
#include "app/editor/editor_page.h"
#include "app/editor/preview_images.h"
#include "app/render/scene_thumbnail.h"
#include "app/ui/look.h"
#include "app/ui/navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <vector>

#include "tools/bench_timing.h"

#include "tools/bench_pictures.h"
#include "tools/tool_help.h"

namespace {

using namespace vantrel;
using bench::percentile;
using bench::settle;
using bench::threadMs;

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Figure {
  std::vector<double> wall, cpu;
  template <class F>
  void time(F&& run) {
    const auto start = std::chrono::steady_clock::now();
    const double c = threadMs();
    run();
    wall.push_back(since(start));
    cpu.push_back(threadMs() - c);
  }
  void print(const char* what) const {
    std::printf("  %-44s wall median %7.2f ms (worst %7.2f), UI-thread CPU median %7.2f ms (worst %7.2f)\n", what,
                percentile(wall, 0.5), percentile(wall, 1.0), percentile(cpu, 0.5), percentile(cpu, 1.0));
  }
};

QString writePhoto(const QString& folder, int index) {
  const QImage image = bench::gradientPicture(QSize(640, 360), QColor::fromHsv((index * 37) % 360, 160, 220),
                                              QColor::fromHsv((index * 37 + 120) % 360, 200, 90));
  const QString path = folder + QStringLiteral("/part-%1.jpg").arg(index, 3, 10, QLatin1Char('0'));
  image.save(path, "JPG", 90);
  return path;
}

QAbstractButton* buttonNamed(QWidget* root, const QString& name) {
  for (auto* b : root->findChildren<QAbstractButton*>())
    if (b->accessibleName() == name && b->isVisible()) return b;
  return nullptr;
}

// The scroll area that holds the part cards: the nearest around the first card.
QScrollArea* stripOf(QWidget* root) {
  QWidget* card = buttonNamed(root, QStringLiteral("Part 1"));
  for (QWidget* w = card ? card->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(w)) return area;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (vantrel::tools::askedForHelp(argc, argv, "usage: vantrel_parts_benchmark [PARTS] [ROUNDS]\n  Times the editor on a project of PARTS parts (84 by default): first screen, the parts strip,\n  selecting and editing, over ROUNDS rounds (5).\n")) return 0;
  const int count = argc > 1 ? std::max(2, atoi(argv[1])) : 84;
  const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home(QDir::tempPath() + "/vantrel-bench-XXXXXX");
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
  QDir().mkpath(home.path() + "/Documents/Pictures");
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Corvail");
  QCoreApplication::setApplicationName("Vantrel");
  look::apply(app);

  EditorServices services;
  services.documents = paths::documents();
  services.accountKey = [] { return QStringLiteral("guest"); };

  // The project, saved as the guest's draft.
  {
    EditorState state(services, std::nullopt, 102);
    state.start();
    while (!state.loaded) settle(5);
    const Scene first = state.scene();
    for (int i = 0; i < count; ++i) {
      Scene part = first.duplicate();
      const QString photo = writePhoto(paths::documents() + QStringLiteral("/Pictures"), i);
      part.clips = {Clip{.path = photo, .name = QFileInfo(photo).fileName(), .seconds = 4}};
      part.previewPath = photo;
      part.headline = QStringLiteral("Headline of part %1").arg(i + 1);
      // The first part is replaced by the ones made from it.
      if (i == 0)
        state.edit(0, [&](Scene& s) { s = std::move(part); });
      else
        state.addPart(std::move(part));
    }
    state.selectPart(0);
    auto saved = state.persist();
    while (!saved.isFinished()) settle(5);
  }
  std::printf("%d parts, %d rounds, editor window 1280 x 860\n", count, rounds);

  Figure opening, parts, selecting, editing, scrolling;
  std::vector<double> built;
  for (int round = 0; round < rounds; ++round) {
    QWidget window;
    auto* navigator = new Navigator(&window);
    window.resize(1280, 860);
    navigator->resize(window.size());
    window.show();
    navigator->setHome(new QWidget);
    settle(50);
    EditorPage* page = nullptr;
    opening.time([&] {
      page = new EditorPage(services, {}, std::nullopt, std::nullopt);
      navigator->push(page);
      while (!page->state().loaded) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      QCoreApplication::processEvents();
      window.grab();
    });
    settle(300);
    page->images().waitForAll();
    settle(100);

    QAbstractButton* header = buttonNamed(page, QStringLiteral("Video parts · %1").arg(count));
    if (!header) {
      std::fprintf(stderr, "no \"Video parts\" section\n");
      return 1;
    }
    parts.time([&] {
      header->click();
      QCoreApplication::processEvents();
      window.grab();
    });
    built.push_back(double(page->findChildren<SceneThumbnail*>().size()));
    settle(300);

    // Select parts 2 and 1 by turns: the panel is built again around the new active part.
    for (int i = 0; i < 6; ++i) {
      QAbstractButton* card = buttonNamed(page, QStringLiteral("Part %1").arg(i % 2 ? 1 : 2));
      if (!card) {
        std::fprintf(stderr, "no part card\n");
        return 1;
      }
      selecting.time([&] {
        card->click();
        QCoreApplication::processEvents();
        window.grab();
      });
      settle(150);
    }

    // An edit of the active part that keeps the strip: its card follows.
    EditorState& state = page->state();
    for (int i = 0; i < 10; ++i) {
      editing.time([&] {
        state.edit(state.activeScene(), [i](Scene& s) { s.headline = QStringLiteral("Edited headline %1").arg(i); });
        QCoreApplication::processEvents();
        window.grab();
      });
      settle(30);
    }

    // The strip from start to end in wheel-sized steps, each to a repainted strip.
    if (QScrollArea* strip = stripOf(page); !strip) {
      std::fprintf(stderr, "no strip to scroll\n");
      return 1;
    } else {
      QScrollBar* bar = strip->horizontalScrollBar();
      bar->setValue(0);
      QCoreApplication::processEvents();
      if (bar->maximum() <= 0) {
        std::fprintf(stderr, "the strip does not scroll\n");
        return 1;
      }
      while (bar->value() < bar->maximum()) {
        scrolling.time([&] {
          bar->setValue(bar->value() + 120);
          strip->viewport()->repaint();
        });
        QCoreApplication::processEvents();
      }
    }
    navigator->close(page);
    settle(200);
  }
  opening.print("opening the editor to its first paint");
  parts.print("opening \"Video parts\" to the painted strip");
  std::printf("  part cards built at the strip's first paint: %.0f of %d\n", percentile(built, 0.5), count);
  selecting.print("selecting a part to the painted panel");
  editing.print("a headline edit with the strip open");
  scrolling.print("a strip scroll step to its repaint");
  settle(500);  // the last saves land before the folder goes
  return 0;
}
