#pragma once

#include <QFuture>
#include <QObject>

#include <functional>
#include <memory>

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
  ~ExportHandOver() override;

  void start();
  // Someone signed in while this editor holds a guest project (a saved login read late): the project
  // moves into the account as after a sign-in from "Export", once the editor is open and idle.
  // False when there is no guest project here to move.
  bool followSignIn();

 private:
  struct Flow;
  // A sign-in or move starts and ends; while one runs no other starts, and the guest sign-in flag
  // is set while a sign-in page of this editor is part of it.
  void begin(bool signingIn);
  void end();
  void signInFirst();
  void moveIntoAccount();
  // Copies the project as it is now and saves it in the new folder; again while it changed meanwhile.
  void movePass(std::shared_ptr<Flow> flow);
  void endMove(bool moved);
  void followWhenIdle();
  bool signedIn() const;
  bool holdsGuestWhileSignedIn() const;

  EditorState& state_;
  Services services_;
  bool running_ = false;        // a sign-in or a move is under way
  bool signingIn_ = false;      // it set the guest sign-in flag
  bool followPending_ = false;  // a sign-in to follow once the editor is open and idle
};

}  // namespace vantrel
