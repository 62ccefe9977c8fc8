#!/usr/bin/env node
// Runs check.mjs over a small library of made-up effects, good and broken, and makes sure each
// verdict comes out right with the expected reason. Without this a checker that waves everything
// through would look exactly like a healthy library.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const HERE = path.dirname(fileURLToPath(import.meta.url));

// The effect's name goes in where @NAME@ stands when the sample is written out.
const top = (what, behaviour) => `<!-- @NAME@：${what}\n     修改：无。\n     行为：${behaviour} -->\n`;

// A pause button that holds every CSS animation under `scope` and says so through aria-pressed.
const pauser = (scope) => `
<button type="button" class="mx-t-pause" aria-pressed="false">暂停</button>
<style>.mx-t-held ${scope}, .mx-t-held${scope} { animation-play-state: paused !important; }</style>
<script>(() => {
  'use strict';
  const b = document.querySelector('.mx-t-pause');
  b.addEventListener('click', () => {
    const held = document.body.classList.toggle('mx-t-held');
    b.setAttribute('aria-pressed', String(held));
    b.textContent = held ? '播放' : '暂停';
  });
})();</script>`;
const calm = (sel) => `<style>@media (prefers-reduced-motion: reduce) { ${sel} { animation: none; } }</style>`;

// folder/name -> [source, expected verdict: null for ok, or a fragment the FAIL reason must contain]
const SAMPLES = {
  'a001/会动的字': [top('颜色循环，可暂停。', '动画 暂停(.mx-t-pause)') + `
<style>@keyframes mx-t-spin { from { color: #c00; } to { color: #00c; } } .mx-t-a { font-size: 40px; animation: mx-t-spin 0.7s linear infinite alternate; }</style>
${calm('.mx-t-a')}<div class="mx-t-a">流动的字</div>${pauser('.mx-t-a')}`, null],
  'a001/一秒一闪': [top('周期正好一秒的闪烁。', '动画 暂停(.mx-t-pause)') + `
<style>@keyframes mx-t-blink { 0%, 49% { opacity: 1; } 50%, 100% { opacity: 0; } } .mx-t-b { font-size: 40px; animation: mx-t-blink 1s steps(1) infinite; }</style>
${calm('.mx-t-b')}<div class="mx-t-b">闪烁</div>${pauser('.mx-t-b')}`, null],
  'a001/静止文字': [top('一行字。', '静态') + '<p style="font-size:30px">安静的一行字</p>', null],
  'a001/悬停变色': [top('悬停变色。', '悬停(.mx-t-h)') + `
<style>.mx-t-h { display: inline-block; padding: 20px; background: #eee; } .mx-t-h:hover { background: #f80; }</style>
<div class="mx-t-h">移上来</div>`, null],
  'a001/点击计数': [top('点击计数。', '点击(#mx-t-c)') + `
<button id="mx-t-c" type="button">点我</button> <span id="mx-t-n">0</span>
<script>(() => {
  'use strict';
  const n = document.getElementById('mx-t-n');
  document.getElementById('mx-t-c').addEventListener('click', () => { n.textContent = String(Number(n.textContent) + 1); });
})();</script>`, null],
  'a001/按键回显': [top('按键回显。', '键盘') + `
<div id="mx-t-k" style="font-size:24px">按任意键</div>
<script>(() => {
  'use strict';
  document.addEventListener('keydown', (e) => { document.getElementById('mx-t-k').textContent = e.key; });
})();</script>`, null],
  'a001/悬停停住': [top('滚动条，鼠标移上停住。', '动画 悬停(#mx-t-m) 暂停(.mx-t-pause)') + `
<style>@keyframes mx-t-move { from { transform: translateX(0); } to { transform: translateX(200px); } }
#mx-t-m { width: 300px; max-width: 100%; height: 60px; background: #ddd; overflow: hidden; } #mx-t-m span { display: inline-block; font-size: 30px; animation: mx-t-move 3s linear infinite; }
#mx-t-m:hover span { animation-play-state: paused; }</style>
${calm('#mx-t-m span')}<div id="mx-t-m"><span>滚动公告</span></div>${pauser('#mx-t-m span')}`, null],
  'a001/转圈加按钮': [top('转圈的图标，悬停变色，点击后稍等换字。', '动画 悬停(.mx-t-hv) 点击(#mx-t-later) 暂停(.mx-t-pause)') + `
<style>@keyframes mx-t-turn { to { transform: rotate(360deg); } } .mx-t-sp { width: 40px; height: 40px; background: #c33; animation: mx-t-turn 1.3s linear infinite; }
.mx-t-hv { display: inline-block; padding: 16px; background: #eee; } .mx-t-hv:hover { background: #3a3; }</style>
${calm('.mx-t-sp')}<div class="mx-t-sp"></div><div class="mx-t-hv">悬停</div> <button id="mx-t-later" type="button">稍后</button> <span id="mx-t-msg">等待</span>
<script>(() => {
  'use strict';
  document.getElementById('mx-t-later').addEventListener('click', () => {
    setTimeout(() => { document.getElementById('mx-t-msg').textContent = '好了'; }, 120);
  });
})();</script>${pauser('.mx-t-sp')}`, null],
  'a001/默认选择器': [top('由脚本加入的按钮，点击换字。', '点击') + `
<script>(() => {
  'use strict';
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = '点一下';
  b.style.fontSize = '24px';
  b.addEventListener('click', () => { b.textContent = '已点'; });
  document.body.appendChild(b);
})();</script>`, null],
  'a001/数字时钟': [top('每秒走一次的数字时钟。', '走时') + `
<p class="mx-t-clock" style="font: 32px monospace">00:00:00</p>
<script>(() => {
  'use strict';
  const el = document.querySelector('.mx-t-clock');
  const fmt = new Intl.DateTimeFormat('zh-CN', { hour: '2-digit', minute: '2-digit', second: '2-digit', hour12: false });
  const tick = () => { el.textContent = fmt.format(new Date()); };
  tick();
  setInterval(tick, 250);
})();</script>`, null],
  'a001/各种控件': [top('折叠的设置、单选组、带标签的输入框和跳转链接。', '点击(.mx-t-sum)') + `
<style>.mx-t-form { display: grid; gap: 8px; max-width: 100%; font-size: 16px; }</style>
<form class="mx-t-form">
  <details><summary class="mx-t-sum">更多设置</summary><button type="button">藏在里面</button></details>
  <fieldset><legend>尺寸</legend>
    <label><input type="radio" name="mx-t-size" value="s" checked> 小</label>
    <label><input type="radio" name="mx-t-size" value="m"> 中</label>
    <label><input type="radio" name="mx-t-size" value="l"> 大</label>
  </fieldset>
  <label>昵称 <input type="text" name="mx-t-nick"></label>
  <a href="#mx-t-end">跳到结尾</a>
  <button type="button" hidden>隐藏的按钮</button>
  <p id="mx-t-end">结尾</p>
</form>`, null],

  'b001/抛出异常': [top('脚本出错。', '静态') + `<p>有字</p><script>undefinedFunction();</script>`, 'uncaught exception'],
  'b001/控制台报错': [top('控制台报错。', '静态') + `<p>有字</p><script>console.error('坏了');</script>`, 'console error: 坏了'],
  'b001/外链图片': [top('外链图片。', '静态') + `<p>有字</p><img src="http://example.com/x.png">`, 'request outside the page blocked: http://example.com/x.png'],
  'b001/本地图片': [top('同目录图片。', '静态') + `<p>有字</p><img src="missing-picture.png">`, 'request outside the page blocked: file://'],
  'b001/空特效': [top('什么也没有。', '静态') + `<script>var nothing = 1;</script>`, 'renders nothing beyond the header'],
  'b001/隐藏元素': [top('只有隐藏的元素。', '静态') + `<div style="display:none">看不见</div>`, 'renders nothing beyond the header'],
  'b001/假装会动': [top('其实不动。', '动画') + '<p style="font-size:30px">不动</p>', '动画: screenshots'],
  'b001/点击无效': [top('点了没反应。', '点击(#t-x)') + '<button id="t-x" type="button">没用的按钮</button>', '点击: clicking "#t-x" changed nothing'],
  'b001/找不到元素': [top('选择器写错。', '悬停(#t-nowhere)') + '<p>有字</p>', 'nothing matches "#t-nowhere"'],
  'b001/没有行为': ['<!-- @NAME@：缺了行为一行。\n     修改：无。 -->\n<p>有字</p>', 'no 行为 line'],
  'b001/未知行为': [top('写错的行为。', '跳舞') + '<p>有字</p>', 'unknown 行为 word "跳舞"'],
  'b001/静态却会动': [top('说是静态。', '静态') + `
<style>@keyframes t-w { from { width: 10px; } to { width: 300px; } } .t-w { height: 30px; background: #09c; animation: t-w 0.8s infinite alternate; }</style>
<div class="t-w"></div>`, '静态: the page changes by itself'],

  // Motion: reduce must still the page; long motion needs a pause button that works.
  'b002/减弱仍动': [top('一直转，减弱动态时也转。', '动画 暂停(.mx-t-pause)') + `
<style>@keyframes mx-t-r { to { transform: rotate(360deg); } } .mx-t-r { width: 40px; height: 40px; background: #36c; animation: mx-t-r 1s linear infinite; }</style>
<div class="mx-t-r"></div>${pauser('.mx-t-r')}`, 'reduced motion: the page is not still (1 animation(s) still running'],
  'b002/帧循环': [top('脚本逐帧移动方块。', '动画 暂停(.mx-t-go)') + `
<div class="mx-t-box" style="width:40px;height:40px;background:#c60;position:relative"></div><button type="button" class="mx-t-go" aria-pressed="false">暂停</button>
<script>(() => {
  'use strict';
  const box = document.querySelector('.mx-t-box');
  let on = true;
  let x = 0;
  const step = () => { if (on) { x = (x + 2) % 200; box.style.left = x + 'px'; } requestAnimationFrame(step); };
  requestAnimationFrame(step);
  document.querySelector('.mx-t-go').addEventListener('click', () => { on = !on; });
})();</script>`, 'reduced motion: the page is not still (a requestAnimationFrame loop'],
  // A one-time timer at load (a first batch "fetched" after a moment) is not motion, however late
  // a busy machine runs it; a timer that keeps re-arming itself is.
  'b002/稍后载入': [top('稍等片刻后出现第一条内容。', '点击(#mx-t-more)') + `
<p id="mx-t-feed" style="font-size:20px">正在加载……</p><button id="mx-t-more" type="button">再来一条</button>
<script>(() => {
  'use strict';
  const feed = document.getElementById('mx-t-feed');
  setTimeout(() => { feed.textContent = '第一条动态'; }, 1500);
  document.getElementById('mx-t-more').addEventListener('click', () => { feed.textContent += '，又一条'; });
})();</script>`, null],
  'b002/定时换字': [top('每隔一会儿换一个字，可暂停。', '动画 暂停(.mx-t-hold)') + `
<p id="mx-t-word" style="font-size:30px">春</p><button type="button" class="mx-t-hold" aria-pressed="false">暂停</button>
<script>(() => {
  'use strict';
  const words = ['春', '夏', '秋', '冬'];
  const w = document.getElementById('mx-t-word');
  const b = document.querySelector('.mx-t-hold');
  let i = 0;
  let timer = 0;
  const tick = () => { i = (i + 1) % words.length; w.textContent = words[i]; timer = setTimeout(tick, 400); };
  timer = setTimeout(tick, 400);
  b.addEventListener('click', () => {
    const held = b.getAttribute('aria-pressed') !== 'true';
    b.setAttribute('aria-pressed', String(held));
    clearTimeout(timer);
    if (!held) timer = setTimeout(tick, 400);
  });
})();</script>`, 'reduced motion: the page is not still'],
  'b002/不停无暂停': [top('一直闪，不能停。', '动画') + `
<style>@keyframes mx-t-f { to { opacity: .2; } } .mx-t-f { font-size: 30px; animation: mx-t-f .6s infinite alternate; }</style>
${calm('.mx-t-f')}<p class="mx-t-f">闪</p>`, 'but 行为 names no 暂停(sel) pause button'],
  'b002/暂停无效': [top('暂停按钮是摆设。', '动画 暂停(.mx-t-fake)') + `
<style>@keyframes mx-t-g { to { opacity: .2; } } .mx-t-g { font-size: 30px; animation: mx-t-g .6s infinite alternate; }</style>
${calm('.mx-t-g')}<p class="mx-t-g">闪</p><button type="button" class="mx-t-fake" aria-pressed="false">暂停</button>`, '暂停: clicking ".mx-t-fake" does not stop the motion'],
  'b002/走时却转动': [top('指针时钟，说只有数字在变。', '走时') + `
<div class="mx-t-hand" style="width:4px;height:60px;margin:20px;background:#333;transform-origin:bottom"></div>
<script>(() => {
  'use strict';
  const h = document.querySelector('.mx-t-hand');
  let a = 0;
  setInterval(() => { a += 6; h.style.transform = 'rotate(' + a + 'deg)'; }, 100);
})();</script>`, 'style/class attributes keep changing'],

  // Phones.
  'b002/横向溢出': [top('太宽的横幅。', '静态') + '<div class="mx-t-wide" style="width:520px;height:40px;background:#9c6">宽</div>', 'at 360 px the page scrolls sideways'],
  'b002/按钮出屏': [top('固定在屏幕外的按钮。', '静态') + '<p>有字</p><button type="button" style="position:fixed;right:-80px;bottom:10px;width:120px">出去了</button>', 'at 360 px controls lie outside the screen: <button "出去了">'],

  // Names and keyboard.
  'b002/无名按钮': [top('只有图形的按钮。', '静态') + '<p>有字</p><button type="button" class="mx-t-icon"><svg width="20" height="20" aria-hidden="true"><circle cx="10" cy="10" r="8"></circle></svg></button>', 'axe button-name (critical)'],
  'b002/跳不过去': [top('在第一个按钮上按 Tab 会丢掉焦点。', '静态') + `
<button type="button" class="mx-t-1">一</button> <button type="button" class="mx-t-2">二</button>
<script>(() => {
  'use strict';
  document.querySelector('.mx-t-1').addEventListener('keydown', (e) => { if (e.key === 'Tab') { e.preventDefault(); e.target.blur(); } });
})();</script>`, 'Tab walk: cannot reach <button.mx-t-2 "二">'],
  'b002/焦点陷阱': [top('Tab 在两个按钮间打转。', '静态') + `
<button type="button" class="mx-t-a1">甲</button> <button type="button" class="mx-t-a2">乙</button> <button type="button">丙</button>
<script>(() => {
  'use strict';
  document.querySelector('.mx-t-a2').addEventListener('keydown', (e) => { if (e.key === 'Tab' && !e.shiftKey) { e.preventDefault(); document.querySelector('.mx-t-a1').focus(); } });
})();</script>`, 'Tab walk: focus is trapped'],
  'b002/隐藏可达': [top('零尺寸的按钮。', '静态') + '<p>有字</p><button type="button" class="mx-t-z" style="width:0;height:0;padding:0;border:0;overflow:hidden">零</button>', 'Tab walk: reaches hidden <button.mx-t-z "零"> (zero size)'],
  'b002/去掉轮廓': [top('焦点没有样子。', '静态') + '<style>.mx-t-o:focus { outline: none; }</style><p>有字</p><button type="button" class="mx-t-o">看不出焦点</button>', 'Tab walk: no visible focus indicator on <button.mx-t-o'],

  // Standards mode and the source.
  'b002/标准模式出错': [top('只在标准模式下出错。', '静态') + `<p>有字</p><script>(() => { 'use strict'; if (document.compatMode === 'CSS1Compat') missingFunction(); })();</script>`, 'standards mode: uncaught exception'],
  'b002/用了var': [top('旧式声明。', '静态') + `<p>有字</p><script>(function () { 'use strict'; var n = 1; document.title = String(n); })();</script>`, 'script declares with var'],
  'b002/弹窗': [top('点了弹窗。', '静态') + `<button type="button" class="mx-t-al">点</button><script>(() => { 'use strict'; document.querySelector('.mx-t-al').onclick = () => alert('嗨'); })();</script>`, 'script calls alert()'],
  'b002/无前缀': [top('类名没有前缀。', '静态') + '<style>.box { padding: 8px; --tone: #333; color: var(--tone); }</style><div class="box">有字</div>', 'class/id without the mx- prefix: .box'],
  'b002/变量无前缀': [top('自定义属性没有前缀。', '静态') + '<style>.mx-t-v { --tone: #333; color: var(--tone); }</style><div class="mx-t-v">有字</div>', 'custom properties without the --mx- prefix: --tone'],
  'b002/顶层声明': [top('顶层的 const。', '静态') + `<p>有字</p><script>'use strict'; const mxCount = 1; document.title = String(mxCount);</script>`, 'script declares at top level'],
  'b002/泄漏全局': [top('挂到 window 上。', '静态') + `<p>有字</p><script>(() => { 'use strict'; window.mxLeak = 1; })();</script>`, 'leaks globals: mxLeak'],
  'b002/缺修改行': ['<!-- @NAME@：没有修改一行。\n     行为：静态 -->\n<p>有字</p>', 'header comment has no 修改 line'],
  'b002/名称不符': [top('', '静态').replace('@NAME@：', '别的名字：说明。') + '<p>有字</p>', 'header comment must start with "名称不符："'],
};

function main() {
  if (!fs.existsSync(path.join(HERE, 'node_modules', 'playwright-core'))) {
    console.log(`skipping: ${path.join(HERE, 'node_modules')} has no playwright-core; run "npm ci" in ${HERE}`);
    process.exit(77);
  }
  // With --lib the samples go through moxia-lib encode and preview, the way the program shows them;
  // without it, check.mjs reads them as plain sources under its stand-in header.
  const libAt = process.argv.indexOf('--lib');
  const moxiaLib = libAt > 0 ? process.argv[libAt + 1] : null;
  const lib = fs.mkdtempSync(path.join(os.tmpdir(), 'moxia-effects-samples-'));
  try {
    const src = path.join(lib, 'src');
    const data = path.join(lib, 'data');
    for (const [id, [source]] of Object.entries(SAMPLES)) {
      fs.mkdirSync(path.join(src, path.dirname(id)), { recursive: true });
      fs.writeFileSync(path.join(src, `${id}.html`), source.replaceAll('@NAME@', path.basename(id)));
      if (moxiaLib) {
        fs.mkdirSync(path.join(data, path.dirname(id)), { recursive: true });
        const enc = spawnSync(moxiaLib, ['encode', path.join(src, `${id}.html`), path.join(data, id)], { encoding: 'utf8' });
        if (enc.status !== 0) {
          console.log(`moxia-lib encode failed for ${id}: ${enc.stderr || enc.error}`);
          process.exit(1);
        }
      }
    }
    const args = moxiaLib ? ['--lib', moxiaLib, '--data', data] : ['--src', src];
    const run = spawnSync(process.execPath, [path.join(HERE, 'check.mjs'), ...args], { encoding: 'utf8', timeout: 840000 });
    const out = run.stdout || '';
    process.stdout.write(out);
    if (run.stderr) process.stderr.write(run.stderr);

    const lines = out.split('\n');
    const wrong = [];
    for (const [id, [, expected]] of Object.entries(SAMPLES)) {
      const line = lines.find((l) => l.startsWith(`ok   ${id}`) || l.startsWith(`FAIL ${id}:`));
      if (!line) wrong.push(`${id}: no verdict printed`);
      else if (expected === null && !line.startsWith('ok')) wrong.push(`${id}: should pass, got "${line}"`);
      else if (expected !== null && !(line.startsWith('FAIL') && line.includes(expected))) {
        wrong.push(`${id}: should fail with "${expected}", got "${line}"`);
      }
    }
    const bad = Object.values(SAMPLES).filter(([, e]) => e !== null).length;
    const summary = `${Object.keys(SAMPLES).length - bad} passed, ${bad} failed`;
    if (!lines.includes(summary)) wrong.push(`summary line "${summary}" missing`);
    if (run.status !== 1) wrong.push(`exit status ${run.status}, expected 1 because some samples fail`);

    console.log('');
    for (const w of wrong) console.log(`WRONG ${w}`);
    const total = Object.keys(SAMPLES).length + 2;
    console.log(`${total - wrong.length} passed, ${wrong.length} failed`);
    process.exit(wrong.length ? 1 : 0);
  } finally {
    fs.rmSync(lib, { recursive: true, force: true });
  }
}

main();
