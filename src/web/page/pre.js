// The page's side of the game: its saves in the browser's storage, the page
// hidden or closed, sound after the first touch. Runs before the game starts.

// Saves: the data folder (/data/blockmerge) lives on IndexedDB-backed files.
// Every committed transaction marks it changed and one write of the changed
// files follows (one IndexedDB transaction: all of them or none). A save
// counts as kept once the write that began after it has finished:
// Module.savesKept is the number of commits kept so far, Module.savesCommitted
// the number made; Module.savesRefused says why the storage cannot be used.
Module.savesCommitted = 0;
Module.savesKept = 0;
Module.savesRefused = '';
Module.bmSaves = (function () {
  var writing = false;
  var again = false;
  var lastStamp = 0;
  var failed = false;
  function refuse(why) {
    if (failed) return;
    failed = true;
    Module.savesRefused = String(why);
    console.error('Blockmerge: the browser does not keep the saves (' + Module.savesRefused +
                  '); progress made from now on will not be kept');
    if (Module.calledRun) Module.ccall('bm_web_saves_refused', null, ['string'], [Module.savesRefused]);
  }
  function write() {
    if (failed) return;
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    again = false;
    var upTo = Module.savesCommitted;
    FS.syncfs(false, function (err) {
      writing = false;
      if (err) return refuse(err && err.message ? err.message : err);
      Module.savesKept = upTo;
      if (again || Module.savesCommitted > upTo) write();
    });
  }
  return {
    // A transaction on `path` was committed.
    committed: function (path) {
      Module.savesCommitted++;
      // The write takes a file whose time differs from the one last written:
      // two commits within one millisecond must not look unchanged.
      try {
        var stamp = Math.max(Date.now(), lastStamp + 1);
        lastStamp = stamp;
        FS.utime(path, stamp, stamp);
      } catch (e) {}
      // Commits of one frame go out in one write.
      if (!writing) setTimeout(write, 0);
      else again = true;
    },
    write: write,
    refuse: refuse,
  };
})();

// The page's address gives the game its command line and environment, so a
// link (or a test) can open a round or point the login check elsewhere:
// every `arg=` is one argument, in order, every `env=NAME=VALUE` one variable.
(function () {
  var query = new URLSearchParams(location.search);
  var args = query.getAll('arg');
  if (args.length) Module.arguments = (Module.arguments || []).concat(args);
  var env = (Module.env = Module.env || {});
  query.getAll('env').forEach(function (pair) {
    var eq = pair.indexOf('=');
    if (eq > 0) env[pair.slice(0, eq)] = pair.slice(eq + 1);
  });
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // What a desktop takes from its environment (the login check's settings, ...).
  var env = Module.env || {};
  Object.keys(env).forEach(function (name) { ENV[name] = String(env[name]); });
  ENV.XDG_DATA_HOME = '/data';
  FS.mkdir('/data');
  // A page may have no IndexedDB at all, or one it may not touch (a sandboxed
  // frame): the game then plays on files in memory, as on a read-only disk.
  var idb = null;
  try {
    idb = typeof indexedDB !== 'undefined' ? indexedDB : null;
  } catch (e) {
    Module.bmSaves.refuse(e);
    return;
  }
  if (!idb) {
    Module.bmSaves.refuse('this browser has no IndexedDB');
    return;
  }
  try {
    FS.mount(IDBFS, {}, '/data');
  } catch (e) {
    Module.bmSaves.refuse(e);
    return;
  }
  // One game keeps the saves, as one data folder has one running game on a
  // desktop: a second tab of the site would write its stale record over what
  // the first has won since. It reads them and plays on without keeping any,
  // and says so. The lock is waited for a moment, since a reloaded page's
  // predecessor may still be letting it go.
  if (navigator.locks && navigator.locks.request) {
    addRunDependency('bm-one-tab');
    var settled = false;
    var waited = setTimeout(function () {
      if (settled) return;
      settled = true;
      Module.bmSaves.refuse('the game is already open in another tab or window of this site');
      removeRunDependency('bm-one-tab');
    }, Module.bmLockWaitMs || 1500);
    navigator.locks.request('blockmerge-saves', function () {
      if (settled) return;  // too late: this page already plays without keeping
      settled = true;
      clearTimeout(waited);
      removeRunDependency('bm-one-tab');
      return new Promise(function () {});  // held while the page lives
    });
  }
  // The saves are read before the game starts, so start-up reads what was kept.
  addRunDependency('bm-saves');
  FS.syncfs(true, function (err) {
    if (err) Module.bmSaves.refuse(err && err.message ? err.message : err);
    removeRunDependency('bm-saves');
  });
});

(function () {
  // The page hidden (another tab, the phone locked) or closed: the round
  // pauses and what is not yet kept is written now.
  function hidden() {
    if (Module.calledRun) Module.ccall('bm_web_page_hidden', null, [], []);
    Module.bmSaves.write();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hidden();
  });
  window.addEventListener('pagehide', hidden);

  // Browsers hold sound back until the player touches the page.
  function resumeSound() {
    var sdl = Module['SDL2'];
    if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') sdl.audioContext.resume();
  }
  ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeSound, true);
  });
})();
