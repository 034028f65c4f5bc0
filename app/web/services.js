// The game's reach outside the page: sharing (Web Share API, with a download-and-copy fallback),
// opening addresses in a new tab, the clipboard, short messages over the game, full screen, and
// reminders shown
// through the service worker (Notifications API). The game calls these through
// window.vantorelServices (engine/src/services/services_web.cpp); every failure is one console
// line and, where the player pressed a button, a short message on screen.
'use strict';
(function () {
  const log = (text) => console.log(`[vantorel] ${text}`);

  // ---- Short messages ----
  let toastBox = null;
  let toastTimer = 0;
  function toast(message) {
    if (!toastBox) {
      toastBox = document.createElement('div');
      toastBox.id = 'vantorel-toast';
      toastBox.setAttribute('role', 'status');
      Object.assign(toastBox.style, {
        position: 'fixed', left: '50%', bottom: '12%', transform: 'translateX(-50%)',
        padding: '0.7em 1.1em', borderRadius: '0.6em', zIndex: 1000, overflowWrap: 'anywhere',
        background: 'rgba(10, 13, 26, 0.9)', color: '#fff', border: '2px solid #f2b630',
        font: '600 15px/1.35 sans-serif', textAlign: 'center', whiteSpace: 'pre-line',
        pointerEvents: 'none', transition: 'opacity 0.4s', opacity: '0',
      });
      document.body.appendChild(toastBox);
    }
    // Inside the game's 9:16 view, which the page letterboxes in the window, wrapped to its width.
    const viewW = Math.min(innerWidth, innerHeight * 9 / 16);
    const viewH = Math.min(innerHeight, innerWidth * 16 / 9);
    toastBox.style.maxWidth = Math.floor(viewW * 0.9) + 'px';
    toastBox.style.bottom = Math.floor((innerHeight - viewH) / 2 + viewH * 0.12) + 'px';
    toastBox.style.fontSize = Math.max(12, Math.min(15, viewW / 24)).toFixed(1) + 'px';
    toastBox.textContent = message;
    toastBox.style.opacity = '1';
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => { toastBox.style.opacity = '0'; }, 3500);
  }

  // ---- Clipboard ----
  // Resolves to whether the text is on the clipboard: the browser may refuse the copy (no
  // permission, the page not focused) well after it was asked for.
  async function copyText(text) {
    if (navigator.clipboard && navigator.clipboard.writeText) {
      try {
        await navigator.clipboard.writeText(text);
        return true;
      } catch (err) {
        log(`The text could not be copied: ${err}`);
        return false;
      }
    }
    // Older browsers: a selected text field and the copy command.
    const field = document.createElement('textarea');
    field.value = text;
    field.style.position = 'fixed';
    field.style.opacity = '0';
    document.body.appendChild(field);
    field.select();
    let copied = false;
    try {
      copied = document.execCommand('copy');
    } catch (err) {
      log(`The text could not be copied: ${err}`);
    }
    field.remove();
    return copied;
  }

  // ---- Sharing ----
  function download(file) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(file);
    link.download = file.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // Where the browser has no share sheet: the picture is downloaded, the text copied.
  async function shareWithoutSheet(file, text) {
    if (file) download(file);
    const copied = await copyText(text);
    const message = (file ? 'Picture downloaded' : '') +
      (file ? '\n' : '') + (copied ? 'The text is on the clipboard' : 'The text could not be copied');
    log(`Share: ${message.replace('\n', '; ')}`);
    toast(message);
  }

  // bytes: the PNG to attach (a Uint8Array), or null.
  function share(bytes, subject, text) {
    const file = bytes ? new File([bytes], 'sharedImage.png', {type: 'image/png'}) : null;
    if (!navigator.share) {
      shareWithoutSheet(file, text);
      return;
    }
    let data = {title: subject, text};
    if (file) {
      const withFile = {title: subject, text, files: [file]};
      if (navigator.canShare && navigator.canShare(withFile)) data = withFile;
      else log('This browser cannot share the picture: sharing the text only');
    }
    navigator.share(data).then(() => log('Shared'), (err) => {
      if (err && err.name === 'AbortError') {
        log('Sharing cancelled');
      } else {
        log(`Sharing failed: ${err}`);
        shareWithoutSheet(file, text);
      }
    });
  }

  // ---- Addresses ----
  // A new tab that cannot reach back into the game's page. Only web addresses: anything else
  // (javascript:, data:) is refused. Not opened with noopener, which makes window.open answer
  // null always, so a pop-up blocker's refusal could not be told from success: the tab's opener is
  // cut before its page loads instead, and the page's referrer policy sends no address.
  function openUrl(url) {
    let address;
    try {
      address = new URL(url, document.baseURI);
    } catch (err) {
      log(`Not an address: ${url}`);
      return false;
    }
    if (address.protocol !== 'https:' && address.protocol !== 'http:') {
      log(`Refused to open ${address.protocol} address`);
      return false;
    }
    let tab = null;
    try {
      tab = window.open(address.href, '_blank');
    } catch (err) {
      log(`The browser refused to open a tab: ${err}`);
    }
    if (!tab) {
      log(`The browser did not open ${address.href} (a pop-up blocker?)`);
      return false;
    }
    tab.opener = null;
    return true;
  }

  // ---- Reminders ----
  // Browsers only ask for permission from a gesture, and asking before the player knows the game
  // is rude: the game says when the moment has come (a run has just ended), and the request waits
  // for the player's next tap on the game itself after that.
  let wanted = false;
  let asked = false;
  let armed = false;
  let pressedSince = false;  // a finger or button went down after the game said so
  const markPress = () => { pressedSince = true; };
  function permission() {
    return typeof Notification === 'undefined' ? 'unsupported' : Notification.permission;
  }
  function askOnNextTap(event) {
    // The finger that was on the joystick when the run ended is not the player's answer to it.
    if (asked || !pressedSince) return;
    if (event.target && event.target.closest && !event.target.closest('canvas')) return;
    asked = true;
    for (const type of ['pointerup', 'touchend']) document.removeEventListener(type, askOnNextTap, true);
    for (const type of ['pointerdown', 'touchstart']) document.removeEventListener(type, markPress, true);
    if (permission() !== 'default') return;
    Notification.requestPermission().then((answer) => {
      log(`Notifications: ${answer}`);
      if (answer === 'granted') registerPeriodicCheck();
    }, (err) => log(`Notifications could not be asked for: ${err}`));
  }
  function wantNotifications() {
    if (wanted) return;
    wanted = true;
    if (permission() === 'unsupported') {
      log('This browser has no notifications: reminders are kept but not shown');
      return;
    }
    if (permission() === 'granted') registerPeriodicCheck();
  }
  // Reminders may be scheduled from an earlier visit, so this asks whether or not this visit set
  // one up.
  function askPermissionSoon() {
    if (armed || asked || permission() !== 'default') return;
    armed = true;
    for (const type of ['pointerdown', 'touchstart']) document.addEventListener(type, markPress, true);
    for (const type of ['pointerup', 'touchend']) document.addEventListener(type, askOnNextTap, true);
  }

  // An installed app may be woken now and then to show a reminder that fell due while it was closed
  // (services-sw.js); browsers without periodic background sync simply never wake it.
  function registerPeriodicCheck() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.ready.then((registration) => {
      if (!registration.periodicSync) return;
      return registration.periodicSync.register('vantorel-reminders', {minInterval: 60 * 60 * 1000});
    }).catch((err) => log(`No background reminders: ${err}`));
  }

  let nextId = 1;
  let icon;  // the reminder's icon as a data: address, which the service worker can read too
  function iconUrl(bytes) {
    if (!bytes) return undefined;
    if (!icon) {
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      icon = `data:image/png;base64,${btoa(text)}`;
    }
    return icon;
  }
  // Shows a reminder now; its identifier, or 0 when the player has not allowed notifications.
  function notify(title, text, iconBytes) {
    if (permission() !== 'granted') return 0;
    const id = nextId++;
    const options = {body: text, tag: `vantorel-${id}`, icon: iconUrl(iconBytes), data: {vantorel: id}};
    const shown = 'serviceWorker' in navigator && navigator.serviceWorker.controller
      ? navigator.serviceWorker.ready.then((r) => r.showNotification(title, options))
      : Promise.resolve().then(() => new Notification(title, options));
    shown.catch((err) => log(`The reminder could not be shown: ${err}`));
    return id;
  }
  function closeNotification(id) {
    const tag = `vantorel-${id}`;
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.getRegistration().then((r) => r && r.getNotifications({tag}))
        .then((list) => (list || []).forEach((n) => n.close()))
        .catch((err) => log(`The reminder could not be taken off: ${err}`));
    }
  }

  // ---- Full screen ----
  // Where the browser allows it (not Safari on iPhones, not a frame that forbids it). Browsers
  // take a request only from the player's gesture: one made without (at start-up, with the setting
  // on) waits for the next tap or key. Leaving it by the browser's own means (Escape, the system's
  // back) turns the game's setting off, so the switch says what the page does.
  function fullscreenAllowed() {
    return !!(document.fullscreenEnabled && document.documentElement.requestFullscreen);
  }
  let wantFullscreen = false;
  const gestures = ['touchend', 'click', 'keyup'];
  function requestAtGesture() {
    for (const type of gestures) document.removeEventListener(type, requestAtGesture, true);
    if (wantFullscreen && !document.fullscreenElement) enterFullscreen(false);
  }
  function enterFullscreen(waitIfRefused) {
    document.documentElement.requestFullscreen({navigationUI: 'hide'}).catch((err) => {
      if (!waitIfRefused) return log(`Full screen refused: ${err}`);
      for (const type of gestures) document.addEventListener(type, requestAtGesture, true);
    });
  }
  function fullscreen(on) {
    wantFullscreen = on;
    if (!fullscreenAllowed()) return;
    if (on && !document.fullscreenElement) {
      const activation = navigator.userActivation;
      if (activation && !activation.isActive) {
        for (const type of gestures) document.addEventListener(type, requestAtGesture, true);
      } else {
        enterFullscreen(true);
      }
    } else if (!on && document.fullscreenElement) {
      document.exitFullscreen().catch((err) => log(`Full screen could not be left: ${err}`));
    }
  }
  document.addEventListener('fullscreenchange', () => {
    if (document.fullscreenElement || !wantFullscreen) return;
    wantFullscreen = false;
    const game = globalThis.Module;
    if (game && game._vantorel_fullscreen_left) game._vantorel_fullscreen_left();
  });

  // Fixed: no other script of the page can put its own functions in the game's way.
  Object.defineProperty(window, 'vantorelServices', {
    value: Object.freeze({share, openUrl, copyText, toast, wantNotifications, askPermissionSoon, notify, closeNotification,
      fullscreenAllowed, fullscreen}),
    enumerable: true,
  });
})();
