// Leaving the editor while a narration is recorded, through the real root and the host's real
// session channel with a microphone the test speaks into: every way out is refused with a sentence
// while the recording runs and works once it is saved, and a program torn down under a recording
// keeps it in the saved project.
#include "app/main.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QIODevice>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "app/core/account_identity.h"
#include "app/core/host_channel.h"
#include "app/core/paths.h"
#include "app/editor/editor_page.h"
#include "app/media/audio_panel.h"
#include "app/model/account_workspace.h"
#include "app/model/project_store.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "engine/messenger.h"
#include "host/session_channel.h"
#include "tests/support/ui_driver.h"
#include "tests/support/window_input.h"

namespace vantrel {
namespace {

using test::clickThroughWindow;
using test::UiDriver;

// The machine's microphone, spoken into by the test.
class Microphone : public host::Microphones {
 public:
  bool present() const override { return true; }
  std::unique_ptr<host::MicrophoneInput> open() override { return std::make_unique<Input>(*this); }
  void speak(double seconds) {
    ASSERT_TRUE(sink) << "no recording runs";
    sink->write(QByteArray(qsizetype(seconds * host::WindowsRecorder::kBytesPerSecond), '\x11'));
  }
  QIODevice* sink = nullptr;

 private:
  struct Input : host::MicrophoneInput {
    explicit Input(Microphone& owner) : owner(owner) {}
    ~Input() override { stop(); }
    Start start(QIODevice* s) override {
      owner.sink = s;
      return Start::Running;
    }
    void stop() override { owner.sink = nullptr; }
    Microphone& owner;
  };
};

struct Account : AccountIdentity {
  std::optional<AccountUser> user() const override { return signedIn; }
  void signIn() {
    signedIn = AccountUser{{"mobile", "9876543210"}};
    Q_EMIT changed();
  }
  std::optional<AccountUser> signedIn;
};

// The host's end of the link, with its real session channel over `microphone`, reached by the
// module while it lives.
struct Host {
  explicit Host(std::shared_ptr<host::Microphones> microphone) {
    host::SessionServices services;
    services.recorder = std::make_shared<host::WindowsRecorder>(std::move(microphone));
    session = host::openSessionChannel(link.host(), services);
    hostchannel::setMessenger(&link.module());
  }
  ~Host() { hostchannel::setMessenger(nullptr); }
  engine::MessageLink link;
  std::unique_ptr<engine::MethodChannel> session;
};

// The voiceover's length in the saved project, once its last write has landed.
QString savedVoiceSeconds(const QString& workspace) {
  QString seconds;
  UiDriver::waitFor([&] {
    const std::optional<Project> saved = ProjectStore::loadFolder(workspace);
    seconds = saved && !saved->scenes.empty() ? saved->scenes[0].content.value("voiceSeconds") : QString();
    return !seconds.isEmpty();
  });
  return seconds;
}

QPushButton* stopButton(QWidget* page) {
  for (auto* b : page->findChildren<QPushButton*>())
    if (b->isVisible() && b->text().startsWith("Stop &")) return b;
  return nullptr;
}

TEST(RecordingLeave, EveryWayOutAsksFirstAndTheRecordingIsKept) {
  enum class Way { BackButton, AltLeft, CloseWindow, AccountChange, ProgramTornDown };
  const struct {
    const char* name;
    Way way;
  } cases[] = {
      {"the back button", Way::BackButton},
      {"Alt+Left", Way::AltLeft},
      {"closing the window", Way::CloseWindow},
      {"a sign-in elsewhere", Way::AccountChange},
      {"the program torn down", Way::ProgramTornDown},
  };
  const QString refused = "Recording in progress. Tap Stop & save before leaving.";
  const QString workspace = accountWorkspace(paths::documents(), QStringLiteral("guest"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(workspace).removeRecursively();
    auto microphone = std::make_shared<Microphone>();
    const Host hostEnd(microphone);
    Account account;
    auto* content = new QWidget;
    Root::Services services;
    services.account = &account;
    auto* root = new Root(content, services);
    UiDriver ui(content, {1280, 860});
    content->activateWindow();
    Navigator& nav = root->navigator();
    root->routes().onSelectTheme(102);
    QPointer<EditorPage> editor = qobject_cast<EditorPage*>(nav.top());
    ASSERT_TRUE(editor);
    ASSERT_TRUE(ui.waitFor([&] { return editor->state().loaded; }));
    ui.click("3. Audio");
    ASSERT_TRUE(ui.waitFor([&] { return ui.find("Start recording") != nullptr; }));
    ui.click("Start recording");
    auto* panel = editor->findChild<AudioPanel*>();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(ui.waitFor([&] { return panel->state().recording() && !panel->state().busy(); }));
    microphone->speak(1.5);

    if (c.way == Way::ProgramTornDown) {
      delete content;
      EXPECT_EQ(savedVoiceSeconds(workspace), "1.5");
      continue;
    }

    auto leave = [&] {
      switch (c.way) {
        case Way::BackButton:
          clickThroughWindow(ui.find("Back"));
          break;
        case Way::AltLeft:
          QTest::keyClick(content->windowHandle(), Qt::Key_Left, Qt::AltModifier);
          break;
        case Way::CloseWindow:
          content->close();
          break;
        case Way::AccountChange:
          if (account.signedIn) {
            account.signedIn.reset();
            Q_EMIT account.changed();
          } else {
            account.signIn();
          }
          break;
        case Way::ProgramTornDown:
          break;
      }
      ui.settle();
    };
    leave();
    ASSERT_TRUE(editor) << "the editor went while recording";
    EXPECT_EQ(nav.top(), editor.data());
    EXPECT_TRUE(content->isVisible());
    EXPECT_TRUE(panel->state().recording());
    EXPECT_EQ(root->messages().text(), refused);

    clickThroughWindow(stopButton(editor));
    ASSERT_TRUE(ui.waitFor([&] { return !panel->state().recording() && !panel->state().busy(); }));
    EXPECT_EQ(editor->state().scene().content.value("voiceName"), "Recorded voice");
    // The account change was waiting for the recording: it goes on by itself once it is saved.
    if (c.way != Way::AccountChange) leave();
    if (c.way == Way::CloseWindow) EXPECT_FALSE(content->isVisible());
    else EXPECT_TRUE(ui.waitFor([&] { return editor.isNull(); }));
    delete content;
    EXPECT_EQ(savedVoiceSeconds(workspace), "1.5");
  }
}

}  // namespace
}  // namespace vantrel
