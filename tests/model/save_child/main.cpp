// Saves growing projects into one folder without end, writing each save's number to standard
// output once its save has returned. The store's crash test kills it at random moments.
#include <QCoreApplication>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/model/project_store.h"
#include "tests/model/save_child/growing_project.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: project_save_child FOLDER FIRST_NUMBER\n");
    return 2;
  }
  vantrel::ProjectStore store(QString::fromLocal8Bit(argv[1]));
  for (int n = std::atoi(argv[2]);; ++n) {
    store.save(vantrel::test::growingProject(n)).waitForFinished();
    const std::string line = std::to_string(n) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != ssize_t(line.size())) return 1;
  }
}
