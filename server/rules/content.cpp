/*
 * Builds the content a server publishes before any is stored: a map from each published name to
 * its JSON. The terms and privacy texts appear twice, once as their own entries and once inside
 * the documents list, all at one shared version.
 */
#include "server/rules/content.h"

#include "json/featured_themes.h"

namespace vantrel::server {

Json policyDocument(const std::string& slug, const std::string& title, const std::string& version,
                    const std::string& body) {
  return {{"slug", slug}, {"title", title}, {"version", version}, {"body", body}};
}

namespace {

// Wraps each id in kBuiltInFeaturedThemes as an object of its own, so a list holding 7 and 9
// becomes [{"theme_id": 7}, {"theme_id": 9}].
Json builtInFeatured() {
  Json themes = Json::array();
  for (const int id : kBuiltInFeaturedThemes) themes.push_back({{"theme_id", id}});
  return themes;
}

}  // namespace

std::map<std::string, Json> defaultContent() {
  const std::string version = "1";
  const std::string terms =
      "This is a Vantrel server run on this computer. You are responsible for the videos you make and publish.";
  const std::string privacy =
      "This server keeps your mobile number, name, password hash and signed-in devices in its data folder on this "
      "computer, and nothing else leaves it.";
  // The keys are the names that Store::published serves. The terms and privacy entries reuse the
  // same strings and version as the documents list, so the two never disagree.
  return {
      {"terms", {{"text", terms}, {"version", version}}},
      {"privacy", {{"text", privacy}, {"version", version}}},
      {"app-settings", {{"support_number", ""}, {"notice", ""}}},
      {"featured", {{"app_id", "vantrel"}, {"themes", builtInFeatured()}}},
      {"help-resources", {{"items", Json::array()}}},
      {"documents",
       {{"documents",
         Json::array({policyDocument("terms", "Terms & Conditions", version, terms),
                      policyDocument("privacy", "Privacy Policy", version, privacy),
                      policyDocument("deletion", "Account Deletion",
                                     version, "Delete your account from the app's account page.")})}}},
  };
}

}  // namespace vantrel::server
