// The service worker's reader of reminders.txt against the sample lines the game's own reader is
// tested with (tests/data/reminders_samples.txt): the same lines read, the same ones skipped. Runs
// the worker's script as the worker does, in a context of its own, without a browser.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {test} from 'node:test';
import vm from 'node:vm';

const here = new URL('.', import.meta.url);
const source = readFileSync(new URL('../../app/web/services-sw.js', here), 'utf8');
const worker = {self: {addEventListener() {}}};
vm.runInNewContext(source, worker, {filename: 'services-sw.js'});
const {parseReminderLine} = worker;

const samples = readFileSync(new URL('../data/reminders_samples.txt', here), 'utf8')
  .split('\n')
  .filter((row) => row !== '' && !row.startsWith('#'))
  .map((row) => {
    const tab = row.indexOf('\t');
    const why = tab < 0 ? row : row.slice(0, tab);
    return {why, ok: why.startsWith('ok'), line: tab < 0 ? '' : row.slice(tab + 1)};
  });

// The game's writing of a text field, to see that a read text goes back as it came.
const escapeField = (s) => s.replace(/[\\\t\n\r]/g, (c) => ({'\\': '\\\\', '\t': '\\t', '\n': '\\n', '\r': '\\r'})[c]);

test('the samples hold good and damaged lines', () => {
  assert.ok(samples.filter((s) => s.ok).length >= 5);
  assert.ok(samples.filter((s) => !s.ok).length >= 15);
});

test('every sample line is read as the samples say', () => {
  for (const {why, ok, line} of samples) {
    const reminder = parseReminderLine(line);
    if (!ok) {
      assert.equal(reminder, null, why);
      continue;
    }
    assert.ok(reminder, why);
    const f = line.split('\t');
    assert.equal(String(reminder.id), f[0], why);
    assert.equal(String(reminder.fireTime), f[2], why);
    assert.equal(String(reminder.repeatInterval), f[3], why);
    assert.deepEqual([reminder.channel, reminder.title, reminder.text].map(escapeField), [f[1], f[4], f[5]], why);
    assert.deepEqual([reminder.largeIcon, reminder.smallIcon], [f[6], f[7]], why);
  }
});
