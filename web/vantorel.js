// The page's behaviour: Compute runs the module's action (reading, solving and writing the
// numbers all happen in the C++ core), a fault shows a modal message as the window does, and
// the results are announced. The module comes from vantorel.wasm beside the page, or, in the
// single-file form, from vantorelModuleBase64 written before this script.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const button = $('btnComputeL1');
  const boxes = { m1: $('txtM1'), m2: $('txtM2'), sma: $('txtSMA') };
  const l1 = $('txtL1');
  const velocity = $('txtVelocity');
  const status = $('results');
  const dialog = $('fault');
  const state = $('state');

  // The visitor's language by the window's rule: the first of the browser's languages that
  // has a translation; English, or a tag that names no language known to the browser (the
  // window's C locale), before it keeps English. A translation named by its language alone
  // (de) serves every region of it; one named with a region (pt_BR, zh_CN) serves the tags
  // that mean the same language, script and region once completed with their likely subtags,
  // as Qt's locales are: pt and zh-Hans do, pt-PT and zh-TW do not.
  function chooseLanguage(preferred, names) {
    for (const tag of preferred) {
      let locale;
      try {
        locale = new Intl.Locale(tag).maximize();
      } catch {
        break;
      }
      if (locale.language === 'en' || !locale.region) break;
      for (const name of names) {
        const [language, region] = name.split('_');
        if (language !== locale.language) continue;
        if (!region) return name;
        const wanted = new Intl.Locale(`${language}-${region}`).maximize();
        if (wanted.script === locale.script && wanted.region === locale.region) return name;
      }
    }
    return 'en';
  }

  // The page's own words in that language (written into the page from the module's
  // catalogues); the module writes the rest once it is loaded.
  const catalogues = JSON.parse($('texts').textContent);
  const language = chooseLanguage(navigator.languages || [navigator.language], Object.keys(catalogues));
  const texts = catalogues[language];
  // The page is served with the English words: only those that differ are written, so that an
  // English visitor's page is not laid out again.
  const write = (element, text) => {
    if (element.textContent !== text) element.textContent = text;
  };
  document.documentElement.lang = texts.lang;
  for (const [id, text] of Object.entries(texts.descriptions)) {
    if ($(id).title !== text) $(id).title = text;
    write($(`${id}-description`), text);
  }
  write($('fault-ok'), texts.ok);
  write($('about-text'), texts.about);
  write($('about-notices'), texts.notices);
  write($('about-source'), texts.source);
  // The single file's notices and source offer, named as their links are.
  $('notices')?.setAttribute('aria-label', texts.notices);
  $('source')?.setAttribute('aria-label', texts.source);

  // The release this script belongs to (the packer writes it into every file of the page). A
  // page whose files come from two releases (one published while the page loaded) loads again,
  // once: its own files then all come from the newer one.
  const release = '@RELEASE@';

  async function moduleBytes() {
    if (typeof vantorelModuleBase64 === 'string') {
      const text = atob(vantorelModuleBase64);
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
      return bytes;
    }
    const response = await fetch(`vantorel.wasm?v=${release}`);
    if (!response.ok) throw new Error(`vantorel.wasm: ${response.status}`);
    return new Uint8Array(await response.arrayBuffer());
  }

  // The release each file of the page says it belongs to.
  function releases(module) {
    const section = WebAssembly.Module.customSections(module, 'vantorel.release')[0];
    const meta = document.querySelector('meta[name="vantorel-release"]');
    return {
      page: meta ? meta.content : '',
      style: getComputedStyle(document.documentElement)
        .getPropertyValue('--vantorel-release')
        .replace(/["'\s]/g, ''),
      wasi: vantorelWasi.release,
      script: release,
      module: section ? new TextDecoder().decode(section) : '',
    };
  }

  // Where it still differs (a deploy half done, or an HTTP cache holding the files of one
  // release under the addresses of another), the worker, if one controls the page, serves the
  // next load of it from its cache: the last release it holds whole.
  const reloading = new Error('loading again');
  async function checkRelease(module) {
    const found = releases(module);
    window.vantorelReleases = found;
    if (Object.values(found).every((id) => id === release)) {
      // Served from the cache after a mix: the host's newer worker looked for now, from a page
      // that stays (a browser may otherwise wait a while, and a reload cuts the look short).
      if (sessionStorage.getItem('vantorel-cached') === location.href) {
        // (Kept for tests, which wait for it before they leave the page.)
        window.vantorelUpdating = navigator.serviceWorker
          .getRegistration()
          .then((registration) => registration?.update())
          .catch(() => {});
      }
      sessionStorage.removeItem('vantorel-mixed');
      sessionStorage.removeItem('vantorel-cached');
      return;
    }
    await loadAgain(new Error(`files of different releases: ${JSON.stringify(found)}`));
  }

  // Loads the page again, once from the network and then from the worker's cache, where its
  // files differ or its module cannot be had (a deploy half done); ERROR where neither helps.
  async function loadAgain(error) {
    const mark = (key) => sessionStorage.getItem(key) === location.href;
    const worker = navigator.serviceWorker?.controller;
    if (!mark('vantorel-mixed')) {
      sessionStorage.setItem('vantorel-mixed', location.href);
    } else if (worker && !mark('vantorel-cached')) {
      sessionStorage.setItem('vantorel-cached', location.href);
      const channel = new MessageChannel();
      const told = new Promise((done) => {
        channel.port1.onmessage = done;
      });
      worker.postMessage('vantorel-cached-page', [channel.port2]);
      await Promise.race([told, new Promise((done) => setTimeout(done, 1000))]);
    } else {
      throw error;
    }
    location.reload();
    throw reloading;
  }

  async function load() {
    let module;
    try {
      module = await WebAssembly.compile(await moduleBytes());
    } catch (error) {
      // The single file holds its module: nothing to load again.
      if (typeof vantorelModuleBase64 === 'string') throw error;
      await loadAgain(error);
    }
    await checkRelease(module);
    let memory = null;
    const instance = await WebAssembly.instantiate(module, vantorelWasi(module, () => memory));
    const calls = instance.exports;
    memory = calls.memory;
    calls._initialize();
    const encoder = new TextEncoder();
    const decoder = new TextDecoder();
    // The language, once: every later text comes in it.
    const language8 = encoder.encode(language === 'en' ? '' : language);
    new Uint8Array(memory.buffer, calls.vantorel_input(4, language8.length), language8.length).set(language8);
    calls.vantorel_language();
    let room = 0;
    let at = 0;
    let bytes = null;
    // Writes TEXT at FROM as UTF-8, answering its length. Numbers are ASCII, which a loop
    // writes in a tenth of the time of a call to the encoder.
    const put = (text, from) => {
      for (let i = 0; i < text.length; i++) {
        const code = text.charCodeAt(i);
        if (code > 0x7f) return encoder.encodeInto(text, bytes.subarray(from)).written;
        bytes[from + i] = code;
      }
      return text.length;
    };
    // The inputs one after another in slot 0 of the module, whose room is asked for again only
    // when the texts outgrow it (UTF-8 takes at most three bytes for a UTF-16 unit), and its
    // view made again only when the memory has grown; the answer, the outcome's fields, back.
    return function compute(m1, m2, sma, separator) {
      const need = 3 * (m1.length + m2.length + sma.length + separator.length);
      if (need > room) {
        room = Math.max(need, 1024);
        at = calls.vantorel_input(0, room);
        bytes = null;
      }
      if (bytes === null || bytes.buffer !== memory.buffer) bytes = new Uint8Array(memory.buffer, at, room);
      const a = put(m1, 0);
      const b = put(m2, a);
      const c = put(sma, a + b);
      const d = put(separator, a + b + c);
      const answer = calls.vantorel_compute(a, b, c, d);
      const length = calls.vantorel_output_length();
      // The outcome's fields, each ended by a NUL, as the module's ToJson names and orders them.
      const f = decoder.decode(new Uint8Array(memory.buffer, answer, length)).split('\0');
      const read = [];
      for (let i = 7; i + 1 < f.length; i += 2) read.push([f[i], f[i + 1]]);
      return { step: f[0], l1: f[1], velocity: f[2], fault: f[3], tooLarge: f[4], read, reading: f[5], announcement: f[6] };
    };
  }

  // The decimal separator of the browser's language, as the window takes the system locale's:
  // found once (a number format takes longer to make than a Compute), and again when the
  // browser's language changes.
  function findSeparator() {
    const parts = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
    const decimal = parts.find((part) => part.type === 'decimal');
    return decimal ? decimal.value : '.';
  }
  let separator = findSeparator();
  window.addEventListener('languagechange', () => {
    separator = findSeparator();
  });

  // The results change in boxes without the focus, which a screen reader does not voice: the
  // status region says them. Emptied first, so that the same results are said again, and said
  // once for a run of presses; a fault withdraws them at once, as the window's announcement
  // goes (message ''). Only what changes is written: a press is mostly this.
  let saying = 0;
  let said = '';
  const speak = () => {
    saying = 0;
    status.textContent = said;
  };
  function announce(message) {
    if (status.firstChild !== null) status.textContent = '';
    said = message;
    if (!message) {
      clearTimeout(saying);
      saying = 0;
    } else if (saying === 0) {
      saying = setTimeout(speak, 50);
    }
  }
  const show = (box, text) => {
    if (box.value !== text) box.value = text;
  };

  // The fault message, modal: the fault's name, then how each box was read (or which text is
  // too large). It closes with OK or Escape, and the focus goes back to Compute.
  function showFault(outcome) {
    $('fault-message').textContent = outcome.fault;
    $('fault-reading').textContent = outcome.reading;
    return new Promise((resolve) => {
      dialog.addEventListener(
        'close',
        () => {
          button.focus();
          resolve();
        },
        { once: true },
      );
      dialog.showModal();
      $('fault-ok').focus();
    });
  }

  // With one control in the message, Tab and Shift+Tab stay on it.
  dialog.addEventListener('keydown', (event) => {
    if (event.key === 'Tab') {
      event.preventDefault();
      $('fault-ok').focus();
    }
  });
  $('fault-ok').addEventListener('click', () => dialog.close());

  // Until the module is ready Compute cannot compute: the button says so (aria-disabled, and
  // the line below the calculator), and a press made meanwhile is kept, once, for the moment it
  // is. If it cannot load, the line says what to do, in the visitor's language.
  let compute = null;
  let failed = false;
  let pressed = false;
  let busy = false;
  const say = (text) => {
    state.textContent = text;
  };
  // A quick load shows nothing: the line appears only if it lasts or a press waits on it.
  const slow = setTimeout(() => say(texts.loading), 1000);

  function press() {
    if (compute === null) {
      if (failed) {
        say('');
        setTimeout(() => say(texts.failed), 50); // said again, as a press expects an answer
      } else {
        pressed = true;
        say(texts.loading);
      }
      return;
    }
    if (busy) return;
    // All on the press's own turn: the boxes read, the action, the boxes and the announcement
    // written together.
    const outcome = compute(boxes.m1.value, boxes.m2.value, boxes.sma.value, separator);
    if (outcome.step === 'done') {
      show(l1, outcome.l1);
      show(velocity, outcome.velocity);
      announce(outcome.announcement);
      return;
    }
    announce('');
    // A fault in the velocity step: the distance just computed stands, the velocity goes.
    // Any other: the results stand while the message is up, and go once it is dismissed.
    if (outcome.step === 'velocity') {
      l1.value = outcome.l1;
      velocity.value = '';
    }
    busy = true;
    showFault(outcome).then(() => {
      busy = false;
      l1.value = outcome.l1;
      velocity.value = outcome.velocity;
    });
  }

  button.addEventListener('click', press);
  // Enter on the button presses it, as Space does; held down, it presses once.
  button.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && event.repeat) event.preventDefault();
  });

  // A touch keyboard labels Enter "Done" (enterkeyhint): in a box reached by touch it closes the
  // keyboard, which then no longer hides the results. From a real keyboard Enter does nothing.
  let touched = false;
  document.addEventListener(
    'pointerdown',
    (event) => {
      touched = event.pointerType === 'touch' || event.pointerType === 'pen';
    },
    true,
  );
  for (const box of document.querySelectorAll('#form1 > input')) {
    box.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' && touched) box.blur();
    });
  }

  load().then(
    (action) => {
      compute = action;
      clearTimeout(slow);
      say('');
      button.removeAttribute('aria-disabled');
      // The action without the page, for tests and measurements.
      window.vantorelCompute = action;
      performance.mark('vantorel-ready');
      document.documentElement.dataset.ready = 'true';
      if (pressed) press();
    },
    (error) => {
      if (error === reloading) return;
      failed = true;
      clearTimeout(slow);
      say(texts.failed);
      document.documentElement.dataset.ready = 'failed';
      console.error(error);
    },
  );

  button.focus();
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch((error) => console.error(error));
  }
})();
