// SPDX-License-Identifier: Apache-2.0
// What every call of the C interface shares: no exception leaves it, and its
// handles are known by a table of the live ones, so that a pointer that is
// none is an error and not a crash.
#pragma once

#include <new>

#include "tfo/tfo_c.h"

namespace tfo_c {

// Runs the body and gives its status; an exception becomes a status.
template <typename Body>
tfo_status guarded(Body body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return TFO_ERR_NO_MEMORY;
  } catch (...) {
    return TFO_ERR_INTERNAL;
  }
}

// The kinds of handle, so that one kind is not taken for another.
enum class HandleKind { run, suggestions };

// Enters a new handle in the table of live ones.
void addHandle(const void* handle, HandleKind kind);
// Whether the pointer is a live handle of the kind.
bool liveHandle(const void* handle, HandleKind kind);
// Takes it out of the table; false when it was not a live handle of the kind.
bool removeHandle(const void* handle, HandleKind kind);

// A call that reads a live handle into *out: null and bad handles said
// before the body runs.
template <typename Handle, typename Out, typename Body>
tfo_status readHandle(const Handle* handle, HandleKind kind, const Out* out, Body body) noexcept {
  return guarded([&] {
    if (out == nullptr) return TFO_ERR_NULL;
    if (!liveHandle(handle, kind)) return TFO_ERR_BAD_HANDLE;
    return body();
  });
}

// Frees a live handle; a bad one is said, not freed.
template <typename Handle>
tfo_status freeHandle(Handle* handle, HandleKind kind) noexcept {
  return guarded([&] {
    if (!removeHandle(handle, kind)) return TFO_ERR_BAD_HANDLE;
    delete handle;
    return TFO_OK;
  });
}

}  // namespace tfo_c
