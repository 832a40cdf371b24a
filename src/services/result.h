#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace pagewell::services {

/// An error text as the web client receives it.
struct Error {
  std::string message;
};

/// A value or an error text; host services report failures as values, never by throwing.
template <typename T>
class Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const std::string& error() const { return std::get<1>(state_).message; }

 private:
  std::variant<T, Error> state_;
};

/// Success without a value.
struct Done {};

/// The error of a failed result, to pass on as another result's error.
template <typename T>
Error error_of(const Result<T>& result) {
  return Error{result.error()};
}

}  // namespace pagewell::services
