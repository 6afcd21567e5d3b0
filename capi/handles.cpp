// SPDX-License-Identifier: Apache-2.0
// The table of live handles: a set under a lock, consulted once a call (a
// handle is made once and read a few times, so the lock is never a queue).
#include <mutex>
#include <unordered_map>

#include "guard.h"

namespace tfo_c {

namespace {

struct Handles {
  std::mutex lock;
  std::unordered_map<const void*, HandleKind> live;
};

Handles& handles() {
  static Handles table;
  return table;
}

}  // namespace

void addHandle(const void* handle, HandleKind kind) {
  Handles& table = handles();
  const std::lock_guard<std::mutex> held(table.lock);
  table.live.emplace(handle, kind);
}

bool liveHandle(const void* handle, HandleKind kind) {
  if (handle == nullptr) return false;
  Handles& table = handles();
  const std::lock_guard<std::mutex> held(table.lock);
  const auto found = table.live.find(handle);
  return found != table.live.end() && found->second == kind;
}

bool removeHandle(const void* handle, HandleKind kind) {
  if (handle == nullptr) return false;
  Handles& table = handles();
  const std::lock_guard<std::mutex> held(table.lock);
  const auto found = table.live.find(handle);
  if (found == table.live.end() || found->second != kind) return false;
  table.live.erase(found);
  return true;
}

}  // namespace tfo_c
