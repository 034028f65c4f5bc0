// The page around the game (vantorel.js): loading and "Tap to play", unlocking audio, the tab's
// visibility, the back button, and the service worker that keeps the game playable offline.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const overlay = document.getElementById('start');
  const status = document.getElementById('status');

  // loading -> ready (first frame drawn behind the overlay) -> playing; stopped when the game ends.
  let state = 'loading';

  // Browsers keep audio suspended until the page gets a gesture. Every context made by the game
  // is remembered so a tap can resume it, whichever library made it and whenever.
  const audioContexts = [];
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Native = window[name];
    if (!Native) continue;
    window[name] = class extends Native {
      constructor(...args) {
        super(...args);
        audioContexts.push(this);
      }
    };
  }
  function resumeAudio() {
    for (const context of audioContexts) {
      if (context.state === 'suspended') context.resume().catch(() => {});
    }
  }
  // A release is what browsers accept as the gesture; a press is not enough on phones.
  for (const type of ['touchend', 'mouseup', 'keyup']) document.addEventListener(type, resumeAudio, true);

  function show(text, ready) {
    status.textContent = text;
    overlay.classList.toggle('ready', ready);
    overlay.classList.remove('hidden');
  }

  function start(event) {
    if (event) event.preventDefault();  // no mouse events emulated from this touch
    resumeAudio();
    if (state === 'stopped') {
      location.reload();
    } else if (state === 'ready') {
      state = 'playing';
      overlay.classList.add('hidden');
      canvas.focus();
      trapBackButton();
      resume('overlay');
    }
  }
  overlay.addEventListener('touchend', start);
  overlay.addEventListener('click', start);
  window.addEventListener('keyup', (event) => {
    if (state !== 'playing' && (event.key === 'Enter' || event.key === ' ')) start(event);
  });

  // The back button opens the game's exit panel instead of leaving: a history entry of our own
  // is always on top, and going back from it is handed to the game as its back key.
  function trapBackButton() {
    history.pushState({vantorel: true}, '');
    window.addEventListener('popstate', () => {
      if (state === 'playing') Module._vantorel_back();
      history.pushState({vantorel: true}, '');
    });
  }

  // The game's time stands still while the tab is hidden (it gets no frames then) and while the
  // "Tap to play" screen covers it. A hidden tab's data goes to storage at once, as the tab may
  // never come back.
  const pauses = new Set();
  function pause(reason) {
    if (state === 'loading' || state === 'stopped') return;
    if (pauses.size === 0) Module._vantorel_hidden();
    pauses.add(reason);
    if (reason === 'tab') Module.vantorelPersist();
  }
  function resume(reason) {
    if (!pauses.delete(reason) || pauses.size > 0 || state === 'stopped') return;
    Module._vantorel_shown();
  }
  document.addEventListener('visibilitychange', () => (document.hidden ? pause('tab') : resume('tab')));
  window.addEventListener('pagehide', () => pause('tab'));

  // Nothing but the game reacts to touches and keys: no scrolling, zooming, menus or selection.
  const pageKeys = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', ' ', 'PageUp', 'PageDown', 'Home', 'End']);
  window.addEventListener('keydown', (event) => {
    if (pageKeys.has(event.key)) event.preventDefault();
  });
  for (const type of ['touchmove', 'gesturestart', 'dblclick', 'contextmenu']) {
    document.addEventListener(type, (event) => event.preventDefault(), {passive: false});
  }

  window.Module = {
    canvas,
    setStatus(text) {
      if (state !== 'loading' || !text) return;
      const progress = /\((\d+)\/(\d+)\)/.exec(text);
      show(progress ? `Loading… ${Math.floor((100 * progress[1]) / Math.max(1, progress[2]))}%` : 'Loading…', false);
    },
    // Called by the game once its first frame is on the canvas.
    vantorelFirstFrame() {
      performance.mark('vantorel-first-frame');
      if (state !== 'loading') return;
      state = 'ready';
      pause('overlay');
      if (document.hidden) pause('tab');
      show('Tap to play', true);
    },
    // Called when the game has quit or failed; the reason is empty for a normal quit.
    vantorelStopped(reason) {
      state = 'stopped';
      show(reason ? `The game stopped (${reason}). Tap to start again.` : 'Tap to play again', !reason);
    },
    onAbort(what) {
      state = 'stopped';
      show(`The game could not load (${what}). Tap to try again.`, false);
    },
  };

  // For the browser tests and for looking around in the console.
  window.vantorel = {
    state: () => state,
    debugState: () => JSON.parse(Module.UTF8ToString(Module._vantorel_debug_state())),
    savedRecord: () => JSON.parse(Module.UTF8ToString(Module._vantorel_debug_saved())),
    endRun: () => Module._vantorel_debug_end_run() === 1,
    persist: () => Module.vantorelPersist(),
  };

  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((err) => console.warn(`Offline play unavailable: ${err}`));
    });
  }
})();
