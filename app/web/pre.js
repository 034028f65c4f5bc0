// Runs inside the generated module, before the program starts. The data folder lives in the
// browser's IndexedDB: it is read in before main() runs and written out after every save.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  FS.mkdir('/persistent');
  FS.mount(IDBFS, {}, '/persistent');
  addRunDependency('vantorel-saves');
  FS.syncfs(true, function (err) {
    // Without IndexedDB (a private window, storage blocked) the game still runs; saves last until
    // the page closes.
    if (err) console.warn('Saved data could not be read: ' + err);
    removeRunDependency('vantorel-saves');
  });
});

// Writes the data folder out to IndexedDB. Writes that arrive while one is running are folded into
// a single further pass. Returns a promise that settles once everything asked so far is stored.
(function () {
  var running = false;
  var again = false;
  var waiting = [];
  function pass() {
    running = true;
    var settled = waiting;
    waiting = [];
    FS.syncfs(false, function (err) {
      running = false;
      if (err) console.warn('Saved data could not be stored: ' + err);
      settled.forEach(function (resolve) { resolve(!err); });
      if (again) {
        again = false;
        pass();
      }
    });
  }
  Module['vantorelPersist'] = function () {
    return new Promise(function (resolve) {
      waiting.push(resolve);
      if (running) again = true;
      else pass();
    });
  };
})();
