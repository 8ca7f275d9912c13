#pragma once

#include <QFuture>
#include <QObject>

#include <functional>

namespace vantrel {

class EditorState;
struct Project;

// "Export" of the editor: checks and saves the project, then hands a copy to the export page. A guest
// signs in first; after a sign-in the project moves into the new account's saved projects.
class ExportHandOver : public QObject {
  Q_OBJECT
 public:
  struct Services {
    // The export page on a private copy of the project.
    std::function<QFuture<void>(const Project& project)> exportProject;
    // The sign-in page, closing itself after a sign-in; completes when it closes.
    std::function<QFuture<void>(bool popOnSignIn)> accountPage;
    std::function<bool()> signedIn;
  };

  ExportHandOver(EditorState& state, Services services, QObject* parent = nullptr);

  void start();

 private:
  void moveGuestProject();

  EditorState& state_;
  Services services_;
};

}  // namespace vantrel
