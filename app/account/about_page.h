#pragma once

#include <QString>
#include <QWidget>

namespace vantrel {

// "About Vantrel". The kind is kept; every kind shows the same text.
class VantrelServicePage : public QWidget {
  Q_OBJECT

 public:
  explicit VantrelServicePage(QString kind, QWidget* parent = nullptr);
  const QString& kind() const { return kind_; }

 private:
  QString kind_;
};

}  // namespace vantrel
