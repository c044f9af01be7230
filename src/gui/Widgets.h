#pragma once
// Small helpers for building the windows: every control widget gets its control's name, and an
// element of a control array its index.
#include <QObject>
#include <QVariant>

#include "gui/Binder.h"

namespace molvar {

template <typename W>
W* Named(W* widget, const char* name, int index = kNoIndex) {
  widget->setObjectName(name);
  if (index != kNoIndex) widget->setProperty(kControlIndexProperty, index);
  return widget;
}

}  // namespace molvar
