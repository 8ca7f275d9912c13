#pragma once

#include "server/rules/store.h"

#include <map>

namespace vantrel::server {

// What a new server publishes until its staff publish their own: the terms and privacy policy a
// registration accepts, the policy documents, empty settings, the program's built-in featured
// themes, no help.
std::map<std::string, Json> defaultContent();

// A policy document as the documents feed lists it.
Json policyDocument(const std::string& slug, const std::string& title, const std::string& version,
                    const std::string& body);

}  // namespace vantrel::server
