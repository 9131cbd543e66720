// The stand-in workspace web app: static sample conversations, the session from
// /api/auth/session, and the page channels of the desktop shell when they are there.
(function () {
  'use strict';

  const channels = {
    general: { topic: 'Company-wide chatter', messages: [
      ['Grace Hopper', 'Morning all — the release train leaves at 16:00.'],
      ['Hermes', 'Summary of yesterday: 3 deploys, 1 rollback, 0 incidents open.'],
      ['Ada Lovelace', '@grace the notes for the board call are in ~design.'],
    ] },
    ops: { topic: 'Deploys, alerts and on-call', messages: [
      ['Hermes', '^escalation Deploy of billing-api is waiting for your approval.'],
      ['Grace Hopper', 'Rollback plan is in the runbook, step 4.'],
    ] },
    design: { topic: 'Product and brand', messages: [
      ['Ada Lovelace', 'New day-part palette is live for dusk.'],
      ['Grace Hopper', 'Love the glow on the mark.'],
    ] },
  };
  const peers = { hermes: 'Hermes', grace: 'Grace Hopper' };

  const $ = (id) => document.getElementById(id);
  const el = (tag, cls, text) => {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  };

  // Inside the desktop shell the app injects channel objects with postMessage(text).
  function postToShell(name, text) {
    const channel = window[name];
    if (channel && typeof channel.postMessage === 'function') {
      channel.postMessage(text);
      return true;
    }
    return false;
  }

  let toastTimer = 0;
  function toast(text) {
    const t = $('toast');
    t.textContent = text;
    t.classList.add('show');
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => t.classList.remove('show'), 2200);
  }

  function renderText(text) {
    const span = el('span', 'text');
    for (const part of text.split(/(\^escalation|@\w+|~\w+)/)) {
      if (part === '^escalation') span.append(el('span', 'tag-esc', part));
      else if (/^@\w+$/.test(part)) span.append(el('span', 'tag-mention', part));
      else if (/^~\w+$/.test(part)) {
        const a = el('a', '', part);
        a.href = '/' + part;
        span.append(a);
      } else span.append(part);
    }
    return span;
  }

  function message(author, text) {
    const m = el('div', 'msg' + (text.includes('^escalation') ? ' escalation' : ''));
    m.append(el('div', 'avatar', author.charAt(0)));
    const body = el('div');
    const meta = el('div', 'meta');
    meta.append(el('b', '', author), new Date().toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' }));
    body.append(meta, renderText(text));
    m.append(body);
    return m;
  }

  function card(title, lines, action) {
    const c = el('div', 'card');
    c.append(el('h2', '', title));
    for (const line of lines) c.append(el('p', '', line));
    if (action) {
      const b = el('button', '', action.label);
      b.addEventListener('click', action.run);
      c.append(b);
    }
    return c;
  }

  function route(path) {
    const seg = path.split('/').filter(Boolean);
    if (seg.length === 1 && seg[0].startsWith('~')) {
      const slug = decodeURIComponent(seg[0].slice(1)).toLowerCase();
      const ch = channels[slug] || { topic: 'A quiet new channel', messages: [] };
      return { nav: '/~' + slug, title: '#' + slug, subtitle: ch.topic, messages: ch.messages };
    }
    if (seg[0] === 'talk' && seg[1]) {
      const peer = decodeURIComponent(seg[1]).toLowerCase();
      const name = peers[peer] || peer;
      return { nav: '/talk/' + peer, title: name, subtitle: 'Direct conversation',
        messages: [[name, 'Hi! Ask me anything about the workspace.']] };
    }
    if (seg[0] === 'me') {
      return { nav: '/me', title: 'You', subtitle: 'Mentions and profile',
        cards: [card('Mentions', ['@ada — notes for the board call are in ~design.'])] };
    }
    if (seg[0] === 'timeline') {
      return { nav: '/timeline', title: 'Timeline', subtitle: 'Escalations and mentions',
        messages: [['Hermes', '^escalation Deploy of billing-api is waiting for your approval.'],
                   ['Grace Hopper', '@ada can you sign off the Q3 roadmap?']] };
    }
    if (seg[0] === 'join' && seg[1]) {
      const id = decodeURIComponent(seg[1]);
      return { title: 'Invitation', subtitle: id, cards: [card('You are invited',
        ['Invitation ' + id + ' lets you join this workspace.'],
        { label: 'Join #general', run: () => { location.href = '/~general'; } })] };
    }
    if (seg[0] === 'session' && seg[1]) {
      const id = decodeURIComponent(seg[1]);
      return { title: 'Agent session', subtitle: id,
        messages: [['Hermes', 'Session ' + id + ' started. I will post updates here.']] };
    }
    if (seg[0] === 'console') {
      const section = new URLSearchParams(location.search).get('section') || 'general';
      return { title: 'Console settings', subtitle: 'Section: ' + section,
        cards: [card('Settings', ['Analytics (Morvena): enabled for site "tarvo".',
          'API keys and integrations live here in the real console.'])] };
    }
    return { title: 'Not here', subtitle: path, cards: [card('Nothing at this address', ['Try #general.'])] };
  }

  function render() {
    const view = route(location.pathname);
    document.title = view.title + ' · TARVO';
    $('title').textContent = view.title;
    $('subtitle').textContent = view.subtitle || '';
    const box = $('messages');
    box.replaceChildren();
    for (const [author, text] of view.messages || []) box.append(message(author, text));
    for (const c of view.cards || []) box.append(c);
    $('composer').hidden = !view.messages;
    document.querySelectorAll('[data-nav]').forEach((a) =>
      a.classList.toggle('active', a.getAttribute('data-nav') === view.nav));
    box.scrollTop = box.scrollHeight;
  }

  function buildRail() {
    const links = $('channel-links');
    for (const slug of Object.keys(channels)) {
      const a = el('a', '', '# ' + slug);
      a.href = '/~' + slug;
      a.setAttribute('data-nav', '/~' + slug);
      links.append(a);
    }
    const host = location.hostname;
    const label = host.split('.').find((l) => l && l !== 'tarvo' && l !== 'localhost');
    $('workspace-name').textContent = label ? label.charAt(0).toUpperCase() + label.slice(1) : 'Private space';
    $('workspace-host').textContent = host;
    $('rail-open').addEventListener('click', () => $('rail').classList.add('open'));
    $('rail-close').addEventListener('click', () => $('rail').classList.remove('open'));
  }

  const sampleNugget = {
    scale: 'organism',
    source: 'tarvo-standin',
    title: 'billing-api deploy',
    summary: 'Release 2026.12.3 is staged and waiting for approval.',
    placement: 'pane',
    atoms: [{ label: 'Service', value: 'billing-api' }, { label: 'Risk', value: 'low' },
            { label: 'Owner', value: 'Hermes' }],
    sections: [{ title: 'What changes', body: 'Invoice rounding fix and a faster export.' },
               { title: 'Rollback', body: 'One click from the deploy page; data is unaffected.' }],
    related: [{ scale: 'atom', source: 'tarvo-standin', title: 'Runbook step 4',
                summary: 'How to roll back billing-api.' },
              { scale: 'molecule', source: 'tarvo-standin', title: 'Last incident',
                atoms: [{ label: 'When', value: '12 days ago' }] }],
  };

  function showNugget(n) {
    const c = $('nugget-card');
    c.replaceChildren(el('div', 'subtitle', n.scale + ' · ' + n.source), el('h2', '', n.title));
    if (n.summary) c.append(el('p', '', n.summary));
    const chips = el('div', 'chips');
    for (const a of n.atoms || []) chips.append(el('span', 'chip', (a.label ? a.label + ': ' : '') + (a.value || '')));
    c.append(chips);
    for (const s of n.sections || []) c.append(el('h3', '', s.title), el('p', '', s.body));
    const related = el('div', 'related');
    for (const r of n.related || []) {
      const b = el('button', '', r.title);
      b.addEventListener('click', () => showNugget(r));
      related.append(b);
    }
    const close = el('button', '', 'Close');
    close.addEventListener('click', () => { $('nugget-backdrop').hidden = true; });
    related.append(close);
    c.append(related);
    $('nugget-backdrop').hidden = false;
  }

  function wireActions() {
    $('share-btn').addEventListener('click', async () => {
      const payload = { url: location.href, title: document.title, text: 'Join the conversation in TARVO' };
      if (postToShell('TarvoShare', JSON.stringify(payload))) return;
      if (navigator.share) {
        try { await navigator.share(payload); } catch (e) { /* dismissed */ }
        return;
      }
      try {
        await navigator.clipboard.writeText(location.href);
        toast('Link copied');
      } catch (e) {
        toast(location.href);
      }
    });
    $('haptic-btn').addEventListener('click', () => {
      if (!postToShell('TarvoHaptics', 'heart')) toast('♥ sent');
    });
    $('nugget-btn').addEventListener('click', () => {
      if (!postToShell('TarvoNuggets', 'tarvo-nugget:v1' + JSON.stringify(sampleNugget))) showNugget(sampleNugget);
    });
    $('composer').addEventListener('submit', (ev) => {
      ev.preventDefault();
      const input = $('composer-input');
      const text = input.value.trim();
      if (!text) return;
      $('messages').append(message($('who').dataset.name || 'You', text));
      input.value = '';
      postToShell('TarvoHaptics', 'dock');
      $('messages').scrollTop = $('messages').scrollHeight;
    });
  }

  async function loadSession() {
    try {
      const r = await fetch('/api/auth/session', { credentials: 'include', cache: 'no-store' });
      if (!r.ok) { location.href = '/login?callbackUrl=' + encodeURIComponent(location.pathname + location.search); return; }
      const { user } = await r.json();
      $('who').textContent = user.name + ' · ' + user.email;
      $('who').dataset.name = user.name;
    } catch (e) {
      $('who').textContent = 'Offline';
    }
  }

  buildRail();
  wireActions();
  render();
  loadSession();
})();
