#pragma once
// What the restore lists show of each copy without the page reading it: its size,
// the orders an automatic backup holds (counted as the file streams past, once per
// file and run), and whether a folder copy was made with another passphrase.

#include <QByteArrayView>
#include <QJsonObject>
#include <QStringList>
#include <optional>

namespace vora::host {

// The orders under "taller_ordenes" in a backup's text, fed piece by piece: the value
// is a JSON string holding the list, and the objects at the list's first level count.
class ContadorDeOrdenes {
 public:
  void leer(QByteArrayView trozo);
  // Nothing until the whole list went past (a file cut short, or without orders).
  std::optional<int> total() const { return terminado_ ? std::optional<int>(cuenta_) : std::nullopt; }

 private:
  void caracter(char c);
  QByteArray cola_;  // the last bytes, for the key split between two pieces
  bool dentro_ = false, terminado_ = false;
  bool escapeFuera_ = false;  // a backslash of the outer string
  int hexFuera_ = 0;          // hex digits of a \u escape still to skip
  bool enTexto_ = false, escapeDentro_ = false;
  int profundidad_ = 0, cuenta_ = 0;
};

std::optional<int> ordenesEnArchivo(const QString& ruta);

// {name: {bytes, ordenes?}} for the backups named (ours only, in the backup folder).
QJsonObject detallesDeCopias(const QStringList& nombres);
// {name: {bytes, otraFrase}} for the folder copies named, `sal` being the folder's.
QJsonObject detallesDeCarpeta(const QString& carpeta, const QStringList& nombres, const QString& sal);

}  // namespace vora::host
