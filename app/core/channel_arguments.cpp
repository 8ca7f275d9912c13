/*
 * Reads arguments out of a channel call's map, turning a missing or mistyped text argument into an
 * ArgumentTypeFailure whose sentence names the key.
 */
#include "app/core/channel_arguments.h"

namespace vantrel::channel {

const engine::EncodableValue* argument(const engine::EncodableMap& arguments, const char* key) {
  return arguments.find(engine::EncodableValue(key));
}

QString requireText(const engine::EncodableMap& arguments, const char* key) {
  const engine::EncodableValue* v = argument(arguments, key);
  // An absent key and a value of another type both leave s null, so both end in the same failure.
  const std::string* s = v ? v->as<std::string>() : nullptr;
  if (!s) throw ArgumentTypeFailure(QString("The argument \"%1\" must be text.").arg(key));
  return QString::fromStdString(*s);
}

}  // namespace vantrel::channel
