// Theme defaults of a new part: sample texts, the styles a part starts with and the style an
// element gets the first time it is asked for.
#include "app/model/project.h"

namespace vantrel {

namespace {

bool in(int theme, int first, int last) { return theme >= first && theme <= last; }

bool isFestivalTheme(int theme) { return layoutFor(theme).festivalBackdrop.has_value(); }

bool isOneOf(const QString& key, std::initializer_list<const char*> keys) {
  for (const char* candidate : keys) {
    if (key == QLatin1String(candidate)) return true;
  }
  return false;
}

TextSettings style(const char* animation, double size, bool bold) {
  TextSettings out;
  out.animation = QString::fromLatin1(animation);
  out.size = size;
  out.bold = bold;
  return out;
}

// Size of an element by theme group and key; the first rule that matches wins.
double defaultTextSize(int t, const QString& k, bool shorts) {
  const auto is = [&](std::initializer_list<const char*> keys) { return isOneOf(k, keys); };
  const auto starts = [&](const char* prefix) { return k.startsWith(QLatin1String(prefix)); };

  if (t == 73) return is({"headline"}) ? 30 : is({"mainBanner"}) ? 28 : is({"ticker"}) ? 20 : 16;
  if (in(t, 101, 103)) {
    if (is({"headline"})) return 30;
    if (is({"weatherMax", "weatherMin", "weatherRain", "weatherMasthead", "weatherNews"})) return 26;
    return is({"weatherSource"}) ? 8 : 15;
  }
  if (in(t, 104, 107)) return is({"headline"}) ? 30 : is({"marketHeading"}) ? 24 : 16;
  if (t == 108) {
    if (is({"weatherMasthead"})) return 40;
    if (is({"weatherNews"})) return 32;
    if (starts("weatherCardValue")) return 28;
    return is({"ticker"}) ? 9 : 18;
  }
  if (in(t, 109, 110)) {
    if (is({"topFiveCount"})) return 40;
    if (starts("topFiveNumber")) return 26;
    if (is({"topFiveHeading", "topFiveNews"})) return 30;
    return is({"ticker"}) ? 8 : 16;
  }
  if (t == 111) return is({"groundReportLabel"}) ? 28 : is({"ticker"}) ? 9 : 20;
  if (t == 112) {
    if (is({"headline"})) return 34;
    if (is({"marketHeading", "marketNews"})) return 30;
    return is({"ticker"}) ? 14 : 16;
  }
  if (in(t, 113, 114)) {
    if (is({"headline"})) return 36;
    if (is({"splitBreaking", "splitNews"})) return 30;
    return is({"splitLocation"}) ? 9 : 16;
  }
  if (t == 115) return is({"headline"}) ? 21 : is({"interviewLabel"}) ? 18 : is({"interviewGuest"}) ? 14 : 12;
  if (t == 116) {
    if (is({"headline"})) return 25;
    if (is({"ticker"})) return 26;
    if (is({"reportProgramme"})) return 23;
    return is({"reportUpdate"}) ? 18 : 12;
  }
  if (in(t, 117, 119)) return is({"headline"}) ? 30 : is({"entHeading"}) ? 27 : is({"entSummary"}) ? 15 : 13;
  if (t == 120) {
    if (is({"headline"})) return 32;
    if (is({"nationalHeading"})) return 26;
    if (is({"nationalTagline"})) return 21;
    return is({"ticker"}) ? 14 : 18;
  }
  if (t == 121) {
    if (is({"headline"})) return 32;
    if (is({"reelLabel"})) return 23;
    if (is({"ticker"})) return 22;
    return is({"adLabel"}) ? 10 : 16;
  }
  if (t == 122 || t == 124) return is({"headline"}) ? 25 : is({"ticker"}) ? 11 : 13;
  if (t == 123) return is({"headline"}) ? 32 : is({"reelLabel"}) ? 27 : is({"ticker"}) ? 18 : 17;
  if (t == 125) return is({"headline"}) ? 34 : is({"reelHeading"}) ? 30 : is({"ticker"}) ? 13 : 16;
  if (in(t, 126, 129)) {
    if (is({"headline"})) return t == 128 ? 40 : 29;
    if (is({"deskHeading"})) return 28;
    if (is({"deskSummary"})) return 17;
    return is({"ticker"}) ? 14 : 13;
  }
  if (t == 130) {
    if (is({"headline"})) return 36;
    if (is({"liveBreaking", "liveNews"})) return 34;
    if (is({"liveBadge"})) return 30;
    if (is({"liveLabel"})) return 25;
    if (is({"liveSummary"})) return 19;
    if (is({"ticker"})) return 18;
    return is({"sponsor"}) ? 23 : 13;
  }
  if (t == 131) {
    if (is({"headline"})) return 32;
    if (is({"silverBreaking", "silverNews"})) return 33;
    if (is({"silverBrand", "silverEdition"})) return 30;
    if (is({"silverLive"})) return 20;
    if (is({"ticker"})) return 14;
    return is({"silverTopics"}) ? 15 : 17;
  }
  if (in(t, 132, 135)) {
    if (is({"categoryHeading", "categoryNews"})) return 30;
    return is({"headline"}) ? 22 : is({"ticker"}) ? 14 : 12;
  }
  if (in(t, 136, 139)) return is({"headline"}) ? 35 : is({"deskTitle", "deskNews"}) ? 30 : is({"ticker"}) ? 14 : 13;
  if (in(t, 140, 141)) {
    if (is({"headline"})) return 36;
    if (is({"leadHeading", "leadNews"})) return 30;
    if (is({"leadSummary"})) return 20;
    return is({"ticker"}) ? 14 : 13;
  }
  if (in(t, 142, 143)) {
    if (is({"headline"})) return 48;
    if (is({"flashHeading", "flashNews"})) return 34;
    return is({"ticker"}) ? 14 : 15;
  }

  // Every other theme, step by step.
  if (is({"ticker"}) && (t == 10 || t == 77 || in(t, 84, 86))) return 14;
  if (isFestivalTheme(t)) return is({"festivalBanner"}) ? 32 : is({"headline"}) ? 25 : is({"ticker"}) ? 11 : 10;
  if (in(t, 66, 69)) {
    if (starts("sportsScore")) return 30;
    if (is({"sportsBanner"})) return 22;
    if (is({"headline"})) return 23;
    if (is({"sportsStatus"})) return 11;
    return starts("sportsTeam") ? 15 : 11;
  }
  if (in(t, 70, 71)) {
    if (starts("sportsScore")) return 42;
    if (is({"sportsBanner"})) return 21;
    if (starts("sportsTeam")) return 19;
    if (is({"headline"})) return 17;
    return starts("cricket") ? 14 : 11;
  }
  if (in(t, 40, 41) && is({"advertiserTag"})) return 15;
  if (in(t, 33, 34)) {
    if (is({"headline"})) return 38;
    if (is({"dualBanner"})) return 24;
    if (is({"reelDetail"})) return 18;
  }
  if (t == 37) {
    if (starts("electionSeats")) return 64;
    if (is({"electionTitle"})) return 48;
    if (is({"electionSubtitle"})) return 38;
    if (starts("electionParty")) return 22;
    if (is({"electionState"})) return 20;
    if (is({"electionTime"})) return 18;
    if (is({"electionTotal"})) return 13;
    return is({"headline"}) ? 16 : 11;
  }
  if (t == 38) {
    if (k.contains(QLatin1String("Seats"))) return 30;
    if (is({"headline"})) return 26;
    if (is({"resultBanner"})) return 19;
    return k.endsWith(QLatin1String("Total")) ? 18 : 11;
  }
  if (t == 39) return is({"headline"}) ? 26 : is({"mainBanner"}) ? 25 : is({"storyLabel"}) ? 18 : 11;
  if (in(t, 29, 31)) {
    if (is({"ticker"})) return 14;
    if (is({"headline"})) return 28;
  }
  if (is({"reelDetail"})) return 14;
  if (is({"dualBanner"})) return 16;
  if (starts("frameLabel")) return 11;
  if (is({"storyLabel"})) return 13;
  if (is({"credit"})) return 9;
  if (starts("state")) return k.contains(QLatin1String("Seats")) ? 18 : 12;
  if (is({"sponsor"})) return 10;
  if (is({"mainBanner"})) return 24;
  if (is({"newsBadge"})) return 18;
  if (is({"cityName", "reporterName"})) return 12;
  if (is({"bannerTop", "bannerBottom"})) return 28;
  if (is({"bulletinLabel"})) return 16;
  if (is({"headline"}) && t == 19) return 16;
  if (is({"breakingLabel"})) return 22;
  if (is({"ticker"})) return 11;
  if (is({"fullName"})) return 9;
  if (is({"contact"})) return 10;
  if (!is({"headline"})) return 14;
  if (in(t, 0, 14)) return 14;
  if (shorts && t >= 15) return 22;
  return t == 15 ? 28 : 26;
}

bool defaultTextBold(int t, const QString& k) {
  const auto is = [&](std::initializer_list<const char*> keys) { return isOneOf(k, keys); };
  if (in(t, 104, 121) || t == 123 || t == 125 || in(t, 130, 139) || t == 142 || t == 143) return true;
  if (in(t, 140, 141) && !is({"leadSummary"})) return true;
  if (in(t, 126, 129) && is({"headline", "deskHeading", "deskBadge", "ticker"})) return true;
  if (in(t, 101, 103) && !is({"weatherSummary", "weatherSource"})) return true;
  return k.startsWith(QLatin1String("cricket")) || k.startsWith(QLatin1String("sports")) ||
         k.startsWith(QLatin1String("election")) ||
         is({"festivalBanner", "advertiserTag", "mainBanner", "cityName", "reporterName", "newsBadge", "headline",
             "channelName", "breakingLabel", "bannerTop", "bannerBottom", "bulletinLabel"}) ||
         (is({"dualBanner"}) && (t == 33 || t == 34)) || t == 38 || t == 39;
}

}  // namespace

QString Scene::sampleHeadline(int theme) {
  switch (theme) {
    case 42: case 43: case 54: case 55: case 90: case 91: case 92: case 93: case 94:
      return QStringLiteral("माँ दुर्गा का आशीर्वाद\nआपके जीवन में खुशियाँ लाए");
    case 44: case 45: case 56: case 57:
      return QStringLiteral("बुराई पर अच्छाई की जीत\nकी हार्दिक शुभकामनाएँ");
    case 46: case 47: case 58: case 59:
      return QStringLiteral("हर दीप नई उम्मीद जगाए\nहर घर खुशियों से जगमगाए");
    case 48: case 49: case 60: case 61:
      return QStringLiteral("प्रेम और विश्वास का बंधन\nसदा अटूट बना रहे");
    case 50: case 51: case 62: case 63:
      return QStringLiteral("सुख, शांति और समृद्धि से\nआपका घर भरा रहे");
    case 52: case 53: case 64: case 65:
      return QStringLiteral("भाई-बहन का प्यार\nहमेशा बना रहे");
    case 11: case 12:
      return QStringLiteral("रोशनी, खुशियाँ और समृद्धि\nआपके घर आएँ");
    case 66: case 67: case 68: case 69:
      return QStringLiteral("खेल के मैदान से बड़ी खबर");
    case 70: case 71:
      return QStringLiteral("मैच जारी है • दूसरी पारी");
    case 84: case 85: case 86:
      return QStringLiteral("तस्वीरों में\nआपकी कहानी");
    case 87:
      return QStringLiteral("छोटी सोच नहीं,\nबड़े सपने देखिए");
    case 88:
      return QStringLiteral("हर पल की\nअपनी कहानी");
    case 89:
      return QStringLiteral("मिलकर बनाएं\nबेहतर कल");
    case 101: case 103:
      return QStringLiteral("मौसम का ताज़ा हाल\nअपने शहर की खबर");
    case 102:
      return QStringLiteral("मौसम का ताज़ा हाल");
    case 104:
      return QStringLiteral("आज के शेयर की प्रमुख खबर");
    case 105:
      return QStringLiteral("शेयर बाजार की\nताज़ा खबर");
    case 106:
      return QStringLiteral("आज बाजार में मिला-जुला कारोबार");
    case 107:
      return QStringLiteral("आज की प्रमुख बाजार राय");
    case 108:
      return QStringLiteral("आपके शहर का मौसम कैसा रहेगा?");
    case 109: case 110:
      return QStringLiteral("देश और दुनिया की पाँच बड़ी खबरें");
    case 111:
      return QStringLiteral("यहाँ खबर का विषय या हेडलाइन लिखें");
    case 112:
      return QStringLiteral("शेयर बाजार की\nआज की बड़ी खबर");
    case 113: case 114:
      return QStringLiteral("यहाँ लिखें\nमुख्य खबर का\nबड़ा हेडलाइन");
    case 115:
      return QStringLiteral("आज के बड़े मुद्दे पर खास बातचीत");
    case 116:
      return QStringLiteral("राजधानी से आज की बड़ी खबर");
    case 117: case 118: case 119:
      return QStringLiteral("फिल्मों और सितारों की\nआज की बड़ी खबर");
    case 120:
      return QStringLiteral("देश की बड़ी खबर\nयहाँ लिखें");
    case 121: case 122: case 123: case 124: case 125:
      return QStringLiteral("आज की बड़ी खबर\nयहाँ लिखें");
    case 126:
      return QStringLiteral("देश की बड़ी खबर\nसबसे पहले");
    case 127:
      return QStringLiteral("देश और दुनिया की\nआज की बड़ी खबर");
    case 128:
      return QStringLiteral("शेयर बाजार की\nआज की बड़ी खबर");
    case 129:
      return QStringLiteral("आपके शहर के\nमौसम का हाल");
    case 130:
      return QStringLiteral("देश के लिए\nएक नई पहल");
    case 131:
      return QStringLiteral("देश की हर बड़ी खबर\nसबसे पहले");
    case 132:
      return QStringLiteral("राजनीति की हर बड़ी खबर");
    case 133:
      return QStringLiteral("फिल्मों और सितारों की ताज़ा खबर");
    case 134:
      return QStringLiteral("टेक्नोलॉजी की दुनिया से बड़ी खबर");
    case 135:
      return QStringLiteral("स्वास्थ्य से जुड़ी आज की खबर");
    case 136:
      return QStringLiteral("बड़ी\nकार्रवाई");
    case 137:
      return QStringLiteral("परीक्षा से जुड़ी\nबड़ी खबर");
    case 138:
      return QStringLiteral("बाजार की\nबड़ी खबर");
    case 139:
      return QStringLiteral("दुनिया की\nबड़ी खबर");
    case 140:
      return QStringLiteral("बड़ी खबर\nयहाँ लिखें");
    case 141:
      return QStringLiteral("मैच की बड़ी खबर\nयहाँ लिखें");
    case 142:
      return QStringLiteral("आपके शहर की\nसबसे बड़ी खबर");
    case 143:
      return QStringLiteral("ताज़ा अपडेट\nसबसे पहले");
    case 72:
      return QStringLiteral("आपका नाम • संपादक | @yourhandle");
    case 83:
      return QString();
    default:
      return QStringLiteral("आपके शहर की सबसे बड़ी खबर");
  }
}

QString Scene::sampleTicker(int theme) {
  switch (theme) {
    case 87: case 88: case 89:
      return QStringLiteral("आपकी आवाज़ • आपका समुदाय");
    case 11: case 12: case 42: case 43: case 44: case 45: case 46: case 47: case 48: case 49: case 50:
    case 51: case 52: case 53: case 54: case 55: case 56: case 57: case 58: case 59: case 60: case 61:
    case 62: case 63: case 64: case 65: case 90: case 91: case 92: case 93: case 94:
      return QStringLiteral("सुख, शांति और समृद्धि की मंगलकामनाएँ");
    case 66: case 67: case 68: case 69: case 70: case 71:
      return QStringLiteral("मैच अपडेट • स्कोर • खेल की हर खबर");
    case 72:
    case 83:
      return QString();
    default:
      return QStringLiteral("ताज़ा अपडेट • आपके साथ हर कदम");
  }
}

TextSettingsMap Scene::defaultThemeTextSettings(int theme) {
  TextSettingsMap out;
  if (in(theme, 87, 89)) {
    out.set(QStringLiteral("headline"), style("Fade", theme == 89 ? 23 : 28, true));
    out.set(QStringLiteral("ticker"), style("None", 14, false));
  } else if (in(theme, 84, 86)) {
    out.set(QStringLiteral("headline"), style(theme == 84 ? "Fade" : theme == 85 ? "Rise" : "Slide", 34, true));
    out.set(QStringLiteral("photoCaption"), style("Fade", 18, false));
    out.set(QStringLiteral("ticker"), style("None", 14, false));
  } else if (theme == 77) {
    out.set(QStringLiteral("headline"), style("Slide", 23, true));
    out.set(QStringLiteral("profileTitle"), style("Rise", 23, true));
    out.set(QStringLiteral("factLeftTop"), style("Slide", 24, true));
    out.set(QStringLiteral("factLeftBottom"), style("Rise", 24, true));
    out.set(QStringLiteral("factRightTop"), style("Fade", 24, true));
    out.set(QStringLiteral("factRightBottom"), style("Rise", 24, true));
  } else if (theme == 79) {
    out.set(QStringLiteral("headline"), style("None", 23, true));
    out.set(QStringLiteral("programmeBadge"), style("None", 15, true));
    out.set(QStringLiteral("sidebarTop"), style("None", 21, true));
    out.set(QStringLiteral("sidebarBottom"), style("None", 23, true));
  } else if (in(theme, 80, 82)) {
    out.set(QStringLiteral("headline"), style("None", theme == 82 ? 32 : 36, true));
    out.set(QStringLiteral("reelSummary"), style("None", 22, true));
    out.set(QStringLiteral("reelTopic"), style("None", 18, true));
    out.set(QStringLiteral("ticker"), style("None", 12, false));
  }
  return out;
}

TextSettings Scene::defaultTextSettings(const QString& key) const {
  TextSettings out;
  out.size = defaultTextSize(theme, key, isShorts());
  out.bold = defaultTextBold(theme, key);
  return out;
}

}  // namespace vantrel
