#pragma once
// A placeholder behaviour kept on its scene object; its handlers have nothing to do.
#include "eng/behaviour.h"

class ProyectilAtras : public eng::Script<ProyectilAtras> {};
