#include "ventana_de_prueba.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>

#include "almacen.h"
#include "copias.h"

namespace vora::host::prueba {

QString esperarJs(QWebEngineView* vista, const QString& script) {
  QElapsedTimer reloj;
  reloj.start();
  while (reloj.elapsed() < 30000) {
    QString resultado;
    bool listo = false;
    vista->page()->runJavaScript(script, [&](const QVariant& v) {
      resultado = v.toString();
      listo = true;
    });
    while (!listo && reloj.elapsed() < 30000) QTest::qWait(20);
    if (!resultado.isEmpty()) return resultado;
    QTest::qWait(100);
  }
  return "(sin respuesta)";
}

bool sembrar(const QString& carpetaDatos, const QString& pin, const QJsonArray& otrasOrdenes,
             const QJsonArray& masOps) {
  Almacen a;
  if (!a.abrir(carpetaDatos + "/com.vora.taller/almacen.sqlite3", limiteAlmacen(), nullptr)) return false;
  a.migrar({});
  const QJsonObject orden{{"id", 1},
                          {"nro", "T-0002"},
                          {"ts", 1765800000000.0},
                          {"estado", "listo"},
                          {"cliente", QJsonObject{{"nombre", "Carla Muestra"}, {"tel", "0414-1234567"}}},
                          {"equipo", QJsonObject{{"tipo", "telefono"},
                                                 {"marca", "Samsung"},
                                                 {"modelo", "A54"},
                                                 {"clave", "2580"},
                                                 {"falla", "Pantalla rota"}}},
                          {"mo", QJsonArray{QJsonObject{{"id", 1}, {"desc", "Pantalla"}, {"precio", 20}}}},
                          {"rep", QJsonArray{}},
                          {"abonos", QJsonArray{}},
                          {"notas", ""}};
  QJsonArray todas{orden};
  for (const auto& o : otrasOrdenes) todas.append(o);
  const QString ordenes = QString::fromUtf8(QJsonDocument(todas).toJson(QJsonDocument::Compact));
  QJsonArray ops{QJsonObject{{"key", "taller_cfg"}, {"op", "set"}, {"text", "{\"rubro\":\"tecnico\"}"}},
                 QJsonObject{{"key", "taller_ordenes"}, {"op", "set"}, {"text", ordenes}}};
  if (!pin.isEmpty()) ops.append(QJsonObject{{"key", "taller_pin"}, {"op", "set"}, {"text", pin}});
  for (const auto& op : masOps) ops.append(op);
  const auto r = a.aplicar(ops);
  return std::all_of(r.begin(), r.end(), [](bool b) { return b; }) && r.size() == static_cast<size_t>(ops.size());
}

}  // namespace vora::host::prueba
