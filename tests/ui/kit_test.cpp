/*
 * Checks the UI kit's widgets and helpers: message bar timing, actions and success look; a colour
 * scheme derived from a seed; roles and fonts that follow the text scale; settings, page parts,
 * spinner, icons, lifecycle and bottom sheets; and ringed pictures. Most tests parent widgets to a
 * host, hand it to UiDriver at a fixed size, then read back geometry, text or sampled pixels. Text
 * scale and reduce motion are shared static settings, so each test that changes them sets them
 * back before it ends.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "app/ui/bottom_sheet.h"
#include "app/ui/icons.h"
#include "app/ui/lifecycle.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/page_parts.h"
#include "app/ui/rounded_picture.h"
#include "app/ui/spinner.h"
#include "app/ui/ui_settings.h"
#include "tests/support/markup_probe.h"
#include "tests/support/test_support.h"
#include "tests/support/ui_driver.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using test::UiDriver;

// Fires once `time` has passed from now. Qt runs timers that fall due together in the order they
// were started, so a mark started just after a message's timer fires after it, however late.
struct TimeMark {
  // The lambda captures this with no context object, so each mark must stay alive on the stack
  // until its wait is over.
  explicit TimeMark(std::chrono::milliseconds time) { QTimer::singleShot(time, [this] { passed = true; }); }
  bool passed = false;
};

TEST(MessageBar, ShowsPlainTextForItsTimeAndANewMessageReplacesTheOld) {
  EXPECT_EQ(MessageBar::standard, 4s);
  EXPECT_EQ(MessageBar::signInFailure, 8s);
  EXPECT_EQ(MessageBar::accountCreated, 5s);
  EXPECT_EQ(MessageBar::favourite, 2s);

  QWidget host;
  // The host owns the bar through Qt parenting; the bar exists before UiDriver sizes and shows the
  // host.
  auto* bar = new MessageBar(&host);
  UiDriver ui(&host, {800, 600});
  bar->showMessage("<b>Saved</b>", 60ms);
  // Started right after showMessage, so by the TimeMark rule it fires after the first message's 60
  // ms timer.
  TimeMark firstTime(60ms);
  EXPECT_EQ(bar->text(), "<b>Saved</b>");
  // The markup shows literally and the label is plain text, so "<b>" is not rendered as bold.
  EXPECT_TRUE(ui.visibleText().contains("<b>Saved</b>"));
  EXPECT_EQ(bar->findChild<QLabel*>()->textFormat(), Qt::PlainText);
  // At the bottom, inside the window, above later children.
  EXPECT_LE(bar->geometry().bottom(), 600);
  // In a 600 px host, a top below 400 puts the bar in the lower third.
  EXPECT_GT(bar->geometry().top(), 400);

  // Replaces the first message before its 60 ms have run out; that timer must then leave the new
  // text alone.
  bar->showMessage("Second", 300ms);
  EXPECT_EQ(bar->text(), "Second");
  // Once the mark has passed, the first message's timer has certainly fired, so the text still
  // being "Second" shows it no longer applies.
  ASSERT_TRUE(ui.waitFor([&] { return firstTime.passed; }));  // past the first message's time
  EXPECT_EQ(bar->text(), "Second");
  // The second message's own 300 ms then end and the text becomes empty.
  EXPECT_TRUE(ui.waitFor([&] { return bar->text().isEmpty(); }));
}

TEST(MessageBar, TheActionRunsOnceAndHidesTheBar) {
  QWidget host;
  auto* bar = new MessageBar(&host);
  UiDriver ui(&host, {800, 600});
  int runs = 0;
  // The four-argument form adds an action button with the given label; the callback counts its
  // runs by reference.
  bar->showMessage("New Vantrel update", MessageBar::standard, "View", [&] { ++runs; });
  ui.click("View");
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(bar->text().isEmpty());
  // The action button itself is gone, not only the text.
  EXPECT_EQ(ui.find("View"), nullptr);
}

TEST(MessageBar, ABarWithoutTimeOutStaysUntilDismissed) {
  QWidget host;
  auto* bar = new MessageBar(&host);
  UiDriver ui(&host, {800, 600});
  bar->showMessage("Saved", 50ms);
  TimeMark firstTime(50ms);
  EXPECT_EQ(ui.find("Dismiss"), nullptr) << "a timed message has no close button";
  bar->showMessage("New Vantrel update", MessageBar::untilDismissed, "View", [] {});
  // Waiting past 50 ms shows that the replaced timed message cannot clear an untimed one.
  ASSERT_TRUE(ui.waitFor([&] { return firstTime.passed; }));
  EXPECT_EQ(bar->text(), "New Vantrel update") << "the first message's time no longer applies";
  ui.click("Dismiss");
  EXPECT_TRUE(bar->text().isEmpty());
}

// A success shows on green with a check mark, on the window and on a dialog open over it; the next
// message is plain again.
TEST(MessageBar, ASuccessShowsOnGreenWithACheckAndTheNextMessageIsPlain) {
  QWidget host;
  auto* bar = new MessageBar(&host);
  UiDriver ui(&host, {800, 600});
  // A visible label holding a pixmap stands for the check mark; isVisibleTo is relative to the
  // widget passed in.
  auto checkShown = [](QWidget* on) {
    for (QLabel* label : on->findChildren<QLabel*>())
      if (!label->pixmap().isNull() && label->isVisibleTo(on)) return true;
    return false;
  };
  // Samples 4 px in from the left edge at half height, a point of background rather than text or
  // icon.
  auto background = [&](QWidget* on) { return ui.pixel(on, {4, on->height() / 2}); };
  bar->showMessage("Saved");
  // Kept so that the last block can confirm the success colour is undone.
  const QColor plain = background(bar);
  EXPECT_FALSE(checkShown(bar));

  QDialog dialog(&host);
  dialog.resize(500, 300);
  dialog.setModal(true);
  dialog.show();
  // The success is shown only after the modal dialog is active, because the dialog is expected to
  // carry its own bar, found below by the object name "messageBar".
  ASSERT_TRUE(ui.waitFor([&] { return QApplication::activeModalWidget() == &dialog; }));
  bar->showSuccess("Account created successfully!", MessageBar::accountCreated);
  EXPECT_TRUE(bar->success());
  EXPECT_EQ(bar->text(), "Account created successfully!");
  EXPECT_EQ(bar->duration(), 5s);
  EXPECT_EQ(background(bar), QColor(look::successColor));
  EXPECT_TRUE(checkShown(bar));
  QWidget* onDialog = dialog.findChild<QWidget*>("messageBar");
  ASSERT_TRUE(onDialog);
  EXPECT_EQ(background(onDialog), QColor(look::successColor));
  EXPECT_TRUE(checkShown(onDialog));
  dialog.close();

  // A message of default duration clears the success state: no success flag, the plain background
  // and no check.
  bar->showMessage("Next");
  EXPECT_FALSE(bar->success());
  EXPECT_EQ(background(bar), plain);
  EXPECT_FALSE(checkShown(bar));
}

TEST(Look, TheSchemeComesFromTheSeedAndReadsWell) {
  const look::Scheme& k = look::scheme();
  const QColor seed(look::seedColor);
  // Same family of red, darker than the seed for text on light pages.
  const int hueStep = std::abs(k.primary.hslHue() - seed.hslHue());
  EXPECT_LT(std::min(hueStep, 360 - hueStep), 12);
  // hslSaturation runs from 0 to 255, so above 100 means clearly saturated.
  EXPECT_GT(k.primary.hslSaturation(), 100);
  // Weighted sum on the gamma-encoded channels, enough to compare lightness.
  auto luminance = [](const QColor& c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); };
  EXPECT_LT(luminance(k.primary), luminance(k.primaryContainer));
  EXPECT_LT(luminance(k.onSurface), 0.15);
  EXPECT_GT(luminance(k.surface), 0.9);
  // Text on the primary container must have under a quarter of the container's luminance, a rough
  // contrast bound.
  EXPECT_LT(luminance(k.onPrimaryContainer), luminance(k.primaryContainer) / 4);
  // A different seed gives a different scheme: nothing is hard-wired.
  EXPECT_NE(look::schemeFrom(0xFF3535CE).primary, k.primary);
}

TEST(Look, RolesPaintTheirValues) {
  // Roles take effect through the application-wide look, so it is applied first.
  look::apply(*qApp);
  QWidget page;
  look::setRole(&page, look::Role::Page);
  auto* column = new QVBoxLayout(&page);
  auto* card = new QFrame;
  look::setRole(card, look::Role::Card);
  card->setFixedSize(200, 100);
  column->addWidget(card);
  auto* filled = new QPushButton("Save");
  look::setRole(filled, look::Role::FilledButton);
  column->addWidget(filled);
  auto* segment = new QPushButton("720p");
  look::setRole(segment, look::Role::Segment);
  segment->setCheckable(true);
  segment->setChecked(true);
  column->addWidget(segment);
  UiDriver ui(&page, {400, 400});

  // (2, 2) lies inside the page but outside the card and the buttons.
  EXPECT_EQ(ui.pixel(&page, {2, 2}), QColor(look::pageColor));
  EXPECT_EQ(ui.pixel(card, {100, 50}), QColor(Qt::white));
  // The card's top row, at y 0, is its border, while its centre is white.
  EXPECT_EQ(ui.pixel(card, {100, 0}), QColor(0xFFE7E2E3));
  EXPECT_GE(filled->height(), 48);
  EXPECT_GE(segment->height(), 48);
  EXPECT_EQ(ui.pixel(filled, {filled->width() / 2, 4}), look::scheme().primary);
  EXPECT_EQ(filled->font().weight(), QFont::DemiBold);
  // 14 units times the current text scale, rounded; at scale 1.5 that is 21 px.
  EXPECT_EQ(filled->font().pixelSize(), std::lround(14 * UiSettings::textScale()));
  // The checked segment has the seed's border.
  const QColor edge = ui.pixel(segment, {segment->width() / 2, 0});
  // The wide tolerance lets the one-pixel edge be blended with its neighbours.
  EXPECT_NEAR(edge.red(), 0xCE, 40);
  EXPECT_LT(edge.green(), 0x70);
}

TEST(Look, TheTextScaleResizesEveryRoleAndPaintedFont) {
  look::apply(*qApp);
  const double before = UiSettings::textScale();
  // Counts emissions of the shared notifier, one for setting 1.5 and one for restoring; a count of
  // 2 needs the starting scale to differ from 1.5.
  QSignalSpy changed(&UiSettings::notifier(), &UiSettings::changed);
  QLabel title("Themes");
  look::setRole(&title, look::Role::AppBarTitle);
  UiSettings::setTextScale(1.5);
  UiDriver ui(&title, {300, 80});
  // AppBarTitle is 18 units: 18 × 1.5 = 27 px, and look::font(14) gives 14 × 1.5 = 21.
  EXPECT_EQ(title.font().pixelSize(), 27);
  EXPECT_EQ(look::font(14).pixelSize(), 21);
  EXPECT_TRUE(look::styleSheet(1.5).contains("font-size: 27px"));
  UiSettings::setTextScale(before);
  EXPECT_EQ(changed.count(), 2);
}

TEST(Look, AWidgetKeepsItsOwnFontOverTheStyleSheetAndFollowsTheTextScale) {
  look::apply(*qApp);
  const double before = UiSettings::textScale();
  QWidget page;
  auto* column = new QVBoxLayout(&page);
  auto* heading = new QLabel("Device login limit: 3");
  // The font set here in units and weight must win over the style sheet's role font and still
  // follow the scale.
  look::setFont(heading, 22, QFont::Bold);
  auto* titled = new QLabel("Verified channel");  // a role of its own, polished at once
  look::setRole(titled, look::Role::Title);
  look::setFont(titled, 20, QFont::ExtraBold);
  auto* again = new QLabel("Creator profile");
  look::setFont(again, 12, QFont::Normal);
  // The second call replaces the first, so 18 and Bold hold rather than 12 and Normal.
  look::setFont(again, 18, QFont::Bold);  // given again: the later font holds
  auto* plain = new QLabel("Body");
  for (QLabel* label : {heading, titled, again, plain}) column->addWidget(label);
  UiDriver ui(&page, {400, 300});

  const struct {
    QLabel* label;
    double units;
    int weight;
  } cases[] = {{heading, 22, QFont::Bold}, {titled, 20, QFont::ExtraBold}, {again, 18, QFont::Bold}, {plain, 14, QFont::Normal}};
  // Every case is checked at the starting scale and at 1.5; the heading at 1.5 is lround(22 × 1.5)
  // = 33 px.
  for (double scale : {before, 1.5}) {
    UiSettings::setTextScale(scale);
    // settle lets the font updates triggered by the change run before the fonts are read.
    ui.settle();
    for (const auto& c : cases) {
      SCOPED_TRACE(c.label->text().toStdString() + " at " + std::to_string(scale));
      EXPECT_EQ(c.label->font().pixelSize(), std::lround(c.units * scale));
      EXPECT_EQ(c.label->font().weight(), c.weight);
    }
  }
  UiSettings::setTextScale(before);
}

TEST(UiSettings, ReduceMotionIsOffUntilSetAndIsKept) {
  // Expects no stored value for this setting at the start of the run.
  EXPECT_FALSE(UiSettings::reduceMotion());
  QSignalSpy changed(&UiSettings::notifier(), &UiSettings::changed);
  UiSettings::setReduceMotion(true);
  // Setting the same value again emits nothing, so the spy counts 1.
  UiSettings::setReduceMotion(true);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(QSettings().value("ReduceMotion").toBool());
  // Restored for the tests that follow.
  UiSettings::setReduceMotion(false);
}

TEST(PageParts, CentredTextIsLaidOutToItsWholeHeightAtEveryWidth) {
  for (const int width : {220, 480, 1000}) {
    SCOPED_TRACE(width);
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* sentence = parts::text(QStringLiteral("This page has not been published yet. Please check again later."),
                                 look::Role::Body, nullptr);
    sentence->setAlignment(Qt::AlignCenter);
    column->addWidget(parts::centred(sentence, &page));
    // At 220 px the sentence has to wrap over several lines; at 1000 px it may fit on one.
    UiDriver ui(&page, {width, 400});
    ui.settle();
    // Cut text shows as a label narrower than its sentence or shorter than its wrapped lines.
    EXPECT_GE(sentence->height(), sentence->heightForWidth(sentence->width()));
    EXPECT_GT(sentence->width(), width / 2);
  }
}

// Lines of spaced text stand their factor times the font size apart, at any text scale, and the
// text shows as written, markup and all.
TEST(PageParts, SpacedTextSetsItsLinesTheirFactorOfTheFontSizeApart) {
  look::apply(*qApp);
  const double before = UiSettings::textScale();
  // Markup, an ampersand and newlines test escaping and line breaks together; the text splits into
  // five lines.
  const QString written = QStringLiteral("<b>one</b>\ntwo & three\nfour\nfive\nsix");
  for (const double scale : {1.0, 1.5}) {
    SCOPED_TRACE(scale);
    UiSettings::setTextScale(scale);
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    QLabel* text = parts::spacedText(written, look::Role::Caption, 1.4, &page);
    column->addWidget(text);
    column->addStretch();
    UiDriver ui(&page, {500, 400});
    // QFontInfo gives the resolved size; Caption is 12 units, so 12 px at scale 1 and 18 px at
    // 1.5.
    const int size = QFontInfo(text->font()).pixelSize();
    EXPECT_EQ(size, int(std::lround(12 * scale)));
    // Five lines, 1.4 times the size each: not the font's own spacing, which is tighter.
    EXPECT_NEAR(text->heightForWidth(400), 5 * 1.4 * size, 2.0);
    // Makes the previous check meaningful: the factor's spacing must exceed the font's own by more
    // than 2 px.
    EXPECT_GT(5 * 1.4 * size, 5 * QFontMetricsF(text->font()).lineSpacing() + 2);
    EXPECT_EQ(text->accessibleName(), written);
    QTextDocument shown;
    // Rendering the label's rich text back through QTextDocument must give the written string, so
    // the markup was escaped, not applied.
    shown.setHtml(text->text());
    EXPECT_EQ(shown.toPlainText(), written);
  }
  UiSettings::setTextScale(before);
}

TEST(PageParts, AToolTipFromOutsideShowsLiterallyAndOpensNoFile) {
  test::MarkupProbe probe;
  QWidget host;
  auto* target = new QLabel(QStringLiteral("target"), &host);
  UiDriver ui(&host, {400, 300});
  const QString texts[] = {
      probe.hostile(),
      QStringLiteral("Evening <b>bulletin</b>"),
      QStringLiteral("<p>line one\nline two</p>"),
      QStringLiteral("Plain name.mp4"),
      QStringLiteral("Tom & Jerry < 5 > 3"),
  };
  for (const QString& text : texts) {
    target->setToolTip(parts::plainToolTip(text));
    // Whitespace is compared after simplified(), so newlines and runs of spaces need not survive.
    EXPECT_EQ(test::shownToolTip(target).simplified(), QString(text).simplified()) << text.toStdString();
    EXPECT_FALSE(probe.opened()) << text.toStdString();
  }
  // Text that QToolTip would show plainly anyway is left as it was.
  EXPECT_EQ(parts::plainToolTip(QStringLiteral("Tom & Jerry")), QStringLiteral("Tom & Jerry"));
}

TEST(Spinner, TurnsOnlyWhileShownAndStandsStillForLessMotion) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce);
    // Set before the spinner is created, so each pass sees it from the start.
    UiSettings::setReduceMotion(reduce);
    QWidget page;
    auto* spinner = new Spinner(&page);
    UiDriver ui(&page, {200, 200});
    ui.settle();
    const QImage first = ui.shot(spinner);
    // The first QTimer child is taken to be the one that turns the spinner.
    QTimer* turns = spinner->findChildren<QTimer*>().constFirst();
    if (reduce) {
      EXPECT_FALSE(turns->isActive());
      ui.settle();
      // With less motion the timer stays idle, and a second shot after settling matches the first
      // frame exactly.
      EXPECT_EQ(ui.shot(spinner), first);
    } else {
      EXPECT_TRUE(ui.waitFor([&] { return ui.shot(spinner) != first; }));
    }
    spinner->hide();
    // Hiding stops the timer in both modes.
    EXPECT_TRUE(spinner->findChildren<QTimer*>().constFirst()->isActive() == false);
  }
  UiSettings::setReduceMotion(false);
}

TEST(Icons, ALigatureNameDrawsOneGlyph) {
  ASSERT_FALSE(icons::family().isEmpty()) << "the Material Icons font is not installed";
  // Bounding box of all pixels more than half opaque.
  auto inkBox = [](const QPixmap& pm) {
    const QImage image = pm.toImage();
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 128) box |= QRect(x, y, 1, 1);
    return box;
  };
  const QPixmap home = icons::pixmap("home", 48, Qt::black);
  const QPixmap mic = icons::pixmap("mic", 48, Qt::black);
  const QRect box = inkBox(home);
  // One square-ish glyph in the middle, not the word spelled out in a fallback font.
  ASSERT_FALSE(box.isEmpty());
  // On a 48 px icon, ink taller than 24 and narrower than 46 rules out a word, which would be wide
  // and short.
  EXPECT_GT(box.height(), 24);
  EXPECT_LT(box.width(), 46);
  EXPECT_TRUE(box.contains(QPoint(24, 24)) || box.intersects(QRect(20, 20, 8, 8)));
  EXPECT_NE(home.toImage(), mic.toImage());
  // The colour given is the colour drawn.
  const QImage red = icons::pixmap("stop", 48, QColor(0xFFCE3535)).toImage();
  // The centre of the stop glyph is expected to be solid ink; rgb() leaves alpha out of the
  // comparison.
  EXPECT_EQ(red.pixelColor(24, 24).rgb(), QColor(0xFFCE3535).rgb());
}

TEST(Lifecycle, StatesMapAndEachChangeIsReportedOnce) {
  const struct {
    Qt::ApplicationState qt;
    Lifecycle state;
    bool left, outOfSight;
  } cases[] = {
      {Qt::ApplicationActive, Lifecycle::Resumed, false, false},
      {Qt::ApplicationInactive, Lifecycle::Inactive, true, false},
      {Qt::ApplicationHidden, Lifecycle::Hidden, true, true},
      {Qt::ApplicationSuspended, Lifecycle::Paused, true, true},
  };
  for (const auto& c : cases) {
    // Checked case by case: leftForeground is true for every state but Resumed, and outOfSight
    // only for Hidden and Paused.
    EXPECT_EQ(lifecycleOf(c.qt), c.state);
    EXPECT_EQ(leftForeground(c.state), c.left);
    EXPECT_EQ(outOfSight(c.state), c.outOfSight);
  }
  QWidget page;
  QList<Lifecycle> heard;
  auto* watcher = new LifecycleWatcher(&page, [&](Lifecycle s) { heard.push_back(s); });
  watcher->notify(Lifecycle::Inactive);
  // A repeated state is not reported again.
  watcher->notify(Lifecycle::Inactive);
  watcher->notify(Lifecycle::Resumed);
  // The watcher starts from the application's actual state, so a first Inactive that matches it
  // goes unreported; the expected list depends on that start.
  const Lifecycle start = lifecycleOf(QGuiApplication::applicationState());
  if (start == Lifecycle::Inactive) EXPECT_EQ(heard, QList<Lifecycle>({Lifecycle::Resumed}));
  else EXPECT_EQ(heard, QList<Lifecycle>({Lifecycle::Inactive, Lifecycle::Resumed}));
}

TEST(Lifecycle, WorkAfterTheNextFrameRunsOnceAfterTheWindowPaintedAndOnlyWhileItsWidgetLives) {
  struct Window : QWidget {
    QStringList* log = nullptr;
    // Each paint logs and queues a zero-time timer, so the log shows whether the work waits for
    // what the paint posted.
    void paintEvent(QPaintEvent*) override {
      log->push_back("paint");
      // What the paint queues goes first.
      QTimer::singleShot(0, [log = log] { log->push_back("queued by the paint"); });
    }
  };
  QStringList log;
  Window window;
  window.log = &log;
  auto* inner = new QWidget(&window);
  afterNextFrame(inner, [&] { log << "work"; });
  auto* gone = new QWidget(&window);
  afterNextFrame(gone, [&] { log << "work of a deleted widget"; });
  // Deleted before any frame, so its work never runs.
  delete gone;
  QCoreApplication::processEvents();
  EXPECT_TRUE(log.isEmpty()) << "a hidden window paints nothing";
  window.resize(200, 100);
  window.show();
  ASSERT_TRUE(UiDriver::waitFor([&] { return log.contains("work"); }));
  EXPECT_EQ(log, QStringList({"paint", "queued by the paint", "work"}));
  window.update();
  // A second paint happens, and once pending posted events are delivered the work has still run
  // only once.
  ASSERT_TRUE(UiDriver::waitFor([&] { return log.count("queued by the paint") == 2; }));
  test::deliverPosted(3);
  EXPECT_EQ(log.count("work"), 1);

  // A window that never paints holds the work back a second at most.
  QWidget hidden;
  bool ran = false;
  // Parented to a window that is never shown, so no paint ever comes.
  afterNextFrame(new QWidget(&hidden), [&] { ran = true; });
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(UiDriver::waitFor([&] { return ran; }));
}

TEST(BottomSheet, IsModalAtTheBottomOfTheWindowAndEscapeDismissesIt) {
  QWidget window;
  UiDriver ui(&window, {900, 700});
  // QPointer lets the test see the sheet delete itself.
  QPointer<BottomSheet> sheet = new BottomSheet(&window, "Help");
  sheet->body()->addWidget(new QLabel("Tutorials"));
  int code = -1;
  // -1 marks that finished has not been emitted yet.
  QObject::connect(sheet, &QDialog::finished, [&](int c) { code = c; });
  sheet->open();
  ui.settle();
  EXPECT_TRUE(sheet->isModal());
  EXPECT_EQ(sheet->geometry().bottom(), window.geometry().bottom());
  // Capped at 640 px wide even in a 900 px window.
  EXPECT_LE(sheet->width(), 640);
  QTest::keyClick(sheet, Qt::Key_Escape);
  ui.settle();
  EXPECT_EQ(code, QDialog::Rejected);
  EXPECT_TRUE(sheet.isNull());  // deletes itself
}

TEST(PageParts, ASheetActionClosesItsSheetBeforeItRunsAndDialogButtonsEndTheColumn) {
  QWidget window;
  UiDriver ui(&window, {900, 700});
  QPointer<BottomSheet> sheet = new BottomSheet(&window, "Add a scene");
  int code = -1;
  QObject::connect(sheet, &QDialog::finished, [&](int c) { code = c; });
  QStringList seen;
  // The work records whether the sheet had already finished as Accepted when it ran.
  parts::sheetAction(QStringLiteral("content_copy"), QStringLiteral("Same theme"), sheet, [&] {
    // The work may open a sheet of its own, so this one is already closed.
    seen << (code == QDialog::Accepted ? "closed" : "open");
  });
  sheet->open();
  ui.settle();
  ui.click("Same theme");
  ui.settle();
  // Exactly one run, with the sheet already closed.
  EXPECT_EQ(seen, QStringList({"closed"}));
  EXPECT_TRUE(sheet.isNull());

  QDialog dialog(&window);
  auto* column = new QVBoxLayout(&dialog);
  column->addWidget(new QLabel("Preset name"));
  const auto [cancel, save] = parts::dialogButtons("Cancel", "Save", column, &dialog);
  dialog.show();
  ui.settle();
  // Save is the default button, so Enter chooses it.
  EXPECT_TRUE(save->isDefault());
  EXPECT_FALSE(cancel->isDefault());
  EXPECT_LT(cancel->geometry().right(), save->geometry().left());
  // The buttons lie below the label, the column's first item.
  EXPECT_GT(cancel->mapTo(&dialog, QPoint()).y(), column->itemAt(0)->widget()->mapTo(&dialog, QPoint()).y());
}

TEST(RoundedPicture, ARingedPictureShowsThePictureWholeInsideItsRingAndNothingOutside) {
  QImage wide(200, 100, QImage::Format_ARGB32);
  wide.fill(Qt::red);
  const QColor ring(Qt::blue), backdrop(Qt::green);
  for (const qreal ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    // 32 is the logical size and ratio the device pixel ratio, so the image is 32 × ratio pixels
    // square.
    const QImage circle = ringedPicture(wide, 32, ratio, ring, backdrop);
    ASSERT_EQ(circle.size(), QSize(32, 32) * ratio);
    // Takes logical coordinates: (16, 16) is pixel (32, 32) at ratio 2.
    auto at = [&](qreal x, qreal y) { return circle.pixelColor(int(x * ratio), int(y * ratio)); };
    EXPECT_EQ(at(16, 16).rgb(), QColor(Qt::red).rgb());
    // Whole, not cut to cover: a wide picture leaves the backdrop above and below it.
    EXPECT_EQ(at(16, 6).rgb(), backdrop.rgb());
    EXPECT_EQ(at(16, 26).rgb(), backdrop.rgb());
    // Kept 2 points clear of the ring, which is drawn, and nothing outside the circle.
    EXPECT_LT(at(1.5, 16).red(), 30);
    EXPECT_GT(at(1.5, 16).green(), 200);
    EXPECT_GT(at(16, 0.5).blue(), 200);
    // Corners outside the circle are fully transparent.
    EXPECT_EQ(at(1, 1).alpha(), 0);
    EXPECT_EQ(at(31, 31).alpha(), 0);
  }
}

}  // namespace
}  // namespace vantrel
