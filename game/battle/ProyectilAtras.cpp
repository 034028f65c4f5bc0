#include "game/battle/ProyectilAtras.h"
