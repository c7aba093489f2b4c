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

// "1 pregunta", "2 preguntas".
const count = (n, one, many) => n + ' ' + (n === 1 ? one : many);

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
  $('#question-count').textContent = count(reply.matches, 'pregunta', 'preguntas') + (reply.matches > reply.questions.length ? ' (se muestran ' + reply.questions.length + ')' : '');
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

async function importQuestions(event) {
  event.preventDefault();
  const file = $('#question-file').files[0];
  if (!file) return;
  let parsed;
  try {
    parsed = JSON.parse(await file.text());
  } catch (e) {
    throw new Error(file.name + ' no es JSON válido: ' + e.message);
  }
  const reply = await call('POST', 'questions/import', { name: file.name, file: parsed });
  say(count(reply.imported, 'pregunta importada', 'preguntas importadas') + ' de ' + file.name + ' (' + count(reply.replaced, 'reemplazó', 'reemplazaron') + ' a otra ya cargada).', true);
  spreadLoaded = false;
  for (const select of [$('#question-category'), $('#question-difficulty')]) select.length = 1;
  await loadQuestions();
}

// Challenges and the other title data
// Every member of a challenge record: [member, kind, label, min, max]. Kinds: text, long, flag, int,
// number, bool, picture, link, categories. The error messages name the member.
const challengeMembers = [
  ['Nombre', 'text', 'Nombre (también su tabla de posiciones)'],
  ['Id', 'text', 'Id (número; no cambiarlo una vez jugado)'],
  ['Prendido', 'flag', 'Visible en el juego'],
  ['Priority', 'int', 'Prioridad (menor, primero)', -1000000, 1000000],
  ['CoolDownDesafioMinutos', 'int', 'Espera entre partidas, en minutos', 0, 527040],
  ['DesafioFinaliza', 'flag', 'Muestra la cuenta regresiva del día'],
  ['HoraDeFinalizacion', 'int', 'Hora de finalización (0 a 23)', 0, 23],
  ['DescripcionDesafio', 'long', 'Descripción'],
  ['PreguntasAResponder', 'int', 'Preguntas por partida', 1, 100],
  ['TiempoParaResponder', 'number', 'Segundos por pregunta (0: sin límite)', 0, 600],
  ['Categorias', 'categories', 'Categorías (ninguna: todas)'],
  ['RecompensaTickets', 'int', 'Tickets de recompensa por partida', 0, 1000],
  ['PuntosBasicos', 'int', 'Puntos por respuesta correcta', 0, 100000],
  ['BonusRacha', 'int', 'Puntos por paso de racha', 0, 100000],
  ['BonusTiempo', 'int', 'Puntos por segundo sobrante', 0, 100000],
  ['TieneLeaderboard', 'bool', 'Tiene tabla de posiciones'],
  ['PreguntasServer', 'bool', 'Preguntas del banco del servidor'],
  ['LinkIconoDesafio', 'picture', 'Ícono en el menú'],
  ['LinkImagenMarca', 'picture', 'Imagen de la marca en el botón'],
  ['LinkImagenAdentroDesafio', 'picture', 'Imagen del detalle'],
  ['LinkImagenFinalDelDesafio', 'picture', 'Imagen al terminar la partida'],
  ['LinkWeb', 'link', 'Enlace del segundo botón (vacío: solo el botón de jugar)'],
  ['esLinkWeb', 'flag', 'El segundo botón abre una página web (si no, un video)'],
  ['TextoBotonWeb', 'text', 'Texto del segundo botón ({tickets}: lo que paga)'],
  ['ImagenBotonWeb', 'picture', 'Imagen del segundo botón'],
  ['RecompensaBotonWeb', 'int', 'Tickets que paga el segundo botón', 0, 1000],
  ['LinkVideo', 'link', 'Video del desafío'],
  ['CallToAction', 'link', 'Enlace ofrecido durante el video'],
];
let challenges = [];
let bankCategories = [];
let editing = null;  // {record, replaces}

function pictureSource(link) {
  return link.startsWith('{{BASE_URL}}/') ? location.origin + link.slice('{{BASE_URL}}'.length) : '';
}

function previewPicture(img, note, link) {
  const source = pictureSource(link);
  note.textContent = !link ? 'sin imagen' : (source ? '' : 'enlace externo: sin vista previa');
  img.hidden = !source;
  if (source && img.getAttribute('src') !== source) img.src = source;
}

async function loadContent() {
  const reply = await call('GET', 'titledata');
  challenges = reply.challenges;
  bankCategories = reply.categories;
  const sorted = challenges.map((c, i) => [c, i]).sort((a, b) => (a[0].Priority - b[0].Priority) || (a[1] - b[1]));
  const body = $('#challenge-list tbody');
  body.replaceChildren();
  for (const [c] of sorted) {
    const tr = document.createElement('tr');
    tr.className = 'pick';
    tr.dataset.id = c.Id;
    for (const text of [c.Priority, c.Id, c.Nombre, c.Prendido === 'no' ? 'no' : 'sí', minutes(c.CoolDownDesafioMinutos), c.PreguntasAResponder]) cell(tr, text);
    const img = document.createElement('img');
    img.className = 'thumb';
    img.alt = '';
    const source = pictureSource(c.LinkIconoDesafio || '');
    if (source) img.src = source;
    cell(tr, '').appendChild(img);
    tr.addEventListener('click', () => editChallenge(c, c.Id));
    body.appendChild(tr);
  }
  const keys = $('#title-keys');
  keys.replaceChildren();
  for (const entry of reply.keys) {
    if (entry.key === 'DesafiosDisponibles') continue;
    keys.appendChild(titleKeyForm(entry));
  }
}

function minutes(value) {
  const m = Number(value) || 0;
  if (m % 1440 === 0 && m > 0) return (m / 1440) + ' d';
  if (m % 60 === 0 && m > 0) return (m / 60) + ' h';
  return m + ' min';
}

function titleKeyForm(entry) {
  const form = document.createElement('form');
  form.className = 'title-key';
  form.dataset.key = entry.key;
  const title = document.createElement('h3');
  title.textContent = entry.key;
  const state = document.createElement('span');
  state.className = 'hint';
  state.textContent = entry.asShipped ? ' como en la versión' : (entry.shipped ? ' cambiado aquí' : '');
  title.appendChild(state);
  const area = document.createElement('textarea');
  area.name = 'value';
  area.rows = Math.min(14, Math.max(4, entry.value.split('\n').length));
  area.spellcheck = false;
  area.value = pretty(entry.value);
  const save = document.createElement('button');
  save.type = 'submit';
  save.textContent = 'Guardar ' + entry.key;
  form.append(title, area, save);
  if (entry.shipped && !entry.asShipped) {
    const restore = document.createElement('button');
    restore.type = 'button';
    restore.textContent = 'Poner el de la versión';
    restore.addEventListener('click', () => { area.value = pretty(entry.shipped); });
    form.appendChild(restore);
  }
  form.addEventListener('submit', guard(async (event) => {
    event.preventDefault();
    try {
      JSON.parse(area.value);
    } catch (e) {
      throw new Error(entry.key + ': no es JSON válido (' + e.message + ')');
    }
    await call('POST', 'titledata/save', { key: entry.key, value: area.value });
    await loadContent();
    say(entry.key + ' guardado.', true);
  }));
  return form;
}

function pretty(text) {
  try {
    return JSON.stringify(JSON.parse(text), null, 2);
  } catch (e) {
    return text;
  }
}

function editChallenge(record, replaces) {
  editing = { record, replaces };
  $('#challenge-form-title').textContent = replaces ? 'Editar «' + record.Nombre + '» (Id ' + replaces + ')' : 'Nuevo desafío';
  const fields = $('#challenge-fields');
  fields.replaceChildren();
  for (const [member, kind, text, min, max] of challengeMembers) {
    const label = document.createElement('label');
    label.className = 'field field-' + kind;
    label.dataset.for = member;
    const caption = document.createElement('span');
    caption.textContent = text + ' ';
    const code = document.createElement('code');
    code.textContent = member;
    caption.appendChild(code);
    label.appendChild(caption);
    const value = record[member];
    let input;
    if (kind === 'flag' || kind === 'bool') {
      input = document.createElement('select');
      const options = kind === 'flag' ? [['si', 'sí'], ['no', 'no']] : [['true', 'sí'], ['false', 'no']];
      for (const [v, t] of options) input.add(new Option(t, v));
      input.value = kind === 'flag' ? (value === 'no' ? 'no' : 'si') : String(value === true);
    } else if (kind === 'long') {
      input = document.createElement('textarea');
      input.rows = 3;
      input.value = value || '';
    } else if (kind === 'categories') {
      input = document.createElement('div');
      input.className = 'choices';
      const chosen = new Set(value || []);
      for (const category of bankCategories) {
        const choice = document.createElement('label');
        const box = document.createElement('input');
        box.type = 'checkbox';
        box.value = category;
        box.checked = chosen.has(category);
        choice.append(box, ' ' + category);
        input.appendChild(choice);
      }
    } else {
      input = document.createElement('input');
      if (kind === 'int' || kind === 'number') {
        input.type = 'number';
        input.step = kind === 'int' ? '1' : 'any';
        if (min !== undefined) { input.min = min; input.max = max; }
        input.value = value === undefined || value === null ? '' : value;
      } else {
        input.value = value || '';
      }
    }
    input.dataset.member = member;
    input.dataset.kind = kind;
    label.appendChild(input);
    if (kind === 'picture') {
      const preview = document.createElement('span');
      preview.className = 'preview';
      const img = document.createElement('img');
      img.alt = member;
      const note = document.createElement('small');
      img.addEventListener('error', () => { note.textContent = 'no se encuentra'; note.className = 'bad'; img.hidden = true; });
      img.addEventListener('load', () => { note.className = ''; });
      preview.append(img, note);
      label.appendChild(preview);
      const update = () => previewPicture(img, note, input.value.trim());
      input.addEventListener('input', update);
      update();
    }
    fields.appendChild(label);
  }
  $('#challenge-form').hidden = false;
  $('#challenge-form').scrollIntoView();
}

function challengeFromForm() {
  const record = Object.assign({}, editing.record);
  for (const input of $('#challenge-fields').querySelectorAll('[data-member]')) {
    const { member, kind } = input.dataset;
    if (kind === 'categories') {
      const chosen = [...input.querySelectorAll('input:checked')].map((box) => box.value);
      if (chosen.length || member in record) record[member] = chosen;
    } else if (kind === 'bool') {
      record[member] = input.value === 'true';
    } else if (kind === 'int' || kind === 'number') {
      if (input.value.trim() === '' && !(member in record) && member === 'RecompensaBotonWeb') continue;
      record[member] = input.value.trim() === '' ? null : Number(input.value);
    } else {
      record[member] = input.value.trim();
    }
  }
  return record;
}

// The server names the member at fault: its field is marked and brought into view.
function markInvalid(message) {
  for (const label of $('#challenge-fields').querySelectorAll('label.invalid')) label.classList.remove('invalid');
  const found = challengeMembers.map(([member]) => member).find((member) => message.includes(': ' + member + ' '));
  const label = found && $('#challenge-fields').querySelector('[data-for=' + found + ']');
  if (!label) return;
  label.classList.add('invalid');
  label.scrollIntoView({ block: 'center' });
}

async function saveChallenge(event) {
  event.preventDefault();
  const record = challengeFromForm();
  // The board is kept under the challenge's name: a new name starts an empty one.
  const before = editing.replaces ? editing.record.Nombre : '';
  if (before && record.Nombre !== before && record.TieneLeaderboard &&
      !confirm('Con el nombre nuevo, «' + record.Nombre + '» empieza una tabla de posiciones vacía; las posiciones ' +
               'de ahora quedan con «' + before + '». ¿Guardar igual?')) return;
  try {
    await call('POST', 'challenges/save', { challenge: record, replaces: editing.replaces || '' });
  } catch (e) {
    markInvalid(e.message);
    throw e;
  }
  $('#challenge-form').hidden = true;
  editing = null;
  await loadContent();
  say('Desafío «' + record.Nombre + '» guardado.', true);
}

function newChallenge() {
  const ids = challenges.map((c) => Number(c.Id) || 0);
  editChallenge({
    Nombre: '', Id: String(Math.max(100, ...ids) + 1), Prendido: 'no', Priority: challenges.length + 1,
    CoolDownDesafioMinutos: 1440, DesafioFinaliza: 'no', HoraDeFinalizacion: 22, DescripcionDesafio: '',
    PreguntasAResponder: 10, TiempoParaResponder: 15, RecompensaTickets: 1, PuntosBasicos: 100, BonusRacha: 10,
    BonusTiempo: 5, TieneLeaderboard: true, PreguntasServer: true, LinkIconoDesafio: '', LinkImagenMarca: '',
    LinkImagenAdentroDesafio: '', LinkImagenFinalDelDesafio: '', LinkVideo: '', esLinkWeb: 'si', LinkWeb: '',
    TextoBotonWeb: '', ImagenBotonWeb: '', RecompensaBotonWeb: 1, CallToAction: '',
  }, '');
}

// Winners' reports
async function loadWinners() {
  const reply = await call('GET', 'winners');
  $('#winners-count').textContent = count(reply.reports.length, 'informe', 'informes');
  const columns = reply.columns.map((c) => (c === 'reported' ? (r) => r.reported.replace(' UTC', '') : c));
  fill($('#winners-list'), reply.reports, columns);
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
    ['Última partida de cada tabla', p.games.map((g) => g.statistic + (g.open ? ' (abierta)' : '') + ', ' + when(g.openedMs) + ', ' + g.points + ' puntos').join('; ') || 'ninguna'],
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
  $('#season-preview-summary').textContent = count(preview.trophies, 'jugador recibirá', 'jugadores recibirán') + ' el artículo «' + preview.trophyItem + '» con su puesto.';
  fill($('#season-preview-ranking'), preview.ranking, ['position', 'name', 'id', 'value']);
  $('#season-preview').hidden = false;
}

async function endSeason() {
  if (!preview) return;
  const reply = await call('POST', 'season/end', { statistic: preview.statistic, season: preview.season });
  say('Temporada ' + reply.endedSeason + ' terminada: ' + count(reply.trophies, 'trofeo entregado', 'trofeos entregados') + '; empieza la ' + reply.newSeason + '.', true);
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
  const hours = figures.answersByHour;
  const rate = (h) => (h.answers ? (100 * (h.clientErrors + h.serverErrors)) / h.answers : 0);
  const share = (errors, answers) => (answers ? (100 * errors / answers).toFixed(1).replace('.', ',') + ' %' : '—');
  const last = hours[hours.length - 1];
  const day = hours.reduce((a, h) => ({ answers: a.answers + h.answers, clientErrors: a.clientErrors + h.clientErrors, serverErrors: a.serverErrors + h.serverErrors }), { answers: 0, clientErrors: 0, serverErrors: 0 });
  $('#figure-list').append(...definitionList([
    ['Errores del servidor (5xx), última hora', share(last.serverErrors, last.answers) + ' de ' + last.answers + ' respuestas'],
    ['Rechazos (4xx), última hora', share(last.clientErrors, last.answers)],
    ['Errores del servidor (5xx), 24 horas', share(day.serverErrors, day.answers) + ' de ' + day.answers + ' respuestas'],
  ]).childNodes);
  drawBars($('#figure-errors'), hours.map((h) => Math.round(rate(h) * 10) / 10), figures.firstHourMs,
    (v) => String(v).replace('.', ',') + ' %', '#e0a030',
    hours.map((h) => (h.answers ? (100 * h.serverErrors) / h.answers : 0)), '#b3261e');
  const main = seasons.seasons.find((s) => s.statistic === 'Trivolta') || seasons.seasons[0];
  fill($('#figure-top'), main ? main.topTen : [], ['position', 'name', 'value']);
  clearTimeout(figureTimer);
  figureTimer = setTimeout(() => { if (!$('#figures').hidden) loadFigures().catch((e) => say(e.message)); }, 10000);
}

// Bars of `values` per hour; `inner` (optional) is drawn over them from the base line, in its own colour
// (the share of 5xx within the share of all errors).
function drawBars(canvas, values, firstHourMs, label = String, color = '#3559c7', inner = null, innerColor = '') {
  const g = canvas.getContext('2d');
  const width = canvas.width, height = canvas.height, bottom = height - 24, top = 16;
  g.clearRect(0, 0, width, height);
  const max = Math.max(1, ...values);
  const step = width / values.length;
  g.font = '12px system-ui, sans-serif';
  g.textAlign = 'center';
  values.forEach((value, i) => {
    const h = ((bottom - top) * value) / max;
    g.fillStyle = color;
    g.fillRect(i * step + 3, bottom - h, step - 6, h);
    if (inner && inner[i] > 0) {
      g.fillStyle = innerColor;
      const hi = ((bottom - top) * inner[i]) / max;
      g.fillRect(i * step + 3, bottom - hi, step - 6, hi);
    }
    g.fillStyle = '#1d2433';
    if (value > 0) g.fillText(label(value), i * step + step / 2, bottom - h - 3);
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

const loaders = { questions: loadQuestions, content: loadContent, players: loadPlayers, seasons: loadSeasons, winners: loadWinners, figures: loadFigures, audit: loadAudit };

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
  $('#question-import').addEventListener('submit', guard(importQuestions));
  $('#challenge-form').addEventListener('submit', guard(saveChallenge));
  $('#challenge-cancel').addEventListener('click', () => { editing = null; $('#challenge-form').hidden = true; });
  $('#challenge-new').addEventListener('click', newChallenge);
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
