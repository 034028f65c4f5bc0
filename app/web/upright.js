// Phones held sideways. The game is drawn for a phone held upright: on its side the game would be
// a narrow column between wide bars. A device whose main pointer is a finger and whose page is
// wider than tall gets a screen asking to turn it; the game holds still under it. A battle waits
// behind its pause panel, so that turning upright again never drops the player back into the
// action: a tap on Resume goes on. Windows driven by a mouse keep any shape.
'use strict';
(function () {
  const fingerFirst = window.matchMedia ? window.matchMedia('(pointer: coarse)') : null;
  let box = null;
  let covering = false;

  function screenBox() {
    if (box) return box;
    box = document.createElement('div');
    box.id = 'upright';
    box.className = 'upright';
    box.setAttribute('role', 'alert');
    const phone = document.createElement('div');
    phone.className = 'upright-phone';
    const text = document.createElement('div');
    text.textContent = 'Turn your phone upright to play';
    box.append(phone, text);
    document.body.appendChild(box);
    return box;
  }

  function playing() {
    return Boolean(window.Module && window.vantorel && window.vantorel.state() === 'playing');
  }

  function check() {
    const sideways = Boolean(fingerFirst && fingerFirst.matches) && window.innerWidth > window.innerHeight;
    if (sideways === covering) return;
    covering = sideways;
    // As for a hidden tab: the player has left the game for a moment. Before the page covers it,
    // which only holds time still.
    if (sideways && playing() && Module._vantorel_hidden) Module._vantorel_hidden();
    screenBox().classList.toggle('shown', sideways);
    if (window.Module && Module.vantorelCover) Module.vantorelCover('upright', sideways);
  }

  window.addEventListener('resize', check);
  window.addEventListener('orientationchange', check);
  if (fingerFirst && fingerFirst.addEventListener) fingerFirst.addEventListener('change', check);
  check();
})();
