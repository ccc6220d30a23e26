#pragma once
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace varnel {

// What went wrong, as a caller decides on it: the kind for code, the text for
// the user (already in words, e.g. the system's reason for an errno).
enum class ErrorKind {
  System,          // the system refused (the text is its reason)
  NotRegularFile,  // a FIFO, a device, ...
  PathTooLong,
  TooLarge,
  NotBackup,    // readable, but no recording of either format
  Malformed,    // content that does not follow its format
  Unavailable,  // a service that did not answer (the sound server)
  TimedOut,
  Stopped,   // given up on a stop request
  Invalid,   // a request that describes nothing that can be made (bad options)
  NotFound,  // absent, not broken: a class no registry names, a page without the control
};

struct Error {
  ErrorKind kind = ErrorKind::System;
  std::string text;

  // The same failure said in a wider context: "cannot be opened: " + text.
  Error Prefixed(const std::string& prefix) const { return {kind, prefix + text}; }
};

// A value or the error that kept it from being made. The only way failures
// travel outside the component model's HRESULTs and the engine's integer
// results, which keep their shapes at their boundaries.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool Ok() const { return state_.index() == 0; }
  explicit operator bool() const { return Ok(); }

  T& operator*() & { return std::get<0>(state_); }
  const T& operator*() const& { return std::get<0>(state_); }
  T&& operator*() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &std::get<0>(state_); }
  const T* operator->() const { return &std::get<0>(state_); }

  T ValueOr(T fallback) const& { return Ok() ? std::get<0>(state_) : std::move(fallback); }
  // For a value kept as data that may be missing (a hash of an unreadable
  // file): the reason is dropped here, so only where nobody asks for it.
  std::optional<T> Optional() const& { return Ok() ? std::optional<T>(std::get<0>(state_)) : std::nullopt; }
  const Error& Failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}

  bool Ok() const { return !failed_; }
  explicit operator bool() const { return Ok(); }
  const Error& Failure() const { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

}  // namespace varnel
