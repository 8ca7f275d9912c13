/*
 * Tests the main window over a message link: where it opens and its size limits, that its
 * placement is saved on close and restored, and how file drops reach the module over the drop
 * channel. Each test starts with no saved placement; the drop tests set a handler on the link's
 * module side that records every call the window sends.
 */
#include "host/host_window.h"
#include "host/window_placement.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSettings>

namespace vantrel::host {
namespace {

class HostWindowTest : public ::testing::Test {
 protected:
  // Clears the saved placement before each test, so the first show uses the defaults and one
  // test's close cannot move the next test's window.
  void SetUp() override { QSettings("Corvail", "Vantrel").remove("WindowPlacement"); }
  engine::MessageLink link;
};

TEST_F(HostWindowTest, OpensTitledAtTheDefaultSizeAndKeepsItsMinimum) {
  HostWindow window(link.host());
  showAtSavedPlacement(window);
  EXPECT_EQ(window.windowTitle(), "Vantrel");
  // The corner given is the frame's, so the title bar shows whole; offscreen windows have frames too.
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(10, 10));
  EXPECT_EQ(window.size(), QSize(1280, 720));
  EXPECT_LT(window.frameGeometry().top(), window.geometry().top()) << "no frame: nothing told apart";
  // Asking for 300 by 200 is raised to the minimum, 800 by 600.
  window.resize(300, 200);
  EXPECT_EQ(window.size(), QSize(800, 600));
  EXPECT_EQ(window.centralWidget(), window.content());
}

TEST_F(HostWindowTest, ReopensWhereItWasClosed) {
  {
    HostWindow window(link.host());
    showAtSavedPlacement(window);
    window.setGeometry(40, 50, 1000, 700);
    window.close();
  }
  // Closing writes the placement as a 44-byte record under the WindowPlacement key.
  EXPECT_EQ(QSettings("Corvail", "Vantrel").value("WindowPlacement").toByteArray().size(), 44);
  HostWindow again(link.host());
  showAtSavedPlacement(again);
  // The restored geometry is the inner one set before closing, not the frame.
  EXPECT_EQ(again.geometry(), QRect(40, 50, 1000, 700));
}

TEST_F(HostWindowTest, SendsDroppedFilesToTheModuleInOrder) {
  std::vector<engine::MethodCall> calls;
  engine::MethodChannel moduleSide(link.module(), kDropChannel);
  moduleSide.setMethodCallHandler([&](const engine::MethodCall& call, const engine::MethodResult&) {
    calls.push_back(call);
  });
  HostWindow window(link.host());
  window.show();

  QMimeData mime;
  // The web address is left out and the local files keep their drop order, the one with non-ASCII
  // letters and a space arriving as a plain path, not as a URL.
  mime.setUrls({QUrl::fromLocalFile("/videos/b.mp4"), QUrl("https://example.com/x"),
                QUrl::fromLocalFile(QString::fromUtf8("/फ़ोटो/a b.png")), QUrl::fromLocalFile("/c.wav")});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);

  // One drop gives one call carrying all its files as a single list.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "filesDropped");
  EXPECT_EQ(calls[0].arguments,
            engine::EncodableValue(engine::EncodableList{"/videos/b.mp4", "/फ़ोटो/a b.png", "/c.wav"}));
}

TEST_F(HostWindowTest, DropsWithoutAListenerOrWithoutFilesChangeNothing) {
  HostWindow window(link.host());
  window.show();
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/a.mp4")});
  const auto dropFiles = [&] {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
  };
  dropFiles();  // nobody listens yet: the drop is not kept for later

  std::vector<engine::MethodCall> calls;
  engine::MethodChannel moduleSide(link.module(), kDropChannel);
  moduleSide.setMethodCallHandler(
      [&](const engine::MethodCall& call, const engine::MethodResult&) { calls.push_back(call); });
  // Any queued delivery would run here, so an empty list shows the earlier drop was discarded, not
  // delayed.
  QApplication::processEvents();
  EXPECT_TRUE(calls.empty()) << "a drop made before anyone listened arrives later";

  // Without a local file the drag is refused, so nothing can be dropped.
  QMimeData web;
  web.setUrls({QUrl("https://example.com/x")});
  QMimeData text;
  text.setText("/b.mp4");
  // Neither a web URL nor plain text that looks like a path counts as a local file.
  for (QMimeData* noFiles : {&web, &text}) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, noFiles, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_FALSE(enter.isAccepted());
  }
  EXPECT_TRUE(calls.empty());

  // The same drop again, now with a handler set, reaches it exactly once.
  dropFiles();
  ASSERT_EQ(calls.size(), 1u) << "the listener hears a real drop";
  EXPECT_EQ(calls[0].arguments, engine::EncodableValue(engine::EncodableList{"/a.mp4"}));
}

}  // namespace
}  // namespace vantrel::host
