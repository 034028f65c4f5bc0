// The page around the game (vantorel.js): loading and "Tap to play", unlocking audio, the tab's
// visibility, the back button, one game per site at a time, the note shown while saves cannot be
// stored, and the service worker that keeps the game playable offline.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const overlay = document.getElementById('start');
  const status = document.getElementById('status');
  const note = document.getElementById('note');

  // loading -> ready (first frame drawn behind the overlay) -> playing; stopped when the game ends
  // or could not load; elsewhere while another page of the site plays.
  let state = 'loading';
  let stoppedOnFailure = false;  // stopped by a failure, not by the player's Exit

  // Screens over the game: each an element that is shown or hidden on its own.
  function cover(element, shown) {
    element.classList.toggle('hidden', !shown);
  }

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

  // Whatever goes wrong while loading (a download cut off or refused, storage that never answers,
  // the script failing as it starts) ends here, once, with a way out: a tap loads the page again.
  function couldNotLoad(what) {
    if (state !== 'loading') return;
    state = 'stopped';
    show(`The game could not load (${what}). Tap to try again.`, false);
  }

  function start(event) {
    if (event) event.preventDefault();  // no mouse events emulated from this touch
    resumeAudio();
    if (state === 'stopped') {
      // After Exit the game waits to play again, in this very tap (which also starts the sound);
      // a game that stopped on a failure loads the page again.
      if (!stoppedOnFailure && Module._vantorel_play_again && Module._vantorel_play_again() === 1) {
        state = 'playing';
        overlay.classList.add('hidden');
        canvas.focus();
      } else {
        location.reload();
      }
    } else if (state === 'ready') {
      state = 'playing';
      overlay.classList.add('hidden');
      canvas.focus();
      trapBackButton();
      resume('overlay');
      if (window.vantorelReplay) window.vantorelReplay.started(Module);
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

  // The game's time stands still while the tab is hidden (it gets no frames then) and while a
  // screen of the page covers it ("Tap to play", the upright screen of upright.js). A hidden tab's data goes to storage at once, as the tab may
  // never come back.
  const pauses = new Set();
  function pause(reason) {
    if (state === 'loading' || state === 'stopped' || !Module._vantorel_hidden) return;
    // Only a hidden tab means the player left; a screen over the game keeps the battle as it is.
    if (pauses.size === 0) (reason === 'tab' ? Module._vantorel_hidden : Module._vantorel_covered)();
    pauses.add(reason);
    if (reason === 'tab') flush();
  }
  function flush() {
    if (Module.vantorelPersist) Module.vantorelPersist();
  }
  function resume(reason) {
    if (!pauses.delete(reason) || pauses.size > 0 || state === 'stopped' || state === 'elsewhere') return;
    Module._vantorel_shown();
  }
  document.addEventListener('visibilitychange', () => (document.hidden ? pause('tab') : resume('tab')));
  // The last moment a closing or reloading page is sure to get: whatever is not stored yet starts
  // on its way now (a transaction handed over here still completes).
  window.addEventListener('pagehide', () => {
    pause('tab');
    flush();
  });

  // Nothing but the game reacts to touches and keys: no scrolling, zooming, menus or selection.
  const pageKeys = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', ' ', 'PageUp', 'PageDown', 'Home', 'End']);
  window.addEventListener('keydown', (event) => {
    if (pageKeys.has(event.key)) event.preventDefault();
  });
  for (const type of ['touchmove', 'gesturestart', 'dblclick', 'contextmenu']) {
    document.addEventListener(type, (event) => event.preventDefault(), {passive: false});
  }

  let firstFrameSeen;
  const firstFrameShown = new Promise((resolve) => { firstFrameSeen = resolve; });

  window.Module = {
    canvas,
    setStatus(text) {
      if (state !== 'loading' || !text) return;
      const progress = /\((\d+)\/(\d+)\)/.exec(text);
      show(progress ? `Loading… ${Math.floor((100 * progress[1]) / Math.max(1, progress[2]))}%` : 'Loading…', false);
    },
    // The share of the menu made so far (its pictures and sounds, then the menu itself), while
    // the game makes it in small steps before its first frame.
    vantorelMaking(share) {
      if (state === 'loading') show(`Getting ready… ${Math.floor(100 * share)}%`, false);
    },
    // Called by the game once its first frame is on the canvas.
    vantorelFirstFrame() {
      performance.mark('vantorel-first-frame');
      firstFrameSeen();
      if (Module.vantorelContent) Module.vantorelContent.firstFrameShown();
      if (state === 'elsewhere') return stopHere();
      if (state !== 'loading') return;
      state = 'ready';
      pause('overlay');
      if (document.hidden) pause('tab');
      show('Tap to play', true);
      if (Module.vantorelSavesOff) note.textContent = 'Saves are off: this browser keeps no data for this page, so progress lasts until it closes.';
    },
    // The game made what it makes just after its first frame (Engine::prepareSoon's list).
    vantorelStartupDone() {
      if (Module.vantorelContent) Module.vantorelContent.startupDone();
    },
    // Called when the game has quit or failed; the reason is empty for a normal quit.
    vantorelStopped(reason) {
      if (state === 'elsewhere') return;
      state = 'stopped';
      stoppedOnFailure = !!reason;
      show(reason ? `The game stopped (${reason}). Tap to start again.` : 'Tap to play again', !reason);
    },
    onAbort(what) {
      couldNotLoad(String(what));
    },
    // Each store of the saved data (pre.js): null when everything is stored, else the reason.
    vantorelStoreProblem(problem) {
      storeProblem(problem);
    },
    // A screen of the page's own over the game (upright.js): the game holds still under it.
    vantorelCover(reason, covered) {
      if (covered) pause(reason);
      else resume(reason);
    },
  };

  // ---- Saves that cannot be stored ----
  // A lasting note while the browser refuses to store the data (full, cleared, closed), until a
  // store works again; meanwhile the data is stored again every few seconds. Once the player has
  // progress the browser is asked to keep the site's data for good, so it is not evicted when the
  // device runs short of space.
  const storageNote = document.getElementById('storage-note');
  const RETRY_MS = 10000;
  let retry = 0;
  let askedToKeep = false;
  function storeProblem(problem) {
    storageNote.textContent = problem ? `Progress is not being saved: ${problem}` : '';
    cover(storageNote, !!problem);
    if (problem && !retry) retry = setInterval(flush, RETRY_MS);
    if (!problem && retry) {
      clearInterval(retry);
      retry = 0;
    }
    if (!problem && !askedToKeep && Module.vantorelHasProgress && Module.vantorelHasProgress()) {
      askedToKeep = true;
      keepForGood();
    }
  }
  async function keepForGood() {
    try {
      if (!navigator.storage || !navigator.storage.persist || await navigator.storage.persisted()) return;
      const granted = await navigator.storage.persist();
      console.log(`Persistent storage ${granted ? 'granted' : 'not granted'}`);
    } catch (error) {
      console.warn(`Persistent storage could not be asked for: ${error}`);
    }
  }

  // ---- One game per site ----
  // Two pages playing at once would each write back the copy of the saves they read at the
  // start, so only the page that holds the lock plays. Another tab, window or the installed app
  // shows a screen with "Play here"; taking over makes the playing page store its data, stop and
  // show that screen, and only then does the new one read the data and start. A lock dies with
  // its page. Browsers without Web Locks play as before.
  const LOCK = 'vantorel-game';
  const TAKE_OVER = 'vantorel-take-over';  // set for the reload of a page that lost the lock
  const HANDED_OVER_MS = 3000;  // a playing page that never says it stored (frozen) is not waited for
  const elsewhere = document.getElementById('elsewhere');
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(LOCK) : null;
  let started = false;  // load() has run in this page

  // Resolves to whether this page holds the lock now.
  function claim(steal) {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise((resolve) => {
      navigator.locks.request(LOCK, steal ? {steal: true} : {ifAvailable: true}, (lock) => {
        resolve(!!lock);
        // Held while the page lives, unless another page takes it.
        return lock ? new Promise(() => {}) : null;
      }).catch((error) => {
        if (error && error.name === 'AbortError') lostLock();
        else {
          console.warn(`Web Locks refused: ${error}`);
          resolve(true);
        }
      });
    });
  }

  // Waits at most `ms` for the lock: the page this one replaces (a reload, a tab that goes back and
  // forward) lets go of it only once it is gone, which can be a moment after this page asks.
  function claimWithin(ms) {
    if (!navigator.locks || typeof AbortController !== 'function') return Promise.resolve(false);
    return new Promise((resolve) => {
      const controller = new AbortController();
      let gaveUp = false;
      const timer = setTimeout(() => {
        gaveUp = true;
        controller.abort();
        resolve(false);
      }, ms);
      navigator.locks.request(LOCK, {signal: controller.signal}, () => {
        clearTimeout(timer);
        resolve(true);
        return new Promise(() => {});
      }).catch((error) => {
        if (gaveUp) return;
        clearTimeout(timer);
        if (error && error.name === 'AbortError') lostLock();
        else resolve(true);
      });
    });
  }
  const REPLACED_PAGE_MS = 1500;

  // Takes the lock from the page that plays, once it has stored what it has.
  async function takeOver() {
    const held = navigator.locks ? (await navigator.locks.query()).held.some((l) => l.name === LOCK) : false;
    if (!held && await claim(false)) return;
    const storedThere = new Promise((resolve) => {
      const timer = setTimeout(resolve, HANDED_OVER_MS);
      if (channel) {
        channel.onmessage = (event) => {
          if (event.data === 'stored') {
            clearTimeout(timer);
            resolve();
          }
        };
      }
    });
    await claim(true);
    await storedThere;
  }

  function showElsewhere() {
    cover(overlay, false);
    cover(elsewhere, true);
  }

  // Another page took the lock: this one stops playing, stores its data, stops saving and says so
  // (on screen, and to the page waiting to start).
  function lostLock() {
    if (state === 'elsewhere') return;
    const wasRunning = state === 'ready' || state === 'playing';
    state = 'elsewhere';
    if (wasRunning) stopHere();
    const stored = Module.vantorelPersist ? Module.vantorelPersist().catch(() => false) : Promise.resolve(false);
    const stuck = new Promise((resolve) => setTimeout(resolve, HANDED_OVER_MS));
    Promise.race([stored, stuck]).then(() => {
      Module.vantorelStoresOff = 'the game is open in another tab or window';
      showElsewhere();
      if (channel) channel.postMessage('stored');
    });
  }
  // Holds the game still for good: no frames, no time, no sound.
  function stopHere() {
    if (Module._vantorel_hidden && pauses.size === 0) Module._vantorel_hidden();
    pauses.add('elsewhere');
    if (Module.pauseMainLoop) Module.pauseMainLoop();
  }

  document.getElementById('play-here').addEventListener('click', async (event) => {
    event.preventDefault();
    if (started) {
      // What this page holds is older than what the other one stored: start again from the store.
      try {
        sessionStorage.setItem(TAKE_OVER, '1');
      } catch {
        // Without it the reload asks, and this screen comes back if the other page still plays.
      }
      location.reload();
      return;
    }
    cover(elsewhere, false);
    cover(overlay, true);
    await takeOver();
    begin();
  });

  function begin() {
    started = true;
    load();
  }

  // Tries `call` at each frame until it works (a battle's plane can only be hit once it has
  // started), for at most five seconds.
  function atAFrame(call) {
    return new Promise((resolve) => {
      const until = performance.now() + 5000;
      const attempt = () => {
        if (call()) resolve(true);
        else if (performance.now() > until) resolve(false);
        else requestAnimationFrame(attempt);
      };
      attempt();
    });
  }

  // For the browser tests and for looking around in the console.
  window.vantorel = {
    state: () => state,
    debugState: () => JSON.parse(Module.UTF8ToString(Module._vantorel_debug_state())),
    savedRecord: () => JSON.parse(Module.UTF8ToString(Module._vantorel_debug_saved())),
    widget: (name) => JSON.parse(Module.UTF8ToString(Module.ccall('vantorel_debug_widget', 'number', ['string'], [name]))),
    endRun: () => atAFrame(() => Module._vantorel_debug_end_run() === 1),
    hit: () => atAFrame(() => Module._vantorel_debug_hit() === 1),
    content: () => (Module.vantorelContent ? Module.vantorelContent.counts() : null),
    persist: () => Module.vantorelPersist(),
    runLink: () => Module.UTF8ToString(Module._vantorel_debug_run_link()),
    speed: (n) => Module._vantorel_debug_speed(n),
  };

  // Loading. The three files download side by side, each checked on its own, so that any failure
  // names its file; the game's script starts once its data is in (it asks for the data at once),
  // and compiles the WebAssembly as it streams in.
  const LOAD_FILES = {script: 'vantorel.js', wasm: 'vantorel.wasm', data: 'vantorel.data'};
  // IndexedDB that neither opens nor fails within this time (Chromium inside a sandboxed frame)
  // counts as a failed load: waiting longer would look the same as a hung page.
  const STORAGE_ANSWER_MS = 4000;
  // Content not read back by then is painted again: waiting longer would cost more than that.
  const CONTENT_ANSWER_MS = 1500;

  async function download(name) {
    let response;
    try {
      response = await fetch(name);
    } catch {
      throw new Error(name);
    }
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    return response;
  }
  async function downloadBytes(name) {
    const response = await download(name);
    try {
      return await response.arrayBuffer();
    } catch {
      throw new Error(name);  // the connection broke during the body
    }
  }

  // Resolves to 'ok' when IndexedDB opens, to 'none' when the browser has none or refuses it (the
  // game then runs without saves); rejects when it does not answer.
  function probeStorage() {
    return new Promise((resolve, reject) => {
      let request;
      try {
        request = window.indexedDB && window.indexedDB.open('vantorel-probe', 1);
      } catch {
        request = null;
      }
      if (!request) return resolve('none');
      const timer = setTimeout(() => reject(new Error('saved data did not answer')), STORAGE_ANSWER_MS);
      request.onsuccess = () => {
        clearTimeout(timer);
        request.result.close();
        resolve('ok');
      };
      request.onerror = (event) => {
        event.preventDefault();
        clearTimeout(timer);
        resolve('none');
      };
    });
  }

  // The pictures and sounds an earlier visit painted and synthesised, read from IndexedDB while the
  // game downloads and compiles; the game takes each once (see eng/storage/generated_cache.h) and
  // hands over what it had to make. This is only a cache: storage that is missing, refuses or is
  // slow to answer costs the painting, never the start. Before the game starts only what its
  // start-up asked for at the last visit is read (a list kept beside the entries: the first frame's
  // share and what the game makes just after it); the rest, the battle's share, follows once the
  // start-up is over, and an entry asked for before it arrives is simply made again.
  function openContentStore() {
    const DB = 'vantorel-content';
    const STORE = 'files';
    const FIRST_FRAME = '#first-frame';  // the names the start-up asked for, last visit
    const entries = new Map();
    const waiting = new Map();
    const taken = new Set();
    const askedEarly = new Set();
    let listed = null;  // FIRST_FRAME as read, or null
    let startingUp = true;  // until the game says its start-up work is done
    const counts = {handedOver: 0, made: 0};
    let db = null;
    let dropped = false;  // given up for this visit to make room for the saves
    let currentKey = null;  // the key of this build's generator, as the game asks with it
    let flushing = false;
    // Storing copies every byte once more: not before the first frame is on the screen.
    let holding = true;
    const keep = (key, value) => {
      if (value instanceof Uint8Array && !taken.has(key)) entries.set(key, value);
    };
    const ready = new Promise((resolve) => {
      const timer = setTimeout(resolve, CONTENT_ANSWER_MS);
      const finish = () => {
        clearTimeout(timer);
        performance.mark('vantorel-content-read', {detail: entries.size});
        resolve();
      };
      try {
        const request = window.indexedDB && window.indexedDB.open(DB, 1);
        if (!request) return finish();
        request.onupgradeneeded = () => request.result.createObjectStore(STORE);
        request.onerror = (event) => {
          event.preventDefault();
          finish();
        };
        request.onsuccess = () => {
          db = request.result;
          watch(db);
          const transaction = db.transaction(STORE, 'readonly');
          const store = transaction.objectStore(STORE);
          const list = store.get(FIRST_FRAME);
          list.onsuccess = () => {
            listed = Array.isArray(list.result) ? list.result : null;
            if (!listed) {
              // Stored by a build that kept no list: everything, as then.
              // Requests answer in the order they were made: the keys before the values.
              const keys = store.getAllKeys();
              const all = store.getAll();
              all.onsuccess = () => keys.result.forEach((key, i) => keep(key, all.result[i]));
              return;
            }
            for (const name of listed) {
              const get = store.get(name);
              get.onsuccess = () => keep(name, get.result);
            }
          };
          transaction.oncomplete = finish;
          transaction.onerror = transaction.onabort = finish;
        };
      } catch {
        finish();
      }
    });
    // Site data cleared while the game runs closes the connection: a new one takes what is made
    // from now on.
    function watch(connection) {
      connection.onclose = () => {
        if (db !== connection) return;
        db = null;
        if (dropped) return;
        // Not at once: the browser refuses new connections while it is still deleting.
        setTimeout(reopen, 500);
      };
    }
    function reopen() {
      if (dropped || db) return;
      try {
        const request = window.indexedDB.open(DB, 1);
        request.onupgradeneeded = () => request.result.createObjectStore(STORE);
        request.onsuccess = () => {
          if (dropped) return request.result.close();
          db = request.result;
          watch(db);
        };
        request.onerror = (event) => event.preventDefault();
      } catch {
        // No store: the next visit paints again.
      }
    }
    // The generator's key that an entry was made with (its bytes 8 to 15, as the game writes them).
    const keyOf = (bytes) => (bytes instanceof Uint8Array && bytes.length >= 16
      ? Array.from(bytes.subarray(8, 16), (b) => b.toString(16).padStart(2, '0')).join('') : null);
    // The rest, after the start-up: what is not read yet, nor taken, nor the list. Entries that an
    // older build's generator made (or that are no entries at all) are deleted on the way: this
    // build never takes them, and they would take the room that the saves need.
    function readTheRest() {
      if (!db) return;
      try {
        const transaction = db.transaction(STORE, 'readwrite');
        transaction.onerror = (event) => event.preventDefault();
        const store = transaction.objectStore(STORE);
        const stale = (bytes) => currentKey !== null && keyOf(bytes) !== currentKey;
        const keys = store.getAllKeys();
        keys.onsuccess = () => {
          for (const key of keys.result) {
            if (key === FIRST_FRAME || taken.has(key)) continue;
            if (entries.has(key)) {
              if (stale(entries.get(key))) {
                entries.delete(key);
                store.delete(key);
              }
              continue;
            }
            const get = store.get(key);
            get.onsuccess = () => {
              if (stale(get.result)) store.delete(key);
              else if (listed) keep(key, get.result);
            };
          }
        };
      } catch {
        // Gone: the battle paints what it needs.
      }
    }
    // What the game made in one frame goes to IndexedDB in one transaction after it.
    function flush() {
      flushing = false;
      if (!db || waiting.size === 0) return waiting.clear();
      try {
        const transaction = db.transaction(STORE, 'readwrite');
        const store = transaction.objectStore(STORE);
        for (const [name, bytes] of waiting) store.put(bytes, name);
        transaction.onerror = (event) => event.preventDefault();
        // Handed to the browser now, so a reload right after still finds it stored.
        if (transaction.commit) transaction.commit();
      } catch {
        // Full or gone: the next visit paints again.
      }
      waiting.clear();
    }
    function flushSoon() {
      if (flushing || holding || waiting.size === 0) return;
      flushing = true;
      setTimeout(flush, 0);
    }
    return {
      ready,
      firstFrameShown() {
        holding = false;
        flushSoon();
      },
      startupDone() {
        if (!startingUp) return;
        startingUp = false;
        const asked = [...askedEarly].sort();
        if (JSON.stringify(asked) !== JSON.stringify(listed)) waiting.set(FIRST_FRAME, asked);
        flushSoon();
        readTheRest();
      },
      size(name, key) {
        if (key) currentKey = key;
        if (startingUp) askedEarly.add(name);
        return entries.has(name) ? entries.get(name).length : -1;
      },
      take(name) {
        const bytes = entries.get(name);
        entries.delete(name);
        taken.add(name);
        if (bytes) counts.handedOver++;
        return bytes;
      },
      put(name, bytes) {
        if (dropped) return;
        waiting.set(name, bytes);
        counts.made++;
        flushSoon();
      },
      // Makes room for the saves: the whole store goes (its entries can all be made again), and
      // this visit keeps nothing more in it. Resolves once the browser has deleted it.
      drop() {
        if (dropped) return Promise.resolve();
        dropped = true;
        waiting.clear();
        if (db) db.close();
        db = null;
        console.warn('Storage is full: the stored pictures and sounds are dropped to make room for the saves');
        return new Promise((resolve) => {
          try {
            const request = window.indexedDB.deleteDatabase(DB);
            request.onsuccess = request.onerror = request.onblocked = () => resolve();
          } catch {
            resolve();
          }
        });
      },
      dropped: () => dropped,
      // For the browser tests: entries handed to the game, and entries it had to make.
      counts: () => ({...counts}),
    };
  }

  function load() {
    const fail = (error) => couldNotLoad(error.message || String(error));
    Module.vantorelContent = openContentStore();
    const storage = probeStorage();
    const wasm = download(LOAD_FILES.wasm);
    const data = downloadBytes(LOAD_FILES.data);
    const script = downloadBytes(LOAD_FILES.script);
    // Handlers go on before any of them settles, so an early failure is never left unhandled.
    for (const p of [storage, wasm, data, script]) p.catch(fail);

    Module.vantorelStorage = storage;
    Module.instantiateWasm = (imports, receive) => {
      wasm.then(async (response) => {
        let result;
        try {
          result = (response.headers.get('Content-Type') || '').startsWith('application/wasm')
            ? await WebAssembly.instantiateStreaming(response, imports)
            : await WebAssembly.instantiate(await response.arrayBuffer(), imports);
        } catch (error) {
          throw new Error(error instanceof WebAssembly.CompileError ? `${LOAD_FILES.wasm}: ${error.message}` : LOAD_FILES.wasm);
        }
        receive(result.instance, result.module);
      }).catch(fail);
      return {};  // filled in asynchronously
    };
    Promise.all([data, script]).then(([bytes, code]) => {
      if (state !== 'loading') return;
      Module.getPreloadedPackage = (name) => (name.endsWith(LOAD_FILES.data) ? bytes : null);
      const tag = document.createElement('script');
      tag.src = URL.createObjectURL(new Blob([code], {type: 'text/javascript'}));
      tag.onerror = () => couldNotLoad(LOAD_FILES.script);
      document.body.appendChild(tag);
    }, () => {});
  }
  // A script that throws while the game starts leaves the page without a frame forever otherwise.
  window.addEventListener('error', (event) => couldNotLoad(event.message || 'script error'));
  window.addEventListener('unhandledrejection', (event) => couldNotLoad(String(event.reason)));
  let takingOver = false;
  try {
    takingOver = sessionStorage.getItem(TAKE_OVER) === '1';
    sessionStorage.removeItem(TAKE_OVER);
  } catch {
    // No session storage: ask as any page does.
  }
  if (takingOver) takeOver().then(begin);
  else {
    claim(false)
      .then((held) => held || claimWithin(REPLACED_PAGE_MS))
      .then((held) => (held ? begin() : showElsewhere()));
  }

  // The worker fetches every file of the site when it installs. Registered once the game's first
  // frame is up (and the page has loaded), its fetches no longer share a slow network with the
  // page's own, and they find the files in the browser's cache.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    const loaded = document.readyState === 'complete'
      ? Promise.resolve()
      : new Promise((resolve) => window.addEventListener('load', resolve, {once: true}));
    Promise.all([loaded, firstFrameShown]).then(() => {
      navigator.serviceWorker.register('sw.js').catch((err) => console.warn(`Offline play unavailable: ${err}`));
    });
  }
})();
