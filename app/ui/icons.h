#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>

class QLabel;

namespace vantrel {

// Material icons by their ligature name ("play_arrow", "mic", "temple_hindu"), drawn from the
// installed Material Icons font at any size; nothing is downloaded:
//
//   button->setIcon(icons::icon("favorite_border"));
//   auto* glyph = icons::label("notifications", 24);  // a QLabel showing the glyph
//
// The icon takes the widget's text colour unless a colour is given; disabled icons are faded. A
// label's glyph decorates: assistive technology passes over it unless it is given a name in words.
namespace icons {

// The family of the icon font, registered on first use; empty when the font is missing.
QString family();

QIcon icon(const QString& name, const QColor& color = {});
QLabel* label(const QString& name, int size, const QColor& color = {}, QWidget* parent = nullptr);
// The glyph painted into a square pixmap of size × size device-independent pixels.
QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio = 1.0);

// A glyph as a screen shows it: its name, its size, its final colour, and whether it is a button's
// icon (from icon()) rather than a pixmap (from pixmap() or label()).
struct Glyph {
  QString name;
  int size;
  QColor color;
  bool icon = false;
};
// Draws these glyphs on a worker now, for a screen about to be built: its first paint finds them
// ready (a glyph asked for while the worker draws it waits for it rather than being drawn twice).
void prepare(const QList<Glyph>& glyphs);

}  // namespace icons
}  // namespace vantrel
