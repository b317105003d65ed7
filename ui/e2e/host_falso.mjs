// The fake host the end-to-end tests put in the desktop host's place, run in the page
// before its scripts: the store (kept in sessionStorage, so that it outlasts a reload,
// as the host's file does), the backup folder, the owner's folder, the save dialog,
// printing, alert and confirm recorded. Self-contained: Playwright hands its source
// to the page.

export function hostFalso({ almacen, locales, sinHost, archivosIniciales }) {
  if (!sessionStorage.getItem('vora-sembrado')) {
    for (const [k, v] of Object.entries(sinHost ? almacen : locales)) localStorage.setItem(k, v);
    sessionStorage.setItem('vora-archivos', JSON.stringify(archivosIniciales));
    sessionStorage.setItem('vora-almacen', JSON.stringify(sinHost ? {} : almacen));
    sessionStorage.setItem('vora-migrado', Object.keys(locales).length ? '' : '1');
    sessionStorage.setItem('vora-sembrado', '1');
  }
  window.__alertas = [];
  window.alert = (m) => window.__alertas.push(m);
  window.__preguntas = [];
  window.confirm = (m) => (window.__preguntas.push(m), window.__respuesta ?? true);
  window.__impresiones = [];
  window.__recibos = [];
  window.print = () => {
    const area = document.getElementById('print-area');
    window.__impresiones.push(area.textContent);
    // The receipt line by line: "label | value" for rows, the text for the rest.
    window.__recibos.push(
      [
        ...area.querySelectorAll(
          '.recibo-cabecera > *, .recibo-cabeza, .rrow, .recibo-firma > img, .recibo-firma-nombre, .recibo-pie',
        ),
      ].map((e) =>
        e.classList.contains('rrow') && !e.classList.contains('sola')
          ? `${e.children[0].textContent} | ${e.children[1].textContent}`
          : e.tagName === 'IMG'
            ? e.closest('.recibo-firma')
              ? '[firma]'
              : '[logo]'
            : e.textContent,
      ),
    );
    window.dispatchEvent(new Event('afterprint'));
  };
  if (sinHost) return;

  const leer = (k) => JSON.parse(sessionStorage.getItem(k));
  const guardar = (k, v) => sessionStorage.setItem(k, JSON.stringify(v));
  const archivos = () => leer('vora-archivos');
  const nombre = (n) => {
    const limpio = String(n).replace(/[^A-Za-z0-9._-]/g, '');
    if (!limpio || limpio.startsWith('.')) throw 'nombre de copia invalido';
    return limpio;
  };
  // The folder of the encrypted copies: what the host's settings and dialog hold.
  // A test names the folder the dialog picks (__voraCarpetaElegida) or takes it away
  // (__voraCarpetaAusente, a removed USB stick).
  const carpeta = () => leer('vora-carpeta') ?? { ruta: null, sal: null, verificador: null, archivos: {} };
  const nuestra = (n) => {
    if (!/^vora-taller-[0-9-]+\.vora$/.test(n)) throw 'nombre de copia invalido';
    return n;
  };
  const escribible = () => {
    if (window.__voraCarpetaAusente) throw 'No existe la carpeta';
  };
  let elegida = null;
  const carga = () => ({ migrado: sessionStorage.getItem('vora-migrado') === '1', valores: leer('vora-almacen') });
  // The store's cap, in characters of keys and values; a test may lower it.
  window.__voraLimite = Infinity;
  // What the store refused at its cap, by key: it rides in every backup, as the host's does.
  const rechazados = {};
  // A backup as the host writes it from its own store (core's file format: keys in
  // order, each text as JSON.stringify writes it).
  const copiaDelAlmacen = (ts, key, text) => {
    const datos = { ...leer('vora-almacen'), ...rechazados };
    if (key !== undefined) datos[key] = text;
    const data = {};
    for (const k of Object.keys(datos).sort()) if (k.startsWith('taller_')) data[k] = datos[k];
    return `{"app":"taller","ver":1,"ts":${ts},"data":${JSON.stringify(data)}}`;
  };
  window.__voraCopiasHechas = [];
  const NO_ES_RESPALDO = 'Ese archivo no parece un respaldo de VORA Dozezu.';
  let importando = null;
  // A backup's keys into the store, all or nothing (its keys "taller_" only, text values only).
  const restaurarTexto = (texto) => {
    let data;
    try {
      data = JSON.parse(texto).data;
    } catch {
      return false;
    }
    if (!data || typeof data !== 'object') return false;
    const ops = Object.entries(data)
      .filter(([k, v]) => k.startsWith('taller_') && typeof v === 'string')
      .map(([key, text]) => ({ key, op: 'set', text }));
    return comandos.store_apply({ ops, entero: true }).every((g) => g);
  };
  const comandos = {
    backup_make: ({ name, ts, key, text }) => {
      const a = archivos();
      const contents = copiaDelAlmacen(ts, key, text);
      a[nombre(name)] = contents;
      guardar('vora-archivos', a);
      window.__voraCopiasHechas.push({ name, contents });
      return name;
    },
    backup_text: ({ ts }) => copiaDelAlmacen(ts),
    backup_read: ({ name }) => {
      const a = archivos();
      if (!(nombre(name) in a)) throw 'No such file or directory';
      return a[nombre(name)];
    },
    // The host restores a backup from its own file, all or nothing (its keys "taller_"
    // only, text values only), and answers whether it did.
    backup_restore: ({ name }) => {
      const a = archivos();
      if (!(nombre(name) in a) || !restaurarTexto(a[nombre(name)])) throw 'No se pudo leer la copia';
      return true;
    },
    // A folder copy opened with the passphrase typed, as the host opens it.
    folder_restore: async ({ name, frase }) => {
      const texto = carpeta().archivos[name];
      if (texto === undefined || window.__voraCarpetaAusente) return 'ilegible';
      const b64 = (t) => Uint8Array.from(atob(t), (ch) => ch.charCodeAt(0));
      try {
        const s = JSON.parse(texto);
        if (s.formato !== 'vora-copia-cifrada') return 'ilegible';
        const frase8 = new TextEncoder().encode(frase.normalize('NFC'));
        const base = await crypto.subtle.importKey('raw', frase8, 'PBKDF2', false, ['deriveKey']);
        const kdf = { name: 'PBKDF2', hash: 'SHA-256', salt: b64(s.kdf.sal), iterations: s.kdf.iteraciones };
        const k = await crypto.subtle.deriveKey(kdf, base, { name: 'AES-GCM', length: 256 }, false, ['decrypt']);
        let datos;
        try {
          datos = await crypto.subtle.decrypt({ name: 'AES-GCM', iv: b64(s.cifrado.iv) }, k, b64(s.datos));
        } catch {
          return 'frase';
        }
        if (s.compresion === 'gzip')
          datos = await new Response(
            new Blob([datos]).stream().pipeThrough(new DecompressionStream('gzip')),
          ).arrayBuffer();
        return restaurarTexto(new TextDecoder('utf-8', { fatal: true }).decode(datos)) ? 'hecha' : 'ilegible';
      } catch {
        return 'ilegible';
      }
    },
    // The owner's file, in pieces, as the host takes it beside its store and reads it.
    import_piece: ({ token, n, text }) => {
      if (n === 0) importando = { token, texto: '' };
      else if (importando?.token !== token) throw NO_ES_RESPALDO;
      importando.texto += text;
      window.__voraPiezas = (window.__voraPiezas ?? 0) + 1;
      return true;
    },
    import_summary: ({ token }) => {
      if (importando?.token !== token) throw NO_ES_RESPALDO;
      try {
        const f = JSON.parse(importando.texto);
        if (!f.data || typeof f.data !== 'object') throw NO_ES_RESPALDO;
        let ordenes = 0;
        try {
          ordenes = JSON.parse(f.data.taller_ordenes).length ?? 0;
        } catch {
          // no orders in it
        }
        const ms = f.ts > 0 ? f.ts : typeof f.fecha === 'string' ? Date.parse(f.fecha) || null : null;
        return { ordenes, ms };
      } catch {
        throw NO_ES_RESPALDO;
      }
    },
    import_apply: ({ token }) => {
      const ok = importando?.token === token && restaurarTexto(importando.texto);
      importando = null;
      if (!ok) throw NO_ES_RESPALDO;
      return true;
    },
    import_drop: () => {
      importando = null;
      return null;
    },
    backup_list: () => Object.keys(archivos()).sort(),
    // Size and orders of each copy, as the host reads them from the files.
    backup_details: ({ names }) => {
      const a = archivos();
      const o = {};
      for (const n of names) {
        if (!(n in a)) continue;
        o[n] = { bytes: new TextEncoder().encode(a[n]).length };
        try {
          o[n].ordenes = JSON.parse(JSON.parse(a[n]).data.taller_ordenes).length;
        } catch {
          // not a backup of ours: its size alone
        }
      }
      return o;
    },
    backup_delete: ({ name }) => {
      const a = archivos();
      delete a[nombre(name)];
      guardar('vora-archivos', a);
      return null;
    },
    folder_state: () => {
      const c = carpeta();
      const copias = Object.keys(c.archivos).sort();
      const ultima = copias.length ? (c.escritas?.[copias.at(-1)] ?? null) : null;
      return {
        carpeta: c.ruta,
        sal: c.sal,
        verificador: c.verificador,
        disponible: !window.__voraCarpetaAusente,
        existe: !window.__voraCarpetaAusente,
        ultima,
      };
    },
    folder_choose: () => {
      elegida = window.__voraCarpetaElegida ?? null;
      return elegida ? { carpeta: elegida } : null;
    },
    folder_set: ({ sal, verificador }) => {
      if (!elegida) throw 'no se eligió carpeta';
      guardar('vora-carpeta', { ...carpeta(), ruta: elegida, sal, verificador });
      return null;
    },
    folder_forget: () => {
      guardar('vora-carpeta', { ...carpeta(), ruta: null, sal: null, verificador: null });
      sessionStorage.removeItem('vora-clave');
      return null;
    },
    // The key of this run, as the host keeps it across reloads of the page.
    folder_key_keep: ({ clave }) => {
      sessionStorage.setItem('vora-clave', clave);
      return null;
    },
    folder_key_get: () => sessionStorage.getItem('vora-clave'),
    folder_write: ({ name, contents }) => {
      escribible();
      const c = carpeta();
      c.archivos[nuestra(name)] = contents;
      c.escritas = { ...c.escritas, [name]: Date.now() };
      guardar('vora-carpeta', c);
      return null;
    },
    folder_list: () => {
      escribible();
      return Object.keys(carpeta().archivos).sort();
    },
    folder_details: ({ names }) => {
      const c = carpeta();
      const o = {};
      for (const n of names)
        if (n in c.archivos) {
          const sal = /"sal":"([^"]*)"/.exec(c.archivos[n])?.[1];
          o[n] = { bytes: c.archivos[n].length, otraFrase: !!sal && !!c.sal && sal !== c.sal };
        }
      return o;
    },
    folder_delete: ({ name }) => {
      const c = carpeta();
      delete c.archivos[nuestra(name)];
      guardar('vora-carpeta', c);
      return null;
    },
    // The save dialog: the file the owner keeps, or a cancel (__voraGuardarCancela),
    // or a disk that refuses it (__voraGuardarFalla holds the reason).
    file_save: ({ name, text }) => {
      if (window.__voraGuardarCancela) return { guardado: false };
      if (window.__voraGuardarFalla) throw window.__voraGuardarFalla;
      guardar('vora-guardados', [...(leer('vora-guardados') ?? []), { name, text }]);
      return { guardado: true };
    },
    // The export, written by the host from its store: the same cancel and failure as file_save.
    export_save: ({ name, fecha }) => {
      if (window.__voraGuardarCancela) return { guardado: false };
      if (window.__voraGuardarFalla) throw window.__voraGuardarFalla;
      const t = leer('vora-almacen');
      const data = {};
      for (const k of Object.keys(t).sort()) if (k.startsWith('taller_')) data[k] = t[k];
      const text = JSON.stringify({ app: 'VORA Dozezu', fecha, data }, null, 2);
      guardar('vora-guardados', [...(leer('vora-guardados') ?? []), { name, text }]);
      return { guardado: true };
    },
    store_load: carga,
    store_migrate: ({ valores }) => {
      if (sessionStorage.getItem('vora-migrado') !== '1') {
        guardar('vora-almacen', { ...valores, ...leer('vora-almacen') });
        sessionStorage.setItem('vora-migrado', '1');
      }
      return carga();
    },
    store_apply: ({ ops, entero }) => {
      const t = leer('vora-almacen');
      const tam = () => Object.entries(t).reduce((n, [k, v]) => n + k.length + v.length, 0);
      const r = ops.map((op) => {
        const antes = t[op.key];
        const previo = tam();
        if (op.op === 'del') delete t[op.key];
        else if (op.op === 'set') t[op.key] = op.text;
        else {
          // Offsets count UTF-8 bytes, as the host's do.
          const b = new TextEncoder().encode(antes ?? '');
          if (b.length !== op.largo) return false;
          const dec = new TextDecoder();
          t[op.key] = dec.decode(b.slice(0, op.desde)) + op.text + dec.decode(b.slice(op.hasta));
        }
        // Over the cap only what does not make the store grow is kept.
        if (tam() <= window.__voraLimite || tam() <= previo) {
          delete rechazados[op.key];
          return true;
        }
        if (op.op !== 'del' && !entero) rechazados[op.key] = t[op.key];
        if (antes === undefined) delete t[op.key];
        else t[op.key] = antes;
        return false;
      });
      // All or nothing (an import): one refusal and nothing of the batch is kept.
      if (entero && r.includes(false)) return r.map(() => false);
      guardar('vora-almacen', t);
      window.__lotes = (window.__lotes ?? 0) + 1;
      return r;
    },
  };
  window.__voraHost = {
    llamadas: [],
    async invoke(command, argsJson) {
      this.llamadas.push([command, argsJson]);
      // A test may make a command slow, as a file of megabytes is (__voraLento[command] ms).
      const lento = window.__voraLento?.[command];
      if (lento) await new Promise((r) => setTimeout(r, lento));
      if (!(command in comandos)) return JSON.stringify({ error: 'orden desconocida: ' + command });
      try {
        return JSON.stringify({ ok: await comandos[command](JSON.parse(argsJson)) });
      } catch (e) {
        return JSON.stringify({ error: String(e) });
      }
    },
  };
}
