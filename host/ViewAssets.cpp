/*
 * Holds the style sheet and script of the page view as two C strings for the host to write into
 * its HTML. The script runs once as it loads and looks up its elements then: #viewer, the SVG
 * #page with a viewBox in page units, #zoom-level, #info, #zoom buttons with data-zoom, #articles
 * items with data-group, and .region, .order and .line items in the SVG. It must therefore come
 * after them. The role classes in the style are the names RoleName gives.
 */
#include "ViewAssets.h"

// SVG regions take a role's colour as fill and stroke, and legend swatches take it as background.
// Strokes use non-scaling-stroke so they keep their screen width at every zoom, and .order labels
// ignore the pointer so the region beneath still gets hovers and clicks.
const char* const kViewStyle = R"(
html, body { margin: 0; height: 100%; }
body { font-family: sans-serif; display: flex; overflow: hidden; }
#viewer { flex: 1; overflow: auto; background: #8a8f96; padding: 16px 16px 16px 44px; }
#page { display: block; background: #fff; overflow: visible; box-shadow: 0 1px 6px rgba(0, 0, 0, 0.4); }
#page .region { fill-opacity: 0.3; stroke-width: 1.5; vector-effect: non-scaling-stroke; cursor: pointer; }
#page .region:hover { fill-opacity: 0.55; }
.title { fill: #d62728; stroke: #d62728; background: #d62728; }
.body { fill: #1f77b4; stroke: #1f77b4; background: #1f77b4; }
.caption { fill: #2ca02c; stroke: #2ca02c; background: #2ca02c; }
.picture { fill: #ff7f0e; stroke: #ff7f0e; background: #ff7f0e; }
.other { fill: #7f7f7f; stroke: #7f7f7f; background: #7f7f7f; }
#page .group { fill: none; stroke: #6a3d9a; stroke-width: 2; stroke-dasharray: 8 4; vector-effect: non-scaling-stroke; }
#page .line { fill: transparent; stroke: #000; stroke-opacity: 0.2; stroke-width: 0.75; vector-effect: non-scaling-stroke; }
#page .line:hover { fill: #000; fill-opacity: 0.08; stroke-opacity: 0.6; }
#page .order { pointer-events: none; }
#page .order rect { fill: #fffbe6; stroke: #333; stroke-width: 1; vector-effect: non-scaling-stroke; }
#page .order text { fill: #000; font-weight: bold; text-anchor: middle; dominant-baseline: central; }
#page .order line { stroke: #333; stroke-width: 1; vector-effect: non-scaling-stroke; }
#page .highlight { fill-opacity: 0.7; stroke: #000; stroke-width: 3; }
#page .group.highlight { fill: none; stroke: #000; stroke-width: 3; }
aside { flex: none; width: 300px; padding: 8px 12px; font-size: 14px; overflow-y: auto; border-left: 1px solid #ccc; }
aside h2 { font-size: 18px; margin: 4px 0 8px; }
#zoom { display: flex; align-items: center; gap: 4px; margin: 8px 0; }
#zoom button { min-width: 32px; }
#zoom-level { min-width: 48px; text-align: center; }
#legend, #articles { padding: 0; margin: 8px 0; }
#legend li { list-style: none; margin: 2px 0; display: flex; align-items: center; }
.swatch { display: inline-block; width: 14px; height: 14px; margin-right: 8px; opacity: 0.6; flex: none; }
.swatch.article { background: none; border: 2px dashed #6a3d9a; width: 10px; height: 10px; opacity: 1; }
.swatch.order { background: #fffbe6; border: 1px solid #333; opacity: 1; font-size: 10px; font-weight: bold;
  text-align: center; line-height: 14px; width: auto; padding: 0 3px; }
#articles li { cursor: pointer; padding: 4px; margin-bottom: 2px; list-style: none; border-left: 4px solid #6a3d9a; }
#articles li.highlight { background: #fde68a; }
#info { white-space: pre-wrap; border-top: 1px solid #ccc; margin-top: 8px; padding-top: 8px; }
)";

// Reading-order numbers are placed again after each zoom at a fixed screen height of LABEL_PIXELS
// / zoom page units, which is 6.5 at 200%. Text regions and already placed numbers, but not
// pictures, go into a grid with cells at least four label heights wide. Each number takes the
// first free spot beside its block's top-left corner, then ring by ring up to MAX_RINGS, else the
// left margin. A leader line is drawn only beyond two label heights. Zoom stays between half the
// fitting zoom and MAX_ZOOM and keeps the page point under the cursor still.
const char* const kViewScript = R"(
(function () {
  'use strict';
  var LABEL_PIXELS = 13;  // a reading-order number's height on the screen, in CSS pixels
  var MAX_RINGS = 40;     // how far, in label heights, a number may move from its block
  var MAX_ZOOM = 8;
  var ZOOM_STEP = 1.25;
  var viewer = document.getElementById('viewer');
  var svg = document.getElementById('page');
  var W = svg.viewBox.baseVal.width, H = svg.viewBox.baseVal.height;
  var level = document.getElementById('zoom-level');
  var zoom = 1, fitted = true, pending = false;

  function boxOf(element) {
    var v = element.getAttribute('data-box').split(' ').map(Number);
    return {l: v[0], t: v[1], r: v[2], b: v[3]};
  }
  var texts = Array.prototype.map.call(document.querySelectorAll('#page .region:not(.picture)'), boxOf);
  var labels = Array.prototype.map.call(document.querySelectorAll('#page .order'), function (g) {
    return {g: g, anchor: boxOf(g), text: g.querySelector('text'), rect: g.querySelector('rect'),
            line: g.querySelector('line')};
  });

  // Boxes by the grid cells they touch: what a spot would cover is looked up nearby only.
  function Grid(cell) { this.cell = cell; this.cells = new Map(); }
  Grid.prototype.keys = function (b, visit) {
    var c = this.cell;
    for (var y = Math.floor(b.t / c); y <= Math.floor(b.b / c); ++y)
      for (var x = Math.floor(b.l / c); x <= Math.floor(b.r / c); ++x)
        if (visit(x + ',' + y)) return true;
    return false;
  };
  Grid.prototype.add = function (b) {
    var cells = this.cells;
    this.keys(b, function (k) { (cells.get(k) || cells.set(k, []).get(k)).push(b); return false; });
  };
  Grid.prototype.free = function (b) {
    var cells = this.cells;
    return !this.keys(b, function (k) {
      var list = cells.get(k);
      return list && list.some(function (o) { return o.l < b.r && b.l < o.r && o.t < b.b && b.t < o.b; });
    });
  };

  function spotFor(a, w, h, grid) {
    var gap = h * 0.2;
    function at(x, y) { return {l: x, t: y, r: x + w, b: y + h}; }
    function fits(b) { return b.l >= 0 && b.t >= 0 && b.r <= W && b.b <= H && grid.free(b); }
    // Beside the block's first corner: left of it, above it, right of it, below it.
    var near = [at(a.l - w - gap, a.t), at(a.l, a.t - h - gap), at(a.r + gap, a.t), at(a.l, a.b + gap)];
    for (var i = 0; i < near.length; ++i) if (fits(near[i])) return near[i];
    // Then ring by ring around that corner, the nearest spots first.
    var x0 = a.l - w - gap, y0 = a.t;
    function away(b) { return Math.hypot(b.l - x0, b.t - y0); }
    for (var ring = 1; ring <= MAX_RINGS; ++ring) {
      var spots = [];
      for (var k = -ring; k <= ring; ++k) {
        spots.push(at(x0 + k * h, y0 - ring * h), at(x0 + k * h, y0 + ring * h));
        if (Math.abs(k) < ring) spots.push(at(x0 - ring * h, y0 + k * h), at(x0 + ring * h, y0 + k * h));
      }
      spots.sort(function (p, q) { return away(p) - away(q); });
      for (var s = 0; s < spots.length; ++s) if (fits(spots[s])) return spots[s];
    }
    // No room on the page near it: the margin left of the page, where nothing is written.
    return at(-w - gap, Math.min(Math.max(a.t, 0), H - h));
  }

  // The numbers at the size they have on the screen now, each where it covers no text
  // and no other number, with a line to its block when it had to move away.
  function placeLabels() {
    pending = false;
    var h = LABEL_PIXELS / zoom, pad = h * 0.2;
    var grid = new Grid(Math.max(4 * h, Math.max(W, H) / 64));
    texts.forEach(function (b) { grid.add(b); });
    labels.forEach(function (label) {
      var w = label.text.textContent.length * h * 0.62 + 2 * pad;
      var a = label.anchor, spot = spotFor(a, w, h + 2 * pad, grid);
      grid.add(spot);
      label.rect.setAttribute('x', spot.l); label.rect.setAttribute('y', spot.t);
      label.rect.setAttribute('width', spot.r - spot.l); label.rect.setAttribute('height', spot.b - spot.t);
      label.text.setAttribute('x', (spot.l + spot.r) / 2); label.text.setAttribute('y', (spot.t + spot.b) / 2);
      label.text.setAttribute('font-size', h);
      var cx = Math.min(Math.max((spot.l + spot.r) / 2, a.l), a.r), cy = Math.min(Math.max((spot.t + spot.b) / 2, a.t), a.b);
      var far = Math.hypot(cx - (spot.l + spot.r) / 2, cy - (spot.t + spot.b) / 2) > 2 * h;
      label.line.setAttribute('x1', (spot.l + spot.r) / 2); label.line.setAttribute('y1', (spot.t + spot.b) / 2);
      label.line.setAttribute('x2', far ? cx : (spot.l + spot.r) / 2); label.line.setAttribute('y2', far ? cy : (spot.t + spot.b) / 2);
    });
  }

  function padding() {
    var s = getComputedStyle(viewer);
    return {x: parseFloat(s.paddingLeft) + parseFloat(s.paddingRight), y: parseFloat(s.paddingTop) + parseFloat(s.paddingBottom)};
  }
  function fitZoom() {
    var p = padding();
    return Math.max(0.01, Math.min((viewer.clientWidth - p.x) / W, (viewer.clientHeight - p.y) / H));
  }
  // Zooms keeping the page point under (x, y) of the viewer where it is.
  function setZoom(z, x, y) {
    z = Math.min(MAX_ZOOM, Math.max(z, fitZoom() / 2));
    if (x === undefined) { x = viewer.clientWidth / 2; y = viewer.clientHeight / 2; }
    var v = viewer.getBoundingClientRect(), before = svg.getBoundingClientRect();
    var px = (v.left + x - before.left) / zoom, py = (v.top + y - before.top) / zoom;
    zoom = z;
    svg.setAttribute('width', W * z);
    svg.setAttribute('height', H * z);
    var after = svg.getBoundingClientRect();
    viewer.scrollLeft += after.left + px * z - (v.left + x);
    viewer.scrollTop += after.top + py * z - (v.top + y);
    level.textContent = Math.round(z * 100) + '%';
    if (!pending) { pending = true; requestAnimationFrame(placeLabels); }
  }
  function fit() { fitted = true; setZoom(fitZoom()); }
  function zoomBy(factor, x, y) { fitted = false; setZoom(zoom * factor, x, y); }

  document.querySelectorAll('#zoom button').forEach(function (button) {
    button.addEventListener('click', function () {
      var how = button.getAttribute('data-zoom');
      if (how === 'fit') fit();
      else if (how === 'actual') { fitted = false; setZoom(1); }
      else zoomBy(how === 'in' ? ZOOM_STEP : 1 / ZOOM_STEP);
    });
  });
  document.addEventListener('keydown', function (e) {
    if (e.ctrlKey || e.metaKey || e.altKey) return;
    if (e.key === '+' || e.key === '=') zoomBy(ZOOM_STEP);
    else if (e.key === '-') zoomBy(1 / ZOOM_STEP);
    else if (e.key === '0') fit();
    else if (e.key === '1') { fitted = false; setZoom(1); }
  });
  viewer.addEventListener('wheel', function (e) {
    if (!e.ctrlKey) return;
    e.preventDefault();
    var v = viewer.getBoundingClientRect();
    zoomBy(e.deltaY < 0 ? ZOOM_STEP : 1 / ZOOM_STEP, e.clientX - v.left, e.clientY - v.top);
  }, {passive: false});
  window.addEventListener('resize', function () { if (fitted) fit(); });

  // Clicking an article highlights its regions and outline; hovering a region shows
  // its text and font beside the page.
  var items = document.querySelectorAll('#articles li');
  items.forEach(function (item) {
    item.addEventListener('click', function () {
      document.querySelectorAll('.highlight').forEach(function (e) { e.classList.remove('highlight'); });
      item.classList.add('highlight');
      document.querySelectorAll('#page [data-group="' + item.dataset.group + '"]').forEach(function (e) {
        e.classList.add('highlight');
      });
    });
  });
  var info = document.getElementById('info');
  document.querySelectorAll('#page .region').forEach(function (region) {
    region.addEventListener('mouseenter', function () { info.textContent = region.querySelector('title').textContent; });
  });
  // A printed line lies over its region: hovering it shows the region and the line.
  document.querySelectorAll('#page .line').forEach(function (line) {
    line.addEventListener('mouseenter', function () {
      var region = document.getElementById(line.dataset.for);
      info.textContent = (region ? region.querySelector('title').textContent + '\n\n' : '') + 'line: ' +
          line.querySelector('title').textContent;
    });
  });

  // "#zoom=2" opens the page at twice its pixels; otherwise it fits the window.
  var asked = /zoom=([0-9.]+)/.exec(location.hash);
  if (asked) { fitted = false; setZoom(parseFloat(asked[1])); } else fit();
  placeLabels();
})();
)";
