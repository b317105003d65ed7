#pragma once
// The system's print queues: which there are, what paper each takes, and handing a
// finished PDF to one. Through CUPS where the program is built with it (the PDF
// goes as it is, text and codes as vectors); elsewhere `hayCups()` is false and the
// window prints through Qt instead.

#include <QString>
#include <QStringList>
#include <optional>

#include "papel.h"

namespace vora::host::impresion {

bool hayCups();

// The queues' names, and which is the system's default (empty: none).
QStringList impresoras(QString* predeterminada = nullptr);

// What the queue takes; nothing (and why, in one sentence) when it cannot be asked.
std::optional<Capacidades> capacidades(const QString& impresora, QString* error);

struct Envio {
  bool ok = false;
  int trabajo = 0;  // the print system's job number
  QString error;    // one sentence for the owner
};

// Hands the PDF at `ruta` to the queue on `hoja`'s paper, at its own size.
Envio enviar(const QString& impresora, const QString& ruta, const QString& titulo, const Hoja& hoja, int copias);

}  // namespace vora::host::impresion
