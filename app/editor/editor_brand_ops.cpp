// The editor page's brand images, watermark image and channel preset dialogs.
#include "app/editor/editor_page.h"

#include "app/core/settled.h"
#include "app/editor/brand_images.h"
#include "app/editor/channel_presets_workflow.h"
#include "app/editor/editor_sentences.h"
#include "app/editor/editor_widgets.h"
#include "app/editor/export_hand_over.h"
#include "app/render/image_crop_page.h"
#include "app/ui/page_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantrel {

namespace es = editor_sentences;

namespace {

// The pixel proportions of an advertisement field of the part; none when it has no such field.
std::optional<double> fieldAspect(const Scene& part, const QString& key) {
  // Returns the field's width over its height, scaled by the layout's aspect. For example, w 0.5,
  // h 0.25 and aspect 1.78 give 0.5 × 1.78 / 0.25 = 3.56. Only the first field with the key
  // counts.
  const ThemeLayout layout = part.layout();
  for (const LayoutField& field : layout.fields)
    if (field.key == key) {
      // The negated comparisons also catch NaN, so a zero, negative or NaN side gives no aspect
      // rather than dividing by zero.
      if (!(field.rect.w > 0) || !(field.rect.h > 0)) return std::nullopt;
      return field.rect.w * layout.aspect / field.rect.h;
    }
  return std::nullopt;
}

}  // namespace

// A dialog handed in by the root wins; without one, the system dialog is used.
OpenImageDialog EditorPage::imageDialog() const {
  return services_.openImage ? services_.openImage : systemOpenImageDialog();
}

void EditorPage::importBrandImage(bool logo, bool advertisement, const QString& adKey) {
  // Nothing happens when begin, run through returningFocus, answers false.
  if (!returningFocus([this] { return brandImages_->begin(); })) return;
  // An empty adKey means the "sponsor" field.
  const QString key = adKey.isEmpty() ? QStringLiteral("sponsor") : adKey;
  // The picker waits until the save settles, but runs whether or not the save worked, because the
  // Settled value is ignored.
  whenSettled(state_->persist(), this, [this, logo, advertisement, key](Settled<bool>) {
    // Only advertisements lock the crop to a field's proportions; a key with no usable field
    // leaves the crop free.
    const std::optional<double> aspect = advertisement ? fieldAspect(state_->scene(), key) : std::nullopt;
    const QString label = advertisement ? QStringLiteral("advertisement")
                          : logo        ? QStringLiteral("logo")
                                        : QStringLiteral("reporter photo");
    // "sponsorRight" is the only key that maps to RightAdvertisement; every other advertisement
    // key, "sponsor" included, maps to Advertisement.
    const BrandImage kind = !advertisement                      ? (logo ? BrandImage::Logo : BrandImage::ReporterPhoto)
                            : key == QLatin1String("sponsorRight") ? BrandImage::RightAdvertisement
                                                                   : BrandImage::Advertisement;
    brandImages_->store(
        pickCroppedImage(this, services_.messages, imageDialog(), logo && !advertisement, label, aspect), kind,
        QStringLiteral("Could not open this image. Try a PNG or JPG file."));
  });
}

void EditorPage::pickWatermark() {
  if (!returningFocus([this] { return brandImages_->begin(); })) return;
  // Unlike importBrandImage, the picker opens at once, with no save before it and no aspect lock.
  brandImages_->store(pickCroppedImage(this, services_.messages, imageDialog(), true, QStringLiteral("watermark")),
                      BrandImage::Watermark, QStringLiteral("Could not import the watermark image. Please try again."));
}

void EditorPage::brandOptions(bool logo) {
  // In placement mode, a tap only moves the placement target to the logo (true) or the reporter
  // photo (false); no sheet opens.
  if (state_->placementMode()) {
    state_->setPlacementTarget(logo);
    return;
  }
  auto* sheet = new ew::Sheet(this, logo ? QString(es::kLogo) : QString(es::kReporterPhoto));
  sheet->setObjectName(QStringLiteral("brandSheet"));
  parts::sheetAction(QStringLiteral("image"), QStringLiteral("Change image"), sheet,
                     [this, logo] { importBrandImage(logo, false, QString()); });
  // Position and size go by element key: "logo" for the logo and "reporter" for the reporter
  // photo.
  parts::sheetAction(QStringLiteral("open_with"), QString(es::kPositionSize), sheet,
                     [this, logo] { state_->positionElement(logo ? QStringLiteral("logo") : QStringLiteral("reporter")); });
  sheet->open();
}

void EditorPage::channelPreset(bool save) {
  namespace cp = channel_presets;
  // Nothing opens when the preset workflow refuses to begin. Once it has begun, each dialog below
  // ends it with save, apply or cancel when the dialog finishes.
  if (!presets_->begin()) return;
  if (save) {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("savePresetDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QString(es::kSavePresetTitle));
    auto* v = new QVBoxLayout(dialog);
    v->addWidget(parts::text(QString(es::kSavePresetTitle), look::Role::Title, dialog));
    v->addWidget(parts::text(QString(es::kPresetName), look::Role::Caption, dialog));
    auto* field = new QLineEdit(dialog);
    field->setAccessibleName(QString(es::kPresetName));
    // The 60-character cap matches the "/60" of the counter below.
    field->setMaxLength(60);
    field->setMinimumWidth(320);
    v->addWidget(field);
    auto* counter = parts::text(QStringLiteral("0/60"), look::Role::Caption, dialog);
    counter->setAlignment(Qt::AlignRight);
    v->addWidget(counter);
    const auto buttons = parts::dialogButtons(QStringLiteral("Cancel"), QStringLiteral("Save"), v, dialog);
    QPushButton* cancel = buttons.first;
    QPushButton* ok = buttons.second;
    // The name is shared between the textChanged, Save and finished handlers, so all three see the
    // latest trimmed text.
    auto name = std::make_shared<QString>();
    connect(field, &QLineEdit::textChanged, dialog, [counter, name](const QString& text) {
      *name = text.trimmed();
      counter->setText(QStringLiteral("%1/60").arg(text.size()));
    });
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Save does nothing while the trimmed name is empty, so a blank or spaces-only name can never
    // be accepted.
    connect(ok, &QPushButton::clicked, dialog, [dialog, name] {
      if (!name->isEmpty()) dialog->accept();
    });
    // finished also fires for Cancel, Escape and closing the window; only an accepted dialog
    // saves, and every other end cancels the workflow.
    connect(dialog, &QDialog::finished, this, [this, name](int code) {
      if (code == QDialog::Accepted)
        presets_->save(*name);
      else
        presets_->cancel();
    });
    dialog->open();
    field->setFocus();
    return;
  }
  // The apply dialog is built only when the list answers, from the presets it gives.
  presets_->list([this](std::vector<cp::Listed> presets) {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("applyPresetDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QString(es::kApplyPresetTitle));
    auto* v = new QVBoxLayout(dialog);
    v->addWidget(parts::text(QString(es::kApplyPresetTitle), look::Role::Title, dialog));
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* l = new QVBoxLayout(list);
    l->setContentsMargins(0, 0, 0, 0);
    // -1 means no preset was chosen. Cancel, Escape or closing the window leaves it there, and the
    // finished handler then cancels.
    auto chosen = std::make_shared<int>(-1);
    for (size_t i = 0; i < presets.size(); ++i) {
      // A preset without a name is shown with the cp::unnamed label.
      auto* b = parts::fittingButton(QStringLiteral("bookmark"), presets[i].named ? presets[i].name : cp::unnamed,
                                     look::Role::TextButton, list);
      connect(b, &QPushButton::clicked, dialog, [dialog, chosen, i] {
        *chosen = int(i);
        dialog->accept();
      });
      l->addWidget(b);
    }
    l->addStretch(1);
    scroll->setWidget(list);
    // The list grows by 48 per preset plus 8, up to 360. For example, 3 presets give 152 and 10
    // give 360.
    scroll->setMinimumSize(320, std::min(360, 48 * int(presets.size()) + 8));
    v->addWidget(scroll, 1);
    auto* cancel = parts::fittingButton(QString(), QStringLiteral("Cancel"), look::Role::TextButton, dialog);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    v->addWidget(cancel, 0, Qt::AlignRight);
    // The presets are captured by value, so the chosen index still points into a live copy when
    // the dialog finishes.
    connect(dialog, &QDialog::finished, this, [this, presets, chosen] {
      if (*chosen < 0)
        presets_->cancel();
      else
        presets_->apply(presets[size_t(*chosen)].value);
    });
    dialog->open();
  });
}

// The export itself, from start to finish, belongs to exportHandOver_.
void EditorPage::exportProject() { exportHandOver_->start(); }

bool EditorPage::followSignIn() { return exportHandOver_->followSignIn(); }

}  // namespace vantrel
