// vantrel_contact_sheet OUT.png [--cell PX] [--columns N] [--from ID] [--to ID] [--base] [--stats]
//
// Paints the layouts of the theme ids into one grid: backdrop (the bundled picture when the assets
// folder beside the program has it, else its colour), panels, media slots, foreground panels, headline
// card, fields with their sample texts, ticker. Prints the texts that do not fit their box at the
// start size, checked at 1080p width.

#include "app/core/paths.h"
#include "app/model/backgrounds.h"
#include "app/model/project.h"
#include "app/model/theme_layout.h"
#include "app/render/styled_text.h"
#include "tools/tool_help.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <cstdio>

using namespace vantrel;

namespace {

// Settings filled by parse: cell is the side in pixels of each grid cell, columns the most cells
// in a row, from and to an inclusive range of theme ids (clamped in main), base picks the base
// table instead of layoutFor, and stats asks for the table totals.
struct Options {
  QString out;
  int cell = 320;
  int columns = 12;
  int from = 0;
  int to = kThemeCount - 1;
  bool base = false;
  bool stats = false;
};

// Totals of the base table, to hold beside the design's targets.
void printStats() {
  // Counts run over every panel of every base layout; translucent counts panels whose colour's top
  // byte (alpha) is not 0xFF, and grad2, grad3 and grad4 count gradients of exactly 2, 3 or 4
  // stops.
  int panels = 0, radius = 0, grad2 = 0, grad3 = 0, grad4 = 0, front = 0, translucent = 0, fields = 0;
  int center = 0, transparent = 0, whiteTitle = 0;
  QStringList tickers, titles, centred, clear;
  for (int id = 0; id < kThemeCount; ++id) {
    const ThemeLayout& l = baseThemeLayouts()[id];
    for (const LayoutPanel& p : l.panels) {
      ++panels;
      radius += p.radius.has_value();
      grad2 += p.gradient.size() == 2;
      grad3 += p.gradient.size() == 3;
      grad4 += p.gradient.size() == 4;
      front += p.foreground;
      translucent += (p.color >> 24) != 0xFF;
    }
    fields += int(l.fields.size());
    center += l.center;
    transparent += l.transparentTitle;
    whiteTitle += l.titleTextColor == 0xFFFFFFFF;
    // Rects are compared as "x,y,w,h" strings, so layouts sharing an identical ticker or title
    // rectangle count once in the distinct totals.
    const auto text = [](const Rect& r) { return QStringLiteral("%1,%2,%3,%4").arg(r.x).arg(r.y).arg(r.w).arg(r.h); };
    if (!tickers.contains(text(l.ticker))) tickers << text(l.ticker);
    if (!titles.contains(text(l.title))) titles << text(l.title);
    if (l.center) centred << QString::number(id);
    if (l.transparentTitle) clear << QString::number(id);
  }
  std::printf("panels %d (radius %d, gradients %d/%d/%d, foreground %d, translucent %d)\n", panels, radius, grad2,
              grad3, grad4, front, translucent);
  std::printf("fields %d, centred %d, transparent titles %d, white titles %d\n", fields, center, transparent,
              whiteTitle);
  std::printf("distinct tickers %lld, distinct titles %lld\n", tickers.size(), titles.size());
  std::printf("centred: %s\ntransparent: %s\n", centred.join(' ').toUtf8().constData(),
              clear.join(' ').toUtf8().constData());
}

// Layout colours are 32-bit ARGB values with alpha in the top byte.
QColor argb(uint32_t c) { return QColor::fromRgba(c); }

// Layout rects are fractions of the frame: x 0.5 in a 320 × 180 frame lands at 160 pixels.
QRectF mapped(const Rect& r, const QSizeF& frame) {
  return {r.x * frame.width(), r.y * frame.height(), r.w * frame.width(), r.h * frame.height()};
}

// A gradient, when present, replaces the flat colour and runs left to right with evenly spread
// stops: three colours sit at 0, 0.5 and 1, and a single colour sits at 0.
void paintPanel(QPainter& p, const LayoutPanel& panel, const QSizeF& frame) {
  const QRectF r = mapped(panel.rect, frame);
  QBrush brush(argb(panel.color));
  if (!panel.gradient.empty()) {
    QLinearGradient g(r.topLeft(), r.topRight());
    const int n = static_cast<int>(panel.gradient.size());
    for (int i = 0; i < n; ++i) g.setColorAt(n == 1 ? 0 : double(i) / (n - 1), argb(panel.gradient[i]));
    brush = QBrush(g);
  }
  // The radius is given against a 360-wide frame, so radius 12 in a 320-pixel cell becomes about
  // 10.7 pixels; a panel with no radius gets square corners.
  const double radius = panel.radius.value_or(0) * frame.width() / 360;
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  p.fillPath(path, brush);
}

// Fallback backdrop colours, one per studio backdrop.
QColor backdropColor(int index) {
  static const QColor colors[] = {"#7a0d16", "#111216", "#b45a0c", "#5a0f24", "#0b2d6b", "#0b5560",
                                  "#3d1f66", "#0d5234", "#8a6a2a", "#7d858f", "#6b1a3a", "#7a2a10",
                                  "#1a1a4a", "#3a1d52", "#1d4a30", "#6a2a40"};
  // An index outside 0..15 takes the nearest end of the table instead of reading past it.
  return colors[std::clamp(index, 0, 15)];
}

// One text to lay out and check: key names its text style, rect is in frame fractions and lines is
// the most lines it may use.
struct Text {
  QString text;
  QString key;
  Rect rect;
  uint32_t color;
  bool center;
  int lines;
};

// Paints one frame of `size` pixels; returns the texts that could not keep their start size.
QStringList paintLayout(QPainter& p, int theme, const ThemeLayout& l, const QSizeF& size) {
  QStringList complaints;
  // The scene starts on the theme's default backdrop and supplies the sample headline and the text
  // styles used below.
  Scene scene(Scene::Args{.theme = theme, .backgroundIndex = defaultThemeBackground(theme)});
  // Layout sizes are given for a 360-wide frame; scale converts them, e.g. 2.0 for a 720-wide
  // frame.
  const double scale = size.width() / 360;

  const EffectiveBackground backdrop = effectiveBackground(theme, scene.backgroundIndex, l.aspect);
  const QImage picture(paths::asset(backdrop.asset));
  // When the bundled picture cannot be loaded, the backdrop's flat fallback colour is used
  // instead.
  if (picture.isNull()) {
    p.fillRect(QRectF(QPointF(), size), backdropColor(backdrop.index));
  } else {
    p.drawImage(QRectF(QPointF(), size), picture);
  }

  // Back panels first, then the media slots, then foreground panels, so foreground panels cover
  // the media.
  for (const LayoutPanel& panel : l.panels)
    if (!panel.foreground) paintPanel(p, panel, size);
  // Each media slot is a placeholder in the layout colour with a translucent inset of 4% per side,
  // a cross and a "MEDIA n" label whose font never drops below 6 points.
  for (size_t i = 0; i < l.media.size(); ++i) {
    const QRectF r = mapped(l.media[i], size);
    p.fillRect(r, argb(l.color));
    p.fillRect(r.adjusted(r.width() * 0.04, r.height() * 0.04, -r.width() * 0.04, -r.height() * 0.04),
               QColor(255, 255, 255, 40));
    p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
    p.setPen(Qt::white);
    p.setFont(QFont("sans-serif", std::max(6, int(10 * scale))));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("MEDIA %1").arg(i));
  }
  for (const LayoutPanel& panel : l.panels)
    if (panel.foreground) paintPanel(p, panel, size);

  const QRectF title = mapped(l.title, size);
  // A transparent title gets no card; otherwise the card is the layout colour at 85% opacity with
  // corners of 8 units.
  if (!l.transparentTitle) {
    QColor fill = argb(l.color);
    fill.setAlphaF(0.85);
    QPainterPath path;
    path.addRoundedRect(title, 8 * scale, 8 * scale);
    p.fillPath(path, fill);
  }

  std::vector<Text> texts;
  // The headline keeps the layout's centring and up to 6 lines; every field is centred, limited to
  // 3 lines and shows its default text.
  texts.push_back({scene.headline, "headline", l.title, l.titleTextColor, l.center, 6});
  for (const LayoutField& f : l.fields) texts.push_back({f.defaultText, f.key, f.rect, f.color, true, 3});

  for (const Text& t : texts) {
    const bool headline = t.key == QLatin1String("headline");
    // Only the headline is inset, by 6 units inside its card; fields get a dashed outline so even
    // empty ones show where they sit.
    const double pad = headline ? 6 * scale : 0;
    const QRectF box = mapped(t.rect, size).adjusted(pad, pad, -pad, -pad);
    if (!headline) {
      p.setPen(QPen(QColor(0, 255, 200, 90), 1, Qt::DashLine));
      p.drawRect(mapped(t.rect, size));
    }
    // An empty text has nothing to fit and raises no complaint.
    if (t.text.isEmpty()) continue;
    const StudioTextStyle style = studioTextStyle(scene.textStyleOrDefault(t.key), argb(t.color));
    TextBlockOptions options;
    options.fit = TextFit::Screen;
    options.center = t.center;
    options.maxLines = t.lines;
    options.scale = scale;
    TextBlock::make(t.text, style, box, options).paint(p, 0);

    // Judge the fit at 1080p so rounding of small cells does not decide.
    const double big = 1920.0 / 360;
    // The same rect mapped into a 1920-wide frame of the layout's aspect, with the headline inset
    // scaled to 6 × 5.33 = 32 pixels.
    const QRectF bigBox = mapped(t.rect, QSizeF(1920, 1920 / l.aspect)).adjusted(
        headline ? 6 * big : 0, headline ? 6 * big : 0, headline ? -6 * big : 0, headline ? -6 * big : 0);
    options.scale = big;
    const TextFitResult fit = fitStudioText(t.text, style, bigBox.size(), options);
    // kept is the fitted size as a share of the style size at that scale: style size 20 gives
    // 106.7 pixels, and a fit at 64 pixels gives 0.6, which still passes.
    const double kept = fit.fontSize / (style.size * big);
    // A text complains when it cannot fit at all or had to shrink below 60% of its size, and its
    // box is also outlined in red in the cell.
    if (!fit.fits || kept < 0.6) {
      // The message gives the theme, key, first 24 characters with newlines flattened, the
      // percentage kept, the style size and a note when it does not fit.
      complaints << QStringLiteral("theme %1 %2: %3 at %4% of size %5%6")
                        .arg(theme)
                        .arg(t.key, t.text.left(24).replace('\n', ' '))
                        .arg(int(kept * 100))
                        .arg(style.size)
                        .arg(fit.fits ? QString() : QStringLiteral(" (does not fit)"));
      p.setPen(QPen(Qt::red, 2));
      p.drawRect(mapped(t.rect, size));
    }
  }

  const QRectF ticker = mapped(l.ticker, size);
  p.fillRect(ticker, argb(l.tickerColor));
  const StudioTextStyle tickerStyle = studioTextStyle(scene.textStyleOrDefault("ticker"), argb(l.tickerTextColor));
  TextBlockOptions one;
  one.fit = TextFit::ScaleDown;
  one.maxLines = 1;
  one.scale = scale;
  // The ticker is one line that only shrinks to fit, inset 2 pixels on the left, and is never
  // checked for fit.
  TextBlock::make(scene.ticker, tickerStyle, ticker.adjusted(2, 0, 0, 0), one).paint(p, 0);
  return complaints;
}

// The numeric flags take the next argument (toInt gives 0 for a non-number), the first bare
// argument becomes the output path, and a second bare argument or a numeric flag with nothing
// after it fails.
bool parse(const QStringList& args, Options& o) {
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    auto next = [&](int& v) {
      if (i + 1 >= args.size()) return false;
      v = args[++i].toInt();
      return true;
    };
    if (a == "--cell") {
      if (!next(o.cell)) return false;
    } else if (a == "--columns") {
      if (!next(o.columns)) return false;
    } else if (a == "--from") {
      if (!next(o.from)) return false;
    } else if (a == "--to") {
      if (!next(o.to)) return false;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--base") {
      o.base = true;
    } else if (o.out.isEmpty()) {
      o.out = a;
    } else {
      return false;
    }
  }
  // Valid only with an output path or --stats, a cell above 40 pixels, at least one column and
  // from not after to, so --from 5 --to 3 fails.
  return (o.stats || !o.out.isEmpty()) && o.cell > 40 && o.columns > 0 && o.from <= o.to;
}

}  // namespace

int main(int argc, char** argv) {
  if (vantrel::tools::askedForHelp(argc, argv, "usage: vantrel_contact_sheet OUT.png [--cell PX] [--columns N] [--from ID] [--to ID] [--base] [--stats]\n  Paints the themes side by side into one picture; --stats prints the layout table's figures.\n")) return 0;
  // Must be set before QGuiApplication is constructed; a platform the caller chose is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  Options o;
  if (!parse(app.arguments(), o)) {
    std::fprintf(stderr, "usage: vantrel_contact_sheet OUT.png [--cell PX] [--columns N] [--from ID] [--to ID] [--base] [--stats]\n");
    return 2;
  }
  // --stats alone prints and exits; with an output path the sheet is drawn as well.
  if (o.stats) {
    printStats();
    if (o.out.isEmpty()) return 0;
  }
  // Clamping comes after the range check, so --from -5 --to 9999 draws every theme.
  o.from = std::clamp(o.from, 0, kThemeCount - 1);
  o.to = std::clamp(o.to, 0, kThemeCount - 1);
  const int count = o.to - o.from + 1;
  // Fewer themes than columns narrows the sheet: from 0 to 29 with 12 columns gives 12 columns and
  // 3 rows.
  const int columns = std::min(o.columns, count);
  const int rows = (count + columns - 1) / columns;
  const int label = 18;
  const int gap = 8;
  // Every cell takes cell + gap across and cell + label + gap down, plus one leading gap: 12
  // columns of 320 give 12 × 328 + 8 = 3944 pixels.
  QImage sheet(columns * (o.cell + gap) + gap, rows * (o.cell + label + gap) + gap, QImage::Format_RGB32);
  sheet.fill(QColor("#2b2d31"));
  QPainter p(&sheet);
  p.setRenderHint(QPainter::Antialiasing);
  QStringList complaints;
  for (int i = 0; i < count; ++i) {
    const int theme = o.from + i;
    const ThemeLayout& l = o.base ? baseThemeLayouts()[theme] : layoutFor(theme);
    // The frame fills the cell along its longer side: aspect 16/9 in 320 gives 320 × 180, and 9/16
    // gives 180 × 320, which is then centred across the cell.
    const QSizeF frame = l.aspect >= 1 ? QSizeF(o.cell, o.cell / l.aspect) : QSizeF(o.cell * l.aspect, o.cell);
    const QPointF at(gap + (i % columns) * (o.cell + gap) + (o.cell - frame.width()) / 2,
                     gap + (i / columns) * (o.cell + label + gap) + label);
    p.setPen(QColor("#e8e8e8"));
    p.setFont(QFont("sans-serif", 10, QFont::Bold));
    p.drawText(QRectF(at.x(), at.y() - label, frame.width(), label), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("%1  ·  %2 fields · %3 panels").arg(theme).arg(l.fields.size()).arg(l.panels.size()));
    // Translating and clipping let each layout paint from 0,0 in its own frame without spilling
    // into its neighbours; restore undoes both before the next cell.
    p.save();
    p.translate(at);
    p.setClipRect(QRectF(QPointF(), frame));
    complaints << paintLayout(p, theme, l, frame);
    p.restore();
  }
  // Painting must end before the image is saved; the complaints print even if saving fails.
  p.end();
  for (const QString& c : complaints) std::printf("%s\n", c.toUtf8().constData());
  if (!sheet.save(o.out)) {
    std::fprintf(stderr, "could not write %s\n", o.out.toUtf8().constData());
    return 1;
  }
  return 0;
}
