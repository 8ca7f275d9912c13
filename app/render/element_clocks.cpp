/*
 * Keeps one repeating phase clock per animated text and a start time for the ticker. follow
 * rebuilds the clock table from the texts given on each call, carrying over the clock of every id
 * that is still present. phase and tickerTime read those clocks at a given time.
 */
#include "app/render/element_clocks.h"

#include "app/render/text_animation_option.h"

#include <cmath>

namespace vantrel {

void AnimationClock::layout(const QString& animation, double period, double now) {
  if (period > 0 && std::isfinite(period)) cycle_ = period;
  if (!isAnimated(animation)) {
    if (running_) from_ = value(now);
    running_ = false;
    return;
  }
  if (running_) return;
  running_ = true;
  since_ = now;
  runningCycle_ = cycle_;
}

double AnimationClock::value(double now) const {
  if (!running_) return from_;
  // Example: from_ 0.25, started at 10 with cycle 3, gives 0.75 at now 11.5; at 13.5 it gives
  // 1.4167, which wraps to 0.4167.
  const double v = from_ + (now - since_) / runningCycle_;
  if (!std::isfinite(v)) return from_;
  const double wrapped = v - std::floor(v);
  return wrapped >= 1 ? 0 : wrapped;
}

void ElementClocks::follow(const std::vector<AnimatedText>& texts, const QString& ticker, double now) {
  QHash<QString, AnimationClock> kept;
  for (const AnimatedText& text : texts) {
    AnimationClock clock = clocks_.value(text.id);
    clock.layout(text.animation, text.period, now);
    kept.insert(text.id, clock);
  }
  clocks_ = std::move(kept);
  if (ticker_ != ticker) {
    ticker_ = ticker;
    tickerSince_ = now;
  }
}

double ElementClocks::phase(const QString& id, double now) const {
  const auto it = clocks_.constFind(id);
  return it == clocks_.constEnd() ? 0 : it->value(now);
}

double ElementClocks::tickerTime(double now) const { return now - tickerSince_; }

}  // namespace vantrel
