#pragma once

// The editor the UI benchmarks work in: theme 102 in a 1280 × 860 window, a guest's documents under
// `home`, and a file dialog that answers with `files`.
#include <QCoreApplication>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include "app/editor/editor_page.h"
#include "app/ui/navigator.h"

namespace vantrel::bench {

struct BenchEditor {
  BenchEditor(const QString& home, std::function<QStringList()> files) {
    navigator = new Navigator(&window);
    window.resize(1280, 860);
    navigator->resize(window.size());
    window.show();
    navigator->setHome(new QWidget);
    EditorServices services;
    services.documents = home + QStringLiteral("/Documents");
    services.accountKey = [] { return QStringLiteral("guest"); };
    EditorPageServices links;
    links.openFiles = [files](QWidget*, const FileRequest&) { return QtFuture::makeReadyFuture(files()); };
    page = new EditorPage(services, links, std::nullopt, 102);
    navigator->push(page);
    while (!page->state().loaded) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  QWidget window;
  Navigator* navigator = nullptr;
  EditorPage* page = nullptr;
};

}  // namespace vantrel::bench
