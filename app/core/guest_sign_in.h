#pragma once

namespace vantrel {

// True while the editor's export flow signs a guest in. The root then keeps the open pages when
// the account changes from the guest to an account, so the editor stays where it is.
inline bool& guestSignInFromEditor() {
  static bool signingIn = false;
  return signingIn;
}

}  // namespace vantrel
