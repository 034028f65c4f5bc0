/*
 * Builds two overlay panels on the menu canvas, the day's board and an on-screen keyboard for the
 * player's name, plus the two buttons that lead to the daily run and the board. The builders lay
 * out the widgets once, hidden, and hand their texts to two script components. BoardPanelView
 * fills those texts from BoardClient when its panel opens and again whenever the client's version
 * changes. NameChooser holds the name being typed and passes it to BoardClient only on OK. The
 * buttons come first, because the board panel is wired to the BOARD button they return.
 */
#include "game/content/BoardPanel.h"

#include <string_view>

#include "eng/engine.h"
#include "game/content/GameResources.h"
#include "game/content/UiBuilder.h"
#include "game/replay/RunDirector.h"
#include "game/scenes/AppearPanelPro.h"
#include "game/scenes/ClosePanel.h"
#include "game/scenes/PlayScript.h"
#include "game/services/BoardClient.h"

namespace content {
namespace {

using eng::Vec2;

constexpr eng::Color kDim{0.02f, 0.03f, 0.08f, 0.72f};
constexpr eng::Color kOwn = eng::Color(1.0f, 0.8f, 0.25f, 1);
constexpr float kBoardHeight = 1700;
constexpr float kRowStep = 80;
// The chooser's keys, a row each; the last row ends in the key that takes a letter back.
constexpr std::string_view kKeyRows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL-", "ZXCVBNM_."};
// Ten columns centred on the frame: offsets run from -4.5 to 4.5 steps, so key centres lie between
// -414 and 414. A key 74 wide leaves a gap of 18 between neighbours, and one 112 high a gap of 20
// between rows.
constexpr float kKeyStep = 92, kKeyRowStep = 132;
constexpr eng::Vec2 kKey{74, 112};

// Made inactive before a caller adds its script, so that script's onEnable waits for the first
// opening, when its text references have been filled in.
eng::GameObject& coveringPanel(eng::GameObject& canvas, const char* name) {
  auto& panel = canvas.createChild(name);
  panel.setActive(false);
  panel.addComponent<eng::ui::RectTransform>()->stretch();
  ui::image(panel, nullptr, kDim);
  return panel;
}

eng::ui::Text& line(eng::GameObject& parent, const std::string& name, Vec2 at, Vec2 size,
                    float font, eng::ui::TextAnchor align = eng::ui::TextAnchor::Center) {
  auto& o = ui::widget(parent, name, {0.5f, 0.5f}, at, size);
  auto& t = ui::text(o, "", font, align);
  // Labels take no part in hit testing, so they cannot take a tap meant for something beneath
  // them.
  t.raycastTarget = false;
  return t;
}

// A row's cell: one line, shrunk if it must (a name with spaces is still one name).
eng::ui::Text& cell(eng::GameObject& parent, const std::string& name, Vec2 at, Vec2 size,
                    eng::ui::TextAnchor align) {
  auto& t = line(parent, name, at, size, 50, align);
  t.wrap = false;
  return t;
}

// The click is a message sent by name to the button's own object, so ClosePanel has to sit on that
// same object to receive it.
void closeWith(eng::ui::Button& b, eng::GameObject& panel) {
  b.gameObject().addComponent<ClosePanel>()->panel = &panel;
  b.onClickSend(&b.gameObject(), "determinarEstado");
}

eng::GameObject& buildNamePanel(eng::GameObject& canvas) {
  auto& panel = coveringPanel(canvas, kNamePanel);
  constexpr float kHeight = 1420;
  auto& box = ui::widget(panel, "frame", {0.5f, 0.5f}, {0, 40}, {1040, kHeight});
  ui::frame(box);
  const float top = kHeight / 2;
  line(box, "txtNameTitle", {0, top - 150}, {800, 120}, 76).setText("YOUR NAME");
  auto* chooser = panel.addComponent<NameChooser>();
  chooser->panel = &panel;
  chooser->typed = &line(box, "txtNameTyped", {0, top - 275}, {800, 110}, 72);
  chooser->hint = &line(box, "txtNameHint", {0, top - 370}, {800, 70}, 38);

  eng::Ref<NameChooser> self = chooser;
  for (size_t r = 0; r < std::size(kKeyRows); ++r) {
    // With top at 710 the four rows fall at 210, 78, -54 and -186.
    const float y = top - 500 - kKeyRowStep * float(r);
    const std::string_view keys = kKeyRows[r];
    for (size_t k = 0; k < keys.size(); ++k) {
      const char c = keys[k];
      auto& key = ui::button(box, std::string("btnKey") + c, std::string(1, c), {0.5f, 0.5f},
                             {kKeyStep * (float(k) - 4.5f), y}, kKey);
      // Both captures are copies: the loop's variables are gone by the time a key is tapped.
      key.onClick([self, c] { self->type(c); });
    }
  }
  // The height of the last character row again. That row has nine characters, so the back key
  // takes the free tenth column, at 4.5 steps.
  const float lastRow = top - 500 - kKeyRowStep * float(std::size(kKeyRows) - 1);
  auto& back = ui::button(box, "btnKeyBack", "\xE2\x86\x90", {0.5f, 0.5f},
                          {kKeyStep * 4.5f, lastRow}, kKey);
  back.onClick([self] { self->erase(); });
  auto& space = ui::button(box, "btnKeySpace", "Space", {0.5f, 0.5f},
                           {0, lastRow - kKeyRowStep}, {460, kKey.y});
  space.onClick([self] { self->type(' '); });

  // Cancel only hides the panel. The unsaved letters are dropped at the next opening, when
  // onEnable loads the stored name again.
  auto& cancel = ui::button(box, "btnNameCancel", "Cancel", {0.5f, 0}, {-215, 110}, {400, 150});
  closeWith(cancel, panel);
  auto& ok = ui::button(box, "btnNameOk", "OK", {0.5f, 0}, {215, 110}, {400, 150});
  // OK has no ClosePanel, because accept must be able to keep the panel open when the name is
  // refused.
  ok.onClick([self] { self->accept(); });
  return panel;
}

// The player's best place today, and how the game knows it.
std::string placeLine(const std::optional<BoardClient::Place>& own) {
  using Seen = BoardClient::Place::Seen;
  if (!own) return "Your place: none yet today";
  const std::string score = " (" + std::to_string(own->score) + ")";
  // A place of 10 with score 4200 reads "Your place: 10 (4200)" for Now and "Your place: below 10
  // (4200)" for Below. WhenSent leaves the switch for the return after it.
  switch (own->seen) {
    case Seen::Now: return "Your place: " + std::to_string(own->place) + score;
    case Seen::Below: return "Your place: below " + std::to_string(own->place) + score;
    case Seen::WhenSent: break;
  }
  return "Your place when sent: " + std::to_string(own->place) + score;
}

}  // namespace

void BoardPanelView::onEnable() {
  // The redraw that follows shows what the client holds already; an answer that arrives later
  // moves the version, and update picks it up.
  if (BoardClient* board = BoardClient::current()) board->refresh();
  redraw();
}

void BoardPanelView::update() {
  const BoardClient* board = BoardClient::current();
  if (board && board->version() != shown_) redraw();
}

void BoardPanelView::redraw() {
  const BoardClient* board = BoardClient::current();
  shown_ = board ? board->version() : 0;
  const std::string today = BoardClient::todayDate();
  // Guards against a list fetched on an earlier day: past midnight its rows are left blank instead
  // of standing under the new date.
  const bool fresh = board && board->todayShown() == today;
  std::optional<BoardClient::Place> own = board ? board->ownPlace() : std::nullopt;
  date->setText("Daily challenge, " + today);
  // Every row is written on each pass, colour included, so a shorter list or a changed rank leaves
  // nothing old behind. With three entries, the rows from index 3 on become blank.
  for (size_t i = 0; i < ranks.size(); ++i) {
    const BoardClient::Entry* e = fresh && i < board->today().size() ? &board->today()[i] : nullptr;
    ranks[i]->setText(e ? std::to_string(e->place) + "." : "");
    names[i]->setText(e ? e->name : "");
    scores[i]->setText(e ? std::to_string(e->score) : "");
    // An empty own id marks no row, even if an entry's id were empty too.
    const bool mine = e && own && !own->id.empty() && e->id == own->id;
    for (auto* t : {ranks[i].get(), names[i].get(), scores[i].get()})
      t->setColor(mine ? kOwn : eng::Color::white());
  }
  // Has to come after the loop, which has just blanked this cell.
  if (fresh && board->today().empty()) names[0]->setText("No runs yet today");
  place->setText(placeLine(own));
  status->setText(board ? board->statusLine() : "No board is set: runs stay on this device");
  const std::string name = BoardClient::playerName();
  player->setText(name.empty() ? "No name chosen" : "Playing as " + name);
}

void NameChooser::onEnable() {
  name_ = BoardClient::playerName();
  // Also clears away the refusal message that accept may have left here.
  hint->setText("1 to 16 letters, digits, spaces, - _ .");
  show();
}

void NameChooser::show() {
  // The trailing underscore is a cursor and not part of name_; it disappears once the name is
  // full.
  typed->setText(name_ + (name_.size() < BoardClient::kLongestName ? "_" : ""));
}

void NameChooser::type(char c) {
  // The size counts bytes, which equals letters here because every key sends a single ASCII
  // character.
  if (name_.size() >= BoardClient::kLongestName) return;
  // No space to start with: the board takes none at either end.
  if (c == ' ' && (name_.empty() || name_.back() == ' ')) return;
  name_ += c;
  show();
}

void NameChooser::erase() {
  if (!name_.empty()) name_.pop_back();
  show();
}

void NameChooser::accept() {
  while (!name_.empty() && name_.back() == ' ') name_.pop_back();
  // A refused name leaves the panel open, showing the name as trimmed above. The trim is needed
  // because type allows one space at the end while more letters may follow.
  if (!BoardClient::setPlayerName(name_)) {
    hint->setText("Type at least one letter or digit");
    show();
    return;
  }
  panel->setActive(false);
}

eng::ui::Button& buildBoardButtons(eng::GameObject& canvas, PlayScript& play) {
  auto& daily = ui::button(canvas, "btnDaily", "DAILY", {0.5f, 0.5f}, {-215, 25}, {400, 120});
  eng::Ref<PlayScript> start = &play;
  daily.onClick([start] {
    // The daily run is requested before the game is started. Without a RunDirector the button
    // still starts the game.
    if (RunDirector* runs = RunDirector::current()) runs->playDailyNext();
    start->goToMainGame();
  });
  return ui::button(canvas, "btnBoard", "BOARD", {0.5f, 0.5f}, {215, 25}, {400, 120});
}

void buildBoardPanels(eng::GameObject& canvas, eng::ui::Button& open) {
  auto& panel = coveringPanel(canvas, kBoardPanel);
  auto& box = ui::widget(panel, "frame", {0.5f, 0.5f}, {0, 40}, {960, kBoardHeight});
  ui::frame(box);
  const float top = kBoardHeight / 2;
  line(box, "txtBoardTitle", {0, top - 165}, {800, 120}, 76).setText("TODAY'S BOARD");
  auto* view = panel.addComponent<BoardPanelView>();
  view->date = &line(box, "txtBoardDate", {0, top - 255}, {800, 64}, 42);
  // The three lists grow together, one entry per row, because redraw uses the length of ranks to
  // index all of them.
  for (int i = 0; i < BoardClient::kTopEntries; ++i) {
    const float y = top - 340 - kRowStep * float(i);
    const std::string n = std::to_string(i + 1);
    view->ranks.push_back(&cell(box, "txtBoardRank" + n, {-360, y}, {100, 80}, eng::ui::TextAnchor::Right));
    auto& name = cell(box, "txtBoardName" + n, {-55, y}, {470, 80}, eng::ui::TextAnchor::Left);
    name.minFontScale = 0.45f;  // sixteen of the widest letters still fit
    view->names.push_back(&name);
    view->scores.push_back(&cell(box, "txtBoardScore" + n, {280, y}, {240, 80}, eng::ui::TextAnchor::Right));
  }
  // The slot just after the last row. With ten entries and top at 850, rows run from 510 down to
  // -210 and this is -290.
  const float below = top - 340 - kRowStep * float(BoardClient::kTopEntries);
  view->place = &line(box, "txtBoardPlace", {0, below - 30}, {800, 80}, 52);
  view->status = &line(box, "txtBoardStatus", {0, below - 130}, {800, 100}, 40);
  view->player = &line(box, "txtBoardPlayer", {0, below - 225}, {800, 70}, 44);

  auto& nameButton = ui::button(box, "btnBoardName", "Name", {0.5f, 0}, {-215, 110}, {400, 150});
  auto& close = ui::button(box, "btnCloseBoard", "Close", {0.5f, 0}, {215, 110}, {400, 150});
  closeWith(close, panel);
  // Opening works like closeWith: the component sits on the button that sends itself the message.
  open.gameObject().addComponent<AppearPanelPro>()->panel = &panel;
  open.onClickSend(&open.gameObject(), "determinarEstado");

  // Over the board panel, which it leaves open beneath.
  auto& names = buildNamePanel(canvas);
  nameButton.gameObject().addComponent<AppearPanelPro>()->panel = &names;
  nameButton.onClickSend(&nameButton.gameObject(), "determinarEstado");
}

}  // namespace content
