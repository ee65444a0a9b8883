#pragma once

#include <exception>

namespace vantorel {

// The one failure of a computation: it unwinds at the first arithmetic step that goes wrong.
class ComputeFault : public std::exception {
  public:
    enum class Kind { DivisionByZero, Overflow, InvalidArgument };

    explicit ComputeFault(Kind kind) noexcept : kind_(kind) {}

    Kind kind() const noexcept { return kind_; }
    const char* what() const noexcept override;

  private:
    Kind kind_;
};

// The user-facing name of a fault kind: "Division by zero", "Overflow", "Invalid argument".
const char* FaultName(ComputeFault::Kind kind) noexcept;

}  // namespace vantorel
