// Runs inside the generated module, before the program starts. The data folder lives in the
// browser's IndexedDB: it is read in before main() runs, and every file the game writes is handed
// to IndexedDB in a committed transaction before the write returns, that is before the game
// reports it; the browser finishes such a transaction even when the page reloads or closes at
// once. Without IndexedDB the folder lives in memory and the game runs without saves.
(function () {
  var MOUNT = '/persistent';
  var mounted = false;
  var stored = {};  // path -> signature of what IndexedDB holds

  // What a path holds, in a form that changes whenever the content does: two writes within one
  // millisecond share a modification time.
  function signature(entry) {
    if (!entry.contents) return 'folder';
    var h = 2166136261;
    for (var i = 0; i < entry.contents.length; i++) h = Math.imul(h ^ entry.contents[i], 16777619);
    return entry.timestamp.getTime() + ':' + entry.contents.length + ':' + (h >>> 0);
  }
  function localEntries() {
    var paths = null;
    IDBFS.getLocalSet(FS.lookupPath(MOUNT).node.mount, function (e, set) {
      paths = e ? null : Object.keys(set.entries);
    });
    if (!paths) return null;
    var entries = {};
    paths.forEach(function (path) {
      IDBFS.loadLocalEntry(path, function (e, entry) {
        if (!e) entries[path] = entry;
      });
    });
    return entries;
  }

  function fail(what) {
    if (Module['onAbort']) Module['onAbort'](what);
  }

  Module['preRun'] = [].concat(Module['preRun'] || []);
  // The content an earlier visit made (page.js reads it while the game downloads).
  Module['preRun'].push(function () {
    var content = Module['vantorelContent'];
    if (!content) return;
    addRunDependency('vantorel-content');
    content.ready.then(function () {
      removeRunDependency('vantorel-content');
    });
  });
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
        var local = localEntries() || {};
        Object.keys(local).forEach(function (path) {
          stored[path] = signature(local[path]);
        });
        ready();
      });
    }, function () {
      // The page reports the storage that never answered.
    });
  });

  // Stores every file of the data folder that changed since it was last stored, and forgets the
  // removed ones, in one IndexedDB transaction committed at once; a file whose write failed stays
  // changed, so the next call (another save, the page being hidden) tries it again. Returns a
  // promise of whether it was stored.
  Module['vantorelPersist'] = function () {
    if (!mounted) return Promise.resolve(false);
    var local = localEntries();
    var db = IDBFS.dbs[MOUNT];
    if (!local || !db) return Promise.resolve(false);
    var sigs = {};
    var changed = Object.keys(local).filter(function (path) {
      sigs[path] = signature(local[path]);
      return stored[path] !== sigs[path];
    });
    var removed = Object.keys(stored).filter(function (path) {
      return !(path in local);
    });
    if (changed.length === 0 && removed.length === 0) return Promise.resolve(true);
    return new Promise(function (resolve) {
      var done = function (ok, why) {
        if (!ok) console.warn('Saved data could not be stored: ' + why);
        resolve(ok);
      };
      try {
        var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite', {durability: 'strict'});
        var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
        changed.sort().forEach(function (path) {
          // A copy: the game may write the file again before this transaction is done.
          var entry = local[path];
          if (entry.contents) entry = {timestamp: entry.timestamp, mode: entry.mode, contents: entry.contents.slice()};
          store.put(entry, path);
        });
        removed.forEach(function (path) {
          store.delete(path);
        });
        transaction.oncomplete = function () {
          changed.forEach(function (path) {
            stored[path] = sigs[path];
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
})();
