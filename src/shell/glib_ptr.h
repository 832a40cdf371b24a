#pragma once

#include <glib-object.h>

#include <memory>

namespace pagewell::shell {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) {
      g_object_unref(object);
    }
  }
};

/// Owns one reference to a GObject.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

/// Takes a new reference to `object` (sinking a floating one).
template <typename T>
GObjectPtr<T> retain(T* object) {
  return GObjectPtr<T>(static_cast<T*>(g_object_ref_sink(object)));
}

/// Adopts the reference the caller already owns, such as the result of a _new() function.
template <typename T>
GObjectPtr<T> adopt(T* object) {
  return GObjectPtr<T>(object);
}

}  // namespace pagewell::shell
