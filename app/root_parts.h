#pragma once

// What the root's own files share; no page includes it.

#include "app/render/image_crop_page.h"
#include "app/ui/file_dialog.h"

#include <QFuture>

#include <functional>

class QWidget;

namespace vantrel {

class Navigator;
class Root;

// Pushes `page` and finishes once it is closed.
QFuture<void> pushed(Navigator& navigator, QWidget* page);

// The image dialog of the pages: the system's, or the chooser the root was handed (which answers
// for the system's dialog).
OpenImageDialog imageDialog(const FileChooser& choose);

// Starts, once, on workers, what the first screen needs while the root builds it.
void prepareInBackground();

// Holds the picture work and the first exchanges until `content`'s first frame is drawn, then
// lets them go and prepares the connections.
void holdWorkUntilFirstFrame(QWidget* content);

// Restores the saved session, then mounts the root with `mountRoot` once it ended or after a short
// limit, whichever comes first; after the home's first frame, starts the push service and tells
// of the restore's outcome.
void mountAfterRestore(QWidget* content, std::function<Root*()> mountRoot);

}  // namespace vantrel
