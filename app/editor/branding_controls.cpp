/*
 * Builds the branding controls: a tile for the logo or reporter photo, the watermark options and
 * the optional city and reporter labels with a news badge. Each builder reads the active scene
 * part once, when called. Each edit goes back through partEdit, a closure bound to that part's
 * index and guarded by a QPointer on the editor state, so a change lands on the part that was
 * shown even if another becomes active. Image picks go through EditorOps, and thumbnails come from
 * PreviewImages, refreshed on its ready signal. Boolean switches in a part's content map are
 * stored as the text "true" or "false".
 */
#include "app/editor/branding_controls.h"

#include "app/core/numbers.h"
#include "app/editor/editor_ops.h"
#include "app/editor/editor_sentences.h"
#include "app/editor/editor_state.h"
#include "app/editor/editor_widgets.h"
#include "app/editor/preview_images.h"
#include "app/editor/text_options.h"
#include "app/ui/page_parts.h"

#include <QCheckBox>
#include <QPainter>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace vantrel {

namespace {

// The badges offered besides None; a stored badge is matched against these exact strings, so
// renaming one makes parts that stored the old text show None.
const QStringList kBadges = {QStringLiteral("Exclusive"),     QStringLiteral("Today's Update"), QStringLiteral("Breaking News"),
                             QStringLiteral("Live"),          QStringLiteral("Live News"),      QStringLiteral("Election 2026"),
                             QStringLiteral("International"), QStringLiteral("Morning News"),   QStringLiteral("Evening News"),
                             QStringLiteral("Top 10")};

using PartEdit = std::function<void(const std::function<void(Scene&)>& change)>;

// Edits reach the part that was active when the control was built, while it exists.
PartEdit partEdit(EditorState& state) {
  // Both are copied into the closure by value, so controls can outlive this call; without the
  // QPointer, an edit after the state is deleted would reach a dangling reference.
  QPointer<EditorState> guard(&state);
  const int part = state.activeScene();
  return [guard, part](const std::function<void(Scene&)>& change) {
    if (guard) guard->edit(part, change);
  };
}

// Checked only when the stored value is exactly "true", so a missing key or any other text shows
// unchecked.
QCheckBox* contentSwitch(EditorState& state, const QString& text, const QString& key, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setChecked(state.scene().content.value(key) == QLatin1String("true"));
  // The box is the connection's context, so the slot goes away with the box.
  QObject::connect(box, &QCheckBox::toggled, box, [edit = partEdit(state), key](bool on) {
    edit([&](Scene& s) { s.content.set(key, on ? QStringLiteral("true") : QStringLiteral("false")); });
  });
  return box;
}

}  // namespace

// Maps slider steps 0 to 12 onto opacity 0.1 to 0.7 in steps of 0.05, clamping steps outside that
// range; step 6 gives 0.1 + 0.6 × 6 / 12 = 0.4.
double watermarkOpacityAt(int step) { return 0.1 + (0.7 - 0.1) * std::clamp(step, 0, 12) / 12; }

// Inverse of watermarkOpacityAt, rounded to the nearest step: 0.42 gives (0.42 − 0.1) / 0.05 =
// 6.4, so step 6; anything under 0.1 gives 0 and anything over 0.7 gives 12.
int watermarkOpacityStep(double opacity) { return int(std::lround((std::clamp(opacity, 0.1, 0.7) - 0.1) / 0.05)); }

QWidget* brandImageControl(EditorState& state, EditorOps& ops, PreviewImages& images, bool logo, QWidget* parent) {
  const Scene& s = state.scene();
  // A path that is set but empty counts as no picture.
  const std::optional<QString>& path = logo ? s.logoPath : s.reporterPath;
  const bool has = path && !path->isEmpty();
  const bool busy = state.busy();
  auto* tile = new QFrame(parent);
  tile->setObjectName(logo ? QStringLiteral("logoTile") : QStringLiteral("reporterTile"));
  ew::card(tile);
  auto* h = new QHBoxLayout(tile);
  h->setContentsMargins(8, 8, 8, 8);
  // Half a narrow column: the text goes on two lines beside the picture.
  auto* pick = new FittingToolButton(2, tile);
  pick->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  pick->setAutoRaise(true);
  pick->setIconSize(QSize(48, 48));
  pick->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  pick->setText(has ? (logo ? QStringLiteral("Change logo") : QStringLiteral("Change reporter"))
                    : (logo ? QStringLiteral("Upload logo") : QString(editor_sentences::kReporterPhoto)));
  pick->setAccessibleName(pick->text());
  const QIcon fallback = ew::icon(logo ? QStringLiteral("add_photo_alternate") : QStringLiteral("portrait"));
  pick->setIcon(fallback);
  // Disabled while the editor is busy, when BrandImages::begin would refuse new work anyway.
  pick->setEnabled(!busy);
  if (has) {
    // The thumbnail arrives from the preview's decoder; the icon stays when the file cannot be read.
    QPointer<QToolButton> ref(pick);
    QPointer<PreviewImages> decoder(&images);
    const QString file = *path;
    // Run once now and again on each ready signal, so a thumbnail not yet decoded appears once the
    // decoder has it; both pointers are checked because the button or the decoder may be gone by
    // then.
    auto show = [ref, decoder, file, logo] {
      if (!ref || !decoder) return;
      // Requested at 96 pixels, twice the icon size, then scaled down smoothly.
      const QImage image = decoder->get(file, 96);
      if (image.isNull()) return;
      QPixmap thumb(48, 48);
      thumb.fill(Qt::transparent);
      const QImage fitted = image.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      QPainter painter(&thumb);
      // Centred in the transparent square: a fit of 48×32 is drawn at (0, 8).
      painter.drawImage((48 - fitted.width()) / 2, (48 - fitted.height()) / 2, fitted);
      painter.end();
      ref->setIcon(QIcon(thumb));
      ref->setProperty("thumbnail", logo ? QStringLiteral("Selected logo") : QStringLiteral("Selected reporter photo"));
      ref->setAccessibleDescription(ref->property("thumbnail").toString());
    };
    show();
    // pick is the context, so this connection ends with the button.
    QObject::connect(&images, &PreviewImages::ready, pick, show);
  }
  EditorOps* o = &ops;
  QObject::connect(pick, &QToolButton::clicked, tile, [o, logo] { o->importBrandImage(logo, false, QString()); });
  h->addWidget(pick, 1);
  // For the logo, the remove button depends on showLogo; for the reporter photo, on having a
  // non-empty path.
  if (logo ? s.showLogo : has) {
    auto* remove = parts::iconButton(QStringLiteral("close"), logo ? QStringLiteral("Remove logo") : QStringLiteral("Remove reporter photo"), tile);
    remove->setEnabled(!busy);
    QObject::connect(remove, &QToolButton::clicked, tile, [edit = partEdit(state), logo] {
      edit([&](Scene& sc) {
        // Removing a logo also hides it, while removing a reporter photo leaves showReporterPhoto
        // as it was.
        if (logo) {
          sc.logoPath.reset();
          sc.showLogo = false;
        } else {
          sc.reporterPath.reset();
        }
      });
    });
    h->addWidget(remove, 0, Qt::AlignTop);
  }
  return tile;
}

QWidget* watermarkOptions(EditorState& state, EditorOps& ops, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("watermarkOptions"));
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  const Scene& s = state.scene();
  const PartEdit edit = partEdit(state);
  v->addWidget(contentSwitch(state, QStringLiteral("Show watermark"), content_keys::watermarkEnabled(), box));
  // With the watermark off, only the switch is shown; toggling it writes the content but does not
  // add the other controls to this box.
  if (s.content.value(content_keys::watermarkEnabled()) != QLatin1String("true")) return box;

  // Any type other than "image", including none stored, is treated as text.
  const bool image = s.content.value(content_keys::watermarkType()) == QLatin1String("image");
  auto* kinds = new QHBoxLayout;
  for (const auto& [text, value] : {std::pair{QStringLiteral("Text"), QStringLiteral("text")},
                                    std::pair{QStringLiteral("Image"), QStringLiteral("image")}}) {
    auto* b = parts::fittingButton(QString(), text, look::Role::Chip, box);
    b->setCheckable(true);
    // Checks exactly one chip: Image when the type is image, otherwise Text.
    b->setChecked((value == QLatin1String("image")) == image);
    const QString chosen = value;
    QObject::connect(b, &QPushButton::clicked, box, [edit, chosen] {
      edit([&](Scene& sc) { sc.content.set(content_keys::watermarkType(), chosen); });
    });
    kinds->addWidget(b);
  }
  kinds->addStretch(1);
  v->addLayout(kinds);

  if (image) {
    // Having the key counts as having an image, whatever its value.
    const bool hasImage = s.content.contains(content_keys::watermarkImage());
    auto* pick = parts::fittingButton(
        QStringLiteral("image"),
        hasImage ? QStringLiteral("Change watermark image") : QStringLiteral("Select watermark image"),
        look::Role::OutlinedButton, box);
    pick->setEnabled(!state.busy());
    EditorOps* o = &ops;
    QObject::connect(pick, &QPushButton::clicked, box, [o] { o->pickWatermark(); });
    v->addWidget(pick);
    if (hasImage) {
      auto* remove = parts::fittingButton(QStringLiteral("delete_outline"), QStringLiteral("Remove watermark image"),
                                          look::Role::TextButton, box);
      QObject::connect(remove, &QPushButton::clicked, box,
                       [edit] { edit([](Scene& sc) { sc.content.remove(content_keys::watermarkImage()); }); });
      v->addWidget(remove);
    }
  } else {
    v->addWidget(parts::text(QString(editor_sentences::kWatermarkText), look::Role::Caption, box));
    auto* text = new QLineEdit(s.content.value(content_keys::watermarkText()), box);
    // The name carries the part index, for example watermark_2 for part 2.
    text->setObjectName(QStringLiteral("watermark_%1").arg(state.activeScene()));
    text->setAccessibleName(QString(editor_sentences::kWatermarkText));
    text->setPlaceholderText(QStringLiteral("Your channel name"));
    text->setMaxLength(80);
    // textEdited fires only for typing, not for setText, so filling the field does not write back.
    QObject::connect(text, &QLineEdit::textEdited, box, [edit](const QString& typed) {
      edit([&](Scene& sc) { sc.content.set(content_keys::watermarkText(), typed); });
    });
    v->addWidget(text);
  }

  auto* row = new QHBoxLayout;
  row->addWidget(parts::text(QStringLiteral("Opacity"), look::Role::Body, box));
  auto* slider = new QSlider(Qt::Horizontal, box);
  slider->setAccessibleName(QStringLiteral("Opacity"));
  slider->setRange(0, 12);
  slider->setPageStep(1);
  // The stored opacity is shown rounded to a step: a stored 0.42 puts the slider on step 6 while
  // the label reads 42%.
  slider->setValue(watermarkOpacityStep(s.watermarkOpacity()));
  auto* percent = parts::text(QString::number(std::lround(s.watermarkOpacity() * 100)) + QStringLiteral("%"),
                              look::Role::Body, box);
  percent->setMinimumWidth(40);
  QPointer<QLabel> percentRef(percent);
  // The connection is made after the initial setValue, so building the control writes nothing to
  // the part.
  QObject::connect(slider, &QSlider::valueChanged, box, [edit, percentRef](int step) {
    edit([&](Scene& sc) {
      const double value = watermarkOpacityAt(step);
      // Written as text through formatDecimal; the label is updated inside the change, so it moves
      // only when the edit runs the change.
      sc.content.set(content_keys::watermarkOpacity(), formatDecimal(value));
      if (percentRef) percentRef->setText(QString::number(std::lround(value * 100)) + QStringLiteral("%"));
    });
  });
  row->addWidget(slider, 1);
  row->addWidget(percent);
  v->addLayout(row);
  auto* note = parts::text(QStringLiteral("Centered on the video. Lower opacity makes it more transparent."),
                           look::Role::Caption, box);
  note->setWordWrap(true);
  v->addWidget(note);
  return box;
}

QWidget* optionalLabels(EditorState& state, EditorOps& ops, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("optionalLabels"));
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  const Scene& s = state.scene();
  const PartEdit edit = partEdit(state);
  struct Label {
    QString key, label, show;
  };
  // Each label has its text key and a separate key that holds its show switch.
  for (const Label& l : {Label{QStringLiteral("cityName"), QStringLiteral("City name"), QStringLiteral("showCity")},
                         Label{QStringLiteral("reporterName"), QStringLiteral("Reporter name"), QStringLiteral("showReporter")}}) {
    // Lowers the label into the switch text, for example "Show city name".
    v->addWidget(contentSwitch(state, QStringLiteral("Show ") + l.label.toLower(), l.show, box));
    auto* row = new QHBoxLayout;
    auto* field = new QLineEdit(s.content.value(l.key), box);
    // Named by part index and key, for example 0_cityName.
    field->setObjectName(QStringLiteral("%1_%2").arg(state.activeScene()).arg(l.key));
    field->setAccessibleName(l.label);
    field->setPlaceholderText(l.label);
    const QString key = l.key;
    QObject::connect(field, &QLineEdit::textEdited, box, [edit, key](const QString& typed) {
      edit([&](Scene& sc) { sc.content.set(key, typed); });
    });
    row->addWidget(field, 1);
    row->addWidget(textOptionsButton(ops, key, l.label, true, box));
    v->addLayout(row);
  }
  auto* photo = new QCheckBox(QStringLiteral("Show reporter photo"), box);
  photo->setChecked(s.showReporterPhoto);
  QObject::connect(photo, &QCheckBox::toggled, box, [edit](bool on) { edit([&](Scene& sc) { sc.showReporterPhoto = on; }); });
  v->addWidget(photo);
  v->addWidget(parts::text(QString(editor_sentences::kNewsBadge), look::Role::Caption, box));
  auto* badge = new QComboBox(box);
  badge->setAccessibleName(QString(editor_sentences::kNewsBadge));
  const QString stored = s.content.value(content_keys::newsBadge());
  // The name carries the part index and the stored badge text.
  badge->setObjectName(QStringLiteral("%1_%2").arg(state.activeScene()).arg(stored));
  badge->addItem(QStringLiteral("None"), QString());
  for (const QString& text : kBadges) badge->addItem(text, text);
  // indexOf gives −1 for no or an unknown badge, which selects None at index 0; Live, at index 3
  // in kBadges, is item 4 because None comes first.
  badge->setCurrentIndex(std::max(0, int(kBadges.indexOf(stored)) + 1));
  // activated fires only on a user's choice, so setting the index above writes nothing; choosing
  // None stores an empty string rather than removing the key.
  QObject::connect(badge, &QComboBox::activated, box, [edit, badge](int index) {
    edit([&](Scene& sc) { sc.content.set(content_keys::newsBadge(), badge->itemData(index).toString()); });
  });
  v->addWidget(badge);
  return box;
}

}  // namespace vantrel
