/*
 * Builds the account page: a signed-out form for signing in or registering, and a signed-in view
 * with the account summary, channel tile and "Sign out". Edits go into AccountPageState as they
 * are typed, and the buttons call its submit, switchMode, loadPolicies and logout. The state emits
 * changed, and refresh re-reads everything from the state to set texts, visibility and enabled
 * flags. Both views are built once in the constructor; afterwards only their visibility changes.
 * The services handed to the state reach back into the page through a QPointer, so they do nothing
 * once the page is gone.
 */
#include "app/account/account_page.h"

#include "app/account/account_profile_summary.h"
#include "app/account/channel_verification_tile.h"
#include "app/account/device_limit_dialog.h"
#include "app/account/forgot_password_page.h"
#include "app/core/paths.h"
#include "app/core/promises.h"
#include "app/model/profile_store.h"
#include "app/account/plain_label.h"
#include "app/ui/app_bar.h"
#include "app/ui/icons.h"
#include "app/ui/look.h"
#include "app/ui/message_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/page_parts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantrel {
namespace {

// A page with an app bar and a text to read and select.
class TextPage : public QWidget {
 public:
  // Shows the policy text read-only but selectable, with the text filling the space under the app
  // bar.
  TextPage(const QString& title, const QString& text) {
    look::setRole(this, look::Role::Page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new AppBar(title, this));
    auto* body = new QPlainTextEdit(text);
    body->setReadOnly(true);
    body->setFrameShape(QFrame::NoFrame);
    column->addWidget(body, 1);
  }
};

struct FooterLink {
  const char* slug;
  const char* label;
};
// Each slug is passed to routes_.policies when its footer button is clicked; the label is only the
// button text.
constexpr FooterLink kFooter[] = {
    {"terms", "Terms & Conditions"}, {"privacy", "Privacy Policy"}, {"refund", "Refund & Cancellation"},
    {"deletion", "Account Deletion Policy"}, {"about", "About Us"}, {"contact", "Contact Us"},
    {"help", "Help & Support"},
};

}  // namespace

AccountPage::AccountPage(AccountApi& api, Routes routes, MessageBar& messages, bool popOnSignIn,
                         RemoteAppSettings::OpenSupport openSupport, QWidget* parent)
    : QWidget(parent), routes_(std::move(routes)), messages_(messages), openSupport_(std::move(openSupport)) {
  look::setRole(this, look::Role::Page);
  // The state may call its services after this page is deleted, so each one checks self first;
  // deviceLimit then resolves to false.
  QPointer<AccountPage> self(this);
  AccountPageState::Services services;
  services.deviceLimit = [self](std::vector<Json> devices, QString mobile, QString password) {
    if (!self) return QtFuture::makeReadyFuture(false);
    return self->runDeviceLimit(std::move(devices), std::move(mobile), std::move(password));
  };
  services.messageBar = [self](const QString& text, std::chrono::milliseconds duration, bool success) {
    if (!self) return;
    if (success)
      self->messages_.showSuccess(text, duration);
    else
      self->messages_.showMessage(text, duration);
  };
  // Closes the page with true as its result, the value a caller opening it with popOnSignIn waits
  // for.
  services.closeSignedIn = [self] {
    if (Navigator* navigator = self ? Navigator::of(self) : nullptr) navigator->close(self, QVariant(true));
  };
  services.returnHome = [self] {
    if (Navigator* navigator = self ? Navigator::of(self) : nullptr) navigator->closeAboveHome();
  };
  // Created before the widgets are wired, since refresh and the button handlers read state_.
  state_ = new AccountPageState(api, popOnSignIn, std::move(services), this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bar_ = new AppBar(QString(), this);
  column->addWidget(bar_);
  signedOut_ = buildSignedOut();
  signedIn_ = buildSignedIn();
  column->addWidget(signedOut_, 1);
  column->addWidget(signedIn_, 1);
  // changed drives every redraw. passwordCleared is handled separately because refresh never
  // writes the fields' texts.
  connect(state_, &AccountPageState::changed, this, &AccountPage::refresh);
  connect(state_, &AccountPageState::passwordCleared, this, [this] { password_->clear(); });
  // Needs both views built first, since it sets their visibility and fills every label.
  refresh();
}

// One form serves both modes; refresh hides the name row, password hint and terms box while
// signing in.
QWidget* AccountPage::buildSignedOut() {
  QVBoxLayout* column = nullptr;
  QWidget* scroll = parts::scrollingArea(this, 520, column, 12);

  auto* header = new QFrame;
  look::setRole(header, look::Role::Card);
  auto* headerRow = new QHBoxLayout(header);
  auto* brand = new QLabel;
  brand->setPixmap(QPixmap(paths::asset(QStringLiteral("assets/branding/vantrel-square.png")))
                       .scaled(52, 52, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  brand->setFixedSize(52, 52);
  brand->setAccessibleName(QStringLiteral("Vantrel"));
  headerRow->addWidget(brand);
  auto* headerTexts = new QVBoxLayout;
  headerTitle_ = parts::text(QString(), look::Role::Title);
  headerTexts->addWidget(headerTitle_);
  headerTexts->addWidget(parts::text(QStringLiteral("Vantrel"), look::Role::Caption));
  headerRow->addLayout(headerTexts, 1);
  column->addWidget(header);

  // Returns the field's row widget, which is kept to hide the name row and to add hints under the
  // mobile and password fields.
  auto field = [&](const QString& label, QLineEdit*& edit, QLabel*& error) {
    return addLabelledField(column, label, edit, error);
  };
  nameRow_ = field(QStringLiteral("Your name"), name_, nameError_);
  field(QStringLiteral("Mobile number"), mobile_, mobileError_);
  // While typing, the validator only allows 0 to 10 digits; the exact count of ten is checked by
  // the state on submit.
  mobile_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), mobile_));
  mobile_->setMaxLength(10);
  mobile_->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
  // Adds the hint to the layout that holds the mobile field's error label, so it sits under that
  // field.
  mobileError_->parentWidget()->layout()->addWidget(
      parts::text(QStringLiteral("Enter your 10-digit mobile number."), look::Role::Caption));
  QWidget* passwordBox = field(QStringLiteral("Password"), password_, passwordError_);
  password_->setEchoMode(QLineEdit::Password);
  password_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  auto* eyeAction = password_->addAction(icons::icon(QStringLiteral("visibility")), QLineEdit::TrailingPosition);
  // Flips the echo mode. The icon and tooltip then describe what the next click will do, e.g.
  // "Hide password" while the text is visible.
  connect(eyeAction, &QAction::triggered, this, [this, eyeAction] {
    const bool hidden = password_->echoMode() == QLineEdit::Password;
    password_->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
    eyeAction->setIcon(icons::icon(hidden ? QStringLiteral("visibility_off") : QStringLiteral("visibility")));
    eyeAction->setToolTip(hidden ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
  });
  eyeAction->setToolTip(QStringLiteral("Show password"));
  passwordHint_ = parts::text(QStringLiteral("At least 6 characters; up to 72 bytes."), look::Role::Caption);
  passwordBox->layout()->addWidget(passwordHint_);

  termsBox_ = new QWidget;
  auto* termsColumn = new QVBoxLayout(termsBox_);
  termsColumn->setContentsMargins(0, 0, 0, 0);
  const QString agree = QStringLiteral("I agree to the Terms & Conditions and acknowledge the Privacy Policy.");
  // A single & would be taken as a mnemonic marker, so the checkbox text doubles each one, while
  // the accessible name keeps the plain sentence.
  terms_ = new QCheckBox(QString(agree).replace('&', QStringLiteral("&&")));
  terms_->setAccessibleName(agree);
  termsColumn->addWidget(terms_);
  auto* termsLinks = new QHBoxLayout;
  auto* termsButton = parts::button({}, QStringLiteral("Terms & Conditions"), look::Role::TextButton);
  auto* privacyButton = parts::button({}, QStringLiteral("Privacy Policy"), look::Role::TextButton);
  termsLinks->addWidget(termsButton);
  termsLinks->addWidget(privacyButton);
  termsLinks->addStretch();
  termsColumn->addLayout(termsLinks);
  policiesProgress_ = new QProgressBar;
  // A range of 0 to 0 makes the bar an indeterminate busy indicator while the policies load.
  policiesProgress_->setRange(0, 0);
  policiesProgress_->setTextVisible(false);
  policiesProgress_->setMaximumHeight(4);
  termsColumn->addWidget(policiesProgress_);
  retryPolicies_ =
      parts::button(QStringLiteral("refresh"), QStringLiteral("Retry loading policies"), look::Role::TextButton);
  termsColumn->addWidget(retryPolicies_, 0, Qt::AlignLeft);
  column->addWidget(termsBox_);

  submit_ = parts::button({}, QString(), look::Role::FilledButton);
  column->addWidget(submit_);
  createAccount_ = parts::button({}, QStringLiteral("Create account"), look::Role::OutlinedButton);
  forgot_ = parts::button({}, QStringLiteral("Forgot password?"), look::Role::TextButton);
  backToSignIn_ = parts::button({}, QStringLiteral("Back to sign in"), look::Role::OutlinedButton);
  guest_ = parts::button({}, QStringLiteral("Continue as guest"), look::Role::TextButton);
  for (QPushButton* b : {createAccount_, backToSignIn_, forgot_, guest_}) column->addWidget(b);
  message_ = parts::text(QString(), look::Role::Body);
  column->addWidget(message_);

  auto* rule = new QFrame;
  rule->setFrameShape(QFrame::HLine);
  column->addWidget(rule);
  auto* footer = new QVBoxLayout;
  footer->setSpacing(0);
  // Each footer button captures its own slug; nothing happens when no policies route was given.
  for (const FooterLink& link : kFooter) {
    auto* b = parts::button({}, QString::fromUtf8(link.label), look::Role::TextButton);
    const QString slug = QString::fromLatin1(link.slug);
    connect(b, &QPushButton::clicked, this, [this, slug] {
      if (routes_.policies) routes_.policies(slug);
    });
    footer->addWidget(b, 0, Qt::AlignLeft);
  }
  column->addLayout(footer);
  column->addStretch();

  // The state gets every edit as it happens; nothing is checked until submit.
  connect(name_, &QLineEdit::textChanged, this, [this](const QString& t) { state_->name = t; });
  connect(mobile_, &QLineEdit::textChanged, this, [this](const QString& t) { state_->mobile = t; });
  connect(password_, &QLineEdit::textChanged, this, [this](const QString& t) { state_->password = t; });
  // Pressing Enter in any field submits, just as the button does.
  for (QLineEdit* edit : {name_, mobile_, password_})
    connect(edit, &QLineEdit::returnPressed, this, [this] { state_->submit(); });
  // Only real changes go to the state. refresh sets the box under a QSignalBlocker, so updates
  // from the state do not come back here.
  connect(terms_, &QCheckBox::toggled, this, [this](bool on) {
    if (on != state_->acceptedTerms()) state_->setAcceptedTerms(on);
  });
  connect(termsButton, &QPushButton::clicked, this, [this] { showPolicy("terms"); });
  connect(privacyButton, &QPushButton::clicked, this, [this] { showPolicy("privacy"); });
  connect(retryPolicies_, &QPushButton::clicked, this, [this] { state_->loadPolicies(); });
  connect(submit_, &QPushButton::clicked, this, [this] {
    setFocus();
    state_->submit();
  });
  // The button pressed goes with the mode it left; the focus goes to the new form's first field.
  connect(createAccount_, &QPushButton::clicked, this, [this] {
    state_->switchMode(QStringLiteral("register"));
    name_->setFocus(Qt::OtherFocusReason);
  });
  connect(backToSignIn_, &QPushButton::clicked, this, [this] {
    state_->switchMode(QStringLiteral("login"));
    mobile_->setFocus(Qt::OtherFocusReason);
  });
  connect(forgot_, &QPushButton::clicked, this, &AccountPage::openHelp);
  // "Continue as guest" closes the page without a result.
  connect(guest_, &QPushButton::clicked, this, [this] {
    if (Navigator* navigator = Navigator::of(this)) navigator->close(this);
  });
  return scroll;
}

QWidget* AccountPage::buildSignedIn() {
  QVBoxLayout* column = nullptr;
  QWidget* scroll = parts::scrollingArea(this, 520, column, 12);
  // Both slots start empty; fillSlots puts the summary and channel tile in them once an account is
  // signed in.
  summarySlot_ = new QWidget;
  summarySlot_->setLayout(new QVBoxLayout);
  summarySlot_->layout()->setContentsMargins(0, 0, 0, 0);
  channelSlot_ = new QWidget;
  channelSlot_->setLayout(new QVBoxLayout);
  channelSlot_->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(summarySlot_);
  column->addWidget(channelSlot_);
  column->addWidget(parts::text(QStringLiteral("Account controls"), look::Role::Title));
  signOut_ = parts::button(QStringLiteral("logout"), QStringLiteral("Sign out"), look::Role::FilledButton);
  column->addWidget(signOut_);
  signedInMessage_ = parts::text(QString(), look::Role::Body);
  column->addWidget(signedInMessage_);
  column->addStretch();
  connect(signOut_, &QPushButton::clicked, this, [this] { state_->logout(); });
  return scroll;
}

// Rebuilds the slots only when the account key changes, so repeated refreshes for one account keep
// the same widgets. No user gives nullopt, and a key that throws Failure becomes an empty string,
// so such a user still differs from nobody. Signing out turns the key to nullopt: the slots are
// emptied and stay empty.
void AccountPage::fillSlots() {
  const std::optional<AccountUser> user = state_->api().user();
  std::optional<QString> key;
  if (user) {
    try {
      key = ProfileStore::accountKey(user);
    } catch (const Failure&) {
      key = QString();
    }
  }
  if (key == slotsKey_) return;
  slotsKey_ = key;
  for (QWidget* slot : {summarySlot_, channelSlot_})
    while (QLayoutItem* item = slot->layout()->takeAt(0)) {
      delete item->widget();
      delete item;
    }
  if (!user) return;
  summarySlot_->layout()->addWidget(new AccountProfileSummary(*user, routes_.profilePage));
  AccountApi& api = state_->api();
  channelSlot_->layout()->addWidget(
      new ChannelVerificationTile([&api] { return channelStatusRequest(api); }, routes_.channelVerification));
}

// Derives every widget's state from AccountPageState alone, so calling it again with nothing
// changed alters nothing.
void AccountPage::refresh() {
  const AccountPageState& s = *state_;
  const bool signedIn = s.signedIn();
  fillSlots();
  const bool registering = s.mode() == QLatin1String("register");
  bar_->setTitle(signedIn ? QStringLiteral("My account") : s.modeTitle());
  signedOut_->setVisible(!signedIn);
  signedIn_->setVisible(signedIn);

  headerTitle_->setText(registering ? QStringLiteral("Create your account") : QStringLiteral("Welcome back"));
  nameRow_->setVisible(registering);
  passwordHint_->setVisible(registering);
  // Each error label shows its field's sentence and is hidden when that field has no error.
  for (auto [label, error] : {std::pair{nameError_, s.nameError}, {mobileError_, s.mobileError},
                              {passwordError_, s.passwordError}}) {
    label->setText(error.value_or(QString()));
    label->setVisible(error.has_value());
  }
  for (QLineEdit* edit : {name_, mobile_, password_}) edit->setEnabled(!s.busy());
  termsBox_->setVisible(registering);
  // The checkbox can only be ticked once the policies have loaded, since acceptance is tied to
  // their versions.
  terms_->setEnabled(!s.busy() && s.policies().has_value());
  {
    const QSignalBlocker block(terms_);
    terms_->setChecked(s.acceptedTerms());
  }
  policiesProgress_->setVisible(s.policiesLoading());
  retryPolicies_->setVisible(!s.policiesLoading() && !s.policies());
  submit_->setText(s.busy() ? QStringLiteral("Please wait…") : s.modeTitle());
  // Registering needs ticked terms and loaded policies; signing in only needs the page not to be
  // busy.
  submit_->setEnabled(!s.busy() && (!registering || (s.acceptedTerms() && s.policies())));
  createAccount_->setVisible(!registering);
  forgot_->setVisible(!registering);
  backToSignIn_->setVisible(registering);
  for (QPushButton* b : {createAccount_, forgot_, backToSignIn_, guest_}) b->setEnabled(!s.busy());

  // Both views get the same message, so whichever is visible shows it. The role is changed, then
  // unpolish and polish apply the style again for the new role.
  for (QLabel* label : {message_, signedInMessage_}) {
    label->setText(s.message().value_or(QString()));
    label->setVisible(s.message().has_value());
    look::setRole(label, s.messageIsError() ? look::Role::Error : look::Role::Body);
    label->style()->unpolish(label);
    label->style()->polish(label);
  }
  message_->setAccessibleDescription(s.message().value_or(QString()));
  signOut_->setEnabled(!s.busy());
}

// Without loaded policies, it routes to the policies page with an empty slug. Otherwise it shows
// "Version " plus the version, a blank line and the text. "terms" gets its own title; any other
// key is titled as the privacy policy.
void AccountPage::showPolicy(const char* key) {
  const std::optional<Json>& policies = state_->policies();
  if (!policies) {
    if (routes_.policies) routes_.policies(QString());
    return;
  }
  const Json& policy = (*policies)[key];
  const QString title = QByteArray(key) == "terms" ? QStringLiteral("Terms & Conditions") : QStringLiteral("Privacy Policy");
  const QString text = QStringLiteral("Version ") + QString::fromStdString(policy["version"].get<std::string>()) +
                       QStringLiteral("\n\n") + QString::fromStdString(policy["text"].get<std::string>());
  if (Navigator* navigator = Navigator::of(this)) navigator->push(new TextPage(title, text));
}

void AccountPage::openHelp() {
  if (Navigator* navigator = Navigator::of(this))
    navigator->push(new ForgotPasswordPage(new RemoteAppSettings(false, openSupport_, &messages_)));
}

// open() shows the dialog without blocking, so the future is returned at once and settles when the
// dialog finishes. It holds true only for Accepted, and the dialog deletes itself on close.
QFuture<bool> AccountPage::runDeviceLimit(std::vector<Json> devices, QString mobile, QString password) {
  auto* dialog = new DeviceLimitDialog(state_->api(), std::move(devices), std::move(mobile), std::move(password), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto promise = promises::make<bool>();
  connect(dialog, &QDialog::finished, this, [promise](int result) {
    promise->addResult(result == QDialog::Accepted);
    promise->finish();
  });
  dialog->open();
  return promise->future();
}

}  // namespace vantrel
