#pragma once
// The window's printing: the paper the page drew in its print area goes to the
// printer chosen once for its kind (receipts, tags) without a dialog, or through the
// system's print dialog for a one-off; either way on its own size, as a PDF whose text
// and codes stay vectors. Nothing here blocks the page: saving goes on meanwhile.

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QFutureSynchronizer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "papel.h"
#include "puente.h"

class QPrinter;
class QWebEngineView;
class QWidget;

namespace vora::host::impresion {

// The two kinds of paper a printer is chosen for.
enum class Tipo { Recibo, Etiqueta };

class Imprenta : public QObject {
  Q_OBJECT
 public:
  Imprenta(QWebEngineView* vista, QWidget* ventana);
  ~Imprenta() override;

  // Prints the page's print area as `pedido` describes it: {tipo: "recibo" | "etiqueta",
  // ancho, alto (0 for a roll), largo (the content's length), titulo, elegir (the
  // dialog even with a printer chosen)}, all in mm. Answers {estado: "impreso" |
  // "cancelado" | "error", impresora, mensaje}. A request made while one is at work
  // waits its turn.
  void imprimir(const QJsonObject& pedido, Responder fin);

  // The system's printers and the one chosen for each kind ("" asks each time).
  QJsonObject vista() const;
  // Chooses the printer for a kind; false for a name the system does not have.
  bool elegir(const QString& tipo, const QString& impresora);

  static QString elegida(Tipo t);

 private:
  struct Pedido {
    QJsonObject args;
    Responder fin;
    Medida papel;
    double largo = 0;
    QString titulo;
    Tipo tipo = Tipo::Recibo;
  };
  void siguiente();
  void directo(const QString& impresora);
  void dialogo(const QString& impresora);
  void trasDialogo(std::shared_ptr<QPrinter> impresora);
  void enCola(const QString& impresora, const Hoja& hoja, int copias);
  void aArchivo(const QString& ruta);
  void fallo(const QString& mensaje);
  void conPdf(const Hoja& hoja, std::function<void(const QByteArray&)> hacer);
  void terminar(const QString& estado, const QString& impresora = {}, const QString& mensaje = {});

  QWebEngineView* vista_;
  QWidget* ventana_;
  std::deque<Pedido> cola_;
  std::optional<Pedido> actual_;
  QFutureSynchronizer<void> envios_;
};

}  // namespace vora::host::impresion
