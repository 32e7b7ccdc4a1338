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

// Typing a name. A phone shows its keyboard only for a focused field of the
// page, focused while the finger is on the screen: a hidden field stands in for
// the game's while the game's takes typing, and a press on the game's field
// focuses it. What is typed there goes to the game, and only there: it keeps
// one character, so a deletion shows even when nothing else is left to delete.
Module.bmText = (function () {
  var kKeep = ' ';
  var field = null;
  var wanted = false;
  function send(name, types, args) {
    if (Module.calledRun) Module.ccall(name, null, types, args);
  }
  function take() {
    var value = field.value;
    if (value.length < kKeep.length) send('bm_web_text_key', ['number'], [0]);
    else if (value !== kKeep) send('bm_web_text_typed', ['string'], [value.indexOf(kKeep) === 0 ? value.slice(kKeep.length) : value]);
    field.value = kKeep;
    field.setSelectionRange(kKeep.length, kKeep.length);
  }
  function make() {
    field = document.createElement('input');
    field.id = 'text-entry';
    field.type = 'text';
    field.autocomplete = 'off';
    field.autocapitalize = 'off';
    field.spellcheck = false;
    field.enterKeyHint = 'go';
    field.setAttribute('aria-label', 'name');
    // Unseen, and at 16 px so a phone does not zoom in to it.
    field.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;' +
                          'font-size:16px;pointer-events:none';
    field.value = kKeep;
    field.addEventListener('input', function (e) {
      if (!e.isComposing) take();
    });
    field.addEventListener('compositionend', take);
    ['keydown', 'keypress', 'keyup'].forEach(function (type) {
      field.addEventListener(type, function (e) {
        if (e.key === 'Escape') return;  // the game's back key
        e.stopPropagation();  // typed keys reach the game through take() alone
        if (type === 'keydown' && e.key === 'Enter') {
          e.preventDefault();
          send('bm_web_text_key', ['number'], [1]);
        }
      });
    });
    document.body.appendChild(field);
  }
  function focus() {
    if (!field) make();
    field.blur();  // focused again, so a phone brings its keyboard back up
    field.focus({ preventScroll: true });
    field.setSelectionRange(kKeep.length, kKeep.length);
  }
  window.addEventListener('touchend', function (e) {
    if (!wanted || !Module.calledRun || !e.changedTouches.length) return;
    var canvas = Module.canvas;
    var box = canvas.getBoundingClientRect();
    var touch = e.changedTouches[0];
    if (Module.ccall('bm_web_text_field_at', 'number', ['number', 'number'],
                     [touch.clientX - box.left, touch.clientY - box.top])) focus();
  }, true);
  return {
    // The game's field begins (1) or ends (0) taking typing.
    want: function (on) {
      wanted = !!on;
      if (wanted) {
        focus();  // a desktop's keyboard types at once
      } else if (field && document.activeElement === field) {
        field.blur();
        if (Module.canvas) Module.canvas.focus();
      }
    },
  };
})();
