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
    return function compute(m1, m2, sma, separator) {
      [m1, m2, sma, separator].forEach((text, slot) => {
        const bytes = encoder.encode(text);
        const at = calls.vantorel_input(slot, bytes.length);
        new Uint8Array(memory.buffer, at, bytes.length).set(bytes);
      });
      const at = calls.vantorel_compute();
      const length = calls.vantorel_output_length();
      return JSON.parse(decoder.decode(new Uint8Array(memory.buffer, at, length)));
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
        announce(
          `L1 is ${outcome.l1} metres from the secondary; ` +
            `orbital velocity ${outcome.velocity} metres per second.`,
        );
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
