#pragma once
// The card's edit widgets follow their fields through the shared binder.

#include "forms/FieldBinder.h"

namespace partner {
using TFieldBinder = pel::TFieldBinder;
}
