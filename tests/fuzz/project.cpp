// Project files, as text and through the store's folder read: a project that reads writes the
// same text again after one more round.
#include "app/model/project.h"
#include "app/model/project_store.h"
#include "tests/fuzz/fuzz_support.h"

using namespace vantrel;
using vantrel::fuzz::require;

VANTREL_FUZZ_START

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    const QByteArray text = Project::fromJsonText(bytes).toJsonText();
    const QByteArray again = Project::fromJsonText(text).toJsonText();
    require(again == text);
  } catch (const Failure&) {
  }
  const QString folder = fuzz::home() + "/project";
  fuzz::writeInput(folder + "/project.json", data, size);
  try {
    ProjectStore::loadFolder(folder);
  } catch (const Failure&) {
  }
  return 0;
}
