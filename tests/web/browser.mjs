// Debian's Chromium and Firefox, headless, through puppeteer-core: Chromium over the DevTools
// protocol, Firefox over WebDriver BiDi. Each launch has a fresh profile folder of its own and
// a free loopback port; close() ends the browser and removes the folder.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const browsers = {
  chromium: '/usr/bin/chromium',
  firefox: '/usr/lib/firefox-esr/firefox-esr',
};

// LANGUAGE: the browser's language, such as 'en-GB' or 'de-DE', or its languages in order of
// preference ('en-US,de-DE'), the first also its own.
export async function launch(name, language = 'en-GB') {
  const first = language.split(',')[0];
  const profile = mkdtempSync(join(tmpdir(), `vantorel-${name}-`));
  let browser;
  if (name === 'chromium') {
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
