/*
 * Keeps the shop's keys in a PostgreSQL database that several PCs share, each key as one text or
 * as a list split into record rows, with a version on each row. vistas_ mirrors what this PC last
 * saw: cargar fills it, and aplicar compares new texts with it and sends only the differences in
 * one transaction. Changes of text are guarded by the version seen; a row that has moved on
 * becomes a conflict, and the batch is rolled back with vistas_ untouched. leer and vistas then
 * give both sides for a merge, and tomar records what was taken in. novedades reads what others
 * committed since horizonte_.
 */
#include "servidor/almacen_servidor.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "fotos.h"
#include "servidor/registros.h"

namespace vora::host::servidor {

namespace {

// The mark preparar leaves in vora_meta and looks for at each opening. With another value here, a
// database already in use would be refused as another program's.
constexpr char kPrograma[] = "vora-dozezu";

// Two hashes of the same bytes under different seeds, compared as a pair, so that a record's text
// need not be kept in memory to know whether it changed. The pairs stay in this process and are
// not written to the server.
std::pair<size_t, size_t> huellaDe(const QByteArray& t) {
  return {qHashBits(t.constData(), static_cast<size_t>(t.size()), 0x9e3779b9u),
          qHashBits(t.constData(), static_cast<size_t>(t.size()), 0x85ebca6bu)};
}

QByteArray u8(const QString& s) { return s.toUtf8(); }
QByteArray num(qint64 n) { return QByteArray::number(n); }
// Seventeen significant digits bring a double back exactly, so a place read again equals the one
// kept here. With this overload beside the one above, a plain int is ambiguous and has to be cast,
// as reservarNumeros does.
QByteArray num(double n) { return QByteArray::number(n, 'g', 17); }

// Run in this order by preparar: a table before those that reference it, functions before their
// triggers. The BEFORE triggers stamp xid on every insert and update, even one that only moves a
// record, which is how novedades finds it. Old texts are filed under the version they had: a
// record going from version 3 to 4 leaves its former text in vora_historia as version 3. Removing
// a key takes its records by cascade, and each of those leaves its own line in vora_borrados.
const char* const kEsquema[] = {
    "CREATE TABLE vora_meta (clave text PRIMARY KEY, valor text NOT NULL)",
    // Every key: kept whole (its text here) or as records (its rows below).
    "CREATE TABLE vora_claves (clave text PRIMARY KEY, registros boolean NOT NULL, texto text NOT NULL, "
    "version bigint NOT NULL, xid xid8 NOT NULL DEFAULT pg_current_xact_id())",
    "CREATE TABLE vora_registros (clave text NOT NULL REFERENCES vora_claves ON DELETE CASCADE, id text NOT NULL, "
    "pos double precision NOT NULL, texto text NOT NULL, version bigint NOT NULL, "
    "xid xid8 NOT NULL DEFAULT pg_current_xact_id(), PRIMARY KEY (clave, id))",
    // What was removed, for the PCs that read only what changed ("" for a whole key).
    "CREATE TABLE vora_borrados (clave text NOT NULL, id text NOT NULL, xid xid8 NOT NULL, "
    "cuando timestamptz NOT NULL DEFAULT now())",
    // The text a row had before each change (kept a month): what a PC that was away
    // last saw of a record, the common ground of a merge.
    "CREATE TABLE vora_historia (clave text NOT NULL, id text NOT NULL, version bigint NOT NULL, "
    "texto text NOT NULL, cuando timestamptz NOT NULL DEFAULT now(), PRIMARY KEY (clave, id, version))",
    "CREATE INDEX ON vora_claves (xid)",
    "CREATE INDEX ON vora_registros (xid)",
    "CREATE INDEX ON vora_borrados (xid)",
    // Every row written or removed carries the transaction that did it.
    "CREATE FUNCTION vora_escrito() RETURNS trigger LANGUAGE plpgsql AS "
    "$$ BEGIN NEW.xid := pg_current_xact_id(); RETURN NEW; END $$",
    "CREATE FUNCTION vora_registro_borrado() RETURNS trigger LANGUAGE plpgsql AS "
    "$$ BEGIN INSERT INTO vora_borrados VALUES (OLD.clave, OLD.id, pg_current_xact_id()); RETURN OLD; END $$",
    "CREATE FUNCTION vora_clave_borrada() RETURNS trigger LANGUAGE plpgsql AS "
    "$$ BEGIN INSERT INTO vora_borrados VALUES (OLD.clave, '', pg_current_xact_id()); RETURN OLD; END $$",
    "CREATE FUNCTION vora_registro_viejo() RETURNS trigger LANGUAGE plpgsql AS "
    "$$ BEGIN IF TG_OP = 'DELETE' OR NEW.texto IS DISTINCT FROM OLD.texto THEN "
    "INSERT INTO vora_historia (clave, id, version, texto) VALUES (OLD.clave, OLD.id, OLD.version, OLD.texto) "
    "ON CONFLICT DO NOTHING; END IF; RETURN NULL; END $$",
    "CREATE FUNCTION vora_clave_vieja() RETURNS trigger LANGUAGE plpgsql AS "
    "$$ BEGIN IF NOT OLD.registros AND (TG_OP = 'DELETE' OR NEW.texto IS DISTINCT FROM OLD.texto) THEN "
    "INSERT INTO vora_historia (clave, id, version, texto) VALUES (OLD.clave, '', OLD.version, OLD.texto) "
    "ON CONFLICT DO NOTHING; END IF; RETURN NULL; END $$",
    "CREATE TRIGGER vora_viejo AFTER UPDATE OR DELETE ON vora_registros FOR EACH ROW EXECUTE FUNCTION "
    "vora_registro_viejo()",
    "CREATE TRIGGER vora_viejo AFTER UPDATE OR DELETE ON vora_claves FOR EACH ROW EXECUTE FUNCTION "
    "vora_clave_vieja()",
    "CREATE TRIGGER vora_escrito BEFORE INSERT OR UPDATE ON vora_claves FOR EACH ROW EXECUTE FUNCTION vora_escrito()",
    "CREATE TRIGGER vora_escrito BEFORE INSERT OR UPDATE ON vora_registros FOR EACH ROW EXECUTE FUNCTION "
    "vora_escrito()",
    "CREATE TRIGGER vora_borrado AFTER DELETE ON vora_registros FOR EACH ROW EXECUTE FUNCTION vora_registro_borrado()",
    "CREATE TRIGGER vora_borrado AFTER DELETE ON vora_claves FOR EACH ROW EXECUTE FUNCTION vora_clave_borrada()",
    "CREATE TABLE vora_fotos (hash text PRIMARY KEY, datos text NOT NULL)",
    "CREATE SEQUENCE vora_numeros",
};

}  // namespace

// What was seen on an earlier connection is forgotten first: it may have been another server.
// Until cargar runs, no key counts as seen.
bool AlmacenServidor::abrir(const DatosServidor& d, const QString& carpeta, QString* error) {
  vistas_.clear();
  fotos_.clear();
  return c_.abrir(d, carpeta, error) && preparar(error);
}

// Three cases: a database with this program's mark is used as it is, an empty one gets the tables,
// and one with something else in it is refused without a write.
bool AlmacenServidor::preparar(QString* error) {
  const QString otroPrograma =
      "Esa base de datos del servidor ya tiene datos de otro programa, así que no se escribió nada en ella. "
      "Usa una base de datos vacía para el taller.";
  // to_regclass gives null for a table that does not exist, so a new database answers "f" here and
  // not with an error.
  const Filas nuestra = c_.ejecutar("SELECT to_regclass('vora_meta') IS NOT NULL");
  if (!nuestra.ok || nuestra.filas.empty()) {
    if (error) *error = "El servidor del taller no respondió como se esperaba.";
    return false;
  }
  if (nuestra.filas[0][0] == QByteArray("t")) {
    const Filas p = c_.ejecutar("SELECT valor FROM vora_meta WHERE clave = 'programa'");
    if (p.ok && !p.filas.empty() && p.filas[0][0] == QByteArray(kPrograma)) {
      // What is older than a month helps no merge any more.
      c_.ejecutar("DELETE FROM vora_historia WHERE cuando < now() - interval '31 days'");
      // Neither clean-up decides the answer: if one fails, the shop still opens and the old rows
      // wait for the next opening.
      c_.ejecutar("DELETE FROM vora_borrados WHERE cuando < now() - interval '31 days'");
      return true;
    }
    if (error) *error = otroPrograma;
    return false;
  }
  // An empty database becomes the shop's; one with tables of its own is someone else's.
  const Filas ajenas = c_.ejecutar(
      "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
      "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'm', 'S', 'p')");
  // Tables, views, materialized views, sequences and partitioned tables all count; a single one is
  // enough to leave the database alone.
  if (!ajenas.ok || ajenas.filas.empty() || ajenas.filas[0][0] != QByteArray("0")) {
    if (error) *error = otroPrograma;
    return false;
  }
  // PostgreSQL undoes CREATE statements with the transaction, so a failure halfway leaves the
  // database empty and the next opening can try from the start.
  bool bien = c_.ejecutar("BEGIN").ok;
  for (const char* sql : kEsquema) bien = bien && c_.ejecutar(sql).ok;
  // The mark goes in with the tables: they can never be committed without the row that identifies
  // them.
  bien = bien && c_.ejecutar("INSERT INTO vora_meta VALUES ('programa', $1), ('esquema', '1')", {kPrograma}).ok;
  if (bien && c_.ejecutar("COMMIT").ok) return true;
  c_.ejecutar("ROLLBACK");
  if (error) *error = "No se pudieron preparar las tablas del taller en el servidor (¿el usuario puede crearlas?).";
  return false;
}

// Returns the text of every key and rebuilds the mirror to match. On a failed read the former
// vistas_, fotos_ and horizonte_ stay in place.
std::optional<std::map<QString, QByteArray>> AlmacenServidor::cargar(QString* error) {
  // One snapshot of both tables: what another PC commits meanwhile is the next read's.
  c_.ejecutar("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  // The oldest transaction still running when the snapshot was taken. Everything below it is
  // finished and in this read if it committed, so novedades can start asking from here.
  const Filas horizonte = c_.ejecutar("SELECT pg_snapshot_xmin(pg_current_snapshot())");
  const Filas claves = c_.ejecutar("SELECT clave, registros, texto, version FROM vora_claves");
  const Filas filas = c_.ejecutar("SELECT clave, id, pos, texto, version FROM vora_registros ORDER BY clave, pos");
  const Filas fotos = c_.ejecutar("SELECT hash FROM vora_fotos");
  const Filas recarga = c_.ejecutar("SELECT valor FROM vora_meta WHERE clave = 'recarga'");
  c_.ejecutar("COMMIT");
  // The mark found at load is already covered by this load; only a different one later asks for
  // another.
  recarga_ = recarga.ok && !recarga.filas.empty() ? recarga.filas[0][0].value_or("") : QByteArray();
  recargaPedida_ = false;
  if (!claves.ok || !filas.ok || !fotos.ok || !horizonte.ok || horizonte.filas.empty()) {
    if (error) *error = "No se pudieron leer los datos del taller en el servidor.";
    return std::nullopt;
  }
  std::map<QString, Clave> vistas;
  for (const auto& f : claves.filas) {
    Clave c;
    c.registros = f[1] == QByteArray("t");
    c.texto = f[2].value_or(QByteArray());
    c.version = f[3].value_or("0").toLongLong();
    vistas[QString::fromUtf8(*f[0])] = std::move(c);
  }
  std::map<QString, std::vector<Registro>> listas;
  for (const auto& f : filas.filas) {
    const QString clave = QString::fromUtf8(*f[0]);
    Registro r{*f[1], f[3].value_or(QByteArray())};
    // For a record only its version, place and fingerprint are remembered; the text goes into the
    // list built below.
    Visto v{f[4].value_or("0").toLongLong(), f[2].value_or("0").toDouble(), huellaDe(r.texto)};
    vistas[clave].filas[r.id] = v;
    listas[clave].push_back(std::move(r));
  }
  std::map<QString, QByteArray> textos;
  for (auto& [clave, c] : vistas) {
    if (!c.registros) {
      textos[clave] = c.texto;
      continue;
    }
    // The list's text, and where each record stands in it.
    QByteArray t("[");
    for (const auto& r : listas[clave]) {
      if (t.size() > 1) t += ',';
      // Byte offsets, with the end left out. Two records of 8 bytes give [1, 9) and [10, 18) in a
      // text of 19, after the bracket and the comma. An empty list is "[]" with no stretches.
      c.tramos.push_back({t.size(), t.size() + r.texto.size(), r.id});
      t += r.texto;
    }
    textos[clave] = t + ']';
    // Kept so that escribirClave can tell whether a later change was measured on this same text.
    c.largo = textos[clave].size();
  }
  fotos_.clear();
  for (const auto& f : fotos.filas) fotos_.insert(*f[0]);
  vistas_ = std::move(vistas);
  horizonte_ = horizonte.filas[0][0].value_or("0");
  return textos;
}

// Sends the photos `texto` refers to that the server is not known to have. They are noted in
// `subidas`, not in fotos_, because the transaction may still be rolled back; aplicar joins the
// two after the commit.
bool AlmacenServidor::subirFotos(const QByteArray& texto, const BuscarFoto& foto, std::set<QByteArray>& subidas) {
  for (const QByteArray& h : fotos::referencias(texto)) {
    if (fotos_.count(h) || subidas.count(h)) continue;
    const auto url = foto ? foto(h) : std::nullopt;
    if (!url) continue;  // a photo this PC lacks too: the record keeps its reference
    // Another PC may have sent the same hash since the last load; that is no error.
    if (!c_.ejecutar("INSERT INTO vora_fotos (hash, datos) VALUES ($1, $2) ON CONFLICT DO NOTHING", {h, *url}).ok)
      return false;
    subidas.insert(h);
  }
  return true;
}

// Called when a guarded write touched no row. If this PC saw version 3 and another wrote the same
// text as version 4, `version` becomes 4 and the batch goes on; with a different text a conflict
// is added. False means only that the query failed, so a conflict still returns true. A null `id`
// stands for the key's own row.
bool AlmacenServidor::adoptar(const QByteArray& k, const QByteArray& id, const QByteArray& texto, bool registros,
                              qint64& version, const QString& clave, std::vector<Choque>& choques) {
  // Another PC wrote first exactly what this one holds (this PC took that change in):
  // nothing to merge, its version is this PC's too.
  const Filas f =
      id.isNull() ? c_.ejecutar("SELECT version FROM vora_claves WHERE clave = $1 AND registros = $2 AND texto = $3",
                                {k, registros ? "t" : "f", texto})
                  : c_.ejecutar("SELECT version FROM vora_registros WHERE clave = $1 AND id = $2 AND texto = $3",
                                {k, id, texto});
  if (!f.ok) return false;
  if (f.filas.empty())
    choques.push_back({clave, id});
  else
    version = f.filas[0][0]->toLongLong();
  return true;
}

// Writes one key that is to stay, by one of two ways: the records around the change when `tramo`
// can be trusted to fit the text last seen, or else the whole text. The result is left in `nueva`;
// vistas_ is only read, since the commit is still to come.
bool AlmacenServidor::escribirClave(const QString& clave, const QByteArray& texto, const Cambio* tramo, Nueva& nueva,
                                    std::vector<Choque>& choques) {
  const QByteArray k = u8(clave);
  const auto it = vistas_.find(clave);
  const Clave* antes = it == vistas_.end() ? nullptr : &it->second;
  Clave& c = nueva.clave;

  // A change inside a list already seen: only the records around it are read again.
  if (antes && antes->registros && tramo && !antes->tramos.empty() && tramo->largoViejo == antes->largo &&
      tramo->desde > 0 && tramo->hasta < tramo->largoViejo && tramo->desde <= tramo->hasta) {
    // Here the change lies between the brackets of a list whose length is the one remembered. A
    // change touching either bracket, or measured on another length, goes the long way.
    const auto& ts = antes->tramos;
    // How far the text after the change moved: from 19 bytes to 22 it is 3, and it is negative
    // when the list shrank.
    const qsizetype corrimiento = texto.size() - tramo->largoViejo;
    // The first record ending at or after the change and the last starting at or before
    // it, one more on each side (a change at a comma touches both).
    size_t i0 = static_cast<size_t>(std::lower_bound(ts.begin(), ts.end(), tramo->desde,
                                                     [](const servidor::Tramo& t, qsizetype d) { return t.fin < d; }) -
                                    ts.begin());
    size_t i1 =
        static_cast<size_t>(std::upper_bound(ts.begin(), ts.end(), tramo->hasta,
                                             [](qsizetype h, const servidor::Tramo& t) { return h < t.inicio; }) -
                            ts.begin());
    // With records at [1, 9), [10, 18) and [19, 27) and a change from 20 to 21, the searches give
    // 2 and 3; widened, records 1 and 2 are read again and record 0 is left alone.
    i0 = i0 > 0 ? i0 - 1 : 0;
    i1 = std::min(ts.size(), i1 + 1);
    if (i0 < i1) {
      // The start lies before the change and is the same in both texts; the end lies after it and
      // has to be shifted. In that example, 3 bytes longer, the stretch read is 10 to 30.
      const qsizetype inicio = ts[i0].inicio, fin = ts[i1 - 1].fin + corrimiento;
      auto rs =
          fin > inicio ? servidor::tramosEntre(texto, inicio, fin) : std::optional<std::vector<servidor::Tramo>>();
      std::vector<QByteArray> antesIds;
      for (size_t m = i0; m < i1; ++m) antesIds.push_back(ts[m].id);
      // Infinity means there is no neighbour on that side. at() relies on each stretch having its
      // record in `filas`, which is why recordar clears the stretches when it drops a record.
      const double posAntes = i0 > 0 ? antes->filas.at(ts[i0 - 1].id).pos : -INFINITY;
      const double posDespues = i1 < ts.size() ? antes->filas.at(ts[i1].id).pos : INFINITY;
      // An id that stands elsewhere in the list too makes the list no list of records;
      // records seen before out of their order (a list sorted anew) take new places:
      // either way the whole list is read.
      bool entera = !rs;
      // Walks the stretch in its new order and expects rising places. Records at 1, 2, 3 now
      // standing as 1, 3, 2 fail at the last, as 2 is not above 3.
      double ultimo = posAntes;
      std::set<QByteArray> enElTramo;
      if (rs)
        for (const auto& t : *rs) {
          if (!enElTramo.insert(t.id).second) entera = true;  // the same id twice in the stretch
          const auto v = antes->filas.find(t.id);
          if (v == antes->filas.end()) continue;
          if (std::find(antesIds.begin(), antesIds.end(), t.id) == antesIds.end() || v->second.pos <= ultimo)
            entera = true;
          ultimo = v->second.pos;
        }
      // The last known record must also stay below the one that follows the stretch.
      if (ultimo >= posDespues) entera = true;
      if (!entera) {
        // From here `nueva` describes only the stretch: records desde to hasta - 1 of the old list
        // are to be replaced by those in c.tramos, and aplicar makes that splice after the commit.
        c = Clave{};
        c.registros = true;
        // The key's own row is not written on this path, so its version carries over.
        c.version = antes->version;
        nueva.entera = false;
        nueva.desde = i0;
        nueva.hasta = i1;
        nueva.corrimiento = corrimiento;
        return escribirRegistros(k, clave, texto, *rs, antes->filas, antesIds, posAntes, posDespues, nueva, choques);
      }
    }
  }

  // Without a value the text is no list of records and the key is kept whole.
  const auto registros = servidor::tramosDe(texto);
  c.registros = registros.has_value();
  c.texto = registros ? QByteArray() : texto;
  // The key's own row: its text when kept whole; versioned either way.
  if (!antes) {
    // A key that is already there returns no row, which is how another PC's insert is noticed. For
    // a list the row holds an empty text, so two PCs creating the same list agree here and any
    // difference shows record by record.
    const Filas f = c_.ejecutar(
        "INSERT INTO vora_claves (clave, registros, texto, version) VALUES ($1, $2, $3, 1) "
        "ON CONFLICT DO NOTHING RETURNING version",
        {k, c.registros ? "t" : "f", c.texto});
    if (!f.ok) return false;
    c.version = 1;
    if (f.filas.empty() &&
        !adoptar(k, {}, c.registros ? QByteArray() : c.texto, c.registros, c.version, clave, choques))
      return false;
  } else if (antes->registros != c.registros || (!c.registros && huellaDe(antes->texto) != huellaDe(texto))) {
    // Written only when the key changes kind or its whole text changed. Version 4 on the server
    // against 3 seen here updates nothing, and adoptar decides whether that is a conflict.
    const Filas f = c_.ejecutar(
        "UPDATE vora_claves SET registros = $2, texto = $3, version = version + 1 WHERE clave = $1 AND version = $4 "
        "RETURNING version",
        {k, c.registros ? "t" : "f", c.texto, num(antes->version)});
    if (!f.ok) return false;
    c.version = f.filas.empty() ? antes->version : f.filas[0][0]->toLongLong();
    if (f.filas.empty() && !adoptar(k, {}, c.texto, c.registros, c.version, clave, choques)) return false;
  } else {
    // A list that stays a list leaves its key row alone: the versions of its records tell what
    // changed.
    c.version = antes->version;
  }
  if (!c.registros) {
    // A list that became a text kept whole: its rows go.
    if (antes && antes->registros && !c_.ejecutar("DELETE FROM vora_registros WHERE clave = $1", {k}).ok) return false;
    return true;
  }
  const std::map<QByteArray, Visto> vacio;
  // A text that has become a list has no records seen before, so all of them go in as new.
  const auto& vistos = antes && antes->registros ? antes->filas : vacio;
  std::vector<QByteArray> antesIds;
  // On the long way every record seen is a candidate for removal, and no neighbour limits the
  // places on either side.
  for (const auto& [id, v] : vistos) antesIds.push_back(id);
  return escribirRegistros(k, clave, texto, *registros, vistos, antesIds, -INFINITY, INFINITY, nueva, choques);
}

// New records go in a few hundred a statement (the list of a PC moved in once is
// 100,000 of them): each as a JSON row the server takes apart, its text exactly as it
// came; an id another PC inserted first comes back missing and is a conflict.
bool AlmacenServidor::insertarNuevos(const QByteArray& k, const QString& clave, const QByteArray& texto,
                                     const std::vector<servidor::Tramo>& rs, const std::vector<double>& pos,
                                     const std::vector<size_t>& nuevos, std::map<QByteArray, Visto>& filas,
                                     std::vector<Choque>& choques) {
  // 1,200 new records make three statements, of 500, 500 and 200.
  constexpr size_t kPorSentencia = 500;
  for (size_t desde = 0; desde < nuevos.size(); desde += kPorSentencia) {
    QJsonArray lote;
    // The ids sent in this statement. Those the server returns are struck out, and what is left
    // was there already.
    std::set<QByteArray> pedidos;
    for (size_t m = desde; m < std::min(nuevos.size(), desde + kPorSentencia); ++m) {
      const servidor::Tramo& r = rs[nuevos[m]];
      // A view into `texto` without a copy, valid while `texto` lives.
      const QByteArray rt = QByteArray::fromRawData(texto.constData() + r.inicio, r.fin - r.inicio);
      const QString id = QString::fromUtf8(r.id), t = QString::fromUtf8(rt);
      // A text that is not UTF-8 would not come back byte for byte through JSON: alone, as bytes.
      if (id.toUtf8() != r.id || t.toUtf8() != rt) {
        const Filas uno = c_.ejecutar(
            "INSERT INTO vora_registros (clave, id, pos, texto, version) VALUES ($1, $2, $3, $4, 1) "
            "ON CONFLICT DO NOTHING RETURNING version",
            {k, r.id, num(pos[nuevos[m]]), rt});
        if (!uno.ok) return false;
        // The version goes straight into the entry the caller has already made for this record.
        if (uno.filas.empty() && !adoptar(k, r.id, rt, true, filas[r.id].version, clave, choques)) return false;
        continue;
      }
      lote.append(QJsonObject{{"id", id}, {"pos", pos[nuevos[m]]}, {"texto", t}});
      pedidos.insert(r.id);
    }
    // Every record of this batch may have gone alone, and then there is nothing left to send.
    if (lote.isEmpty()) continue;
    const Filas f = c_.ejecutar(
        "INSERT INTO vora_registros (clave, id, pos, texto, version) "
        "SELECT $1, x.id, x.pos, x.texto, 1 FROM json_to_recordset($2::json) AS x(id text, pos float8, texto text) "
        "ON CONFLICT DO NOTHING RETURNING id",
        {k, QJsonDocument(lote).toJson(QJsonDocument::Compact)});
    if (!f.ok) return false;
    for (const auto& fila : f.filas) pedidos.erase(*fila[0]);
    for (const QByteArray& id : pedidos) {
      const auto r = std::find_if(rs.begin(), rs.end(), [&id](const servidor::Tramo& t) { return t.id == id; });
      const QByteArray rt = QByteArray::fromRawData(texto.constData() + r->inicio, r->fin - r->inicio);
      // An id another PC inserted first is no conflict if its text is the same: its version is
      // taken instead.
      if (!adoptar(k, id, rt, true, filas[id].version, clave, choques)) return false;
    }
  }
  return true;
}

// Gives every record a place, updates the changed ones, inserts the new and removes those of
// `antes` that are gone. On the short path `rs` and `antes` cover the stretch only, while `vistos`
// is still the whole list.
bool AlmacenServidor::escribirRegistros(const QByteArray& k, const QString& clave, const QByteArray& texto,
                                        const std::vector<servidor::Tramo>& rs,
                                        const std::map<QByteArray, Visto>& vistos, const std::vector<QByteArray>& antes,
                                        double posAntes, double posDespues, Nueva& nueva,
                                        std::vector<Choque>& choques) {
  // Where each record stands: a record seen before keeps its place while the list
  // keeps their order; a new one takes a place between its neighbours (a new order at
  // the front, one before the first).
  std::vector<double> pos(rs.size(), NAN);
  bool enOrden = true;
  double ultimo = posAntes;
  for (size_t i = 0; i < rs.size(); ++i) {
    const auto v = vistos.find(rs[i].id);
    if (v == vistos.end()) continue;
    // NAN marks a record without a place yet. Equal places count as out of order too, since the
    // server sorts by them.
    if (v->second.pos <= ultimo) enOrden = false;
    ultimo = v->second.pos;
    pos[i] = v->second.pos;
  }
  if (ultimo >= posDespues) enOrden = false;
  // Places then start again from 0. Only the whole list can get here: escribirClave has already
  // ruled out a stretch in disorder, whose new places would clash with those of the records around
  // it.
  const bool renumerar = !enOrden;
  if (renumerar)
    for (size_t i = 0; i < rs.size(); ++i) pos[i] = static_cast<double>(i);
  else
    for (size_t i = 0; i < rs.size();) {
      if (!std::isnan(pos[i])) {
        ++i;
        continue;
      }
      // A run of new records, i to j - 1, shares the gap between its two neighbours.
      size_t j = i;
      while (j < rs.size() && std::isnan(pos[j])) ++j;
      const double n = static_cast<double>(j - i) + 1;
      double a = i > 0 ? pos[i - 1] : posAntes, b = j < rs.size() ? pos[j] : posDespues;
      // With no neighbours, three records get 0, 1, 2. Two before a first record at 0 get -2 and
      // -1; two after a last one at 5 get 6 and 7. So growth at either end moves no other record.
      if (std::isinf(a) && std::isinf(b))
        a = -1, b = n - 1;
      else if (std::isinf(a))
        a = b - n;
      else if (std::isinf(b))
        b = a + n;
      // Even steps across the gap: three between 4 and 8 get 5, 6 and 7, and one between 4 and 5
      // gets 4.5.
      for (size_t m = i; m < j; ++m) pos[m] = a + (b - a) * static_cast<double>(m - i + 1) / n;
      i = j;
    }
  Clave& c = nueva.clave;
  std::set<QByteArray> presentes;
  std::vector<size_t> nuevos;  // records the server has not got, inserted together below
  for (size_t i = 0; i < rs.size(); ++i) {
    const servidor::Tramo& r = rs[i];
    const QByteArray rt = QByteArray::fromRawData(texto.constData() + r.inicio, r.fin - r.inicio);
    presentes.insert(r.id);
    const auto v = vistos.find(r.id);
    // Version 1 is what an insert writes; the branches below replace it for a record seen before.
    Visto nuevo{1, pos[i], huellaDe(rt)};
    if (v == vistos.end()) {
      nuevos.push_back(i);
    } else if (v->second.huella != nuevo.huella) {
      // Touches the row only at the version seen here. No row back means another PC changed or
      // removed it, and adoptar looks at which text stands there now.
      const Filas f = c_.ejecutar(
          "UPDATE vora_registros SET texto = $3, pos = $4, version = version + 1 "
          "WHERE clave = $1 AND id = $2 AND version = $5 RETURNING version",
          {k, r.id, rt, num(pos[i]), num(v->second.version)});
      if (!f.ok) return false;
      if (!f.filas.empty())
        nuevo.version = f.filas[0][0]->toLongLong();
      else if (!adoptar(k, r.id, rt, true, nuevo.version, clave, choques))
        return false;
    } else {
      nuevo.version = v->second.version;
      // Only its place moved: no change of its text, no new version.
      if (renumerar && pos[i] != v->second.pos &&
          !c_.ejecutar("UPDATE vora_registros SET pos = $3 WHERE clave = $1 AND id = $2", {k, r.id, num(pos[i])}).ok)
        return false;
    }
    c.filas[r.id] = nuevo;
    c.tramos.push_back(r);
  }
  // After the loop, because a record found already inserted corrects its version in the entry the
  // loop made in c.filas.
  if (!insertarNuevos(k, clave, texto, rs, pos, nuevos, c.filas, choques)) return false;
  for (const QByteArray& id : antes) {
    if (presentes.count(id)) continue;
    // Noted even if it ends in a conflict: `nueva` is thrown away then.
    nueva.quitadas.push_back(id);
    const Filas f = c_.ejecutar("DELETE FROM vora_registros WHERE clave = $1 AND id = $2 AND version = $3 RETURNING 1",
                                {k, id, num(vistos.at(id).version)});
    if (!f.ok) return false;
    if (!f.filas.empty()) continue;
    // Not there at that version: changed by another PC (a conflict), or removed there too (nothing to do).
    const Filas sigue = c_.ejecutar("SELECT 1 FROM vora_registros WHERE clave = $1 AND id = $2", {k, id});
    if (!sigue.ok) return false;
    if (!sigue.filas.empty()) choques.push_back({clave, id});
  }
  return true;
}

// A key never seen here is left alone and counts as done. Removing the key's row takes its records
// with it through the foreign key.
bool AlmacenServidor::quitarClave(const QString& clave, std::vector<Choque>& choques) {
  const auto it = vistas_.find(clave);
  if (it == vistas_.end()) return true;
  const Filas f = c_.ejecutar("DELETE FROM vora_claves WHERE clave = $1 AND version = $2 RETURNING 1",
                              {u8(clave), num(it->second.version)});
  if (!f.ok) return false;
  // Either the version moved on, which is a conflict, or another PC has removed the key too and
  // there is nothing left to do.
  if (f.filas.empty()) {
    const Filas sigue = c_.ejecutar("SELECT 1 FROM vora_claves WHERE clave = $1", {u8(clave)});
    if (!sigue.ok) return false;
    if (!sigue.filas.empty()) choques.push_back({clave, {}});
  }
  return true;
}

// Writes the whole batch or none of it. The caller finds one of three outcomes: `ok` with the rows
// written, `error` when a statement failed, or `choques` when other PCs got there first. `tramos`
// may say, per key, which part of the text changed; `recarga` asks every other PC to load
// everything again.
AlmacenServidor::Resultado AlmacenServidor::aplicar(const std::map<QString, std::optional<QByteArray>>& cambios,
                                                    const BuscarFoto& foto, const std::map<QString, Cambio>& tramos,
                                                    bool recarga) {
  Resultado r;
  if (!c_.abierta()) {
    r.error = "sin conexión con el servidor";
    return r;
  }
  // An empty value means the key is to be removed.
  std::map<QString, std::optional<Nueva>> nuevas;
  std::set<QByteArray> subidas;
  bool bien = c_.ejecutar("BEGIN").ok;
  // Asked for early because two later steps need it: the reload mark and the set of this PC's own
  // transactions.
  const Filas xid = c_.ejecutar("SELECT pg_current_xact_id()");
  bien = bien && xid.ok && !xid.filas.empty();
  // A failed statement stops the loop, but a conflict does not: the rest is still tried, so the
  // caller gets all the conflicts at once.
  for (auto it = cambios.begin(); bien && it != cambios.end(); ++it) {
    if (!it->second) {
      bien = quitarClave(it->first, r.choques);
      nuevas[it->first] = std::nullopt;
      continue;
    }
    // The changed part is measured in the new text. With 19 bytes before and 22 now, a change from
    // 10 to 11 leaves 8 untouched bytes at the end, so the part looked at is 22 - 8 - 10 = 4 bytes
    // from 10.
    const auto t = tramos.find(it->first);
    // Only the changed stretch can bring a photo the server lacks.
    bien = t == tramos.end()
               ? subirFotos(*it->second, foto, subidas)
               : subirFotos(
                     it->second->mid(t->second.desde,
                                     it->second->size() - (t->second.largoViejo - t->second.hasta) - t->second.desde),
                     foto, subidas);
    Nueva nueva;
    bien = bien && escribirClave(it->first, *it->second, t == tramos.end() ? nullptr : &t->second, nueva, r.choques);
    nuevas[it->first] = std::move(nueva);
  }
  if (bien && r.choques.empty()) {
    // One key a line, after the name of this PC. PostgreSQL takes under 8,000 bytes in a notice,
    // so the keys stop at 7,000 to leave room for that name.
    QByteArray aviso;
    for (const auto& [clave, _] : cambios) aviso += "\n" + u8(clave);
    // Told on commit only, to every PC listening; a long list is just "everything".
    if (aviso.size() > 7000) aviso = "\n*";
    aviso.prepend(equipo_);
    // The transaction number makes each mark different from the last, so a second reload is
    // noticed too; the name in front lets this PC pass over its own.
    if (recarga) {
      aviso = equipo_ + "\n*";
      bien = c_.ejecutar("INSERT INTO vora_meta VALUES ('recarga', $1) ON CONFLICT (clave) DO UPDATE SET valor = $1",
                         {equipo_ + ":" + *xid.filas[0][0]})
                 .ok;
    }
    bien = bien && c_.ejecutar("SELECT pg_notify($1, $2)", {kCanal, aviso}).ok && c_.ejecutar("COMMIT").ok;
  } else {
    c_.ejecutar("ROLLBACK");
  }
  // Conflicts found before the failure are dropped, so the caller never sees both an error and
  // conflicts.
  if (!bien) {
    r.error = "El servidor del taller no guardó los últimos cambios.";
    r.choques.clear();
    return r;
  }
  // Rolled back, with the mirror as it was: after a merge the same call can be made again.
  if (!r.choques.empty()) return r;
  // From here on the data is on the server, and what follows only brings the mirror up to it.
  // novedades leaves this transaction out.
  propias_.insert(xid.filas[0][0]->toLongLong());
  // Lists the records whose version differs from the one seen before; those rewritten with the
  // same version are not reported.
  auto anotar = [&r](const QString& clave, const std::map<QByteArray, Visto>& antes,
                     const std::map<QByteArray, Visto>& despues) {
    for (const auto& [id, v] : despues)
      if (const auto a = antes.find(id); a == antes.end() || a->second.version != v.version)
        r.escritos.push_back({clave, id, v.version});
  };
  for (auto& [clave, n] : nuevas) {
    const auto viejo = vistas_.find(clave);
    if (!n) {
      // Version 0 stands for a removal throughout `escritos`.
      if (viejo != vistas_.end()) r.escritos.push_back({clave, {}, 0});
      vistas_.erase(clave);
      continue;
    }
    if (viejo == vistas_.end() || viejo->second.version != n->clave.version)
      r.escritos.push_back({clave, {}, n->clave.version});
    static const std::map<QByteArray, Visto> ninguno;
    const auto& antes = viejo == vistas_.end() ? ninguno : viejo->second.filas;
    anotar(clave, antes, n->clave.filas);
    for (const QByteArray& id : n->quitadas) r.escritos.push_back({clave, id, 0});
    if (n->entera)
      for (const auto& [id, v] : antes)
        if (!n->clave.filas.count(id)) r.escritos.push_back({clave, id, 0});
    const qsizetype largo = cambios.at(clave)->size();
    if (n->entera) {
      vistas_[clave] = std::move(n->clave);
      vistas_[clave].largo = largo;
    } else {
      // The records read again take their places; those after them moved with the text.
      Clave& c = vistas_[clave];
      for (const QByteArray& id : n->quitadas) c.filas.erase(id);
      for (auto& [id, v] : n->clave.filas) c.filas[id] = v;
      // The order matters: desde and hasta count in the old list, so the stretches after it are
      // shifted before any is erased or inserted. With 3 bytes more, [19, 27) becomes [22, 30).
      for (size_t i = n->hasta; i < c.tramos.size(); ++i) {
        c.tramos[i].inicio += n->corrimiento;
        c.tramos[i].fin += n->corrimiento;
      }
      c.tramos.erase(c.tramos.begin() + static_cast<std::ptrdiff_t>(n->desde),
                     c.tramos.begin() + static_cast<std::ptrdiff_t>(n->hasta));
      c.tramos.insert(c.tramos.begin() + static_cast<std::ptrdiff_t>(n->desde), n->clave.tramos.begin(),
                      n->clave.tramos.end());
      // Without the new length the next change to this list would not match and would be read
      // whole.
      c.largo = largo;
    }
  }
  fotos_.insert(subidas.begin(), subidas.end());
  r.ok = true;
  return r;
}

// What other PCs wrote or removed since the last read; nothing if cargar has not run or a query
// failed. A row can come twice: if transaction 100 was still open while 101 had been read, the
// horizon is 100 and the next call brings the rows of 101 again with those of 100.
std::optional<std::vector<AlmacenServidor::Novedad>> AlmacenServidor::novedades() {
  if (horizonte_.isEmpty()) return std::nullopt;
  // Every transaction still open at the last read had an id at or after its horizon:
  // whatever it committed since is at or after it too, however late it committed.
  // This PC's own transactions are no news to it.
  QByteArray propias("{");
  // Builds an array text such as {101,105}. With none it is {}, and comparing with ALL of an empty
  // array is true, so every row passes.
  for (const qint64 x : propias_) propias += (propias.size() > 1 ? "," : "") + QByteArray::number(x);
  propias += '}';
  c_.ejecutar("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  // The next horizon comes from the same snapshot as the rows, so no commit can fall between two
  // calls.
  const Filas h = c_.ejecutar("SELECT pg_snapshot_xmin(pg_current_snapshot())");
  const Filas claves = c_.ejecutar(
      "SELECT clave, registros, texto, version FROM vora_claves WHERE xid >= $1::xid8 AND "
      "xid <> ALL($2::xid8[])",
      {horizonte_, propias});
  const Filas filas = c_.ejecutar(
      "SELECT clave, id, texto, version FROM vora_registros WHERE xid >= $1::xid8 AND xid <> ALL($2::xid8[])",
      {horizonte_, propias});
  const Filas borrados = c_.ejecutar(
      "SELECT clave, id FROM vora_borrados WHERE xid >= $1::xid8 AND xid <> ALL($2::xid8[])", {horizonte_, propias});
  const Filas recarga = c_.ejecutar("SELECT valor FROM vora_meta WHERE clave = 'recarga'");
  c_.ejecutar("COMMIT");
  if (recarga.ok && !recarga.filas.empty()) {
    const QByteArray v = recarga.filas[0][0].value_or("");
    // Raised only by a mark that is new and from another PC; it stays up until cargar lowers it.
    if (v != recarga_ && !v.startsWith(equipo_ + ":")) recargaPedida_ = true;
    recarga_ = v;
  }
  // The horizon has not moved yet, so the next call asks for the same changes again.
  if (!h.ok || h.filas.empty() || !claves.ok || !filas.ok || !borrados.ok) return std::nullopt;
  std::vector<Novedad> r;
  for (const auto& f : claves.filas)
    if (f[1] != QByteArray("t"))  // a list's own rows say what changed in it
      r.push_back({QString::fromUtf8(*f[0]), {}, f[2], f[3].value_or("0").toLongLong()});
  for (const auto& f : filas.filas)
    r.push_back({QString::fromUtf8(*f[0]), *f[1], f[2], f[3].value_or("0").toLongLong()});
  // No text means removed; an empty id here is the whole key.
  for (const auto& f : borrados.filas) r.push_back({QString::fromUtf8(*f[0]), *f[1], std::nullopt, 0});
  horizonte_ = h.filas[0][0].value_or(horizonte_);
  // The queries ask from the horizon on, so own transactions below it can no longer appear and
  // need not be remembered.
  propias_.erase(propias_.begin(), propias_.lower_bound(horizonte_.toLongLong()));
  return r;
}

// The rows as they stand on the server now, without touching the mirror. No `ids` means the whole
// list. A key that does not exist gives a result without rows, while a failed query gives no
// result; a key kept whole gives one row with an empty id.
std::optional<AlmacenServidor::Leido> AlmacenServidor::leer(const QString& clave, const std::vector<QByteArray>& ids) {
  const Filas k = c_.ejecutar("SELECT registros, texto, version FROM vora_claves WHERE clave = $1", {u8(clave)});
  if (!k.ok) return std::nullopt;
  Leido r;
  if (k.filas.empty()) return r;
  r.registros = k.filas[0][0] == QByteArray("t");
  if (!r.registros) {
    r.filas.push_back({"", k.filas[0][1].value_or(QByteArray()), k.filas[0][2].value_or("0").toLongLong()});
    return r;
  }
  QJsonArray lista;
  // Sent as one JSON parameter, so the statement is the same for any number of ids.
  for (const QByteArray& id : ids) lista.append(QString::fromUtf8(id));
  const Filas f =
      ids.empty()
          ? c_.ejecutar("SELECT id, texto, version FROM vora_registros WHERE clave = $1 ORDER BY pos", {u8(clave)})
          : c_.ejecutar(
                "SELECT id, texto, version FROM vora_registros WHERE clave = $1 AND id IN "
                "(SELECT json_array_elements_text($2::json)) ORDER BY pos",
                {u8(clave), QJsonDocument(lista).toJson(QJsonDocument::Compact)});
  if (!f.ok) return std::nullopt;
  for (const auto& fila : f.filas)
    r.filas.push_back({*fila[0], fila[1].value_or(QByteArray()), fila[2].value_or("0").toLongLong()});
  return r;
}

// The texts of these records at the versions this PC last saw, the base for a merge. If version 3
// was seen and the server is at 5, the live row does not match and vora_historia supplies the text
// of 3.
std::optional<std::map<QByteArray, QByteArray>> AlmacenServidor::vistas(const QString& clave,
                                                                        const std::vector<QByteArray>& ids) {
  QJsonArray lista;
  const auto c = vistas_.find(clave);
  for (const QByteArray& id : ids) {
    const qint64 v = versionVista(clave, id);
    // Records never seen here have no base and are not asked for.
    if (v > 0) lista.append(QJsonObject{{"id", QString::fromUtf8(id)}, {"v", v}});
  }
  std::map<QByteArray, QByteArray> r;
  if (lista.isEmpty() || c == vistas_.end()) return r;
  // The row at that version: still there unchanged, or kept from before its change.
  const Filas f = c_.ejecutar(
      "SELECT x.id, coalesce(r.texto, h.texto) FROM json_to_recordset($2::json) AS x(id text, v bigint) "
      "LEFT JOIN vora_registros r ON r.clave = $1 AND r.id = x.id AND r.version = x.v "
      "LEFT JOIN vora_historia h ON h.clave = $1 AND h.id = x.id AND h.version = x.v",
      {u8(clave), QJsonDocument(lista).toJson(QJsonDocument::Compact)});
  if (!f.ok) return std::nullopt;
  // A version found in neither table is left out of the result, so a missing id means that no
  // common text is known.
  for (const auto& fila : f.filas)
    if (fila[1]) r[*fila[0]] = *fila[1];
  return r;
}

// The key's current text, put together again if it is a list. A key the server does not have gives
// an empty text; only a failed query gives none.
std::optional<QByteArray> AlmacenServidor::texto(const QString& clave) {
  const auto l = leer(clave);
  if (!l) return std::nullopt;
  if (!l->registros) return l->filas.empty() ? QByteArray() : l->filas[0].texto;
  std::vector<Registro> rs;
  for (auto& f : l->filas) rs.push_back({f.id, std::move(f.texto)});
  return servidor::unir(rs);
}

// Like texto, but as this PC last saw the key, with an empty text for one it never saw.
std::optional<QByteArray> AlmacenServidor::textoVisto(const QString& clave) {
  const auto c = vistas_.find(clave);
  if (c == vistas_.end()) return QByteArray();
  if (!c->second.registros) {
    // As it was at the version seen: still so on the server, or kept from before a change.
    const Filas f = c_.ejecutar(
        "SELECT texto FROM vora_claves WHERE clave = $1 AND version = $2 UNION ALL "
        "SELECT texto FROM vora_historia WHERE clave = $1 AND id = '' AND version = $2",
        {u8(clave), num(c->second.version)});
    if (!f.ok) return std::nullopt;
    return f.filas.empty() ? QByteArray() : f.filas[0][0].value_or(QByteArray());
  }
  std::vector<std::pair<double, QByteArray>> orden;
  std::vector<QByteArray> ids;
  for (const auto& [id, v] : c->second.filas) {
    orden.push_back({v.pos, id});
    ids.push_back(id);
  }
  // `filas` is ordered by id; the list's own order is in the places.
  std::sort(orden.begin(), orden.end());
  const auto textos = vistas(clave, ids);
  if (!textos) return std::nullopt;
  std::vector<Registro> rs;
  for (const auto& [pos, id] : orden)
    if (const auto t = textos->find(id); t != textos->end()) rs.push_back({id, t->second});
  return servidor::unir(rs);
}

// 0 means not seen here; rows start at version 1, so it cannot be confused with a real one.
qint64 AlmacenServidor::versionVista(const QString& clave, const QByteArray& id) const {
  const auto c = vistas_.find(clave);
  if (c == vistas_.end()) return 0;
  if (id.isEmpty()) return c->second.version;
  const auto v = c->second.filas.find(id);
  return v == c->second.filas.end() ? 0 : v->second.version;
}

// Notes that this PC has taken in a row at `version`, so that the next aplicar compares and guards
// against it. A list's own row brings only its version, and a record not in the mirror is not
// added.
void AlmacenServidor::tomar(const QString& clave, const QByteArray& id, const QByteArray& texto, qint64 version) {
  // Looked up before vistas_[clave] can create the entry, so it still tells whether the key was
  // there; inserting into a std::map leaves its end iterator valid.
  const auto c = vistas_.find(clave);
  if (id.isEmpty()) {
    Clave& k = vistas_[clave];
    if (c != vistas_.end() && k.registros) {
      k.version = version;
      return;
    }
    k.registros = false;
    k.texto = texto;
    k.version = version;
    return;
  }
  if (c == vistas_.end()) return;
  const auto v = c->second.filas.find(id);
  if (v == c->second.filas.end()) return;
  v->second.version = version;
  // The fingerprint goes with the version: with the old one, the same text would be sent again as
  // a change.
  v->second.huella = huellaDe(texto);
}

// A photo the server lacks and a failed query give the same answer: nothing.
std::optional<QByteArray> AlmacenServidor::foto(const QByteArray& hash) {
  const Filas f = c_.ejecutar("SELECT datos FROM vora_fotos WHERE hash = $1", {hash});
  if (!f.ok || f.filas.empty()) return std::nullopt;
  return f.filas[0][0];
}

// The first number lifts the sequence over `minimo` and the series from 2 to n asks for the rest.
// With the sequence at 20, a minimum of 50 and n = 3, they are 51, 52 and 53 if no other PC takes
// one in between.
std::optional<std::vector<qint64>> AlmacenServidor::reservarNumeros(int n, qint64 minimo) {
  const auto primero = siguienteNumero(minimo);
  if (!primero) return std::nullopt;
  const Filas f = c_.ejecutar("SELECT nextval('vora_numeros') FROM generate_series(2, $1::int)", {num(qint64(n))});
  if (!f.ok) return std::nullopt;
  std::vector<qint64> r{*primero};
  for (const auto& fila : f.filas) r.push_back(fila[0]->toLongLong());
  return r;
}

// The next number above both `minimo` and the last one given. At 20, a minimum of 50 gives 51 and
// a minimum of 10 gives 21. A sequence never used counts as 0, so a minimum of 0 gives 1.
std::optional<qint64> AlmacenServidor::siguienteNumero(qint64 minimo) {
  // One PC at a time: two PCs raising the sequence at once would both get one number.
  bool bien = c_.ejecutar("BEGIN").ok && c_.ejecutar("SELECT pg_advisory_xact_lock(7346)").ok;
  const Filas f = bien ? c_.ejecutar(
                             "SELECT CASE WHEN $1::bigint >= (SELECT CASE WHEN is_called THEN last_value ELSE "
                             "last_value - 1 END FROM vora_numeros) THEN setval('vora_numeros', $1::bigint + 1) "
                             "ELSE nextval('vora_numeros') END",
                             {num(minimo)})
                       : Filas{};
  // The lock is held until the transaction ends. Sequences do not go back on a rollback, so a
  // failure here can skip a number but not give it twice.
  bien = f.ok && !f.filas.empty() && f.filas[0][0] && c_.ejecutar("COMMIT").ok;
  if (!bien) {
    c_.ejecutar("ROLLBACK");
    return std::nullopt;
  }
  return f.filas[0][0]->toLongLong();
}

}  // namespace vora::host::servidor

namespace vora::host::servidor {

// Sets the version seen of a row already in the mirror, and leaves its text and fingerprint alone.
// For a record, version 0 means that this PC does not have it.
void AlmacenServidor::recordar(const QString& clave, const QByteArray& id, qint64 version) {
  const auto c = vistas_.find(clave);
  if (c == vistas_.end()) return;
  if (id.isEmpty()) {
    c->second.version = version;
    return;
  }
  const auto v = c->second.filas.find(id);
  if (v == c->second.filas.end()) return;
  if (version > 0) {
    v->second.version = version;
    return;
  }
  // Never had here: unseen, so that no batch of this PC takes it out before it arrives.
  c->second.filas.erase(v);
  // The stretches would still name the erased record. Left empty, they send the next change of
  // this list down the long way, which builds them anew.
  c->second.tramos.clear();
}

// Everything in the mirror as key, id and version, the same three values recordar takes. A list is
// told by its records, without the version of its own row.
std::vector<AlmacenServidor::Escrito> AlmacenServidor::versiones() const {
  std::vector<Escrito> r;
  for (const auto& [clave, c] : vistas_) {
    if (!c.registros) r.push_back({clave, {}, c.version});
    for (const auto& [id, v] : c.filas) r.push_back({clave, id, v.version});
  }
  return r;
}

}  // namespace vora::host::servidor
