// The service worker's part of the reminders (imported by sw.js). Where the browser offers
// periodic background sync to an installed app, it wakes the worker now and then; if no page of
// the game is open, a reminder that has fallen due is shown from here, and its next time is written
// back into the game's data folder so the game does not show it again at its next start.
'use strict';

const REMINDERS = '/persistent/reminders.txt';
const ICON = '/persistent/icons/icon_1.png';
const HEADER = 'vantorel-reminders 1';

// The game's data folder as the page keeps it in IndexedDB (emscripten's IDBFS): one transaction
// of `work`, which may only make requests of the store (awaiting anything else would end it).
function dataStore(mode, work) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('/persistent');
    open.onerror = () => reject(open.error);
    open.onupgradeneeded = () => {
      open.transaction.abort();
      reject(new Error('the game has stored nothing yet'));
    };
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction('FILE_DATA', mode);
      let result;
      Promise.resolve(work(tx.objectStore('FILE_DATA'))).then((r) => { result = r; }, reject);
      tx.oncomplete = () => {
        db.close();
        resolve(result);
      };
      tx.onerror = () => reject(tx.error);
    };
  });
}
const request = (r) => new Promise((resolve, reject) => {
  r.onsuccess = () => resolve(r.result);
  r.onerror = () => reject(r.error);
});

// One line of the reminders file, read by the game's own rules: eight tab-separated fields (id,
// channel, fire time, repeat interval, title, text, large icon, small icon); numbers in decimal
// digits only, none beyond 2^53 - 1 (the id within 1 to 2^31 - 1); backslash escapes \\ \t \n \r
// and no others; icons named with letters, digits, '_' and '-'. A line that breaks any rule gives
// null and is skipped, as the game skips it. tests/data/reminders_samples.txt holds both readers
// to the same rules.
function parseReminderLine(line) {
  const f = line.split('\t');
  if (f.length !== 8) return null;
  const number = (s) => (/^[0-9]+$/.test(s) && Number(s) <= Number.MAX_SAFE_INTEGER ? Number(s) : null);
  const text = (s) => {
    let out = '';
    for (let i = 0; i < s.length; i++) {
      if (s[i] !== '\\') {
        out += s[i];
        continue;
      }
      const c = {'\\': '\\', t: '\t', n: '\n', r: '\r'}[s[++i]];
      if (c === undefined) return null;
      out += c;
    }
    return out;
  };
  const icon = (s) => (/^[A-Za-z0-9_-]{0,64}$/.test(s) ? s : null);
  const r = {
    id: number(f[0]), channel: text(f[1]), fireTime: number(f[2]), repeatInterval: number(f[3]),
    title: text(f[4]), text: text(f[5]), largeIcon: icon(f[6]), smallIcon: icon(f[7]),
  };
  if (Object.values(r).includes(null) || r.id < 1 || r.id > 0x7fffffff) return null;
  return r;
}

function dataUrl(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return `data:image/png;base64,${btoa(text)}`;
}

async function showDueReminders() {
  const windows = await self.clients.matchAll({type: 'window'});
  if (windows.length > 0) return;  // an open game shows its own
  const now = Math.floor(Date.now() / 1000);
  const [entry, iconEntry] = await dataStore('readonly', (store) =>
    Promise.all([request(store.get(REMINDERS)), request(store.get(ICON))]));
  if (!entry || !entry.contents) return;
  const lines = new TextDecoder().decode(entry.contents).split('\n');
  if (lines[0] !== HEADER) return;
  const icon = iconEntry && iconEntry.contents ? dataUrl(new Uint8Array(iconEntry.contents)) : undefined;
  let changed = false;
  const kept = [HEADER];
  for (const line of lines.slice(1)) {
    const reminder = parseReminderLine(line);
    if (!reminder) continue;
    const f = line.split('\t');
    let fire = reminder.fireTime;
    const repeat = reminder.repeatInterval;
    if (fire <= now) {
      changed = true;
      await self.registration.showNotification(reminder.title,
        {body: reminder.text, icon, tag: `vantorel-bg-${reminder.id}`});
      if (repeat <= 0) continue;
      fire += (Math.floor((now - fire) / repeat) + 1) * repeat;
      f[2] = String(fire);
    }
    kept.push(f.join('\t'));
  }
  if (!changed) return;
  // The next times go back into the game's file, so its next start does not show them again.
  entry.contents = new TextEncoder().encode(kept.join('\n') + '\n');
  entry.timestamp = new Date();
  await dataStore('readwrite', (store) => request(store.put(entry, REMINDERS)));
}

self.addEventListener('periodicsync', (event) => {
  if (event.tag !== 'vantorel-reminders') return;
  event.waitUntil(showDueReminders().catch((err) => console.log(`[vantorel] background reminders: ${err}`)));
});

// A tap on a reminder brings the game up.
self.addEventListener('notificationclick', (event) => {
  event.notification.close();
  event.waitUntil(self.clients.matchAll({type: 'window'}).then((windows) =>
    windows.length ? windows[0].focus() : self.clients.openWindow('./')));
});
