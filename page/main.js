'use strict';

// The window page's script: asks the application for its status, shows the version and any
// error, and plays the bell when the application asks for it.

const BELL_SRC = './sounds/reminder-bell.wav';
const BELL_VOLUME = 0.35;

let bell = null;

function byId(id) {
  return document.getElementById(id);
}

function render(status) {
  byId('app-version').textContent = (status && status.appVersion) || '';
  showStatusLine((status && status.error) || '');
}

function showStatusLine(text) {
  const line = byId('status');
  line.textContent = text;
  line.hidden = !text;
}

async function checkStatus() {
  const button = byId('btn-main');
  const label = byId('main-label');
  button.disabled = true;
  label.textContent = 'Перевіряю…';
  try {
    render(await window.nativeBridge.core.invoke('get_status'));
  } catch (error) {
    showStatusLine(String(error));
  } finally {
    button.disabled = false;
    label.textContent = 'Перевірити';
  }
}

function playBell() {
  if (!bell) {
    bell = new Audio(BELL_SRC);
    bell.volume = BELL_VOLUME;
  }
  bell.currentTime = 0;
  bell.play().catch(() => {});
}

byId('btn-main').addEventListener('click', checkStatus);

document.addEventListener('DOMContentLoaded', () => {
  checkStatus();
  const events = window.nativeBridge && window.nativeBridge.event;
  if (events) {
    events.listen('status', (event) => render(event.payload));
    events.listen('play-bell', playBell);
  }
});
