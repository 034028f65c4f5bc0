#include "game/scenes/SceneBackground.h"

int SceneBackground::backgroundIndex = 0;
