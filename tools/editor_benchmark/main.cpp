// Times the editor's interactive paths on a busy 1920 × 1080 theme: typing into the headline and
// dragging an element in arrange mode (input event to repainted preview, and the preview's own paint),
// and undos of a 20-part project on the Text step, then on the Photos / video and Branding steps.
// Each figure is the wall time and, beside it, the processor time the UI thread itself spent (the
// rest is waiting for a processor on a loaded machine).
//
//   taskset -c N vantrel_editor_benchmark
#include "app/core/paths.h"
#include "app/editor/editor_page.h"
#include "app/editor/editor_workspace.h"
#include "app/editor/preview_images.h"
#include "app/editor/scene_preview.h"
#include "app/ui/look.h"
#include "tools/bench_timing.h"
#include "tools/tool_help.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace vantrel;

namespace {

// Converts a steady_clock duration to fractional milliseconds.
double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Unlike bench::settle, this spins processEvents in 5 ms slices and flushes deferred deletions on
// each pass, so objects queued with deleteLater are freed during the wait.
void settle(int milliseconds) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Writes a 4000 × 3000 gradient JPEG at quality 90 into the documents folder, replacing any file
// of that name, so the editor has large pictures to decode and scale.
QString photo(const QString& name, QColor a, QColor b) {
  QImage image(4000, 3000, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, 4000, 3000);
  g.setColorAt(0, a);
  g.setColorAt(1, b);
  p.fillRect(image.rect(), g);
  p.end();
  const QString path = paths::documents() + "/" + name;
  image.save(path, "JPG", 90);
  return path;
}

using bench::threadMs;

// Wall and UI-thread processor time of one timed event.
struct Timing {
  // Both clocks start when a Timing is constructed; elapsed returns wall milliseconds and
  // UI-thread CPU milliseconds since then.
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  double cpu = threadMs();
  std::pair<double, double> elapsed() const { return {ms(std::chrono::steady_clock::now() - wall), threadMs() - cpu}; }
};

// Three parallel vectors with one entry per event: wall time to the repainted preview, UI-thread
// CPU, and the preview's own paint time.
struct Figures {
  std::vector<double> event, eventCpu, paint;
  void add(std::pair<double, double> timed, double paintMs) {
    event.push_back(timed.first);
    eventCpu.push_back(timed.second);
    paint.push_back(paintMs);
  }
  void print(const char* what) {
    auto report = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      // Sorts a copy and takes the element at size / 2 and the last one, so for 10 events the
      // median is the sixth smallest; at least one event is needed.
      return std::pair{v[v.size() / 2], v.back()};
    };
    const auto [eventMedian, eventWorst] = report(event);
    const auto [cpuMedian, cpuWorst] = report(eventCpu);
    const auto [paintMedian, paintWorst] = report(paint);
    // The slowest and busiest events are printed counting from 1.
    const size_t slowest = size_t(std::max_element(event.begin(), event.end()) - event.begin());
    const size_t busiest = size_t(std::max_element(eventCpu.begin(), eventCpu.end()) - eventCpu.begin());
    std::fflush(stdout);
    std::printf("%s (%zu events)\n"
                "  event to repainted preview: median %.2f ms, worst %.2f ms (event %zu)\n"
                "  UI-thread CPU per event:    median %.2f ms, worst %.2f ms (event %zu)\n"
                "  preview paint:              median %.2f ms, worst %.2f ms\n",
                what, event.size(), eventMedian, eventWorst, slowest + 1, cpuMedian, cpuWorst, busiest + 1, paintMedian,
                paintWorst);
    // With VANTREL_BENCH_DETAIL set, also lists up to six events with the most UI-thread CPU,
    // highest first.
    if (qEnvironmentVariableIsEmpty("VANTREL_BENCH_DETAIL")) return;
    std::vector<size_t> order(event.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) { return eventCpu[a] > eventCpu[b]; });
    for (size_t i = 0; i < std::min<size_t>(6, order.size()); ++i)
      std::printf("    event %zu: wall %.2f ms, CPU %.2f ms, paint %.2f ms\n", order[i] + 1, event[order[i]],
                  eventCpu[order[i]], paint[order[i]]);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (vantrel::tools::askedForHelp(argc, argv, "usage: vantrel_editor_benchmark\n  Times typing, dragging and undos in the editor on a busy 1920 x 1080 theme.\n")) return 0;
  // A throwaway home removed when home goes out of scope; the variables must be set before
  // QApplication is built so settings and documents land inside it.
  QTemporaryDir home(QDir::tempPath() + "/vantrel-bench-XXXXXX");
  for (const char* sub : {"/.config", "/.local/share", "/.cache", "/Documents", "/runtime"}) QDir().mkpath(home.path() + sub);
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
  qputenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documents").toUtf8());
  qputenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The editor's video slots play through Qt Multimedia, on the backend the program chooses.
  if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  QApplication app(argc, argv);
  // Names set before the editor page reads its settings and paths.
  QCoreApplication::setOrganizationName("Corvail");
  QCoreApplication::setApplicationName("Vantrel");
  look::apply(app);

  EditorServices services;
  services.documents = paths::documents();
  services.accountKey = [] { return QStringLiteral("guest"); };
  EditorPage page(services, {}, std::nullopt, 102);
  page.resize(1920, 1080);
  page.show();
  while (!page.state().loaded) settle(10);

  // A busy part: a large photo, logo, reporter photo and labels, rotating headlines, a long ticker
  // and a watermark.
  EditorState& state = page.state();
  const QString big = photo("street.jpg", QColor(30, 90, 160), QColor(220, 150, 60));
  const QString logo = photo("logo.jpg", QColor(200, 40, 40), QColor(40, 10, 10));
  const QString reporter = photo("reporter.jpg", QColor(90, 90, 90), QColor(240, 220, 200));
  // Step 1 stays selected through the typing, dragging and first undo timings.
  state.setStep(1);
  // All changes go into one edit of the active scene.
  state.edit(state.activeScene(), [&](Scene& s) {
    s.clips.push_back(Clip{.path = big, .name = "street.jpg", .seconds = 4});
    s.previewPath = big;
    s.logoPath = logo;
    s.reporterPath = reporter;
    for (auto [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
             {"showCity", "true"}, {"cityName", "Pune"}, {"showReporter", "true"}, {"reporterName", "A. Reporter"},
             {"newsBadge", "Breaking News"}, {"rotateHeadlines", "true"},
             {"headlineCards", "[\"Second message of the day\",\"Third message with more words\"]"},
             {"watermarkEnabled", "true"}, {"watermarkText", "SAMPLE"}})
      s.content.set(k, v);
    s.ticker = QString::fromUtf8("ताज़ा अपडेट • आपके साथ हर कदम • ").repeated(6);
  });
  // Settling, waiting for every preview image, then settling again means the timings start with
  // pictures decoded rather than still arriving.
  settle(200);
  page.images().waitForAll();
  settle(200);
  ScenePreview* preview = page.workspace()->preview();
  std::printf("preview frame %.0f x %.0f pixels in a 1920 x 1080 window\n", preview->frame().width(), preview->frame().height());

  auto* headline = page.workspace()->findChild<QPlainTextEdit*>("headlineInput");
  // Exits with 1 when the headline input cannot be found.
  if (!headline) return 1;
  headline->setFocus();
  Figures typing;
  // Letters cycle a to z; timing stops after the synchronous repaint, so the key release and the
  // queued events handled afterwards fall outside the measurement.
  for (int i = 0; i < 200; ++i) {
    const QString text = QString(QChar('a' + i % 26));
    const Timing start;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, text);
    QCoreApplication::sendEvent(headline, &press);
    preview->repaint();
    typing.add(start.elapsed(), preview->lastPaintMs());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, text);
    QCoreApplication::sendEvent(headline, &release);
    QCoreApplication::processEvents();
  }
  typing.print("typing into the headline");

  state.setArrangeMode(true);
  settle(100);
  const QRectF frame = preview->frame();
  const Rect ticker = state.scene().layout().ticker;
  // The press lands at the ticker's centre, its fractional rect mapped into the preview's frame.
  QPointF at(frame.x() + (ticker.x + ticker.w / 2) * frame.width(), frame.y() + (ticker.y + ticker.h / 2) * frame.height());
  QMouseEvent down(QEvent::MouseButtonPress, at, preview->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(preview, &down);
  Figures dragging;
  for (int i = 0; i < 200; ++i) {
    // The pointer moves up 1.5 pixels for 20 events and back down for 20, so every 40 moves return
    // it to the start.
    at += QPointF(0, i % 40 < 20 ? -1.5 : 1.5);
    const Timing start;
    QMouseEvent move(QEvent::MouseMove, at, preview->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(preview, &move);
    preview->repaint();
    dragging.add(start.elapsed(), preview->lastPaintMs());
    QCoreApplication::processEvents();
  }
  QMouseEvent up(QEvent::MouseButtonRelease, at, preview->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
  QCoreApplication::sendEvent(preview, &up);
  dragging.print("dragging the ticker in arrange mode");
  state.setArrangeMode(false);

  // Undo in a project of 20 parts.
  const Scene busy = state.scene().duplicate();
  // 19 duplicates beside the existing part make 20 parts.
  for (int i = 1; i < 20; ++i) state.addPart(busy.duplicate());
  settle(100);
  Figures undos;
  // restoring holds the CPU from the start to the return of restoreHistory, events the CPU of the
  // processEvents that follows.
  std::vector<double> restoring, events;  // UI-thread CPU of the undo itself and of the events it posts
  for (int i = 0; i < 10; ++i) {
    const Timing start;
    state.restoreHistory(false);
    const double restored = threadMs();
    QCoreApplication::processEvents();
    const double posted = threadMs();
    preview->repaint();
    undos.add(start.elapsed(), preview->lastPaintMs());
    restoring.push_back(restored - start.cpu);
    events.push_back(posted - restored);
  }
  undos.print("undo in a 20-part project (to the repainted page)");
  if (!qEnvironmentVariableIsEmpty("VANTREL_BENCH_DETAIL")) {
    const QByteArray text = state.project().toJsonText();
    const double c0 = threadMs();
    // Parses the project's JSON ten times; the figure printed beside the undo is the mean of one
    // parse.
    for (int i = 0; i < 10; ++i) (void)Project::fromJsonText(text);
    std::printf("  CPU median: the undo call %.2f ms (reading the 20 parts alone %.2f ms), the events it posts %.2f ms\n",
                bench::percentile(restoring, 0.5), (threadMs() - c0) / 10, bench::percentile(events, 0.5));
  }
  // The steps whose panels are still made again on an undo: four undos each, from 20 parts again.
  for (const auto& [step, name] : {std::pair{0, "undo on the Photos / video step"}, std::pair{3, "undo on the Branding step"}}) {
    while (state.project().scenes.size() < 20) state.addPart(busy.duplicate());
    // Switching step and settling before the loop keeps the step change out of the undo timings.
    state.setStep(step);
    settle(100);
    Figures more;
    for (int i = 0; i < 4; ++i) {
      const Timing start;
      state.restoreHistory(false);
      QCoreApplication::processEvents();
      preview->repaint();
      more.add(start.elapsed(), preview->lastPaintMs());
    }
    more.print(name);
  }
  return 0;
}
