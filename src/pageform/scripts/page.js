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
