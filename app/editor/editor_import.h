#pragma once

#include "app/editor/editor_ops.h"
#include "app/model/project.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace vantrel {

class EditorState;

// What to do with a chosen photo: "Use original photo", "Crop photo", or neither (skipped).
enum class PhotoChoice { Original, Crop, Skip };

// Brings photos and videos into the active part, one file after the other: each is copied into the
// project's media folder, a video goes through the trim page, a photo is used as it is or cropped (a
// story's photo asks for its duration), then it is placed. The editor is busy meanwhile; what the
// user is asked comes from the page.
class EditorImport : public QObject {
  Q_OBJECT
 public:
  struct Services {
    // The file dialog over the page; answers no files when cancelled.
    std::function<QFuture<QStringList>(const FileRequest& request)> chooseFiles;
    // Shows that the file is being prepared; the answer hides it again.
    std::function<std::function<void()>(bool video, const QString& name)> showProgress;
    // The trim page for a new video: the trimmed clip, or none when left without one.
    std::function<QFuture<std::optional<Clip>>(const Clip& clip)> trim;
    // What to do with a photo, the number-th of the `count` photos this import brings.
    std::function<QFuture<PhotoChoice>(const Clip& photo, int number, int count)> askPhoto;
    // The crop page on a photo: PNG bytes, or none when cancelled.
    std::function<QFuture<QByteArray>(const Clip& photo)> crop;
    // "Photo duration" of a story's photo: seconds, or none to skip the photo.
    std::function<QFuture<std::optional<double>>(const Clip& photo)> askDuration;
  };

  EditorImport(EditorState& state, Services services, QObject* parent = nullptr);
  ~EditorImport() override;

  // Starts an import when the editor is idle: the dropped files, or the ones the dialog gives once
  // the project is saved.
  void start(const ImportRequest& request);
  // Ends the running import where it stands: what it placed stays, nothing more of it runs.
  void stop();

 private:
  struct Run;
  void take(std::shared_ptr<Run> run, const QStringList& paths, const QStringList& accepted);
  void next(std::shared_ptr<Run> run);
  void trimNew(std::shared_ptr<Run> run, const Clip& clip);
  void askPhoto(std::shared_ptr<Run> run, const Clip& clip);
  void askDuration(std::shared_ptr<Run> run, Clip clip);
  void usePhoto(std::shared_ptr<Run> run, const Clip& clip);
  void place(std::shared_ptr<Run> run, const Clip& clip);
  void finish(std::shared_ptr<Run> run, bool failed);

  EditorState& state_;
  Services services_;
  std::shared_ptr<Run> running_;
};

}  // namespace vantrel
