#pragma once

#include <QString>

#include <exception>
#include <string>

namespace vantrel {

// A failure that carries the sentence a page shows to the user.
class Failure : public std::exception {
 public:
  explicit Failure(QString sentence) : sentence_(std::move(sentence)), utf8_(sentence_.toStdString()) {}

  const QString& sentence() const noexcept { return sentence_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  QString sentence_;
  std::string utf8_;
};

// A wait that ran past its limit; callers that give time-outs their own sentence catch this one.
class TimeoutFailure : public Failure {
 public:
  using Failure::Failure;
};

}  // namespace vantrel
