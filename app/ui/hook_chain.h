#pragma once
// Chaining of the main window's hooks: a binding adds its step after the steps already set.

#include <functional>
#include <utility>

// The hook calls previous (when set) and then next.
template <class... Args>
std::function<void(Args...)> Chain(std::function<void(Args...)> previous, std::function<void(Args...)> next) {
  if (!previous) return next;
  return [previous = std::move(previous), next = std::move(next)](Args... args) {
    previous(args...);
    next(args...);
  };
}
