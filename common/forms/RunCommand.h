#pragma once
// Forms include the command boundary by this name; it lives with the platform layer so that the
// grids and models below the forms use the same one.

#include "platform/Command.h"
