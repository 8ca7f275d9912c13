#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace vantrel {

// A repeating clock running from 0 to 1 once per cycle, as a text element on screen owns it. Times are
// seconds on the owner's clock.
class AnimationClock {
 public:
  // The element laid out again at `now`: the period becomes the cycle of the next start; "None" (and any
  // name that does not animate) stops the clock where it stands; an animation starts a stopped clock
  // again from where it stands. A running clock keeps the cycle it was started with.
  void layout(const QString& animation, double period, double now);
  double value(double now) const;
  bool running() const { return running_; }

 private:
  double cycle_ = 3;
  double runningCycle_ = 3;
  double from_ = 0;   // the value when last started or stopped
  double since_ = 0;  // when last started
  bool running_ = false;
};

// One text block of a part that animates on a clock of its own. A new identity is a new element, whose
// clock starts at 0.
struct AnimatedText {
  QString id;
  QString animation;
  double period = 3;
  friend bool operator==(const AnimatedText&, const AnimatedText&) = default;
};

// The clocks of the texts and of the ticker of the part a screen shows: each text's animation runs on its
// own clock, and a changed ticker text starts its crawl again at 0. Texts that are gone lose their clocks.
class ElementClocks {
 public:
  // Brings the clocks up to the part as it is at `now`; harmless to call on every frame.
  void follow(const std::vector<AnimatedText>& texts, const QString& ticker, double now);
  // The animation phase of a text at `now`; 0 for a text it does not know.
  double phase(const QString& id, double now) const;
  // Seconds into the ticker's crawl.
  double tickerTime(double now) const;

 private:
  QHash<QString, AnimationClock> clocks_;
  std::optional<QString> ticker_;
  double tickerSince_ = 0;
};

}  // namespace vantrel
