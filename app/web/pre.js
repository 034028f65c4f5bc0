// Runs inside the generated module, before the program starts. The data folder lives in the
// browser's IndexedDB: it is read in before main() runs, and every file the game writes is handed
// to IndexedDB in a committed transaction before the write returns, that is before the game
// reports it; the browser finishes such a transaction even when the page reloads or closes at
// once. The game hears whether each store worked (a save counts once it is stored), and the page
// shows a lasting note while stores fail. Without IndexedDB the folder lives in memory and the
// game runs without saves.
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
        if (IDBFS.dbs[MOUNT]) watch(IDBFS.dbs[MOUNT]);
        ready();
      });
    }, function () {
      // The page reports the storage that never answered.
    });
  });

  // What the page hears of each store (page.js): null when everything is stored, else the reason
  // the data is not.
  function tell(problem) {
    if (Module['vantorelStoreProblem']) Module['vantorelStoreProblem'](problem);
  }
  // The game's writes are numbered; a store takes every write made before it starts, and its
  // answer goes back to the game with that number (SaveSystem waits for it).
  var lastWrite = 0;
  function answerGame(upTo, problem) {
    if (upTo > 0 && Module['_vantorel_kept']) {
      Module['ccall']('vantorel_kept', null, ['number', 'string'], [upTo, problem || '']);
    }
  }
  function reasonOf(error) {
    if (!error) return 'the browser gave no reason';
    if (error.name === 'QuotaExceededError') return "this site's storage is full";
    return String(error.message || error.name || error);
  }

  // The browser closes the connection when the site's data is cleared while the game runs; a new
  // one (to a new, empty database) is opened, and everything is stored again in it. The browser
  // refuses a new connection while it is still deleting: it is asked again a few times.
  function openDatabase() {
    return new Promise(function (resolve) {
      var request;
      try {
        request = IDBFS.indexedDB().open(MOUNT, IDBFS.DB_VERSION);
      } catch (e) {
        return resolve(null);
      }
      request.onupgradeneeded = function () {
        var db = request.result;
        var store = db.objectStoreNames.contains(IDBFS.DB_STORE_NAME)
          ? request.transaction.objectStore(IDBFS.DB_STORE_NAME)
          : db.createObjectStore(IDBFS.DB_STORE_NAME);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
      };
      request.onsuccess = function () {
        resolve(request.result);
      };
      request.onerror = function (event) {
        event.preventDefault();
        resolve(null);
      };
    });
  }
  var reopening = null;
  function reopen() {
    if (reopening) return reopening;
    delete IDBFS.dbs[MOUNT];
    var tries = 0;
    var attempt = function () {
      return openDatabase().then(function (db) {
        if (db || ++tries >= 6) return db;
        return new Promise(function (resolve) {
          setTimeout(resolve, 200 * tries);
        }).then(attempt);
      });
    };
    reopening = attempt().then(function (db) {
      reopening = null;
      if (!db) {
        console.warn('Saved data could not be opened again');
        return false;
      }
      IDBFS.dbs[MOUNT] = db;
      watch(db);
      stored = {};
      return true;
    });
    return reopening;
  }
  function watch(db) {
    db.onclose = function () {
      if (IDBFS.dbs[MOUNT] !== db) return;
      console.warn('Saved data: the browser closed the database; opening it again');
      reopen().then(function (open) {
        if (open) Module['vantorelPersist']();
      });
    };
    // Another page wants to upgrade or delete it: let it, and reopen at the next store.
    db.onversionchange = function () {
      db.close();
      if (IDBFS.dbs[MOUNT] === db) delete IDBFS.dbs[MOUNT];
    };
  }

  // One IndexedDB transaction with every file of the data folder that changed since it was last
  // stored, and the removed ones forgotten, committed at once. Resolves to null when stored, else
  // to the error.
  function storeChanged(db) {
    var local = localEntries();
    if (!local) return Promise.resolve(new Error('the data folder cannot be read'));
    var sigs = {};
    var changed = Object.keys(local).filter(function (path) {
      sigs[path] = signature(local[path]);
      return stored[path] !== sigs[path];
    });
    var removed = Object.keys(stored).filter(function (path) {
      return !(path in local);
    });
    if (changed.length === 0 && removed.length === 0) return Promise.resolve(null);
    return new Promise(function (resolve) {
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
          resolve(null);
        };
        transaction.onabort = function () {
          resolve(transaction.error || new Error('the store was cut off'));
        };
        // Hand it to the browser now rather than when this task ends.
        if (transaction.commit) transaction.commit();
      } catch (e) {
        resolve(e);
      }
    });
  }

  // Stores what changed; a file whose store failed stays changed, so the next call (another save,
  // the page being hidden, the page's retry) tries it again. A full store first makes room by
  // dropping the content store (pictures and sounds that can be made again), and a closed
  // connection is opened again; each is tried once more at once. Returns a promise of whether
  // everything is stored. Once `vantorelStoresOff` is set (another page plays) nothing is stored.
  var failing = null;
  var ROOM_COUNTED_MS = 1000;
  Module['vantorelPersist'] = function (write) {
    if (write > lastWrite) lastWrite = write;
    var upTo = lastWrite;
    if (Module['vantorelSavesOff']) {
      // Told once at the start: the folder lives in memory for this visit.
      answerGame(upTo, '');
      return Promise.resolve(true);
    }
    if (Module['vantorelStoresOff']) {
      answerGame(upTo, Module['vantorelStoresOff']);
      return Promise.resolve(false);
    }
    if (!mounted) return Promise.resolve(false);
    var attempt = function (again) {
      var db = IDBFS.dbs[MOUNT];
      var opened = db ? Promise.resolve(true) : reopen();
      return opened.then(function (open) {
        return open ? storeChanged(IDBFS.dbs[MOUNT]) : new Error('the database cannot be opened');
      }).then(function (error) {
        if (!error || !again) return error;
        if (error.name === 'QuotaExceededError') {
          var content = Module['vantorelContent'];
          if (!content || content.dropped()) return error;
          // The browser counts the freed room a little after the deletion.
          return content.drop().then(function () {
            return new Promise(function (resolve) {
              setTimeout(resolve, ROOM_COUNTED_MS);
            });
          }).then(function () {
            return attempt(false);
          });
        }
        if (error.name === 'InvalidStateError' || !IDBFS.dbs[MOUNT]) {
          return reopen().then(function () {
            return attempt(false);
          });
        }
        return error;
      });
    };
    return attempt(true).then(function (error) {
      if (Module['vantorelStoresOff']) return false;
      var problem = error ? reasonOf(error) : null;
      if (problem) console.warn('Saved data could not be stored: ' + problem);
      else if (failing) console.log('Saved data is stored again');
      failing = problem;
      tell(problem);
      answerGame(upTo, problem);
      return !problem;
    });
  };

  // For the page: the data folder holds the player's progress (the save file).
  Module['vantorelHasProgress'] = function () {
    var local = mounted && localEntries();
    return !!local && Object.keys(local).some(function (path) {
      return /\/thescores\.fun$/.test(path);
    });
  };
})();
