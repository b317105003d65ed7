// The shop's data on a real PostgreSQL server, started by the test: two PCs' stores
// on one server keep every key's text byte for byte, write only what changed, never
// overwrite a record the other PC changed first, and refuse a wrong password, a
// changed certificate or a database of another program with a clear sentence.

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

#include "postgres_de_prueba.h"
#include "proxy_de_prueba.h"
#include "servidor/almacen_servidor.h"
#include "servidor/codigo.h"
#include "servidor/escucha.h"
#include "servidor/registros.h"

using namespace vora::host;
using servidor::AlmacenServidor;

namespace {

const QByteArray kOrdenes = R"([{"id":3,"nro":"T-0003","cliente":{"id":9,"nombre":"Ana Pérez 🛠️"},"notas":""},)"
                            "{\"id\":2,\"nro\":\"T-0002\",\"notas\":\"con \\\"comillas\\\" y ]\"},"
                            R"({"id":1,"nro":"T-0001","notas":""}])";

std::map<QString, std::optional<QByteArray>> textos(std::initializer_list<std::pair<const char*, QByteArray>> l) {
  std::map<QString, std::optional<QByteArray>> m;
  for (const auto& [k, v] : l) m[k] = v;
  return m;
}

QByteArray conNotas(QByteArray ordenes, const char* nro, const char* notas) {
  const qsizetype i = ordenes.indexOf(QByteArray("\"nro\":\"") + nro + "\"");
  const qsizetype n = ordenes.indexOf("\"notas\":\"", i) + 9;
  return ordenes.replace(n, ordenes.indexOf('"', n) - n, notas);
}

}  // namespace

class ServidorTest : public QObject {
  Q_OBJECT
  prueba::PostgresDePrueba pg_;
  QTemporaryDir pcs_;
  int bases_ = 0;

  // A database of its own for the test, and the data to reach it.
  servidor::DatosServidor nuevaBase() {
    const QString base = QString("taller%1").arg(++bases_);
    const QString usuario = QString("taller%1").arg(bases_);
    if (!pg_.crearBase(base, usuario, "clave-" + usuario)) return {};
    return pg_.datos(base, usuario, "clave-" + usuario);
  }
  // One PC's store on the server.
  bool abrir(AlmacenServidor& a, const servidor::DatosServidor& d, const QString& pc) {
    QString error;
    const bool ok = a.abrir(d, pcs_.path() + "/" + pc, &error);
    if (!ok) qWarning() << error;
    return ok;
  }

 private slots:
  void initTestCase() {
    QString error;
    QVERIFY2(pg_.iniciar(&error), qPrintable(error));
  }

  // Texts of every shape: a list of records, a setting, the PIN as plain text, a list
  // without ids, an empty list, a list with spaces. What one PC writes, the other
  // reads back byte for byte.
  void losTextosVuelvenByteAByte() {
    const auto d = nuevaBase();
    AlmacenServidor a, b;
    QVERIFY(abrir(a, d, "a"));
    const auto escritos = textos({{"taller_ordenes", kOrdenes},
                                  {"taller_cfg", R"({"rubro":"celulares","tarifaHora":10})"},
                                  {"taller_pin", "1234"},
                                  {"taller_tasas", "[36.5,37.1]"},
                                  {"taller_gastos", "[]"},
                                  {"taller_trabajos", R"([ {"id":1,"name":"Limpieza"} ])"}});
    QVERIFY(a.aplicar(escritos).ok);
    QVERIFY(abrir(b, d, "b"));
    const auto leidos = b.cargar(nullptr);
    QVERIFY(leidos);
    QCOMPARE(leidos->size(), escritos.size());
    for (const auto& [k, v] : escritos) QCOMPARE(leidos->at(k), *v);
    // The orders are a row each; the list with spaces is kept whole.
    QCOMPARE(servidor::enRegistros(kOrdenes)->size(), size_t(3));
    QVERIFY(!servidor::enRegistros(R"([ {"id":1,"name":"Limpieza"} ])"));
  }

  // Two PCs, two different orders changed at once: both kept. A new order at the
  // front and one removed come out where the list has them.
  void ordenesDistintasSeGuardanLasDos() {
    const auto d = nuevaBase();
    AlmacenServidor a, b, c;
    QVERIFY(abrir(a, d, "a") && abrir(b, d, "b"));
    QVERIFY(a.aplicar(textos({{"taller_ordenes", kOrdenes}})).ok);
    QVERIFY(b.cargar(nullptr));
    QVERIFY(a.aplicar(textos({{"taller_ordenes", conNotas(kOrdenes, "T-0003", "pantalla pedida")}})).ok);
    QVERIFY(b.aplicar(textos({{"taller_ordenes", conNotas(kOrdenes, "T-0001", "cliente avisado")}})).ok);
    QVERIFY(abrir(c, d, "c"));
    const QByteArray ambas = conNotas(conNotas(kOrdenes, "T-0003", "pantalla pedida"), "T-0001", "cliente avisado");
    QCOMPARE(c.cargar(nullptr)->at("taller_ordenes"), ambas);
    // A new order in front, the oldest removed.
    QByteArray nueva = ambas;
    nueva.insert(1, R"({"id":4,"nro":"T-0004","notas":""},)");
    nueva.replace(R"(,{"id":1,"nro":"T-0001","notas":"cliente avisado"})", "");
    QVERIFY(c.aplicar(textos({{"taller_ordenes", nueva}})).ok);
    QVERIFY(a.cargar(nullptr));
    QCOMPARE(a.cargar(nullptr)->at("taller_ordenes"), nueva);
  }

  // The same order changed first at the other PC: the whole batch stops (the setting
  // that came with it too), naming the order; read again, it goes.
  void laMismaOrdenCambiadaAntesEnElOtroEquipoDetieneElLote() {
    const auto d = nuevaBase();
    AlmacenServidor a, b, c;
    QVERIFY(abrir(a, d, "a") && abrir(b, d, "b") && abrir(c, d, "c"));
    QVERIFY(a.aplicar(textos({{"taller_ordenes", kOrdenes}, {"taller_cfg", "{}"}})).ok);
    QVERIFY(b.cargar(nullptr));
    QVERIFY(a.aplicar(textos({{"taller_ordenes", conNotas(kOrdenes, "T-0002", "abono en caja")}})).ok);
    const auto r = b.aplicar(
        textos({{"taller_ordenes", conNotas(kOrdenes, "T-0002", "nota del banco")}, {"taller_cfg", R"({"x":1})"}}));
    QVERIFY(!r.ok);
    QVERIFY(r.error.isEmpty());
    QCOMPARE(r.choques.size(), size_t(1));
    QCOMPARE(r.choques[0].clave, QString("taller_ordenes"));
    QCOMPARE(r.choques[0].id, QByteArray("2"));
    const auto ahora = c.cargar(nullptr);
    QCOMPARE(ahora->at("taller_ordenes"), conNotas(kOrdenes, "T-0002", "abono en caja"));
    QCOMPARE(ahora->at("taller_cfg"), QByteArray("{}"));
    // Read again (what a merge starts from), the next batch is measured against it.
    QVERIFY(b.cargar(nullptr));
    QVERIFY(b.aplicar(textos({{"taller_cfg", R"({"x":1})"}})).ok);
    // A record removed at one PC and changed at the other: a conflict too.
    QVERIFY(a.cargar(nullptr));
    QVERIFY(
        b.aplicar(textos({{"taller_ordenes", conNotas(conNotas(kOrdenes, "T-0002", "abono en caja"), "T-0003", "x")}}))
            .ok);
    QByteArray sinLa3 = conNotas(kOrdenes, "T-0002", "abono en caja");
    sinLa3.replace(R"({"id":3,"nro":"T-0003","cliente":{"id":9,"nombre":"Ana Pérez 🛠️"},"notas":""},)", "");
    const auto quitar = a.aplicar(textos({{"taller_ordenes", sinLa3}}));
    QVERIFY(!quitar.ok);
    QCOMPARE(quitar.choques.size(), size_t(1));
    QCOMPARE(quitar.choques[0].id, QByteArray("3"));
  }

  // What a PC needs to merge: a row the other PC wrote first that holds exactly this
  // PC's text is taken, not a conflict; a PC's own batches are no news to it; the row as
  // this PC last saw it comes back after the other PC changed it (the common ground);
  // what each batch wrote is said with its versions; a batch that replaces the shop's
  // data tells the other PCs to read them all.
  void loQueUnaFusionNecesita() {
    const auto d = nuevaBase();
    AlmacenServidor a, b;
    QVERIFY(abrir(a, d, "a") && abrir(b, d, "b") && a.cargar(nullptr));
    const auto subida = a.aplicar(textos({{"taller_ordenes", kOrdenes}, {"taller_cfg", "{}"}}));
    QVERIFY(subida.ok);
    QCOMPARE(std::count_if(subida.escritos.begin(), subida.escritos.end(),
                           [](const auto& e) { return e.clave == "taller_ordenes" && !e.id.isEmpty(); }),
             3);
    QVERIFY(b.cargar(nullptr));
    QVERIFY(a.novedades() && a.novedades()->empty());
    const QByteArray abono = conNotas(kOrdenes, "T-0002", "abono en caja");
    QVERIFY(a.aplicar(textos({{"taller_ordenes", abono}, {"taller_cfg", R"({"x":1})"}})).ok);
    const auto propias = a.novedades();
    QVERIFY(propias && propias->empty());  // its own
    const auto n = b.novedades();
    QCOMPARE(n->size(), size_t(2));
    // B as it last saw the record and the setting, though A changed both since.
    QCOMPARE(b.vistas("taller_ordenes", {"2"})->at("2"),
             QByteArray("{\"id\":2,\"nro\":\"T-0002\",\"notas\":\"con \\\"comillas\\\" y ]\"}"));
    QCOMPARE(*b.textoVisto("taller_cfg"), QByteArray("{}"));
    QCOMPARE(*b.texto("taller_ordenes"), abono);
    // B took A's record in and sends it back unchanged with a change of its own: no conflict.
    const auto r =
        b.aplicar(textos({{"taller_ordenes", conNotas(abono, "T-0001", "de B")}, {"taller_cfg", R"({"x":1})"}}));
    QVERIFY2(r.ok, qPrintable(r.choques.empty() ? r.error : r.choques[0].clave + " " + r.choques[0].id));
    QVERIFY(b.versionVista("taller_ordenes", "2") > 1);
    // After taking the other's version (a merge), B's next batch writes over it.
    QVERIFY(a.aplicar(textos({{"taller_ordenes", conNotas(conNotas(abono, "T-0001", "de B"), "T-0003", "de A")}})).ok);
    const auto l = b.leer("taller_ordenes", {"3"});
    QCOMPARE(l->filas.size(), size_t(1));
    b.tomar("taller_ordenes", "3", l->filas[0].texto, l->filas[0].version);
    QVERIFY(
        b.aplicar(textos({{"taller_ordenes", conNotas(conNotas(abono, "T-0001", "de B"), "T-0003", "de A y B")}})).ok);
    // A restore at A: B is told to read everything, A is not.
    QVERIFY(a.cargar(nullptr) && b.cargar(nullptr));
    QVERIFY(a.aplicar(textos({{"taller_ordenes", kOrdenes}}), {}, {}, true).ok);
    QVERIFY(a.novedades() && !a.recargaPedida());
    QVERIFY(b.novedades() && b.recargaPedida());
    QVERIFY(b.novedades() && !b.recargaPedida());
  }

  // A change read only where it happened (the page's own stretch) leaves on the server
  // exactly what reading the whole list would: notes typed, records added in front,
  // inside and at the end, records removed; and it still stops on a record the other
  // PC changed first.
  void loLeidoDondeCambioEsLoMismoQueLeerTodo() {
    const auto d = nuevaBase();
    AlmacenServidor a, b;
    QVERIFY(abrir(a, d, "a") && abrir(b, d, "b"));
    const auto registro = [](int id) { return QByteArray("{\"id\":") + QByteArray::number(id) + ",\"notas\":\"n\"}"; };
    QByteArray t = "[";
    for (int i = 1; i <= 40; ++i) t += (i > 1 ? "," : "") + registro(i);
    t += "]";
    QVERIFY(a.aplicar(textos({{"taller_ordenes", t}})).ok);
    QRandomGenerator azar(7);
    int siguiente = 1000;
    for (int paso = 0; paso < 150; ++paso) {
      const auto ts = *servidor::tramosDe(t);
      const size_t k = azar.bounded(static_cast<quint32>(ts.size()));
      qsizetype desde = 0, hasta = 0;
      QByteArray nuevo;
      switch (ts.size() > 2 ? azar.bounded(4) : 1) {
        case 0:  // notes typed
          desde = t.indexOf("\"notas\":\"", ts[k].inicio) + 9;
          hasta = t.indexOf('"', desde);
          nuevo = "nota " + QByteArray::number(paso);
          break;
        case 1:  // a record before record k
          desde = hasta = ts[k].inicio;
          nuevo = registro(++siguiente) + ",";
          break;
        case 2:  // record k removed, with a comma beside it
          desde = k + 1 < ts.size() ? ts[k].inicio : ts[k - 1].fin;
          hasta = k + 1 < ts.size() ? ts[k + 1].inicio : ts[k].fin;
          break;
        default:  // one more at the end
          desde = hasta = ts.back().fin;
          nuevo = "," + registro(++siguiente);
      }
      const qsizetype largoViejo = t.size();
      t = t.left(desde) + nuevo + t.mid(hasta);
      QVERIFY(a.aplicar(textos({{"taller_ordenes", t}}), {}, {{"taller_ordenes", {desde, hasta, largoViejo}}}).ok);
      if (paso % 15 == 14) QCOMPARE(b.cargar(nullptr)->at("taller_ordenes"), t);
    }
    // A record doubled inside the stretch: the list is no list of records any more, and
    // it is kept whole, byte for byte, as the full reading would.
    {
      const auto ts = *servidor::tramosDe(t);
      const QByteArray doble = t.mid(ts[1].inicio, ts[1].fin - ts[1].inicio) + ",";
      const qsizetype largoViejo = t.size();
      t.insert(ts[1].inicio, doble);
      QVERIFY(
          a.aplicar(textos({{"taller_ordenes", t}}), {}, {{"taller_ordenes", {ts[1].inicio, ts[1].inicio, largoViejo}}})
              .ok);
      QCOMPARE(b.cargar(nullptr)->at("taller_ordenes"), t);
      t.remove(ts[1].inicio, doble.size());
      QVERIFY(a.aplicar(textos({{"taller_ordenes", t}})).ok);
    }
    // The other PC, changed first: a conflict, also read where it happened.
    QCOMPARE(b.cargar(nullptr)->at("taller_ordenes"), t);
    const auto notas = [&t](const QByteArray& nota) {
      const qsizetype desde = t.indexOf("\"notas\":\"") + 9;
      const qsizetype hasta = t.indexOf('"', desde);
      return std::make_pair(t.left(desde) + nota + t.mid(hasta), AlmacenServidor::Cambio{desde, hasta, t.size()});
    };
    const auto [deB, tramoB] = notas("de B");
    QVERIFY(b.aplicar(textos({{"taller_ordenes", deB}}), {}, {{"taller_ordenes", tramoB}}).ok);
    const auto [deA, tramoA] = notas("de A");
    const auto r = a.aplicar(textos({{"taller_ordenes", deA}}), {}, {{"taller_ordenes", tramoA}});
    QVERIFY(!r.ok);
    QCOMPARE(r.choques.size(), size_t(1));
    QCOMPARE(r.choques[0].id, servidor::tramosDe(t)->front().id);
  }

  // What changed since a PC last read, and only that: a record's new text and
  // version, a removal, a key kept whole; a transaction that committed late (it was
  // open at the last read) is not missed.
  void lasNovedadesTraenSoloLoQueCambio() {
    const auto d = nuevaBase();
    AlmacenServidor a, b;
    QVERIFY(abrir(a, d, "a") && abrir(b, d, "b"));
    QVERIFY(a.aplicar(textos({{"taller_ordenes", kOrdenes}, {"taller_cfg", "{}"}})).ok);
    QVERIFY(b.cargar(nullptr));
    const auto resumen = [](const std::vector<AlmacenServidor::Novedad>& n) {
      QStringList r;
      for (const auto& x : n)
        r << x.clave + ":" + QString::fromUtf8(x.id) + ":" + (x.texto ? QString::number(x.version) : "quitado");
      r.sort();
      return r;
    };
    QCOMPARE(resumen(*b.novedades()), QStringList());
    QByteArray t = conNotas(kOrdenes, "T-0002", "abono en caja");
    QVERIFY(a.aplicar(textos({{"taller_ordenes", t}})).ok);
    auto n = *b.novedades();
    QCOMPARE(resumen(n), QStringList{"taller_ordenes:2:2"});
    QVERIFY(n[0].texto->contains("abono en caja"));
    t.replace(R"(,{"id":1,"nro":"T-0001","notas":""})", "");
    QVERIFY(a.aplicar(textos({{"taller_ordenes", t}, {"taller_cfg", R"({"x":1})"}})).ok);
    QCOMPARE(resumen(*b.novedades()), (QStringList{"taller_cfg::2", "taller_ordenes:1:quitado"}));
    // Open while B reads, committed after: the next read has it.
    servidor::Conexion tarde;
    QVERIFY(tarde.abrir(d, pcs_.path() + "/tarde", nullptr));
    QVERIFY(tarde.ejecutar("BEGIN").ok);
    QVERIFY(tarde.ejecutar("UPDATE vora_registros SET texto = texto, version = version + 1 WHERE id = '3'").ok);
    QCOMPARE(resumen(*b.novedades()), QStringList());
    QVERIFY(tarde.ejecutar("COMMIT").ok);
    QCOMPARE(resumen(*b.novedades()), QStringList{"taller_ordenes:3:2"});
  }

  // The photos a record refers to reach the server once, for the other PC to show.
  void lasFotosLleganUnaVez() {
    const auto d = nuevaBase();
    AlmacenServidor a, b;
    QVERIFY(abrir(a, d, "a") && abrir(b, d, "b"));
    const QByteArray hash(64, 'a');
    const QByteArray url = "data:image/jpeg;base64,/9j/4AAQ";
    int pedidas = 0;
    const auto foto = [&](const QByteArray& h) -> std::optional<QByteArray> {
      ++pedidas;
      return h == hash ? std::optional<QByteArray>(url) : std::nullopt;
    };
    const QByteArray orden = QByteArray("[{\"id\":1,\"fotos\":[\"vora://app/fotos/") + hash + "\"]}]";
    QVERIFY(a.aplicar(textos({{"taller_ordenes", orden}}), foto).ok);
    QVERIFY(a.aplicar(textos({{"taller_ordenes", orden}, {"taller_otra", orden}}), foto).ok);
    QCOMPARE(pedidas, 1);
    QVERIFY(b.cargar(nullptr));
    QCOMPARE(b.foto(hash), std::optional<QByteArray>(url));
  }

  // Two intakes at the same moment on two PCs never get the same number.
  void dosIngresosALaVezDosNumeros() {
    const auto d = nuevaBase();
    AlmacenServidor a, b;
    QVERIFY(abrir(a, d, "a") && abrir(b, d, "b"));
    auto enA = QtConcurrent::run([&a] {
      std::vector<qint64> r;
      for (int i = 0; i < 50; ++i) r.push_back(a.siguienteNumero().value_or(-1));
      return r;
    });
    std::vector<qint64> todos;
    for (int i = 0; i < 50; ++i) todos.push_back(b.siguienteNumero().value_or(-1));
    for (qint64 n : enA.result()) todos.push_back(n);
    std::sort(todos.begin(), todos.end());
    QVERIFY(todos.front() > 0);
    QVERIFY(std::adjacent_find(todos.begin(), todos.end()) == todos.end());
  }

  // A commit at one PC is news at the other the moment it happens; a PC is not told
  // of its own batches.
  void elOtroEquipoSeEnteraAlMomento() {
    const auto d = nuevaBase();
    AlmacenServidor a, b;
    QVERIFY(abrir(a, d, "a") && abrir(b, d, "b"));
    servidor::Escucha deA(d, pcs_.path() + "/ea", a.equipo()), deB(d, pcs_.path() + "/eb", b.equipo());
    QVERIFY(deA.empezar(nullptr) && deB.empezar(nullptr));
    QSignalSpy enA(&deA, &servidor::Escucha::cambiaron), enB(&deB, &servidor::Escucha::cambiaron);
    QVERIFY(a.aplicar(textos({{"taller_ordenes", kOrdenes}, {"taller_cfg", "{}"}})).ok);
    QVERIFY(enB.wait(10000));
    QCOMPARE(enB.takeFirst().at(0).toStringList(), (QStringList{"taller_cfg", "taller_ordenes"}));
    QVERIFY(b.cargar(nullptr));
    QVERIFY(b.aplicar(textos({{"taller_cfg", R"({"x":1})"}})).ok);
    QVERIFY(enA.wait(10000));
    // A heard B's batch alone, not its own one before it.
    QCOMPARE(enA.size(), 1);
    QCOMPARE(enA.takeFirst().at(0).toStringList(), QStringList{"taller_cfg"});
  }

  // The server stopped and started again: the listener notices both, and once back
  // takes every key as changed (what was said meanwhile never reached it).
  void elServidorSeCaeYVuelve() {
    const auto d = nuevaBase();
    AlmacenServidor a;
    QVERIFY(abrir(a, d, "a"));
    servidor::Escucha e(d, pcs_.path() + "/e", "otro");
    QVERIFY(e.empezar(nullptr));
    QSignalSpy perdida(&e, &servidor::Escucha::conexionPerdida), vuelta(&e, &servidor::Escucha::conexionRecuperada),
        cambios(&e, &servidor::Escucha::cambiaron);
    QVERIFY(pg_.detener());
    QVERIFY(perdida.wait(20000));
    QVERIFY(pg_.arrancar());
    QVERIFY(vuelta.wait(20000));
    QVERIFY(!cambios.isEmpty() || cambios.wait(5000));
    QCOMPARE(cambios.takeFirst().at(0).toStringList(), QStringList{"*"});
  }

  // The connection cut in the middle of a batch: the server keeps none of it.
  void unCorteEnMedioDelLoteNoDejaNadaAMedias() {
    const auto d = nuevaBase();
    prueba::ProxyDePrueba proxy(d.puerto);
    auto porProxy = d;
    porProxy.puerto = proxy.puerto();
    AlmacenServidor a, testigo;
    QVERIFY(abrir(a, porProxy, "a") && abrir(testigo, d, "t"));
    QByteArray muchas = "[";
    for (int i = 1; i <= 300; ++i)
      muchas += (i > 1 ? "," : "") + QByteArray("{\"id\":") + QByteArray::number(i) + ",\"notas\":\"" +
                QByteArray(100, 'n') + "\"}";
    muchas += "]";
    proxy.cortarTras(20000);
    const auto r = a.aplicar(textos({{"taller_ordenes", muchas}, {"taller_cfg", "{}"}}));
    QVERIFY(proxy.corto());
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(testigo.cargar(nullptr)->empty());
  }

  // The connection code: the other PC joins with it as it was shown (pasted with line
  // breaks and spaces); a code cut short or with one character changed joins nothing.
  void elCodigoDeConexionUneAlOtroEquipo() {
    const auto d = nuevaBase();
    const QString codigo = servidor::codigoDeConexion(d);
    QVERIFY(codigo.startsWith("VORA1-"));
    QVERIFY(!codigo.contains(d.clave));  // not readable at a glance over a shoulder
    QString pegado = codigo;
    pegado.insert(40, "\n  ").prepend("  ");
    const auto leido = servidor::datosDeCodigo(pegado);
    QVERIFY(leido);
    AlmacenServidor a;
    QVERIFY(abrir(a, *leido, "codigo"));
    QVERIFY(!servidor::datosDeCodigo(codigo.left(codigo.size() - 3)));
    QString cambiado = codigo;
    cambiado[20] = cambiado[20] == 'A' ? QChar('B') : QChar('A');
    QVERIFY(!servidor::datosDeCodigo(cambiado));
    QVERIFY(!servidor::datosDeCodigo("hola"));
  }

  // What refuses to connect says why, and nothing is written.
  void claveEquivocadaBaseAjenaYCertificadoCambiado() {
    const auto d = nuevaBase();
    AlmacenServidor a;
    QString error;
    auto mala = d;
    mala.clave = "otra";
    QVERIFY(!a.abrir(mala, pcs_.path() + "/m", &error));
    QCOMPARE(error,
             QString("El servidor del taller no aceptó el usuario o la contraseña. Revisa el código de conexión."));
    // A database that holds another program's tables is left as it is.
    const auto ajena = nuevaBase();
    QVERIFY(pg_.comoAdministrador(ajena.base, "CREATE TABLE facturas (n int)"));
    QVERIFY(!a.abrir(ajena, pcs_.path() + "/m", &error));
    QCOMPARE(error, QString("Esa base de datos del servidor ya tiene datos de otro programa, así que no se escribió "
                            "nada en ella. Usa una base de datos vacía para el taller."));
    QVERIFY(pg_.comoAdministrador(ajena.base, "SELECT 1 WHERE to_regclass('vora_meta') IS NULL"));
    // The server shows another certificate: refused before anything is sent.
    QVERIFY(abrir(a, d, "a"));
    QVERIFY(a.aplicar(textos({{"taller_cfg", "{}"}})).ok);
    QVERIFY(pg_.cambiarCertificado());
    AlmacenServidor b;
    QVERIFY(!b.abrir(d, pcs_.path() + "/b", &error));
    QCOMPARE(error, QString("El servidor del taller mostró un certificado distinto al que este equipo conoce, así que "
                            "no se envió nada. Si el servidor cambió, une este equipo otra vez con un código nuevo."));
    // Joined again with the new certificate, the data are as they were.
    AlmacenServidor c;
    QVERIFY(abrir(c, pg_.datos(d.base, d.usuario, d.clave), "c"));
    QCOMPARE(c.cargar(nullptr)->at("taller_cfg"), QByteArray("{}"));
  }
};

QTEST_GUILESS_MAIN(ServidorTest)
#include "servidor_test.moc"
