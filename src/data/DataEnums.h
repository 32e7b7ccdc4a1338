#pragma once

// Enumerations that the configuration tables refer to by integer value.
#include "data/AchieveType.h"
#include "data/ItemType.h"
#include "data/TaskType.h"
