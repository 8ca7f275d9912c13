#include "app/export/windows_frame_renderer.h"

#include "app/core/failure.h"
#include "app/core/paths.h"
#include "app/export/export_sentences.h"
#include "app/render/picture_decode.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <future>

namespace vantrel {

namespace {

constexpr int kDecodeWidth = 1920;

[[noreturn]] void fail(const QString& sentence) { throw Failure(sentence); }

QImage decode(const QString& file, const QString& name) {
  // Only regular files: a path from a project file could name a device or a pipe.
  const QFileInfo info(file);
  QFile input(file);
  if (!info.isFile() || !input.open(QIODevice::ReadOnly)) fail(QString(export_sentences::kMediaMissing).arg(name));
  const QByteArray bytes = input.readAll();
  if (input.error() != QFileDevice::NoError) fail(QString(export_sentences::kMediaMissing).arg(name));
  QImage image = decodeUpright(bytes, [](QSize upright) {
    return QSize(kDecodeWidth, std::max(1, static_cast<int>(std::lround(double(upright.height()) * kDecodeWidth / upright.width()))));
  });
  if (image.isNull()) fail(QString(export_sentences::kCouldNotRead).arg(name));
  image.convertTo(kLayerFormat);
  return image;
}

}  // namespace

WindowsFrameRenderer::WindowsFrameRenderer() = default;
WindowsFrameRenderer::~WindowsFrameRenderer() = default;

QImage WindowsFrameRenderer::image(const QString& path, bool asset) {
  const QString key = asset ? assetImageKey(path) : path;
  {
    std::lock_guard lock(imagesMutex_);
    const auto found = images_.constFind(key);
    if (found != images_.cend()) return *found;
  }
  const QImage decoded = decode(asset ? paths::asset(path) : path, QFileInfo(path).fileName());
  std::lock_guard lock(imagesMutex_);
  // Another thread may have been first; keep one picture per key so cached pictures stay recognisable.
  return *images_.insert(key, images_.value(key, decoded));
}

void WindowsFrameRenderer::prepare(const Scene& scene, QSize size) {
  // Pictures are decoded side by side; the first failure in the painter's order is the one reported.
  const std::vector<NeededImage> wanted = ScenePainter::imagesNeeded(scene);
  std::vector<std::future<QImage>> decoding;
  for (const NeededImage& needed : wanted)
    decoding.push_back(std::async(std::launch::async, [this, &needed] { return image(needed.path, needed.asset); }));
  std::exception_ptr failure;
  for (std::future<QImage>& decoded : decoding) {
    try {
      decoded.get();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);

  size_ = size;
  const SceneImages lookup = [this](const QString& key) {
    std::lock_guard lock(imagesMutex_);
    return images_.value(key);
  };
  painter_ = std::make_shared<const ScenePainter>(
      ScenePainter::make(scene, size, lookup, ScenePaintOptions::exportFrame()));
}

void WindowsFrameRenderer::paint(QImage& target, const SlotPictures& slots, double t) const {
  if (!painter_) return;
  // Painted premultiplied, which an opaque frame shares byte for byte with straight RGBA.
  if (target.format() == QImage::Format_RGBA8888) target.reinterpretAsFormat(kLayerFormat);
  painter_->paintFrame(target, slots, t);
  target.reinterpretAsFormat(QImage::Format_RGBA8888);
}

QImage WindowsFrameRenderer::frame(const SlotPictures& slots, double t) const {
  QImage target;
  paint(target, slots, t);
  return target;
}

void WindowsFrameRenderer::dispose() {
  std::lock_guard lock(imagesMutex_);
  images_.clear();
  painter_.reset();
}

}  // namespace vantrel
