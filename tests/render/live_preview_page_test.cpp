/*
 * Tests the LiveProjectPreview widget on a two-scene project, using fake players and a clock the
 * test sets. Ticks of the page's state move the status line and the slider. The Pause/Play button,
 * the slider and the Restart button drive the state, and lifecycle notices pause it. Back to
 * editing pops the page and finishes the future from open. An empty project shows a notice and no
 * canvas.
 */
#include "app/render/live_project_preview_page.h"
#include "app/render/live_project_preview_state.h"
#include "app/render/preview_canvas.h"
#include "app/ui/lifecycle.h"
#include "app/ui/navigator.h"
#include "tests/render/fake_media_player.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using namespace vantrel;
using vantrel::test::FakePlayers;

namespace {

// Photos of 5 s and 3 s make 8 s in all, with scene 2 starting at 5 s.
Project twoParts() {
  Clip photo;
  photo.path = "/media/a.jpg";
  photo.seconds = 5;
  Clip other = photo;
  other.seconds = 3;
  return Project(Project::Args{.scenes = {Scene(Scene::Args{.theme = 111, .clips = {photo}}),
                                          Scene(Scene::Args{.theme = 111, .clips = {other}})}});
}

// Callers that dereference the result rely on the button existing; a missing one gives null.
QPushButton* button(QWidget& page, const QString& text) {
  for (QPushButton* b : page.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Visibility is judged relative to the page, so a label the page hides does not count even when
// its text matches.
bool showsText(QWidget& page, const QString& text) {
  for (QLabel* label : page.findChildren<QLabel*>())
    if (label->text() == text && label->isVisibleTo(&page)) return true;
  return false;
}

struct Page {
  // `now` and `players` are declared before `page`, so both exist when its constructor takes the
  // factory and the clock lambda. The lambda reads `now` on each call, so tests move time by
  // assigning it.
  Page() : page(twoParts(), nullptr, nullptr, players.factory(), [this] { return now; }) {
    page.resize(900, 700);
    page.show();
    test::deliverPosted();
  }
  qint64 now = 0;
  FakePlayers players;
  LiveProjectPreview page;
};

TEST(LivePreviewPageTest, ControlsDriveTheClock) {
  Page p;
  EXPECT_TRUE(showsText(p.page, "Live preview"));
  EXPECT_TRUE(showsText(p.page, QString::fromUtf8("Live playback • No video processing")));
  EXPECT_TRUE(showsText(p.page, QString::fromUtf8("Scene 1 of 2 · 0 / 8 seconds")));
  // At 5.4 s the 5 s first scene is over, so scene 2 is shown. The status rounds to 5, while the
  // slider works in milliseconds: 8000 at most, 5400 now.
  p.now = 5400;
  p.page.state().tick();
  EXPECT_TRUE(showsText(p.page, QString::fromUtf8("Scene 2 of 2 · 5 / 8 seconds")));
  QSlider* slider = p.page.findChild<QSlider*>();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->maximum(), 8000);
  EXPECT_EQ(slider->value(), 5400);

  QPushButton* pause = button(p.page, "Pause");
  ASSERT_NE(pause, nullptr);
  pause->click();
  EXPECT_FALSE(p.page.state().playing());
  EXPECT_EQ(pause->text(), "Play");
  // setValue emits as a drag would; 2000 ms lands back in scene 1 at 2 s.
  slider->setValue(2000);  // as a drag does
  EXPECT_DOUBLE_EQ(p.page.state().position(), 2);
  EXPECT_TRUE(showsText(p.page, QString::fromUtf8("Scene 1 of 2 · 2 / 8 seconds")));
  QToolButton* restart = nullptr;
  for (QToolButton* b : p.page.findChildren<QToolButton*>())
    if (b->toolTip() == "Restart preview") restart = b;
  ASSERT_NE(restart, nullptr);
  // Restart seeks to 0 without resuming. The next click on the same button resumes and relabels it
  // Pause.
  restart->click();
  EXPECT_DOUBLE_EQ(p.page.state().position(), 0);
  EXPECT_FALSE(p.page.state().playing()) << "a seek keeps the page paused";
  pause->click();
  EXPECT_EQ(pause->text(), "Pause");
}

TEST(LivePreviewPageTest, AClickOnThePositionBarJumpsThere) {
  Page p;
  auto* slider = p.page.findChild<QSlider*>();
  ASSERT_NE(slider, nullptr);
  // A click at three quarters of the width maps to about 6 of 8 s. The tolerance allows for the
  // slider's handle margins.
  QTest::mouseClick(slider, Qt::LeftButton, {}, {slider->width() * 3 / 4, slider->height() / 2});
  EXPECT_NEAR(p.page.state().position(), 6, 0.3);
  EXPECT_TRUE(showsText(p.page, QString::fromUtf8("Scene 2 of 2 · 6 / 8 seconds")));
  EXPECT_TRUE(p.page.state().playing()) << "a seek leaves playing as it was";
}

TEST(LivePreviewPageTest, PausesWhenTheApplicationLeavesTheForeground) {
  Page p;
  auto* watcher = p.page.findChild<LifecycleWatcher*>();
  ASSERT_NE(watcher, nullptr);
  // Inactive pauses playback; Resumed leaves it paused.
  watcher->notify(Lifecycle::Inactive);
  EXPECT_FALSE(p.page.state().playing());
  EXPECT_EQ(button(p.page, "Play")->text(), "Play");
  watcher->notify(Lifecycle::Resumed);
  EXPECT_FALSE(p.page.state().playing());
}

TEST(LivePreviewPageTest, BackToEditingClosesThePageAndAnEmptyProjectSaysSo) {
  Navigator navigator;
  navigator.setHome(new QWidget);
  navigator.resize(900, 700);
  navigator.show();
  // The future finishes only when the page is closed.
  const QFuture<void> closed = LiveProjectPreview::open(navigator, nullptr, twoParts());
  test::deliverPosted();
  auto* page = qobject_cast<LiveProjectPreview*>(navigator.top());
  ASSERT_NE(page, nullptr);
  button(*page, "Back to editing")->click();
  test::deliverPosted();
  EXPECT_TRUE(closed.isFinished());
  EXPECT_EQ(navigator.depth(), 1);

  Project empty = twoParts();
  empty.scenes.clear();
  // With no scenes, the notice replaces the canvas entirely.
  LiveProjectPreview blank(empty, nullptr);
  blank.show();
  EXPECT_TRUE(showsText(blank, "Add a scene first."));
  EXPECT_EQ(blank.canvas(), nullptr);
}

}  // namespace
