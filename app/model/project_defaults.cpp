// Theme defaults of a new part: sample texts, the styles a part starts with and the style an
// element gets the first time it is asked for.
#include "app/model/project.h"

#include <algorithm>
#include <vector>

namespace vantrel {

namespace {

// Inclusive at both ends, so in(14, 0, 14) is true and in(15, 0, 14) is false.
bool in(int theme, int first, int last) { return theme >= first && theme <= last; }

// A theme counts as a festival theme exactly when its layout carries a festival backdrop, so the
// size group that uses this follows the layout table rather than a fixed list of numbers.
bool isFestivalTheme(int theme) { return layoutFor(theme).festivalBackdrop.has_value(); }

// Exact, case-sensitive comparison against each literal in turn; an empty list gives false.
bool isOneOf(const QString& key, std::initializer_list<const char*> keys) {
  for (const char* candidate : keys) {
    if (key == QLatin1String(candidate)) return true;
  }
  return false;
}

// Only animation, size and bold are set; colour stays unset so the renderer picks it, and the font
// keeps its default "sans-serif".
TextSettings style(const char* animation, double size, bool bold) {
  TextSettings out;
  out.animation = QString::fromLatin1(animation);
  out.size = size;
  out.bold = bold;
  return out;
}

// '*' in a pattern stands for any run of characters; every other character matches itself.
bool matches(QStringView key, QLatin1String pattern) {
  // With no star the key must equal the pattern exactly. Otherwise the text before the first star
  // must open the key, and the rest of the pattern is tried recursively against every tail of the
  // key.
  const qsizetype star = pattern.indexOf(u'*');
  if (star < 0) return key == pattern;
  // The prefix has length star, so the tails tried below start at index star and never overlap it.
  if (!key.startsWith(pattern.left(star))) return false;
  const QLatin1String rest = pattern.mid(star + 1);
  // The loop runs up to key.size() inclusive, so the empty tail is also tried and a star may match
  // nothing. For "state*Seats*" and key "stateUPSeats", the prefix "state" matches; at index 7 the
  // tail "Seats" matches "Seats*" because its last star takes the empty tail.
  for (qsizetype at = star; at <= key.size(); ++at)
    if (matches(key.mid(at), rest)) return true;
  return false;
}

// A size for the keys a pattern matches; kNextGroup hands the key on to the groups below.
struct SizeRule {
  // A pattern in the form matches reads, such as "sportsTeam*" or "*Seats*".
  const char* pattern;
  // The point size in units of a 360-wide frame, or kNextGroup.
  double size;
};

// Zero can serve as a marker because no real size is zero; the smallest size a project keeps is
// TextSettings::kMinSize, 8.
constexpr double kNextGroup = 0;

// The themes a group applies to, and its rules in order: the first pattern that matches decides.
struct SizeGroup {
  // Only the shorts fallback group reads the second argument; every other group decides by theme
  // number alone.
  bool (*applies)(int theme, bool shorts);
  std::vector<SizeRule> rules;
};

// Sizes by theme group and element key, the groups in order. Themes of their own design come first and
// size every key; the older themes go through the steps below them.
const std::vector<SizeGroup>& sizeGroups() {
  // Built once on first call, and order decides the result, since defaultTextSize stops at the
  // first group that gives a nonzero size. Theme 128 also falls in the 126–129 range, but its own
  // group comes first and its "*" rule sizes every key, so its headline is 40, not 29. For older
  // themes the groups hand keys down: theme 30 sets "headline" to 28 in its own group, while theme
  // 20, outside the shorts layout, passes "headline" through the catch-all group to the last group
  // and gets 26.
  static const std::vector<SizeGroup> groups{
      {[](int t, bool) { return t == 73; }, {{"headline", 30}, {"mainBanner", 28}, {"ticker", 20}, {"*", 16}}},
      {[](int t, bool) { return in(t, 101, 103); },
       {{"headline", 30},
        {"weatherMax", 26},
        {"weatherMin", 26},
        {"weatherRain", 26},
        {"weatherMasthead", 26},
        {"weatherNews", 26},
        {"weatherSource", 8},
        {"*", 15}}},
      {[](int t, bool) { return in(t, 104, 107); }, {{"headline", 30}, {"marketHeading", 24}, {"*", 16}}},
      {[](int t, bool) { return t == 108; },
       {{"weatherMasthead", 40}, {"weatherNews", 32}, {"weatherCardValue*", 28}, {"ticker", 9}, {"*", 18}}},
      {[](int t, bool) { return in(t, 109, 110); },
       {{"topFiveCount", 40},
        {"topFiveNumber*", 26},
        {"topFiveHeading", 30},
        {"topFiveNews", 30},
        {"ticker", 8},
        {"*", 16}}},
      {[](int t, bool) { return t == 111; }, {{"groundReportLabel", 28}, {"ticker", 9}, {"*", 20}}},
      {[](int t, bool) { return t == 112; },
       {{"headline", 34}, {"marketHeading", 30}, {"marketNews", 30}, {"ticker", 14}, {"*", 16}}},
      {[](int t, bool) { return in(t, 113, 114); },
       {{"headline", 36}, {"splitBreaking", 30}, {"splitNews", 30}, {"splitLocation", 9}, {"*", 16}}},
      {[](int t, bool) { return t == 115; },
       {{"headline", 21}, {"interviewLabel", 18}, {"interviewGuest", 14}, {"*", 12}}},
      {[](int t, bool) { return t == 116; },
       {{"headline", 25}, {"ticker", 26}, {"reportProgramme", 23}, {"reportUpdate", 18}, {"*", 12}}},
      {[](int t, bool) { return in(t, 117, 119); },
       {{"headline", 30}, {"entHeading", 27}, {"entSummary", 15}, {"*", 13}}},
      {[](int t, bool) { return t == 120; },
       {{"headline", 32}, {"nationalHeading", 26}, {"nationalTagline", 21}, {"ticker", 14}, {"*", 18}}},
      {[](int t, bool) { return t == 121; },
       {{"headline", 32}, {"reelLabel", 23}, {"ticker", 22}, {"adLabel", 10}, {"*", 16}}},
      {[](int t, bool) { return t == 122 || t == 124; }, {{"headline", 25}, {"ticker", 11}, {"*", 13}}},
      {[](int t, bool) { return t == 123; }, {{"headline", 32}, {"reelLabel", 27}, {"ticker", 18}, {"*", 17}}},
      {[](int t, bool) { return t == 125; }, {{"headline", 34}, {"reelHeading", 30}, {"ticker", 13}, {"*", 16}}},
      {[](int t, bool) { return t == 128; },
       {{"headline", 40}, {"deskHeading", 28}, {"deskSummary", 17}, {"ticker", 14}, {"*", 13}}},
      {[](int t, bool) { return in(t, 126, 129); },
       {{"headline", 29}, {"deskHeading", 28}, {"deskSummary", 17}, {"ticker", 14}, {"*", 13}}},
      {[](int t, bool) { return t == 130; },
       {{"headline", 36},
        {"liveBreaking", 34},
        {"liveNews", 34},
        {"liveBadge", 30},
        {"liveLabel", 25},
        {"liveSummary", 19},
        {"ticker", 18},
        {"sponsor", 23},
        {"*", 13}}},
      {[](int t, bool) { return t == 131; },
       {{"headline", 32},
        {"silverBreaking", 33},
        {"silverNews", 33},
        {"silverBrand", 30},
        {"silverEdition", 30},
        {"silverLive", 20},
        {"ticker", 14},
        {"silverTopics", 15},
        {"*", 17}}},
      {[](int t, bool) { return in(t, 132, 135); },
       {{"categoryHeading", 30}, {"categoryNews", 30}, {"headline", 22}, {"ticker", 14}, {"*", 12}}},
      {[](int t, bool) { return in(t, 136, 139); },
       {{"headline", 35}, {"deskTitle", 30}, {"deskNews", 30}, {"ticker", 14}, {"*", 13}}},
      {[](int t, bool) { return in(t, 140, 141); },
       {{"headline", 36}, {"leadHeading", 30}, {"leadNews", 30}, {"leadSummary", 20}, {"ticker", 14}, {"*", 13}}},
      {[](int t, bool) { return in(t, 142, 143); },
       {{"headline", 48}, {"flashHeading", 34}, {"flashNews", 34}, {"ticker", 14}, {"*", 15}}},

      // The older themes, step by step.
      {[](int t, bool) { return t == 10 || t == 77 || in(t, 84, 86); }, {{"ticker", 14}, {"*", kNextGroup}}},
      {[](int t, bool) { return isFestivalTheme(t); },
       {{"festivalBanner", 32}, {"headline", 25}, {"ticker", 11}, {"*", 10}}},
      {[](int t, bool) { return in(t, 66, 69); },
       {{"sportsScore*", 30},
        {"sportsBanner", 22},
        {"headline", 23},
        {"sportsStatus", 11},
        {"sportsTeam*", 15},
        {"*", 11}}},
      {[](int t, bool) { return in(t, 70, 71); },
       {{"sportsScore*", 42}, {"sportsBanner", 21}, {"sportsTeam*", 19}, {"headline", 17}, {"cricket*", 14}, {"*", 11}}},
      {[](int t, bool) { return in(t, 40, 41); }, {{"advertiserTag", 15}, {"*", kNextGroup}}},
      {[](int t, bool) { return in(t, 33, 34); },
       {{"headline", 38}, {"dualBanner", 24}, {"reelDetail", 18}, {"*", kNextGroup}}},
      {[](int t, bool) { return t == 37; },
       {{"electionSeats*", 64},
        {"electionTitle", 48},
        {"electionSubtitle", 38},
        {"electionParty*", 22},
        {"electionState", 20},
        {"electionTime", 18},
        {"electionTotal", 13},
        {"headline", 16},
        {"*", 11}}},
      {[](int t, bool) { return t == 38; },
       {{"*Seats*", 30}, {"headline", 26}, {"resultBanner", 19}, {"*Total", 18}, {"*", 11}}},
      {[](int t, bool) { return t == 39; }, {{"headline", 26}, {"mainBanner", 25}, {"storyLabel", 18}, {"*", 11}}},
      {[](int t, bool) { return in(t, 29, 31); }, {{"ticker", 14}, {"headline", 28}, {"*", kNextGroup}}},
      {[](int t, bool) { return t == 19; }, {{"headline", 16}, {"*", kNextGroup}}},
      {[](int, bool) { return true; },
       {{"reelDetail", 14},
        {"dualBanner", 16},
        {"frameLabel*", 11},
        {"storyLabel", 13},
        {"credit", 9},
        {"state*Seats*", 18},
        {"state*", 12},
        {"sponsor", 10},
        {"mainBanner", 24},
        {"newsBadge", 18},
        {"cityName", 12},
        {"reporterName", 12},
        {"bannerTop", 28},
        {"bannerBottom", 28},
        {"bulletinLabel", 16},
        {"breakingLabel", 22},
        {"ticker", 11},
        {"fullName", 9},
        {"contact", 10},
        {"headline", kNextGroup},
        {"*", 14}}},
      // Only the headline is left.
      {[](int t, bool) { return in(t, 0, 14); }, {{"*", 14}}},
      {[](int t, bool shorts) { return shorts && t >= 15; }, {{"*", 22}}},
      {[](int t, bool) { return t == 15; }, {{"*", 28}}},
      {[](int, bool) { return true; }, {{"*", 26}}},
  };
  // Callers get a reference to the single static table, which is built on the first call.
  return groups;
}

// Walks the groups in order. A group that does not apply is skipped. A group that applies but has
// no matching rule, or whose first matching rule is kNextGroup, passes the key on. The first
// nonzero size found is returned. For theme 10, "ticker" is 14 from the first applicable group;
// "headline" meets "*" = kNextGroup and goes further down.
double defaultTextSize(int theme, const QString& key, bool shorts) {
  for (const SizeGroup& group : sizeGroups()) {
    if (!group.applies(theme, shorts)) continue;
    const auto rule = std::find_if(group.rules.begin(), group.rules.end(), [&](const SizeRule& r) {
      return matches(key, QLatin1String(r.pattern));
    });
    if (rule != group.rules.end() && rule->size != kNextGroup) return rule->size;
  }
  return 14;  // not reached: the last group sizes every key
}

// The first checks make every key bold for whole theme ranges, then some ranges name exceptions.
// Keys that get past them are bold only by prefix, by the shared key list, or for themes 38 and
// 39. Theme 140 "leadSummary" is not bold: it is the excluded key of its range and matches nothing
// in the final test. Theme 126 "deskSummary" is also not bold, since only four desk keys are
// listed for that range.
bool defaultTextBold(int t, const QString& k) {
  // A shorthand so each list check below reads as is({...}) against the key k.
  const auto is = [&](std::initializer_list<const char*> keys) { return isOneOf(k, keys); };
  // These themes are checked before the exception lists below, so a key excluded in another range
  // is still bold here.
  if (in(t, 104, 121) || t == 123 || t == 125 || in(t, 130, 139) || t == 142 || t == 143) return true;
  if (in(t, 140, 141) && !is({"leadSummary"})) return true;
  if (in(t, 126, 129) && is({"headline", "deskHeading", "deskBadge", "ticker"})) return true;
  // Weather themes 101–103 make everything bold except the summary and source lines.
  if (in(t, 101, 103) && !is({"weatherSummary", "weatherSource"})) return true;
  // Reached by any theme not settled above, so "headline" is bold for all older themes, and any
  // theme 38 or 39 key is bold whatever its name.
  return k.startsWith(QLatin1String("cricket")) || k.startsWith(QLatin1String("sports")) ||
         k.startsWith(QLatin1String("election")) ||
         is({"festivalBanner", "advertiserTag", "mainBanner", "cityName", "reporterName", "newsBadge", "headline",
             "channelName", "breakingLabel", "bannerTop", "bannerBottom", "bulletinLabel"}) ||
         (is({"dualBanner"}) && (t == 33 || t == 34)) || t == 38 || t == 39;
}

}  // namespace

// The texts carry "\n" where the sample card breaks the line. Theme 83 starts with an empty
// headline, and any theme not listed gets the default text.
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

// Themes 72 and 83 start with no ticker text; themes not listed get the default ticker.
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

// Returns entries only for themes 77, 79–82 and 84–89, and an empty map for every other theme.
// These entries set an animation, which defaultTextSettings never does, and their sizes stand
// apart from the size table.
TextSettingsMap Scene::defaultThemeTextSettings(int theme) {
  TextSettingsMap out;
  if (in(theme, 87, 89)) {
    // Theme 89 gets a 23-point headline, while themes 87 and 88 get 28.
    out.set(QStringLiteral("headline"), style("Fade", theme == 89 ? 23 : 28, true));
    out.set(QStringLiteral("ticker"), style("None", 14, false));
  } else if (in(theme, 84, 86)) {
    // The three photo themes differ only in how the headline enters: 84 fades, 85 rises, 86
    // slides.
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
    // Theme 82 gets a 32-point headline, while 80 and 81 get 36.
    out.set(QStringLiteral("headline"), style("None", theme == 82 ? 32 : 36, true));
    out.set(QStringLiteral("reelSummary"), style("None", 22, true));
    out.set(QStringLiteral("reelTopic"), style("None", 18, true));
    out.set(QStringLiteral("ticker"), style("None", 12, false));
  }
  return out;
}

// Only size and bold depend on theme and key; colour stays unset, the font is "sans-serif" and the
// animation "None". For theme 73, "mainBanner" gets 28 from its own group and is bold because the
// key is in defaultTextBold's shared list.
TextSettings Scene::defaultTextSettings(const QString& key) const {
  TextSettings out;
  // isShorts matters only to the fallback group for themes 15 and above, where a key with no
  // earlier size gets 22 instead of 28 or 26.
  out.size = defaultTextSize(theme, key, isShorts());
  out.bold = defaultTextBold(theme, key);
  return out;
}

}  // namespace vantrel
