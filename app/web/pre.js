// Runs inside the generated module, before the program starts. The data folder lives in the
// browser's IndexedDB: it is read in before main() runs, and every file the game writes goes
// straight through to it (the game holds its frames until the browser has it, see main.cpp).
// Without IndexedDB the folder lives in memory and the game runs without saves.
(function () {
  var MOUNT = '/persistent';
  // A write that is not stored within this time lets the game go on; it stays due, and is tried
  // again with the next write and when the page is hidden.
  var HOLD_MS = 2000;
  var mounted = false;
  var stored = {};  // path -> modification time (ms) of what IndexedDB holds
  var writing = 0;  // writes in flight
  var holdUntil = 0;

  function fail(what) {
    if (Module['onAbort']) Module['onAbort'](what);
  }

  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    FS.mkdir(MOUNT);
    addRunDependency('vantorel-saves');
    var answered = false;
    function ready() {
      answered = true;
      removeRunDependency('vantorel-saves');
    }
    Promise.resolve(Module['vantorelStorage'] || 'ok').then(function (kind) {
      if (kind !== 'ok') {
        Module['vantorelSavesOff'] = true;
        console.warn('No IndexedDB: the game runs without saves');
        return ready();
      }
      FS.mount(IDBFS, {}, MOUNT);
      mounted = true;
      setTimeout(function () {
        if (!answered) fail('saved data did not answer');
      }, 4000);
      FS.syncfs(true, function (err) {
        if (err) {
          fail('saved data could not be read: ' + err);
          return;
        }
        IDBFS.getLocalSet(FS.lookupPath(MOUNT).node.mount, function (e, local) {
          if (!e) {
            Object.keys(local.entries).forEach(function (path) {
              stored[path] = local.entries[path].timestamp.getTime();
            });
          }
        });
        ready();
      });
    }, function () {
      // The page reports the storage that never answered.
    });
  });

  // Stores every file of the data folder that changed since it was last stored, and forgets the
  // removed ones, in one IndexedDB transaction started at once. Returns a promise of whether it
  // was stored.
  Module['vantorelPersist'] = function () {
    if (!mounted) return Promise.resolve(false);
    var local;
    IDBFS.getLocalSet(FS.lookupPath(MOUNT).node.mount, function (e, set) {
      local = e ? null : set.entries;
    });
    var db = IDBFS.dbs[MOUNT];
    if (!local || !db) return Promise.resolve(false);
    var changed = Object.keys(local).filter(function (path) {
      return stored[path] !== local[path].timestamp.getTime();
    });
    var removed = Object.keys(stored).filter(function (path) {
      return !(path in local);
    });
    if (changed.length === 0 && removed.length === 0) return Promise.resolve(true);
    return new Promise(function (resolve) {
      var done = function (ok, why) {
        writing--;
        if (!ok) console.warn('Saved data could not be stored: ' + why);
        resolve(ok);
      };
      writing++;
      holdUntil = Date.now() + HOLD_MS;
      var times = {};
      try {
        var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite', {durability: 'strict'});
        var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
        changed.sort().forEach(function (path) {
          IDBFS.loadLocalEntry(path, function (e, entry) {
            if (e) throw e;
            times[path] = entry.timestamp.getTime();
            store.put(entry, path);
          });
        });
        removed.forEach(function (path) {
          store.delete(path);
        });
        transaction.oncomplete = function () {
          Object.keys(times).forEach(function (path) {
            stored[path] = times[path];
          });
          removed.forEach(function (path) {
            delete stored[path];
          });
          done(true);
        };
        transaction.onabort = function () {
          done(false, transaction.error);
        };
        // Hand it to the browser now rather than when this task ends.
        if (transaction.commit) transaction.commit();
      } catch (e) {
        done(false, e);
      }
    });
  };

  // Whether a write is still on its way to IndexedDB (and not overdue).
  Module['vantorelStoring'] = function () {
    return writing > 0 && Date.now() < holdUntil;
  };
})();
