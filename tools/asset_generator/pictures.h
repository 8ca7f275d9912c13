#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

namespace vantrel::art {

// The ten broadcast-studio sets, by colour name ("red", "black", …).
QImage studio(const QString& colour, QSize size, std::uint64_t seed);

// The six festival scenes, by name ("navratri", "dussehra", "diwali", "karwa", "govardhan", "bhai").
// A backdrop keeps its motifs near the edges, where a part's panels leave it visible; a preview
// puts them in the middle, as the photo of a media slot.
enum class FestivalFraming { Backdrop, Preview };
QImage festival(const QString& name, QSize size, FestivalFraming framing, std::uint64_t seed);

// Brand and sample pictures.
QImage brandLogo(int side);
enum class AdShape { Portrait, Square, Ribbon };
QImage sampleAdvertisement(AdShape shape, QSize size);
// Four news photographs in a 2 × 2 sheet: street, press conference, studio anchor desk, polling booth.
QImage newsScenes(QSize size, std::uint64_t seed);

}  // namespace vantrel::art
