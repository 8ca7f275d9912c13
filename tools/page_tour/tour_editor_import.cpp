// The editor's import and branding screens: the progress dialog, the photo sheet and duration
// dialog, the crop and trim pages an import opens, the slot sheet, the frame choice of a drop, the
// Branding step's sections, the brand-image sheet and the channel preset dialogs; then the design
// sheets: the theme chooser, the design change question, "Add a scene", the backdrops and the
// resized copy's format and design.
#include "tour.h"

#include "app/core/paths.h"
#include "app/core/process.h"
#include "app/editor/design_choices.h"
#include "app/editor/editor_page.h"
#include "app/editor/editor_workspace.h"
#include "app/editor/theme_choice.h"
#include "app/media/video_edit_page.h"
#include "app/render/image_crop_page.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QToolButton>

#include <algorithm>

#include "tools/bench_pictures.h"

namespace vantrel::tour {
namespace {

// Drives an editor page built with stub services through its import, branding, preset and drop
// flows, then a second page through the design sheets, shooting each dialog or page as it appears.
// The openFiles and openImage links return whatever paths the shared picked list and image string
// hold when they are called, so each flow sets them before it calls importMedia or
// importBrandImage. Dialogs are found among visible top-level widgets by object name. dialogSoon
// and topSoon poll every 20 ms up to a limit and return null on timeout, so a sheet that never
// shows is just not shot. picture and video reuse a file already on disk.
QString picture(const QString& name, QColor a, QColor b, QSize size) {
  const QString folder = paths::documents() + QStringLiteral("/Pictures");
  QDir().mkpath(folder);
  const QString path = folder + QLatin1Char('/') + name;
  // An existing file is returned as is, even when the colours or size asked for differ; the later
  // drops pass default colours and rely on market.jpg having been drawn earlier.
  if (QFileInfo::exists(path)) return path;
  QImage image = bench::gradientPicture(size, a, b);
  QPainter painter(&image);
  // The pen width scales with the picture, for example 80 px on a 4000-wide photo.
  painter.setPen(QPen(Qt::white, size.width() / 50.0));
  // The ellipse covers the middle 40% of the width and 60% of the height: on 4000x3000 it starts
  // at (1200, 600) and is 1600 by 1800.
  painter.drawEllipse(QRectF(size.width() * 0.3, size.height() * 0.2, size.width() * 0.4, size.height() * 0.6));
  painter.end();
  // A null format lets the file extension choose the encoder; 95 is the quality.
  image.save(path, nullptr, 95);
  return path;
}

QString video() {
  const QString path = paths::documents() + QStringLiteral("/Pictures/street.mp4");
  if (QFileInfo::exists(path)) return path;
  ProcessCommand command;
  command.program = QStringLiteral("ffmpeg");
  // Encodes eight seconds of ffmpeg's generated test pattern at 1280x720 and 24 frames a second as
  // H.264 in yuv420p.
  command.arguments = {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=24", "-t", "8",
                       "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast", path};
  command.timeLimit = std::chrono::seconds(60);
  runProcess(command);
  return path;
}

QDialog* openDialog(const QString& name = {}) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && (name.isEmpty() || d->objectName() == name)) return d;
  return nullptr;
}

// Waits up to `ms` for the dialog (or sheet) of that name to be shown.
QDialog* dialogSoon(Tour& t, const QString& name, int ms = 5000) {
  // With the default limit this is up to 250 checks 20 ms apart.
  for (int waited = 0; waited < ms; waited += 20) {
    if (QDialog* d = openDialog(name)) return d;
    t.wait(20);
  }
  return nullptr;
}

// Clicks the first visible button whose text matches exactly; if the dialog or the button is not
// found, nothing happens.
void press(Tour& t, const QString& name, const QString& text) {
  if (QDialog* d = dialogSoon(t, name))
    for (auto* b : d->findChildren<QAbstractButton*>())
      if (b->text() == text && b->isVisible()) return b->click();
}

void closeDialogs() {
  // Every visible dialog is rejected, including any left over from an earlier step.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
}

template <class T>
T* topSoon(Tour& t, Navigator& nav, int ms = 5000) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (auto* page = qobject_cast<T*>(nav.top())) return page;
    t.wait(20);
  }
  return nullptr;
}

void openSection(QWidget* page, const QString& title) {
  for (auto* b : page->findChildren<QToolButton*>())
    if (b->accessibleName() == title && b->isVisible() && !b->isChecked()) b->click();
}

const Entry editorImport("editor-import", [](Tour& t) {
  Navigator& nav = t.navigator({1280, 800});
  // Shared pointers let the link lambdas below see paths assigned after the page is built.
  auto picked = std::make_shared<QStringList>();
  auto image = std::make_shared<QString>();
  EditorServices services;
  services.documents = paths::documents();
  services.accountKey = [] { return QStringLiteral("guest"); };
  EditorPageServices links;
  MessageBar* messages = &t.messages();
  links.showMessage = [messages](const QString& text) { messages->showMessage(text); };
  // The picker resolves at once with the current list, so no file dialog is shown.
  links.openFiles = [picked](QWidget*, const FileRequest&) { return QtFuture::makeReadyFuture(*picked); };
  links.openImage = [image](QWidget*) { return QtFuture::makeReadyFuture(*image); };
  links.messages = messages;
  // The page starts on design 102, and the steps below that switch designs set 102 again
  // afterwards.
  auto* page = new EditorPage(services, links, std::nullopt, 102);
  nav.push(page);
  t.wait(400);
  EditorState& state = page->state();

  // A large photo: the progress dialog is up while it is copied.
  *picked = {picture(QStringLiteral("Harbour at dawn, seen from the old lighthouse on the northern breakwater.jpg"),
                     QColor(0x1F, 0x6F, 0xB0), QColor(0xE8, 0xA3, 0x3C), {4000, 3000})};
  page->importMedia({});
  // Checked in 1 ms waits because the progress dialog may only exist briefly while the copy runs.
  for (int waited = 0; waited < 3000 && !page->findChild<QDialog*>(QStringLiteral("importProgress")); waited += 2)
    t.wait(1);
  if (QPointer<QDialog> progress = page->findChild<QDialog*>(QStringLiteral("importProgress"))) {
    // The copy may end while the shot is taken: the dialog is kept until then.
    progress->setAttribute(Qt::WA_DeleteOnClose, false);
    t.shoot(QStringLiteral("progress"), progress, 0);
    // The QPointer is null if the dialog has gone, so hide and delete are skipped in that case.
    if (progress) progress->hide();
    delete progress;
  }
  if (QDialog* sheet = dialogSoon(t, QStringLiteral("photoSheet"))) t.shoot(QStringLiteral("photo-sheet"), sheet, 100);
  press(t, QStringLiteral("photoSheet"), QStringLiteral("Crop photo"));
  // The crop page is looked for as the navigator's top page for up to five seconds.
  if (topSoon<ImageCropPage>(t, nav)) t.shoot(QStringLiteral("crop-photo"), nullptr, 400);
  nav.back();
  t.wait(300);

  // Three photos at once: each sheet says which one it asks about, at both sizes.
  *picked = {picture(QStringLiteral("north.jpg"), QColor(0x2E, 0x7D, 0x32), QColor(0xC5, 0xE1, 0xA5), {1200, 800}),
             picture(QStringLiteral("Town hall steps after the evening meeting.jpg"), QColor(0x6A, 0x1B, 0x9A),
                     QColor(0xFF, 0xCC, 0x80), {800, 1200}),
             picture(QStringLiteral("south.jpg"), QColor(0x10, 0x4E, 0x8B), QColor(0xFF, 0xF5, 0x9D), {1200, 800})};
  page->importMedia({});
  // Answering the first photo's sheet brings up the second one's, which is shot at both sizes as 2
  // of 3.
  press(t, QStringLiteral("photoSheet"), QStringLiteral("Use original photo"));
  t.wait(300);
  for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
    t.window().resize(size);
    if (QDialog* sheet = dialogSoon(t, QStringLiteral("photoSheet")))
      t.shoot(QStringLiteral("photo-sheet-2-of-3-%1x%2").arg(size.width()).arg(size.height()), sheet, 300);
  }
  t.window().resize(1280, 800);
  // Two Cancels dismiss the sheets for the second and third photos.
  press(t, QStringLiteral("photoSheet"), QStringLiteral("Cancel"));
  t.wait(300);
  press(t, QStringLiteral("photoSheet"), QStringLiteral("Cancel"));
  t.wait(300);

  // A video: its length is read, then the trim page opens.
  *picked = {video()};
  page->importMedia({});
  // The longer 15-second limit leaves time for the video's length to be read before the trim page
  // is pushed.
  if (auto* trim = topSoon<VideoEditPage>(t, nav, 15000)) {
    // The trim page is shot once isReady holds or after five seconds.
    for (int waited = 0; waited < 5000 && !trim->isReady(); waited += 50) t.wait(50);
    t.shoot(QStringLiteral("trim"), nullptr, 300);
    trim->skip();
  }
  t.wait(400);
  // Opens the options sheet for slot 0, which now holds the imported media.
  page->mediaOptions(0);
  if (QDialog* sheet = dialogSoon(t, QStringLiteral("slotSheet"))) t.shoot(QStringLiteral("slot-sheet"), sheet, 100);
  closeDialogs();
  state.setStep(0);
  t.wait(100);
  openSection(page, QStringLiteral("Fit, crop & background"));
  t.shoot(QStringLiteral("fit-controls"), nullptr, 300);

  // Photo stories ask for each photo's duration.
  state.edit(state.activeScene(), [](Scene& s) { s.theme = 84; });
  *picked = {picture(QStringLiteral("market.jpg"), QColor(0x8E, 0x24, 0xAA), QColor(0xF4, 0x8F, 0xB1), {1200, 800})};
  // The sheet is answered with the original photo, after which the duration dialog is expected.
  page->importMedia({});
  press(t, QStringLiteral("photoSheet"), QStringLiteral("Use original photo"));
  t.wait(200);
  if (QDialog* duration = dialogSoon(t, QStringLiteral("photoDuration"))) t.shoot(QStringLiteral("photo-duration"), duration, 100);
  closeDialogs();
  t.wait(300);
  // Restores the page's starting design.
  state.edit(state.activeScene(), [](Scene& s) { s.theme = 102; });

  // Branding: the tiles, the watermark and the labels.
  const QString logo = picture(QStringLiteral("logo.png"), QColor(0xCE, 0x35, 0x35), QColor(0x40, 0x10, 0x10), {256, 256});
  // The watermark settings are stored as string values under content keys.
  state.edit(state.activeScene(), [&](Scene& s) {
    s.logoPath = logo;
    s.content.set(QStringLiteral("watermarkEnabled"), QStringLiteral("true"));
    s.content.set(QStringLiteral("watermarkText"), QStringLiteral("Vantrel News"));
    s.content.set(QStringLiteral("watermarkOpacity"), QStringLiteral("0.4"));
  });
  // Step 3 is the Branding step.
  state.setStep(3);
  t.wait(300);
  openSection(page, QStringLiteral("Watermark"));
  openSection(page, QStringLiteral("City, reporter & news badge"));
  t.shoot(QStringLiteral("branding"), nullptr, 400);
  // After the watermark type changes, the section is opened again; if it is still open,
  // openSection leaves it as it is.
  state.edit(state.activeScene(), [](Scene& s) { s.content.set(QStringLiteral("watermarkType"), QStringLiteral("image")); });
  t.wait(200);
  openSection(page, QStringLiteral("Watermark"));
  t.shoot(QStringLiteral("watermark-image"), nullptr, 300);
  page->brandOptions(true);
  if (QDialog* sheet = dialogSoon(t, QStringLiteral("brandSheet"))) t.shoot(QStringLiteral("brand-sheet"), sheet, 100);
  closeDialogs();
  *image = picture(QStringLiteral("badge.png"), QColor(0x00, 0x79, 0x6B), QColor(0xFF, 0xD5, 0x4F), {800, 600});
  // On a design with an advertisement slot, whose shape the crop takes.
  for (int theme = 0; theme <= 100; ++theme) {
    // Takes the first theme from 0 to 100 whose layout has a "sponsor" field; if none has one, the
    // design stays as it was.
    const ThemeLayout layout = layoutFor(theme);
    if (std::none_of(layout.fields.begin(), layout.fields.end(), [](const LayoutField& f) { return f.key == "sponsor"; }))
      continue;
    state.edit(state.activeScene(), [theme](Scene& s) { s.theme = theme; });
    break;
  }
  t.wait(200);
  // The openImage link returns badge.png for this import, and the crop page that follows takes the
  // sponsor slot's shape.
  page->importBrandImage(false, true, QStringLiteral("sponsor"));
  if (topSoon<ImageCropPage>(t, nav)) t.shoot(QStringLiteral("crop-advertisement"), nullptr, 400);
  nav.back();
  t.wait(300);
  state.edit(state.activeScene(), [](Scene& s) { s.theme = 102; });

  // Channel presets.
  page->channelPreset(true);
  // Every line edit in the dialog gets the preset name, and the Save press stores the preset
  // before the apply dialog is opened.
  if (QDialog* dialog = dialogSoon(t, QStringLiteral("savePresetDialog"))) {
    for (auto* field : dialog->findChildren<QLineEdit*>()) field->setText(QStringLiteral("Evening desk"));
    t.shoot(QStringLiteral("save-preset"), dialog, 100);
    press(t, QStringLiteral("savePresetDialog"), QStringLiteral("Save"));
  }
  t.wait(500);
  // Opened half a second after saving, so the apply dialog can list the new preset.
  page->channelPreset(false);
  if (QDialog* dialog = dialogSoon(t, QStringLiteral("applyPresetDialog"))) t.shoot(QStringLiteral("apply-preset"), dialog, 100);
  closeDialogs();
  t.wait(300);

  // A drop on a two-frame part asks for the frame.
  for (int theme = 0; theme <= 100; ++theme)
    if (layoutFor(theme).media.size() == 2) {
      // Takes the first theme from 0 to 100 with two media slots; if none matches, the design is
      // left as it was.
      state.edit(state.activeScene(), [theme](Scene& s) { s.theme = theme; });
      break;
    }
  t.wait(200);
  // A drop on Media in a two-frame part asks which frame to use.
  state.setDropTarget(QStringLiteral("Media"));
  state.filesDropped({picture(QStringLiteral("market.jpg"), {}, {}, {1200, 800})});
  if (QDialog* choice = dialogSoon(t, QStringLiteral("frameChoice"))) t.shoot(QStringLiteral("frame-choice"), choice, 100);
  closeDialogs();
  t.wait(200);
  // The same picture dropped on Advertisement shows no dialog, so the whole window is shot with
  // its message.
  state.setDropTarget(QStringLiteral("Advertisement"));
  state.filesDropped({picture(QStringLiteral("market.jpg"), {}, {}, {1200, 800})});
  t.shoot(QStringLiteral("drop-message"), nullptr, 300);
});

const Entry editorDesign("editor-design", [](Tour& t) {
  Navigator& nav = t.navigator({1280, 800});
  EditorServices services;
  services.documents = paths::documents();
  services.accountKey = [] { return QStringLiteral("guest"); };
  EditorPageServices links;
  // The link does nothing, so no chooser is opened through it when a part is added.
  links.chooseThemeForNewPart = [](EditorState&) {};
  // This page starts on design 15, which the chooser marks as current.
  auto* page = new EditorPage(services, links, std::nullopt, 15);
  nav.push(page);
  t.wait(400);
  EditorState& state = page->state();
  state.toggleFavourite(16);
  DesignChoiceServices design;
  design.openEditor = [](const QString&) { return QtFuture::makeReadyFuture(); };

  // Change design: the compatible designs, the current one marked; choosing another asks first.
  chooseTheme(state, page, design);
  if (QDialog* sheet = dialogSoon(t, {})) {
    t.shoot(QStringLiteral("theme-chooser"), sheet, 600);
    // Clicks the first visible card that is not the current design, which should bring up the
    // change question.
    for (auto* card : sheet->findChildren<QAbstractButton*>(QStringLiteral("themeCard")))
      if (card->isVisible() && card->accessibleName() != editorThemeName(15)) {
        card->click();
        break;
      }
    t.wait(200);
    if (QDialog* ask = dialogSoon(t, {})) t.shoot(QStringLiteral("change-design"), ask, 100);
  }
  closeDialogs();
  t.wait(200);

  page->addScene();
  if (QDialog* sheet = dialogSoon(t, {})) t.shoot(QStringLiteral("add-scene"), sheet, 100);
  closeDialogs();
  t.wait(200);

  chooseBackground(state, page);
  if (QDialog* sheet = dialogSoon(t, {})) t.shoot(QStringLiteral("backgrounds"), sheet, 600);
  closeDialogs();
  t.wait(200);

  copyInAnotherSize(state, page, design);
  if (QDialog* sheet = dialogSoon(t, {})) {
    t.shoot(QStringLiteral("copy-size"), sheet, 100);
    // An empty name makes press act on whichever visible dialog it finds first.
    press(t, {}, QStringLiteral("Reel · 9:16"));
    t.wait(300);
    if (QDialog* chooser = dialogSoon(t, {})) t.shoot(QStringLiteral("copy-design"), chooser, 600);
  }
  closeDialogs();
  t.wait(200);
});

}  // namespace
}  // namespace vantrel::tour
