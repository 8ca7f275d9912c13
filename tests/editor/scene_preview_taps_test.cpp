// The preview's tap areas are one list for the mouse and the keyboard: every element a tap reaches is
// a button, named for what it does, that asks for what a tap on it asks for.
#include "app/editor/editor_ops.h"
#include "app/editor/preview_images.h"
#include "app/editor/scene_preview.h"
#include "app/model/theme_layout.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/ui_driver.h"

#include <QAbstractButton>
#include <QTest>

#include <algorithm>
#include <optional>
#include <set>

namespace vantrel {
namespace {

using test::UiDriver;

// What the preview asks of the editor, one line per request.
struct RecordingOps : EditorOps {
  QStringList asked;

  void importMedia(const ImportRequest& r) override {
    asked << (r.frame ? QStringLiteral("import frame %1").arg(*r.frame) : QStringLiteral("import"));
  }
  void mediaOptions(int frame) override { asked << QStringLiteral("media options %1").arg(frame); }
  void editPreviewText(const QString& key) override { asked << "text " + key; }
  void labelSheet(const QString& key) override { asked << "label " + key; }
  void textOptions(const QString& key, const QString&, bool) override { asked << "text options " + key; }
  void brandOptions(bool logo) override { asked << (logo ? "brand logo" : "brand reporter"); }
  void addScene() override { asked << "add part"; }
  void importBrandImage(bool logo, bool advertisement, const QString& adKey) override {
    asked << (advertisement ? "advertisement " + adKey : logo ? QString("logo image") : QString("reporter image"));
  }
  void trimClip(std::optional<int>, const Clip*, std::optional<double>) override { asked << "trim"; }
  void adjustCrop(int frame) override { asked << QStringLiteral("crop %1").arg(frame); }
  void pickWatermark() override { asked << "watermark"; }
  void channelPreset(bool save) override { asked << (save ? "save preset" : "apply preset"); }
  void openClip(const Clip&) override { asked << "open clip"; }
};

// The first theme whose base layout passes `fits`.
int themeWhere(const std::function<bool(const ThemeLayout&)>& fits) {
  for (int id = 1; id <= kThemeCount; ++id)
    if (fits(layoutFor(id))) return id;
  return 0;
}

struct PreviewTapsFixture : test::EditorFixture {
  RecordingOps ops;
  PreviewImages images;

  // The preview's tap areas: its buttons the mouse passes through to the picture.
  static std::vector<QAbstractButton*> tapAreas(ScenePreview* preview) {
    std::vector<QAbstractButton*> out;
    for (auto* b : preview->findChildren<QAbstractButton*>())
      if (b->isVisible() && b->testAttribute(Qt::WA_TransparentForMouseEvents)) out.push_back(b);
    return out;
  }

  // A point of the area that no other area and no other control covers, so a click there can only
  // reach this one; none when there is no such point.
  static std::optional<QPoint> freePoint(ScenePreview* preview, QWidget* area) {
    const QRect box = area->geometry().intersected(preview->frame().toAlignedRect());
    for (int y = box.top() + 1; y < box.bottom(); y += 2)
      for (int x = box.left() + 1; x < box.right(); x += 2) {
        bool covered = false;
        for (QWidget* other : preview->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
          covered |= other != area && other->isVisible() && other->geometry().contains(x, y);
        if (!covered) return QPoint(x, y);
      }
    return std::nullopt;
  }
};

TEST_F(PreviewTapsFixture, EveryAreaATapReachesIsAButtonThatAsksForTheSame) {
  const int withAdvertisement = themeWhere([](const ThemeLayout& l) {
    return l.media.size() == 1 &&
           std::any_of(l.fields.begin(), l.fields.end(), [](const LayoutField& f) { return f.key == "sponsor"; });
  });
  const int twoFrames = themeWhere([](const ThemeLayout& l) { return l.media.size() == 2; });
  ASSERT_GT(withAdvertisement, 0);
  ASSERT_GT(twoFrames, 0);
  const struct {
    const char* name;
    int theme;
    std::set<QString> kinds;  // each asked for by some area
  } cases[] = {
      {"one slot, labels, branding and an advertisement field",
       withAdvertisement,
       {"import", "text headline", "text ticker", "advertisement sponsor", "brand logo", "brand reporter",
        "label cityName", "label reporterName", "label newsBadge"}},
      {"two empty frames", twoFrames, {"import frame 0", "import frame 1", "text headline", "text ticker"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = open(std::nullopt, c.theme);
    ASSERT_TRUE(state->loaded);
    state->edit(state->activeScene(), [&](Scene& part) {
      part.content.set("showCity", "true");
      part.content.set("cityName", "Pune");
      part.content.set("showReporter", "true");
      part.content.set("reporterName", "Asha Rao");
      part.content.set("newsBadge", "Live");
      part.showLogo = true;
      part.logoPath = documents.path() + "/logo.png";
      part.showReporterPhoto = true;
      part.reporterPath = documents.path() + "/reporter.png";
    });
    QWidget window;
    auto* preview = new ScenePreview(*state, ops, images, &window);
    UiDriver ui(&window, {960, 540});
    preview->setGeometry(window.rect());
    ui.settle();

    std::set<QString> byKey, byMouse;
    for (QAbstractButton* area : tapAreas(preview)) {
      const std::string name = area->accessibleName().toStdString();
      ASSERT_FALSE(name.empty());
      ASSERT_TRUE(area->focusPolicy() & Qt::TabFocus) << name;
      ops.asked.clear();
      QTest::keyClick(area, Qt::Key_Space);
      ASSERT_TRUE(ui.waitFor([&] { return !ops.asked.isEmpty(); })) << name;
      ASSERT_EQ(ops.asked.size(), 1) << name;
      const QString asked = ops.asked.takeFirst();
      byKey.insert(asked);
      if (const auto point = freePoint(preview, area)) {
        QTest::mouseClick(preview, Qt::LeftButton, {}, *point);
        EXPECT_EQ(ops.asked, QStringList{asked}) << name << " clicked at " << point->x() << "," << point->y();
        byMouse.insert(asked);
      }
    }
    for (const QString& kind : c.kinds) {
      EXPECT_TRUE(byKey.count(kind)) << kind.toStdString();
      EXPECT_TRUE(byMouse.count(kind)) << kind.toStdString();
    }

    // While the editor is busy, the areas that import are off for the mouse and the keyboard alike.
    state->setBusy(&ops, true);
    ui.settle();
    for (QAbstractButton* area : tapAreas(preview)) {
      const bool imports = area->accessibleName().startsWith("Add ");
      EXPECT_EQ(area->isEnabled(), !imports) << area->accessibleName().toStdString();
      const auto point = freePoint(preview, area);
      if (!imports || !point) continue;
      ops.asked.clear();
      QTest::mouseClick(preview, Qt::LeftButton, {}, *point);
      EXPECT_TRUE(ops.asked.isEmpty()) << area->accessibleName().toStdString();
    }
    state->setBusy(&ops, false);
  }
}

}  // namespace
}  // namespace vantrel
