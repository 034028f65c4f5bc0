// Pointer routing: what a finger hits, which buttons click, which behaviours hear it.
#include <stdexcept>

#include "ui_fixture.h"

namespace {

using eng::Vec2;
using uitest::PointerLog;
using uitest::UiFixture;

// At 540 x 960 a button at reference offset (x, y) from the centre has its centre on screen here.
Vec2 onScreen(Vec2 ref) {
  return {270 + ref.x / 2, 480 - ref.y / 2};
}

TEST_F(UiFixture, ShownPanelsBlockWhatIsUnderThemAndHiddenOnesDoNot) {
  int under = 0, onPanel = 0, disabledClicks = 0, throughLabel = 0;
  button(*canvas, "under", {0, 0}, &under);
  auto& pnl = panel("panel");
  button(pnl, "onPanel", {0, 400}, &onPanel);
  pnl.setActive(false);

  tap(onScreen({0, 0}));
  EXPECT_EQ(under, 1) << "a hidden panel blocks nothing";
  tap(onScreen({0, 400}));
  EXPECT_EQ(onPanel, 0) << "a hidden panel's buttons take no clicks";

  pnl.setActive(true);
  tap(onScreen({0, 0}));
  tap(onScreen({0, 400}));
  EXPECT_EQ(under, 1) << "the shown panel covers the button under it";
  EXPECT_EQ(onPanel, 1);

  // A disabled button on top swallows the press without clicking or passing it on.
  auto& disabled = button(pnl, "disabled", {0, 400}, &disabledClicks);
  disabled.setInteractable(false);
  tap(onScreen({0, 400}));
  EXPECT_EQ(disabledClicks, 0);
  EXPECT_EQ(onPanel, 1);

  // Pictures that are not raycast targets, or are disabled, let the press through.
  disabled.gameObject().getComponent<eng::ui::Image>()->raycastTarget = false;
  auto& cover = UiFixture::box(pnl, "cover", {0.5f, 0.5f}, {0, 400}, {1000, 400});
  cover.addComponent<eng::ui::Image>()->setEnabled(false);
  tap(onScreen({0, 400}));
  EXPECT_EQ(onPanel, 2);

  // A label on a button bubbles the press up to the button.
  auto& labelled = button(*canvas, "labelled", {0, -600}, &throughLabel);
  auto& label = UiFixture::box(labelled.gameObject(), "label", {0.5f, 0.5f}, {0, 0}, {300, 100});
  label.addComponent<eng::ui::Text>("Play");
  tap(onScreen({0, -600}));
  EXPECT_EQ(throughLabel, 1);
}

TEST_F(UiFixture, AClickIsAPressAndAReleaseOnTheSameButton) {
  int a = 0, b = 0;
  auto& btnA = button(*canvas, "a", {0, 0}, &a);
  button(*canvas, "b", {0, 500}, &b);
  const Vec2 onA = onScreen({0, 0}), onB = onScreen({0, 500}), nowhere{10, 10};

  down(onA);
  EXPECT_TRUE(btnA.pressed());
  EXPECT_EQ(btnA.currentTint(), btnA.pressedColor);
  EXPECT_EQ(a, 0) << "nothing clicks on the press alone";
  up(onA);
  EXPECT_EQ(a, 1);
  EXPECT_FALSE(btnA.pressed());

  down(onA);
  move(nowhere);
  up(nowhere);
  down(nowhere);
  up(onA);
  down(onA);
  up(onB);
  down(onA);
  move(nowhere);
  up(onA);  // wandered off and came back: still the same button
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 0);

  // Down and up within one frame is a click too.
  eng::Input::pointerDown(1, onB);
  eng::Input::pointerUp(1, onB);
  engine.frame(1.0 / 60);
  EXPECT_EQ(b, 1);

  // Not interactable: no click, the disabled look.
  btnA.setInteractable(false);
  tap(onA);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(btnA.currentTint(), btnA.disabledColor);
}

TEST_F(UiFixture, PointerDownAndUpReachTheBehavioursOfThePressedObject) {
  std::vector<std::string> events;
  auto& pad = UiFixture::box(*canvas, "pad", {0.5f, 0.5f}, {0, 0}, {400, 400});
  pad.addComponent<eng::ui::Image>();
  pad.addComponent<PointerLog>()->out = &events;
  // A picture on the pad passes its presses up to the pad.
  UiFixture::box(pad, "icon", {0.5f, 0.5f}, {0, 0}, {100, 100}).addComponent<eng::ui::Image>();

  down({270, 480});
  move({500, 900});
  up({500, 900});  // released far off the pad: the pad still hears it
  EXPECT_EQ(events, (std::vector<std::string>{"pad.down@270,480", "pad.up@500,900"}));

  // Two fingers make two pairs, each lifted on its own.
  events.clear();
  down({260, 470}, 1);
  down({280, 490}, 2);
  up({280, 490}, 2);
  up({260, 470}, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"pad.down@260,470", "pad.down@280,490",
                                              "pad.up@280,490", "pad.up@260,470"}));

  // Presses outside every target reach nobody; a disabled behaviour hears nothing.
  events.clear();
  tap({5, 5});
  pad.getComponent<PointerLog>()->setEnabled(false);
  tap({270, 480});
  EXPECT_TRUE(events.empty());
}

class Throws : public eng::Script<Throws> {
 public:
  void onPointerDown(const eng::PointerEvent&) override { throw std::runtime_error("boom"); }
};

TEST_F(UiFixture, AFailingHandlerIsLoggedAndTheOthersStillRun) {
  std::vector<std::string> events;
  int clicks = 0;
  auto& b = button(*canvas, "b", {0, 0}, &clicks);
  b.gameObject().addComponent<Throws>();
  b.gameObject().addComponent<PointerLog>()->out = &events;
  b.onClick([] { throw std::runtime_error("listener broke"); });
  b.onClick([&] { ++clicks; });
  tap(onScreen({0, 0}));
  EXPECT_EQ(events.size(), 2u);
  EXPECT_EQ(clicks, 2) << "listeners on both sides of the failing one ran";
  EXPECT_EQ(logs.countContaining("boom"), 1);
  EXPECT_EQ(logs.countContaining("listener broke"), 1);
}

class Counter : public eng::Script<Counter> {
 public:
  int hits = 0;
  void hit() { ++hits; }
  bool callMethod(std::string_view name) override {
    return eng::callNamed(this, name, {{"hit", &Counter::hit}});
  }
};

TEST_F(UiFixture, SentClicksFollowACopiedTemplateToItsOwnObjects) {
  auto tpl = eng::Resources::addPrefab("menuButton");
  auto& root = tpl->root();
  root.addComponent<eng::ui::RectTransform>()->place({0.5f, 0.5f}, {0, 0}, {400, 200});
  root.addComponent<eng::ui::Image>();
  root.addComponent<Counter>();
  root.addComponent<eng::ui::Button>()->onClickSend(&root, "hit");
  root.getComponent<eng::ui::Button>()->onClickSend(&root, "missing");

  eng::GameObject* copy = eng::instantiate(*tpl);
  copy->getComponent<eng::ui::Button>()->click();
  EXPECT_EQ(copy->getComponent<Counter>()->hits, 1);
  EXPECT_EQ(root.getComponent<Counter>()->hits, 0);
  EXPECT_EQ(logs.countContaining("'missing'"), 1);
  eng::Resources::remove("menuButton");
}

TEST(ProgressBar, ValueIsClampedAndNotANumberIsRefused) {
  eng::setLogToStderr(false);
  eng::LogCapture logs;
  eng::ui::ProgressBar bar;
  const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {-1, 0}, {3, 1}, {1, 1}};
  for (auto [in, want] : cases) {
    bar.setValue(in);
    EXPECT_EQ(bar.value(), want) << in;
  }
  bar.setValue(0.5f);
  bar.setValue(std::nanf(""));
  EXPECT_EQ(bar.value(), 0.5f);
  EXPECT_EQ(logs.lines().size(), 1u);
}

}  // namespace
