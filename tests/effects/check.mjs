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
const ANIMATION_GAP_MS = 1000;
// Further looks when the first two agree, so an animation whose period happens to be one second (a
// blink, say, that both looks caught in its dark half) is not mistaken for a still page.
const ANIMATION_EXTRA_MS = [350, 350];
const AFTER_ACTION_MS = 500;
const EFFECT_TIMEOUT_MS = 60000;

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
  console.error('usage: node check.mjs (--lib MOXIA_LIB --data BUILD/data | --src LIBRARY_DIR) [--only FOLDER[/NAME]]... [--sheet OUT_DIR] [--jobs N]');
  process.exit(2);
}

function parseArgs(argv) {
  const opts = { only: [], jobs: 4, chromium: process.env.MOXIA_CHROMIUM || '/usr/bin/chromium' };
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
      case '--chromium': opts.chromium = value(); break;
      case '-h': case '--help': usage();
      default: usage(`unknown argument ${a}`);
    }
  }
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

const WORDS = new Set(['动画', '悬停', '点击', '键盘', '静态']);

export function parseBehaviour(code) {
  const text = code.replace(/^\uFEFF/, '');
  const start = text.indexOf('<!--');
  if (start < 0) return { error: 'no top comment' };
  const end = text.indexOf('-->', start);
  const comment = text.slice(start + 4, end < 0 ? undefined : end);
  const m = /行为\s*[：:]\s*([^\n]*)/.exec(comment);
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
    claims.push({ word, sel: sel || null });
  }
  if (!claims.length) return { error: '行为 line is empty' };
  return { claims };
}

// ---- in-page helpers -----------------------------------------------------------------------------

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
})();`;

const NON_VISUAL = ['SCRIPT', 'STYLE', 'LINK', 'META', 'NOSCRIPT', 'TEMPLATE', 'TITLE', 'BASE'];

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
  return page.screenshot({ type: 'png', animations: 'allow', caret: 'hide', timeout: 15000 });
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
  await page.clock.resume();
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

async function checkEffect(browser, headers, prepared) {
  const problems = [];
  const blocked = [];
  const events = { dialogs: 0, popups: 0 };
  const pageUrl = pathToFileURL(prepared.pagePath).href;
  const note = (u) => {
    if (!blocked.includes(u)) blocked.push(u);
  };

  const header = await headers.get(prepared.header);
  const ctx = await browser.newContext({ viewport: VIEWPORT, deviceScaleFactor: 1, reducedMotion: 'no-preference', colorScheme: 'light', locale: 'zh-CN' });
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
    await ctx.clock.install();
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

    const visible = await page.evaluate(([h, nv, pick, bodyBg, htmlBg]) => {
      const els = new Function(`return (${pick})`)()([h, nv]);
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
    }, [header.count, NON_VISUAL, effectElementsInPage.toString(), header.bodyBg, header.htmlBg]);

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
    if (outcome.blocked.length && /^console error: Failed to load resource/.test(p)) continue;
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
      return `<figure class="${r.ok ? 'ok' : 'bad'}">${img}<figcaption>${escapeHtml(e.name)}${r.ok ? '' : ' <b>未通过</b>'}</figcaption></figure>`;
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
  writeSheetIndex(opts.sheet);
  return written;
}

function writeSheetIndex(dir) {
  const lines = [
    '# 特效库缩略图',
    '',
    '每个分类一张图：页面按程序预览时的样子（800×600，含预览页头部）截图后缩成 280×210，图下是特效名称；',
    '标着“未通过”的特效没有通过 `tests/effects/check.mjs` 的检查。',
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

// ---- main ----------------------------------------------------------------------------------------

async function loadPlaywright() {
  if (!fs.existsSync(path.join(HERE, 'node_modules', 'playwright-core'))) {
    console.log(`skipping: ${path.join(HERE, 'node_modules')} has no playwright-core; run "npm ci" in ${HERE}`);
    process.exit(SKIP_CODE);
  }
  return import('playwright-core');
}

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  const { chromium } = await loadPlaywright();
  if (!opts.src && !fs.existsSync(opts.lib)) {
    console.error(`check.mjs: moxia-lib not found at ${opts.lib}`);
    process.exit(1);
  }
  if (!fs.existsSync(opts.chromium)) {
    console.error(`check.mjs: no Chromium at ${opts.chromium} (apt-get install -y chromium)`);
    process.exit(1);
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
      console.log(r.ok ? `ok   ${id}` : `FAIL ${id}: ${r.reasons.join('; ')}`);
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
        } else {
          const outcome = await withTimeout(checkEffect(browser, headers, prepared), EFFECT_TIMEOUT_MS, 'the check');
          const reasons = reasonsOf(outcome);
          res = { ok: reasons.length === 0, reasons, shot: outcome.shots[0] };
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
      if (opts.only.length) {
        console.error('check.mjs: --only given, contact sheets left as they were (screenshots saved)');
      } else {
        await composeSheets(browser, opts, effects, results, workDir);
      }
    }
  } finally {
    await browser.close().catch(() => {});
    fs.rmSync(workDir, { recursive: true, force: true });
  }
  const failed = results.filter((r) => !r.ok).length;
  console.log(`${effects.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((e) => {
    console.error(`check.mjs: ${e.stack || e}`);
    process.exit(1);
  });
}
