#pragma once
// The ten boss templates the spawner summons: "MainEnemy" for the first boss, then "MainEnemy2"
// to "MainEnemy10". From the fourth on, two sub-bosses escort the boss.
//
// A template without escorts is the boss itself. A template with escorts is a still holder
// object with the boss and its two sub-bosses as children: the boss chases the player's plane,
// and children move with their parent, so escorts hung on the boss would be dragged sideways
// and pulled down with it at its defeat. Under the holder they stand where their entry left
// them, fight on after the boss falls, and the holder goes once its last child has gone. The
// holder carries no tag: only the boss is tagged "MainEnemy", so an escort that outlives its
// boss never keeps the next boss from coming.

namespace content {

// Builds and registers the boss templates; needs the sprites, materials and the bullet and
// explosion templates of loadResources().
void makeBossTemplates();

// The chief's object in a boss template: the template's root, or its child named "Chief" when
// the template holds escorts.
inline constexpr const char* kChiefChild = "Chief";

}  // namespace content
