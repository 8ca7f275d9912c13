#pragma once

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>

namespace vantrel {

class EditorState;
struct Scene;

// Which picture of a part's branding an image becomes.
enum class BrandImage { Logo, ReporterPhoto, Advertisement, RightAdvertisement, Watermark };

// Puts a stored image on the part; a logo or reporter photo is shown from then on.
void setBrandImage(Scene& part, BrandImage kind, const QString& path);

// Keeps the pictures the crop pages make (logo, reporter photo, advertisements, watermark) in the
// project's media folder, one piece of work at a time while the editor is busy.
class BrandImages : public QObject {
  Q_OBJECT
 public:
  explicit BrandImages(EditorState& state, QObject* parent = nullptr);

  // Marks the editor busy for a new picture; false (and nothing marked) while it is busy or still
  // opening.
  bool begin();
  // Stores the cropped PNG bytes in the media folder as a timestamped ".png" ("watermark_" first for
  // a watermark) and sets them on the part that was active when the work started; no bytes (the
  // crop was cancelled) change nothing, a failure shows `failure`. Ends the work. The future
  // finishes once it has.
  QFuture<void> store(QFuture<QByteArray> cropped, BrandImage kind, const QString& failure);

 private:
  EditorState& state_;
};

}  // namespace vantrel
