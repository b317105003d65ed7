/*
 * Finds a backup that can replace the damaged parts of the store and lets the owner decide what
 * happens. atenderDanos drives it: it takes the damage from the store, has rescateDe search the
 * copies folder, shows the result through preguntarPorDanos and acts on the button pressed. The
 * store is changed only after that answer, first by setting the damaged keys aside and then, if
 * chosen, by writing the backup's texts.
 */
#include "rescate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <string>

#include "copias.h"
#include "identidad.h"
#include "store/copias.h"

namespace vora::host {

// Returns the first backup, going from new to old, that holds all the keys; texts are never
// combined from several. A file that is too large, unreadable or not restorable is passed over and
// the search goes on. No keys or no folder means no rescue.
std::optional<Rescate> rescateDe(const QString& carpeta, const QStringList& claves) {
  if (claves.isEmpty() || carpeta.isEmpty()) return std::nullopt;
  static const QRegularExpression kAutomatica("^vora-taller-([0-9]{8}-[0-9]{6})\\.json$");
  QStringList nombres;
  for (const QString& n : QDir(carpeta).entryList(QDir::Files))
    if (kAutomatica.match(n).hasMatch()) nombres << n;
  // The stamp has a fixed width and runs from year to second, so the order of the names is the
  // order in time.
  std::sort(nombres.begin(), nombres.end(), std::greater<>());  // newest first
  for (const QString& n : nombres) {
    const QString ruta = carpeta + "/" + n;
    const QFileInfo info(ruta);
    if (!info.isFile() || info.size() > kLecturaMaxima) continue;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) continue;
    std::string texto(static_cast<size_t>(info.size()), '\0');
    if (f.read(texto.data(), info.size()) != info.size()) continue;
    // Read as a restore reads it: what it would write is what is offered.
    const auto plan = copias::planDeRestauracion(texto);
    if (!plan) continue;
    Rescate r;
    for (const auto& [k, t] : *plan)
      if (claves.contains(QString::fromStdString(k)))
        r.textos[QString::fromStdString(k)] = QByteArray(t.data(), static_cast<qsizetype>(t.size()));
    // With three damaged keys, a backup holding two gives 2 against 3 and the next older one is
    // tried. The map keeps a key once, so claves must come without repeats for the sizes to match.
    if (r.textos.size() != static_cast<size_t>(claves.size())) continue;
    r.nombre = n;
    // The moment comes from the name, not from the file's own time, which copying the file can
    // change.
    r.momento = QDateTime::fromString(kAutomatica.match(n).captured(1), "yyyyMMdd-HHmmss");
    return r;
  }
  return std::nullopt;
}

// A key missing from the table is shown as it is, so the box still names everything damaged.
QString nombreDeClave(const QString& clave) {
  static const std::map<QString, QString> kNombres = {
      {"taller_ordenes", "las órdenes"},
      {"taller_repuestos", "el inventario"},
      {"taller_trabajos", "los trabajos frecuentes"},
      {"taller_gastos", "los gastos"},
      {"taller_gastosfijos", "los gastos fijos"},
      {"taller_gastosBorrados", "los gastos borrados hoy"},
      {"taller_perfil", "el perfil del taller"},
      {"taller_cfg", "la configuración"},
      {"taller_bcv", "la tasa BCV"},
      {"taller_tasas", "las tasas de los últimos días"},
      {"taller_pin", "la clave de dueño"},
      {"taller_cierres", "los cierres"},
      {"taller_finanzas", "las metas"},
      {"taller_theme", "el tema"},
  };
  const auto it = kNombres.find(clave);
  return it != kNombres.end() ? it->second : clave;
}

// The text has two parts: the damage, told by keys or, when there are none, by the first 200
// characters of the database's message; then the offer. Without keys and without a rescue no
// second part is added.
QString textoDeDanos(const Danos& d, const std::optional<Rescate>& r) {
  QStringList partes;
  for (const QString& k : d.claves) partes << nombreDeClave(k);
  QString t;
  if (!partes.isEmpty())
    t = "No se puede leer entera una parte de los datos del taller (" + partes.join(", ") +
        "): queda guardada tal como está en el disco, y lo demás abre normalmente.";
  else
    t = "El archivo de datos del taller tiene daños (" + d.sqlite.left(200) +
        "): lo que se puede leer abre normalmente; conviene restaurar una copia desde Administrador.";
  if (r)
    t += "\n\nLa copia automática del " + r->momento.toString("d/M/yyyy HH:mm") + " la tiene. ¿Recuperarla de ahí?";
  else if (!partes.isEmpty())
    t += "\n\nNinguna copia automática la tiene; puedes abrir sin ella o restaurar otra copia desde Administrador.";
  return t;
}

Eleccion preguntarPorDanos(QWidget* padre, const Danos& d, const std::optional<Rescate>& r) {
  QMessageBox box(QMessageBox::Warning, kProducto, textoDeDanos(d, r), QMessageBox::NoButton, padre);
  box.setTextFormat(Qt::PlainText);
  QPushButton* recuperar = r ? box.addButton("Recuperar de la copia", QMessageBox::AcceptRole) : nullptr;
  QPushButton* abrir = box.addButton(d.claves.isEmpty() ? "Abrir" : "Abrir sin eso", QMessageBox::ActionRole);
  QPushButton* salir = box.addButton("Salir", QMessageBox::RejectRole);
  // Escape and the box's close button count as leaving, so dismissing the question never opens the
  // store.
  box.setEscapeButton(salir);
  box.setDefaultButton(recuperar ? recuperar : abrir);
  box.exec();
  if (recuperar && box.clickedButton() == recuperar) return Eleccion::recuperar;
  if (box.clickedButton() == abrir) return Eleccion::abrir;
  return Eleccion::salir;
}

// True means the start may go on, at once when there is no damage. False comes from leaving and
// also from a failure to set the damaged keys aside, in which case the backup's texts are not
// written either.
bool atenderDanos(Almacen& almacen, QWidget* padre) {
  if (!almacen.danos().hay()) return true;
  const Danos d = almacen.danos();
  const auto r = rescateDe(carpetaCopias(), d.claves);
  const Eleccion e = preguntarPorDanos(padre, d, r);
  if (e == Eleccion::salir) return false;
  if (!almacen.apartarDanadas()) return false;
  if (e == Eleccion::recuperar && r) {
    QJsonArray ops;
    for (const auto& [k, t] : r->textos)
      ops.append(QJsonObject{{"key", k}, {"op", "set"}, {"text", QString::fromUtf8(t)}});
    almacen.aplicar(ops);
  }
  return true;
}

}  // namespace vora::host
