// Debian's Chromium and Firefox, headless, through puppeteer-core: Chromium over the DevTools
// protocol, Firefox over WebDriver BiDi. Each launch has a fresh profile folder of its own and
// a free loopback port; close() ends the browser and removes the folder.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const browsers = {
  chromium: '/usr/bin/chromium',
  firefox: '/usr/lib/firefox-esr/firefox-esr',
};

// LANGUAGE: the browser's language, such as 'en-GB' or 'de-DE', or its languages in order of
// preference ('en-US,de-DE'), the first also its own. LOOK, as a visitor may have set the
// browser: fontSize, the default font size in px; textZoom, Firefox's text-only zoom in
// percent (the system's text scale, applied to text only); dark, the dark colour scheme;
// forcedColors, Firefox's own colours always (Chromium emulates that per page); noScript,
// Firefox with JavaScript off (Chromium turns it off per page).
export async function launch(name, language = 'en-GB', look = {}) {
  const first = language.split(',')[0];
  const profile = mkdtempSync(join(tmpdir(), `vantorel-${name}-`));
  let browser;
  if (name === 'chromium') {
    if (look.fontSize) {
      mkdirSync(join(profile, 'Default'));
      writeFileSync(
        join(profile, 'Default', 'Preferences'),
        JSON.stringify({ webkit: { webprefs: { default_font_size: look.fontSize } } }),
      );
    }
    const args = [
      '--headless',
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      `--user-data-dir=${profile}`,
      `--lang=${first}`,
      `--accept-lang=${language}`,
    ];
    if (look.dark) args.push('--force-dark-mode');
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({
      browser: 'chrome',
      executablePath: browsers.chromium,
      headless: true,
      args,
      ignoreDefaultArgs: true,
      env: { ...process.env, LANGUAGE: first.replace('-', '_') },
    });
  } else {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: browsers.firefox,
      headless: true,
      userDataDir: profile,
      extraPrefsFirefox: {
        'intl.accept_languages': language,
        'intl.locale.requested': first,
        'browser.shell.checkDefaultBrowser': false,
        'datareporting.policy.dataSubmissionEnabled': false,
        'layout.css.prefers-color-scheme.content-override': look.dark ? 0 : 1,
        ...(look.fontSize && { 'font.size.variable.x-western': look.fontSize }),
        ...(look.textZoom && { 'ui.textScaleFactor': look.textZoom, 'browser.display.os-zoom-behavior': 2 }),
        ...(look.forcedColors && { 'browser.display.document_color_use': 2 }),
        ...(look.noScript && { 'javascript.enabled': false }),
      },
    });
  }
  return {
    browser,
    async close() {
      await browser.close().catch(() => {});
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens URL and waits until Compute can be pressed.
export async function open(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true', {
    timeout: 20000,
  });
  return page;
}
