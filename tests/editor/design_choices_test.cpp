/*
 * Drives the editor's design chooser, backdrop chooser and resized-copy flow through real widgets,
 * and checks the project each one leaves behind. The fixture's shown page is the parent every
 * BottomSheet opens in. Its links record each folder a new editor is asked to open, and answer at
 * once. Helpers poll for the newest visible sheet, scroll its LazyArea a screen at a time so its
 * cards get built, and find cards and buttons by accessible name or text. Most tests open an
 * editor on theme 15, open a sheet, act on it, and then wait for the project to change.
 */
#include "app/editor/design_choices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include "app/editor/editor_workspace.h"
#include "app/editor/project_moves.h"
#include "app/editor/theme_choice.h"
#include "app/model/account_workspace.h"
#include "app/model/draft_deletion.h"
#include "app/model/backgrounds.h"
#include "app/model/project_store.h"
#include "app/render/animated_theme_preview.h"
#include "app/ui/bottom_sheet.h"
#include "app/ui/keys.h"
#include "app/ui/lazy_area.h"
#include "app/ui/look.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

// The page must be shown in SetUp before any sheet is asked for, since sheet() waits for a visible
// BottomSheet child of it.
struct DesignChoicesTest : test::EditorFixture {
  QWidget page;
  DesignChoiceServices links;
  // Folders handed to openEditor, in call order; the resized-copy test reads the first one back
  // from disk.
  QStringList opened;

  void SetUp() override {
    page.resize(1000, 800);
    page.show();
    // Answers with a ready future, so a flow that opens a second editor finishes without one being
    // built.
    links.openEditor = [this](const QString& folder) {
      opened << folder;
      return QtFuture::makeReadyFuture();
    };
  }

  // Polls until the last BottomSheet found under page is visible. waitUntil's result is ignored,
  // so on a timeout this returns whatever the last poll saw, which may be null or hidden; callers
  // assert on it.
  BottomSheet* sheet() {
    BottomSheet* found = nullptr;
    test::waitUntil([&] {
      const auto sheets = page.findChildren<BottomSheet*>();
      found = sheets.isEmpty() ? nullptr : sheets.last();
      return found && found->isVisible();
    });
    return found;
  }
  // Scrolls the chooser's list to its end a screen at a time, as a reader would, so every card
  // has come into view and been built.
  static void readToTheEnd(BottomSheet* themes) {
    auto* area = themes->findChild<LazyArea*>();
    ASSERT_TRUE(area);
    QScrollBar* bar = area->verticalScrollBar();
    // Each step moves one viewport height and then runs events, so the LazyArea can build the
    // cards that came into view. The maximum is read again each turn because it can grow as those
    // cards are built.
    while (bar->value() < bar->maximum()) {
      bar->setValue(bar->value() + area->viewport()->height());
      QApplication::processEvents();
    }
  }
  // Matches either the accessible name or the visible text, and returns the first match or null;
  // the backdrop steps click the result without a check.
  QPushButton* button(QWidget* in, const QString& name) {
    for (auto* b : in->findChildren<QPushButton*>())
      if (b->accessibleName() == name || b->text() == name) return b;
    return nullptr;
  }
  // The chooser's card of a theme, once built.
  static QAbstractButton* card(QWidget* themes, int theme) {
    // Only children named "themeCard" are searched, so a card not yet built by the LazyArea gives
    // null rather than failing the test.
    for (auto* b : themes->findChildren<QAbstractButton*>("themeCard"))
      if (b->accessibleName() == editorThemeName(theme)) return b;
    return nullptr;
  }
  // A click on the card's picture, where a user taps a design.
  static void tapPicture(QAbstractButton* card) {
    auto* picture = card->findChild<AnimatedThemePreview*>();
    ASSERT_TRUE(picture);
    // Clicks the centre of the preview, not the card's star button, which only marks a favourite.
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
  }
};

TEST_F(DesignChoicesTest, AddingAPartInAChosenThemeAndChangingTheBackdrop) {
  auto state = open(std::nullopt, 15);
  ASSERT_TRUE(state->loaded);
  // With the trailing true, a tapped card adds a new part; the scene count reaching 2 below shows
  // this. Without it, the tap asks to change the current part's design.
  chooseTheme(*state, &page, links, true);
  BottomSheet* themes = sheet();
  ASSERT_TRUE(themes);
  readToTheEnd(themes);
  QAbstractButton* news = card(themes, 16);
  ASSERT_TRUE(news);  // a landscape news design is offered in a landscape project
  EXPECT_FALSE(card(themes, 5));  // a reel design is not
  tapPicture(news);
  // The part is added on a later turn of the event loop, so the test waits for the count rather
  // than checking it at once.
  ASSERT_TRUE(test::waitUntil([&] { return state->project().scenes.size() == 2; }));
  // scene() is the active part, which is now the newly added one.
  EXPECT_EQ(state->scene().theme, 16);

  chooseBackground(*state, &page);
  BottomSheet* backdrops = sheet();
  ASSERT_TRUE(backdrops);
  // The last backdrop offered for theme 16, used as an index into studioBackgrounds().
  const int choice = backgroundChoices(16).last();
  button(backdrops, studioBackgrounds()[choice].label)->click();
  ASSERT_TRUE(test::waitUntil([&] { return state->scene().backgroundIndex == choice; }));
}

// Another design for the part is asked for first: "Keep current" changes nothing; "Change design"
// moves the part to the new design, and undo brings the old one back.
TEST_F(DesignChoicesTest, AChangeOfDesignIsConfirmedAndCanBeUndone) {
  auto state = open(std::nullopt, 15);
  ASSERT_TRUE(state->loaded);
  // This edit is the first undo step counted at the end of the test.
  state->edit(0, [](Scene& part) {
    part.headline = "Bridge opens";
    part.textStyle("headline").size = 30;
  });
  // Builds the same offer the chooser makes for a design change, so `other` is a card that the
  // sheet will actually show.
  theme_choice::Filter compatible;
  compatible.targetAspect = state->project().canvasAspect;
  compatible.changeDesignOf = &state->scene();
  QList<int> offered = theme_choice::matching(state->project(), compatible, editorThemeName);
  // Drops the current design so that the change really moves the part to another theme.
  offered.removeAll(15);
  ASSERT_FALSE(offered.isEmpty());
  const int other = offered.first();
  const QByteArray before = state->project().toJsonText();

  // Opens the chooser without the add flag, taps the other design and answers the confirmation
  // with `button`. It then waits for the dialog button to go away, so the answer has been handled
  // before anything is checked.
  const auto answer = [&](const QString& button) {
    chooseTheme(*state, &page, links);
    BottomSheet* themes = sheet();
    ASSERT_TRUE(themes);
    readToTheEnd(themes);
    ASSERT_TRUE(card(themes, other));
    tapPicture(card(themes, other));
    ASSERT_TRUE(test::UiDriver::pressInDialog(button));
    ASSERT_TRUE(test::waitUntil([&] { return !test::UiDriver::dialogButton(button); }));
    QApplication::processEvents();
  };
  answer("Keep current");
  EXPECT_EQ(state->project().toJsonText(), before) << "nothing changed";
  answer("Change design");
  EXPECT_EQ(state->scene().theme, other);
  EXPECT_EQ(state->scene().headline, "Bridge opens");
  EXPECT_NE(state->scene().textStyleOrDefault("headline").size, 30) << "styles reset to fit the new design";
  // "Keep current" added no step, so two steps remain: the headline edit above and the design
  // change.
  EXPECT_EQ(state->history().undoStack.size(), 2) << "one step for the headline, one for the design";

  // One undo removes only the design change, yet the JSON equals `before`, which was taken after
  // the headline edit.
  state->handleShortcut(EditorShortcut::Undo);
  EXPECT_EQ(state->scene().theme, 15);
  EXPECT_EQ(state->project().toJsonText(), before);
}

TEST_F(DesignChoicesTest, TheChooserBuildsItsCardsAsTheyComeIntoView) {
  auto state = open(std::nullopt, 15);
  ASSERT_TRUE(state->loaded);
  theme_choice::Filter all;
  all.targetAspect = state->project().canvasAspect;
  const QList<int> offered = theme_choice::matching(state->project(), all, editorThemeName);
  // More than 20 designs are needed for the "fewer than half are built" check to mean anything.
  ASSERT_GT(offered.size(), 20);
  chooseTheme(*state, &page, links, true);
  BottomSheet* themes = sheet();
  ASSERT_TRUE(themes);
  const auto samples = [&] { return themes->findChildren<AnimatedThemePreview*>().size(); };
  // What is in view comes with the sheet; at most the screen below it follows until a scroll.
  EXPECT_TRUE(card(themes, offered.first()));
  auto* area = themes->findChild<LazyArea*>();
  ASSERT_TRUE(area);
  // Builds the cards near the view, as idle turns would. Even then, fewer than half of the offered
  // designs have a preview.
  area->materializeNear();
  EXPECT_LT(samples(), offered.size() / 2);
  EXPECT_FALSE(card(themes, offered.last()));

  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  ASSERT_TRUE(test::waitUntil([&] {
    // Placeholder boxes grow as their cards are built, so the maximum moves, and the scroll is
    // repeated on every poll.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());  // boxes grow as they are built
    return card(themes, offered.last()) != nullptr;
  }));
  // Jumping straight to the end leaves the cards in between unbuilt, so there are still fewer
  // previews than designs.
  EXPECT_LT(samples(), offered.size());
}

// A card is chosen as a whole from the keyboard too; its star marks a favourite and chooses nothing.
TEST_F(DesignChoicesTest, TheKeyboardChoosesACardAndItsStarOnlyMarksAFavourite) {
  installButtonKeys(*qApp);  // Return presses a button, as it does in the program
  auto state = open(std::nullopt, 15);
  ASSERT_TRUE(state->loaded);
  theme_choice::Filter all;
  all.targetAspect = state->project().canvasAspect;
  const int first = theme_choice::matching(state->project(), all, editorThemeName).first();
  // Each key adds one part, so the expected count rises by one per pass.
  size_t parts = state->project().scenes.size();
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
    SCOPED_TRACE(key);
    chooseTheme(*state, &page, links, true);
    BottomSheet* themes = sheet();
    ASSERT_TRUE(themes);
    QAbstractButton* chosen = card(themes, first);
    ASSERT_TRUE(chosen);
    auto* star = chosen->findChild<QToolButton*>();
    ASSERT_TRUE(star);
    const bool favourite = state->project().favorites.contains(first);
    // The star click rebuilds the card. The QPointer turns null once the old card is deleted, and
    // the wait also needs the new card to exist.
    const QPointer<QAbstractButton> before(chosen);
    QTest::mouseClick(star, Qt::LeftButton, {}, star->rect().center());
    ASSERT_TRUE(test::waitUntil([&] { return !before && card(themes, first); }));  // redrawn
    EXPECT_NE(state->project().favorites.contains(first), favourite);
    EXPECT_TRUE(themes->isVisible());
    EXPECT_EQ(state->project().scenes.size(), parts);

    // Fetched again because `chosen` pointed at the deleted card.
    chosen = card(themes, first);
    chosen->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chosen, key);
    ASSERT_TRUE(test::waitUntil([&] { return state->project().scenes.size() == parts + 1; }));
    EXPECT_EQ(state->scene().theme, first);
    EXPECT_TRUE(test::waitUntil([&] { return !themes->isVisible(); }));
    ++parts;
  }
}

// The chooser has no button that confirms it: Enter in its search presses none, so the chip
// chosen stays and the sheet stays open.
TEST_F(DesignChoicesTest, EnterInTheSearchKeepsTheChosenChip) {
  auto state = open(std::nullopt, 15);
  ASSERT_TRUE(state->loaded);
  chooseTheme(*state, &page, links, true);
  BottomSheet* themes = sheet();
  ASSERT_TRUE(themes);
  // Checking the "News" chip gives the test a state that a pressed confirm button would lose.
  QPushButton* news = button(themes, "News");
  ASSERT_TRUE(news);
  news->click();
  auto* search = themes->findChild<QLineEdit*>();
  ASSERT_TRUE(search);
  QTest::keyClicks(search, "a");
  // Both Return and the keypad Enter are sent, so neither key may close the sheet or choose a
  // card.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(search, key);
  QApplication::processEvents();
  EXPECT_TRUE(news->isChecked());
  EXPECT_TRUE(themes->isVisible());
  // Still the single part the editor opened with.
  EXPECT_EQ(state->project().scenes.size(), 1u);
}

TEST_F(DesignChoicesTest, OnlyTheCardOfTheCurrentDesignIsFramedInThePrimaryColour) {
  auto state = open(std::nullopt, 15);
  ASSERT_TRUE(state->loaded);
  chooseTheme(*state, &page, links);
  BottomSheet* themes = sheet();
  ASSERT_TRUE(themes);
  // At 700 pixels wide the cards are laid out again before the frame is read.
  themes->resize(700, 800);
  QLabel* name = nullptr;
  for (auto* label : themes->findChildren<QLabel*>())
    if (label->text() == editorThemeName(15)) name = label;
  ASSERT_TRUE(name);
  // The label's parent is taken as the card whose top border is checked.
  QWidget* card = name->parentWidget();
  // Waits until the card is shown and the name label has more than 8 pixels of width, so grab()
  // captures a laid-out card.
  ASSERT_TRUE(test::waitUntil([&] { return card->isVisible() && name->width() > 8; }));
  const QColor primary = look::scheme().primary;
  const QImage cardShot = card->grab().toImage();
  // The middle of the card's top row lies on its border, which must be exactly the scheme's
  // primary colour.
  EXPECT_EQ(cardShot.pixelColor(cardShot.width() / 2, 0).rgb(), primary.rgb());
  // Its name inside is plain text on the card, not boxed in the card's border.
  const QImage nameShot = name->grab().toImage();
  for (const QPoint at : {QPoint(0, nameShot.height() / 2), QPoint(nameShot.width() / 2, 0)})
    EXPECT_NE(nameShot.pixelColor(at).rgb(), primary.rgb()) << at.x() << "," << at.y();
}

TEST_F(DesignChoicesTest, TheShownBackdropHasAWhiteCheckMarkInItsPicturesTopRightCorner) {
  auto state = open(std::nullopt, 15);
  ASSERT_TRUE(state->loaded);
  chooseBackground(*state, &page);
  BottomSheet* backdrops = sheet();
  ASSERT_TRUE(backdrops);
  // The picture as it shows in its cell, once it has come.
  const auto pictureOf = [&](int index) -> QImage {
    QPushButton* cell = button(backdrops, studioBackgrounds()[index].label);
    QWidget* picture = cell ? cell->findChild<QWidget*>("backdropPicture") : nullptr;
    if (!picture) return {};
    QImage shot(picture->size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    picture->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);  // without a background
    return shot.pixelColor(shot.width() / 2, shot.height() / 2).alpha() == 255 ? shot : QImage();
  };
  // Counts opaque pixels above 235 in every channel inside `area`, edges included; a 26 by 26 area
  // holds 676 pixels.
  const auto whiteIn = [](const QImage& image, QRect area) {
    int white = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        white += c.alpha() == 255 && c.red() > 235 && c.green() > 235 && c.blue() > 235;
      }
    return white;
  };
  const int shown = state->scene().effectiveBackgroundIndex();
  int other = -1;
  // The last backdrop choice that is not the shown one, used as the unmarked example.
  for (int index : backgroundChoices(15))
    if (index != shown) other = index;
  QImage current, plain;
  ASSERT_TRUE(test::waitUntil([&] {
    current = pictureOf(shown);
    plain = pictureOf(other);
    return !current.isNull() && !plain.isNull();
  }));
  const int w = current.width();
  // The top-right square starts 30 pixels from the right edge and 4 from the top. It must hold
  // over 150 white pixels, while the same square at the top left holds under 40.
  EXPECT_GT(whiteIn(current, {w - 30, 4, 26, 26}), 150);
  EXPECT_LT(whiteIn(current, {4, 4, 26, 26}), 40);
  EXPECT_LT(whiteIn(plain, {plain.width() - 30, 4, 26, 26}), 40);
  // The picture covers its box whole and only its corners are rounded off.
  for (const QImage& shot : {current, plain}) {
    const int right = shot.width() - 1, bottom = shot.height() - 1;
    // Transparent corners show the rounding. Opaque midpoints of every edge, checked next, show
    // that the picture fills its box.
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
      EXPECT_EQ(shot.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
    for (const QPoint edge : {QPoint(right / 2, 0), QPoint(right / 2, bottom), QPoint(0, bottom / 2), QPoint(right, bottom / 2)})
      EXPECT_EQ(shot.pixelColor(edge).alpha(), 255) << edge.x() << "," << edge.y();
  }
}

TEST_F(DesignChoicesTest, AResizedCopyIsANewDraftOpenedInASecondEditor) {
  auto state = open(std::nullopt, 15);
  copyInAnotherSize(*state, &page, links);
  BottomSheet* formats = sheet();
  ASSERT_TRUE(formats);
  // The sheet of sizes must not offer "YouTube · 16:9" for this landscape project.
  EXPECT_FALSE(button(formats, "YouTube · 16:9"));
  button(formats, "Reel · 9:16")->click();
  // The theme chooser opens as a second sheet, so the wait is for sheet() to return something
  // other than the formats sheet.
  ASSERT_TRUE(test::waitUntil([&] { return !page.findChildren<BottomSheet*>().isEmpty() && sheet() != formats; }));
  BottomSheet* themes = sheet();
  QAbstractButton* reel = card(themes, 5);
  ASSERT_TRUE(reel);
  tapPicture(reel);
  // The copy is saved and handed to openEditor once.
  ASSERT_TRUE(test::waitUntil([&] { return opened.size() == 1; }));
  const auto copy = ProjectStore::loadFolder(opened.first());
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(copy->scenes[0].theme, 5);
  // An aspect below 1 means the copy is portrait, like the reel design chosen.
  EXPECT_LT(copy->canvasAspect, 1);
  EXPECT_EQ(state->project().scenes[0].theme, 15);  // the original stays as it was
  EXPECT_TRUE(messages.contains("Copy created. Review every scene, text and media fit before exporting."));
}

// A copy of a draft kept in "saved_projects" refers to that draft's own media folder; deleting the
// draft must leave the files the copy shows.
TEST(ResizedCopy, DeletingASavedSourceDraftKeepsTheMediaTheCopyUses) {
  QTemporaryDir documents;
  const QString workspace = accountWorkspace(documents.path(), QStringLiteral("guest"));
  const QString source = newDraftFolder(workspace);
  QDir().mkpath(source + "/media");
  // The photo lives inside the source draft's own media folder, which the deletion would otherwise
  // remove.
  const QString photo = source + "/media/1700000000000001.png";
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(photo));
  Scene part(Scene::Args{.theme = 15});
  part.clips.push_back(Clip{.path = photo, .name = "red.png", .seconds = 4});
  const Project project(Project::Args{.scenes = {part}});
  // waitForFinished makes sure the draft is on disk before it is copied.
  ProjectStore(source).save(project).waitForFinished();

  const QString copy = theme_choice::createResizedCopy(project, 5, workspace).result();
  // result() blocks until the deletion is done, so the checks below see its outcome.
  const DraftDeletionResult deleted = DraftDeletion(workspace).deleteDrafts({source}).result();
  EXPECT_EQ(deleted.drafts, 1);
  EXPECT_FALSE(QFile::exists(source + "/project.json"));
  const auto reopened = ProjectStore::loadFolder(copy);
  ASSERT_TRUE(reopened);
  // The copy still points at the source draft's file rather than a copy of it, and that file must
  // survive the deletion.
  EXPECT_EQ(reopened->scenes[0].clips[0].path, photo);
  EXPECT_TRUE(QFile::exists(photo));
}

}  // namespace
}  // namespace vantrel
