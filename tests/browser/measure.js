// Appended to a copy of the report: measures where the browser draws every value and every
// "Value at Address" and writes the verdict into a <pre> at the end for --dump-dom.
(function () {
  // Out of the way first: neither measured nor dumped.
  document.currentScript.remove();
  const failures = [];
  const verdict = document.createElement('pre');
  verdict.id = 'verdict';

  // One column is the advance of one character of the report's own font, measured on a probe.
  const font = document.querySelector('font');
  const probe = document.createElement('span');
  font.appendChild(probe);
  const widthOf = (text) => {
    probe.textContent = text;
    return probe.getBoundingClientRect().width;
  };
  const column = widthOf('M'.repeat(100)) / 100;
  if (Math.abs(widthOf('i'.repeat(100)) / 100 - column) > 0.01) {
    failures.push('the report font is not monospaced here');
  }
  probe.remove();

  // Every line starts at the body's left edge; the values start 24 columns further right.
  const lineStart = document.body.getBoundingClientRect().left;
  const expected = lineStart + 24 * column;

  const rectOf = (node, offset) => {
    const range = document.createRange();
    range.setStart(node, offset);
    range.setEnd(node, offset + 1);
    return range.getBoundingClientRect();
  };
  // The first drawn character of the text node that holds the label (or the run of blanks).
  const lineOf = (text) => rectOf(text, text.data.search(/[^ \t\r\n]/));

  const check = (what, rect, line) => {
    if (Math.abs(line.left - lineStart) > 0.5) {
      failures.push(`${what}: its line starts at x=${line.left}, not at x=${lineStart}`);
    }
    if (Math.abs(line.top - rect.top) > 0.5) {
      failures.push(`${what}: not on the same line as its label`);
    }
    if (Math.abs(rect.left - expected) > 0.5) {
      const columns = ((rect.left - lineStart) / column).toFixed(2);
      failures.push(`${what}: starts at x=${rect.left} (column ${columns}), expected x=${expected}`);
    }
  };

  // Values: bold text right after a label, i.e. not an address or the byte after "is".
  let values = 0;
  for (const bold of document.querySelectorAll('b')) {
    const before = bold.previousSibling;
    if (bold.querySelector('u') || !before || before.nodeType !== Node.TEXT_NODE ||
        /(Value at Address|is)\s*$/.test(before.data)) {
      continue;
    }
    values++;
    check(`value ${bold.textContent}`, bold.getClientRects()[0], lineOf(before));
  }

  let addresses = 0;
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let text = walker.nextNode(); text; text = walker.nextNode()) {
    const at = text.data.indexOf('Value at Address');
    if (at < 0) {
      continue;
    }
    addresses++;
    const address = text.nextSibling ? text.nextSibling.textContent : '?';
    check(`Value at Address ${address}`, rectOf(text, at), lineOf(text));
  }

  // The example has four labelled values and resolved checksums at least.
  if (values < 4 || addresses === 0) {
    failures.push('found less to measure than the example report holds');
  }

  verdict.textContent = (failures.length ? 'FAIL\n' + failures.join('\n') : 'PASS') +
      `\n${values} values, ${addresses} "Value at Address" lines, column ${column}px`;
  document.body.appendChild(verdict);
})();
