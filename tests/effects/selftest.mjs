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

const top = (what, behaviour) => `<!-- ${what}\n     修改：无。\n     行为：${behaviour} -->\n`;

// folder/name -> [source, expected verdict: null for ok, or a fragment the FAIL reason must contain]
const SAMPLES = {
  'a001/会动的字': [top('颜色循环。', '动画') + `
<style>@keyframes t-spin { from { color: #c00; } to { color: #00c; } } .t-a { font-size: 40px; animation: t-spin 0.7s linear infinite alternate; }</style>
<div class="t-a">流动的字</div>`, null],
  'a001/一秒一闪': [top('周期正好一秒的闪烁。', '动画') + `
<style>@keyframes t-blink { 0%, 49% { opacity: 1; } 50%, 100% { opacity: 0; } } .t-b { font-size: 40px; animation: t-blink 1s steps(1) infinite; }</style>
<div class="t-b">闪烁</div>`, null],
  'a001/静止文字': [top('一行字。', '静态') + '<p style="font-size:30px">安静的一行字</p>', null],
  'a001/悬停变色': [top('悬停变色。', '悬停(.t-h)') + `
<style>.t-h { display: inline-block; padding: 20px; background: #eee; } .t-h:hover { background: #f80; }</style>
<div class="t-h">移上来</div>`, null],
  'a001/点击计数': [top('点击计数。', '点击(#t-c)') + `
<button id="t-c" type="button">点我</button> <span id="t-n">0</span>
<script>document.getElementById('t-c').onclick = function () { var n = document.getElementById('t-n'); n.textContent = +n.textContent + 1; };</script>`, null],
  'a001/按键回显': [top('按键回显。', '键盘') + `
<div id="t-k" style="font-size:24px">按任意键</div>
<script>document.addEventListener('keydown', function (e) { document.getElementById('t-k').textContent = e.key; });</script>`, null],
  'a001/悬停停住': [top('滚动条，鼠标移上停住。', '动画 悬停(#t-m)') + `
<style>@keyframes t-move { from { transform: translateX(0); } to { transform: translateX(300px); } }
#t-m { width: 500px; height: 60px; background: #ddd; } #t-m span { display: inline-block; font-size: 30px; animation: t-move 3s linear infinite; }
#t-m:hover span { animation-play-state: paused; }</style>
<div id="t-m"><span>滚动公告</span></div>`, null],
  'a001/转圈加按钮': [top('转圈的图标，悬停变色，点击后稍等换字。', '动画 悬停(.t-hv) 点击(#t-later)') + `
<style>@keyframes t-turn { to { transform: rotate(360deg); } } .t-sp { width: 40px; height: 40px; background: #c33; animation: t-turn 1.3s linear infinite; }
.t-hv { display: inline-block; padding: 16px; background: #eee; } .t-hv:hover { background: #3a3; }</style>
<div class="t-sp"></div><div class="t-hv">悬停</div> <button id="t-later" type="button">稍后</button> <span id="t-msg">等待</span>
<script>document.getElementById('t-later').onclick = function () { setTimeout(function () { document.getElementById('t-msg').textContent = '好了'; }, 120); };</script>`, null],
  'a001/默认选择器': [top('由脚本加入的按钮，点击换字。', '点击') + `
<script>var b = document.createElement('button'); b.textContent = '点一下'; b.style.fontSize = '24px';
b.onclick = function () { b.textContent = '已点'; }; document.body.appendChild(b);</script>`, null],

  'b001/抛出异常': [top('脚本出错。', '静态') + `<p>有字</p><script>undefinedFunction();</script>`, 'uncaught exception'],
  'b001/控制台报错': [top('控制台报错。', '静态') + `<p>有字</p><script>console.error('坏了');</script>`, 'console error: 坏了'],
  'b001/外链图片': [top('外链图片。', '静态') + `<p>有字</p><img src="http://example.com/x.png">`, 'request outside the page blocked: http://example.com/x.png'],
  'b001/本地图片': [top('同目录图片。', '静态') + `<p>有字</p><img src="missing-picture.png">`, 'request outside the page blocked: file://'],
  'b001/空特效': [top('什么也没有。', '静态') + `<script>var nothing = 1;</script>`, 'renders nothing beyond the header'],
  'b001/隐藏元素': [top('只有隐藏的元素。', '静态') + `<div style="display:none">看不见</div>`, 'renders nothing beyond the header'],
  'b001/假装会动': [top('其实不动。', '动画') + '<p style="font-size:30px">不动</p>', '动画: screenshots'],
  'b001/点击无效': [top('点了没反应。', '点击(#t-x)') + '<button id="t-x" type="button">没用的按钮</button>', '点击: clicking "#t-x" changed nothing'],
  'b001/找不到元素': [top('选择器写错。', '悬停(#t-nowhere)') + '<p>有字</p>', 'nothing matches "#t-nowhere"'],
  'b001/没有行为': ['<!-- 缺了行为一行。\n     修改：无。 -->\n<p>有字</p>', 'no 行为 line'],
  'b001/未知行为': [top('写错的行为。', '跳舞') + '<p>有字</p>', 'unknown 行为 word "跳舞"'],
  'b001/静态却会动': [top('说是静态。', '静态') + `
<style>@keyframes t-w { from { width: 10px; } to { width: 300px; } } .t-w { height: 30px; background: #09c; animation: t-w 0.8s infinite alternate; }</style>
<div class="t-w"></div>`, '静态: the page changes by itself'],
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
      fs.writeFileSync(path.join(src, `${id}.html`), source);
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
    const run = spawnSync(process.execPath, [path.join(HERE, 'check.mjs'), ...args], { encoding: 'utf8', timeout: 280000 });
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
