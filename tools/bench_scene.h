#pragma once

#include <QString>

#include "app/model/project.h"

namespace vantrel::bench {

// The texts of a busy bulletin that the frame benchmarks share: a Devanagari headline with two more
// rotating behind it ("Rise"), a long mixed-script ticker, the reporter's label and a text watermark.
inline void dressAsBusyBulletin(Scene& scene) {
  scene.headline = QString::fromUtf8("राजधानी से आज की बड़ी खबर: बाजार, मौसम और खेल");
  scene.content.set("rotateHeadlines", "true");
  scene.content.set("headlineCards", R"(["Second headline of the bulletin", "Third message"])");
  scene.ticker = QString::fromUtf8("सेंसेक्स 400 अंक चढ़ा • Monsoon reaches the coast • ").repeated(6);
  scene.content.set("showReporter", "true");
  scene.content.set("reporterName", "A. Reporter");
  scene.content.set("watermarkEnabled", "true");
  scene.content.set("watermarkText", "Vantrel News");
  scene.textStyle("headline").animation = "Rise";
}

}  // namespace vantrel::bench
