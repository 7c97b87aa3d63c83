'use strict';

// The window page's script. It renders every status that reaches the page, runs the commands
// from the buttons and switches behind one busy state, folds the stream events into the last
// status, rings the bell, switches between the main and the settings view, and checks a pending
// account binding again when the user comes back to the window. It stores nothing.

// The site's host name as the build names it; the build writes it in here (see CMakeLists.txt).
const SITE_HOST = '@MURV_SITE_HOST@';

const BELL_SRC = './sounds/reminder-bell.wav';
const BELL_VOLUME = 0.35;

// Each switch's command; the command gets {enabled: the switch's new state}.
const TOGGLES = Object.freeze({
  'auto-update': 'set_auto_update',
  autostart: 'set_autostart',
  'start-in-tray': 'set_start_in_tray',
  'stream-alerts': 'set_stream_alerts',
  'sound-enabled': 'set_sound_enabled',
});

// The main button's label while a command runs.
const BUSY_LABELS = Object.freeze({
  get_status: 'Перевіряю…',
  install_update: 'Встановлюю…',
  install_app_update: 'Оновлюю апку…',
  pick_game_folder: 'Обираю папку…',
});
const BUSY_LABEL_OTHER = 'Зачекайте…';

// The mod counts as on line while the site heard from it at most this many seconds ago; the site
// uses the same limit.
const MOD_ONLINE_SEC = 10 * 60;

// Everything that starts a command, and so waits while one runs.
const BUSY_CONTROLS = ['btn-folder', 'btn-link', 'btn-cabinet', ...Object.keys(TOGGLES)];

let lastStatus = null;
let bindPending = false;
let bell = null;

function byId(id) { return document.getElementById(id); }

// A text of the status as it came; a missing one counts as empty.
function text(value) { return value == null ? '' : String(value); }

// An outside text (a name, a version or a path that the site, the game or the mod's files gave)
// in an element of its own that isolates it from the page's words around it: a right-to-left
// override in a nickname must not turn the rest of its line around. Empty texts add nothing.
function outside(value) {
  const shown = text(value);
  if (shown === '') {
    return '';
  }
  const isolated = document.createElement('bdi');
  isolated.textContent = shown;
  return isolated;
}

// The same for a tooltip, which is plain text: the text between the marks that isolate it.
function outsideTip(value) { return '\u2068' + text(value) + '\u2069'; }

// Whether an element shows exactly these parts already.
function showing(el, parts) {
  const nodes = el.childNodes;
  return nodes.length === parts.length && parts.every((part, i) => typeof part === 'string' ?
      nodes[i].nodeType === Node.TEXT_NODE && nodes[i].data === part :
      nodes[i].nodeName === 'BDI' && nodes[i].textContent === part.textContent);
}

// Fills an element with the page's own words (strings) and outside texts (from `outside`). Every
// answer renders the whole page: what it does not change keeps its nodes, so that a render makes
// no new ones (nor the accessibility events of new ones) where nothing changed.
function show(el, ...parts) {
  const shown = parts.filter((part) => part !== '');
  if (!showing(el, shown)) {
    el.replaceChildren(...shown);
  }
}

// The application's command operation, looked up at every call, so that a page without the
// bridge fails each call instead of stopping the script.
function invoke(cmd, payload) { return window.nativeBridge.core.invoke(cmd, payload); }

// ---- Formatting ----

// A game folder as its system writes it: a Windows path with backslashes only and without the
// long-path prefix; a POSIX path (one that starts with a slash) as it is, since there the slash
// is the separator and a backslash is part of a name.
function cleanPath(path) {
  let cleaned = text(path);
  if (/^\//.test(cleaned)) {
    return cleaned;
  }
  if (cleaned.startsWith('\\\\?\\')) {
    cleaned = cleaned.slice(4);
  }
  return cleaned.replace(/\//g, '\\');
}

// Ukrainian plural choice: 1, 21, 101 take `one`; 2–4, 22–24 `few`; 0, 5–20, 111–114 `many`.
function plural(n, one, few, many) {
  const last = n % 10;
  const lastTwo = n % 100;
  if (last === 1 && lastTwo !== 11) {
    return one;
  }
  if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) {
    return few;
  }
  return many;
}

function humanSilence(sec) {
  if (sec == null) {
    return 'давно';
  }
  if (sec < 90) {
    return 'менше хвилини';
  }
  if (sec < 3600) {
    return Math.floor(sec / 60) + ' хв';
  }
  return Math.floor(sec / 3600) + ' год';
}

function agoText(sec) {
  if (sec < 90) {
    return 'щойно';
  }
  if (sec < 3600) {
    return Math.floor(sec / 60) + ' хв тому';
  }
  if (sec < 172800) {
    return Math.floor(sec / 3600) + ' год тому';
  }
  return Math.floor(sec / 86400) + ' дн тому';
}

// The account's name as the line shows it, in parts for `show`: the nickname and the realm in
// upper case; nothing without a nickname.
function whoText(status) {
  const nickname = text(status.nickname);
  if (nickname === '') {
    return [];
  }
  const realm = text(status.realm);
  return realm === '' ? [outside(nickname)] :
                        [outside(nickname), ' · ', outside(realm.toUpperCase())];
}

function twoDigits(n) { return String(n).padStart(2, '0'); }

// The local time of a moment (milliseconds since 1970) as hh:mm; empty for none or 0.
function clock(ms) {
  if (!ms) {
    return '';
  }
  const at = new Date(ms);
  return twoDigits(at.getHours()) + ':' + twoDigits(at.getMinutes());
}

// ---- Rendering ----

// The icons are vector images, which have no hidden property of their own.
function showIco(id, shown) { byId(id).toggleAttribute('hidden', !shown); }

function setToggles(status) {
  byId('auto-update').checked = status.autoUpdate !== false;
  byId('autostart').checked = status.autostart === true;
  byId('start-in-tray').checked = status.startInTray === true;
  byId('stream-alerts').checked = status.streamAlerts !== false;
  byId('sound-enabled').checked = status.soundEnabled !== false;
}

function renderGameRow(status) {
  const value = byId('game-version');
  const version = text(status.gameVersion);
  show(value, version === '' ? 'не знайдено' : outside(version));
  value.className = version === '' ? 'info-value is-muted' : 'info-value';
  value.title = cleanPath(status.gamePath);
}

function renderAppVersion(status) {
  const chip = byId('app-version');
  const latest = text(status.latestAppVersion);
  const update = status.needsAppUpdate === true;
  if (update && latest !== '') {
    show(chip, outside(status.appVersion), ' → ', outside(latest));
  } else {
    show(chip, outside(status.appVersion));
  }
  chip.classList.toggle('is-update', update);
}

function renderAccount(status) {
  const card = byId('account');
  const line = byId('account-line');
  const code = byId('account-code');
  const bind = byId('btn-link');
  card.classList.remove('is-ok', 'is-warn');
  bind.hidden = true;
  line.title = '';
  show(code, outside(status.clientCode));
  code.hidden = text(status.clientCode) === '';
  code.title = 'Код мода — той самий, що в сповіщенні в ангарі';

  const nickname = text(status.nickname);
  switch (status.accountState) {
    case 'linked':
      card.classList.add('is-ok');
      show(line, ...(nickname !== '' ? whoText(status) : ['Акаунт привʼязано']));
      line.title = nickname !== '' ? 'Акаунт привʼязано' : '';
      code.hidden = true;
      bindPending = false;
      break;
    case 'unlinked':
      card.classList.add('is-warn');
      show(line, ...(nickname !== '' ? [outside(nickname), ': не привʼязано'] :
                                        ['Акаунт не привʼязано']));
      bind.hidden = false;
      break;
    case 'none':
      card.classList.add('is-warn');
      show(line, 'Немає коду — зайдіть у гру з модом');
      line.title = 'Мод створює код привʼязки при першому запуску гри';
      code.hidden = true;
      break;
    default:
      if (text(status.gameVersion) === '') {
        show(line, 'Спочатку вкажіть папку гри');
      } else if (status.state === 'offline') {
        show(line, 'Привʼязку не перевірено — немає мережі');
      } else {
        show(line, 'Привʼязка невідома');
      }
  }
}

// The account card's second line: when the site last heard from the mod. The stream health,
// polled every minute, knows it more recently than the status does.
function renderModPresence(status) {
  const sub = byId('account-sub');
  sub.className = 'account-sub';
  const stream = status.stream;
  const seen = stream && stream.modSeenSec != null ? stream.modSeenSec : status.modSeenSec;
  if (status.accountState !== 'linked') {
    sub.hidden = true;
    return;
  }
  sub.hidden = false;
  if (seen == null) {
    show(sub, 'мод ще не виходив на звʼязок');
  } else if (seen <= MOD_ONLINE_SEC) {
    show(sub, 'мод на звʼязку · ' + agoText(seen));
    sub.classList.add('is-ok');
  } else {
    show(sub, 'мод не на звʼязку · ' + agoText(seen));
  }
}

// The version that an install would write is shown in place of the installed one only when the
// install would change it: the game may hold a newer package than the one that comes with us.
function renderModLine(status) {
  const value = byId('mod-line');
  const note = byId('mod-installed');
  const latest = text(status.latestVersion);
  const size = text(status.latestSizeLabel);
  const installed = text(status.installedModVersion);
  value.className = 'info-value';
  const differs =
      status.needsUpdate === true && installed !== '' && latest !== '' && installed !== latest;
  if (text(status.gameVersion) === '' || (latest === '' && installed === '')) {
    show(value, '—');
  } else if (installed === '') {
    show(value, 'не встановлено');
    value.classList.add('is-warn');
  } else if (differs) {
    show(value, outside(latest), ...(size !== '' ? [' · ', outside(size)] : []));
  } else {
    show(value, outside(installed),
         ...(size !== '' && installed === latest ? [' · ', outside(size)] : []));
  }
  note.hidden = !differs;
  show(note, ...(differs ? ['у грі ', outside(installed)] : []));
}

function renderGameface(status) {
  const value = byId('gameface-line');
  const have = text(status.gamefaceVersion);
  const ours = text(status.bundledGamefaceVersion);
  value.className = 'info-value';
  if (text(status.gameVersion) === '') {
    show(value, '—');
  } else if (status.gamefaceNeeded !== true) {
    show(value, outside(have));
  } else {
    value.classList.add('is-warn');
    if (have !== '') {
      show(value, outside(have), ' → ', outside(ours));
    } else {
      show(value, 'немає · поставимо ', outside(ours));
    }
  }
}

function renderStream(status) {
  const value = byId('stream-line');
  value.className = 'info-value';
  value.title = '';
  const stream = status.stream;
  if (!stream) {
    show(value, status.accountState === 'linked' ? 'перевіряю…' : '—');
    value.classList.add('is-muted');
    return;
  }
  if (stream.alarm === true) {
    const widgets = Array.isArray(stream.widgets) ? stream.widgets : [];
    const names = widgets.map(text).filter((name) => name !== '');
    const silence = humanSilence(stream.modSilentSec);
    value.classList.add('is-warn');
    if (names.length > 0) {
      show(value, '«', outside(names[0]), '» в ефірі, мод мовчить ' + silence);
    } else {
      show(value, 'Мод мовчить ' + silence);
    }
    value.title = names.map(outsideTip).join(', ');
    return;
  }
  const onAir = stream.onAir || 0;
  if (onAir > 0) {
    value.classList.add('is-ok');
    show(value,
         onAir + ' ' + plural(onAir, 'віджет', 'віджети', 'віджетів') + ' в ефірі · все ок');
  } else {
    show(value, 'не в ефірі');
    value.classList.add('is-muted');
  }
}

// What the main button offers for a status: its look, command, label (its parts, for `show`) and
// icon.
function mainCta(status) {
  if (status.needsAppUpdate === true) {
    const version = text(status.latestAppVersion);
    return {
      kind: 'primary',
      cmd: 'install_app_update',
      label: version !== '' ? ['Оновити апку до ', outside(version)] : ['Оновити апку'],
      icon: 'ico-download',
    };
  }
  if (status.state === 'need-folder') {
    return {kind: 'primary', cmd: 'pick_game_folder', label: ['Вказати папку гри']};
  }
  if (status.state === 'update' && text(status.gamePath) !== '') {
    let label = ['Встановити мод'];
    if (status.needsUpdate !== true) {
      label = ['Встановити OpenWG.Gameface'];
    } else if (text(status.installedModVersion) !== '') {
      const latest = text(status.latestVersion);
      label = latest !== '' ? ['Оновити мод до ', outside(latest)] : ['Оновити мод'];
    }
    return {kind: 'primary', cmd: 'install_update', label, icon: 'ico-download'};
  }
  if (status.state === 'offline' || status.state === 'error') {
    return {kind: 'secondary', cmd: 'get_status', label: ['Повторити']};
  }
  if (status.state === 'ok') {
    const checked = clock(status.checkedAt);
    return {
      kind: 'secondary',
      cmd: 'get_status',
      label: ['Актуально'],
      icon: 'ico-check',
      sub: checked !== '' ? '· перевірено ' + checked : '',
    };
  }
  return {kind: 'secondary', cmd: 'get_status', label: ['Перевірити']};
}

function setMainCta(status) {
  const button = byId('btn-main');
  button.classList.remove('primary', 'secondary');
  showIco('ico-check', false);
  showIco('ico-download', false);
  const cta = mainCta(status);
  button.classList.add(cta.kind);
  button.dataset.cmd = cta.cmd;
  show(byId('main-label'), ...cta.label);
  if (cta.icon) {
    showIco(cta.icon, true);
  }
  show(byId('main-sub'), cta.sub || '');
}

function renderStatusLine(status) {
  const line = byId('status');
  line.className = 'status';
  const error = text(status.error);
  let message = '';
  if (status.state === 'offline') {
    message = 'Немає звʼязку з ' + SITE_HOST + '. Спробую ще раз за пів години.';
    line.title = error;
  } else if (error !== '' && status.state !== 'need-folder') {
    message = error;
    line.title = '';
  } else if (bindPending && status.accountState === 'unlinked') {
    message = 'На сторінці, що відкрилась, натисніть «Привʼязати», потім поверніться сюди.';
    line.classList.add('is-warn');
  } else if (status.state === 'update' && status.gameRunning === true) {
    message = 'Гра запущена — закрийте її, щоб оновити мод.';
    line.classList.add('is-warn');
  } else if (status.state === 'need-folder' && error !== '') {
    message = error;
    line.classList.add('is-warn');
  }
  show(line, message);
  line.hidden = message === '';
}

// The whole page from one status.
function render(status) {
  lastStatus = status;
  setToggles(status);
  renderGameRow(status);
  renderAppVersion(status);
  renderAccount(status);
  renderModPresence(status);
  renderModLine(status);
  renderGameface(status);
  renderStream(status);
  setMainCta(status);
  renderStatusLine(status);
}

function showError(error) {
  const line = byId('status');
  line.className = 'status';
  show(line, String(error));
  line.hidden = false;
}

// ---- Commands ----

function setBusy(busy, cmd) {
  const button = byId('btn-main');
  button.disabled = busy;
  button.classList.toggle('is-busy', busy);
  if (busy) {
    showIco('ico-check', false);
    showIco('ico-download', false);
    show(byId('main-label'),
         Object.hasOwn(BUSY_LABELS, cmd) ? BUSY_LABELS[cmd] : BUSY_LABEL_OTHER);
    show(byId('main-sub'), '');
  }
  showIco('ico-busy', busy);
  for (const id of BUSY_CONTROLS) {
    byId(id).disabled = busy;
  }
}

// Runs a command behind the busy state and renders the status that it replies with. On a failure
// the last status is rendered again (which also puts the switches back) and the error stands on
// the status line; the failure is passed on.
async function call(cmd, payload) {
  setBusy(true, cmd);
  try {
    const reply = await invoke(cmd, payload);
    if (reply != null) {
      render(reply);
    }
    return reply;
  } catch (error) {
    if (lastStatus) {
      render(lastStatus);
    }
    showError(error);
    throw error;
  } finally {
    setBusy(false);
  }
}

function ignore() {}

function runMain() { call(byId('btn-main').dataset.cmd || 'get_status').catch(ignore); }

async function toggle(input, cmd) {
  const enabled = input.checked;
  try {
    await call(cmd, {enabled});
  } catch {
    // With a last status, `call` has set every switch from it already.
    if (!lastStatus) {
      input.checked = !enabled;
    }
  }
}

// Opens the binding page in the browser, without the busy state: the user binds the account
// there and comes back, and the next focus of the window checks again.
async function openBind() {
  try {
    await invoke('open_bind');
  } catch (error) {
    showError(error);
    return;
  }
  bindPending = true;
  if (lastStatus) {
    renderStatusLine(lastStatus);
  }
}

async function openCabinet() {
  try {
    await invoke('open_cabinet');
  } catch {
    // Nothing to show: the browser simply did not open.
  }
}

// One activation of the window brings two or three focus events; the first one's check disables
// the main button, so the others start nothing.
function onFocus() {
  if (bindPending && !byId('btn-main').disabled) {
    call('get_status').catch(ignore);
  }
}

function playBell() {
  if (!bell) {
    bell = new Audio(BELL_SRC);
    bell.volume = BELL_VOLUME;
  }
  bell.currentTime = 0;
  const playing = bell.play();
  if (playing) {
    playing.catch(ignore);
  }
}

function setSettingsOpen(open) {
  byId('main-view').hidden = open;
  byId('settings-view').hidden = !open;
}

// ---- Events ----

function onStatus(event) {
  if (event.payload != null) {
    render(event.payload);
  }
}

// The stream health alone: only the rows that show it change.
function onStream(event) {
  if (!lastStatus || event.payload == null) {
    return;
  }
  lastStatus = {...lastStatus, stream: event.payload};
  renderStream(lastStatus);
  renderModPresence(lastStatus);
}

// The first check starts, and the page subscribes to the events at once rather than after its
// answer: a slow site must not cost the events that the application sends meanwhile, such as the
// status of its own first refresh or the bell of a stream alarm. A status event renders while the
// check runs (the busy state stays until it ends); a stream event before any status is ignored.
function start() {
  call('get_status').catch(ignore);
  const events = window.nativeBridge && window.nativeBridge.event;
  if (!events) {
    return;
  }
  events.listen('status', onStatus).catch(ignore);
  events.listen('stream', onStream).catch(ignore);
  events.listen('play-bell', playBell).catch(ignore);
}

byId('btn-main').addEventListener('click', runMain);
byId('btn-folder').addEventListener('click', () => call('pick_game_folder').catch(ignore));
byId('btn-settings')
    .addEventListener(
        'click',
        () => setSettingsOpen(byId('settings-view').hidden),
    );
byId('btn-back').addEventListener('click', () => setSettingsOpen(false));
byId('btn-link').addEventListener('click', openBind);
byId('btn-cabinet').addEventListener('click', openCabinet);
for (const [id, cmd] of Object.entries(TOGGLES)) {
  const input = byId(id);
  input.addEventListener('change', () => toggle(input, cmd));
}
window.addEventListener('focus', onFocus);
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && !byId('settings-view').hidden) {
    setSettingsOpen(false);
  }
});
document.addEventListener('DOMContentLoaded', start);
