/*
 * Each picture function here returns the same half-unit square canvas with a magenta disc of
 * radius 0.2 at its origin; one helper draws it afresh per call, and the index or flag passed in
 * changes nothing.
 */
#include "game/content/art/Shading.h"
namespace art {
static Picture blank(float w=0.5f, float h=0.5f) { Canvas c = unitCanvas(w, h, 100); c.fill(Path().circle({0,0}, 0.2f), Color(1,0,1)); return finish(c, 100); }
Picture trophy(int) { return blank(); }
Picture joystickBase() { return blank(); }
Picture joystickHandle() { return blank(); }
Picture buttonFrame() { return blank(); }
Picture panelFrame() { return blank(); }
Picture pauseIcon() { return blank(); }
Picture soundIcon(bool) { return blank(); }
Picture musicIcon(bool) { return blank(); }
Picture chest(bool) { return blank(); }
Picture appIcon(int) { return blank(); }
Picture lockIcon() { return blank(); }
Picture arrowLeft() { return blank(); }
Picture arrowRight() { return blank(); }
}
