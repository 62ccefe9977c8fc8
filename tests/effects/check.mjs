#!/usr/bin/env node
// Opens every library effect exactly as the program previews it (moxia-lib preview: the code-page-936
// header followed by the effect) in headless Chromium, and fails the effect when it throws, logs an
// error, reaches outside the page, shows nothing beyond the header, or does not do what its 行为 line
// in the top comment says.
//
//   node check.mjs --lib <moxia-lib> --data <build>/data [--only a001[/名称]] [--sheet docs/library]
//   node check.mjs --src library ...   (plain sources with a stand-in header; no moxia-lib needed)
//
// Exit codes: 0 all passed, 1 something failed, 2 bad usage, 77 node_modules missing (CTest skip).

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFile, execFileSync } from 'node:child_process';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { createHash } from 'node:crypto';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const SKIP_CODE = 77;

// The categories the tests expect, in the chooser's order (folder name, a tab, caption), shared with
// the C++ and package tests.
const CATEGORY_CAPTIONS = Object.fromEntries(
  fs.readFileSync(path.join(HERE, '..', 'common', 'categories.tsv'), 'utf8')
    .split('\n')
    .filter((line) => line && !line.startsWith('#'))
    .map((line) => line.split('\t')),
);

const CHROMIUM_ARGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

const VIEWPORT = { width: 800, height: 600 };
const SETTLE_MS = 300;
const DATE_FIELDS_MS = 1200;
// The longest the reduced-motion check waits for timers an effect started while loading.
const LOAD_TIMERS_MS = 4000;
const ANIMATION_GAP_MS = 1000;
// Further looks when the first two agree, so an animation whose period happens to be one second (a
// blink, say, that both looks caught in its dark half) is not mistaken for a still page.
const ANIMATION_EXTRA_MS = [350, 350];
const AFTER_ACTION_MS = 500;
const EFFECT_TIMEOUT_MS = 120000;
const NARROW = { width: 360, height: 640 };
// How long after load an effect may keep moving before it owes the user a pause button.
const LONG_MOTION_MS = 6000;
const TAB_STEPS = 200;
// Focus indicators are compared on this many elements at most; a grid of 40 identical day buttons
// tells nothing more after the first few dozen.
const FOCUS_LOOKS = 40;
const AXE_SOURCE_PATH = path.join(HERE, 'node_modules', 'axe-core', 'axe.min.js');

// Close enough to what the program writes that an effect behaves the same under it; only used with
// --src, before or without a built moxia-lib.
const STAND_IN_HEADER = [
  '<html>',
  '<head>',
  '<meta http-equiv="Content-Type" content="text/html; charset=gb2312">',
  '<title>墨匣 特效预览</title>',
  '</head>',
  '<body>',
  '<table border="0" width="100%"><tr><td>墨匣 特效预览（本页由检查脚本生成）</td></tr></table>',
  '<br><br>',
  '',
].join('\n');

function usage(msg) {
  if (msg) console.error(`check.mjs: ${msg}`);
  console.error('usage: node check.mjs (--lib MOXIA_LIB --data BUILD/data | --src LIBRARY_DIR) [--only FOLDER[/NAME]]... [--sheet OUT_DIR] [--jobs N] [--retries N] [--at YYYY-MM-DDTHH:MM[:SS]]');
  console.error('       node check.mjs --audit PAGE.html      (a whole page such as the built effects.html)');
  console.error('       --shots-only with --sheet: only take the pictures, judge nothing (tiles carry no verdict)');
  process.exit(2);
}

// Every page lives in Beijing time, whatever the machine's zone, and at one chosen moment when
// --at names it: a page that reads the date or the hour (a booking grid, a greeting, a countdown)
// then shows the same thing on every machine and at every hour the check runs.
const PAGE_ZONE = 'Asia/Shanghai';

function parseMoment(text) {
  const m = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?$/.exec(text);
  const f = m ? m.slice(1).map((x) => +(x || 0)) : [];
  const beijing = m ? new Date(Date.UTC(f[0], f[1] - 1, f[2], f[3], f[4], f[5])) : null;
  // Date.UTC rolls 30 February over into March; a moment that does not exist is a typing slip.
  const exists = beijing && beijing.getUTCFullYear() === f[0] && beijing.getUTCMonth() === f[1] - 1 && beijing.getUTCDate() === f[2]
    && beijing.getUTCHours() === f[3] && beijing.getUTCMinutes() === f[4] && beijing.getUTCSeconds() === f[5];
  if (!exists) usage(`--at wants a Beijing time such as 2026-12-16T10:00, not "${text}"`);
  return beijing.getTime() - 8 * 3600 * 1000;
}

let pageMoment = null;

// Without --at, today's date but just after the turn of a minute: a page that changes once a
// minute (a progress bar, an hour hand) then keeps still through the whole check instead of
// moving during one of its still-watches about one run in thirty.
async function installPageClock(ctx) {
  await ctx.clock.install({ time: pageMoment ?? Math.floor(Date.now() / 60000) * 60000 + 2000 });
}

function parseArgs(argv) {
  const opts = { only: [], jobs: 2, retries: 0, chromium: process.env.MOXIA_CHROMIUM || '/usr/bin/chromium' };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) usage(`${a} needs a value`);
      return argv[++i];
    };
    switch (a) {
      case '--lib': opts.lib = path.resolve(value()); break;
      case '--data': opts.data = path.resolve(value()); break;
      case '--src': opts.src = path.resolve(value()); break;
      case '--only': opts.only.push(value().replace(/\.html$/, '')); break;
      case '--sheet': opts.sheet = path.resolve(value()); break;
      case '--jobs': opts.jobs = Math.max(1, parseInt(value(), 10) || 1); break;
      case '--retries': opts.retries = Math.max(0, parseInt(value(), 10) || 0); break;
      case '--at': opts.at = parseMoment(value()); break;
      case '--chromium': opts.chromium = value(); break;
      case '--audit': opts.audit = path.resolve(value()); break;
      case '--shots-only': opts.shotsOnly = true; break;
      case '-h': case '--help': usage();
      default: usage(`unknown argument ${a}`);
    }
  }
  if (opts.audit) return opts;
  if (opts.src && (opts.data || opts.lib)) usage('--src cannot be combined with --lib/--data');
  if (!opts.src && !(opts.data && opts.lib)) usage('need --lib and --data (or --src)');
  return opts;
}

function listEffects(opts) {
  const root = opts.src || opts.data;
  if (!fs.existsSync(root)) {
    console.error(`check.mjs: ${root} does not exist`);
    process.exit(1);
  }
  const effects = [];
  const folders = fs.readdirSync(root, { withFileTypes: true })
    .filter((d) => d.isDirectory() && !d.name.startsWith('.'))
    .map((d) => d.name).sort();
  for (const folder of folders) {
    const names = fs.readdirSync(path.join(root, folder), { withFileTypes: true })
      .filter((d) => d.isFile() && !d.name.startsWith('.'))
      .map((d) => d.name)
      .filter((n) => !opts.src || n.endsWith('.html'))
      .sort();
    for (const file of names) {
      const name = opts.src ? file.slice(0, -'.html'.length) : file;
      effects.push({ id: `${folder}/${name}`, folder, name, file: path.join(root, folder, file) });
    }
  }
  if (opts.only.length) {
    const wanted = new Set(opts.only);
    const picked = effects.filter((e) => wanted.has(e.id) || wanted.has(e.folder));
    for (const w of wanted) {
      if (!picked.some((e) => e.id === w || e.folder === w)) usage(`no effect or folder ${w} under ${root}`);
    }
    return picked;
  }
  return effects;
}

function run(cmd, args) {
  return new Promise((resolve) => {
    execFile(cmd, args, { encoding: 'buffer', maxBuffer: 64 << 20 }, (err, stdout, stderr) => {
      resolve({ code: err ? (typeof err.code === 'number' ? err.code : -1) : 0, err, stdout, stderr });
    });
  });
}

function toGbk(text) {
  return execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GBK'], { input: text, maxBuffer: 64 << 20, stdio: ['pipe', 'pipe', 'pipe'] });
}

function splitHeader(pageBytes, code) {
  // The header is a fixed 38 lines; cut it off by matching the encoded effect at the end when the
  // encoding round-trips, and fall back to counting lines when it does not.
  try {
    const tail = toGbk(code);
    if (tail.length <= pageBytes.length && pageBytes.subarray(pageBytes.length - tail.length).equals(tail)) {
      return pageBytes.subarray(0, pageBytes.length - tail.length);
    }
  } catch { /* falls through to the line count */ }
  let seen = 0;
  for (let i = 0; i < pageBytes.length; i++) {
    if (pageBytes[i] === 0x0a && ++seen === 38) return pageBytes.subarray(0, i + 1);
  }
  return pageBytes;
}

async function preparePage(opts, effect, dir, index) {
  const pagePath = path.join(dir, `${index}.htm`);
  if (opts.src) {
    const code = fs.readFileSync(effect.file, 'utf8');
    let bytes;
    try {
      bytes = Buffer.concat([toGbk(STAND_IN_HEADER), toGbk(code)]);
    } catch {
      return { error: 'source has characters code page 936 cannot hold' };
    }
    fs.writeFileSync(pagePath, bytes);
    return { pagePath, code, header: toGbk(STAND_IN_HEADER) };
  }
  const preview = await run(opts.lib, ['preview', effect.file, pagePath]);
  if (preview.code !== 0 || !fs.existsSync(pagePath)) {
    return { error: `moxia-lib preview failed (${preview.code}): ${preview.stderr.toString('utf8').trim() || preview.err?.message}` };
  }
  const decoded = await run(opts.lib, ['decode', effect.file]);
  if (decoded.code !== 0) {
    return { error: `moxia-lib decode failed (${decoded.code}): ${decoded.stderr.toString('utf8').trim()}` };
  }
  const code = decoded.stdout.toString('utf8');
  const bytes = fs.readFileSync(pagePath);
  return { pagePath, code, header: splitHeader(bytes, code) };
}

// ---- the 行为 line -------------------------------------------------------------------------------

// 走时: text that changes by itself (a clock's digits) with nothing else moving; 暂停(sel): the
// button that stops the effect's own motion.
const WORDS = new Set(['动画', '悬停', '点击', '键盘', '静态', '走时', '暂停']);

export function parseBehaviour(code) {
  const text = code.replace(/^\uFEFF/, '');
  const start = text.indexOf('<!--');
  if (start < 0) return { error: 'no top comment' };
  const end = text.indexOf('-->', start);
  const comment = text.slice(start + 4, end < 0 ? undefined : end);
  const m = /(?:^|\n)\s*行为\s*[：:]\s*([^\n]*)/.exec(comment);
  if (!m) return { error: 'top comment has no 行为 line' };
  const line = m[1].replace(/[。.]\s*$/, '');
  const claims = [];
  let i = 0;
  while (i < line.length) {
    while (i < line.length && /[\s,，、;；]/.test(line[i])) i++;
    if (i >= line.length) break;
    let word = '';
    while (i < line.length && !/[\s(（,，、;；]/.test(line[i])) word += line[i++];
    let j = i;
    while (j < line.length && /[ \t]/.test(line[j])) j++;
    let sel = null;
    if (line[j] === '(' || line[j] === '（') {
      let depth = 0;
      let k = j;
      for (; k < line.length; k++) {
        const c = line[k];
        if (c === '(' || c === '（') depth++;
        else if (c === ')' || c === '）') {
          depth--;
          if (depth === 0) break;
        }
      }
      if (k >= line.length) return { error: `unclosed selector after ${word} in 行为 line` };
      sel = line.slice(j + 1, k).trim();
      i = k + 1;
    }
    if (!WORDS.has(word)) return { error: `unknown 行为 word "${word}"` };
    if (word === '暂停' && !sel) return { error: '暂停 needs the pause button\'s selector: 暂停(#sel)' };
    claims.push({ word, sel: sel || null });
  }
  if (!claims.length) return { error: '行为 line is empty' };
  return { claims };
}

// ---- in-page helpers -----------------------------------------------------------------------------

// Runs inside the page (through the init script): what the stillness, overflow and Tab checks need.
function pageHelpers() {
  const INTERACTIVE = 'a[href], area[href], button, input:not([type="hidden"]), select, textarea, summary, iframe, '
    + '[tabindex], [contenteditable]:not([contenteditable="false"])';
  const desc = (el) => {
    if (!el || el.nodeType !== 1) return String(el);
    let s = `<${el.tagName.toLowerCase()}`;
    if (el.id) s += `#${el.id}`;
    const cls = typeof el.className === 'string' ? el.className.trim() : (el.getAttribute('class') || '').trim();
    if (cls) s += `.${cls.split(/\s+/).slice(0, 2).join('.')}`;
    const name = (el.getAttribute('aria-label') || el.textContent || el.getAttribute('placeholder') || el.getAttribute('type') || '').replace(/\s+/g, ' ').trim();
    if (name) s += ` "${name.length > 16 ? `${name.slice(0, 15)}…` : name}"`;
    return `${s}>`;
  };
  const headerEls = (count) => window.__mxAdded.slice(0, count);
  const inHeader = (el, count) => headerEls(count).some((h) => h.contains(el));
  // Why a focusable element should not be reachable right now, or '' when it is fair game.
  const hiddenWhy = (el) => {
    if (!el.isConnected) return 'removed from the page';
    for (let n = el; n; n = n.parentElement) {
      if (n.hasAttribute('hidden') && getComputedStyle(n).display === 'none') return 'inside [hidden]';
      if (n.inert) return 'inside [inert]';
      if (n !== el && n.tagName === 'DETAILS' && !n.open) {
        const summary = [...n.children].find((c) => c.tagName === 'SUMMARY');
        if (!summary || !summary.contains(el)) return 'inside a closed <details>';
      }
    }
    const cs = getComputedStyle(el);
    if (cs.display === 'none') return 'display:none';
    if (cs.visibility !== 'visible') return 'visibility:hidden';
    if (el.checkVisibility && !el.checkVisibility()) return 'not rendered';
    const r = el.getBoundingClientRect();
    if (!(r.width > 0 && r.height > 0)) return 'zero size';
    return '';
  };
  const tabbable = (el) => el.tabIndex >= 0 && !el.matches(':disabled')
    && !(el.tagName === 'SUMMARY' && !(el.parentElement && el.parentElement.tagName === 'DETAILS'));
  // Visible, enabled, tabbable controls of the effect; radios of one group count as one stop.
  const controls = (count) => {
    const groups = new Map();
    const out = [];
    for (const el of document.querySelectorAll(INTERACTIVE)) {
      if (inHeader(el, count) || !tabbable(el) || hiddenWhy(el)) continue;
      if (el.type === 'radio' && el.name) {
        const key = `${el.form ? 'f' : 'd'}:${el.name}`;
        if (groups.has(key)) { groups.get(key).push(el); continue; }
        groups.set(key, [el]);
        out.push(groups.get(key));
      } else {
        out.push([el]);
      }
    }
    return out;
  };
  const runningAnimations = (longOnly, longMs) => {
    const now = document.timeline.currentTime || 0;
    const out = [];
    for (const a of document.getAnimations()) {
      if (a.playState !== 'running') continue;
      // A scroll-driven animation runs on a scroll or view timeline: it moves only as the reader
      // scrolls, never by itself.
      if (a.timeline && a.timeline !== document.timeline) continue;
      if (longOnly) {
        const t = a.effect && a.effect.getComputedTiming();
        const left = t ? t.endTime - (t.localTime || 0) : Infinity;
        if (left !== Infinity && now + left / Math.abs(a.playbackRate || 1) <= longMs) continue;
      }
      const target = a.effect && a.effect.target;
      const what = typeof CSSTransition !== 'undefined' && a instanceof CSSTransition
        ? `transition of ${a.transitionProperty}`
        : `animation ${a.animationName || a.id || '(script)'}`;
      out.push(`${what} on ${desc(target)}`);
    }
    return out;
  };
  const registry = [];
  return { desc, hiddenWhy, controls, inHeader, runningAnimations, registry };
}

// Records body's element children in the order they were attached, so "the first element the effect
// adds after the header" survives effects that later insert things above the header.
const INIT_SCRIPT = `(() => {
  const added = [];
  Object.defineProperty(window, '__mxAdded', { value: added });
  let bodyObserver = null;
  const take = (records) => {
    for (const r of records) {
      if (r.target !== document.body) continue;
      for (const n of r.addedNodes) if (n.nodeType === 1) added.push(n);
    }
  };
  const docObserver = new MutationObserver((records) => {
    take(records);
    if (document.body && !bodyObserver) {
      docObserver.disconnect();
      bodyObserver = new MutationObserver(take);
      bodyObserver.observe(document.body, { childList: true });
    }
  });
  docObserver.observe(document, { childList: true, subtree: true });

  // Motion the screenshots may miss or misread: requestAnimationFrame calls, and attributes that
  // move or restyle things (a clock may change its digits; a hand turned through its style may not).
  const motion = { raf: 0, attr: 0 };
  Object.defineProperty(window, '__mxMotion', { value: motion });
  const raf = window.requestAnimationFrame;
  if (raf) {
    window.requestAnimationFrame = function (cb) {
      motion.raf++;
      return raf.call(window, cb);
    };
  }
  // Playwright hides the caret for a screenshot by writing caret-color into a text field's style;
  // that is the checker's own doing, not the effect moving.
  const caret = /\\s*caret-color:\\s*transparent\\s*!important;?/g;
  const bare = (style) => (style || '').replace(caret, '').trim();
  new MutationObserver((records) => {
    for (const r of records) {
      if (r.attributeName === 'style' && bare(r.oldValue) === bare(r.target.getAttribute('style'))) continue;
      motion.attr++;
    }
  }).observe(document, {
    subtree: true, attributes: true, attributeOldValue: true,
    attributeFilter: ['style', 'class', 'transform', 'x', 'y', 'cx', 'cy', 'r', 'd', 'points', 'width', 'height', 'x1', 'x2', 'y1', 'y2', 'offset', 'opacity'],
  });
  // One-shot timers an effect starts while it loads (a first batch "fetched" after 400 ms, a card
  // that fades in its first text) may fire late on a busy machine, inside a stillness watch. The
  // checker marks a moment and waits for the short timers started before it; a timer started by a
  // timer's callback is newer than the mark, so a page that keeps itself moving is still caught.
  const pending = new Map();
  let generation = 0;
  const setTimeoutOf = window.setTimeout;
  const clearTimeoutOf = window.clearTimeout;
  window.setTimeout = function (fn, ms, ...rest) {
    if (typeof fn !== 'function' || !(Number(ms) <= 2000)) return setTimeoutOf.call(window, fn, ms, ...rest);
    const id = setTimeoutOf.call(window, function (...args) {
      pending.delete(id);
      return fn.apply(this, args);
    }, ms, ...rest);
    pending.set(id, generation);
    return id;
  };
  window.clearTimeout = function (id) {
    pending.delete(id);
    return clearTimeoutOf.call(window, id);
  };
  Object.defineProperty(window, '__mxTimers', { value: {
    mark: () => ++generation,
    before: (mark) => [...pending.values()].filter((g) => g < mark).length,
  } });
  Object.defineProperty(window, '__mxHelp', { value: (${pageHelpers.toString()})() });
})();`;

const NON_VISUAL = ['SCRIPT', 'STYLE', 'LINK', 'META', 'NOSCRIPT', 'TEMPLATE', 'TITLE', 'BASE'];

// Runs inside the page: whether a node draws anything — text with a box, or an element with a size
// that is neither hidden nor transparent, or anything inside it that does.
function showsInPage(nv) {
  const shows = (node) => {
    if (node.nodeType === 3) {
      if (!node.textContent.trim()) return false;
      const r = document.createRange();
      r.selectNodeContents(node);
      return [...r.getClientRects()].some((b) => b.width > 0 && b.height > 0);
    }
    if (node.nodeType !== 1 || nv.includes(node.tagName)) return false;
    const cs = getComputedStyle(node);
    if (cs.display === 'none') return false;
    const r = node.getBoundingClientRect();
    if (r.width > 0 && r.height > 0 && cs.visibility !== 'hidden' && Number(cs.opacity) > 0) return true;
    return [...node.childNodes].some(shows);
  };
  return shows;
}

function effectElementsInPage([headerCount, nonVisual]) {
  const skip = new Set(nonVisual);
  const seen = new Set();
  const out = [];
  for (const el of window.__mxAdded.slice(headerCount)) {
    if (!el.isConnected || seen.has(el) || skip.has(el.tagName)) continue;
    seen.add(el);
    out.push(el);
  }
  return out;
}

function domState() {
  const parts = [document.documentElement.outerHTML, String(window.scrollX), String(window.scrollY), document.title];
  for (const el of document.querySelectorAll('input, textarea, select')) parts.push(String(el.value), String(el.checked));
  for (const el of document.querySelectorAll('*')) {
    if (el.scrollTop || el.scrollLeft) parts.push(`${el.scrollTop},${el.scrollLeft}`);
  }
  return parts.join('\u0001');
}

// ---- the browser side ----------------------------------------------------------------------------

async function shot(page) {
  return page.screenshot({ type: 'png', animations: 'allow', caret: 'hide', timeout: 30000 });
}

function sameShot(a, b) {
  return a.equals(b);
}

function short(s, n = 160) {
  s = String(s).replace(/\s+/g, ' ').trim();
  return s.length > n ? `${s.slice(0, n - 1)}…` : s;
}

class HeaderCache {
  constructor(browser, dir) {
    this.browser = browser;
    this.dir = dir;
    this.map = new Map();
  }

  get(bytes) {
    const key = createHash('sha1').update(bytes).digest('hex');
    if (!this.map.has(key)) this.map.set(key, this.measure(key, bytes));
    return this.map.get(key);
  }

  async measure(key, bytes) {
    const file = path.join(this.dir, `header-${key}.htm`);
    fs.writeFileSync(file, bytes);
    const ctx = await this.browser.newContext({ viewport: VIEWPORT, deviceScaleFactor: 1, reducedMotion: 'no-preference' });
    try {
      await ctx.route('**/*', (r) => (r.request().url().startsWith('file:') ? r.continue() : r.abort()));
      const page = await ctx.newPage();
      await page.goto(pathToFileURL(file).href, { waitUntil: 'load' });
      await page.waitForTimeout(100);
      const info = await page.evaluate(() => ({
        count: document.body ? document.body.children.length : 0,
        bodyBg: document.body ? getComputedStyle(document.body).background : '',
        htmlBg: getComputedStyle(document.documentElement).background,
      }));
      return { ...info, shot: await shot(page) };
    } finally {
      await ctx.close();
    }
  }
}

function allowedUrl(u, pageUrl) {
  if (/^(data|blob|about):/i.test(u)) return true;
  return u.split('#')[0] === pageUrl;
}

async function freeze(page) {
  // The page clock keeps running between reading it and pausing it, so aim a little ahead.
  for (const ahead of [20, 200, 2000]) {
    const now = await page.evaluate(() => Date.now());
    try {
      await page.clock.pauseAt(now + ahead);
      break;
    } catch (e) {
      if (ahead === 2000) throw e;
    }
  }
  await page.evaluate(() => {
    const running = document.getAnimations().filter((a) => a.playState === 'running');
    running.forEach((a) => a.pause());
    window.__mxFrozen = running;
  });
}

async function thaw(page) {
  await replay(page);
  await page.clock.resume();
}

async function replay(page) {
  await page.evaluate(() => {
    // Playing a CSS animation by script would override animation-play-state, so leave alone the
    // ones the page's own CSS now wants paused (a marquee that stops under the mouse, say).
    for (const a of window.__mxFrozen || []) {
      let keepPaused = false;
      const target = a.effect && a.effect.target;
      if (typeof CSSAnimation !== 'undefined' && a instanceof CSSAnimation && target) {
        const cs = getComputedStyle(target, a.effect.pseudoElement || null);
        const names = cs.animationName.split(',').map((s) => s.trim());
        const states = cs.animationPlayState.split(',').map((s) => s.trim());
        const i = names.indexOf(a.animationName);
        keepPaused = states[(i < 0 ? 0 : i) % states.length] === 'paused';
      }
      if (!keepPaused) a.play();
    }
    window.__mxFrozen = [];
  });
}

// Settles on an element to act on: a CSS selector from the 行为 line, or the first thing the effect
// put into the body. Returns its centre in viewport coordinates, scrolling it into view if needed.
async function locate(page, sel, headerCount) {
  let handle;
  try {
    handle = await page.evaluateHandle(([s, h, nv, pick]) => {
      if (s) return document.querySelector(s);
      // eslint-disable-next-line no-new-func
      return new Function(`return (${pick})`)()([h, nv])[0] || null;
    }, [sel, headerCount, NON_VISUAL, effectElementsInPage.toString()]);
  } catch (e) {
    return { error: `selector "${sel}" is not valid CSS (${short(e.message, 80)})` };
  }
  const el = handle.asElement();
  if (!el) return { error: sel ? `nothing matches "${sel}"` : 'the effect adds no element after the header' };
  const box = await el.evaluate((node, vp) => {
    let r = node.getBoundingClientRect();
    const cx = r.left + r.width / 2;
    const cy = r.top + r.height / 2;
    if (cx < 0 || cy < 0 || cx >= vp.width || cy >= vp.height) {
      node.scrollIntoView({ block: 'center', inline: 'center' });
      r = node.getBoundingClientRect();
    }
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, w: r.width, h: r.height, tag: node.tagName.toLowerCase(),
      focusable: node.matches('input, textarea, select, button, a[href], [tabindex], [contenteditable=""], [contenteditable="true"]') };
  }, VIEWPORT);
  const label = sel ? `"${sel}"` : `the first effect element <${box.tag}>`;
  if (!(box.w > 0 && box.h > 0)) return { error: `${label} has no size on the page` };
  if (box.x < 0 || box.y < 0 || box.x >= VIEWPORT.width || box.y >= VIEWPORT.height) {
    return { error: `the centre of ${label} cannot be brought into the 800×600 view` };
  }
  return { el, box, label };
}

// Screenshots of the untouched page: two `gap` ms apart, and a few more while they all agree.
async function watch(page, gap) {
  const shots = [await shot(page)];
  for (const wait of [gap, ...ANIMATION_EXTRA_MS]) {
    await page.waitForTimeout(wait);
    shots.push(await shot(page));
    if (!sameShot(shots[0], shots[shots.length - 1])) break;
  }
  return shots;
}

const moves = (shots) => shots.some((s) => !sameShot(s, shots[0]));

async function stillChanging(page) {
  return moves(await watch(page, 600));
}

const ACTION_NAMES = { 悬停: 'hovering over', 点击: 'clicking', 键盘: 'typing into' };

async function checkInteraction(page, claim, state) {
  const target = await locate(page, claim.sel, state.headerCount);
  if (target.error) return `${claim.word}: ${target.error}`;
  const { box, label } = target;

  // Start from a known place: the pointer off the target for hovering, already resting on it for
  // clicking, so a hover style does not get credited to the click.
  if (claim.word === '悬停') await page.mouse.move(2, VIEWPORT.height - 2, { steps: 2 });
  if (claim.word === '点击') await page.mouse.move(box.x, box.y, { steps: 4 });
  await page.waitForTimeout(300);

  // Only freeze a page that is still moving now; one that merely played an intro has settled and
  // can be judged with its timers running, which is what a reply to the click may need.
  const frozen = state.animates && await stillChanging(page);
  if (frozen) await freeze(page);
  state.frozen = frozen;
  await page.waitForTimeout(150);
  let before = await shot(page);
  let stillMoving = false;
  if (frozen) {
    await page.waitForTimeout(250);
    const again = await shot(page);
    stillMoving = !sameShot(before, again);
    before = again;
  }
  let domBefore = await page.evaluate(domState);
  // With timers paused a reply that waits on setTimeout or requestAnimationFrame cannot show. If
  // running the timers alone leaves the page as it is (its movement is all CSS), they can be run
  // after the action too without crediting the page's own motion to it.
  let timersQuiet = false;
  if (frozen && !stillMoving) {
    await page.clock.runFor(300);
    await page.waitForTimeout(50);
    const s1 = await shot(page);
    const d1 = await page.evaluate(domState);
    timersQuiet = sameShot(before, s1) && d1 === domBefore;
    before = s1;
    domBefore = d1;
  }
  state.events.dialogs = 0;
  state.events.popups = 0;
  const changed = async () => {
    if (state.events.dialogs || state.events.popups) return true;
    if (!stillMoving && !sameShot(before, await shot(page))) return true;
    return (await page.evaluate(domState)) !== domBefore;
  };

  const hit = await page.evaluate(({ x, y }) => {
    const e = document.elementFromPoint(x, y);
    if (!e) return 'nothing';
    return `<${e.tagName.toLowerCase()}${e.id ? `#${e.id}` : ''}${typeof e.className === 'string' && e.className.trim() ? `.${e.className.trim().split(/\s+/).join('.')}` : ''}>`;
  }, box);
  const where = `its centre (${Math.round(box.x)},${Math.round(box.y)}) is on ${hit}`;

  if (claim.word === '悬停') {
    await page.mouse.move(box.x, box.y, { steps: 6 });
  } else if (claim.word === '点击') {
    await page.mouse.down();
    await page.waitForTimeout(60);
    await page.mouse.up();
  } else {
    if (claim.sel || box.focusable) {
      await target.el.focus().catch(() => {});
    } else {
      await page.evaluate(() => {
        if (document.activeElement && document.activeElement !== document.body) document.activeElement.blur();
        window.focus();
      });
    }
    // Look after every step: arrows in opposite directions can undo each other (a slider nudged
    // right and then left ends where it began).
    await page.keyboard.type('moxia', { delay: 40 });
    await page.waitForTimeout(200);
    if (await changed()) return null;
    for (const k of ['ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp']) {
      await page.keyboard.press(k);
      await page.waitForTimeout(200);
      if (await changed()) return null;
    }
  }
  await page.waitForTimeout(AFTER_ACTION_MS);
  if (await changed()) return null;
  if (timersQuiet) {
    await page.clock.runFor(AFTER_ACTION_MS);
    await page.waitForTimeout(100);
    if (await changed()) return null;
  }

  if (frozen) {
    // Some effects answer by stopping their own movement (a ticker that halts under the pointer).
    await thaw(page);
    state.frozen = false;
    await page.waitForTimeout(200);
    if (!moves(await watch(page, ANIMATION_GAP_MS))) return null;
    return `${claim.word}: ${ACTION_NAMES[claim.word]} ${label} changed nothing; ${where} (the page moves by itself, so it was compared with timers and animations paused)`;
  }
  return `${claim.word}: ${ACTION_NAMES[claim.word]} ${label} changed nothing on the page${claim.word === '键盘' ? '' : `; ${where}`}`;
}

// ---- motion over time -----------------------------------------------------------------------------

// Waits (a few seconds at most) for the short one-shot timers the page started so far, and for the
// paint after the last of them.
async function loadTimersDone(page) {
  const mark = await page.evaluate(() => window.__mxTimers.mark());
  const end = Date.now() + LOAD_TIMERS_MS;
  while (Date.now() < end && await page.evaluate((m) => window.__mxTimers.before(m), mark)) {
    await page.waitForTimeout(100);
  }
  await page.waitForTimeout(150);
}

// Watches the page for a while and says what kept moving: CSS or script animations still running,
// a requestAnimationFrame loop, attributes that restyle things, or simply a changing picture.
// `fake` runs the page's own (Playwright) clock ahead instead of waiting; `ticks` lets text change
// (a clock's digits) as long as nothing else does.
async function probeMotion(page, { fake, ticks, longOnly }) {
  const counters = () => page.evaluate(() => ({ raf: window.__mxMotion.raf, attr: window.__mxMotion.attr }));
  const anims = await page.evaluate(([lo, ms]) => window.__mxHelp.runningAnimations(lo, ms), [!!longOnly, LONG_MOTION_MS]);
  // With the clock run ahead, animations on real time show in the pictures whether or not they end
  // soon; the long ones are counted above, and pausing the rest by script would take them out of
  // their CSS's hands for good (animation-play-state stops working), so then skip the pictures.
  const shortAnims = fake && await page.evaluate(() => document.getAnimations().some((a) => a.playState === 'running'));
  const c0 = await counters();
  const shots = [await shot(page)];
  if (fake) {
    await page.clock.runFor(1200);
    await page.waitForTimeout(80);
  } else {
    await page.waitForTimeout(750);
    shots.push(await shot(page));
    await page.waitForTimeout(750);
  }
  shots.push(await shot(page));
  const c1 = await counters();
  const why = [];
  if (anims.length) why.push(`${anims.length} animation(s) still running (${short(anims.slice(0, 2).join(', '), 140)})`);
  const rafs = c1.raf - c0.raf;
  if (rafs > 3) why.push(`a requestAnimationFrame loop (${rafs} calls in 1.5 s)`);
  if (ticks) {
    if (c1.attr > c0.attr) why.push(`style/class attributes keep changing (${c1.attr - c0.attr} times in 1.5 s)`);
  } else if (!why.length && !shortAnims && moves(shots)) {
    why.push(c1.attr > c0.attr ? 'the picture keeps changing (style/class attributes rewritten by a timer)' : 'the picture keeps changing');
  }
  return why;
}

// Without reduce: an effect still moving about 6 s after load needs the pause button its 暂停
// claim names, and that button has to stop everything.
async function checkLongMotion(page, claims, state) {
  const ticks = claims.some((c) => c.word === '走时');
  const pause = claims.find((c) => c.word === '暂停');
  // The page has lived a second or two already; run its clock on to the 6 s mark.
  await page.clock.runFor(LONG_MOTION_MS - 1500);
  const why = await probeMotion(page, { fake: true, ticks, longOnly: true });
  if (!why.length) {
    if (pause) {
      const target = await locate(page, pause.sel, state.headerCount);
      if (target.error) return [`暂停: ${target.error}`];
    }
    return [];
  }
  if (!pause) return [`keeps moving after ${LONG_MOTION_MS / 1000} s (${why.join('; ')}) but 行为 names no 暂停(sel) pause button`];
  const target = await locate(page, pause.sel, state.headerCount);
  if (target.error) return [`暂停: ${target.error}`];
  await page.mouse.click(target.box.x, target.box.y);
  await page.waitForTimeout(200);
  const after = await probeMotion(page, { fake: true, ticks, longOnly: true });
  // Play again, so the claims checked next see the effect as a visitor would.
  await page.mouse.click(target.box.x, target.box.y);
  await page.waitForTimeout(150);
  if (after.length) return [`暂停: clicking "${pause.sel}" does not stop the motion (${after.join('; ')})`];
  return [];
}

async function checkPreview(browser, headers, prepared, header) {
  const problems = [];
  const blocked = [];
  const events = { dialogs: 0, popups: 0 };
  const pageUrl = pathToFileURL(prepared.pagePath).href;
  const note = (u) => {
    if (!blocked.includes(u)) blocked.push(u);
  };

  const ctx = await browser.newContext({ viewport: VIEWPORT, deviceScaleFactor: 1, reducedMotion: 'no-preference', colorScheme: 'light', locale: 'zh-CN', timezoneId: PAGE_ZONE });
  const result = { shots: [] };
  try {
    await ctx.route('**/*', (route) => {
      const u = route.request().url();
      if (allowedUrl(u, pageUrl)) return route.continue();
      note(u);
      return route.abort('blockedbyclient');
    });
    ctx.on('request', (req) => {
      if (!allowedUrl(req.url(), pageUrl)) note(req.url());
    });
    ctx.on('page', (p) => {
      if (result.page && p !== result.page) {
        events.popups++;
        p.close().catch(() => {});
      }
    });
    await installPageClock(ctx);
    await ctx.addInitScript(INIT_SCRIPT);
    const page = await ctx.newPage();
    result.page = page;
    page.on('pageerror', (e) => problems.push(`uncaught exception: ${short(e.message)}`));
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(`console error: ${short(m.text())}`);
    });
    page.on('websocket', (ws) => note(ws.url()));
    page.on('dialog', (d) => {
      events.dialogs++;
      d.dismiss().catch(() => {});
    });

    try {
      await page.goto(pageUrl, { waitUntil: 'load', timeout: 20000 });
    } catch (e) {
      problems.push(`page did not finish loading: ${short(e.message, 100)}`);
      return { problems, blocked, shots: [] };
    }
    await page.waitForTimeout(SETTLE_MS);

    const behaviour = parseBehaviour(prepared.code);

    // Watch the page on its own first: it tells whether it animates, and gives the contact-sheet
    // picture.
    const shots = await watch(page, ANIMATION_GAP_MS);
    result.shots = shots;
    const animates = moves(shots);

    const visible = await page.evaluate(([h, nv, pick, showsIn, bodyBg, htmlBg]) => {
      const els = new Function(`return (${pick})`)()([h, nv]);
      const shows = new Function(`return (${showsIn})`)()(nv);
      if (els.some(shows)) return true;
      // Loose text the effect wrote straight into the body.
      const lastHeader = window.__mxAdded[h - 1];
      let after = !lastHeader;
      for (const n of document.body.childNodes) {
        if (n === lastHeader) { after = true; continue; }
        if (after && n.nodeType === 3 && shows(n)) return true;
      }
      return getComputedStyle(document.body).background !== bodyBg
        || getComputedStyle(document.documentElement).background !== htmlBg;
    }, [header.count, NON_VISUAL, effectElementsInPage.toString(), showsInPage.toString(), header.bodyBg, header.htmlBg]);

    if (shots.every((s) => sameShot(s, header.shot))) {
      problems.push('renders nothing beyond the header (every screenshot matches the bare header page)');
    } else if (!visible) {
      problems.push('no visible element after the header');
    }

    if (behaviour.error) {
      problems.push(behaviour.error);
    } else {
      const words = behaviour.claims.map((c) => c.word);
      if (words.includes('动画') && !animates) {
        problems.push(`动画: screenshots ${ANIMATION_GAP_MS} ms apart are identical`);
      }
      if (words.includes('静态') && !words.includes('动画') && animates) {
        problems.push('静态: the page changes by itself while nobody touches it');
      }
      const state = { animates, headerCount: header.count, events };
      problems.push(...await checkLongMotion(page, behaviour.claims, state));
      for (const claim of behaviour.claims) {
        if (!ACTION_NAMES[claim.word]) continue;
        const why = await checkInteraction(page, claim, state);
        if (why) problems.push(why);
        // The next claim needs the page running again, whatever this one concluded.
        if (state.frozen) {
          await thaw(page);
          state.frozen = false;
        }
      }
    }
    // The contact sheet wants a frame that shows the effect, not the dark half of a blink.
    const picture = shots.find((s) => !sameShot(s, header.shot)) || shots[0];
    return { problems, blocked, shots: [picture, ...shots.filter((s) => s !== picture)] };
  } finally {
    await ctx.close().catch(() => {});
  }
}

// Blocks everything but the page itself and data:/blob: URLs, noting what was tried.
async function fence(ctx, pageUrl, blocked) {
  const note = (u) => {
    if (!blocked.includes(u)) blocked.push(u);
  };
  await ctx.route('**/*', (route) => {
    const u = route.request().url();
    if (allowedUrl(u, pageUrl)) return route.continue();
    note(u);
    return route.abort('blockedbyclient');
  });
  ctx.on('request', (req) => {
    if (!allowedUrl(req.url(), pageUrl)) note(req.url());
  });
}

function listenForErrors(page, problems, prefix) {
  page.on('pageerror', (e) => problems.push(`${prefix}uncaught exception: ${short(e.message)}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`${prefix}console error: ${short(m.text())}`);
  });
  page.on('dialog', (d) => d.dismiss().catch(() => {}));
}

let axeSource = null;

// The preview page again, 360 px wide with reduced motion asked for: still, no sideways scrolling,
// no serious accessibility fault, and a Tab walk that reaches what it should.
async function checkNarrow(browser, prepared, header, claims) {
  const problems = [];
  const blocked = [];
  const pageUrl = pathToFileURL(prepared.pagePath).href;
  const ctx = await browser.newContext({ viewport: NARROW, deviceScaleFactor: 1, reducedMotion: 'reduce', colorScheme: 'light', locale: 'zh-CN', timezoneId: PAGE_ZONE });
  try {
    await fence(ctx, pageUrl, blocked);
    await installPageClock(ctx);
    await ctx.addInitScript(INIT_SCRIPT);
    const page = await ctx.newPage();
    listenForErrors(page, problems, 'at 360 px with reduced motion: ');
    await page.goto(pageUrl, { waitUntil: 'load', timeout: 20000 });
    await page.waitForTimeout(SETTLE_MS);
    // Chromium draws the fields of date and time inputs up to a second after load: let them
    // finish before the page is judged still.
    if (await page.locator('input[type=date], input[type=time], input[type=datetime-local], input[type=month], input[type=week]').count()) {
      await page.waitForTimeout(DATE_FIELDS_MS);
    }

    await loadTimersDone(page);

    const ticks = claims.some((c) => c.word === '走时');
    const still = await probeMotion(page, { fake: false, ticks, longOnly: false });
    if (still.length) problems.push(`reduced motion: the page is not still (${still.join('; ')})`);

    const wide = await page.evaluate(([count]) => {
      const root = document.documentElement;
      const se = document.scrollingElement || root;
      const y = window.scrollY;
      window.scrollTo(100000, y);
      const sideways = window.scrollX;
      window.scrollTo(0, y);
      const over = Math.max(se.scrollWidth - se.clientWidth, root.scrollWidth - root.clientWidth,
        document.body ? document.body.scrollWidth - document.body.clientWidth : 0);
      // A control counts as off screen when no scrolling box of its own holds it and it does not
      // come into view when focused (a skip link may wait off screen for focus).
      const off = [];
      const vw = window.innerWidth;
      for (const group of window.__mxHelp.controls(count)) {
        const el = group[0];
        const outside = () => {
          const r = el.getBoundingClientRect();
          return r.right > vw + 1 || r.left < -1 || r.bottom + window.scrollY < 0;
        };
        if (!outside()) continue;
        let clipped = false;
        for (let n = el.parentElement; n && n !== document.body && n !== root; n = n.parentElement) {
          const cs = getComputedStyle(n);
          if (cs.overflowX !== 'visible' || cs.overflowY !== 'visible') { clipped = true; break; }
        }
        if (clipped) continue;
        el.focus({ preventScroll: true });
        const stillOut = outside();
        el.blur();
        if (stillOut) off.push(window.__mxHelp.desc(el));
      }
      return { sideways, over, off };
    }, [header.count]);
    if (wide.sideways > 0 || wide.over > 1) {
      problems.push(`at 360 px the page scrolls sideways (${Math.max(wide.sideways, wide.over)} px too wide)`);
    }
    if (wide.off.length) problems.push(`at 360 px controls lie outside the screen: ${wide.off.slice(0, 3).join(', ')}${wide.off.length > 3 ? ` and ${wide.off.length - 3} more` : ''}`);

    problems.push(...await auditAxe(page, header.count));
    problems.push(...await walkTabs(page, header.count));
  } catch (e) {
    problems.push(`at 360 px with reduced motion: ${short(e.message, 120)}`);
  } finally {
    await ctx.close().catch(() => {});
  }
  for (const u of blocked) problems.push(`at 360 px: request outside the page blocked: ${short(u, 100)}`);
  return problems;
}

// Rules about the page as a whole are left out: the effect cannot give the preview page a title, a
// language or landmarks, and the header the program writes above it is not the effect's either.
const AXE_PAGE_RULES = ['document-title', 'html-has-lang', 'html-lang-valid', 'html-xml-lang-mismatch', 'landmark-one-main',
  'region', 'page-has-heading-one', 'bypass', 'meta-viewport', 'meta-viewport-large', 'frame-tested'];

async function auditAxe(page, headerCount) {
  if (axeSource === null) axeSource = fs.readFileSync(AXE_SOURCE_PATH, 'utf8');
  await page.addScriptTag({ content: axeSource });
  const found = await page.evaluate(async ([count, off]) => {
    const exclude = window.__mxAdded.slice(0, count).filter((n) => n.isConnected);
    const rules = Object.fromEntries(off.map((id) => [id, { enabled: false }]));
    const res = await window.axe.run({ exclude }, { resultTypes: ['violations'], rules });
    return res.violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `axe ${v.id} (${v.impact}): ${v.help} — ${v.nodes.slice(0, 2).map((n) => n.target.join(' ')).join(', ')}${v.nodes.length > 2 ? ` and ${v.nodes.length - 2} more` : ''}`);
  }, [headerCount, AXE_PAGE_RULES]);
  return found.map((f) => short(f, 240));
}

// Tabs through the page from the top: every visible control of the effect must be reached, nothing
// hidden may be, each stop must look different focused, and Tab must not get stuck in a loop that
// is not an open modal dialog.
// The most fields one input may hold (a date and time input has six or so).
const FIELD_STEPS = 8;

async function walkTabs(page, headerCount) {
  const problems = [];
  await page.evaluate(([count]) => {
    window.scrollTo(0, 0);
    if (document.activeElement && document.activeElement !== document.body) document.activeElement.blur();
    window.__mxExpected = window.__mxHelp.controls(count);
    // Start the walk from the top of the document.
    const start = document.createElement('span');
    start.tabIndex = -1;
    start.style.position = 'absolute';
    document.body.prepend(start);
    start.focus({ preventScroll: true });
    window.__mxStart = start;
  }, [headerCount]);
  const hidden = [];
  const plain = [];
  let looks = 0;
  let left = false;
  let loop = null;
  let fieldSteps = 0;
  for (let step = 0; step < TAB_STEPS; step++) {
    await page.keyboard.press('Tab');
    const at = await page.evaluate(([count]) => {
      if (window.__mxStart) {
        window.__mxStart.remove();
        window.__mxStart = null;
      }
      const el = document.activeElement;
      if (!el || el === document.body || el === document.documentElement) return { out: true };
      const help = window.__mxHelp;
      const seen = help.registry.includes(el);
      // Chromium stops Tab at each field of a date or time input: the same element again.
      const same = seen && help.registry[help.registry.length - 1] === el;
      if (!seen) help.registry.push(el);
      return {
        seen, same, header: help.inHeader(el, count), hidden: help.hiddenWhy(el), desc: help.desc(el),
        modal: !!document.querySelector(':modal'), count: help.registry.length,
      };
    }, [headerCount]);
    if (at.out) {
      left = true;
      break;
    }
    if (at.same && ++fieldSteps <= FIELD_STEPS) continue;
    if (at.seen) {
      if (!at.modal) loop = at.count;
      break;
    }
    fieldSteps = 0;
    if (at.header) continue;
    if (at.hidden) hidden.push(`${at.desc} (${at.hidden})`);
    if (looks < FOCUS_LOOKS && !at.hidden) {
      looks++;
      const focused = await shot(page);
      await page.evaluate(() => document.activeElement && document.activeElement.blur());
      const blurred = await shot(page);
      if (sameShot(focused, blurred)) plain.push(at.desc);
      // Back onto it, so the next Tab leaves from the element itself (its own key handling
      // included); after Tab presses the browser shows script focus as keyboard focus.
      await page.evaluate(() => {
        const help = window.__mxHelp;
        help.registry[help.registry.length - 1].focus({ preventScroll: true });
      });
    }
  }
  if (loop !== null) problems.push(`Tab walk: focus is trapped, Tab keeps cycling through ${loop} element(s) and never leaves (no modal dialog is open)`);
  if (hidden.length) problems.push(`Tab walk: reaches hidden ${hidden.slice(0, 3).join(', ')}${hidden.length > 3 ? ` and ${hidden.length - 3} more` : ''}`);
  if (plain.length) problems.push(`Tab walk: no visible focus indicator on ${plain.slice(0, 3).join(', ')}${plain.length > 3 ? ` and ${plain.length - 3} more` : ''}`);
  if (left || loop !== null) {
    const missed = await page.evaluate(() => window.__mxExpected
      .filter((group) => !group.some((el) => window.__mxHelp.registry.includes(el)))
      .filter((group) => !window.__mxHelp.hiddenWhy(group[0]))
      .map((group) => window.__mxHelp.desc(group[0])));
    if (missed.length) problems.push(`Tab walk: cannot reach ${missed.slice(0, 3).join(', ')}${missed.length > 3 ? ` and ${missed.length - 3} more` : ''}`);
  }
  return problems;
}

// ---- standards mode --------------------------------------------------------------------------------

let blankGlobals = null;

async function globalsOfBlankPage(browser, dir) {
  if (!blankGlobals) {
    blankGlobals = (async () => {
      const file = path.join(dir, 'blank.html');
      fs.writeFileSync(file, '<!DOCTYPE html><html lang="zh-CN"><head><meta charset="utf-8"><title>空</title></head><body><p>空</p></body></html>');
      // The same clock as the effect's own page, so whatever it leaves on the window is no leak.
      const ctx = await browser.newContext({ viewport: VIEWPORT, timezoneId: PAGE_ZONE });
      try {
        await installPageClock(ctx);
        const page = await ctx.newPage();
        await page.goto(pathToFileURL(file).href, { waitUntil: 'load' });
        return new Set(await page.evaluate(() => Object.getOwnPropertyNames(window)));
      } finally {
        await ctx.close();
      }
    })();
  }
  return blankGlobals;
}

// The effect pasted into a plain modern page: it must load clean there too, leave no global behind
// and still offer what its 行为 line names.
async function checkStandards(browser, prepared, effect, claims, dir, index) {
  const problems = [];
  const blocked = [];
  const file = path.join(dir, `${index}-standards.html`);
  fs.writeFileSync(file, `<!DOCTYPE html><html lang="zh-CN"><head><meta charset="utf-8"><title>${escapeHtml(effect.name)}</title></head><body>\n${prepared.code}`);
  const pageUrl = pathToFileURL(file).href;
  const blank = await globalsOfBlankPage(browser, dir);
  const ctx = await browser.newContext({ viewport: VIEWPORT, deviceScaleFactor: 1, reducedMotion: 'no-preference', colorScheme: 'light', locale: 'zh-CN', timezoneId: PAGE_ZONE });
  try {
    await fence(ctx, pageUrl, blocked);
    await installPageClock(ctx);
    const page = await ctx.newPage();
    listenForErrors(page, problems, 'standards mode: ');
    await page.goto(pageUrl, { waitUntil: 'load', timeout: 20000 });
    await page.waitForTimeout(SETTLE_MS);
    const seen = await page.evaluate(([nv, sels, showsIn]) => {
      const shows = new Function(`return (${showsIn})`)()(nv);
      const missing = sels.filter((sel) => {
        try {
          return !document.querySelector(sel);
        } catch {
          return true;
        }
      });
      const names = [];
      for (const el of document.querySelectorAll('[id], [class]')) {
        if (el.id && !el.id.startsWith('mx-')) names.push(`#${el.id}`);
        for (const c of el.classList) if (!c.startsWith('mx-')) names.push(`.${c}`);
      }
      return { visible: [...document.body.childNodes].some(shows), missing, names: [...new Set(names)], globals: Object.getOwnPropertyNames(window) };
    }, [NON_VISUAL, claims.filter((c) => c.sel).map((c) => c.sel), showsInPage.toString()]);
    if (!seen.visible) problems.push('standards mode: nothing visible');
    for (const sel of seen.missing) problems.push(`standards mode: nothing matches "${sel}"`);
    if (seen.names.length) problems.push(`class/id without the mx- prefix after load: ${seen.names.slice(0, 5).join(' ')}${seen.names.length > 5 ? ' …' : ''}`);
    const leaked = seen.globals.filter((g) => !blank.has(g));
    if (leaked.length) problems.push(`leaks globals: ${leaked.slice(0, 6).join(', ')}`);
    if (claims.some((c) => c.word === '动画')) {
      // A running animation settles it without leaning on when the pictures happen to be taken.
      const running = await page.evaluate(() => document.getAnimations().some((a) => a.playState === 'running'));
      if (!running && !moves(await watch(page, 700))) problems.push('standards mode: 动画 claimed but the page does not move');
    }
  } catch (e) {
    problems.push(`standards mode: ${short(e.message, 120)}`);
  } finally {
    await ctx.close().catch(() => {});
  }
  for (const u of blocked) problems.push(`standards mode: request outside the page blocked: ${short(u, 100)}`);
  return problems;
}

// ---- the source itself -----------------------------------------------------------------------------

// Blanks comments, strings, template literals and regular expressions out of a script (keeping
// its length and line breaks), so what is left can be searched for keywords and braces.
export function blankScript(src) {
  let out = '';
  let i = 0;
  let prev = '';
  const regexCanStart = () => /(^|[=(,:;!&|?{}[\]+\-*%<>~^]|\breturn|\btypeof|\bcase|\bin|\bof)\s*$/.test(out.slice(-12)) || out.trim() === '';
  const blank = (t) => t.replace(/[^\n]/g, ' ');
  while (i < src.length) {
    const c = src[i];
    const d = src[i + 1];
    if (c === '/' && d === '/') {
      const j = src.indexOf('\n', i);
      const end = j < 0 ? src.length : j;
      out += blank(src.slice(i, end));
      i = end;
    } else if (c === '/' && d === '*') {
      const j = src.indexOf('*/', i + 2);
      const end = j < 0 ? src.length : j + 2;
      out += blank(src.slice(i, end));
      i = end;
    } else if (c === '"' || c === "'" || c === '`') {
      let j = i + 1;
      let depth = 0;
      while (j < src.length) {
        if (src[j] === '\\') { j += 2; continue; }
        if (c === '`' && src[j] === '$' && src[j + 1] === '{') { depth++; j += 2; continue; }
        if (c === '`' && depth && src[j] === '}') { depth--; j++; continue; }
        if (src[j] === c && !depth) break;
        j++;
      }
      out += `${c}${blank(src.slice(i + 1, j))}${c}`;
      i = j + 1;
    } else if (c === '/' && regexCanStart()) {
      let j = i + 1;
      let inClass = false;
      while (j < src.length && src[j] !== '\n') {
        if (src[j] === '\\') { j += 2; continue; }
        if (src[j] === '[') inClass = true;
        else if (src[j] === ']') inClass = false;
        else if (src[j] === '/' && !inClass) break;
        j++;
      }
      out += `/${blank(src.slice(i + 1, j))}/`;
      i = j + 1;
    } else {
      out += c;
      i++;
    }
    prev = c;
  }
  void prev;
  return out;
}

// Classes and ids a CSS text names in its selectors, and the custom properties it declares.
function cssNames(css) {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, ' ').replace(/"(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*'/g, '""');
  const names = [];
  const props = [];
  let i = 0;
  const walk = () => {
    let prelude = '';
    while (i < text.length) {
      const c = text[i++];
      if (c === '{') {
        const p = prelude.trim();
        prelude = '';
        if (/^@(-webkit-)?keyframes\b/i.test(p) || /^@(font-face|property|page|counter-style)\b/i.test(p)) {
          let depth = 1;
          while (i < text.length && depth) {
            if (text[i] === '{') depth++;
            else if (text[i] === '}') depth--;
            i++;
          }
          continue;
        }
        if (!p.startsWith('@')) {
          const sel = p.replace(/\[[^\]]*\]/g, '');
          for (const m of sel.matchAll(/([.#])(-?[A-Za-z_\u00a0-\uffff][\w\u00a0-\uffff-]*)/g)) names.push(`${m[1]}${m[2]}`);
        }
        walk();
      } else if (c === '}') {
        const m = /^\s*(--[\w-]+)\s*:/.exec(prelude);
        if (m) props.push(m[1]);
        return;
      } else if (c === ';') {
        const m = /^\s*(--[\w-]+)\s*:/.exec(prelude);
        if (m) props.push(m[1]);
        prelude = '';
      } else {
        prelude += c;
      }
    }
  };
  walk();
  return { names, props };
}

export function staticProblems(code, name) {
  const problems = [];
  const text = code.replace(/^\uFEFF/, '');
  const start = text.indexOf('<!--');
  const end = start < 0 ? -1 : text.indexOf('-->', start);
  const comment = start < 0 ? '' : text.slice(start + 4, end < 0 ? undefined : end);
  if (start < 0 || text.slice(0, start).trim()) {
    problems.push('the file does not open with the header comment');
  } else {
    const lines = comment.split('\n').map((l) => l.trim());
    if (!new RegExp(`^${name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}\\s*[：:]\\s*\\S`).test(lines[0] || '')) {
      problems.push(`header comment must start with "${name}：" and what the effect does`);
    }
    if (!lines.some((l) => /^修改\s*[：:]\s*\S/.test(l))) problems.push('header comment has no 修改 line');
  }
  const rest = end < 0 ? text : text.slice(end + 3);
  const scripts = [...rest.matchAll(/<script\b([^>]*)>([\s\S]*?)<\/script\s*>/gi)];
  const styles = [...rest.matchAll(/<style\b[^>]*>([\s\S]*?)<\/style\s*>/gi)];
  const markup = rest.replace(/<script\b[^>]*>[\s\S]*?<\/script\s*>/gi, ' ').replace(/<style\b[^>]*>[\s\S]*?<\/style\s*>/gi, ' ').replace(/<!--[\s\S]*?-->/g, ' ');

  const bad = new Set();
  const props = new Set();
  for (const m of markup.matchAll(/\s(class|id)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+))/gi)) {
    const value = m[2] ?? m[3] ?? m[4] ?? '';
    for (const tok of value.split(/\s+/).filter(Boolean)) {
      if (!tok.startsWith('mx-') && !tok.includes('${')) bad.add(`${m[1].toLowerCase() === 'id' ? '#' : '.'}${tok}`);
    }
  }
  for (const m of markup.matchAll(/\sstyle\s*=\s*(?:"([^"]*)"|'([^']*)')/gi)) {
    for (const p of (m[1] ?? m[2]).matchAll(/(?:^|;)\s*(--[\w-]+)\s*:/g)) props.add(p[1]);
  }
  for (const [, css] of styles) {
    const found = cssNames(css);
    for (const n of found.names) if (!n.slice(1).startsWith('mx-')) bad.add(n);
    for (const p of found.props) props.add(p);
  }
  for (const [, attrs, src] of scripts) {
    if (/\btype\s*=\s*["']?module/i.test(attrs)) problems.push('script is a module (use a classic script)');
    if (/\bsrc\s*=/i.test(attrs)) problems.push('script loads an external file');
    // Names the script hands to the DOM as plain strings.
    for (const m of src.matchAll(/\b(?:classList\s*\.\s*(?:add|remove|toggle|contains|replace)|getElementById)\s*\(\s*(['"])([^'"]+)\1/g)) {
      if (!m[2].startsWith('mx-')) bad.add(`${m[0].includes('getElementById') ? '#' : '.'}${m[2]}`);
    }
    const code2 = blankScript(src);
    if (/(^|[^\w$.])var\s+[\w$[{]/.test(code2)) problems.push('script declares with var (use const/let)');
    const banned = /(^|[^\w$.]|\b(?:window|self|globalThis)\s*\.\s*)(alert|confirm|prompt|eval)\s*\(/.exec(code2);
    if (banned) problems.push(`script calls ${banned[2]}()`);
    if (/\bnew\s+Function\s*\(/.test(code2)) problems.push('script builds code with new Function()');
    // Top-level declarations in a classic script are shared by the whole page.
    let depth = 0;
    const top = [];
    for (const m of code2.matchAll(/[{}()[\]]|\b(?:let|const|class|function)\s+[\w$]+/g)) {
      const t = m[0];
      if ('{(['.includes(t)) depth++;
      else if ('})]'.includes(t)) depth--;
      else if (depth === 0) top.push(t.replace(/\s+/, ' '));
    }
    if (top.length) problems.push(`script declares at top level (wrap it in a block or function): ${top.slice(0, 3).join(', ')}`);
  }
  if (bad.size) problems.push(`class/id without the mx- prefix: ${[...bad].slice(0, 6).join(' ')}${bad.size > 6 ? ' …' : ''}`);
  const loose = [...props].filter((p) => !p.startsWith('--mx-'));
  if (loose.length) problems.push(`custom properties without the --mx- prefix: ${loose.slice(0, 4).join(' ')}`);
  return problems;
}

async function checkEffect(browser, headers, prepared, effect, dir, index) {
  const header = await headers.get(prepared.header);
  const behaviour = parseBehaviour(prepared.code);
  const claims = behaviour.claims || [];
  const source = staticProblems(prepared.code, effect.name);
  // The three pages are independent and spend most of their time waiting: open them together.
  const t0 = Date.now();
  const times = {};
  const timed = (what, promise) => promise.finally(() => { times[what] = Date.now() - t0; });
  const [previewed, narrowed, standardised] = await Promise.allSettled([
    timed('preview', checkPreview(browser, headers, prepared, header)),
    timed('narrow', checkNarrow(browser, prepared, header, claims)),
    timed('standards', checkStandards(browser, prepared, effect, claims, dir, index)),
  ]);
  // A page that broke down still leaves the others' findings worth printing.
  const failed = (r, what) => [`${what}: ${short(r.reason && r.reason.message ? r.reason.message : r.reason, 160)}`];
  const outcome = previewed.status === 'fulfilled' ? previewed.value
    : { problems: failed(previewed, 'preview page'), blocked: [], shots: [] };
  const narrow = narrowed.status === 'fulfilled' ? narrowed.value : failed(narrowed, 'at 360 px with reduced motion');
  const standards = standardised.status === 'fulfilled' ? standardised.value : failed(standardised, 'standards mode');
  outcome.problems.push(...source, ...narrow);
  // The source check already names the classes the markup spells out.
  const spelled = source.some((p) => p.startsWith('class/id without'));
  outcome.problems.push(...standards.filter((p) => !(spelled && p.startsWith('class/id without'))));
  // Say once what all three pages report alike (a script error, a blocked request).
  const said = new Set();
  const plain = (p) => p.replace(/^(at 360 px with reduced motion|at 360 px|standards mode): /, '');
  outcome.problems = outcome.problems.filter((p) => {
    const key = plain(p);
    if (key.startsWith('request outside the page blocked: ') && outcome.blocked.some((u) => key.endsWith(short(u, 100)))) return false;
    if (said.has(key)) return false;
    said.add(key);
    return true;
  });
  if (process.env.MOXIA_CHECK_TIMES) console.error(`${effect.id}: preview ${times.preview} ms, narrow ${times.narrow} ms, standards ${times.standards} ms`);
  return outcome;
}

// Only the picture of the preview page, for contact sheets made in a hurry; nothing is judged.
async function shootOnly(browser, prepared) {
  const ctx = await browser.newContext({ viewport: VIEWPORT, deviceScaleFactor: 1, reducedMotion: 'no-preference', colorScheme: 'light', locale: 'zh-CN', timezoneId: PAGE_ZONE });
  try {
    const pageUrl = pathToFileURL(prepared.pagePath).href;
    await fence(ctx, pageUrl, []);
    await installPageClock(ctx);
    const page = await ctx.newPage();
    page.on('dialog', (d) => d.dismiss().catch(() => {}));
    await page.goto(pageUrl, { waitUntil: 'load', timeout: 60000 });
    await page.waitForTimeout(SETTLE_MS + 700);
    return await shot(page);
  } finally {
    await ctx.close().catch(() => {});
  }
}

function withTimeout(promise, ms, what) {
  let timer;
  return Promise.race([
    promise,
    new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`${what} took longer than ${ms / 1000} s`)), ms);
    }),
  ]).finally(() => clearTimeout(timer));
}

function reasonsOf(outcome) {
  const reasons = [];
  for (const u of outcome.blocked) reasons.push(`request outside the page blocked: ${short(u, 100)}`);
  for (const p of outcome.problems) {
    // Chromium echoes each blocked load as a console error; the request line already says it.
    if (/^(.*: )?console error: Failed to load resource: net::ERR_BLOCKED_BY_CLIENT/.test(p)) continue;
    if (!reasons.includes(p)) reasons.push(p);
  }
  return reasons;
}

// ---- contact sheets ------------------------------------------------------------------------------

function escapeHtml(s) {
  return String(s).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' }[c]));
}

async function composeSheets(browser, opts, effects, results, workDir) {
  fs.mkdirSync(opts.sheet, { recursive: true });
  const folders = [...new Set(effects.map((e) => e.folder))];
  const written = [];
  for (const folder of folders) {
    const items = effects.map((e, i) => ({ e, r: results[i] })).filter((x) => x.e.folder === folder);
    const tiles = items.map(({ e, r }) => {
      const img = r.shot
        ? `<img src="data:image/png;base64,${r.shot.toString('base64')}" alt="">`
        : '<div class="none">没有截图</div>';
      return `<figure class="${r.ok ? 'ok' : 'bad'}">${img}<figcaption>${escapeHtml(e.name)}${r.ok || r.unjudged ? '' : ' <b>未通过</b>'}</figcaption></figure>`;
    }).join('\n');
    const caption = CATEGORY_CAPTIONS[folder] || folder;
    const html = `<!DOCTYPE html><html lang="zh-CN"><head><meta charset="utf-8"><style>
      body { margin: 0; padding: 24px 28px 28px; width: ${4 * 280 + 3 * 18}px; background: #f3efe6; color: #2b2620;
             font-family: "Noto Sans CJK SC", "Noto Serif CJK SC", sans-serif; }
      h1 { margin: 0 0 18px; font-size: 26px; font-weight: 700; }
      h1 small { margin-left: 12px; font-size: 15px; font-weight: 400; color: #7a7065; }
      .grid { display: grid; grid-template-columns: repeat(4, 280px); gap: 18px; }
      figure { margin: 0; background: #fff; outline: 1px solid #d8d0c2; box-shadow: 0 1px 3px rgba(0,0,0,.08); }
      img, .none { display: block; width: 280px; height: 210px; border-bottom: 1px solid #e6dfd2; }
      .none { display: flex; align-items: center; justify-content: center; color: #a09486; background: #faf8f3; }
      figcaption { padding: 6px 8px 7px; font-size: 14px; line-height: 1.3; overflow-wrap: anywhere; }
      .bad figcaption b { color: #b3261e; font-weight: 700; }
    </style></head><body>
      <h1>${escapeHtml(folder)} ${escapeHtml(caption)}<small>${items.length} 个特效</small></h1>
      <div class="grid">${tiles}</div></body></html>`;
    const htmlPath = path.join(workDir, `sheet-${folder}.html`);
    fs.writeFileSync(htmlPath, html);
    const ctx = await browser.newContext({ viewport: { width: 4 * 280 + 3 * 18 + 56, height: 400 }, deviceScaleFactor: 1 });
    try {
      const page = await ctx.newPage();
      await page.goto(pathToFileURL(htmlPath).href, { waitUntil: 'load' });
      await page.evaluate(() => document.fonts.ready);
      const out = path.join(opts.sheet, `${folder}.png`);
      await page.screenshot({ path: out, fullPage: true, type: 'png' });
      written.push(folder);
    } finally {
      await ctx.close();
    }
  }
  writeSheetIndex(opts.sheet, !opts.shotsOnly);
  return written;
}

function writeSheetIndex(dir, judged) {
  const lines = [
    '# 特效库缩略图',
    '',
    '每个分类一张图：页面按程序预览时的样子（800×600，含预览页头部）截图后缩成 280×210，图下是特效名称；',
    judged ? '标着“未通过”的特效没有通过 `tests/effects/check.mjs` 的检查。'
      : '这一版只截了图（`--shots-only`），图上不标检查结果；各特效是否合格以 `check.mjs` 的输出为准。',
    '',
    '重新生成（在构建好 `moxia-lib` 和 `data/` 之后）：',
    '',
    '```sh',
    'cd tests/effects && npm ci',
    'node check.mjs --lib ../../build/moxia-lib --data ../../build/data --sheet ../../docs/library',
    '```',
    '',
    '| 分类 | 名称 | 缩略图 |',
    '| --- | --- | --- |',
  ];
  for (const [folder, caption] of Object.entries(CATEGORY_CAPTIONS)) {
    const file = `${folder}.png`;
    const cell = fs.existsSync(path.join(dir, file)) ? `[${file}](${file})` : '（尚未生成）';
    lines.push(`| ${folder} | ${caption} | ${cell} |`);
  }
  lines.push('');
  fs.writeFileSync(path.join(dir, 'README.md'), lines.join('\n'));
}

// ---- a whole page: the built index of the library -----------------------------------------------------

// The page that shows every effect is the program's own: axe over all of it (its frames are the
// effects, checked one by one elsewhere), no sideways scrolling at 360 px, no error of its own, a
// working filter and jump list.
async function auditPage(browser, file) {
  const problems = [];
  if (axeSource === null) axeSource = fs.readFileSync(AXE_SOURCE_PATH, 'utf8');
  for (const [viewport, reducedMotion] of [[{ width: 1280, height: 900 }, 'no-preference'], [NARROW, 'reduce']]) {
    const where = `at ${viewport.width} px`;
    const ctx = await browser.newContext({ viewport, deviceScaleFactor: 1, reducedMotion, locale: 'zh-CN', timezoneId: PAGE_ZONE });
    try {
      const url = pathToFileURL(file).href;
      const blocked = [];
      await fence(ctx, url, blocked);
      const page = await ctx.newPage();
      page.on('pageerror', (e) => problems.push(`${where}: uncaught exception: ${short(e.message)}`));
      page.on('console', (m) => {
        // Messages from inside a frame belong to that effect.
        if (m.type() === 'error' && m.location().url === url) problems.push(`${where}: console error: ${short(m.text())}`);
      });
      // The frames near the top start their effects as the page loads; the page's own checks do
      // not need them, so do not wait for all of them.
      await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 120000 });
      await page.waitForTimeout(SETTLE_MS);
      await page.addScriptTag({ content: axeSource });
      const found = await page.evaluate(async () => {
        const res = await window.axe.run(document, { resultTypes: ['violations'], iframes: false });
        return res.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
          .map((v) => `axe ${v.id} (${v.impact}): ${v.help} — ${v.nodes.slice(0, 2).map((n) => n.target.join(' ')).join(', ')}`);
      });
      for (const f of found) problems.push(`${where}: ${short(f, 240)}`);
      const wide = await page.evaluate(() => {
        window.scrollTo(100000, 0);
        const x = window.scrollX;
        window.scrollTo(0, 0);
        return x;
      });
      if (wide > 0) problems.push(`${where}: the page scrolls sideways by ${wide} px`);
      const cards = await page.locator('.mx-ix-card').count();
      if (!cards) problems.push(`${where}: no effect on the page`);
      const first = await page.locator('.mx-ix-card h3').first().textContent().catch(() => null);
      if (first) {
        await page.fill('#mx-ix-q', first);
        await page.waitForTimeout(100);
        const shown = await page.locator('.mx-ix-card:not([hidden])').count();
        if (shown < 1 || (cards > 1 && shown === cards)) problems.push(`${where}: filtering for "${first}" shows ${shown} of ${cards} effects`);
        await page.fill('#mx-ix-q', '');
      }
      const lastSection = await page.locator('.mx-ix-jump a').last();
      if (await lastSection.count()) {
        await lastSection.click();
        await page.waitForTimeout(200);
        const y = await page.evaluate(() => window.scrollY);
        if (!(y > 0)) problems.push(`${where}: the jump list's last link does not move the page`);
      }
      for (const u of blocked) problems.push(`${where}: request outside the page blocked: ${short(u, 100)}`);
    } finally {
      await ctx.close().catch(() => {});
    }
  }
  return problems;
}

// ---- main ----------------------------------------------------------------------------------------

async function loadPlaywright() {
  for (const pkg of ['playwright-core', 'axe-core']) {
    if (!fs.existsSync(path.join(HERE, 'node_modules', pkg))) {
      console.log(`skipping: ${path.join(HERE, 'node_modules')} has no ${pkg}; run "npm ci" in ${HERE}`);
      process.exit(SKIP_CODE);
    }
  }
  return import('playwright-core');
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  if (opts.at !== undefined) pageMoment = opts.at;
  const { chromium } = await loadPlaywright();
  if (!opts.src && !opts.audit && !fs.existsSync(opts.lib)) {
    console.error(`check.mjs: moxia-lib not found at ${opts.lib}`);
    process.exit(1);
  }
  if (!fs.existsSync(opts.chromium)) {
    console.error(`check.mjs: no Chromium at ${opts.chromium} (apt-get install -y chromium)`);
    process.exit(1);
  }
  if (opts.audit) {
    const browser = await chromium.launch({ executablePath: opts.chromium, headless: true, args: CHROMIUM_ARGS });
    let problems;
    try {
      problems = await auditPage(browser, opts.audit);
    } finally {
      await browser.close().catch(() => {});
    }
    console.log(problems.length ? `FAIL ${opts.audit}: ${problems.join('; ')}` : `ok   ${opts.audit}`);
    process.exit(problems.length ? 1 : 0);
  }
  const effects = listEffects(opts);
  if (!effects.length) {
    console.error(`check.mjs: no effects under ${opts.src || opts.data}; nothing was checked`);
    console.log('0 passed, 0 failed');
    process.exit(1);
  }

  const workDir = fs.mkdtempSync(path.join(os.tmpdir(), 'moxia-effects-'));
  // launch() starts Chromium on a brand-new throwaway profile directory every time.
  const browser = await chromium.launch({ executablePath: opts.chromium, headless: true, args: CHROMIUM_ARGS });
  const headers = new HeaderCache(browser, workDir);
  const results = new Array(effects.length);
  let printed = 0;
  const flush = () => {
    while (printed < effects.length && results[printed]) {
      const r = results[printed];
      const id = effects[printed].id;
      if (r.unjudged) console.log(`shot ${id}`);
      else if (!r.ok) console.log(`FAIL ${id}: ${r.reasons.join('; ')}`);
      else if (r.flaky) console.log(`ok   ${id} (only on try ${r.tries}; before: ${r.flaky.join('; ')})`);
      else console.log(`ok   ${id}`);
      printed++;
    }
  };

  let next = 0;
  const worker = async () => {
    while (next < effects.length) {
      const i = next++;
      const effect = effects[i];
      let res;
      try {
        const prepared = await preparePage(opts, effect, workDir, i);
        if (prepared.error) {
          res = { ok: false, reasons: [prepared.error] };
        } else if (opts.shotsOnly) {
          res = { ok: true, unjudged: true, reasons: [], shot: await withTimeout(shootOnly(browser, prepared), EFFECT_TIMEOUT_MS, 'the picture') };
        } else {
          // A page judged on timing (still after load, moving 6 s on) can miss by a hair on a
          // loaded machine; with --retries a failed effect is checked again, and one that passes
          // only then is printed with what failed first, so it is seen and mended, not hidden.
          const failures = [];
          for (let tries = 1; ; tries++) {
            const outcome = await withTimeout(checkEffect(browser, headers, prepared, effect, workDir, i), EFFECT_TIMEOUT_MS, 'the check');
            const reasons = reasonsOf(outcome);
            res = { ok: reasons.length === 0, reasons, shot: outcome.shots[0], tries };
            if (res.ok || tries > opts.retries) break;
            failures.push(...reasons);
          }
          if (res.ok && failures.length) res.flaky = failures;
        }
      } catch (e) {
        res = { ok: false, reasons: [short(e.message, 200)] };
      }
      if (opts.sheet && res.shot) {
        const dir = path.join(opts.sheet, 'shots', effect.folder);
        fs.mkdirSync(dir, { recursive: true });
        fs.writeFileSync(path.join(dir, `${effect.name}.png`), res.shot);
      }
      results[i] = res;
      flush();
    }
  };
  try {
    await Promise.all(Array.from({ length: Math.min(opts.jobs, effects.length) }, worker));
    if (opts.sheet) {
      // A sheet shows a whole category, so only categories checked whole get a new one.
      const whole = opts.only.length ? new Set(opts.only.filter((o) => !o.includes('/'))) : null;
      const keep = effects.map((e) => !whole || whole.has(e.folder));
      if (keep.some(Boolean)) {
        await composeSheets(browser, opts, effects.filter((_, i) => keep[i]), results.filter((_, i) => keep[i]), workDir);
      } else {
        console.error('check.mjs: no whole category given, contact sheets left as they were (screenshots saved)');
      }
    }
  } finally {
    await browser.close().catch(() => {});
    fs.rmSync(workDir, { recursive: true, force: true });
  }
  const failed = results.filter((r) => !r.ok).length;
  if (opts.shotsOnly) console.log(`${effects.length - failed} pictures taken, ${failed} failed; nothing judged`);
  else {
    const flaky = results.filter((r) => r.flaky).length;
    console.log(`${effects.length - failed} passed${flaky ? ` (${flaky} only on a retry)` : ''}, ${failed} failed`);
  }
  process.exit(failed ? 1 : 0);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((e) => {
    console.error(`check.mjs: ${e.stack || e}`);
    process.exit(1);
  });
}
