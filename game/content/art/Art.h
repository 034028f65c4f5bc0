#pragma once
// Every picture of the game, painted in code with the drawing kit when the game starts: no image
// files ship with it. Sizes are in world units; the battle camera shows y from -5 to 5 and x from
// about -2.81 to 2.81. Each call paints afresh and returns the same pixels for the same argument.
//
// An argument out of range writes an error line to the log and returns the nearest valid picture,
// so a bad index shows a wrong-but-sane sprite instead of nothing.
#include "eng/image.h"
#include "eng/math.h"

namespace art {

struct Picture {
  eng::PixelBuffer pixels;
  float pixelsPerUnit = 100;
  eng::Vec2 pivot{0.5f, 0.5f};  // 0..1 across the picture, (0.5, 0.5) = centre
};

constexpr int kPlaneModels = 10;        // plane(0..9)
constexpr int kBosses = 10;             // boss(1..10)
constexpr int kSubBosses = 3;           // subBoss(1..3)
constexpr int kBulletTypes = 5;         // bullet(0..4)
constexpr int kEnemyBulletLevels = 13;  // enemyBullet(0..12)
constexpr int kPowerUpKinds = 4;        // powerUp(1..4)
constexpr int kExplosionFrames = 10;    // explosionFrame(0..9)
constexpr int kBackgrounds = 5;         // background(0..4)
constexpr int kTrophies = 3;            // trophy(0..2)
constexpr int kGuideGoals = 6;          // guideGoal(0..5)

// The ten plane models, nose up, about 1 unit wide. Enemies wear them flipped.
Picture plane(int model);
// Bosses, nose down, 2.0-2.8 units wide.
Picture boss(int n);
// Sub-bosses, nose down, about 1.2 units wide.
Picture subBoss(int n);

// Player bolts by projectile type: yellow, blue, green, red, violet; nose up.
Picture bullet(int type);
// The big projectile of the power-up, nose up.
Picture bigBullet();
// Enemy shots by level, travelling down.
Picture enemyBullet(int level);

Picture star();
Picture starIcon();
// 1 faster firing, 2 shield, 3 big projectile, 4 extra life.
Picture powerUp(int kind);
// The explosion's frames, from the first flash to the last wisp of smoke.
Picture explosionFrame(int i);
Picture shieldBubble();

// Battle backgrounds, 9:16 (5.625 x 10 units), tiling seamlessly top to bottom.
Picture background(int i);
// The same picture painted at half the size, for the menu's small previews: a quarter of the
// pixels to paint and hold, and no finer detail than a preview can show.
Picture backgroundPreview(int i);
Picture menuBackground();

// 0 gold, 1 silver, 2 bronze.
Picture trophy(int place);

// Interface pieces.
Picture joystickBase();
Picture joystickHandle();
Picture buttonFrame();
// The same button out of reach (a purchase the stars do not cover).
Picture buttonFrameOff();
Picture panelFrame();
// The dark, soft-edged plate under the battle's counters, so they read on every background.
Picture hudPlate();
Picture pauseIcon();
Picture resumeIcon();
Picture homeIcon();
Picture exitIcon();
Picture soundIcon(bool on);
Picture musicIcon(bool on);
Picture chest(bool open);
Picture gearIcon();
// A life in the battle's lives row; false: a life lost.
Picture heart(bool full);
// Square icon of px by px pixels for the web app manifest.
Picture appIcon(int px);
// The reminder notification's icon "icon_1", a round badge of px by px pixels.
Picture reminderIcon(int px);
// The same from the pictures it shows, boss(1) and plane(0), painted beforehand.
Picture reminderIcon(int px, const Picture& chief, const Picture& hero);
// The menu's share-the-game and privacy-page buttons.
Picture shareIcon();
Picture privacyIcon();
Picture lockIcon();
Picture arrowLeft();
Picture arrowRight();

// The game's title for the menu, 10 by 4.2 units, 1000 by 420 pixels; the jet that leads it is
// drawn over it, at kLogoJet, 150 pixels wide.
Picture logo();
inline constexpr eng::Vec2 kLogoJet{500, 92};
// The progress guide's goal pictures, square, in the order of its captions: any power, the great
// fire, stars, bosses, life points, speed firing.
Picture guideGoal(int goal);
// The glowing frame around the chosen background, hollow, 9:16.
Picture chosenFrame();

}  // namespace art
