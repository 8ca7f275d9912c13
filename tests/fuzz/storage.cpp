// The storage inventory, with the input as a JSON file beside an old media file.
#include "app/media/windows_storage.h"
#include "tests/fuzz/fuzz_support.h"

#include <QDateTime>

using namespace vantrel;

VANTREL_FUZZ_START

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString root = fuzz::home() + "/Documents/vantrel";
  const QString support = fuzz::home() + "/support";
  // The old media file is made once per process: three bytes with a modification time two days
  // back, so each inventory meets a file older than the present.
  static const bool made = [&] {
    const std::uint8_t photo[] = {1, 2, 3};
    fuzz::writeInput(root + "/accounts/guest/media/old.png", photo, sizeof photo);
    QFile f(root + "/accounts/guest/media/old.png");
    return f.open(QIODevice::ReadWrite) &&
           f.setFileTime(QDateTime::currentDateTimeUtc().addDays(-2), QFileDevice::FileModificationTime);
  }();
  // A failed setup aborts, so no input is inventoried without the dated file.
  fuzz::require(made);
  fuzz::writeInput(root + "/accounts/guest/project.json", data, size);
  WindowsStorage(root, support, false).inventory();
  return 0;
}
