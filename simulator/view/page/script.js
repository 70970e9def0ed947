// The view's page: draws the frames the device pushes, turns mouse and
// keyboard into taps and keys, and runs termsim commands. Everything goes
// through one WebSocket; the server words every action as a command line.
"use strict";

const token = new URLSearchParams(location.search).get("token") || "";
const $ = (id) => document.getElementById(id);
const canvas = $("screen");
const context2d = canvas.getContext("2d");
let socket = null;
let zoom = "1";
let pressed = false;
let recording = false;
let movie = false;
let nextId = 1;
const routed = new Map();  // command id -> where its result goes
let logLines = [];

function send(message) {
  if (socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(message));
}

// ---- console ---------------------------------------------------------------

function print(text, kind) {
  const pane = $("console");
  const line = document.createElement("div");
  if (kind) line.className = kind;
  line.textContent = text;
  pane.appendChild(line);
  pane.scrollTop = pane.scrollHeight;
}

// Runs a command line; its result goes to the console unless `to` takes it.
// record false: a look the page takes for itself, not something to replay.
function runCommand(line, { to = null, record = true, echo = true } = {}) {
  const id = nextId++;
  if (to) routed.set(id, to);
  if (echo) print("> " + line, "cmd");
  send({ type: "command", line, id, record });
}

function onResult(message) {
  const to = message.id !== undefined ? routed.get(message.id) : undefined;
  if (to) {
    routed.delete(message.id);
    to(message);
    return;
  }
  for (const line of message.lines) print(line, message.ok ? "" : "fail");
}

$("command-form").addEventListener("submit", (event) => {
  event.preventDefault();
  const line = $("command").value;
  if (line.trim() === "") return;
  runCommand(line);
  $("command").value = "";
});

// ---- the screen ------------------------------------------------------------

function drawFrame(buffer) {
  const view = new DataView(buffer);
  if (buffer.byteLength < 16 || view.getUint32(0, false) !== 0x54534631) return;  // "TSF1"
  const width = view.getUint16(4, true), height = view.getUint16(6, true);
  if (buffer.byteLength !== 16 + width * height * 2) return;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
    applyZoom();
  }
  const image = context2d.createImageData(width, height);
  const out = image.data;
  for (let i = 0, at = 16; i < width * height; i++, at += 2) {
    const pixel = view.getUint16(at, true);
    const r = pixel >> 11, g = (pixel >> 5) & 0x3f, b = pixel & 0x1f;
    out[4 * i] = (r << 3) | (r >> 2);
    out[4 * i + 1] = (g << 2) | (g >> 4);
    out[4 * i + 2] = (b << 3) | (b >> 2);
    out[4 * i + 3] = 255;
  }
  context2d.putImageData(image, 0, 0);
  canvas.dataset.frames = String(Number(canvas.dataset.frames || 0) + 1);
}

function scale() {
  return canvas.getBoundingClientRect().width / canvas.width;
}

function applyZoom() {
  let factor = Number(zoom);
  if (zoom === "fit") {
    const room = window.innerHeight - 360;
    factor = Math.max(1, room / canvas.height);
  }
  canvas.style.width = canvas.width * factor + "px";
  canvas.style.height = canvas.height * factor + "px";
}

for (const button of document.querySelectorAll(".zoom")) {
  button.addEventListener("click", () => {
    zoom = button.dataset.zoom;
    for (const other of document.querySelectorAll(".zoom")) other.classList.toggle("on", other === button);
    applyZoom();
  });
}
window.addEventListener("resize", () => { if (zoom === "fit") applyZoom(); });

// Screen coordinates of a mouse event: the picture is the screen as it is turned.
function screenPoint(event) {
  const box = canvas.getBoundingClientRect();
  const factor = box.width / canvas.width;
  return { x: Math.floor((event.clientX - box.left) / factor), y: Math.floor((event.clientY - box.top) / factor) };
}

canvas.addEventListener("mousedown", (event) => {
  if (event.button !== 0) return;
  event.preventDefault();
  const point = screenPoint(event);
  if ($("assert").checked) {
    send({ type: "inspect", x: point.x, y: point.y, assert: true });
    return;
  }
  pressed = true;
  send({ type: "press", x: point.x, y: point.y });
});

window.addEventListener("mouseup", (event) => {
  if (!pressed || event.button !== 0) return;
  pressed = false;
  const point = screenPoint(event);
  // Let go outside the picture: at its nearest edge, so the finger always lifts.
  point.x = Math.min(Math.max(point.x, 0), canvas.width - 1);
  point.y = Math.min(Math.max(point.y, 0), canvas.height - 1);
  send({ type: "release", x: point.x, y: point.y });
});

let inspectPending = false;
let inspectNext = null;
canvas.addEventListener("mousemove", (event) => {
  const point = screenPoint(event);
  if (inspectPending) { inspectNext = point; return; }
  inspectPending = true;
  send({ type: "inspect", x: point.x, y: point.y });
});
canvas.addEventListener("mouseleave", () => { $("highlight").hidden = true; });

function describe(window) {
  const [x, y, w, h] = window.rect;
  return `"${window.title}" class ${window.class}` + (window.id ? ` id ${window.id}` : "") + ` at ${x},${y} ${w}x${h}`;
}

function onInspect(message) {
  if (message.assert) {
    showExpectations(message);
    return;
  }
  inspectPending = false;
  if (inspectNext) {
    const point = inspectNext;
    inspectNext = null;
    inspectPending = true;
    send({ type: "inspect", x: point.x, y: point.y });
  }
  const lines = [`${message.x} ${message.y}: ${message.tap}`];
  if (message.window) lines.push("window " + describe(message.window));
  if (message.control) lines.push("control " + describe(message.control));
  $("pointer").textContent = lines.join("\n");
  const shown = message.control || message.window;
  const box = $("highlight");
  if (!shown) { box.hidden = true; return; }
  const factor = scale();
  const [x, y, w, h] = shown.rect;
  box.style.left = x * factor + "px";
  box.style.top = y * factor + "px";
  box.style.width = w * factor + "px";
  box.style.height = h * factor + "px";
  box.hidden = false;
}

function showExpectations(message) {
  $("assert-where").textContent = `${message.x} ${message.y}`;
  const list = $("expectations");
  list.replaceChildren();
  for (const line of message.expectations) {
    const item = document.createElement("li");
    item.textContent = line;
    item.addEventListener("click", () => {
      runCommand(line);
      $("assert-box").hidden = true;
    });
    list.appendChild(item);
  }
  $("assert-box").hidden = false;
}

$("assert").addEventListener("change", () => {
  canvas.classList.toggle("assert", $("assert").checked);
  if (!$("assert").checked) $("assert-box").hidden = true;
});

// ---- keys --------------------------------------------------------------------

for (const button of document.querySelectorAll(".hw")) {
  const key = button.dataset.key;
  button.addEventListener("mousedown", (event) => {
    if (event.button !== 0) return;
    button.classList.add("down");
    send({ type: "key", key, down: true });
  });
  const up = () => {
    if (!button.classList.contains("down")) return;
    button.classList.remove("down");
    send({ type: "key", key, down: false });
  };
  button.addEventListener("mouseup", up);
  button.addEventListener("mouseleave", up);
}

// The page's keyboard is the device's while no text box has the focus. A
// browser's key codes are the platform's virtual-key codes for the keys that
// both have.
function typing(event) {
  const tag = event.target.tagName;
  return tag === "INPUT" || tag === "TEXTAREA" || tag === "SELECT";
}
const held = new Set();
document.addEventListener("keydown", (event) => {
  if (typing(event) || event.repeat || !event.keyCode) return;
  event.preventDefault();
  held.add(event.keyCode);
  send({ type: "key", key: event.keyCode, down: true });
});
document.addEventListener("keyup", (event) => {
  if (!held.has(event.keyCode)) return;
  event.preventDefault();
  held.delete(event.keyCode);
  send({ type: "key", key: event.keyCode, down: false });
});

$("key-send").addEventListener("click", () => {
  const name = $("key-name").value.trim();
  if (name) runCommand("key " + name);
});
$("type-send").addEventListener("click", () => {
  send({ type: "text", text: $("type-text").value });
  $("type-text").value = "";
});

// ---- status ----------------------------------------------------------------

function onStatus(status) {
  $("battery").value = status.battery.mv;
  $("battery-mv").textContent = status.battery.mv + " mV";
  $("battery-report").textContent = status.battery.report;
  for (const [name, power] of Object.entries(status.radios)) {
    const button = $("radio-" + name);
    if (!button) continue;
    button.textContent = power;
    button.classList.toggle("on", power === "on");
  }
  for (const button of document.querySelectorAll(".rotate"))
    button.classList.toggle("on", Number(button.dataset.angle) === status.rotation);
  $("clock").textContent = `${status.clock.local} (device ${(status.clock.deviceMs / 1000).toFixed(1)} s)`;
  if (document.activeElement !== $("rate")) $("rate").value = status.clock.rate;
  $("processes").textContent = status.processes.map((p) => `${p.name} (${p.id})`).join(", ");
  recording = status.recording.on;
  $("record").classList.toggle("on", recording);
  $("record").textContent = recording ? "■ Stop recording" : "● Record";
  if (recording) $("record-file").value = status.recording.file;
}

$("battery").addEventListener("change", () => runCommand("battery " + $("battery").value));
for (const button of document.querySelectorAll(".radio"))
  button.addEventListener("click", () =>
    runCommand(`radio ${button.dataset.radio} ${button.classList.contains("on") ? "off" : "on"}`));
for (const button of document.querySelectorAll(".rotate"))
  button.addEventListener("click", () => runCommand("rotate " + button.dataset.angle));
$("rate-set").addEventListener("click", () => runCommand("clock rate " + $("rate").value));

// ---- recording, the moving screen, quit --------------------------------------

function quoted(text) {
  return /[\s#]/.test(text) ? `"${text}"` : text;
}
$("record").addEventListener("click", () => {
  runCommand(recording ? "record stop" : "record start " + quoted($("record-file").value.trim()));
});
$("movie").addEventListener("click", () => {
  const line = movie ? "record screen stop" : "record screen " + quoted($("movie-file").value.trim());
  runCommand(line, {
    to: (result) => {
      for (const text of result.lines) print(text, result.ok ? "" : "fail");
      if (result.ok) movie = !movie;
      $("movie").classList.toggle("on", movie);
      $("movie").textContent = movie ? "stop screen" : "record screen";
    },
  });
});
$("quit").addEventListener("click", () => runCommand("quit"));

// ---- panes -----------------------------------------------------------------

for (const tab of document.querySelectorAll(".tab")) {
  tab.addEventListener("click", () => {
    for (const other of document.querySelectorAll(".tab")) {
      other.classList.toggle("on", other === tab);
      $("pane-" + other.dataset.pane).hidden = other !== tab;
    }
    if (tab.dataset.pane === "windows") refreshWindows();
  });
}

function refreshWindows() {
  runCommand("windows", {
    record: false,
    echo: false,
    to: (result) => { $("windows").textContent = result.lines.join("\n"); },
  });
}
$("windows-refresh").addEventListener("click", refreshWindows);

function showLog() {
  const filter = $("log-filter").value;
  const pane = $("log");
  const atEnd = pane.scrollTop + pane.clientHeight >= pane.scrollHeight - 4;
  pane.textContent = logLines.filter((line) => line.includes(filter)).join("\n");
  if (atEnd) pane.scrollTop = pane.scrollHeight;
}
$("log-filter").addEventListener("input", showLog);

function onLog(lines) {
  logLines = logLines.concat(lines);
  if (logLines.length > 5000) logLines = logLines.slice(-5000);
  showLog();
}

// ---- the connection ------------------------------------------------------------

function connect() {
  socket = new WebSocket(`ws://${location.host}/ws?token=${encodeURIComponent(token)}`);
  socket.binaryType = "arraybuffer";
  socket.addEventListener("open", () => {
    $("connection").textContent = "live";
    $("connection").className = "state live";
  });
  socket.addEventListener("close", () => {
    $("connection").textContent = "disconnected";
    $("connection").className = "state lost";
  });
  socket.addEventListener("message", (event) => {
    if (typeof event.data !== "string") {
      drawFrame(event.data);
      return;
    }
    const message = JSON.parse(event.data);
    switch (message.type) {
      case "result": onResult(message); break;
      case "status": onStatus(message); break;
      case "inspect": onInspect(message); break;
      case "log": onLog(message.lines); break;
      case "error": print(message.message, "fail"); break;
      case "quit": print("termsim view ended", "fail"); break;
    }
  });
}

connect();
