# Most of a file's compile time went into parsing the same Qt and standard headers again. Each
# kind of target reuses one precompiled header, made once by a small target of its own with the
# same flags: "core" for the folders below the widgets, "widgets" above them, "tests" for the
# GoogleTest executables. A kind holds only headers its targets link, so a layer still cannot use
# a library it does not link. Made for GCC: the clang build (sanitizers, fuzzing) parses as before.
option(VANTREL_PCH "Reuse precompiled Qt and standard headers (GCC)" OFF)
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(VANTREL_PCH OFF)
endif()

set(VANTREL_PCH_core
  <algorithm> <atomic> <chrono> <cmath> <cstdint> <functional> <map> <memory> <mutex> <optional>
  <set> <stdexcept> <string> <utility> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo>
  <QFuture> <QHash> <QList> <QObject> <QPointer> <QPromise> <QRegularExpression> <QSet>
  <QString> <QStringList> <QThread> <QTimer> <QUrl>
  <QColor> <QImage> <QPainter> <QPainterPath> <QLinearGradient>)
set(VANTREL_PCH_widgets ${VANTREL_PCH_core}
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFrame> <QHBoxLayout> <QKeyEvent> <QLabel>
  <QLineEdit> <QMouseEvent> <QPlainTextEdit> <QProgressBar> <QPushButton> <QScrollArea>
  <QScrollBar> <QToolButton> <QVBoxLayout> <QWidget>)
set(VANTREL_PCH_tests ${VANTREL_PCH_widgets} <gtest/gtest.h>)

if(VANTREL_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A header that cannot be reused is parsed again in silence; say so.
  add_compile_options(-Winvalid-pch)
endif()

# The target that makes the precompiled header of KIND, linking what its users link.
function(vantrel_precompiled_kind kind)
  if(VANTREL_PCH)
    add_library(vantrel_pch_${kind} OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    target_link_libraries(vantrel_pch_${kind} PRIVATE ${ARGN})
    target_precompile_headers(vantrel_pch_${kind} PRIVATE ${VANTREL_PCH_${kind}})
  endif()
endfunction()
vantrel_precompiled_kind(core Qt6::Core Qt6::Gui)
vantrel_precompiled_kind(widgets Qt6::Widgets)

# The target compiles with the precompiled headers of KIND (core, widgets or tests).
function(vantrel_precompiled target kind)
  if(VANTREL_PCH)
    target_precompile_headers(${target} REUSE_FROM vantrel_pch_${kind})
  endif()
endfunction()
