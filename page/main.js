'use strict';

// The window page's script, in its first form: when the document has loaded it puts the page into
// its busy state and asks the application for its status; a refusal stands on the status line.
// Rendering the status, the settings view and the bell come with the full script; the bell's file
// is named here already because the page is built with every file that it will ask for.

const BELL_SRC = './sounds/reminder-bell.wav';

const TOGGLE_IDS = ['auto-update', 'autostart', 'start-in-tray', 'stream-alerts', 'sound-enabled'];

function byId(id) {
  return document.getElementById(id);
}

// The icons are vector images, which have no hidden property of their own.
function showIco(id, shown) {
  byId(id).toggleAttribute('hidden', !shown);
}

function setBusy(busy) {
  const button = byId('btn-main');
  button.disabled = busy;
  button.classList.toggle('is-busy', busy);
  if (busy) {
    showIco('ico-check', false);
    showIco('ico-download', false);
    byId('main-label').textContent = 'Перевіряю…';
    byId('main-sub').textContent = '';
  }
  showIco('ico-busy', busy);
  for (const id of ['btn-folder', 'btn-link', 'btn-cabinet', ...TOGGLE_IDS]) {
    byId(id).disabled = busy;
  }
}

function showError(error) {
  const line = byId('status');
  line.className = 'status';
  line.textContent = String(error);
  line.hidden = false;
}

async function checkStatus() {
  setBusy(true);
  try {
    // Looked up at the call, so that a page without the bridge fails here instead of stopping.
    await window.nativeBridge.core.invoke('get_status');
  } catch (error) {
    showError(error);
  } finally {
    setBusy(false);
  }
}

document.addEventListener('DOMContentLoaded', checkStatus);
