/*
 * Derives the program's colours from one seed colour by working in CIE LCh, then turns them into a
 * Qt palette and an application stylesheet whose rules select widgets by a "role" property.
 * apply() sets the Fusion style, the palette and the sheet on every call, but installs the
 * application-wide helpers (font follower, wheel guard, focus ring, button keys, combo popup fit,
 * accessibility) and the settings connection only on its first call. The text scale from
 * UiSettings sizes both font() and the sheet's pixel sizes. A change of scale rebuilds the sheet,
 * and KeptFont puts a widget's own font back each time polishing overwrites it.
 */
#include "app/ui/look.h"

#include "app/ui/accessible_roles.h"
#include "app/ui/combo_popup.h"
#include "app/ui/focus_ring.h"
#include "app/ui/keys.h"
#include "app/ui/ui_settings.h"
#include "app/ui/wheel_guard.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <array>
#include <cmath>

namespace vantrel::look {

namespace {

// Tones are CIE L* of a hue kept at one chroma (reduced only where sRGB cannot show it), which
// gives the light/dark steps of a tonal palette without a colour library.
struct Lch {
  // l is L* from 0 to 100, c is the chroma, and h is the hue in radians, as atan2 gives it.
  double l, c, h;
};

// The sRGB transfer curve per channel in 0..1: toLinear removes the gamma and fromLinear puts it
// back.
double toLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double fromLinear(double v) { return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055; }

// The D65 reference white that XYZ values are divided by before the Lab function.
constexpr double xn = 0.95047, yn = 1.0, zn = 1.08883;

// The CIE Lab companding function, with epsilon 216/24389 and kappa 24389/27. labFInv undoes it
// and tests its cube against the same epsilon, so the two pieces meet where labF switches.
double labF(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16) / 116; }
double labFInv(double t) { return t * t * t > 216.0 / 24389.0 ? t * t * t : (116 * t - 16) / (24389.0 / 27.0); }

// Goes from sRGB through linear RGB to XYZ and Lab, then takes the polar form of a and b. White,
// 0xFFFFFF, comes out at L* near 100 with chroma near 0.
Lch toLch(QRgb rgb) {
  const double r = toLinear(qRed(rgb) / 255.0), g = toLinear(qGreen(rgb) / 255.0), b = toLinear(qBlue(rgb) / 255.0);
  const double x = 0.4124 * r + 0.3576 * g + 0.1805 * b;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = 0.0193 * r + 0.1192 * g + 0.9505 * b;
  const double fx = labF(x / xn), fy = labF(y / yn), fz = labF(z / zn);
  const double l = 116 * fy - 16, a = 500 * (fx - fy), bb = 200 * (fy - fz);
  return {l, std::hypot(a, bb), std::atan2(bb, a)};
}

// The colour of a tone, or nothing when it lies outside sRGB.
bool fromLch(const Lch& c, std::array<double, 3>& out) {
  // Runs toLch backwards. A linear channel more than 1e-4 outside 0..1 fails the whole colour,
  // while smaller overshoots from matrix rounding are clamped. On failure, out may already hold
  // the earlier channels, so a caller that goes on must call again.
  const double fy = (c.l + 16) / 116, fx = fy + c.c * std::cos(c.h) / 500, fz = fy - c.c * std::sin(c.h) / 200;
  const double x = xn * labFInv(fx), y = yn * labFInv(fy), z = zn * labFInv(fz);
  const std::array<double, 3> lin = {3.2406 * x - 1.5372 * y - 0.4986 * z, -0.9689 * x + 1.8758 * y + 0.0415 * z,
                                     0.0557 * x - 0.2040 * y + 1.0570 * z};
  for (size_t i = 0; i < 3; ++i) {
    if (lin[i] < -1e-4 || lin[i] > 1 + 1e-4) return false;
    out[i] = std::clamp(fromLinear(std::clamp(lin[i], 0.0, 1.0)), 0.0, 1.0);
  }
  return true;
}

// Uses the wanted chroma when sRGB can show it. Otherwise it bisects between 0 and that chroma for
// 24 steps, keeping lo as the highest chroma that fits, then converts at lo. From chroma 48, 24
// halvings narrow the step to about 3e-6.
QColor tone(double hue, double chroma, double l) {
  std::array<double, 3> rgb{};
  // The most chroma up to the wanted one that sRGB can show at this tone.
  double lo = 0, hi = chroma;
  if (!fromLch({l, chroma, hue}, rgb)) {
    for (int i = 0; i < 24; ++i) {
      const double mid = (lo + hi) / 2;
      (fromLch({l, mid, hue}, rgb) ? lo : hi) = mid;
    }
    fromLch({l, lo, hue}, rgb);
  }
  // Whole 8-bit channels, so the stylesheet's "#rrggbb" and painted colours are the same.
  return QColor(qRgb(int(std::lround(rgb[0] * 255)), int(std::lround(rgb[1] * 255)), int(std::lround(rgb[2] * 255))));
}

// css gives "#rrggbb". px rounds to whole pixels: 14 units at scale 1.25 is 17.5, which becomes
// "18px".
QString css(const QColor& c) { return c.name(QColor::HexRgb); }
QString px(double units) { return QString::number(std::lround(units)) + QStringLiteral("px"); }

}  // namespace

// Keeps the seed's hue and raises its chroma to at least 48, so a greyish seed still gives a
// coloured primary. Each role pair takes tones 40/100/90/10 of its own chroma: 16 for the
// secondary, 24 for the tertiary at the shifted hue, and 4 or 8 for the neutrals. The error
// colours are fixed and do not follow the seed.
Scheme schemeFrom(QRgb seed) {
  const Lch s = toLch(seed);
  const double h = s.h, c = std::max(s.c, 48.0);
  const double third = h + M_PI / 3;  // the tertiary hue, a sixth of the circle on
  auto p = [&](double l) { return tone(h, c, l); };
  auto sec = [&](double l) { return tone(h, 16, l); };
  auto ter = [&](double l) { return tone(third, 24, l); };
  auto n = [&](double l) { return tone(h, 4, l); };
  auto nv = [&](double l) { return tone(h, 8, l); };
  Scheme k;
  k.primary = p(40), k.onPrimary = p(100), k.primaryContainer = p(90), k.onPrimaryContainer = p(10);
  k.secondary = sec(40), k.onSecondary = sec(100), k.secondaryContainer = sec(90), k.onSecondaryContainer = sec(10);
  k.tertiary = ter(40), k.onTertiary = ter(100), k.tertiaryContainer = ter(90), k.onTertiaryContainer = ter(10);
  k.error = QColor(0xFFBA1A1A), k.onError = QColor(0xFFFFFFFF), k.errorContainer = QColor(0xFFFFDAD6),
  k.onErrorContainer = QColor(0xFF410002);
  k.surface = n(98), k.onSurface = n(10), k.surfaceVariant = nv(90), k.onSurfaceVariant = nv(30);
  k.surfaceContainerLowest = n(100), k.surfaceContainerLow = n(96), k.surfaceContainer = n(94);
  k.surfaceContainerHigh = n(92), k.surfaceContainerHighest = n(90);
  k.outline = nv(50), k.outlineVariant = nv(80), k.inverseSurface = n(20), k.onInverseSurface = n(95);
  k.inversePrimary = p(80), k.shadow = QColor(0xFF000000), k.scrim = QColor(0xFF000000);
  return k;
}

// Computed from seedColor on the first call and then kept for the life of the process.
const Scheme& scheme() {
  static const Scheme s = schemeFrom(seedColor);
  return s;
}

// These names are the values matched by the sheet's [role="…"] selectors. A value outside the enum
// gives an empty string, which no selector matches.
QString roleName(Role role) {
  switch (role) {
    case Role::Page: return QStringLiteral("page");
    case Role::Card: return QStringLiteral("card");
    case Role::FilledButton: return QStringLiteral("filled");
    case Role::TonalButton: return QStringLiteral("tonal");
    case Role::OutlinedButton: return QStringLiteral("outlined");
    case Role::TextButton: return QStringLiteral("text");
    case Role::IconButton: return QStringLiteral("icon");
    case Role::Segment: return QStringLiteral("segment");
    case Role::Chip: return QStringLiteral("chip");
    case Role::AppBar: return QStringLiteral("appbar");
    case Role::AppBarTitle: return QStringLiteral("appbar-title");
    case Role::Title: return QStringLiteral("title");
    case Role::Body: return QStringLiteral("body");
    case Role::Caption: return QStringLiteral("caption");
    case Role::Error: return QStringLiteral("error");
    case Role::ExpansionTile: return QStringLiteral("expansion");
    case Role::Banner: return QStringLiteral("banner");
  }
  return {};
}

// A plain QWidget draws no stylesheet background unless WA_StyledBackground is set, so the five
// roles whose rules paint a background or border get it here.
void setRole(QWidget* widget, Role role) {
  widget->setProperty("role", roleName(role));
  if (role == Role::Page || role == Role::Card || role == Role::AppBar || role == Role::Banner ||
      role == Role::ExpansionTile) {
    widget->setAttribute(Qt::WA_StyledBackground, true);
  }
  // A role set after the widget was polished needs a fresh polish.
  if (widget->style()) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
  }
}

// Scales units by the text scale and rounds, with at least 1 px: 14 units at scale 1.2 gives 16.8,
// so 17 px.
QFont font(double units, int weight) {
  QFont f = QApplication::font();
  f.setPixelSize(std::max(1, int(std::lround(units * UiSettings::textScale()))));
  f.setWeight(QFont::Weight(weight));
  return f;
}

namespace {

// A widget's own font of the look. Polishing a widget (when it is first shown, after a role, after
// the text scale restyled the application) sets the stylesheet's font size over the widget's font;
// the widget's font is given back at once.
class KeptFont : public QObject {
 public:
  // Parented to the widget, so it is deleted with it and of() finds it as a direct child.
  explicit KeptFont(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

  // Lets setFont reuse the existing follower, so repeated calls do not stack event filters.
  static KeptFont* of(QWidget* widget) { return widget->findChild<KeptFont*>(QString(), Qt::FindDirectChildrenOnly); }

  // Stores the size and weight, then applies them at once rather than waiting for the next polish.
  void keep(double units, int weight) {
    units_ = units;
    weight_ = weight;
    restore(static_cast<QWidget*>(parent()));
  }

  // Returns false so the widget still gets its FontChange after the font is set back.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FontChange && watched == parent()) restore(static_cast<QWidget*>(watched));
    return false;
  }

 private:
  void restore(QWidget* widget) {
    const QFont wanted = look::font(units_, weight_);
    const QFont now = widget->font();
    // Compared on what it sets: the rest is resolved from the parent's font.
    if (restoring_ ||
        (now.pixelSize() == wanted.pixelSize() && now.weight() == wanted.weight() && now.family() == wanted.family())) {
      return;
    }
    // setFont sends another FontChange to this filter. The flag stops that nested call from
    // restoring again.
    restoring_ = true;
    widget->setFont(wanted);
    restoring_ = false;
  }

  double units_ = 14;
  int weight_ = QFont::Normal;
  bool restoring_ = false;
};

}  // namespace

// The size comes from font(), so it already includes the text scale: fontRules(14, 600) at scale 1
// gives "font-size: 14px; font-weight: 600;".
QString fontRules(double units, int weight) {
  return QStringLiteral("font-size: %1px; font-weight: %2;").arg(font(units).pixelSize()).arg(weight);
}

// The font set here is reapplied after every later polish, unlike a plain QWidget::setFont, which
// the sheet's font-size would override.
void setFont(QWidget* widget, double units, int weight) {
  KeptFont* kept = KeptFont::of(widget);
  if (!kept) kept = new KeptFont(widget);
  kept->keep(units, weight);
}

// s is the text scale to size the fonts at: fs(14) at s = 1.5 gives "21px". Colours come from
// scheme(), and the fixed sizes (padding, heights, corners) do not scale.
QString styleSheet(double s) {
  const Scheme& k = scheme();
  auto fs = [&](double units) { return px(units * s); };
  QString q;
  // The base rule for every widget. Role rules below are more specific and override its size and
  // colour.
  q += QStringLiteral("QWidget { font-size: %1; color: %2; }\n").arg(fs(14), css(k.onSurface));
  q += QStringLiteral("QWidget[role=\"page\"], QStackedWidget#navigator { background: %1; }\n")
           .arg(css(QColor(pageColor)));
  // Labels inside a card get no background or border of their own, which the card rule would
  // otherwise give them.
  q += QStringLiteral("QFrame[role=\"card\"] { background: #ffffff; border: 1px solid #e7e2e3; border-radius: 12px; }\n");
  q += QStringLiteral("QFrame[role=\"card\"] QLabel { background: transparent; border: none; }\n");
  // Buttons: at least 48 high (the heights below are of the content, inside padding and border),
  // semi-bold 14, 12 corners.
  q += QStringLiteral(
           "QPushButton[role=\"filled\"], QPushButton[role=\"tonal\"], QPushButton[role=\"outlined\"],"
           " QPushButton[role=\"text\"] { font-size: %1; font-weight: 600; border-radius: 12px; }\n")
           .arg(fs(14));
  // lighter(112) makes the hover background 12% lighter than the primary colour.
  q += QStringLiteral("QPushButton[role=\"filled\"] { background: %1; color: %2; border: none; min-height: 48px;"
                      " padding: 0 24px; }\n"
                      "QPushButton[role=\"filled\"]:hover { background: %3; }\n"
                      "QPushButton[role=\"filled\"]:disabled { background: %4; color: %5; }\n")
           .arg(css(k.primary), css(k.onPrimary), css(k.primary.lighter(112)), css(k.surfaceContainerHighest),
                css(k.outline));
  q += QStringLiteral("QPushButton[role=\"tonal\"] { background: %1; color: %2; border: none; min-height: 48px;"
                      " padding: 0 24px; }\n")
           .arg(css(k.secondaryContainer), css(k.onSecondaryContainer));
  // %1 and %4 each appear twice, so outlined and text buttons share their text colour and their
  // disabled colour.
  q += QStringLiteral("QPushButton[role=\"outlined\"] { background: transparent; color: %1; border: 1px solid %2;"
                      " min-height: 26px; padding: 10px 12px; }\n"
                      "QPushButton[role=\"outlined\"]:hover, QPushButton[role=\"text\"]:hover { background: %3; }\n"
                      "QPushButton[role=\"text\"] { background: transparent; color: %1; border: none; min-height: 28px;"
                      " padding: 10px 12px; }\n"
                      "QPushButton[role=\"outlined\"]:disabled, QPushButton[role=\"text\"]:disabled { color: %4; }\n")
           .arg(css(k.primary), css(k.outline), css(k.surfaceContainerHigh), css(k.outline));
  // The focus ring is drawn round the button (focus_ring.h), not in its border: a border would take
  // room from the label.
  q += QStringLiteral("QPushButton:focus, QToolButton:focus { outline: none; }\n");
  // Segmented buttons: at least 48 high, semi-bold 13, 8 across.
  q += QStringLiteral(
           "QPushButton[role=\"segment\"] { min-height: 46px; font-size: %1; font-weight: 600; padding: 0 8px;"
           " background: transparent; color: %2; border: 1px solid #d7cfd1; border-radius: 0; }\n"
           "QPushButton[role=\"segment\"]:checked { border: 1.5px solid #ce3535; background: %3; color: %4; }\n")
           .arg(fs(13), css(k.onSurface), css(k.secondaryContainer), css(k.onSecondaryContainer));
  // A checked chip uses %3 for its border as well as its background, so the outline disappears
  // into the fill.
  q += QStringLiteral(
           "QPushButton[role=\"chip\"] { min-height: 30px; padding: 0 12px; border-radius: 8px; border: 1px solid %1;"
           " background: transparent; color: %2; font-weight: 500; }\n"
           "QPushButton[role=\"chip\"]:checked { background: %3; color: %4; border-color: %3; }\n")
           .arg(css(k.outlineVariant), css(k.onSurfaceVariant), css(k.secondaryContainer), css(k.onSecondaryContainer));
  q += QStringLiteral(
           "QToolButton[role=\"icon\"] { border: none; border-radius: 20px; background: transparent; min-width: 40px;"
           " min-height: 40px; }\n"
           "QToolButton[role=\"icon\"]:hover { background: %1; }\n")
           .arg(css(k.surfaceContainerHigh));
  // The app bar takes the page colour, so it does not stand out from the page below it.
  q += QStringLiteral("QWidget[role=\"appbar\"] { background: %1; }\n").arg(css(QColor(pageColor)));
  q += QStringLiteral("QLabel[role=\"appbar-title\"] { font-size: %1; font-weight: 600; color: #261d20; }\n").arg(fs(18));
  q += QStringLiteral("QLabel[role=\"title\"] { font-size: %1; font-weight: 700; }\n").arg(fs(18));
  q += QStringLiteral("QLabel[role=\"body\"] { font-size: %1; }\n").arg(fs(14));
  q += QStringLiteral("QLabel[role=\"caption\"] { font-size: %1; color: %2; }\n").arg(fs(12), css(k.onSurfaceVariant));
  q += QStringLiteral("QLabel[role=\"error\"] { color: %1; }\n").arg(css(k.error));
  q += QStringLiteral("QWidget[role=\"expansion\"] { border: none; border-bottom: 1px solid #e5dfe0; }\n");
  q += QStringLiteral("QWidget[role=\"banner\"] { background: %1; border-radius: 12px; }\n").arg(css(k.primaryContainer));
  // Inputs: dense, outlined, 10 corners, 12 by 14 padding.
  q += QStringLiteral(
           "QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox { background: #ffffff;"
           " border: 1px solid %1; border-radius: 10px; padding: 12px 14px; selection-background-color: %2;"
           " selection-color: %3; }\n"
           // The wider focused border comes out of the padding, not out of the text's room.
           "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus,"
           " QComboBox:focus { border: 2px solid %4; padding: 11px 13px; }\n")
           .arg(css(k.outline), css(k.primaryContainer), css(k.onPrimaryContainer), css(k.primary));
  // The arrow comes from a Qt resource, and a disabled combo box shows no arrow at all.
  q += QStringLiteral("QComboBox::drop-down { border: none; width: 32px; }\n"
                      "QComboBox::down-arrow { image: url(:/vantrel/look/combo_arrow.svg); width: 20px; height: 20px; }\n"
                      "QComboBox::down-arrow:disabled { image: none; }\n");
  // Tooltips use the inverse surface colours, the same as the palette's ToolTipBase and
  // ToolTipText.
  q += QStringLiteral("QToolTip { background: %1; color: %2; border: none; padding: 4px 8px; }\n")
           .arg(css(k.inverseSurface), css(k.onInverseSurface));
  // Thin scroll bars without arrows, as on a touch-first page.
  q += QStringLiteral(
           "QScrollBar:horizontal { height: 8px; background: transparent; margin: 0; }\n"
           "QScrollBar:vertical { width: 8px; background: transparent; margin: 0; }\n"
           "QScrollBar::handle { background: %1; border-radius: 4px; }\n"
           "QScrollBar::handle:horizontal { min-width: 32px; }\n"
           "QScrollBar::handle:vertical { min-height: 32px; }\n"
           "QScrollBar::handle:hover { background: %2; }\n"
           "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }\n"
           "QScrollBar::add-page, QScrollBar::sub-page { background: none; }\n")
           .arg(css(k.outlineVariant), css(k.outline));
  // The second rule reaches the content widget inside a scroll area's viewport and makes it
  // transparent, so the page background shows through.
  q += QStringLiteral("QScrollArea { background: transparent; border: none; }\n"
                      "QScrollArea > QWidget > QWidget { background: transparent; }\n");
  return q;
}

namespace {

// Covers what the sheet does not: Fusion's own drawing and widgets with no role rule. Disabled
// text of all three text roles is onSurface at 38% opacity.
QPalette paletteOf(const Scheme& k) {
  QPalette p;
  p.setColor(QPalette::Window, QColor(pageColor));
  p.setColor(QPalette::WindowText, k.onSurface);
  p.setColor(QPalette::Base, QColor(0xFFFFFFFF));
  p.setColor(QPalette::AlternateBase, k.surfaceContainerLow);
  p.setColor(QPalette::Text, k.onSurface);
  p.setColor(QPalette::PlaceholderText, k.onSurfaceVariant);
  p.setColor(QPalette::Button, k.surfaceContainerLow);
  p.setColor(QPalette::ButtonText, k.onSurface);
  p.setColor(QPalette::Highlight, k.primary);
  p.setColor(QPalette::HighlightedText, k.onPrimary);
  p.setColor(QPalette::Link, k.primary);
  p.setColor(QPalette::ToolTipBase, k.inverseSurface);
  p.setColor(QPalette::ToolTipText, k.onInverseSurface);
  p.setColor(QPalette::Light, k.surfaceContainerLowest);
  p.setColor(QPalette::Mid, k.outlineVariant);
  p.setColor(QPalette::Dark, k.outline);
  p.setColor(QPalette::Shadow, k.shadow);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    QColor muted = k.onSurface;
    muted.setAlphaF(0.38f);
    p.setColor(QPalette::Disabled, role, muted);
  }
  return p;
}

// Re-styles the application when the desktop font (and so the text scale) changes.
class FontFollower : public QObject {
 public:
  using QObject::QObject;
  // Returns false so the application's own handling of the font change still runs.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qApp && event->type() == QEvent::ApplicationFontChange) UiSettings::followApplicationFont();
    return false;
  }
};

}  // namespace

void apply(QApplication& app) {
  // Style, palette and sheet are set on every call, so calling apply again puts them back.
  app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  app.setPalette(paletteOf(scheme()));
  app.setStyleSheet(styleSheet(UiSettings::textScale()));
  // The installs below run once per process. Without this guard, filters and the settings
  // connection would pile up on each call.
  static bool once = false;
  if (once) return;
  once = true;
  app.installEventFilter(new FontFollower(&app));
  installWheelGuard(app);
  installFocusRing(app);
  installButtonKeys(app);
  installComboPopupFit(app);
  accessible::install();
  // The application is the connection's context, so the lambda's reference to it cannot outlive
  // it.
  QObject::connect(&UiSettings::notifier(), &UiSettings::changed, &app, [&app] {
    // Because styled starts at 0, the first change notification rebuilds the sheet even when the
    // scale equals the one used above.
    static double styled = 0;  // a change of the motion setting alone restyles nothing
    if (styled == UiSettings::textScale()) return;
    styled = UiSettings::textScale();
    app.setStyleSheet(styleSheet(styled));
  });
}

}  // namespace vantrel::look
