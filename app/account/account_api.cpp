#include "app/account/account_api.h"

namespace vantrel {

AccountApi& AccountApi::instance() {
  static AccountApi* api = new AccountApi;  // lives for the whole process, like the session it holds
  return *api;
}

}  // namespace vantrel
