#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;
class QWidget;

namespace vantrel {

// The application's whole look, in this one file: the Fusion style, a palette and one stylesheet
// generated from the seed colour. Pages do not pick colours, radii or fonts; they name a role:
//
//   auto* save = new QPushButton(tr("Save"));
//   look::setRole(save, look::Role::FilledButton);
//   auto* card = new QFrame;
//   look::setRole(card, look::Role::Card);
//
// and read scheme colours for what they paint themselves (look::scheme().primary). Where a page
// needs a value of its own, the page sets it on that widget alone.
namespace look {

inline constexpr QRgb seedColor = 0xFFCE3535;
inline constexpr QRgb pageColor = 0xFFF7F7F8;
// Something done or in order: a signed-in account, a created one.
inline constexpr QRgb successColor = 0xFF2E7D32;

// The colour roles generated from the seed (tones of a hue, as a Material 3 scheme names them).
struct Scheme {
  QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
  QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
  QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
  QColor error, onError, errorContainer, onErrorContainer;
  QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
  QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
      surfaceContainerHighest;
  QColor outline, outlineVariant, inverseSurface, onInverseSurface, inversePrimary, shadow, scrim;
};

// The scheme of a seed colour; scheme() is the application's (from seedColor).
Scheme schemeFrom(QRgb seed);
const Scheme& scheme();

// Widget roles the stylesheet styles. Set them before the widget is shown.
enum class Role {
  Page,             // a page's background (0xFFF7F7F8)
  Card,             // white, flat, 12 corners, 1 border in 0xFFE7E2E3
  FilledButton,     // primary colour, at least 48 high, semi-bold 14
  TonalButton,      // secondary container
  OutlinedButton,   // outlined, padded 12 by 10
  TextButton,       // flat, padded 12 by 10
  IconButton,       // a round flat tool button for an icon
  Segment,          // one checkable segment of a segmented button: 1.5 seed border when checked
  Chip,             // a checkable filter chip
  AppBar,           // the bar at the top of a page
  AppBarTitle,      // left-aligned, semi-bold 18 in 0xFF261D20
  Title,            // a section title
  Body,             // ordinary text
  Caption,          // small secondary text
  Error,            // a failure sentence
  ExpansionTile,    // an expandable row with a bottom rule in 0xFFE5DFE0
  Banner,           // a tinted notice strip
};

void setRole(QWidget* widget, Role role);
QString roleName(Role role);

// Installs the style, palette and stylesheet, and keeps them following the text scale; with them
// what every page has alike: the focus ring, the button keys (keys.h), the wheel guard and the fitted
// drop-down lists.
void apply(QApplication& app);

// The stylesheet for a text scale (a pure function, so it can be checked and reused).
QString styleSheet(double textScale);

// A font of the look at a design size in units (scaled by the text scale), for painted text.
QFont font(double units, int weight = QFont::Normal);

// Gives a widget a font of the look that it keeps: the stylesheet's size for every widget would
// otherwise replace it at each polish. It follows the text scale. Under a stylesheet of the widget's
// own or of a parent's, that sheet's font holds: give the font there, with fontRules().
void setFont(QWidget* widget, double units, int weight = QFont::Normal);

// The stylesheet declarations of font(units, weight).
QString fontRules(double units, int weight = QFont::Normal);

// The margin and corner radius every page's cards share.
inline constexpr int cardMargin = 8;
inline constexpr int cardRadius = 12;

}  // namespace look
}  // namespace vantrel
