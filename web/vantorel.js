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
  document.documentElement.lang = texts.lang;
  for (const [id, text] of Object.entries(texts.descriptions)) {
    $(id).title = text;
    $(`${id}-description`).textContent = text;
  }
  $('fault-ok').textContent = texts.ok;
  $('about-text').textContent = texts.about;
  $('about-notices').textContent = texts.notices;
  $('about-source').textContent = texts.source;

  async function moduleBytes() {
    if (typeof vantorelModuleBase64 === 'string') {
      const text = atob(vantorelModuleBase64);
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
      return bytes;
    }
    const response = await fetch('vantorel.wasm');
    if (!response.ok) throw new Error(`vantorel.wasm: ${response.status}`);
    return new Uint8Array(await response.arrayBuffer());
  }

  async function load() {
    const module = await WebAssembly.compile(await moduleBytes());
    let memory = null;
    const instance = await WebAssembly.instantiate(module, vantorelWasi(module, () => memory));
    const calls = instance.exports;
    memory = calls.memory;
    calls._initialize();
    const encoder = new TextEncoder();
    const decoder = new TextDecoder();
    // The inputs as UTF-8 in the module's memory; the answer, JSON, back.
    const write = (slot, text) => {
      const bytes = encoder.encode(text);
      const at = calls.vantorel_input(slot, bytes.length);
      new Uint8Array(memory.buffer, at, bytes.length).set(bytes);
    };
    const answer = (at) =>
      JSON.parse(decoder.decode(new Uint8Array(memory.buffer, at, calls.vantorel_output_length())));
    write(4, language === 'en' ? '' : language);
    calls.vantorel_language();
    return function compute(m1, m2, sma, separator) {
      [m1, m2, sma, separator].forEach((text, slot) => write(slot, text));
      return answer(calls.vantorel_compute());
    };
  }

  // The decimal separator of the browser's language, as the window takes the system locale's.
  function separator() {
    const parts = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
    const decimal = parts.find((part) => part.type === 'decimal');
    return decimal ? decimal.value : '.';
  }

  // The results change in boxes without the focus, which a screen reader does not voice: the
  // status region says them. Emptied first, so that the same results are said again.
  function announce(message) {
    status.textContent = '';
    setTimeout(() => {
      status.textContent = message;
    }, 50);
  }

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

  const ready = load();
  let busy = false;

  async function press() {
    const compute = await ready;
    if (busy) return;
    busy = true;
    try {
      const outcome = compute(boxes.m1.value, boxes.m2.value, boxes.sma.value, separator());
      if (outcome.step === 'done') {
        l1.value = outcome.l1;
        velocity.value = outcome.velocity;
        announce(outcome.announcement);
        return;
      }
      // A fault in the velocity step: the distance just computed stands, the velocity goes.
      // Any other: the results stand while the message is up, and go once it is dismissed.
      if (outcome.step === 'velocity') {
        l1.value = outcome.l1;
        velocity.value = '';
      }
      await showFault(outcome);
      l1.value = outcome.l1;
      velocity.value = outcome.velocity;
    } finally {
      busy = false;
    }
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

  ready.then(
    (compute) => {
      // The action without the page, for tests and measurements.
      window.vantorelCompute = compute;
      performance.mark('vantorel-ready');
      document.documentElement.dataset.ready = 'true';
    },
    (error) => {
      document.documentElement.dataset.ready = 'failed';
      console.error(error);
    },
  );

  button.focus();
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch((error) => console.error(error));
  }
})();
