// The program's functions for a loaded document, defined once per document in a world of their
// own, so that the page's scripts can neither see nor replace them. Every read goes through the
// prototypes' own getters: a control named "length", "elements" or "target" hides nothing.
(function () {
  'use strict';
  if (globalThis.__adcaster) return;

  var G = function (proto, name) { return Object.getOwnPropertyDescriptor(proto, name).get; };
  var S = function (v) { return v === undefined || v === null ? '' : String(v); };
  var len = G(HTMLCollection.prototype, 'length'), item = HTMLCollection.prototype.item;
  var elements = G(HTMLFormElement.prototype, 'elements');
  var formsOf = G(Document.prototype, 'forms');
  var byTag = Document.prototype.getElementsByTagName;
  var readyState = G(Document.prototype, 'readyState');
  var bodyOf = G(Document.prototype, 'body');
  var styleOf = G(HTMLElement.prototype, 'style');
  var formOfInput = G(HTMLInputElement.prototype, 'form');
  var textOf = G(Node.prototype, 'textContent');
  var outerHTML = G(Element.prototype, 'outerHTML');
  var position = Node.prototype.compareDocumentPosition;
  var hasAttribute = Element.prototype.hasAttribute, removeAttribute = Element.prototype.removeAttribute;
  var formTarget = Object.getOwnPropertyDescriptor(HTMLFormElement.prototype, 'target');
  var listen = EventTarget.prototype.addEventListener;
  var click = HTMLElement.prototype.click;

  var fire = function (el) {
    el.dispatchEvent(new Event('input', { bubbles: true }));
    el.dispatchEvent(new Event('change', { bubbles: true }));
  };
  var lower = function (t) { return t.replace(/[A-Z]/g, function (c) { return c.toLowerCase(); }); };
  // Drops the characters 0 to 32 at both ends.
  var trim = function (t) { return t.replace(/^[\x00-\x20]+|[\x00-\x20]+$/g, ''); };

  var formList = function () {
    var forms = formsOf.call(document), out = [];
    for (var i = 0, n = len.call(forms); i < n; i++) out.push(item.call(forms, i));
    return out;
  };
  var controlsOf = function (form) {
    var controls = elements.call(form), out = [];
    for (var j = 0, n = len.call(controls); j < n; j++) out.push(item.call(controls, j));
    return out;
  };
  // The form's image buttons, which its control list leaves out, placed in document order.
  var withImageButtons = function (form, controls) {
    var inputs = byTag.call(document, 'INPUT'), images = [];
    for (var i = 0, n = len.call(inputs); i < n; i++) {
      var input = item.call(inputs, i);
      if (lower(S(input.type)) === 'image' && formOfInput.call(input) === form) images.push(input);
    }
    if (images.length === 0) return controls;
    return controls.concat(images).sort(function (a, b) {
      return position.call(a, b) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1;
    });
  };
  // What a submit control says on screen: its value, the text of a <button> without a value
  // attribute, the alternative text of an image button.
  var captionOf = function (el) {
    var type = lower(S(el.type));
    if (type === 'image') return S(el.alt);
    if (type !== 'submit') return null;
    if (S(el.tagName) === 'BUTTON' && !hasAttribute.call(el, 'value')) return trim(S(textOf.call(el)));
    return S(el.value);
  };

  var actions = {
    write: function (el, name, a) {
      if (S(el.name) !== name) return false;
      el.value = a[0]; fire(el); return true;
    },
    radio: function (el, name, a) {
      if (S(el.name) !== name || S(el.value) !== a[0]) return false;
      el.checked = true; fire(el); return true;
    },
    file: function (el, name, a) {
      if (S(el.name) !== name || S(el.type) !== 'file') return false;
      var raw = atob(a[0]), data = new Uint8Array(raw.length);
      for (var k = 0; k < raw.length; k++) data[k] = raw.charCodeAt(k);
      var box = new DataTransfer();
      box.items.add(new File([data], a[1], { type: a[2] }));
      el.files = box.files; fire(el); return true;
    },
    click: function (el, name) {
      var caption = captionOf(el);
      if (S(el.name) !== name && (caption === null || lower(caption) !== name)) return false;
      click.call(el); return true;
    }
  };

  var elementAt = Document.prototype.elementFromPoint;

  // ---- what the page says about its controls ----
  var TEXT_LIMIT = 200, OPTION_LIMIT = 200, OPTION_TEXT_LIMIT = 60;
  var getAttribute = Element.prototype.getAttribute;
  var closest = Element.prototype.closest;
  var byId = Document.prototype.getElementById;
  var tagOf = G(Element.prototype, 'tagName');
  var parentOf = G(Node.prototype, 'parentNode');
  var previousOf = G(Node.prototype, 'previousSibling');
  var nodeTypeOf = G(Node.prototype, 'nodeType');
  var nodeValueOf = G(Node.prototype, 'nodeValue');
  var firstChildOf = G(Node.prototype, 'firstChild');
  var nextOf = G(Node.prototype, 'nextSibling');
  var rectsOf = Element.prototype.getClientRects;
  var querySel = Element.prototype.querySelector;
  var optionsOf = G(HTMLSelectElement.prototype, 'options');
  var attr = function (el, name) { return S(getAttribute.call(el, name)); };
  var squeeze = function (t) { return t.replace(/\s+/g, ' ').replace(/^ | $/g, ''); };
  var cut = function (t, n) { return t.length > n ? t.slice(0, n) : t; };
  var SKIP = { SELECT: 1, TEXTAREA: 1, SCRIPT: 1, STYLE: 1, OPTION: 1, NOSCRIPT: 1, TEMPLATE: 1 };
  var CONTROL = { INPUT: 1, SELECT: 1, TEXTAREA: 1, BUTTON: 1 };
  // The visible text under a node, without the texts of controls and scripts, read only up to
  // the limit: a label of a megabyte costs no more than a short one.
  var textUnder = function (node, limit) {
    var out = '', stack = [node];
    while (stack.length && out.length < limit) {
      var n = stack.pop(), type = nodeTypeOf.call(n);
      if (type === 3) { out += ' ' + S(nodeValueOf.call(n)); continue; }
      if (type !== 1 && type !== 11) continue;
      if (type === 1 && SKIP[S(tagOf.call(n))]) continue;
      var kids = [];
      for (var c = firstChildOf.call(n); c && kids.length < 10000; c = nextOf.call(c)) kids.push(c);
      for (var k = kids.length - 1; k >= 0; k--) stack.push(kids[k]);
    }
    return cut(squeeze(out), limit);
  };
  var holdsControl = function (n) {
    if (nodeTypeOf.call(n) !== 1) return false;
    if (CONTROL[S(tagOf.call(n))]) return true;
    return !!querySel.call(n, 'input,select,textarea,button');
  };
  // The text just before a control: its earlier siblings, then those of its parents (up to
  // three levels, so a table cell's row or a block), never past another control.
  var contextOf = function (el) {
    var node = el;
    for (var level = 0; level < 4 && node; level++) {
      var text = '';
      for (var sib = previousOf.call(node); sib && text.length < TEXT_LIMIT; sib = previousOf.call(sib)) {
        if (holdsControl(sib)) { text = squeeze(text); return text ? cut(text, TEXT_LIMIT) : ''; }
        var t = nodeTypeOf.call(sib) === 3 ? S(nodeValueOf.call(sib)) : nodeTypeOf.call(sib) === 1 ? textUnder(sib, TEXT_LIMIT) : '';
        text = t + ' ' + text;
      }
      text = squeeze(text);
      if (text) return cut(text, TEXT_LIMIT);
      node = parentOf.call(node);
      if (!node || nodeTypeOf.call(node) !== 1) return '';
      var tag = S(tagOf.call(node));
      if (tag === 'FORM' || tag === 'BODY' || tag === 'LABEL' || tag === 'FIELDSET') return '';
    }
    return '';
  };
  var describe = function (el, formIndex, labelsFor) {
    var tag = S(tagOf.call(el)), type = lower(S(el.type)), id = attr(el, 'id');
    var label = '';
    if (id && labelsFor[id]) label = labelsFor[id];
    if (!label) { var wrap = closest.call(el, 'label'); if (wrap) label = textUnder(wrap, TEXT_LIMIT); }
    if (!label) label = cut(squeeze(attr(el, 'aria-label')), TEXT_LIMIT);
    if (!label) {
      // The elements aria-labelledby names are read as text only, never followed further, so a
      // loop of references ends at once.
      var ids = squeeze(attr(el, 'aria-labelledby')).split(' '), parts = [];
      for (var i = 0; i < ids.length && i < 10; i++) {
        var target = ids[i] ? byId.call(document, ids[i]) : null;
        if (target && target !== el) parts.push(textUnder(target, TEXT_LIMIT));
      }
      label = cut(squeeze(parts.join(' ')), TEXT_LIMIT);
    }
    var options = [];
    if (tag === 'SELECT') {
      var list = optionsOf.call(el);
      for (var j = 0, n = len.call(list); j < n && j < OPTION_LIMIT; j++)
        options.push(cut(squeeze(S(textOf.call(item.call(list, j)))), OPTION_TEXT_LIMIT));
    }
    var shown = type !== 'hidden' && rectsOf.call(el).length > 0;
    if (shown) { var style = getComputedStyle(el); shown = style.visibility !== 'hidden' && style.visibility !== 'collapse'; }
    var caption = captionOf(el);
    var context = '';
    if (type === 'radio' || type === 'checkbox') {
      // A group of choices is told by its legend or by the text before its first choice.
      var set = closest.call(el, 'fieldset'), legend = set ? querySel.call(set, 'legend') : null;
      context = legend ? textUnder(legend, TEXT_LIMIT) : contextOf(el);
    } else if (tag !== 'BUTTON' && ['submit', 'button', 'reset', 'hidden'].indexOf(type) < 0) {
      context = contextOf(el);
    }
    return [S(el.name), id, type, tag, cut(attr(el, 'autocomplete'), 100), label,
            cut(squeeze(attr(el, 'placeholder')), TEXT_LIMIT), cut(squeeze(attr(el, 'title')), TEXT_LIMIT), context,
            caption === null ? '' : cut(lower(caption), TEXT_LIMIT), options, formIndex, !shown];
  };

  var A = {
    formCount: function () { return len.call(byTag.call(document, 'FORM')); },
    // The ready state with the tag name and type of the element at a point.
    at: function (x, y) {
      var el = elementAt.call(document, x, y);
      return { ok: true, state: S(readyState.call(document)), tag: el ? S(el.tagName) : '', type: el ? S(el.type) : '' };
    },
    setValueAt: function (x, y, value) {
      var el = elementAt.call(document, x, y);
      if (el) { el.value = value; fire(el); }
      return { ok: true };
    },
    readyState: function () { return S(readyState.call(document)); },
    // Rows of name, type, tagName, value and innerHTML; what was read before an error is kept.
    controls: function () {
      var rows = [];
      try {
        formList().forEach(function (form) {
          controlsOf(form).forEach(function (el) {
            var row = [];
            rows.push(row);
            row.push(S(el.name)); row.push(S(el.type)); row.push(S(el.tagName));
            row.push(S(el.value)); row.push(S(el.innerHTML));
          });
        });
        return { ok: true, rows: rows };
      } catch (e) { return { ok: true, rows: rows, partial: String(e) }; }
    },
    // The type and name of each control, form by form; what was read before an error is kept.
    controlNames: function () {
      var out = { ok: true, formTags: A.formCount(), forms: [] };
      try {
        formList().forEach(function (form) {
          var list = [];
          out.forms.push(list);
          controlsOf(form).forEach(function (el) {
            var type = S(el.type), name = S(el.name);
            list.push([type, name]);
          });
        });
      } catch (e) { out.partial = String(e); }
      return out;
    },
    // One description per control, in the order of controls(); what was read before an error is kept.
    describe: function () {
      var rows = [], labelsFor = Object.create(null);
      try {
        var labels = byTag.call(document, 'LABEL');
        for (var i = 0, n = len.call(labels); i < n; i++) {
          var l = item.call(labels, i), f = attr(l, 'for');
          // Two labels of one control are both heard, so that labels that disagree decide nothing.
          if (f && (labelsFor[f] || '').length < TEXT_LIMIT) labelsFor[f] = cut(squeeze((labelsFor[f] || '') + ' ' + textUnder(l, TEXT_LIMIT)), TEXT_LIMIT);
        }
        formList().forEach(function (form, index) {
          controlsOf(form).forEach(function (el) { rows.push(describe(el, index, labelsFor)); });
        });
        return { ok: true, rows: rows };
      } catch (e) { return { ok: true, rows: rows, partial: String(e) }; }
    },
    // The document as the browser keeps it now: its doctype, comments and root element, in order.
    markup: function () {
      if (!(document instanceof HTMLDocument)) return { ok: true, v: new XMLSerializer().serializeToString(document) };
      var out = '';
      for (var node = firstChildOf.call(document); node; node = nextOf.call(node)) {
        var type = nodeTypeOf.call(node);
        if (type === Node.DOCUMENT_TYPE_NODE) {
          out += '<!DOCTYPE ' + node.name;
          if (node.publicId) out += ' PUBLIC "' + node.publicId + '"' + (node.systemId ? ' "' + node.systemId + '"' : '');
          else if (node.systemId) out += ' SYSTEM "' + node.systemId + '"';
          out += '>';
        } else if (type === Node.COMMENT_NODE) {
          out += '<!--' + node.data + '-->';
        } else if (type === Node.ELEMENT_NODE) {
          out += outerHTML.call(node);
        }
      }
      return { ok: true, v: out };
    },
    bodyStyle: function (property, value) {
      var b = bodyOf.call(document);
      if (b) styleOf.call(b)[property] = value;
    },
    // Walks a snapshot of the controls of every form, in form order and control order. Writes and
    // file boxes visit the controls bearing the name (the document's own index of names). Writes
    // keep their count when an error stops them; the click walk raises it.
    walk: function (kind, name, a) {
      var nf = A.formCount(), all = [], n = 0;
      if (nf === 0) return { ok: true, forms: 0, done: 0 };
      if (kind === 'write' || kind === 'file') {
        var named = Document.prototype.getElementsByName.call(document, name);
        for (var i = 0, c = G(NodeList.prototype, 'length').call(named); i < c; i++) {
          var x = NodeList.prototype.item.call(named, i);
          if (x.form) all.push(x);
        }
      } else {
        formList().forEach(function (form) {
          var controls = controlsOf(form);
          all = all.concat(kind === 'click' ? withImageButtons(form, controls) : controls);
        });
      }
      try {
        for (var k = 0; k < all.length; k++) if (actions[kind](all[k], name, a)) n++;
      } catch (e) {
        if (kind === 'click') throw e;
        return { ok: true, forms: nf, done: n, err: String(e) };
      }
      return { ok: true, forms: nf, done: n };
    }
  };

  // A form that would post into another window posts into this one: the run sees its answer,
  // and the board is posted once. Looked at before the page's own submit handlers (they may stop
  // the event) and after them (they may set the target).
  var intoThisWindow = function (e) {
    var form = e.target;
    if (!(form instanceof HTMLFormElement)) return;
    var target = lower(S(formTarget.get.call(form)));
    if (target !== '' && target !== '_self') formTarget.set.call(form, '_self');
    var submitter = e.submitter;
    if (submitter && hasAttribute.call(submitter, 'formtarget')) removeAttribute.call(submitter, 'formtarget');
  };
  listen.call(window, 'submit', intoThisWindow, true);
  listen.call(document, 'submit', intoThisWindow, false);

  Object.defineProperty(globalThis, '__adcaster', { value: Object.freeze(A) });
})();
