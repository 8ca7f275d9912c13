/*
 * Checks the editor's layout, naming and part rules, and two of its widgets, with gtest. Most
 * tests are tables of fixed inputs, each row compared with the output it should give. They cover
 * workspace modes, preview heights, action columns, theme names, step hints, element labels,
 * election cards, moving and removing parts with the active index, photo durations, and preview
 * drags. The two widget tests apply the app look to qApp and put the previous style sheet back at
 * the end. The headline panel test drives a HeadlineSequenceEditor through two callbacks that read
 * and edit a local scene, and counts the edits.
 */
#include "app/editor/editor_navigation.h"
#include "app/editor/editor_parts.h"
#include "app/editor/editor_workspace.h"
#include "app/editor/theme_choice.h"
#include "app/model/theme_layout.h"
#include "app/editor/scene_preview.h"
#include "app/editor/text_options.h"
#include "app/ui/look.h"
#include "app/render/headline_sequence_editor.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vantrel {
namespace {

// Each row changes one input from a neighbouring row, so each row fixes one threshold. Width 1100
// is Wide even at height 500, and 1099 is Scroll unless pinned. Pinned holds only at height 900
// with no keyboard and a scaled size of 14. Height 599, a keyboard, or a scaled size of 19.5 each
// fall back to Scroll.
TEST(WorkspaceRules, LayoutsFollowTheThresholds) {
  struct Case {
    double w, h;
    bool pinned, keyboard;
    double scaled14;
    WorkspaceMode expected;
  } cases[] = {
      {1100, 500, false, false, 14, WorkspaceMode::Wide},   {1099, 900, false, false, 14, WorkspaceMode::Scroll},
      {1099, 900, true, false, 14, WorkspaceMode::Pinned},  {1099, 599, true, false, 14, WorkspaceMode::Scroll},
      {1099, 900, true, true, 14, WorkspaceMode::Scroll},   {1099, 900, true, false, 19.5, WorkspaceMode::Scroll},
  };
  // The streamed width and height name the failing row, since the rows have no names of their own.
  for (const auto& c : cases) EXPECT_EQ(workspaceMode(c.w, c.h, c.pinned, c.keyboard, c.scaled14), c.expected) << c.w << "x" << c.h;
  // Wide heights are not simply the input: 1000 gives 560, while 200 gives 220, more than the
  // height passed in.
  EXPECT_EQ(previewBoxHeight(WorkspaceMode::Wide, 1000, false), 560);
  EXPECT_EQ(previewBoxHeight(WorkspaceMode::Wide, 200, false), 220);
  // In Scroll mode, height 500 gives 170, or 110 when the last flag is set; these are compared as
  // doubles.
  EXPECT_DOUBLE_EQ(previewBoxHeight(WorkspaceMode::Scroll, 500, false), 170);
  EXPECT_DOUBLE_EQ(previewBoxHeight(WorkspaceMode::Scroll, 500, true), 110);
  EXPECT_EQ(previewBoxHeight(WorkspaceMode::Pinned, 100, false), 80);
  // At size 14, 320 is the exact boundary between two columns and one. At the larger size 20, even
  // width 400 fits only one column.
  EXPECT_EQ(actionColumns(320, 14), 2);
  EXPECT_EQ(actionColumns(319, 14), 1);
  EXPECT_EQ(actionColumns(400, 20), 1);
}

TEST(WorkspaceRules, NamesAndFormats) {
  // Every theme by its own name, those above 100 included.
  const std::pair<int, const char*> names[] = {{0, "Redline bulletin"},
                                               {84, "Velvet photo stories"},
                                               {100, "Red live headline overlay"},
                                               {101, "Weather News bulletin"},
                                               {130, "Breaking Live — बड़ी खबर"},
                                               {140, "Breaking News — Lead Story"},
                                               {141, "Sports News — Match Report"},
                                               {143, "Latest News — Full Headline"}};
  // The failing theme index is streamed with each mismatch. The QSet below then proves that no two
  // of the kThemeCount names are the same.
  for (const auto& [theme, name] : names) EXPECT_EQ(editorThemeName(theme), QString::fromUtf8(name)) << theme;
  QSet<QString> distinct;
  for (int theme = 0; theme < kThemeCount; ++theme) distinct.insert(editorThemeName(theme));
  EXPECT_EQ(distinct.size(), kThemeCount);
  // Labels are matched with some tolerance: 1.0004 still reads as 1:1, and 1.7778 as 16:9.
  EXPECT_EQ(formatLabel(0.5625), "Reel · 9:16");
  EXPECT_EQ(formatLabel(1.0004), "Square · 1:1");
  EXPECT_EQ(formatLabel(1.7778), "YouTube · 16:9");
}

// For step 0, the title depends on the flags in order: images first, then two frames, then the
// generic media title. Steps 1 to 3 give fixed titles whatever the flags.
TEST(StepRules, HintsNextButtonsAndRows) {
  struct Case {
    int step;
    bool images, twoFrames, clips;
    const char* title;
  } cases[] = {
      {0, true, false, true, "Add your images"},         {0, false, true, true, "Choose media for both frames"},
      {0, false, false, true, "Add your photos or videos"}, {1, true, true, true, "Write your story"},
      {2, false, false, false, "Voice & background music"}, {3, false, false, false, "Make it your channel"},
  };
  for (const auto& c : cases) EXPECT_EQ(editorStepHint(c.step, c.images, c.twoFrames, c.clips).title, c.title);
  // With the clips flag set, the step-0 text confirms the media that was added. Without it, the
  // text asks the user to select media.
  EXPECT_TRUE(editorStepHint(0, false, false, true).text.startsWith("Media added."));
  EXPECT_TRUE(editorStepHint(0, false, false, false).text.startsWith("Select photos or videos"));
  EXPECT_EQ(editorStep(1).nextText, "Next: voice & music");
  EXPECT_EQ(editorStep(3).nextText, "Preview full video");
  // The count depends on more than width: 340 at size 16 fits 4, 320 at size 12 fits 2, and 800 at
  // size 17 also fits only 2.
  EXPECT_EQ(stepButtonsPerRow(340, 16), 4);
  EXPECT_EQ(stepButtonsPerRow(320, 12), 2);
  EXPECT_EQ(stepButtonsPerRow(800, 17), 2);
}

// The hint's title is the medium title size made bold; its text is the small body size with lines
// 1.4 times that size apart, however many lines it wraps to.
TEST(StepRules, TheHintTextStandsOnePointFourLinesApart) {
  // Keeps the current style sheet so it can be restored at the end, leaving later tests with the
  // plain style.
  const QString plain = qApp->styleSheet();
  look::apply(*qApp);
  EditorStepHint hint(1, false, false, false);
  // Polishing first lets the style sheet set the labels' fonts before they are read.
  hint.ensurePolished();
  const StepHint wanted = editorStepHint(1, false, false, false);
  QLabel* title = nullptr;
  QLabel* text = nullptr;
  // The title label is matched by its shown text. The body label is matched by its accessibleName
  // against the hint's text.
  for (auto* label : hint.findChildren<QLabel*>()) {
    if (label->text() == wanted.title) title = label;
    if (label->accessibleName() == wanted.text) text = label;
  }
  ASSERT_TRUE(title && text);
  EXPECT_EQ(title->font().pixelSize(), 16);
  EXPECT_EQ(title->font().weight(), QFont::Bold);
  // One line is 1.4 times the pixel size, so at 12 px each line is 16.8 px apart.
  const double line = 1.4 * QFontInfo(text->font()).pixelSize();
  EXPECT_EQ(QFontInfo(text->font()).pixelSize(), 12);
  // Each width must give a height within 0.1 of a whole number of lines, and at least one line.
  for (const int width : {2000, 240, 120}) {
    const double lines = text->heightForWidth(width) / line;
    EXPECT_NEAR(lines, std::round(lines), 0.1) << width;
    EXPECT_GE(lines, 0.9) << width;
  }
  // At width 2000 the text fits on one line, so the height should be about 16.8 px.
  EXPECT_NEAR(text->heightForWidth(2000), line, 1);
  qApp->setStyleSheet(plain);
}

// Theme 37 with the city shown. Media keys name frames one higher than their index, so media1 is
// Frame 2. mediaXY reads as Frame 1, and an unknown key is returned as it is.
TEST(ElementLabels, FollowTheRulesInOrder) {
  Scene scene(Scene::Args{.theme = 37});
  scene.content.set("showCity", "true");
  scene.content.set("cityName", "Pune");
  struct Case {
    const char* key;
    const char* label;
  } cases[] = {{"media1", "Frame 2"}, {"mediaXY", "Frame 1"}, {"headline", "Headline"}, {"ticker", "Scrolling ticker"},
               {"reporter", "Reporter photo"}, {"watermark", "Watermark"}, {"electionState", "State name"},
               {"nothing", "nothing"}};
  for (const auto& c : cases) EXPECT_EQ(elementLabel(scene, c.key), c.label) << c.key;
}

// Themes 37, 25 and 38 have one, two and two cards, and theme 5 has none. Theme 37 covers any key
// at all; theme 38 covers its state fields but not resultBanner.
TEST(ElectionInputs, CoverTheirFields) {
  ASSERT_EQ(electionCards(37).size(), 1u);
  ASSERT_EQ(electionCards(25).size(), 2u);
  EXPECT_EQ(electionCards(38)[1].rows[3].second, "state2Seats3");
  EXPECT_TRUE(electionCards(5).empty());
  EXPECT_TRUE(fieldCoveredByElection(37, "anything"));
  EXPECT_TRUE(fieldCoveredByElection(38, "state1Name"));
  EXPECT_FALSE(fieldCoveredByElection(38, "resultBanner"));
  // Every single key on a theme-38 card must also be a field of that theme's layout.
  for (const auto& card : electionCards(38))
    for (const QString& key : card.singleKeys) {
      bool found = false;
      for (const LayoutField& f : layoutFor(38).fields) found = found || f.key == key;
      EXPECT_TRUE(found) << key.toStdString();
    }
}

// Three parts named by themes 0 to 2, with the middle one active.
TEST(PartRules, CopyMoveAndRemoveKeepTheActivePart) {
  Project project(Project::Args{.scenes = {Scene(Scene::Args{.theme = 0}), Scene(Scene::Args{.theme = 1}),
                                           Scene(Scene::Args{.theme = 2})}});
  int active = 1;
  // The active part moves down one place and the index follows it to 2. A second move, from the
  // last place, changes nothing.
  parts::moveActive(project, active, 1);
  EXPECT_EQ(active, 2);
  EXPECT_EQ(project.scenes[2].theme, 1);
  parts::moveActive(project, active, 1);  // already last
  EXPECT_EQ(active, 2);
  // Copying the last part appends the copy after it, makes it active at 3, and returns true.
  ASSERT_TRUE(parts::copyActive(project, active));
  EXPECT_EQ(active, 3);
  EXPECT_EQ(project.scenes.size(), 4u);
  // Removing the active part sends the active index to the first part, not to a neighbour.
  parts::removeActive(project, active);
  EXPECT_EQ(active, 0);
  EXPECT_EQ(project.scenes.size(), 3u);
  // A default project holds one scene, and removing that only part leaves it in place.
  Project single;
  int only = 0;
  parts::removeActive(single, only);
  EXPECT_EQ(single.scenes.size(), 1u);
  // A portrait part in a landscape project is not copied.
  Project mixed(Project::Args{.canvasAspect = 16.0 / 9.0, .scenes = {Scene(Scene::Args{.theme = 5})}});
  int first = 0;
  EXPECT_FALSE(parts::copyActive(mixed, first));
  EXPECT_EQ(mixed.scenes.size(), 1u);
}

// A part moved or removed anywhere in the strip: the active index stays on the part being edited,
// or falls back to the first part when that part goes.
TEST(PartRules, MovingOrRemovingAnyPartKeepsTheActivePart) {
  // order lists the themes in strip order after the call; activeAfter is the active index the row
  // expects.
  const struct {
    const char* what;
    bool remove;
    int from, to, active;
    std::vector<int> order;  // themes, which name the parts here
    int activeAfter;
  } cases[] = {
      {"the active part later", false, 1, 3, 1, {0, 2, 3, 1, 4}, 3},
      {"the active part to the front", false, 3, 0, 3, {3, 0, 1, 2, 4}, 0},
      {"a part from before the active one to after it", false, 0, 4, 2, {1, 2, 3, 4, 0}, 1},
      {"a part from after the active one to before it", false, 4, 1, 2, {0, 4, 1, 2, 3}, 3},
      {"a part on the far side only", false, 3, 4, 1, {0, 1, 2, 4, 3}, 1},
      {"a part to its own place", false, 2, 2, 2, {0, 1, 2, 3, 4}, 2},
      {"a part past the end", false, 2, 5, 2, {0, 1, 2, 3, 4}, 2},
      {"removing the active part", true, 3, 0, 3, {0, 1, 2, 4}, 0},
      {"removing a part before the active one", true, 1, 0, 3, {0, 2, 3, 4}, 2},
      {"removing a part after the active one", true, 4, 0, 3, {0, 1, 2, 3}, 3},
      {"removing no such part", true, 7, 0, 3, {0, 1, 2, 3, 4}, 3},
  };
  // Each row starts from five parts, themes 0 to 4. For example, moving 0 to 4 with active 2
  // shifts theme 2 down to index 1. Moving 4 to 1 pushes it up to 3. A target of 5 is past the end
  // and changes nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Project project;
    // The default project already has a scene, so it is cleared first to make the indices match
    // the themes.
    project.scenes.clear();
    for (int theme = 0; theme < 5; ++theme) project.scenes.push_back(Scene(Scene::Args{.theme = theme}));
    int active = c.active;
    // Only from is used when removing; index 7 is out of range, so nothing changes.
    if (c.remove) parts::removePart(project, active, c.from);
    else parts::movePart(project, active, c.from, c.to);
    std::vector<int> order;
    for (const Scene& s : project.scenes) order.push_back(s.theme);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(active, c.activeAfter);
  }
  // removePart returns false for the only part and keeps it.
  Project single;
  int only = 0;
  EXPECT_FALSE(parts::removePart(single, only, 0));
  EXPECT_EQ(single.scenes.size(), 1u);
}

// Accepted values run from 1 to 600 inclusive. Zero, 601, text and nan give no value.
TEST(PartRules, PhotoDurationsAndLengths) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {{"0", {}}, {"601", {}}, {"abc", {}}, {"nan", {}}, {"2.5", 2.5}, {"1", 1.0}, {"600", 600.0}};
  for (const auto& c : cases) EXPECT_EQ(parts::photoSeconds(c.text), c.value) << c.text;
  // 2.5 rounds up to "3". A length shows one decimal, and zero seconds shows a prompt instead.
  EXPECT_EQ(parts::wholeSeconds(2.5), "3");
  EXPECT_EQ(parts::partLength(4), "4.0 seconds");
  EXPECT_EQ(parts::partLength(0), "Add photos or video");
}

// A 16:9 frame in a 400×400 box spans the full width. Its height is 400 / (16/9) = 225, and it is
// centred with (400 − 225) / 2 = 87.5 above. A zero-height box gives an empty frame.
TEST(PreviewRules, FrameAndDragsStayFiniteAndInside) {
  EXPECT_EQ(previewFrame({400, 400}, 16.0 / 9.0), QRectF(0, 87.5, 400, 225));
  EXPECT_TRUE(previewFrame({400, 0}, 1).isEmpty());
  const ImagePlacement start{0.5, 0.5, 0.2};
  // A huge x drag clamps to 1. The y drag of −10 is measured against the free height 225 − 80 =
  // 145, giving 0.5 − 10/145.
  ImagePlacement moved = dragPlacement(start, 1000, -10, 400, 225, 80);
  EXPECT_EQ(moved.x, 1);
  EXPECT_NEAR(moved.y, 0.5 - 10.0 / 145, 1e-12);
  // A picture as wide as the frame has no room to move sideways: that axis stays.
  moved = dragPlacement(start, 50, 10, 80, 225, 80);
  EXPECT_EQ(moved.x, 0.5);
  EXPECT_NE(moved.y, 0.5);
  // A NaN drag returns the starting placement unchanged.
  moved = dragPlacement(start, std::numeric_limits<double>::quiet_NaN(), 0, 400, 225, 80);
  EXPECT_EQ(moved, start);
}

TEST(PreviewRules, ArrangeOffersTheShownElementsInDrawingOrder) {
  Scene scene(Scene::Args{.theme = 1, .showLogo = true});
  scene.content.set("watermarkEnabled", "true");
  // Theme 1 with the logo and the watermark on. The shown elements come back as key and rectangle
  // pairs, in order.
  const auto rects = arrangeRects(scene, 0);
  QStringList keys;
  for (const auto& [k, r] : rects) keys << k;
  ASSERT_GE(keys.size(), 5);
  EXPECT_EQ(keys.mid(0, 4), (QStringList{"media0", "media1", "headline", "ticker"}));
  EXPECT_EQ(keys.back(), "watermark");
  EXPECT_TRUE(keys.contains("logo"));
  EXPECT_FALSE(keys.contains("reporter"));  // no reporter photo
  EXPECT_EQ(scene.textSettings.size(), Scene(Scene::Args{.theme = 1}).textSettings.size());  // the part is untouched
}

TEST(HeadlineCards, RefuseAFifthLineButAllowFewer) {
  // The second text is the edit. After four lines, a trailing newline already counts as a fifth,
  // and five lines are refused even starting from empty. Cutting six lines to five passes because
  // the count drops, and growing three lines to four passes.
  EXPECT_FALSE(acceptHeadlineCardEdit("a\nb\nc\nd", "a\nb\nc\nd\n"));
  EXPECT_FALSE(acceptHeadlineCardEdit("", "1\n2\n3\n4\n5"));
  EXPECT_TRUE(acceptHeadlineCardEdit("1\n2\n3\n4\n5\n6", "1\n2\n3\n4\n5"));
  EXPECT_TRUE(acceptHeadlineCardEdit("1\n2\n3", "1\n2\n3\n4"));
}

// The panel shows the stored messages without the blank ones; after an undo it shows other texts in
// its cards, but another number of messages needs a new panel.
TEST(HeadlineCards, ThePanelShowsTheStoredMessagesAndRefillsOnlyItsOwnCards) {
  // Theme 102 with three stored messages, the middle one blank, and an interval of 5.
  Scene scene(Scene::Args{.theme = 102});
  scene.content.set("headlineCards", R"(["First","  ","Second"])");
  scene.content.set("headlineInterval", "5");
  int changes = 0;
  // The first callback hands the panel the scene. The second applies each change at once, counts
  // it, and reports it as taken.
  HeadlineSequenceEditor panel(
      [&] { return &scene; },
      [&](const std::function<void(Scene&)>& change) {
        change(scene);
        ++changes;
        return true;
      },
      nullptr);
  panel.setOpen(true);
  auto cards = [&] {
    QStringList texts;
    for (auto* input : panel.findChildren<QPlainTextEdit*>()) texts << input->accessibleName() + "=" + input->toPlainText();
    return texts;
  };
  // The blank message is dropped, and the card names start at Message 2.
  EXPECT_EQ(cards(), (QStringList{"Message 2=First", "Message 3=Second"}));
  auto* interval = panel.findChild<QComboBox*>();
  ASSERT_TRUE(interval);
  EXPECT_EQ(interval->currentText(), "3 seconds");
  auto* rotate = panel.findChild<QCheckBox*>();
  ASSERT_TRUE(rotate);
  EXPECT_FALSE(rotate->isChecked());

  // Adding a message is one edit. It turns rotation on and writes the cards back without the
  // blank, with an empty card at the end.
  for (auto* b : panel.findChildren<QPushButton*>())
    if (b->text() == "Add message") b->click();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(rotate->isChecked());
  EXPECT_EQ(scene.content.value("rotateHeadlines"), "true");
  EXPECT_EQ(scene.content.value("headlineCards"), R"(["First","Second",""])");

  // The scene is changed from outside, with as many messages as the panel now has cards, so refill
  // can reuse those cards.
  scene.content.set("headlineCards", R"(["One","Two","Three"])");
  scene.content.set("rotateHeadlines", "false");
  ASSERT_TRUE(panel.refill());
  EXPECT_EQ(cards(), (QStringList{"Message 2=One", "Message 3=Two", "Message 4=Three"}));
  EXPECT_FALSE(rotate->isChecked());
  EXPECT_EQ(changes, 1);  // showing a value is not an edit
  // A single message no longer matches the three cards, so refill returns false and the cards stay
  // as they were.
  scene.content.set("headlineCards", R"(["One"])");
  EXPECT_FALSE(panel.refill());
  EXPECT_EQ(cards().size(), 3);
}

}  // namespace
}  // namespace vantrel
