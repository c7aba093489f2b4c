'use strict';
// The console's pages: one document, one section per page; every change goes out with the
// session's CSRF token, which only this page can read.
let csrf = '';
const $ = (selector) => document.querySelector(selector);

function say(text, good) {
  const message = $('#message');
  message.textContent = text;
  message.className = good ? 'good' : (text ? 'bad' : '');
}

async function call(method, path, body) {
  const options = { method, headers: {}, credentials: 'same-origin' };
  if (method === 'POST') {
    options.headers['Content-Type'] = 'application/json';
    options.headers['X-CSRF-Token'] = csrf;
    options.body = JSON.stringify(body || {});
  }
  const response = await fetch('/admin/api/' + path, options);
  const reply = await response.json().catch(() => ({}));
  if (response.status === 401 && path !== 'signin' && path !== 'session') showSignIn();
  if (!response.ok) throw new Error((reply.error && reply.error.message) || ('HTTP ' + response.status));
  return reply;
}

function cell(row, text) {
  const td = document.createElement('td');
  td.textContent = text === undefined || text === null ? '' : String(text);
  row.appendChild(td);
  return td;
}

function fill(table, rows, columns, onPick) {
  const body = table.querySelector('tbody');
  body.replaceChildren();
  for (const item of rows) {
    const tr = document.createElement('tr');
    for (const column of columns) cell(tr, typeof column === 'function' ? column(item) : item[column]);
    if (onPick) {
      tr.className = 'pick';
      tr.addEventListener('click', () => onPick(item));
    }
    body.appendChild(tr);
  }
}

const when = (ms) => (ms ? new Date(ms).toLocaleString('es-AR', { hour12: false }) : '');

function showSignIn() {
  $('#nav').hidden = true;
  for (const page of document.querySelectorAll('.page')) page.hidden = true;
  $('#signin').hidden = false;
}

function show(name) {
  $('#signin').hidden = true;
  $('#nav').hidden = false;
  for (const page of document.querySelectorAll('.page')) page.hidden = page.id !== name;
  for (const button of document.querySelectorAll('nav [data-page]'))
    button.classList.toggle('active', button.dataset.page === name);
  say('');
  loaders[name]().catch((e) => say(e.message));
}

// Questions
let spreadLoaded = false;
async function loadQuestions() {
  const form = $('#question-search');
  const query = new URLSearchParams(new FormData(form)).toString();
  const reply = await call('GET', 'questions?' + query);
  $('#question-count').textContent = reply.matches + ' preguntas' + (reply.matches > reply.questions.length ? ' (se muestran ' + reply.questions.length + ')' : '');
  fill($('#question-results'), reply.questions, ['ID', 'question', 'category', 'Dificultad'], editQuestion);
  if (!spreadLoaded) {
    spreadLoaded = true;
    const categories = Object.keys(reply.spread).sort();
    const order = ['Fácil', 'Media', 'Difícil'];
    const rank = (d) => (order.indexOf(d) < 0 ? order.length : order.indexOf(d));
    const difficulties = [...new Set(categories.flatMap((c) => Object.keys(reply.spread[c])))]
      .sort((a, b) => rank(a) - rank(b) || a.localeCompare(b));
    for (const c of categories) $('#question-category').add(new Option(c, c));
    for (const d of difficulties) $('#question-difficulty').add(new Option(d, d));
    const head = document.createElement('tr');
    for (const title of ['Categoría', ...difficulties, 'Total']) {
      const th = document.createElement('th');
      th.textContent = title;
      head.appendChild(th);
    }
    $('#question-spread thead').replaceChildren(head);
    fill($('#question-spread'), categories, [(c) => c, ...difficulties.map((d) => (c) => reply.spread[c][d] || 0),
      (c) => Object.values(reply.spread[c]).reduce((a, b) => a + b, 0)]);
  }
}

function editQuestion(record) {
  const form = $('#question-edit');
  for (const element of form.elements) if (element.name) element.value = record[element.name] || '';
  $('#question-edit-id').textContent = record.ID;
  form.hidden = false;
  form.scrollIntoView();
}

async function saveQuestion(event) {
  event.preventDefault();
  const record = Object.fromEntries(new FormData($('#question-edit')));
  const reply = await call('POST', 'questions/save', { question: record });
  say('Pregunta ' + reply.question.ID + ' guardada.', true);
  await loadQuestions();
}

// Players
async function loadPlayers() {
  const q = $('#player-query').value.trim();
  if (!q) return;
  const reply = await call('GET', 'players?q=' + encodeURIComponent(q));
  fill($('#player-results'), reply.players, ['id', 'name', (p) => when(p.createdMs)], openPlayer);
  if (reply.players.length === 0) say('Ningún jugador coincide.');
}

function definitionList(pairs) {
  const dl = document.createElement('dl');
  for (const [term, value] of pairs) {
    const dt = document.createElement('dt');
    dt.textContent = term;
    const dd = document.createElement('dd');
    dd.textContent = value;
    dl.append(dt, dd);
  }
  return dl;
}

async function openPlayer(player) {
  const p = await call('GET', 'player?id=' + encodeURIComponent(player.id));
  const detail = $('#player-detail');
  const title = document.createElement('h3');
  title.textContent = (p.name || '(sin nombre)') + ' — ' + p.id;
  const balance = Object.entries(p.balance).map(([code, amount]) => code + ': ' + amount).join(', ') || 'nada';
  const items = p.items.map((i) => i.DisplayName || i.ItemId).join(', ') || 'ninguno';
  detail.replaceChildren(title, definitionList([
    ['Alta', when(p.createdMs)],
    ['Saldo', balance],
    ['Puntos de la temporada', p.statistics.map((s) => s.statistic + ' (temporada ' + s.season + '): ' + s.value).join(', ') || 'ninguno'],
    ['Partidas', p.games.map((g) => g.statistic + (g.open ? ' (abierta)' : '') + ', ' + when(g.openedMs) + ', ' + g.points + ' puntos').join('; ') || 'ninguna'],
    ['Llamadas al servidor', String(p.functionCalls)],
    ['Artículos', items],
    ['Identidades', p.identities.map((i) => i.kind).join(', ') || 'ninguna'],
  ]));
  const grant = document.createElement('button');
  grant.textContent = 'Entregarle un premio';
  grant.id = 'player-grant';
  grant.addEventListener('click', () => { show('seasons'); $('#prize-player').value = p.id; });
  detail.appendChild(grant);
  detail.hidden = false;
}

// Seasons and prizes
let preview = null;
async function loadSeasons() {
  const reply = await call('GET', 'seasons');
  const body = $('#season-list tbody');
  body.replaceChildren();
  for (const s of reply.seasons) {
    const tr = document.createElement('tr');
    cell(tr, s.statistic); cell(tr, s.season); cell(tr, when(s.startedMs)); cell(tr, s.ranked);
    const button = document.createElement('button');
    button.textContent = 'Terminar…';
    button.dataset.statistic = s.statistic;
    button.className = 'season-end';
    button.addEventListener('click', () => previewSeason(s.statistic).catch((e) => say(e.message)));
    cell(tr, '').appendChild(button);
    body.appendChild(tr);
  }
  const select = $('#prize-item');
  const chosen = select.value;
  select.replaceChildren();
  for (const item of [...reply.catalog, ...reply.trophies]) select.add(new Option(item.displayName || item.itemId, item.itemId));
  if (chosen) select.value = chosen;
}

async function previewSeason(statistic) {
  preview = await call('GET', 'season?statistic=' + encodeURIComponent(statistic));
  $('#season-preview-title').textContent = 'Terminar la temporada ' + preview.season + ' de «' + preview.statistic + '»';
  $('#season-preview-summary').textContent = preview.trophies + ' jugadores recibirán el artículo «' + preview.trophyItem + '» con su puesto.';
  fill($('#season-preview-ranking'), preview.ranking, ['position', 'name', 'id', 'value']);
  $('#season-preview').hidden = false;
}

async function endSeason() {
  if (!preview) return;
  const reply = await call('POST', 'season/end', { statistic: preview.statistic, season: preview.season });
  say('Temporada ' + reply.endedSeason + ' terminada: ' + reply.trophies + ' trofeos entregados; empieza la ' + reply.newSeason + '.', true);
  preview = null;
  $('#season-preview').hidden = true;
  await loadSeasons();
}

async function grantPrize(event) {
  event.preventDefault();
  const fields = Object.fromEntries(new FormData($('#prize-form')));
  const { player, item, ...data } = fields;
  const reply = await call('POST', 'prize/grant', { player, item, data });
  say('Premio «' + reply.itemId + '» entregado (' + reply.instanceId + ').', true);
}

// Live figures, refreshed while the page is open
let figureTimer = 0;
async function loadFigures() {
  const [figures, seasons] = await Promise.all([call('GET', 'figures'), call('GET', 'seasons')]);
  const gamesToday = figures.gamesByHour.reduce((a, b) => a + b, 0);
  $('#figure-list').replaceWith(Object.assign(definitionList([
    ['Jugadores hoy', String(figures.playersToday)],
    ['Jugadores en total', String(figures.players)],
    ['Partidas en 24 horas', String(gamesToday)],
    ['Partidas en la última hora', String(figures.gamesByHour[figures.gamesByHour.length - 1])],
  ]), { id: 'figure-list' }));
  drawBars($('#figure-chart'), figures.gamesByHour, figures.firstHourMs);
  const main = seasons.seasons.find((s) => s.statistic === 'Trivolta') || seasons.seasons[0];
  fill($('#figure-top'), main ? main.topTen : [], ['position', 'name', 'value']);
  clearTimeout(figureTimer);
  figureTimer = setTimeout(() => { if (!$('#figures').hidden) loadFigures().catch((e) => say(e.message)); }, 10000);
}

function drawBars(canvas, values, firstHourMs) {
  const g = canvas.getContext('2d');
  const width = canvas.width, height = canvas.height, bottom = height - 24, top = 16;
  g.clearRect(0, 0, width, height);
  const max = Math.max(1, ...values);
  const step = width / values.length;
  g.font = '12px system-ui, sans-serif';
  g.textAlign = 'center';
  values.forEach((value, i) => {
    const h = ((bottom - top) * value) / max;
    g.fillStyle = '#3559c7';
    g.fillRect(i * step + 3, bottom - h, step - 6, h);
    g.fillStyle = '#1d2433';
    if (value > 0) g.fillText(String(value), i * step + step / 2, bottom - h - 3);
    const hour = new Date(firstHourMs + i * 3600000).getUTCHours();
    if (i % 3 === 0 || i === values.length - 1) g.fillText(String(hour).padStart(2, '0') + 'h', i * step + step / 2, height - 6);
  });
  g.strokeStyle = '#d7dce5';
  g.beginPath(); g.moveTo(0, bottom + 0.5); g.lineTo(width, bottom + 0.5); g.stroke();
}

// Audit
async function loadAudit() {
  const reply = await call('GET', 'audit');
  fill($('#audit-list'), reply.entries, [(e) => when(e.atMs), 'operator', 'action', 'detail']);
}

const loaders = { questions: loadQuestions, players: loadPlayers, seasons: loadSeasons, figures: loadFigures, audit: loadAudit };

function guard(handler) {
  return (event) => Promise.resolve(handler(event)).catch((e) => say(e.message));
}

document.addEventListener('DOMContentLoaded', async () => {
  for (const button of document.querySelectorAll('nav [data-page]'))
    button.addEventListener('click', () => show(button.dataset.page));
  $('#signin-form').addEventListener('submit', guard(async (event) => {
    event.preventDefault();
    const reply = await call('POST', 'signin', { name: $('#signin-name').value, password: $('#signin-password').value });
    csrf = reply.csrf;
    $('#signin-password').value = '';
    $('#who').textContent = reply.operator;
    show('questions');
  }));
  $('#signout').addEventListener('click', guard(async () => {
    await call('POST', 'signout');
    csrf = '';
    showSignIn();
  }));
  $('#question-search').addEventListener('submit', guard((e) => { e.preventDefault(); return loadQuestions(); }));
  $('#question-edit').addEventListener('submit', guard(saveQuestion));
  $('#player-search').addEventListener('submit', guard((e) => { e.preventDefault(); return loadPlayers(); }));
  $('#season-end-confirm').addEventListener('click', guard(endSeason));
  $('#season-end-cancel').addEventListener('click', () => { preview = null; $('#season-preview').hidden = true; });
  $('#prize-form').addEventListener('submit', guard(grantPrize));
  try {
    const session = await call('GET', 'session');
    csrf = session.csrf;
    $('#who').textContent = session.operator;
    show('questions');
  } catch (e) {
    showSignIn();
  }
});
