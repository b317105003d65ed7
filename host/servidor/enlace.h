#pragma once
// The window's side of the shop's server: the page's commands about it (join with a
// code, name a server, the state, leave), the exchange's thread, and its news carried
// to the page as events ("vora-servidor", "vora-servidor-estado").
//
// server_state {}                → {usado, conectado, error, host, base, usuario}
// server_hello {}                → the page listens for news (at each start of it)
// server_join {codigo}           → joins the server of the code: {recargar}
// server_name {host, puerto, base, usuario, clave} → the same, with a server the shop runs
// server_create {}               → makes the shop's own server on this PC and joins it
// server_code {}                 → the code for the other PCs
// server_leave {}                → this PC keeps its data alone again
// server_taken {marca}           → the page took the news of `marca` (its batch is kept)
// server_reload {marca}          → the keys the page reads anew are merged into the store
// server_number {minimo}         → the next order number from the server, or null

#include <QObject>
#include <QThread>
#include <functional>

#include "almacen.h"
#include "puente.h"
#include "servidor/conexion.h"

namespace vora::host::servidor {

class Sincronia;

class Enlace : public QObject {
  Q_OBJECT
 public:
  // `alaPagina` runs a script in the page (on the window's thread).
  Enlace(Almacen& almacen, std::function<void(const QString&)> alaPagina, QObject* padre = nullptr);
  ~Enlace() override;
  void registrar(Puente& puente);
  // At start, once the store is open: works with the server this PC joined, if any.
  void arrancar();
  // The page is loading again: nothing reaches it until it says it listens.
  void paginaRecargando();
  // At close: the exchange stops (what was not sent stays in the store and goes next time).
  void parar();

 private:
  void empezar(const DatosServidor& d);
  Respuesta unirse(const DatosServidor& d);
  Respuesta unirseOVolver(const std::optional<DatosServidor>& d, const QString& error = {});
  void aLaPagina(const char* evento, const QByteArray& detalle);

  Almacen& almacen_;
  std::function<void(const QString&)> alaPagina_;
  QThread hilo_;
  Sincronia* sincronia_ = nullptr;
  std::optional<DatosServidor> datos_;
};

}  // namespace vora::host::servidor
