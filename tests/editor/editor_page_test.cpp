#include "app/editor/editor_page.h"
#include "app/editor/editor_parts.h"
#include "app/editor/editor_widgets.h"
#include "app/editor/editor_workspace.h"
#include "app/editor/preview_images.h"
#include "app/editor/scene_preview.h"
#include "app/model/project_store.h"
#include "app/render/media_thumbnail.h"
#include "app/render/scene_thumbnail.h"
#include "app/ui/focus_ring.h"
#include "app/ui/keys.h"
#include "app/ui/lazy_area.h"
#include "app/ui/look.h"
#include "app/ui/navigator.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/page_loaded.h"
#include "tests/render/fake_media_player.h"
#include "tests/support/palette_pictures.h"
#include "tests/support/parts.h"
#include "tests/support/ui_driver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace vantrel {
namespace {

using test::loaded;
using test::UiDriver;
using test::waitUntil;

// A photo of one colour, where a user would keep it.
QString writePhoto(const QString& folder, const QString& name, QColor color) {
  QImage image(640, 480, QImage::Format_RGB32);
  image.fill(color);
  QDir().mkpath(folder);
  const QString path = folder + "/" + name;
  image.save(path);
  return path;
}

// Presses the button with this text in the next modal dialog or sheet that opens.
void answerNextDialog(const QString& text, int tries = 100) {
  QTimer::singleShot(30, [text, tries] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || !qobject_cast<QDialog*>(w)) continue;
      for (auto* b : w->findChildren<QAbstractButton*>())
        if (b->text() == text && b->isVisible()) return b->click();
    }
    if (tries > 0) answerNextDialog(text, tries - 1);
  });
}

struct EditorPageFixture : test::EditorFixture {
  QStringList picked;
  std::function<QFuture<void>(const Project&)> openLivePreview;  // none: the editor has no live preview
  ClipPictures* sharedPictures = nullptr;  // none: the page keeps its own

  EditorServices services() override {
    EditorServices s = EditorFixture::services();
    if (openLivePreview) s.openLivePreview = openLivePreview;
    return s;
  }

  std::unique_ptr<EditorPage> openPage(std::optional<int> theme) {
    EditorPageServices pageServices;
    pageServices.openFiles = [this](QWidget*, const FileRequest&) { return QtFuture::makeReadyFuture(picked); };
    pageServices.showMessage = [this](const QString& m) { messages << m; };
    pageServices.pictures = sharedPictures;
    pageServices.signedIn = [this] { return key != "guest"; };
    auto page = std::make_unique<EditorPage>(services(), pageServices, std::nullopt, theme);
    return page;
  }

  // Opens the Text step of a fresh editor, without the program's look and with it, and runs a check
  // on its first field input.
  void onTheFirstFieldWithAndWithoutTheLook(
      const std::function<void(EditorPage&, UiDriver&, ew::GrowingTextEdit* field)>& check) {
    const QString plain = qApp->styleSheet();
    for (const bool withLook : {false, true}) {
      SCOPED_TRACE(withLook ? "the look" : "plain");
      if (withLook) look::apply(*qApp);
      auto page = openPage(102);
      UiDriver ui(page.get());
      loaded(ui, *page);
      ui.click("2. Text");
      ew::GrowingTextEdit* field = nullptr;
      for (auto* edit : page->workspace()->panel()->findChildren<ew::GrowingTextEdit*>())
        if (edit->objectName() != "headlineInput" && !field) field = edit;
      if (field) check(*page, ui, field);
      else ADD_FAILURE() << "no field input";
    }
    qApp->setStyleSheet(plain);
  }

  // A point of the frame, in preview pixels.
  static QPoint at(ScenePreview* preview, double fx, double fy) {
    const QRectF f = preview->frame();
    return QPointF(f.x() + fx * f.width(), f.y() + fy * f.height()).toPoint();
  }
};

TEST_F(EditorPageFixture, LayoutsFollowTheWindowAndTheToolsFollowTheState) {
  auto page = openPage(130);
  UiDriver ui(page.get(), {1100, 800});
  loaded(ui, *page);
  EXPECT_TRUE(ui.find("Media & branding"));
  EXPECT_FALSE(ui.find("Keep preview visible"));
  EXPECT_TRUE(ui.visibleText().contains(QString::fromUtf8("Breaking Live — बड़ी खबर")));
  EXPECT_TRUE(ui.visibleText().contains("YouTube · 16:9 · New video · Scene 1"));
  EXPECT_FALSE(ui.find("Undo")->isEnabled());
  EXPECT_FALSE(ui.find("Preview")->isEnabled());  // nothing to play yet

  ui.resize({1099, 800});
  EXPECT_FALSE(ui.find("Media & branding"));
  ASSERT_TRUE(ui.find("Keep preview visible"));
  ui.click("Keep preview visible");
  EXPECT_EQ(page->workspace()->mode(), WorkspaceMode::Pinned);
  EXPECT_TRUE(ui.find("Unpin preview"));
  // "Change design" follows the width within one layout: an icon below 600, a text button from 600.
  for (int width : {599, 600, 599}) {
    ui.resize({width, 800});
    EXPECT_EQ(page->workspace()->mode(), WorkspaceMode::Pinned);
    EXPECT_EQ(ui.find<QPushButton>("Change design") != nullptr, width >= 600) << width;
    EXPECT_EQ(ui.find<QToolButton>("Change design") != nullptr, width < 600) << width;
  }

  page->state().setBusy(this, true);
  ui.settle();
  EXPECT_FALSE(ui.find("Arrange")->isEnabled());
  EXPECT_FALSE(ui.find("1. Photos / video")->isEnabled());
  EXPECT_TRUE(ui.find("Save project")->isEnabled());
}

TEST_F(EditorPageFixture, TypingIsAnEditAndUndoRestoresTheInputs) {
  auto page = openPage(102);
  UiDriver ui(page.get());
  loaded(ui, *page);
  ui.click("2. Text");
  auto* headline = ui.find<QPlainTextEdit>("Headline · multiple lines");
  ASSERT_TRUE(headline);
  const QString before = headline->toPlainText();
  headline->selectAll();
  ui.type(headline, "Dam opens");
  EXPECT_EQ(page->state().scene().headline, "Dam opens");
  EXPECT_TRUE(ui.visibleText().join("\n").contains("Saving…"));
  // Control+Z inside the input belongs to the input; Space types a space.
  ui.key(headline, Qt::Key_Space);
  EXPECT_EQ(page->state().scene().headline, "Dam opens ");
  ui.key(headline, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(page->state().rebuildToken, 0);

  ui.click("Undo");
  while (page->state().scene().headline != before && ui.find("Undo")->isEnabled()) ui.click("Undo");
  EXPECT_EQ(page->state().scene().headline, before);
  ui.settle();
  headline = ui.find<QPlainTextEdit>("Headline · multiple lines");
  ASSERT_TRUE(headline);
  EXPECT_EQ(headline->toPlainText(), before);

  // Control+S saves from inside a text input.
  ui.type(headline, "Saved by key ");
  const QByteArray typed = page->state().scene().headline.toUtf8();
  ASSERT_TRUE(typed.contains("Saved by key"));
  ui.key(headline, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(test::waitWithoutEvents([&] { return onDisk(draftFile()).contains(typed); }));
}

// Every input of the Text step shows the active part's value: fields, headline, ticker, election
// inputs and the rotating-headline cards.
void expectInputsShowThePart(EditorPage& page) {
  QWidget* panel = page.workspace()->panel();
  ASSERT_TRUE(panel);
  const Scene& s = page.state().scene();
  const ThemeLayout& layout = layoutFor(s.theme);
  auto valueOf = [&](const QString& name) -> std::optional<QString> {
    if (name == "Headline · multiple lines") return s.headline;
    if (name == "Scrolling ticker · single line") return s.ticker;
    const QStringList cards = s.additionalHeadlineCards();
    for (int i = 0; i < cards.size(); ++i)
      if (name == QString("Message %1").arg(i + 2)) return cards[i];
    for (const LayoutField& f : layout.fields)
      if (f.label == name) return s.content.contains(f.key) ? s.content.value(f.key) : f.defaultText;
    return std::nullopt;
  };
  int checked = 0;
  for (QWidget* w : panel->findChildren<QWidget*>()) {
    QString text;
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
      text = edit->toPlainText();
    else if (auto* line = qobject_cast<QLineEdit*>(w))
      text = line->text();
    else
      continue;
    const auto expected = valueOf(w->accessibleName());
    ASSERT_TRUE(expected) << "an input nobody checks: " << w->accessibleName().toStdString();
    EXPECT_EQ(text, *expected) << w->accessibleName().toStdString();
    ++checked;
  }
  EXPECT_GE(checked, 3);
}

// A field input of the Text step holding one line is as high as the one-line ticker input; with
// more lines it grows and shows them all.
TEST_F(EditorPageFixture, FieldInputsAreOneLineHighUntilTheyHoldMore) {
  onTheFirstFieldWithAndWithoutTheLook([](EditorPage&, UiDriver& ui, ew::GrowingTextEdit* field) {
    auto* ticker = ui.find<QLineEdit>("Scrolling ticker · single line");
    ASSERT_TRUE(ticker);
    for (const QStringList& lines : {QStringList{"Pune"}, QStringList{}, QStringList{"Pune", "Mumbai", "Delhi"}}) {
      SCOPED_TRACE(lines.join('/').toStdString());
      field->selectAll();
      ui.key(field, Qt::Key_Backspace);
      for (int i = 0; i < lines.size(); ++i) {
        if (i) ui.key(field, Qt::Key_Return);
        ui.type(field, lines[i]);
      }
      ASSERT_EQ(field->toPlainText(), lines.join('\n'));
      if (lines.size() <= 1)
        EXPECT_EQ(field->height(), ticker->height());
      else
        EXPECT_GT(field->height(), ticker->height());
      EXPECT_EQ(field->verticalScrollBar()->maximum(), 0);
      EXPECT_LE(field->cursorRect().bottom(), field->viewport()->height());  // the last line shows
    }
  });
}

// The tune button of a field input and of the headline sits inside its input, clear of the text
// and of the scroll bar of a headline over four lines, is the next stop of Tab and opens the
// element's style sheet. A field grows with its wrapped lines rather than scrolling.
TEST_F(EditorPageFixture, TheTuneButtonSitsInsideItsInputClearOfTheText) {
  onTheFirstFieldWithAndWithoutTheLook([](EditorPage& pageRef, UiDriver& ui, ew::GrowingTextEdit* field) {
    EditorPage* page = &pageRef;
    struct Case {
      ew::GrowingTextEdit* input;
      QString button, sheet, text;
    } cases[] = {
        {field, field->accessibleName() + " options", field->accessibleName() + " options",
         QString("Pune ").repeated(30)},
        {page->workspace()->panel()->findChild<ew::GrowingTextEdit*>("headlineInput"), "Headline text options", "Headline options",
         "one\ntwo\nthree\nfour\nfive\nsix"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.button.toStdString());
      ASSERT_TRUE(c.input);
      auto* tune = ui.find<QToolButton>(c.button);
      ASSERT_TRUE(tune);
      c.input->setPlainText(c.text);
      ui.settle();
      EXPECT_TRUE(tune->isVisible());
      EXPECT_EQ(tune->parentWidget(), c.input);
      EXPECT_TRUE(c.input->rect().contains(tune->geometry()));
      EXPECT_FALSE(c.input->viewport()->geometry().intersects(tune->geometry()));
      const bool scrolls = c.input != field;  // the headline shows four lines; a field all of them
      EXPECT_EQ(c.input->verticalScrollBar()->isVisible(), scrolls);
      const QScrollBar* bar = c.input->verticalScrollBar();
      if (scrolls) {
        EXPECT_FALSE(QRect(bar->mapTo(c.input, QPoint()), bar->size()).intersects(tune->geometry()));
      }

      c.input->setFocus();
      ui.key(c.input, Qt::Key_Tab);
      EXPECT_EQ(page->window()->focusWidget(), tune);
      ui.click(tune);
      QDialog* sheet = nullptr;
      ASSERT_TRUE(ui.waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle() == c.sheet) sheet = d;
        return sheet != nullptr;
      }));
      sheet->close();
      ui.settle();
    }
  });
}

// Undo and redo in the Text step put the restored values into the inputs that are there, unless
// the panel's widgets no longer fit the part (another number of rotating headlines). The focus never
// stays in a hidden or departing widget: a refilled input keeps it with the cursor after the restored
// text; otherwise it goes to a visible widget of the workspace, where the shortcuts still work.
TEST_F(EditorPageFixture, UndoShowsTheRestoredValuesInTheInputsAndKeepsTheFocusAlive) {
  struct Case {
    const char* name;
    int theme;
    // Makes one edit; answers the input that has the focus afterwards, if any.
    std::function<QWidget*(UiDriver&, EditorPage&)> edit;
    bool rebuilt;
  };
  // One key typed is one edit. No name: the first election input.
  auto typeInto = [](QString name) {
    return [name](UiDriver& ui, EditorPage& page) -> QWidget* {
      QWidget* input = nullptr;
      for (QWidget* w : ui.matches(name))
        if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QLineEdit*>(w)) input = w;
      if (name.isEmpty())
        for (auto* line : page.workspace()->panel()->findChildren<QLineEdit*>())
          if (!input && line->accessibleName() != "Scrolling ticker · single line") input = line;
      EXPECT_TRUE(input) << name.toStdString();
      if (input) ui.type(input, "X");
      return input;
    };
  };
  const std::vector<Case> cases = {
      {"headline", 102, typeInto("Headline · multiple lines"), false},
      {"ticker", 102, typeInto("Scrolling ticker · single line"), false},
      {"a field's label", 102, typeInto("City"), false},
      {"an election input", 25, typeInto(QString()), false},
      {"a rotating headline", 102,
       [&](UiDriver& ui, EditorPage& page) {
         ui.click("Rotating headlines");
         return typeInto("Message 3")(ui, page);
       },
       false},
      {"another rotating headline", 102,
       [&](UiDriver& ui, EditorPage&) -> QWidget* {
         ui.click("Rotating headlines");
         ui.click("Add message");
         return ui.find("Message 4");
       },
       true},
      {"another part made active", 102,
       [&](UiDriver& ui, EditorPage& page) -> QWidget* {
         // The panel is made for the second part; the undo shows the first in it.
         EditorState& state = page.state();
         Scene other = state.scene().duplicate();
         other.headline = "Second part";
         other.ticker = "Second ticker";
         state.addPart(other);
         ui.settle();
         QWidget* input = ui.find<QPlainTextEdit>("Headline · multiple lines");
         if (input) input->setFocus();
         return input;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = openPage(c.theme);
    UiDriver ui(page.get());
    loaded(ui, *page);
    EditorState& state = page->state();
    state.edit(state.activeScene(), [&](Scene& part) { part.content.set("headlineCards", R"(["Second message","Third message"])"); });
    state.edit(state.activeScene(), [&](Scene& part) { part.ticker = "Rain ahead"; });
    state.setStep(1);
    state.changed();
    ui.settle();
    const QByteArray before = state.project().toJsonText();
    QWidget* edited = c.edit(ui, *page);
    ASSERT_NE(state.project().toJsonText(), before);
    QPointer<QWidget> panel = page->workspace()->panel();
    QScrollArea* scroll = nullptr;
    for (QWidget* p = panel; p && !scroll; p = p->parentWidget()) scroll = qobject_cast<QScrollArea*>(p);
    ASSERT_TRUE(scroll);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());

    // The undo comes while the focus is still where the edit left it (a click on Undo would move it
    // to the scroll area first).
    state.restoreHistory(false);
    ui.settle();
    EXPECT_EQ(state.project().toJsonText(), before);
    EXPECT_EQ(page->workspace()->panel() != panel, c.rebuilt);
    expectInputsShowThePart(*page);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(ui.find("Show one after another"));  // the rotating headlines are closed, as in a new panel

    QWidget* focus = page->window()->focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(focus->isVisible());
    EXPECT_TRUE(focus == page->workspace() || page->workspace()->isAncestorOf(focus));
    if (c.rebuilt) {
      EXPECT_TRUE(!panel || !panel->isAncestorOf(focus));
    } else if (edited && edited->isVisible()) {
      // Typing goes on at the end of the restored text, into the part shown.
      ASSERT_EQ(focus, edited);
      auto textOf = [](QWidget* w) {
        auto* line = qobject_cast<QLineEdit*>(w);
        return line ? line->text() : qobject_cast<QPlainTextEdit*>(w)->toPlainText();
      };
      const QString restored = textOf(focus);
      QTest::keyClicks(focus, "!");
      ui.settle();
      EXPECT_EQ(textOf(focus), restored + "!");
      expectInputsShowThePart(*page);
      ui.click("Undo");
    } else {
      // Away from text inputs the shortcut still reaches the page.
      ui.click("Redo");
      EXPECT_NE(state.project().toJsonText(), before);
      ui.key(page->window()->focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    }
    EXPECT_EQ(state.project().toJsonText(), before);
    expectInputsShowThePart(*page);
  }
}

TEST_F(EditorPageFixture, DroppedPhotosArePlacedAndShown) {
  auto page = openPage(102);
  UiDriver ui(page.get());
  loaded(ui, *page);
  const QString photo = writePhoto(documents.path() + "/Pictures", "red.png", QColor(250, 0, 0));
  answerNextDialog("Use original photo");
  page->state().filesDropped({photo, documents.path() + "/missing.png"});
  ASSERT_TRUE(ui.waitFor([&] { return !page->state().scene().clips.empty() && !page->state().busy(); }));
  const Clip& clip = page->state().scene().clips[0];
  EXPECT_EQ(clip.name, "red.png");
  EXPECT_EQ(clip.seconds, 4);
  EXPECT_TRUE(clip.path.startsWith(workspace() + "/media/"));
  EXPECT_EQ(page->state().scene().previewPath, clip.path);
  ASSERT_TRUE(ui.waitFor([&] { return onDisk(draftFile()).contains("red.png"); }));

  // The photo is decoded off the UI thread, asked for at the preview's next paint: wait until
  // the slot shows it, not for a number of paints.
  ScenePreview* preview = page->workspace()->preview();
  const Rect slot = page->state().scene().layout().media[0];
  QColor centre;
  EXPECT_TRUE(ui.waitFor([&] {
    centre = preview->render(0).pixelColor(at(preview, slot.x + slot.w / 2, slot.y + slot.h / 2));
    return centre.red() > 200 && centre.green() < 60;
  })) << "the slot's centre stayed " << centre.name().toStdString();

  // Nothing usable in a drop is said, not imported.
  page->state().filesDropped({documents.path() + "/notes.txt"});
  EXPECT_EQ(messages.back(), "Drop a supported photo or MP4, MOV or WebM video.");
}

// Video slots play through the preview's own players: one per slot, kept across edits of anything but the
// clip's identity, silent while the editor is busy, out of the way of the arrange layer.
struct PreviewVideoFixture : EditorPageFixture {
  test::FakePlayers players;
  EditorServices services() override {
    EditorServices s = EditorPageFixture::services();
    players.autoFinish = true;
    s.players = players.factory();
    return s;
  }
};

TEST_F(PreviewVideoFixture, AVideoSlotPlaysThroughOnePlayerThatOutlivesEdits) {
  auto page = openPage(102);
  UiDriver ui(page.get());
  loaded(ui, *page);
  EditorState& state = page->state();
  ScenePreview* preview = page->workspace()->preview();
  state.edit(state.activeScene(), [&](Scene& part) { part.clips = {test::videoClip("/videos/street.mp4", 4, 2)}; });
  state.changed();
  ASSERT_EQ(players.made.size(), 1u);
  LiveVideo* video = preview->videos().at(0);
  ASSERT_TRUE(video);
  ASSERT_TRUE(ui.waitFor([&] { return video->isReady(); }));
  EXPECT_EQ(players.take(), (QStringList{"open", "loop on", "volume 1", "seek 2000"}));
  ui.settle();
  EXPECT_TRUE(video->isVisible());

  // The picture is painted in the slot, under whatever lies over it.
  QImage frame(320, 180, QImage::Format_RGB32);
  frame.fill(QColor(0, 200, 0));
  players.last().showPicture(frame);
  const Rect slot = state.scene().layout().media[0];
  const QColor centre = preview->render(0).pixelColor(at(preview, slot.x + slot.w / 2, slot.y + slot.h / 2));
  EXPECT_GT(centre.green(), 150);
  EXPECT_LT(centre.red(), 60);

  // Texts and busy spells keep the player; busy silences it.
  state.edit(state.activeScene(), [&](Scene& part) { part.headline = "Dam opens"; });
  state.changed();
  state.setBusy(this, true);
  EXPECT_EQ(preview->videos().at(0), video);
  EXPECT_EQ(players.take(), (QStringList{"volume 0"}));
  state.setBusy(this, false);
  EXPECT_EQ(players.take(), (QStringList{"volume 1"}));
  state.edit(state.activeScene(), [&](Scene& part) { part.content.set("muteOriginal", "true"); });
  state.changed();
  EXPECT_EQ(players.take(), (QStringList{"volume 0"}));

  // The arrange layer takes every press in the slot; the button comes back after it.
  state.setArrangeMode(true);
  EXPECT_FALSE(video->isVisible());
  state.setArrangeMode(false);
  EXPECT_TRUE(video->isVisible());

  // Another file is another player; one that cannot be opened says so in place of the picture.
  players.autoFinish = false;
  state.edit(state.activeScene(), [&](Scene& part) { part.clips[0].path = "/videos/broken.mp4"; });
  state.changed();
  ASSERT_EQ(players.made.size(), 2u);
  players.last().finishOpen(false);
  LiveVideo* broken = preview->videos().at(0);
  ASSERT_TRUE(broken && broken != video);
  EXPECT_TRUE(broken->hasFailed());
  EXPECT_FALSE(broken->isVisible());

  // A photo in the slot needs no player.
  state.edit(state.activeScene(), [&](Scene& part) { part.clips[0] = test::photoClip(documents.path() + "/none.png", 4); });
  state.changed();
  EXPECT_EQ(preview->videos().at(0), nullptr);
}

// Arrange mode, and the ticker pressed and dragged 50 pixels up with the button still held.
struct TickerDrag {
  ScenePreview* preview;
  QPoint start;
  int steps;  // undo steps before the drag
};
TickerDrag dragTicker(EditorPage& page, UiDriver& ui) {
  ui.click("Arrange");
  ScenePreview* preview = page.workspace()->preview();
  const Rect ticker = page.state().scene().layout().ticker;
  const QPoint start = EditorPageFixture::at(preview, ticker.x + ticker.w / 2, ticker.y + ticker.h / 2);
  const int steps = page.state().history().undoStack.size();
  QTest::mousePress(preview, Qt::LeftButton, {}, start);
  for (int i = 1; i <= 5; ++i) QTest::mouseMove(preview, start - QPoint(0, 10 * i));
  return {preview, start, steps};
}

TEST_F(EditorPageFixture, ArrangeModeMovesAnElementAsOneUndoStep) {
  auto page = openPage(102);
  UiDriver ui(page.get());
  loaded(ui, *page);
  EditorState& state = page->state();
  const auto [preview, start, steps] = dragTicker(*page, ui);
  QTest::mouseRelease(preview, Qt::LeftButton, {}, start - QPoint(0, 50));
  EXPECT_EQ(state.selectedElement(), "ticker");
  ASSERT_TRUE(state.scene().content.contains("layout.ticker"));
  EXPECT_EQ(state.history().undoStack.size(), steps + 1);
  ui.settle();
  EXPECT_TRUE(ui.visibleText().contains("Selected: Scrolling ticker"));

  ui.click("Move right");
  EXPECT_EQ(state.history().undoStack.size(), steps + 2);
  state.restoreHistory(false);
  state.restoreHistory(false);
  EXPECT_FALSE(state.scene().content.contains("layout.ticker"));
}

// Assistive technology finds the preview's elements by the names of what a user does with them.
TEST_F(EditorPageFixture, ThePreviewsElementsCarryTheirAccessibleNames) {
  auto page = openPage(102);
  UiDriver ui(page.get());
  loaded(ui, *page);
  ScenePreview* preview = page->workspace()->preview();
  const auto names = [&] {
    QStringList found;
    for (QWidget* w : preview->findChildren<QWidget*>()) found << w->accessibleName();
    return found;
  };
  EditorState& state = page->state();
  const QString field = state.scene().layout().fields.at(0).label;
  struct Case {
    const char* name;
    std::function<void()> change;
    QStringList present, absent;
  } cases[] = {
      {"the texts and the built-in logo", [] {}, {"Edit headline", "Edit scrolling ticker", "Edit " + field, "Vantrel logo"},
       {"Drag logo to move"}},
      {"a logo of the user's own",
       [&] { state.edit(state.activeScene(), [&](Scene& part) { part.logoPath = documents.path() + "/logo.png"; }); },
       {"Drag logo to move"}, {"Vantrel logo"}},
      {"arrange mode", [&] { ui.click("Arrange"); }, {"Select headline", "Select ticker", "Select logo"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    for (const QString& name : c.present) EXPECT_TRUE(names().contains(name)) << name.toStdString();
    for (const QString& name : c.absent) EXPECT_FALSE(names().contains(name)) << name.toStdString();
  }
}

// The areas a tap edits are buttons to assistive technology and the keyboard: named by what they
// edit, reached with Tab and ringed there, and pressed (Enter, or the press action) as a tap on them
// would be. Space stays the key of the live preview while the project has a length.
TEST_F(EditorPageFixture, ThePreviewsTapAreasAreButtonsThatOpenWhatATapOpens) {
  const QString logo = writePhoto(documents.path() + "/Pictures", "logo.png", QColor(0, 0, 250));
  const QString photo = writePhoto(documents.path() + "/Pictures", "field.png", QColor(20, 160, 90));
  int livePreviews = 0;
  openLivePreview = [&](const Project&) {
    ++livePreviews;
    return QtFuture::makeReadyFuture();
  };
  look::apply(*qApp);  // with the focus ring
  auto page = openPage(102);
  UiDriver ui(page.get());
  loaded(ui, *page);
  page->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
  EditorState& state = page->state();
  state.edit(state.activeScene(), [&](Scene& part) { part.clips.push_back(test::photoClip(photo, 4)); });
  ui.settle();
  ASSERT_GT(state.project().seconds(), 0);
  ScenePreview* preview = page->workspace()->preview();
  const auto area = [&](const QString& name) -> QWidget* {
    for (QWidget* w : preview->findChildren<QWidget*>())
      if (w->accessibleName() == name && w->isVisible()) return w;
    return nullptr;
  };
  const auto isButton = [&](const QString& name) {
    QWidget* w = area(name);
    QAccessibleInterface* a = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
    return a && a->role() == QAccessible::Button && a->actionInterface() &&
           a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()) &&
           (w->focusPolicy() & Qt::TabFocus);
  };
  const QString field = "Edit " + state.scene().layout().fields.at(0).label;
  for (const QString& name : {QString("Edit headline"), QString("Edit scrolling ticker"), field})
    EXPECT_TRUE(isButton(name)) << name.toStdString();
  EXPECT_FALSE(isButton("Vantrel logo"));  // shown, not tapped
  state.edit(state.activeScene(), [&](Scene& part) { part.logoPath = logo; });
  ui.settle();
  EXPECT_TRUE(isButton("Drag logo to move"));

  const auto openSheet = [&]() -> QWidget* {
    QWidget* sheet = nullptr;
    ui.waitFor([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QDialog*>(w)) sheet = w;
      return sheet != nullptr;
    });
    return sheet;
  };
  struct Case {
    QString name, title;
    Qt::Key key;  // none: the press action
  } cases[] = {{"Edit scrolling ticker", "Scrolling ticker", Qt::Key_Return},
               {"Edit headline", "Headline", Qt::Key_Enter},
               {"Edit City", "City", Qt::Key_unknown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    QWidget* w = area(c.name);
    ASSERT_TRUE(w);
    if (c.key != Qt::Key_unknown) {
      w->setFocus(Qt::TabFocusReason);
      ui.settle();
      EXPECT_EQ(focusRingTarget(), w);
      // The ring's primary line runs just inside its outer white one, round the area.
      QWidget* ring = preview->findChild<QWidget*>("focusRing");
      ASSERT_TRUE(ring && ring->isVisible());
      EXPECT_TRUE(ring->geometry().contains(w->geometry().adjusted(2, 2, -2, -2)));
      const QColor line = ui.pixel(preview, ring->geometry().topLeft() + QPoint(2, ring->height() / 2));
      EXPECT_LT(std::abs(line.red() - look::scheme().primary.red()) + std::abs(line.green() - look::scheme().primary.green()) +
                    std::abs(line.blue() - look::scheme().primary.blue()),
                60)
          << line.name().toStdString();
      const int before = livePreviews;
      QTest::keyClick(w, Qt::Key_Space);
      ASSERT_TRUE(ui.waitFor([&] { return livePreviews == before + 1 && !state.playingFullVideo; }));
      ui.settle();
      for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_FALSE(top->isVisible() && qobject_cast<QDialog*>(top));
      ASSERT_EQ(QApplication::focusWidget(), w);
      QTest::keyClick(w, c.key);
    } else {
      QAccessible::queryAccessibleInterface(w)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    QWidget* sheet = openSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), c.title);
    sheet->close();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
  }
}

// The rotating-headline cards are read once per part: a blank card just added is the panel's own and
// is still there when the step is left and shown again, or a later edit is undone.
TEST_F(EditorPageFixture, ABlankNewHeadlineCardSurvivesLeavingTheStepAndAnUndo) {
  struct Case {
    const char* name;
    std::function<void(EditorPage&, UiDriver&)> away;
  } cases[] = {
      {"the step left and shown again",
       [](EditorPage&, UiDriver& ui) {
         ui.click("1. Photos / video");
         ui.click("2. Text");
       }},
      {"a later edit undone",
       [](EditorPage& page, UiDriver& ui) {
         EditorState& state = page.state();
         state.edit(state.activeScene(), [](Scene& part) { part.ticker = "Markets close higher"; });
         ui.settle();
         ui.click("Undo");
         ASSERT_NE(state.scene().ticker, "Markets close higher");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = openPage(102);
    UiDriver ui(page.get());
    loaded(ui, *page);
    const auto cards = [&] {
      QStringList shown;
      for (auto* input : page->workspace()->panel()->findChildren<QPlainTextEdit*>())
        if (input->accessibleName().startsWith("Message ")) shown << input->accessibleName() + "=" + input->toPlainText();
      return shown;
    };
    ui.click("2. Text");
    ui.click("Rotating headlines");
    ui.click("Add message");
    ASSERT_EQ(cards(), QStringList{"Message 2="});
    c.away(*page, ui);
    ui.settle();
    EXPECT_EQ(cards(), QStringList{"Message 2="});
    EXPECT_EQ(page->state().scene().content.value("headlineCards"), R"([""])");
  }
}

// A drag in arrange mode that is cancelled with Escape, or whose layer goes away, ends: the history
// is recording again, and only a drag that was not cancelled stays as one step.
TEST_F(EditorPageFixture, AnArrangeDragEndsWhenCancelledOrWhenItsLayerGoes) {
  struct Case {
    const char* name;
    std::function<void(ScenePreview*, UiDriver&)> interrupt;
    bool kept;
  } cases[] = {
      {"Escape puts the box back", [](ScenePreview* preview, UiDriver&) { QTest::keyClick(preview, Qt::Key_Escape); }, false},
      {"Done takes the layer away mid-drag", [](ScenePreview*, UiDriver& ui) { ui.click("Done"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = openPage(102);
    UiDriver ui(page.get());
    loaded(ui, *page);
    EditorState& state = page->state();
    const auto [preview, start, steps] = dragTicker(*page, ui);
    c.interrupt(preview, ui);
    QTest::mouseMove(preview, start - QPoint(0, 70));
    QTest::mouseRelease(preview, Qt::LeftButton, {}, start - QPoint(0, 70));
    EXPECT_FALSE(state.history().paused);
    EXPECT_EQ(state.scene().content.contains("layout.ticker"), c.kept);
    EXPECT_EQ(state.history().undoStack.size(), steps + (c.kept ? 1 : 0));
    // The next edit is a step of its own.
    state.edit(state.activeScene(), [](Scene& part) { part.ticker = "After the drag"; });
    EXPECT_EQ(state.history().undoStack.size(), steps + (c.kept ? 2 : 1));
  }
}

// A text tapped in the preview opens its sheet; typing there edits the part, and the Text step's
// input of that text shows the edit as well.
TEST_F(EditorPageFixture, TappingATextOpensItsSheetAndTypingThereEditsThePart) {
  struct Case {
    QString key, title, input;
    bool enterCloses;  // Enter in the input presses the sheet's "Done"; a sheet without one stays
  } cases[] = {{"ticker", "Scrolling ticker", "Scrolling ticker · single line", true},
               {"weatherLocation", "City", "City", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    auto page = openPage(102);
    UiDriver ui(page.get());
    loaded(ui, *page);
    ui.click("2. Text");
    ScenePreview* preview = page->workspace()->preview();
    const ThemeLayout layout = page->state().scene().layout();
    Rect r = layout.ticker;
    for (const LayoutField& f : layout.fields)
      if (f.key == c.key) r = f.rect;
    QTest::mouseClick(preview, Qt::LeftButton, {}, at(preview, r.x + r.w / 2, r.y + r.h / 2));
    QWidget* input = nullptr;
    ASSERT_TRUE(ui.waitFor([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QDialog*>(w))
          for (QWidget* child : w->findChildren<QWidget*>())
            if (qobject_cast<QLineEdit*>(child) || qobject_cast<QPlainTextEdit*>(child)) input = child;
      return input != nullptr;
    }));
    EXPECT_EQ(input->window()->windowTitle(), c.title);
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(input, "Rain ahead");
    ui.settle();
    const Scene& s = page->state().scene();
    EXPECT_EQ(c.key == "ticker" ? s.ticker : s.content.value(c.key), "Rain ahead");
    QWidget* stepInput = nullptr;
    for (QWidget* w : ui.matches(c.input))
      if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) stepInput = w;
    ASSERT_TRUE(stepInput);
    auto* line = qobject_cast<QLineEdit*>(stepInput);
    EXPECT_EQ(line ? line->text() : qobject_cast<QPlainTextEdit*>(stepInput)->toPlainText(), "Rain ahead");
    QPointer<QWidget> sheet = input->window();
    QTest::keyClick(input, Qt::Key_Return);
    ui.settle();
    EXPECT_EQ(!sheet || !sheet->isVisible(), c.enterCloses);
    for (QWidget* w : QApplication::topLevelWidgets())
      EXPECT_FALSE(w != sheet && w->isVisible() && qobject_cast<QDialog*>(w)) << "opened " << w->windowTitle().toStdString();
    if (sheet) sheet->close();
  }
}

// The badge sheet marks the badge shown now (none: "None") and sets the one chosen.
TEST_F(EditorPageFixture, TheBadgeSheetMarksTheShownBadgeAndSetsTheChosenOne) {
  auto page = openPage(102);
  UiDriver ui(page.get());
  loaded(ui, *page);
  EditorState& state = page->state();
  for (const QString shown : {"Breaking News", ""}) {
    state.edit(state.activeScene(), [&](Scene& part) { part.content.set("newsBadge", shown); });
    page->labelSheet("newsBadge");
    QPointer<QDialog> sheet;
    ASSERT_TRUE(ui.waitFor([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) sheet = d;
      return sheet != nullptr;
    }));
    QStringList marked;
    QAbstractButton* live = nullptr;
    for (auto* chip : sheet->findChildren<QAbstractButton*>()) {
      if (chip->isChecked()) marked << chip->text();
      if (chip->text() == "Live") live = chip;
    }
    EXPECT_EQ(marked, QStringList{shown.isEmpty() ? QString("None") : shown});
    ASSERT_TRUE(live);
    live->click();
    EXPECT_EQ(state.scene().content.value("newsBadge"), "Live");
    EXPECT_TRUE(ui.waitFor([&] { return !sheet || !sheet->isVisible(); }));
  }
}

// The style sheet of an element: opening stores its style, sizes stop at 8 and 72 and move by one,
// "Theme default" takes the colour away, and the ticker's sheet has no animation.
TEST_F(EditorPageFixture, TheStyleSheetEditsOneElementsStyleWithinItsBounds) {
  auto page = openPage(102);
  UiDriver ui(page.get());
  loaded(ui, *page);
  EditorState& state = page->state();
  auto sheetNamed = [](const QString& title) -> QDialog* {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle() == title) return d;
    return nullptr;
  };
  auto buttonOf = [](QDialog* sheet, const QString& name) -> QAbstractButton* {
    for (auto* b : sheet->findChildren<QAbstractButton*>())
      if (b->accessibleName() == name || b->text() == name) return b;
    return nullptr;
  };
  struct Case {
    QString key, label;
    bool scrolling;
    double size;
  } cases[] = {{"ticker", "Scrolling text", true, 8}, {"weatherLocation", "City", false, 72}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    state.write(state.activeScene(), [&](Scene& part) { part.textSettings.remove(c.key); });
    page->textOptions(c.key, c.label, c.scrolling);
    QDialog* sheet = nullptr;
    ASSERT_TRUE(ui.waitFor([&] { return (sheet = sheetNamed(c.label + " options")) != nullptr; }));
    ASSERT_TRUE(state.scene().textSettings.find(c.key));  // stored on opening
    bool hasAnimation = false;
    for (auto* combo : sheet->findChildren<QComboBox*>()) hasAnimation |= combo->accessibleName() == "Animation";
    EXPECT_EQ(hasAnimation, !c.scrolling);

    // Enter with no button focused is "Done": the sheet closes and no colour is chosen.
    const std::optional<uint32_t> colour = state.scene().textSettings.find(c.key)->color;
    QPointer<QDialog> shown = sheet;
    sheet->setFocus();
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_TRUE(ui.waitFor([&] { return !shown || !shown->isVisible(); }));
    EXPECT_EQ(state.scene().textSettings.find(c.key)->color, colour);
    page->textOptions(c.key, c.label, c.scrolling);
    ASSERT_TRUE(ui.waitFor([&] { return (sheet = sheetNamed(c.label + " options")) != nullptr; }));

    // At a bound its button is off; the other moves by exactly one.
    state.edit(state.activeScene(), [&](Scene& part) { part.textStyle(c.key).size = c.size; });
    sheet->close();
    page->textOptions(c.key, c.label, c.scrolling);
    ASSERT_TRUE(ui.waitFor([&] { return (sheet = sheetNamed(c.label + " options")) != nullptr; }));
    const bool atLeast = c.size == 8;
    EXPECT_FALSE(buttonOf(sheet, atLeast ? "Reduce font size" : "Increase font size")->isEnabled());
    const int steps = state.history().undoStack.size();
    buttonOf(sheet, atLeast ? "Increase font size" : "Reduce font size")->click();
    EXPECT_EQ(state.scene().textSettings.find(c.key)->size, atLeast ? 9 : 71);
    EXPECT_EQ(state.history().undoStack.size(), steps + 1);  // each choice is an edit

    buttonOf(sheet, "Red")->click();
    EXPECT_EQ(state.scene().textSettings.find(c.key)->color, 0xFFE31827u);
    buttonOf(sheet, "Theme default")->click();
    EXPECT_FALSE(state.scene().textSettings.find(c.key)->color.has_value());
    EXPECT_TRUE(buttonOf(sheet, "Theme default")->isChecked());
    EXPECT_FALSE(buttonOf(sheet, "Red")->isChecked());

    // A size between whole numbers and less than one from a bound stops at the bound, so the step
    // reads back as it was written: undoing to it after another edit leaves that edit to redo.
    state.edit(state.activeScene(), [&](Scene& part) { part.textStyle(c.key).size = atLeast ? 8.5 : 71.5; });
    sheet->close();
    page->textOptions(c.key, c.label, c.scrolling);
    ASSERT_TRUE(ui.waitFor([&] { return (sheet = sheetNamed(c.label + " options")) != nullptr; }));
    QAbstractButton* towardBound = buttonOf(sheet, atLeast ? "Reduce font size" : "Increase font size");
    ASSERT_TRUE(towardBound->isEnabled());
    towardBound->click();
    EXPECT_EQ(state.scene().textSettings.find(c.key)->size, atLeast ? 8 : 72);
    EXPECT_FALSE(towardBound->isEnabled());
    sheet->close();
    const QString ticker = "Roads reopen at noon, " + c.label;
    state.edit(state.activeScene(), [&](Scene& part) { part.ticker = ticker; });
    state.restoreHistory(false);
    EXPECT_EQ(state.scene().textSettings.find(c.key)->size, atLeast ? 8 : 72);
    EXPECT_EQ(state.history().redoStack.size(), 1) << "the ticker edit is there to redo";
    state.restoreHistory(true);
    EXPECT_EQ(state.scene().ticker.toStdString(), ticker.toStdString());
  }
}

// A step chosen by keyboard, by its button or by "Next", takes the keyboard on to its own first
// control: the next Tab does not start again at the page's "Back".
TEST_F(EditorPageFixture, ANewStepTakesTheKeyboardToItsFirstControl) {
  installButtonKeys(*qApp);  // Return presses a button, as it does with the program's look
  auto page = openPage(102);
  UiDriver ui(page.get());
  loaded(ui, *page);
  page->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
  const struct {
    const char* press;
    int step;
    const char* lands;
  } cases[] = {{"2. Text", 1, "Masthead"},
               {"Next: voice & music", 2, "Next: branding"},  // no audio panel in this window
               {"4. Branding", 3, "Upload logo"},
               {"1. Photos / video", 0, "Select photos or videos"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.press);
    QWidget* button = ui.find(c.press);
    ASSERT_TRUE(button);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(page->windowHandle(), Qt::Key_Return);
    ui.settle();
    EXPECT_EQ(page->state().step(), c.step);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->accessibleName().toStdString(), c.lands);
    EXPECT_TRUE(page->workspace()->panel()->isAncestorOf(focus));
  }
}

// A size button pressed by keyboard up to its bound turns itself off: the focus goes to the other
// size button, so the next Space steps back instead of opening the font list.
TEST_F(EditorPageFixture, ASizeButtonAtItsBoundHandsTheFocusToTheOtherOne) {
  auto page = openPage(102);
  UiDriver ui(page.get());
  loaded(ui, *page);
  EditorState& state = page->state();
  const struct {
    double size;
    const char* pressed;
    const char* other;
    double bound;
  } cases[] = {{9, "Reduce font size", "Increase font size", 8}, {71, "Increase font size", "Reduce font size", 72}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pressed);
    state.edit(state.activeScene(), [&](Scene& part) { part.textStyle("ticker").size = c.size; });
    page->textOptions("ticker", "Scrolling text", true);
    QDialog* sheet = nullptr;
    ASSERT_TRUE(ui.waitFor([&] { return (sheet = qobject_cast<QDialog*>(QApplication::activeWindow())) != nullptr; }));
    QAbstractButton* pressed = nullptr;
    QAbstractButton* other = nullptr;
    for (auto* b : sheet->findChildren<QAbstractButton*>()) {
      if (b->accessibleName() == c.pressed) pressed = b;
      if (b->accessibleName() == c.other) other = b;
    }
    ASSERT_TRUE(pressed && other);
    pressed->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sheet->windowHandle(), Qt::Key_Space);
    EXPECT_EQ(state.scene().textSettings.find("ticker")->size, c.bound);
    EXPECT_FALSE(pressed->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), other);
    QTest::keyClick(sheet->windowHandle(), Qt::Key_Space);
    EXPECT_EQ(state.scene().textSettings.find("ticker")->size, c.size);
    for (auto* combo : sheet->findChildren<QComboBox*>()) EXPECT_FALSE(combo->view()->isVisible());
    sheet->close();
    ui.settle();
  }
}

// Every drop-down of the editor, in each step and in the style sheet, opens showing all its
// entries whole, inside the screen.
TEST_F(EditorPageFixture, EveryDropDownOpensWithAllItsEntries) {
  const QString plain = qApp->styleSheet();
  look::apply(*qApp);
  auto page = openPage(102);
  UiDriver ui(page.get(), {1280, 720});
  loaded(ui, *page);
  QStringList checked;
  const auto checkShown = [&](QWidget* in) {
    for (auto* combo : in->findChildren<QComboBox*>()) {
      if (!combo->isVisible() || checked.contains(combo->accessibleName())) continue;
      checked << combo->accessibleName();
      EXPECT_EQ(UiDriver::openListFault(combo), "") << combo->accessibleName().toStdString();
    }
  };
  for (const char* step : {"1. Photos / video", "2. Text", "3. Audio", "4. Branding"}) {
    ui.click(step);
    checkShown(page.get());
  }
  page->textOptions("headline", "Headline", false);
  QDialog* sheet = nullptr;
  ASSERT_TRUE(ui.waitFor([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle() == "Headline options") sheet = d;
    return sheet != nullptr;
  }));
  checkShown(sheet);
  sheet->close();
  for (const char* name : {"Font type", "Animation"}) EXPECT_TRUE(checked.contains(name)) << name;
  qApp->setStyleSheet(plain);
}

TEST_F(EditorPageFixture, PartsCanBeCopiedMovedAndRemoved) {
  auto page = openPage(102);
  UiDriver ui(page.get());
  loaded(ui, *page);
  ui.click("Video parts · 1");
  ASSERT_TRUE(ui.find("Remove part"));
  EXPECT_FALSE(ui.find("Remove part")->isEnabled());
  EXPECT_FALSE(ui.find("Play earlier")->isEnabled());
  page->state().edit(page->state().activeScene(), [&](Scene& part) { part.headline = "First"; });
  ui.click("Make a copy");
  ui.settle();
  EditorState& state = page->state();
  ASSERT_EQ(state.project().scenes.size(), 2u);
  EXPECT_EQ(state.activeScene(), 1);
  ui.click("Play earlier");
  ui.settle();
  EXPECT_EQ(state.activeScene(), 0);
  ui.click("Remove part");
  ui.settle();
  EXPECT_EQ(state.project().scenes.size(), 1u);
  EXPECT_TRUE(ui.find("Video parts · 1"));  // the section stays open with its new title
  EXPECT_TRUE(ui.find("Part 1 · Editing") || ui.visibleText().contains("Part 1 · Editing"));
}

// The part actions and a clip's buttons lie in wrapping rows: side by side while they fit, on the
// next line when they do not, and never beyond the row; "Replace" sits on its own line below.
TEST_F(EditorPageFixture, PartAndClipActionsWrapInRows) {
  auto page = openPage(102);
  UiDriver ui(page.get(), {1700, 800});
  loaded(ui, *page);
  EditorState& state = page->state();
  const QString photo = writePhoto(documents.path() + "/Pictures", "photo.png", QColor(250, 0, 0));
  state.edit(state.activeScene(), [&](Scene& part) {
    part.clips = {Clip{.path = photo, .name = "photo.png", .seconds = 4},
                  Clip{.path = documents.path() + "/clip.mp4", .name = "clip.mp4", .video = true, .seconds = 2}};
  });
  ui.settle();
  auto rowOf = [&](const QString& first) {
    QList<QWidget*> buttons;
    if (auto* b = ui.find<QPushButton>(first))
      for (auto* c : b->parentWidget()->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) buttons << c;
    return buttons;
  };
  auto texts = [](const QList<QWidget*>& buttons) {
    QStringList all;
    for (QWidget* b : buttons) all << b->accessibleName();
    return all;
  };
  for (const int width : {1700, 1100, 700}) {
    SCOPED_TRACE(width);
    ui.resize({width, 800});
    ui.settle();
    if (!ui.find("Add new part")) ui.click("Video parts · 1");  // another layout builds the panel anew
    const QList<QWidget*> parts = rowOf("Add new part");
    const QList<QWidget*> clips = rowOf("Trim / crop");
    ASSERT_EQ(texts(parts), QStringList({"Add new part", "Make a copy", "Play earlier", "Play later", "Remove part"}));
    ASSERT_EQ(texts(clips), QStringList({"Trim / crop", "Make a copy", "Play later"}));
    QWidget* card = clips[0]->parentWidget()->parentWidget();
    QPushButton* replace = nullptr;
    for (auto* b : card->findChildren<QPushButton*>())
      if (b->accessibleName() == "Replace") replace = b;
    ASSERT_TRUE(replace);
    for (const auto& [row, gap] : {std::pair{parts, 6}, std::pair{clips, 4}}) {
      const int room = row[0]->parentWidget()->width();
      for (int i = 0; i < row.size(); ++i) {
        const QRect r = row[i]->geometry();
        const std::string name = row[i]->accessibleName().toStdString();
        EXPECT_GE(r.left(), 0) << name;
        EXPECT_LE(r.right(), room - 1) << name;
        if (i == 0) continue;
        const QRect before = row[i - 1]->geometry();
        if (r.top() == before.top()) {
          EXPECT_EQ(r.left() - before.right() - 1, gap) << name;
        } else {  // a new line, because the last one had no room left for this button
          EXPECT_EQ(r.top(), before.bottom() + 1 + gap) << name;
          EXPECT_EQ(r.left(), 0) << name;
          EXPECT_GT(before.right() + gap + r.width(), room - 1) << name;
        }
      }
      // The row is as high as its lines, so nothing below it overlaps.
      EXPECT_EQ(row[0]->parentWidget()->height(), row.back()->geometry().bottom() + 1);
    }
    if (width == 1700) {
      EXPECT_EQ(clips[0]->y(), clips[2]->y());  // room for all three side by side
    }
    EXPECT_GE(replace->mapTo(card, QPoint()).y(), clips[2]->mapTo(card, QPoint(0, clips[2]->height())).y());
  }
}

// The visible dialog with this title, or none.
QDialog* shownDialog(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle() == title) return d;
  return nullptr;
}

// "Photo duration" takes Enter for "Apply", which keeps the dialog open for a number out of range,
// and Escape for "Cancel".
TEST_F(EditorPageFixture, PhotoDurationTakesEnterForApplyAndEscapeForCancel) {
  auto page = openPage(102);
  UiDriver ui(page.get());
  loaded(ui, *page);
  EditorState& state = page->state();
  const QString photo = writePhoto(documents.path() + "/Pictures", "photo.png", QColor(250, 0, 0));
  state.edit(state.activeScene(), [&](Scene& part) { part.clips = {Clip{.path = photo, .name = "photo.png", .seconds = 4}}; });
  ui.settle();
  ui.click("Video parts · 1");
  const struct {
    const char* typed;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool closes;
    double seconds;
  } steps[] = {{"abc", Qt::Key_Return, Qt::NoModifier, false, 4},
               {"601", Qt::Key_Enter, Qt::KeypadModifier, false, 4},
               {"2.5", Qt::Key_Return, Qt::NoModifier, true, 2.5},
               {"9", Qt::Key_Escape, Qt::NoModifier, true, 2.5}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.typed);
    if (!shownDialog("Photo duration")) ui.click("Photo duration");
    QDialog* dialog = nullptr;
    ASSERT_TRUE(ui.waitFor([&] { return (dialog = shownDialog("Photo duration")) != nullptr; }));
    auto* field = dialog->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    field->clear();
    QTest::keyClicks(field, step.typed);
    QTest::keyClick(field, step.key, step.modifiers);
    ui.settle();
    EXPECT_EQ(!shownDialog("Photo duration"), step.closes);
    EXPECT_EQ(state.scene().clips.at(0).seconds, step.seconds);
  }
}

// "Photo duration" and an option's help stay open while the panel that opened them is built anew
// (a change of busy, the move of a guest's project into the account), and the duration typed then
// goes to the part it was asked for, in the project the editor holds by then. They close with the
// editor.
TEST_F(EditorPageFixture, DialogsOfAPanelOutliveItsRebuilds) {
  const struct {
    const char* name;
    std::function<void(EditorPage&)> rebuild;
  } rebuilds[] = {{"busy", [this](EditorPage& page) { page.state().setBusy(this, true); }},
                  {"the move into the account", [this](EditorPage& page) {
                     key = "acct-7";
                     ASSERT_TRUE(page.followSignIn());
                     ASSERT_TRUE(waitUntil([&] { return page.state().accountKey() == "acct-7"; }));
                   }}};
  const struct {
    const char* title;
    const char* opener;
    const char* step;
    bool duration;
  } dialogs[] = {{"Photo duration", "Photo duration", nullptr, true},
                 {"Saved defaults", "About Saved defaults", "4. Branding", false}};
  for (const auto& rebuild : rebuilds) {
    for (const auto& d : dialogs) {
      SCOPED_TRACE(std::string(rebuild.name) + ", " + d.title);
      key = "guest";
      auto page = openPage(102);
      UiDriver ui(page.get());
      loaded(ui, *page);
      EditorState& state = page->state();
      const QString photo = writePhoto(workspace() + "/media", "photo.png", QColor(250, 0, 0));
      state.addPart(state.scene().duplicate());
      state.edit(state.activeScene(), [&](Scene& part) { part.clips = {Clip{.path = photo, .name = "photo.png", .seconds = 4}}; });
      ui.settle();
      if (d.step) ui.click(d.step);
      QPointer<QAbstractButton> opener;
      QPointer<QDialog> dialog;
      auto openDialog = [&](const std::function<void()>& afterClick) {
        if (!ui.find(d.opener)) ui.click("Video parts · 2");  // the move builds the section closed
        opener = ui.find<QAbstractButton>(d.opener);
        ASSERT_TRUE(opener);
        if (afterClick) QObject::connect(opener, &QAbstractButton::clicked, page.get(), afterClick, Qt::QueuedConnection);
        ui.click(opener);
        ASSERT_TRUE(ui.waitFor([&] { return (dialog = shownDialog(d.title)) != nullptr; }));
      };
      // The rebuild comes on the turn of the event loop after the click, of whichever loop runs
      // then: the dialog's own, had it one.
      bool rebuilt = false;
      openDialog([&] {
        rebuild.rebuild(*page);
        rebuilt = true;
      });
      ASSERT_TRUE(ui.waitFor([&] { return rebuilt && !opener; })) << "the panel was built anew";
      ASSERT_TRUE(dialog && dialog->isVisible());
      if (d.duration) {
        auto* field = dialog->findChild<QLineEdit*>();
        field->setText("2.5");
        QTest::keyClick(field, Qt::Key_Return);
      } else {
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog.data(), Qt::Key_Return);
      }
      ASSERT_TRUE(ui.waitFor([&] { return !shownDialog(d.title); }));
      EXPECT_EQ(state.accountKey(), rebuild.name == std::string("busy") ? "guest" : "acct-7");
      EXPECT_EQ(state.project().scenes.at(1).clips.at(0).seconds, d.duration ? 2.5 : 4);
      EXPECT_EQ(state.project().scenes.at(0).clips.size(), 0u);

      // Closing the editor takes an open dialog with it.
      state.setBusy(this, false);
      ui.settle();
      openDialog(nullptr);
      page.reset();
      EXPECT_TRUE(ui.waitFor([&] { return !dialog; }));
    }
  }
}

// The strip's cards show each part's own picture, kept current by edits that keep the strip.
TEST_F(EditorPageFixture, PartCardsAndClipRowsShowTheirOwnPictures) {
  auto page = openPage(102);
  UiDriver ui(page.get());
  loaded(ui, *page);
  EditorState& state = page->state();
  const QString red = writePhoto(documents.path() + "/Pictures", "red.png", QColor(250, 0, 0));
  const QString blue = writePhoto(documents.path() + "/Pictures", "blue.png", QColor(0, 0, 250));
  state.edit(state.activeScene(), [&](Scene& part) { part.clips = {Clip{.path = red, .name = "red.png", .seconds = 4}}; });
  Scene second = state.scene().duplicate();
  second.clips = {Clip{.path = blue, .name = "blue.png", .seconds = 4}};
  state.addPart(second);
  state.selectPart(0);
  ui.settle();
  ui.click("Video parts · 2");

  const QList<SceneThumbnail*> cards = page->findChildren<SceneThumbnail*>();
  ASSERT_EQ(cards.size(), 2);
  auto centre = [&](QWidget* w) { return ui.pixel(w, QPoint(w->width() / 2, w->height() / 3)); };
  ASSERT_TRUE(ui.waitFor([&] { return centre(cards[0]).red() > 200 && centre(cards[1]).blue() > 200; }))
      << centre(cards[0]).name().toStdString() << " " << centre(cards[1]).name().toStdString();
  const QList<MediaThumbnail*> rows = page->findChildren<MediaThumbnail*>();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]->size(), QSize(64, 48));
  ASSERT_TRUE(ui.waitFor([&] { return centre(rows[0]).red() > 200; }));

  // A headline typed while the strip stays open reaches its card.
  state.edit(state.activeScene(), [&](Scene& part) { part.headline = "Harbour opens"; });
  state.changed();
  ui.settle();
  ASSERT_EQ(page->findChildren<SceneThumbnail*>().size(), 2);
  EXPECT_EQ(page->findChildren<SceneThumbnail*>()[0]->scene().headline, "Harbour opens");
}

// A project of many parts whose strip is open: the parts carry headlines "P1", "P2", … so that
// their order can be read back.
struct ManyPartsFixture : EditorPageFixture {
  static constexpr int kParts = 30;
  // The cards' pictures, handed in so a test can wait until none is still on its way.
  ClipPictures pictures{VideoFrames()};
  std::unique_ptr<EditorPage> page;
  std::unique_ptr<UiDriver> ui;
  EditorParts* strip = nullptr;

  void SetUp() override {
    sharedPictures = &pictures;
    page = openPage(102);
    ui = std::make_unique<UiDriver>(page.get());
    loaded(*ui, *page);
    EditorState& state = page->state();
    const Scene first = state.scene();
    for (int i = 0; i < kParts; ++i) {
      Scene part = first.duplicate();
      part.headline = QStringLiteral("P%1").arg(i + 1);
      if (i == 0)
        state.edit(0, [&](Scene& s) { s = std::move(part); });
      else
        state.addPart(std::move(part));
    }
    state.selectPart(0);
    ui->settle();
    ui->click(QStringLiteral("Video parts · %1").arg(kParts));
    strip = page->findChild<EditorParts*>();
    ASSERT_TRUE(strip);
  }
  void TearDown() override {
    ui.reset();
    page.reset();
  }
  // The strip of the panel as it is now: every edit builds a new one.
  EditorParts* parts() const { return page->findChild<EditorParts*>(); }
  QStringList order() const {
    QStringList out;
    for (const Scene& s : page->state().project().scenes) out << s.headline;
    return out;
  }
  // The parts whose cards were built, by number.
  std::vector<int> built() const {
    std::vector<int> out;
    for (auto* card : parts()->findChildren<QPushButton*>())
      if (card->accessibleName().startsWith("Part ")) out.push_back(card->accessibleName().mid(5).toInt());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Whether part n's card lies within the strip's view.
  bool inView(int n) const {
    QWidget* box = parts()->card(n - 1)->parentWidget();
    QWidget* view = parts()->strip()->viewport();
    return QRect(box->mapTo(view, QPoint()), box->size()).intersects(view->rect());
  }
  static QWidget* focused() { return QApplication::focusWidget(); }
  int gap = -1;  // the gap between cards a drag ended at
};

TEST_F(ManyPartsFixture, OnlyTheCardsInViewAndAFewAheadAreBuiltAndScrollingBuildsTheRest) {
  LazyArea* area = strip->strip();
  const int perView = area->viewport()->width() / (136 + 8) + 1;
  std::vector<int> now = built();
  ASSERT_FALSE(now.empty());
  EXPECT_EQ(now.front(), 1);
  for (int n = 1; n <= perView && n <= kParts; ++n) EXPECT_TRUE(std::count(now.begin(), now.end(), n)) << n;
  // Idle turns build a screen ahead, no more.
  ASSERT_TRUE(ui->waitFor([&] { return !area->buildingAhead(); }));
  now = built();
  EXPECT_LE(int(now.size()), 2 * perView + 2);
  EXPECT_LT(int(now.size()), kParts);
  EXPECT_EQ(int(page->findChildren<SceneThumbnail*>().size()), int(now.size()));
  EXPECT_FALSE(std::count(now.begin(), now.end(), kParts));

  area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
  now = built();  // at once: a card never shows empty
  EXPECT_TRUE(std::count(now.begin(), now.end(), kParts));
  EXPECT_TRUE(inView(kParts));
  EXPECT_TRUE(ui->visibleText().contains(QStringLiteral("Part %1").arg(kParts)));
}

// Selection, reordering and removal from the strip, by keyboard and by mouse, reaching cards that
// were not built when the action started.
TEST_F(ManyPartsFixture, CardsAreSelectedMovedAndRemovedAcrossCardsNotBuiltYet) {
  // Drags a card to a point of the strip's view, clear of the edges that scroll it.
  const auto drag = [](ManyPartsFixture& f, int index, int x, bool cancel) {
    QWidget* card = f.parts()->card(index);
    QWidget* view = f.parts()->strip()->viewport();
    const QPoint to = card->mapFromGlobal(view->mapToGlobal(QPoint(x, 20)));
    const QPoint start = card->rect().center();
    QTest::mousePress(card, Qt::LeftButton, {}, start);
    QTest::mouseMove(card, start + QPoint(20, 0));
    QTest::mouseMove(card, to);
    if (cancel) QTest::keyClick(card, Qt::Key_Escape);
    QTest::mouseRelease(card, Qt::LeftButton, {}, to);
  };
  // The card that has the keyboard once the strip was rebuilt.
  const auto focusedCard = [](ManyPartsFixture& f) -> QWidget* {
    f.ui->waitFor([&] { return focused() && f.parts()->isAncestorOf(focused()); });
    return focused();
  };
  const struct {
    const char* what;
    std::function<void(ManyPartsFixture&)> act;
    int active;           // the part being edited after it, by index
    std::function<void(QStringList&)> reorder;  // what it does to the order of the parts
    bool keyboardStays;   // the rebuilt strip keeps the keyboard on the card that was acted on
  } cases[] = {
      {"End reaches the last card; Enter selects it",
       [focusedCard](ManyPartsFixture& f) {
         f.ui->key(f.parts()->card(0), Qt::Key_End);
         f.ui->key(focusedCard(f), Qt::Key_Return);
       },
       29, nullptr, true},
      {"the right arrow walks into cards not built yet; Space selects",
       [focusedCard](ManyPartsFixture& f) {
         f.parts()->card(0)->setFocus();
         for (int i = 0; i < 12; ++i) f.ui->key(focusedCard(f), Qt::Key_Right);
         f.ui->key(focusedCard(f), Qt::Key_Space);
       },
       12, nullptr, true},
      {"Delete removes the focused part; the part being edited stays so",
       [focusedCard](ManyPartsFixture& f) {
         f.ui->key(f.parts()->card(0), Qt::Key_End);
         f.ui->key(focusedCard(f), Qt::Key_Delete);
       },
       0, [](QStringList& l) { l.removeAt(29); }, true},
      {"Control and the left arrow move the focused part, twice",
       [focusedCard](ManyPartsFixture& f) {
         f.ui->key(f.parts()->card(0), Qt::Key_End);
         f.ui->key(focusedCard(f), Qt::Key_Left, Qt::ControlModifier);
         f.ui->key(focusedCard(f), Qt::Key_Left, Qt::ControlModifier);
       },
       0, [](QStringList& l) { l.move(29, 27); }, true},
      {"a card held past the strip's end scrolls it on and drops between cards not built before",
       [](ManyPartsFixture& f) {
         QWidget* card = f.parts()->card(0);
         LazyArea* area = f.parts()->strip();
         QWidget* view = area->viewport();
         QTest::mousePress(card, Qt::LeftButton, {}, card->rect().center());
         QTest::mouseMove(card, card->mapFromGlobal(view->mapToGlobal(QPoint(view->width() + 300, 20))));
         ASSERT_TRUE(f.ui->waitFor([&] { return area->horizontalScrollBar()->value() == area->horizontalScrollBar()->maximum(); }));
         // The pointer comes back to the middle of the view, clear of the edges: the gap nearest it.
         const QPoint middle = view->mapToGlobal(view->rect().center());
         f.gap = 0;
         for (int i = 0; i < kParts; ++i) {
           QWidget* box = f.parts()->card(i)->parentWidget();
           f.gap += box->mapToGlobal(box->rect().center()).x() < middle.x();
         }
         QTest::mouseMove(card, card->mapFromGlobal(middle));
         QTest::mouseRelease(card, Qt::LeftButton, {}, card->mapFromGlobal(middle));
       },
       -1, nullptr, false},
      {"a drag back to its own place neither moves nor selects",
       [drag](ManyPartsFixture& f) { drag(f, 1, 222, false); },
       0, nullptr, false},
      {"Escape ends a drag without a move",
       [drag](ManyPartsFixture& f) { drag(f, 0, 300, true); },
       0, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const int builtFirst = built().back();
    ASSERT_LT(builtFirst, kParts);
    QStringList expected = order();
    gap = -1;
    const auto steps = page->state().history().undoStack.size();
    c.act(*this);
    ui->settle();
    int active = c.active;
    if (c.reorder) c.reorder(expected);
    if (gap >= 0) {  // the first part, being edited, went into the gap
      EXPECT_GT(gap, builtFirst);
      expected.move(0, gap - 1);
      active = gap - 1;
    }
    EXPECT_EQ(order(), expected);
    EditorState& state = page->state();
    EXPECT_EQ(state.activeScene(), active);
    if (!c.reorder && gap < 0 && active == 0) {
      EXPECT_EQ(state.history().undoStack.size(), steps);  // not even a selection
    }
    QStringList texts;
    for (auto* label : parts()->card(active)->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Part %1 · Editing").arg(active + 1))) << texts.join(", ").toStdString();
    if (c.keyboardStays) {
      // The rebuilt strip keeps the keyboard on its card, in view.
      ASSERT_TRUE(ui->waitFor([&] { return focused() && focused()->accessibleName().startsWith("Part "); }));
      EXPECT_TRUE(parts()->isAncestorOf(focused()));
      EXPECT_TRUE(inView(focused()->accessibleName().mid(5).toInt()));
    } else {
      // The strip is built around the part being edited, which shows in view.
      EXPECT_TRUE(inView(active + 1));
    }
  }
}

// An edit that keeps the strip draws again only the card of the part it changed, and a card built
// later shows its part as it is then.
TEST_F(ManyPartsFixture, AnEditRedrawsOnlyTheCardOfItsPart) {
  // The cards ahead are built and drawn before the paints are counted.
  ASSERT_TRUE(ui->waitFor([&] { return !parts()->strip()->buildingAhead() && this->pictures.waiting() == 0; }));
  page->images().waitForAll();
  ui->settle();  // arrivals are put in a few a turn
  QList<SceneThumbnail*> pictures;
  for (int i = 0; i < 2; ++i) pictures << parts()->card(i)->findChild<SceneThumbnail*>();
  struct Paints : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      count += e->type() == QEvent::Paint;
      return false;
    }
  } first, second;
  pictures[0]->installEventFilter(&first);
  pictures[1]->installEventFilter(&second);
  EditorParts* before = parts();
  EditorState& state = page->state();
  // A length from a voiceover and a headline on the second part, which is not being edited.
  state.edit(1, [](Scene& part) {
    part.content.set("voiceSeconds", "7");
    part.headline = "Harbour opens";
  });
  state.edit(kParts - 1, [](Scene& part) { part.content.set("voiceSeconds", "5"); });
  ui->settle();
  ASSERT_EQ(parts(), before);  // the strip was kept
  EXPECT_EQ(pictures[1]->scene().headline, "Harbour opens");
  EXPECT_TRUE(ui->visibleText().contains("7.0 seconds"));
  EXPECT_GT(second.count, 0);
  EXPECT_EQ(first.count, 0);
  parts()->strip()->horizontalScrollBar()->setValue(parts()->strip()->horizontalScrollBar()->maximum());
  EXPECT_TRUE(ui->visibleText().contains("5.0 seconds"));
}

// A clip opens full size from its row and from "Open clip", on a page with the clip's name.
TEST_F(EditorPageFixture, AClipOpensFullSizeFromItsRowAndFromOpenClip) {
  for (const bool fromRow : {true, false}) {
    SCOPED_TRACE(fromRow ? "row" : "Open clip");
    Navigator navigator;
    auto* page = openPage(102).release();
    navigator.push(page);
    UiDriver ui(&navigator);
    loaded(ui, *page);
    EditorState& state = page->state();
    const QString first = writePhoto(documents.path() + "/Pictures", "first.png", QColor(250, 0, 0));
    const QString second = writePhoto(documents.path() + "/Pictures", "second.png", QColor(0, 0, 250));
    state.edit(state.activeScene(), [&](Scene& part) {
      part.clips = {Clip{.path = first, .name = "first.png", .seconds = 4},
                    Clip{.path = second, .name = "second.png", .seconds = 4}};
    });
    state.edit(state.activeScene(), [&](Scene& part) { part.previewPath = second; });
    state.changed();
    ui.settle();
    if (fromRow) {
      ui.click("Video parts · 1");
      const QList<MediaThumbnail*> rows = page->findChildren<MediaThumbnail*>();
      ASSERT_EQ(rows.size(), 2);
      ui.click(rows[0]);
    } else {
      ui.click("Fit, crop & background");
      ui.click("Open clip");
    }
    auto* shown = qobject_cast<ClipPreview*>(navigator.top());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(ui.visibleText().contains(fromRow ? "first.png" : "second.png"));
    EXPECT_FALSE(ui.visibleText().contains("Image unavailable"));
    ui.click("Back");
    EXPECT_EQ(navigator.top(), page);
    EXPECT_EQ(state.scene().clips.size(), 2u);  // looking changes nothing
  }
}

// The editor's preview shows palette pictures larger than the frame in their colours.
TEST_F(EditorPageFixture, PalettePicturesKeepTheirColoursInThePreview) {
  for (const test::PalettePicture& picture : test::writePalettePictures(documents.path() + "/Pictures")) {
    SCOPED_TRACE(picture.what);
    auto page = openPage(test::themeWithSlots(1));
    UiDriver ui(page.get(), {1280, 860});
    loaded(ui, *page);
    EditorState& state = page->state();
    state.edit(state.activeScene(), [&](Scene& part) {
      part.showLogo = false;
      part.clips = {test::palettePhoto(picture)};
    });
    state.changed();
    ASSERT_TRUE(ui.waitFor([&] {
      page->images().waitForAll();
      ui.settle();
      return !page->images().get(picture.path).isNull();
    }));
    ScenePreview* preview = page->workspace()->preview();
    const QImage shown = preview->render(0);
    EXPECT_TRUE(test::keptColours(picture, shown, test::middleRow(state.scene().layout().media[0], preview->frame())));
  }
}

TEST_F(EditorPageFixture, DraggingTheLogoMovesItsPlacementOneStepAtATime) {
  const QString logo = writePhoto(documents.path() + "/Pictures", "logo.png", QColor(0, 0, 250));
  auto page = openPage(102);
  UiDriver ui(page.get());
  loaded(ui, *page);
  EditorState& state = page->state();
  state.edit(state.activeScene(), [&](Scene& part) { part.logoPath = logo; });
  state.edit(state.activeScene(), [&](Scene& part) { part.showLogo = true; });
  state.edit(state.activeScene(), [&](Scene& part) { part.content.set("layout.logo", "[0.1,0.1,0.1,0.1]"); });
  state.changed();
  page->images().waitForAll();
  ui.settle();
  ScenePreview* preview = page->workspace()->preview();
  const Rect r = state.scene().logoDisplayRect();
  const QPoint start = at(preview, r.x + r.w / 2, r.y + r.h / 2);
  const int steps = state.history().undoStack.size();
  QTest::mousePress(preview, Qt::LeftButton, {}, start);
  QTest::mouseMove(preview, start + QPoint(-40, 0));
  QTest::mouseMove(preview, start + QPoint(-3000, 0));
  QTest::mouseRelease(preview, Qt::LeftButton, {}, start + QPoint(-3000, 0));
  EXPECT_FALSE(state.scene().content.contains("layout.logo"));
  EXPECT_EQ(state.scene().logoPlacement.x, 0);
  EXPECT_EQ(state.history().undoStack.size(), steps + 2);
  EXPECT_TRUE(state.placementTargetIsLogo());
}

TEST_F(EditorPageFixture, ALogoThatCannotBeReadShowsABrokenImageIconInItsPlace) {
  auto page = openPage(102);
  UiDriver ui(page.get());
  loaded(ui, *page);
  EditorState& state = page->state();
  ScenePreview* preview = page->workspace()->preview();
  state.edit(state.activeScene(), [&](Scene& part) { part.showLogo = true; });
  state.edit(state.activeScene(), [&](Scene& part) { part.logoPath = documents.path() + "/gone.png"; });
  state.edit(state.activeScene(), [&](Scene& part) { part.content.set("layout.logo", "[0.3,0.3,0.2,0.2]"); });
  state.changed();
  // The logo is asked for when the preview next paints, so the failure is recorded after that.
  ASSERT_TRUE(UiDriver::waitFor([&] {
    page->images().waitForAll();
    return page->images().failed(documents.path() + "/gone.png");
  }));
  ui.settle();
  const Rect r = state.scene().logoDisplayRect();
  const QRect box = QRectF(at(preview, r.x, r.y), at(preview, r.x + r.w, r.y + r.h)).toRect();
  auto whitePixels = [&](const QImage& shot) {
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x)
        if (qRed(shot.pixel(x, y)) > 230 && qGreen(shot.pixel(x, y)) > 230 && qBlue(shot.pixel(x, y)) > 230) ++count;
    return count;
  };
  const int withIcon = whitePixels(preview->render(0));
  state.edit(state.activeScene(), [&](Scene& part) { part.showLogo = false; });
  state.changed();
  EXPECT_GT(withIcon, whitePixels(preview->render(0)) + 20);
}

TEST_F(EditorPageFixture, TheFailurePageTellsWhyAndWritesNothing) {
  QDir().mkpath(workspace());
  test::writeFile(draftFile(), "{ broken");
  auto page = openPage(std::nullopt);
  UiDriver ui(page.get());
  ASSERT_TRUE(ui.waitFor([&] { return page->state().loadError.has_value(); }));
  ui.settle();
  const QString text = ui.visibleText().join("\n");
  EXPECT_TRUE(text.contains("Unable to open your project. Existing files have not been changed."));
  EXPECT_TRUE(text.contains(kUnrecoverableProject));
  EXPECT_TRUE(ui.visibleText().contains("Vantrel"));
  // The sentence keeps its distance from the window's edge.
  auto* sentence = page->findChild<QLabel*>("failureText");
  ASSERT_TRUE(sentence);
  EXPECT_GE(sentence->mapTo(page.get(), sentence->contentsRect().topLeft()).x(), 16);
  page.reset();
  EXPECT_EQ(onDisk(draftFile()), "{ broken");
}

}  // namespace
}  // namespace vantrel
