#pragma once

#include "app/editor/step_controls.h"

namespace vantrel {

// Each step's controls, added to the panel's column below its hint; the panel adds the next button.
// "Photos / video": adding and replacing media, advertisements, fit and background, the parts.
void buildMediaStep(StepContext& c);
// "Text": the design's fields, headline, rotating headlines and ticker; sets the panel's refill.
void buildTextStep(StepContext& c, StepPanel& panel);
// "Audio": the audio panel the root hands in.
void buildAudioStep(StepContext& c);
// "Branding": logo, reporter photo, watermark, saved defaults and labels.
void buildBrandingStep(StepContext& c);

}  // namespace vantrel
