#include "app/shell/demo_advertisement.h"

#include "app/model/backgrounds.h"

#include <QStringList>

namespace vantrel {

std::optional<QString> demoAdvertisement(int theme) {
  switch (theme) {
    case 0: case 3: case 4: case 9: case 40: case 41: case 75: case 76: case 100: case 126: case 130:
    case 131:
      return QStringLiteral("assets/advertisements/vantrel-portrait.png");
    case 8: case 95: case 127: case 129: case 132: case 133: case 134: case 135: case 136: case 137:
    case 138: case 139:
      return QStringLiteral("assets/advertisements/vantrel-square.png");
    case 10: case 121:
      return QStringLiteral("assets/advertisements/vantrel-ribbon.png");
    default:
      return std::nullopt;
  }
}

std::optional<QString> festivalPreviewAsset(int theme) {
  static const QStringList names = {"navratri", "dussehra", "diwali", "karwa", "govardhan", "bhai"};
  const auto backdrop = festivalBackground(theme);
  if (!backdrop) return std::nullopt;
  return QString(QStringLiteral("assets/previews/festival-") + names[*backdrop - kFirstFestivalBackground] +
                 QStringLiteral(".webp"));
}

}  // namespace vantrel
