#include "game/battle/ClosePlanelProjectile.h"
