#pragma once
// The one main window: the web view on the app's profile, the command bridge on
// its web channel, and printing for the page (impresion/).

#include <QFuture>
#include <QJsonArray>
#include <QMainWindow>
#include <QStringList>

#include "almacen.h"
#include "carpeta.h"

class QWebEngineProfile;
class QWebEngineView;
class QWebChannel;

namespace vora::host {

class Puente;
class VolcadoEnPartes;
namespace impresion {
class Imprenta;
}
namespace servidor {
class Enlace;
}

// How the window opens on a screen with this much room (less the system's bars): at
// its usual size, or maximised when that size and its frame would not fit (a 1024×600
// netbook), never with buttons off the screen. The minimum size gives way to a
// screen smaller than it.
struct Apertura {
  bool maximizada = false;
  QSize minimo;
};
Apertura aperturaPara(QSize disponible);

class Ventana : public QMainWindow {
  Q_OBJECT
 public:
  // `perfilWeb` names the profile whose storage persists (the program's own one
  // unless a test asks for another).
  explicit Ventana(const QString& perfilWeb, QWidget* parent = nullptr);
  ~Ventana() override;

  // Shows the window as its screen allows (see aperturaPara), centred on it.
  void mostrar();
  // A second launch brings this window forward as it was (maximised stays so).
  void traerAlFrente();

  QWebEngineView* vista() const { return vista_; }
  Puente* puente() const { return puente_; }
  Almacen& almacen() { return almacen_; }

 protected:
  // Closing waits (bounded) for the page's last changes and backup, and writes them itself.
  void closeEvent(QCloseEvent* evento) override;
  void changeEvent(QEvent* evento) override;

 signals:
  // The start page could not be loaded: the program cannot start.
  void falloAlIniciar(const QString& descripcion);

 private:
  void terminarCierre();
  void escribirUltimo(const QJsonArray& ops, QString nombre, QByteArray marca, const QStringList& podar,
                      const QByteArray& portada = {});
  void registrarImpresion();
  // The store opened (its first dump built) aside, while the page loads.
  struct Abierto {
    QString error;
    QByteArray volcado;
  };
  Abierto abrirAparte(const QString& ruta, qint64 limite);
  void alAbrirse();

  // First: it is opened aside while the members below are made, and goes last.
  Almacen almacen_;
  QFuture<Abierto> apertura_;
  bool abierto_ = false;  // the opening's outcome was taken in (the page's commands run)
  QWebEngineProfile* perfil_;
  QWebEngineView* vista_;
  QWebChannel* canal_;
  Puente* puente_;
  VolcadoEnPartes* volcado_ = nullptr;
  CarpetaCifrada carpetaCifrada_;
  impresion::Imprenta* imprenta_;
  servidor::Enlace* enlace_;
  bool cargada_ = false;
  bool sinAbrir_ = false;  // the owner left at the start's damage box
  bool esperandoCopia_ = false;
  bool copiaFinalHecha_ = false;
  bool paginaViva_ = true;
};

}  // namespace vora::host
