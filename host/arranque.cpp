/*
 * Reports a failed start on the error output, with a dialog on request, and paints the application
 * icon at run time. Fatal Qt messages take the same reporting path, while the rest go on to the
 * handler that was in place before.
 */
#include "arranque.h"

#include "dialogos.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>

namespace vora::host {

void informarFallo(const QString& descripcion) {
  std::fprintf(stderr, "error al iniciar VORA Dozezu: %s\n", descripcion.toLocal8Bit().constData());
  std::fflush(stderr);
}

void mostrarFallo(const QString& descripcion) {
  informarFallo(descripcion);
  avisarError(nullptr, "error al iniciar VORA Dozezu: " + descripcion);
}

namespace {

QtMessageHandler anterior = nullptr;

void manejar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensaje) {
  if (tipo == QtFatalMsg) {
    informarFallo(mensaje);
    // Ends at once, without destructors or exit handlers; stdio may stay unflushed, so
    // informarFallo flushes first.
    std::_Exit(1);
  }
  if (anterior) anterior(tipo, contexto, mensaje);
}

}  // namespace

// Call once: a second call would store manejar as its own predecessor, and a non-fatal message
// would recurse endlessly.
void instalarManejoDeFallos() { anterior = qInstallMessageHandler(manejar); }

QIcon icono() {
  QIcon resultado;
  // Measures are fractions of the side, so each size is drawn sharp: at 64, corner radius 19.2 and
  // stroke 8.32.
  for (int lado : {16, 32, 48, 64, 128, 256}) {
    QPixmap px(lado, lado);
    // A new pixmap's contents are undefined; this keeps the corners clear.
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, lado, lado);
    g.setColorAt(0, QColor("#3AA6CE"));
    g.setColorAt(1, QColor("#22C3A8"));
    QPainterPath cuadro;
    cuadro.addRoundedRect(QRectF(0, 0, lado, lado), lado * 0.3, lado * 0.3);
    p.fillPath(cuadro, g);
    // A "V" of two strokes, in the dark ink of the brand block.
    QPen pluma(QColor("#0B1018"), lado * 0.13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pluma);
    QPainterPath v;
    v.moveTo(lado * 0.27, lado * 0.28);
    v.lineTo(lado * 0.5, lado * 0.74);
    v.lineTo(lado * 0.73, lado * 0.28);
    p.drawPath(v);
    p.end();
    resultado.addPixmap(px);
  }
  return resultado;
}

}  // namespace vora::host
