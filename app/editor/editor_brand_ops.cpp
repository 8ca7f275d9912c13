// The editor page's brand images, watermark image, channel presets and the export hand-over.
#include "app/editor/editor_page.h"

#include "app/core/failure.h"
#include "app/core/guest_sign_in.h"
#include "app/core/settled.h"
#include "app/editor/channel_presets.h"
#include "app/editor/editor_widgets.h"
#include "app/editor/project_moves.h"
#include "app/model/account_workspace.h"
#include "app/model/background_task.h"
#include "app/model/project_store.h"
#include "app/render/image_crop_page.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantrel {

namespace {

// The pixel proportions of an advertisement field of the part; none when it has no such field.
std::optional<double> fieldAspect(const Scene& part, const QString& key) {
  const ThemeLayout layout = part.layout();
  for (const LayoutField& field : layout.fields)
    if (field.key == key) {
      if (!(field.rect.w > 0) || !(field.rect.h > 0)) return std::nullopt;
      return field.rect.w * layout.aspect / field.rect.h;
    }
  return std::nullopt;
}

// Clears the guest sign-in flag when the last step holding it is gone, whatever way the flow ends.
struct GuestSignIn {
  GuestSignIn() { guestSignInFromEditor() = true; }
  ~GuestSignIn() { guestSignInFromEditor() = false; }
  GuestSignIn(const GuestSignIn&) = delete;
  GuestSignIn& operator=(const GuestSignIn&) = delete;
};

}  // namespace

void EditorPage::importBrandImage(bool logo, bool advertisement, const QString& adKey) {
  if (state_->busy() || !state_->loaded) return;
  state_->setBusy(true);
  const QString key = adKey.isEmpty() ? QStringLiteral("sponsor") : adKey;
  QPointer<EditorPage> self(this);
  state_->persist().then(this, [this, self, logo, advertisement, key](bool) {
    if (!self) return;
    const std::optional<double> aspect = advertisement ? fieldAspect(state_->scene(), key) : std::nullopt;
    const QString label = advertisement ? QStringLiteral("advertisement")
                          : logo        ? QStringLiteral("logo")
                                        : QStringLiteral("reporter photo");
    QFuture<QByteArray> cropped =
        pickCroppedImage(this, links_.messages, links_.openImage ? links_.openImage : systemOpenImageDialog(), logo && !advertisement,
                         label, aspect);
    storeBrandImage(cropped, QString(), QStringLiteral("Could not open this image. Try a PNG or JPG file."),
                    [logo, advertisement, key](Scene& s, const QString& path) {
                      if (advertisement) {
                        if (key == QLatin1String("sponsorRight"))
                          s.content.set(QStringLiteral("sponsorRightPath"), path);
                        else
                          s.advertisementPath = path;
                      } else if (logo) {
                        s.logoPath = path;
                        s.showLogo = true;
                      } else {
                        s.reporterPath = path;
                        s.showReporterPhoto = true;
                      }
                    });
  });
}

void EditorPage::pickWatermark() {
  if (state_->busy() || !state_->loaded) return;
  state_->setBusy(true);
  QFuture<QByteArray> cropped = pickCroppedImage(this, links_.messages,
                                                 links_.openImage ? links_.openImage : systemOpenImageDialog(), true,
                                                 QStringLiteral("watermark"));
  storeBrandImage(cropped, QStringLiteral("watermark_"), QStringLiteral("Could not import the watermark image. Please try again."),
                  [](Scene& s, const QString& path) {
                    s.content.set(QStringLiteral("watermarkImage"), path);
                    s.content.set(QStringLiteral("watermarkType"), QStringLiteral("image"));
                  });
}

void EditorPage::brandOptions(bool logo) {
  if (state_->placementMode) {
    state_->placementTargetIsLogo = logo;
    state_->touch();
    return;
  }
  auto* sheet = new ew::Sheet(this, logo ? QStringLiteral("Logo") : QStringLiteral("Reporter photo"));
  sheet->setObjectName(QStringLiteral("brandSheet"));
  QPointer<EditorPage> self(this);
  auto* change = ew::button(QStringLiteral("Change image"), QStringLiteral("image"), QStringLiteral("text"), sheet);
  auto* position = ew::button(QStringLiteral("Position / size"), QStringLiteral("open_with"), QStringLiteral("text"), sheet);
  sheet->body()->addWidget(change);
  sheet->body()->addWidget(position);
  connect(change, &QPushButton::clicked, sheet, [sheet, self, logo] {
    sheet->accept();
    if (self) self->importBrandImage(logo, false, QString());
  });
  connect(position, &QPushButton::clicked, sheet, [sheet, self, logo] {
    sheet->accept();
    if (self) self->state_->positionElement(logo ? QStringLiteral("logo") : QStringLiteral("reporter"));
  });
  sheet->open();
}

void EditorPage::channelPreset(bool save) {
  namespace cp = channel_presets;
  if (state_->busy() || !state_->loaded) return;
  state_->setBusy(true);
  const QString folder = cp::folder(state_->services().documents, state_->accountKey());
  if (!QDir().mkpath(folder)) {
    state_->message(cp::accessFailure);
    state_->setBusy(false);
    return;
  }
  QPointer<EditorPage> self(this);
  const int part = state_->activeScene;
  if (save) {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("savePresetDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Save channel preset"));
    auto* v = new QVBoxLayout(dialog);
    v->addWidget(ew::label(QStringLiteral("Save channel preset"), QStringLiteral("title"), dialog));
    v->addWidget(ew::label(QStringLiteral("Preset name"), QStringLiteral("small"), dialog));
    auto* field = new QLineEdit(dialog);
    field->setAccessibleName(QStringLiteral("Preset name"));
    field->setMaxLength(60);
    field->setMinimumWidth(320);
    v->addWidget(field);
    auto* counter = ew::label(QStringLiteral("0/60"), QStringLiteral("small"), dialog);
    counter->setAlignment(Qt::AlignRight);
    v->addWidget(counter);
    const auto buttons = ew::dialogButtons(v, QStringLiteral("Cancel"), QStringLiteral("Save"), dialog);
    QPushButton* cancel = buttons.first;
    QPushButton* ok = buttons.second;
    auto name = std::make_shared<QString>();
    connect(field, &QLineEdit::textChanged, dialog, [counter, name](const QString& text) {
      *name = text.trimmed();
      counter->setText(QStringLiteral("%1/60").arg(text.size()));
    });
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(ok, &QPushButton::clicked, dialog, [dialog, name] {
      if (!name->isEmpty()) dialog->accept();
    });
    connect(dialog, &QDialog::finished, this, [this, name, folder, part](int code) {
      if (code != QDialog::Accepted || part >= int(state_->project.scenes.size())) {
        state_->setBusy(false);
        return;
      }
      const Scene scene = state_->project.scenes[size_t(part)];
      const QString chosen = *name;
      const auto saving = runInBackground([scene, folder, chosen] { return cp::save(scene, folder, chosen); });
      whenSettled(saving, this, [this](Settled<QString> saved) {
        try {
          saved.get();
          state_->message(QStringLiteral("Channel preset saved"));
        } catch (...) {
          state_->message(cp::accessFailure);
        }
        state_->setBusy(false);
      });
    });
    dialog->open();
    field->setFocus();
    return;
  }
  // Read on a worker, which may finish after the page has closed.
  const auto listing = runInBackground([folder] { return cp::list(folder); });
  whenSettled(listing, this, [this, folder, part](Settled<std::vector<cp::Listed>> listed) {
    std::vector<cp::Listed> presets;
    try {
      presets = listed.get();
    } catch (...) {
      state_->message(cp::accessFailure);
      state_->setBusy(false);
      return;
    }
    if (presets.empty()) {
      state_->message(QStringLiteral("Save your first channel preset from this scene."));
      state_->setBusy(false);
      return;
    }
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("applyPresetDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Apply channel preset to this scene"));
    auto* v = new QVBoxLayout(dialog);
    v->addWidget(ew::label(QStringLiteral("Apply channel preset to this scene"), QStringLiteral("title"), dialog));
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* l = new QVBoxLayout(list);
    l->setContentsMargins(0, 0, 0, 0);
    auto chosen = std::make_shared<int>(-1);
    for (size_t i = 0; i < presets.size(); ++i) {
      auto* b = ew::button(presets[i].named ? presets[i].name : cp::unnamed, QStringLiteral("bookmark"),
                           QStringLiteral("text"), list);
      connect(b, &QPushButton::clicked, dialog, [dialog, chosen, i] {
        *chosen = int(i);
        dialog->accept();
      });
      l->addWidget(b);
    }
    l->addStretch(1);
    scroll->setWidget(list);
    scroll->setMinimumSize(320, std::min(360, 48 * int(presets.size()) + 8));
    v->addWidget(scroll, 1);
    auto* cancel = ew::button(QStringLiteral("Cancel"), QString(), QStringLiteral("text"), dialog);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    v->addWidget(cancel, 0, Qt::AlignRight);
    connect(dialog, &QDialog::finished, this, [this, presets, chosen, folder, part] {
      if (*chosen < 0 || part >= int(state_->project.scenes.size())) {
        state_->setBusy(false);
        return;
      }
      try {
        cp::apply(state_->project.scenes[size_t(part)], presets[size_t(*chosen)].value, folder);
      } catch (...) {
        state_->message(cp::accessFailure);
        state_->setBusy(false);
        return;
      }
      state_->syncText();
      state_->changed();
      state_->persist().then(this, [this](bool) {
        state_->message(QStringLiteral("Channel preset applied to this scene"));
        state_->setBusy(false);
      });
    });
    dialog->open();
  });
}

void EditorPage::exportProject() {
  if (state_->busy() || !state_->loaded) return;
  if (!projectHasMedia(state_->project)) {
    state_->message(QStringLiteral("Add at least one photo or video before exporting."));
    return;
  }
  state_->persist(false).then(this, [this](bool saved) {
    if (!saved) {
      state_->message(QStringLiteral("Please save your project successfully before exporting."));
      return;
    }
    if (links_.signedIn && links_.signedIn()) {
      // A copy: what the export page changes never reaches the open project.
      if (links_.exportProject) links_.exportProject(Project(state_->project));
      return;
    }
    moveGuestProject();
  });
}

void EditorPage::moveGuestProject() {
  if (!links_.accountPage) return;
  auto flag = std::make_shared<GuestSignIn>();
  const QString failure = QStringLiteral("Your guest draft is saved. Could not finish saving to your account; please retry.");
  links_.accountPage(true).then(this, [this, flag, failure] {
    if (!links_.signedIn || !links_.signedIn()) return;
    QString key;
    try {
      key = state_->services().accountKey();
    } catch (...) {
      state_->message(failure);
      return;
    }
    const QString documents = state_->services().documents;
    const QString folder = newDraftFolder(accountWorkspace(documents, key));
    const QString oldWorkspace = accountWorkspace(documents, state_->accountKey());
    const Project project = state_->project;
    const auto moving = runInBackground([project, oldWorkspace, folder] {
      return vantrel::moveGuestProject(project, oldWorkspace, folder);
    });
    whenSettled(moving, this, [this, flag, failure, folder, key](Settled<Project> moved) {
      Project project;
      try {
        project = moved.get();
      } catch (...) {
        state_->message(failure);
        return;
      }
      auto store = std::make_shared<ProjectStore>(folder);
      whenSettled(store->save(project), this, [this, flag, failure, folder, key, project, store](Settled<void> saved) {
        try {
          saved.get();
        } catch (...) {
          state_->message(failure);
          return;
        }
        state_->moveToAccount(project, folder, key);
        state_->message(QStringLiteral("Signed in. Your project is ready to continue editing."));
      });
    });
  });
}

}  // namespace vantrel
