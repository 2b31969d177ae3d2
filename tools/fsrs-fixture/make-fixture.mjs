// SPDX-FileCopyrightText: 2026 The Pivra developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Writes fixture.tsv: review histories run through the reference FSRS implementation with the
// scheduler's configuration (FSRS-6 default weights, retention 0.9, no learning or relearning
// steps, no fuzz, short-term formula on for same-day reviews, maximum interval 36500 days).
// Run with README.md's command; the C++ tests read only the table.
import { fsrs, generatorParameters, createEmptyCard, Rating } from 'ts-fsrs';

const f = fsrs(generatorParameters({
  request_retention: 0.9,
  maximum_interval: 36500,
  enable_fuzz: false,
  enable_short_term: true,
  learning_steps: [],
  relearning_steps: [],
}));

// Reviews at noon UTC, so that the reference's UTC days are the days counted here.
const base = Date.UTC(2026, 0, 1, 12, 0, 0);
const at = (day) => new Date(base + day * 86400000);

// A small deterministic generator, so the table can be made again byte for byte.
let seed = 20261216;
const next = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };

// Each history: [gap in days after the previous review (or start day), rating].
const histories = [];
for (const g of [1, 2, 3, 4]) histories.push([[0, g]]);
for (const g of [1, 2, 3, 4]) for (const h of [1, 2, 3, 4]) histories.push([[0, g], [0, h], [0, h]]);
for (const g of [1, 2, 3, 4]) for (const h of [1, 2, 3, 4]) histories.push([[0, g], ['due', h], ['due', h], ['due', 3]]);
histories.push([[0, 3], ['due', 3], ['due', 3], ['due', 3], ['due', 3], ['due', 3], ['due', 3], ['due', 3], ['due', 3], ['due', 3], ['due', 4], ['due', 4], ['due', 4], ['due', 4], ['due', 4]]);
histories.push([[0, 4], ['due', 4], ['due', 4], ['due', 4], ['due', 4], ['due', 4], ['due', 4], ['due', 4], ['due', 4], ['due', 4], ['due', 4], ['due', 4]]);
histories.push([[0, 1], [1, 1], [1, 1], [0, 1], [2, 2], [5, 3], [0, 3], [40, 1], [1, 3]]);
histories.push([[0, 3], [400, 3], [3000, 2], [1, 1]]);
for (let i = 0; i < 60; ++i) {
  const h = [[0, 1 + Math.floor(next() * 4)]];
  const n = 2 + Math.floor(next() * 10);
  for (let k = 0; k < n; ++k) {
    const r = next();
    const gap = r < 0.2 ? 0 : r < 0.5 ? 'due' : r < 0.75 ? 1 + Math.floor(next() * 10) : Math.floor(next() * 200);
    h.push([gap, 1 + Math.floor(next() * 4)]);
  }
  histories.push(h);
}

const fmt = (x) => x.toFixed(8);
const lines = ['# case\tstep\tday\trating\tdifficulty\tstability\tinterval\tdue\trecall_at_due\trecall_plus_3'];
histories.forEach((h, c) => {
  let card = createEmptyCard(at(0));
  let day = 0;
  h.forEach(([gap, rating], s) => {
    if (s > 0) day += gap === 'due' ? card.scheduled_days : gap;
    card = f.next(card, at(day), rating).card;
    const due = Math.round((card.due.getTime() - base) / 86400000);
    const interval = due - day;
    const rDue = f.get_retrievability(card, card.due, false);
    const rLater = f.get_retrievability(card, at(due + 3), false);
    lines.push([c + 1, s + 1, day, rating, fmt(card.difficulty), fmt(card.stability), interval, due,
                fmt(rDue), fmt(rLater)].join('\t'));
  });
});
process.stdout.write(lines.join('\n') + '\n');
